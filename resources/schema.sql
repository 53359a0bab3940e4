-- Tables of the shipped database. The reference tables are filled from the CSV files beside
-- this one at build time; the working tables ship empty and are filled while a fixture type is
-- edited. Values are written as text; the columns that are compared with numbers or sorted
-- carry INTEGER affinity so that "10" sorts after "9".

CREATE TABLE presettypes_table (
    PRESETTYPE_NAME   TEXT,
    ATTRIBUTE_NAME    TEXT,
    FEATURE_NAME      TEXT,
    SUBATTRIBUTE_NAME TEXT,
    FIRSTSUBATTRIBUTE TEXT,
    COMMON            INTEGER
);
CREATE INDEX presettypes_attribute ON presettypes_table (ATTRIBUTE_NAME);
CREATE INDEX presettypes_subattribute ON presettypes_table (SUBATTRIBUTE_NAME);
CREATE INDEX presettypes_presettype ON presettypes_table (PRESETTYPE_NAME);

CREATE TABLE featuredescriptions_table (
    FEATURE_NAME_ORVO   TEXT,
    FEATURE_DESCRIPTION TEXT,
    FEATURE_UNIT_NAME   TEXT
);
CREATE INDEX featuredescriptions_name ON featuredescriptions_table (FEATURE_NAME_ORVO);

-- GEL_KEY stays TEXT: Lee keys such as "002" keep their leading zeros.
CREATE TABLE swatchbook_table (
    GEL_KEY      TEXT,
    GEL_NAME     TEXT,
    GELPOOL_NAME TEXT,
    RED          INTEGER,
    GREEN        INTEGER,
    BLUE         INTEGER
);

CREATE TABLE channeltype_table (
    ACTUAL_UID                      INTEGER,
    CHANNELTYPE_INDEX               INTEGER,
    CHANNELTYPE_ATTRIBUTE_NAME      TEXT,
    CHANNELTYPE_FEATURE_NAME        TEXT,
    CHANNELTYPE_PRESETTYPE_NAME     TEXT,
    CHANNELTYPE_COARSE_VALUE        INTEGER,
    CHANNELTYPE_FINE_VALUE          INTEGER,
    CHANNELTYPE_HIGHLIGHT_VALUE     TEXT,
    CHANNELTYPE_DEFAULT             TEXT,
    CHANNELTYPE_PART                INTEGER,
    CHANNELFUNCTION_INDEX           INTEGER,
    CHANNELFUNCTION_FROM            TEXT,
    CHANNELFUNCTION_TO              TEXT,
    CHANNELFUNCTION_MIN_DMX_24      INTEGER,
    CHANNELFUNCTION_MAX_DMX_24      INTEGER,
    CHANNELFUNCTION_PHYSFROM        TEXT,
    CHANNELFUNCTION_PHYSTO          TEXT,
    CHANNELFUNCTION_SUBATTRIBUTE    TEXT,
    CHANNELFUNCTION_ATTRIBUTE_NAME  TEXT,
    CHANNELFUNCTION_FEATURE_NAME    TEXT,
    CHANNELFUNCTION_PRESETTYPE_NAME TEXT,
    CHANNELSET_INDEX                INTEGER,
    CHANNELSET_NAME                 TEXT,
    CHANNELSET_FROM_DMX             INTEGER,
    CHANNELSET_TO_DMX               INTEGER,
    CHANNELSET_SLOT_INDEX           TEXT,
    CHANNELSET_SLOT_FROM            TEXT,
    CHANNELSET_SLOT_TO              TEXT,
    CHANNELSET_AUTO_CREATE          TEXT,
    DMX_BREAK_FLAG                  TEXT,
    LISTBOX_INDEX                   INTEGER,
    CHANNELFUNCTION_WHEEL_NUMBER    INTEGER,
    CHANNELFUNCTION_WHEEL_INDEX     INTEGER,
    -- What a function and a set are while they exist, whatever their names, sub-attribute or
    -- ranges become: every record of a function carries its function's number, every set
    -- record its own. Edits, the list, the panel and undo address them by these numbers.
    CHANNELFUNCTION_ID              INTEGER,
    CHANNELSET_ID                   INTEGER
);
-- Every record operation selects a channel by UID, a function by sub-attribute and attribute,
-- and the export walks the three index columns: without these each statement decrypts and
-- scans the whole table.
CREATE INDEX channeltype_uid ON channeltype_table (ACTUAL_UID);
CREATE INDEX channeltype_function
    ON channeltype_table (CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ATTRIBUTE_NAME);
CREATE INDEX channeltype_attribute ON channeltype_table (CHANNELTYPE_ATTRIBUTE_NAME, ACTUAL_UID);
-- The DMX collision check asks, per channel, who else uses a number within a DMX break; these
-- indexes answer it without reading the records themselves.
CREATE INDEX channeltype_coarse ON channeltype_table (CHANNELTYPE_PART, CHANNELTYPE_COARSE_VALUE,
    ACTUAL_UID, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_FINE_VALUE);
CREATE INDEX channeltype_fine ON channeltype_table (CHANNELTYPE_PART, CHANNELTYPE_FINE_VALUE,
    ACTUAL_UID, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_COARSE_VALUE);
CREATE INDEX channeltype_function_id ON channeltype_table (CHANNELFUNCTION_ID);
-- The walk of the export and the checks reads the records in this order: from the index, not
-- from a sort of every record.
CREATE INDEX channeltype_order ON channeltype_table (CHANNELTYPE_INDEX, ACTUAL_UID,
    CHANNELFUNCTION_INDEX, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ID, CHANNELSET_INDEX);

CREATE TABLE channelfunction_table (
    P_KEY                               INTEGER PRIMARY KEY,
    CFT_CHANNELFUNCTION_INDEX           INTEGER,
    CFT_CHANNELFUNCTION_FROM            TEXT,
    CFT_CHANNELFUNCTION_TO              TEXT,
    CFT_CHANNELFUNCTION_MIN_DMX_24      INTEGER,
    CFT_CHANNELFUNCTION_MAX_DMX_24      INTEGER,
    CFT_CHANNELFUNCTION_PHYSFROM        TEXT,
    CFT_CHANNELFUNCTION_PHYSTO          TEXT,
    CFT_CHANNELFUNCTION_SUBATTRIBUTE    TEXT,
    CFT_CHANNELFUNCTION_ATTRIBUTE_NAME  TEXT,
    CFT_CHANNELFUNCTION_FEATURE_NAME    TEXT,
    CFT_CHANNELFUNCTION_PRESETTYPE_NAME TEXT,
    CFT_CHANNELFUNCTION_WHEEL_NUMBER    INTEGER,
    CFT_CHANNELFUNCTION_WHEEL_INDEX     INTEGER
);
CREATE INDEX channelfunction_function
    ON channelfunction_table (CFT_CHANNELFUNCTION_SUBATTRIBUTE, CFT_CHANNELFUNCTION_ATTRIBUTE_NAME);

CREATE TABLE wheel_table (
    WHEEL_INDEX            INTEGER,
    WHEEL_SUBATTRIBUTE     TEXT,
    WHEEL_ATTRIBUTE_NAME   TEXT,
    WHEEL_FEATURE_NAME     TEXT,
    WHEEL_PRESETTYPE_NAME  TEXT,
    WHEEL_SLOT_INDEX       INTEGER,
    WHEEL_SLOT_MEDIA_RED   INTEGER,
    WHEEL_SLOT_MEDIA_GREEN INTEGER,
    WHEEL_SLOT_MEDIA_BLUE  INTEGER,
    WHEEL_SLOT_MEDIA_NAME  TEXT,
    -- What a wheel and a slot read from a file are, for what the file kept with them.
    WHEEL_ID               INTEGER,
    WHEEL_SLOT_ID          INTEGER
);
CREATE INDEX wheel_subattribute ON wheel_table (WHEEL_SUBATTRIBUTE, WHEEL_SLOT_INDEX);

-- What a fixture file carried that the editor does not model, kept with the element it came
-- with so that the export writes it back: an attribute (KEPT_ANCHOR NULL), or a whole element
-- as XML text after the written child it followed in the file (KEPT_ANCHOR; empty before the
-- first). The owner is the kind of element and its identity: a channel's UID, a function's or
-- set's identity, a wheel's or slot's; 0 for the elements a file has one of. KEPT_ORDER is the
-- file's order. For an element, KEPT_PARTS counts its child elements and KEPT_REFERS holds the
-- attribute names it names (one per line), so that the checks need not read its XML.
CREATE TABLE kept_table (
    KEPT_OWNER    INTEGER,
    KEPT_OWNER_ID INTEGER,
    KEPT_ORDER    INTEGER,
    KEPT_ANCHOR   TEXT,
    KEPT_NAME     TEXT,
    KEPT_VALUE    TEXT,
    KEPT_PARTS    INTEGER,
    KEPT_REFERS   TEXT
);
CREATE INDEX kept_owner ON kept_table (KEPT_OWNER, KEPT_OWNER_ID, KEPT_ORDER);
CREATE INDEX kept_elements ON kept_table (KEPT_ORDER) WHERE KEPT_ANCHOR IS NOT NULL;
