#include "ChannelRecord.h"

#include "Schema.h"
#include "SqlConnection.h"

#include <string_view>

namespace {

// The fields in the column order of Schema::kChannelTypeColumns; the break is CHANNELTYPE_PART.
constexpr QString ChannelRecord::*kFields[] = {
    &ChannelRecord::ACTUAL_UID,
    &ChannelRecord::CHANNELTYPE_INDEX,
    &ChannelRecord::CHANNELTYPE_ATTRIBUTE_NAME,
    &ChannelRecord::CHANNELTYPE_FEATURE_NAME,
    &ChannelRecord::CHANNELTYPE_PRESETTYPE_NAME,
    &ChannelRecord::CHANNELTYPE_COARSE_VALUE,
    &ChannelRecord::CHANNELTYPE_FINE_VALUE,
    &ChannelRecord::CHANNELTYPE_HIGHLIGHT_VALUE,
    &ChannelRecord::CHANNELTYPE_DEFAULT,
    &ChannelRecord::CHANNELTYPE_DMX_BREAK,
    &ChannelRecord::CHANNELFUNCTION_INDEX,
    &ChannelRecord::CHANNELFUNCTION_FROM,
    &ChannelRecord::CHANNELFUNCTION_TO,
    &ChannelRecord::CHANNELFUNCTION_MIN_DMX_24,
    &ChannelRecord::CHANNELFUNCTION_MAX_DMX_24,
    &ChannelRecord::CHANNELFUNCTION_PHYSFROM,
    &ChannelRecord::CHANNELFUNCTION_PHYSTO,
    &ChannelRecord::CHANNELFUNCTION_SUBATTRIBUTE,
    &ChannelRecord::CHANNELFUNCTION_ATTRIBUTE_NAME,
    &ChannelRecord::CHANNELFUNCTION_FEATURE_NAME,
    &ChannelRecord::CHANNELFUNCTION_PRESETTYPE_NAME,
    &ChannelRecord::CHANNELSET_INDEX,
    &ChannelRecord::CHANNELSET_NAME,
    &ChannelRecord::CHANNELSET_FROM_DMX,
    &ChannelRecord::CHANNELSET_TO_DMX,
    &ChannelRecord::CHANNELSET_SLOT_INDEX,
    &ChannelRecord::CHANNELSET_SLOT_FROM,
    &ChannelRecord::CHANNELSET_SLOT_TO,
    &ChannelRecord::CHANNELSET_AUTO_CREATE,
    &ChannelRecord::DMX_BREAK_FLAG,
    &ChannelRecord::LISTBOX_INDEX,
};
static_assert(std::size(kFields) == Schema::kChannelTypeColumns.size());
static_assert(std::string_view(Schema::kChannelTypeColumns.back()) == "LISTBOX_INDEX");

} // namespace

SqlResult ChannelRecord::insert(ListPosition listPosition) const
{
    static const QString all
        = Schema::insertStatement(Schema::kChannelTypeTable, Schema::kChannelTypeColumns);
    static const QString withoutPosition = Schema::insertStatement(
        Schema::kChannelTypeTable, Schema::kChannelTypeColumns, std::size(kFields) - 1);
    const bool writePosition = listPosition == ListPosition::Write;
    SqlValues values;
    values.reserve(int(std::size(kFields)));
    for (auto field : kFields)
        values << this->*field;
    if (!writePosition)
        values.removeLast();
    return guardedWrite(writePosition ? all : withoutPosition, values);
}

QList<ChannelRecord> ChannelRecord::fromRows(const SqlRows &rows)
{
    int columns[std::size(kFields)];
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        columns[i] = rows.columnIndex(QLatin1String(Schema::kChannelTypeColumns[i]));
    }
    const int wheel = rows.columnIndex(QStringLiteral("CHANNELFUNCTION_WHEEL_NUMBER"));
    QList<ChannelRecord> records;
    records.reserve(rows.rowCount());
    for (const QStringList &row : rows.rows) {
        ChannelRecord record;
        for (std::size_t i = 0; i < std::size(kFields); ++i) {
            if (columns[i] >= 0)
                record.*kFields[i] = row.at(columns[i]);
        }
        if (wheel >= 0)
            record.CHANNELFUNCTION_WHEEL_NUMBER = row.at(wheel);
        records.append(std::move(record));
    }
    return records;
}

ChannelRecord ChannelRecord::Reader::read(const SqlStatement &row)
{
    if (m_columns.empty()) {
        QHash<QString, int> columnOf;
        // As in a guarded read, the first column of a name wins.
        for (int c = row.columnCount() - 1; c >= 0; --c)
            columnOf.insert(row.columnName(c), c);
        for (const char *column : Schema::kChannelTypeColumns)
            m_columns.push_back(columnOf.value(QLatin1String(column), -1));
        m_columns.push_back(columnOf.value(QStringLiteral("CHANNELFUNCTION_WHEEL_NUMBER"), -1));
    }
    ChannelRecord record;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (m_columns[i] >= 0)
            record.*kFields[i] = row.text(m_columns[i]);
    }
    if (m_columns.back() >= 0)
        record.CHANNELFUNCTION_WHEEL_NUMBER = row.text(m_columns.back());
    return record;
}
