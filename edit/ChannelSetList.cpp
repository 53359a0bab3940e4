#include "ChannelSetList.h"

#include "FixtureDocument.h"
#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/KeptFromFile.h"

#include <QHash>

void markFunctionNumbers(ListTable &sets)
{
    // Where functions share a sub-attribute (a shutter open before and after its strobe), each
    // set row says which of them it belongs to, counted in the order the list shows them.
    QHash<QString, QStringList> functionsOfSubattribute;
    for (int row = 0; row < sets.rowCount(); ++row) {
        QStringList &functions
            = functionsOfSubattribute[sets.cellText(row, SetColumn::SubAttribute)];
        const QString function = sets.cellText(row, SetColumn::FunctionId);
        if (!functions.contains(function))
            functions << function;
    }
    for (int row = 0; row < sets.rowCount(); ++row) {
        const QStringList &functions
            = functionsOfSubattribute.value(sets.cellText(row, SetColumn::SubAttribute));
        const QString tag = functions.size() > 1
            ? QString::number(functions.indexOf(sets.cellText(row, SetColumn::FunctionId)) + 1)
            : QString();
        if (sets.cellTag(row, SetColumn::SubAttribute) != tag)
            sets.setCellTag(row, SetColumn::SubAttribute, tag);
    }
}

void PopulateChannelSetListbox(FixtureDocument &document)
{
    SqlConnection &db = document.connection();
    ListTable &sets = document.ListBoxChannelSets();
    sets.removeAllRows();
    // Each set once, with the colour of its slot on one wheel: the wheel of its function's
    // sub-attribute that also has the function's wheel number, else one of the two, first
    // stored first. Two wheels of one sub-attribute must not show a set twice (a flush would
    // then store it twice).
    const QString colour = QStringLiteral(
        "(SELECT ifnull(w.WHEEL_SLOT_MEDIA_RED, '') || ' ' || ifnull(w.WHEEL_SLOT_MEDIA_GREEN, "
        "'') || ' ' || ifnull(w.WHEEL_SLOT_MEDIA_BLUE, '') FROM wheel_table w WHERE "
        "w.WHEEL_SLOT_INDEX = (c.CHANNELSET_SLOT_INDEX - 1) AND %1 ORDER BY w.rowid LIMIT 1)");
    const QString bySubattribute
        = QStringLiteral("w.WHEEL_SUBATTRIBUTE = c.CHANNELFUNCTION_SUBATTRIBUTE");
    const QString byNumber = QStringLiteral("c.CHANNELFUNCTION_WHEEL_NUMBER > 0 AND w.WHEEL_INDEX "
                                            "= c.CHANNELFUNCTION_WHEEL_NUMBER - 1");
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT c.*, coalesce(")
            + colour.arg(bySubattribute + QStringLiteral(" AND ") + byNumber) + u','
            + colour.arg(bySubattribute) + u',' + colour.arg(byNumber)
            + QStringLiteral(", '  ') AS SLOT_COLOUR FROM channeltype_table c WHERE "
                             "c.ACTUAL_UID = ? ORDER BY c.CHANNELFUNCTION_MIN_DMX_24, "
                             "c.CHANNELFUNCTION_SUBATTRIBUTE, c.CHANNELFUNCTION_ID, "
                             "c.CHANNELSET_INDEX"),
        {document.mUIDCurrent});
    // Functions in DMX order, as the file lists them, and each function's sets in set order:
    // the sets of a colour wheel and of its spin function do not interleave.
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
        text(SetColumn::DmxFrom, value("CHANNELSET_FROM_DMX"), value("CHANNELSET_SLOT_FROM"));
        text(SetColumn::DmxTo, value("CHANNELSET_TO_DMX"), value("CHANNELSET_SLOT_TO"));
        const QString slot = value("CHANNELSET_SLOT_INDEX");
        text(SetColumn::Slot, numberFromText(slot) >= 0 ? slot : QString(), value("SLOT_COLOUR"));
        row[SetColumn::AutoCreate].type = ListTable::CellType::CheckBox;
        row[SetColumn::AutoCreate].checked
            = value("CHANNELSET_AUTO_CREATE") != QLatin1String("false");
        const QString defaultValue = value("CHANNELTYPE_DEFAULT");
        row[SetColumn::Default].type = ListTable::CellType::CheckBox;
        row[SetColumn::Default].tag = defaultValue;
        // Only the first set whose range holds the channel's default is marked.
        const qint64 defaultNumber = numberFromText(defaultValue);
        const bool holdsDefault = numberFromText(value("CHANNELSET_FROM_DMX")) <= defaultNumber
            && defaultNumber <= numberFromText(value("CHANNELSET_TO_DMX"));
        row[SetColumn::Default].checked = holdsDefault && !defaultTicked;
        defaultTicked = defaultTicked || holdsDefault;
        text(SetColumn::UID, value("ACTUAL_UID"));
        text(SetColumn::FunctionId, value("CHANNELFUNCTION_ID"));
        text(SetColumn::SetId, value("CHANNELSET_ID"));
        loaded.append(std::move(row));
    }
    sets.appendRows(loaded);
    markFunctionNumbers(sets);
}

ChannelFunction channelFunction(SqlConnection &db, const QString &uid,
    const std::optional<qint64> &functionId, const QString &subattribute)
{
    ChannelFunction function;
    // The function named, while it is one of the sub-attribute shown; else (no identity, or
    // one the last edit replaced) the channel's first function of the sub-attribute.
    SqlRows rows;
    if (functionId) {
        rows = guardedRead(db,
            QStringLiteral("SELECT * FROM channeltype_table WHERE ACTUAL_UID = ? AND "
                           "CHANNELFUNCTION_ID = ? AND "
                           "CHANNELFUNCTION_SUBATTRIBUTE = ? ORDER BY rowid LIMIT 1"),
            {numberFromText(uid), *functionId, subattribute});
    }
    if (rows.isEmpty()) {
        rows = guardedRead(db,
            QStringLiteral("SELECT * FROM channeltype_table WHERE ACTUAL_UID = ? AND "
                           "CHANNELFUNCTION_SUBATTRIBUTE = ? "
                           "ORDER BY CHANNELFUNCTION_MIN_DMX_24, rowid LIMIT 1"),
            {numberFromText(uid), subattribute});
    }
    const QList<ChannelRecord> records = ChannelRecord::fromRows(rows);
    if (records.isEmpty())
        return function;
    const ChannelRecord &record = records.constFirst();
    function.found = true;
    function.id = record.CHANNELFUNCTION_ID;
    function.attribute = functionAttribute(record);
    function.ranges = FunctionRanges::ofRecord(record);
    function.bitSize = record.CHANNELTYPE_FINE_VALUE.value() > 0 ? 16 : 8;
    return function;
}

void populateSubAttContainer(FixtureDocument &document)
{
    SqlConnection &db = document.connection();
    const QString &sub = document.mSubAttributeChannelSets;
    const ChannelFunction function
        = channelFunction(db, document.mUIDCurrent, document.mFunctionIdCurrent, sub);
    FunctionRanges ranges = function.ranges;
    if (!function.found) {
        DBAccessController catalogue(db);
        catalogue.GetSubAttributeData(sub, document.mAttributeNameDmxChannels);
        ranges = {catalogue.CHANNELFUNCTION_FROM, catalogue.CHANNELFUNCTION_TO,
            catalogue.CHANNELFUNCTION_PHYSFROM, catalogue.CHANNELFUNCTION_PHYSTO,
            catalogue.CHANNELFUNCTION_MIN_DMX_24, catalogue.CHANNELFUNCTION_MAX_DMX_24,
            std::nullopt};
    }
    document.setPanelText(PanelField::EncoderFrom, ranges.from);
    document.setPanelText(PanelField::EncoderTo, ranges.to);
    document.setPanelText(PanelField::PhysicalFrom, ranges.physFrom);
    document.setPanelText(PanelField::PhysicalTo, ranges.physTo);
    document.setPanelText(PanelField::DmxRangeFrom, ranges.minDmx24.text());
    document.setPanelText(PanelField::DmxRangeTo, ranges.maxDmx24.text());
    document.setSubAttributeCurrent(sub);
    // The console's names are kept under the function's identity: a function without one
    // (or none yet) has none to show or edit.
    std::optional<std::array<QString, 4>> userNames;
    if (function.found && function.id)
        userNames = Kept::functionUserNames(db, *function.id);
    document.setPanelUserNames(
        userNames.value_or(std::array<QString, 4> {}), userNames.has_value());
    document.setPanelLoaded(
        function.bitSize, DBAccessController(db).GetSubAttributePhysicalUnits(sub));
}

void ListBoxChannelSets_CellClick(FixtureDocument &document, int row, int column)
{
    const ListTable &sets = document.ListBoxChannelSets();
    if (row < 0 || row >= sets.rowCount())
        return;
    document.mRowChannelset = row;
    document.mColumnChannelset = column;
    document.mSubAttributeChannelSets = sets.cellText(row, SetColumn::SubAttribute);
    document.mFunctionIdCurrent
        = ChannelRecord::optionalNumber(sets.cellText(row, SetColumn::FunctionId));
    populateSubAttContainer(document);
}

void ListBoxChannelSets_CellGotFocus(FixtureDocument &document, int row, int column)
{
    document.mRowChannelset = row;
    document.mColumnChannelset = column;
}
