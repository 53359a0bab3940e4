/*
 * Fills the channel set list from the stored rows of the current channel, and keeps the document's
 * current row and the sub-attribute panel in step with it. Some cells carry a second value in
 * their tag, which a later flush reads back, so text and tag have to be filled together. A click
 * moves the current set and reloads the panel, while a focus change only moves the position.
 */
#include "ChannelSetList.h"

#include "FixtureDocument.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/TextNumber.h"

void PopulateChannelSetListbox(FixtureDocument &document)
{
    ListTable &sets = document.ListBoxChannelSets();
    sets.removeAllRows();
    // The outer join keeps sets that select no slot. Sets count slots from 1 and the wheel from 0,
    // hence the -1: a set with slot 3 takes its colour from wheel slot 2.
    const SqlRows rows = guardedRead(
        QStringLiteral("Select * FROM channeltype_table LEFT OUTER JOIN wheel_table ON "
                       "(channeltype_table.CHANNELFUNCTION_SUBATTRIBUTE = "
                       "wheel_table.WHEEL_SUBATTRIBUTE) AND "
                       "((channeltype_table.CHANNELSET_SLOT_INDEX -1) = "
                       "wheel_table.WHEEL_SLOT_INDEX) WHERE ACTUAL_UID = ? "
                       "ORDER BY CHANNELSET_INDEX"),
        {document.mUIDCurrent});
    // The rows are built first and handed to the list in one insert.
    QList<ListTable::Row> loaded;
    loaded.reserve(rows.rowCount());
    bool defaultTicked = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const auto value
            = [&](const char *column) { return rows.value(r, QString::fromLatin1(column)); };
        ListTable::Row row(sets.columnCount());
        const auto text = [&row](int column, const QString &shown, const QString &tag = {}) {
            row[column].text = shown;
            row[column].tag = tag;
        };
        text(SetColumn::SubAttribute, value("CHANNELFUNCTION_SUBATTRIBUTE"));
        text(SetColumn::Label, value("CHANNELSET_NAME"));
        // The slot range goes into the tags of the DMX cells, from which the flush writes it back.
        text(SetColumn::DmxFrom, value("CHANNELSET_FROM_DMX"), value("CHANNELSET_SLOT_FROM"));
        text(SetColumn::DmxTo, value("CHANNELSET_TO_DMX"), value("CHANNELSET_SLOT_TO"));
        const QString slot = value("CHANNELSET_SLOT_INDEX");
        // A negative slot is shown as blank. The tag holds the medium's red, green and blue,
        // separated by spaces.
        text(SetColumn::Slot, numberFromText(slot) >= 0 ? slot : QString(),
            value("WHEEL_SLOT_MEDIA_RED") + u' ' + value("WHEEL_SLOT_MEDIA_GREEN") + u' '
                + value("WHEEL_SLOT_MEDIA_BLUE"));
        row[SetColumn::AutoCreate].type = ListTable::CellType::CheckBox;
        // Anything other than "false", an empty field included, counts as ticked.
        row[SetColumn::AutoCreate].checked
            = value("CHANNELSET_AUTO_CREATE") != QLatin1String("false");
        const QString defaultValue = value("CHANNELTYPE_DEFAULT");
        row[SetColumn::Default].type = ListTable::CellType::CheckBox;
        // Each row gets the default in its tag, ticked or not, since the flush reads it from every
        // row.
        row[SetColumn::Default].tag = defaultValue;
        // Only the first set whose range holds the channel's default is marked.
        const qint64 defaultNumber = numberFromText(defaultValue);
        // Both ends belong to the range. With sets 0 to 127 and 127 to 255 and a default of 127,
        // both hold it and only the first is ticked.
        const bool holdsDefault = numberFromText(value("CHANNELSET_FROM_DMX")) <= defaultNumber
            && defaultNumber <= numberFromText(value("CHANNELSET_TO_DMX"));
        row[SetColumn::Default].checked = holdsDefault && !defaultTicked;
        defaultTicked = defaultTicked || holdsDefault;
        text(SetColumn::UID, value("ACTUAL_UID"));
        loaded.append(std::move(row));
    }
    sets.appendRows(loaded);
}

void PopulateChannelSetListbox()
{
    PopulateChannelSetListbox(fixtureDocument());
}

// Reads mSubAttributeChannelSets and mAttributeNameDmxChannels, so both must be set before the
// call. The lookup leaves its results in the fields of the local controller, from which the panel
// texts are taken.
void populateSubAttContainer(FixtureDocument &document)
{
    DBAccessController db;
    db.GetSubAttributeData(document.mSubAttributeChannelSets, document.mAttributeNameDmxChannels);
    document.setPanelText(PanelField::EncoderFrom, db.CHANNELFUNCTION_FROM);
    document.setPanelText(PanelField::EncoderTo, db.CHANNELFUNCTION_TO);
    document.setPanelText(PanelField::PhysicalFrom, db.CHANNELFUNCTION_PHYSFROM);
    document.setPanelText(PanelField::PhysicalTo, db.CHANNELFUNCTION_PHYSTO);
    document.setPanelText(PanelField::DmxRangeFrom, db.CHANNELFUNCTION_MIN_DMX_24);
    document.setPanelText(PanelField::DmxRangeTo, db.CHANNELFUNCTION_MAX_DMX_24);
    document.setSubAttributeCurrent(document.mSubAttributeChannelSets);
}

void populateSubAttContainer()
{
    populateSubAttContainer(fixtureDocument());
}

void ListBoxChannelSets_CellClick(FixtureDocument &document, int row, int column)
{
    const ListTable &sets = document.ListBoxChannelSets();
    // A row outside the list leaves the current set and the panel as they were.
    if (row < 0 || row >= sets.rowCount())
        return;
    document.mRowChannelset = row;
    document.mColumnChannelset = column;
    // Has to be set before the panel is loaded, which looks the function up by it.
    document.mSubAttributeChannelSets = sets.cellText(row, SetColumn::SubAttribute);
    populateSubAttContainer(document);
}

// Moves the position alone: the sub-attribute and the panel stay as they are, and the row is not
// checked against the list.
void ListBoxChannelSets_CellGotFocus(FixtureDocument &document, int row, int column)
{
    document.mRowChannelset = row;
    document.mColumnChannelset = column;
}
