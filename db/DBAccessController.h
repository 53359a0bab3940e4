#pragma once

#include <QString>

class FixtureDocument;

// The gateway to the working tables. Callers make a fresh controller, fill the properties an
// operation needs and call it; the controller keeps nothing between uses and uses the one
// working connection. Its 31 properties form one channel-set record of channeltype_table.
class DBAccessController
{
public:
    // The editor's document by default; the lists and panel values it reads and clears.
    DBAccessController();
    explicit DBAccessController(FixtureDocument &document);
    virtual ~DBAccessController() = default;

    QString ACTUAL_UID;
    QString CHANNELFUNCTION_ATTRIBUTE_NAME;
    QString CHANNELFUNCTION_FEATURE_NAME;
    QString CHANNELFUNCTION_FROM;
    QString CHANNELFUNCTION_INDEX;
    QString CHANNELFUNCTION_MAX_DMX_24;
    QString CHANNELFUNCTION_MIN_DMX_24;
    QString CHANNELFUNCTION_PHYSFROM;
    QString CHANNELFUNCTION_PHYSTO;
    QString CHANNELFUNCTION_PRESETTYPE_NAME;
    QString CHANNELFUNCTION_SUBATTRIBUTE;
    QString CHANNELFUNCTION_TO;
    QString CHANNELSET_AUTO_CREATE;
    QString CHANNELSET_FROM_DMX;
    QString CHANNELSET_INDEX;
    QString CHANNELSET_NAME;
    QString CHANNELSET_SLOT_FROM;
    QString CHANNELSET_SLOT_INDEX;
    QString CHANNELSET_SLOT_TO;
    QString CHANNELSET_TO_DMX;
    QString CHANNELTYPE_ATTRIBUTE_NAME;
    QString CHANNELTYPE_COARSE_VALUE;
    QString CHANNELTYPE_DEFAULT;
    // Stored in the column CHANNELTYPE_PART.
    QString CHANNELTYPE_DMX_BREAK;
    QString CHANNELTYPE_FEATURE_NAME;
    QString CHANNELTYPE_FINE_VALUE;
    QString CHANNELTYPE_HIGHLIGHT_VALUE;
    QString CHANNELTYPE_INDEX;
    QString CHANNELTYPE_PRESETTYPE_NAME;
    QString DMX_BREAK_FLAG;
    QString LISTBOX_INDEX;

    // --- Writing ---
    // Inserts the properties as one channeltype_table record.
    virtual void CommitToDB();
    // Sets one column on every record of the channel `uid`.
    virtual void UpdateRecords(const QString &uid, const QString &column, const QString &value);
    // Sets one CHANNELFUNCTION_ column on every record of a function, in both working tables.
    virtual void UpdateSubattributeData(const QString &subattribute, const QString &attribute,
                                        const QString &column, const QString &value);
    // Rewrites a function's six ranges from the properties and records them as its newest
    // defaults.
    virtual void UpdateSubAttributeDefaults();
    // Stamps list position and start-address flag of every DMX row on its channel's records.
    virtual void UpdateAllDmxRows();
    // Deletes the records of the document's current channel (mUIDCurrent).
    virtual void PreFlushDelete();
    // Empties the working tables, both lists and the sub-attribute panel's values.
    virtual void DeleteAllDBRows();

    // --- Renumbering ---
    // Channel index and DMX break of every channel in list order, function indexes by DMX
    // minimum and set indexes by first DMX value, all in one pass over the records.
    virtual void UpdateIndex01Type();
    // Function indexes of one channel by ascending DMX minimum, then their sets.
    virtual void UpdateIndex02Function(const QString &typeIndex);
    // Set indexes of one function by ascending first DMX value.
    virtual void UpdateIndex03Set(const QString &typeIndex, const QString &functionIndex);

    // --- Reading ---
    virtual QString FindAttributeName(const QString &subattribute);
    virtual QString FindFeatureName(const QString &attribute);
    virtual QString FindPresetTypeName(const QString &attribute);
    virtual QString FindDmxBreakNumber(const QString &uid);
    // Saved versions of a function's defaults.
    virtual int GetSubAttributeCount(const QString &subattribute, const QString &attribute);
    // Loads the newest saved ranges of a function into the six range properties.
    virtual void GetSubAttributeData(const QString &subattribute, const QString &attribute);
    virtual QString GetSubAttributeDescription(const QString &subattribute);
    // "(s)", "(Hz)", "(%)", "(deg)", "(rpm)" or the empty text.
    virtual QString GetSubAttributePhysicalUnits(const QString &subattribute);
    // 8 or 16 by the channel's fine value; 0 when the function is not in the working tables.
    virtual int Lookup8Bit16Bit(const QString &subattribute, const QString &attribute);
    virtual bool LookupZoomExists();
    // "Duplicate", "Unique", or the empty text for DUMMY (any number allowed) and on error.
    virtual QString DuplicateAttributeNameChecker(const QString &attribute);
    // "Duplicate" when two or more channels of DMX break `part` use `channel` as coarse or fine.
    virtual QString DuplicateCoarseFineChecker(const QString &channel, const QString &part);

private:
    FixtureDocument &m_document;
};

// Which attributes the fixture type already uses, for the channel dialog.
class AttributesAlreadyUsed
{
public:
    virtual ~AttributesAlreadyUsed() = default;

    bool COLORRGB1 = false;
    bool COLORRGB2 = false;
    bool COLORRGB3 = false;
    bool COLORRGB4 = false;
    bool COLORRGB5 = false;

    // "used", "not used", or the empty text on error.
    virtual QString CheckAttributeAlreadyUsed(const QString &attribute);
    // Sets the COLORRGBn flags of the colour-mix attributes in use; never clears one.
    virtual void CheckUsedColours();
};
