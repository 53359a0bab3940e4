#include "ChannelSetList.h"

#include "FixtureDocument.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/TextNumber.h"

void PopulateChannelSetListbox(FixtureDocument &document)
{
    ListTable &sets = document.ListBoxChannelSets();
    sets.removeAllRows();
    const SqlRows rows = guardedRead(
        QStringLiteral("Select * FROM channeltype_table LEFT OUTER JOIN wheel_table ON "
                       "(channeltype_table.CHANNELFUNCTION_SUBATTRIBUTE = "
                       "wheel_table.WHEEL_SUBATTRIBUTE) AND "
                       "((channeltype_table.CHANNELSET_SLOT_INDEX -1) = "
                       "wheel_table.WHEEL_SLOT_INDEX) WHERE ACTUAL_UID = ? "
                       "ORDER BY CHANNELSET_INDEX"),
        {document.mUIDCurrent});
    bool defaultTicked = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const auto value = [&](const char *column) {
            return rows.value(r, QString::fromLatin1(column));
        };
        sets.addRow(value("CHANNELFUNCTION_SUBATTRIBUTE"));
        const int row = sets.lastAddedRowIndex();
        sets.setCellText(row, SetColumn::Label, value("CHANNELSET_NAME"));
        sets.setCellText(row, SetColumn::DmxFrom, value("CHANNELSET_FROM_DMX"));
        sets.setCellTag(row, SetColumn::DmxFrom, value("CHANNELSET_SLOT_FROM"));
        sets.setCellText(row, SetColumn::DmxTo, value("CHANNELSET_TO_DMX"));
        sets.setCellTag(row, SetColumn::DmxTo, value("CHANNELSET_SLOT_TO"));
        const QString slot = value("CHANNELSET_SLOT_INDEX");
        if (numberFromText(slot) >= 0)
            sets.setCellText(row, SetColumn::Slot, slot);
        sets.setCellTag(row, SetColumn::Slot,
                        value("WHEEL_SLOT_MEDIA_RED") + u' ' + value("WHEEL_SLOT_MEDIA_GREEN")
                            + u' ' + value("WHEEL_SLOT_MEDIA_BLUE"));
        sets.setCellType(row, SetColumn::AutoCreate, ListTable::CellType::CheckBox);
        sets.setCellCheck(row, SetColumn::AutoCreate,
                          value("CHANNELSET_AUTO_CREATE") != QLatin1String("false"));
        const QString defaultValue = value("CHANNELTYPE_DEFAULT");
        sets.setCellType(row, SetColumn::Default, ListTable::CellType::CheckBox);
        sets.setCellTag(row, SetColumn::Default, defaultValue);
        // Only the first set whose range holds the channel's default is marked.
        const qint64 defaultNumber = numberFromText(defaultValue);
        const bool holdsDefault = numberFromText(value("CHANNELSET_FROM_DMX")) <= defaultNumber
                                  && defaultNumber <= numberFromText(value("CHANNELSET_TO_DMX"));
        sets.setCellCheck(row, SetColumn::Default, holdsDefault && !defaultTicked);
        defaultTicked = defaultTicked || holdsDefault;
        sets.setCellText(row, SetColumn::UID, value("ACTUAL_UID"));
    }
}

void PopulateChannelSetListbox()
{
    PopulateChannelSetListbox(fixtureDocument());
}

void populateSubAttContainer(FixtureDocument &document)
{
    DBAccessController db(document);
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
