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

// The columns after the 31 of the record itself, in the order they are inserted and read.
constexpr const char *kLaterColumns[] = {"CHANNELFUNCTION_WHEEL_NUMBER",
    "CHANNELFUNCTION_WHEEL_INDEX", "CHANNELFUNCTION_ID", "CHANNELSET_ID"};
constexpr QString ChannelRecord::*kLaterFields[]
    = {&ChannelRecord::CHANNELFUNCTION_WHEEL_NUMBER, &ChannelRecord::CHANNELFUNCTION_WHEEL_INDEX,
        &ChannelRecord::CHANNELFUNCTION_ID, &ChannelRecord::CHANNELSET_ID};
static_assert(std::size(kLaterColumns) == std::size(kLaterFields));

// The columns an insert names: the record's own but the list position, the later ones, then the
// list position, which an insert of a record read from a file leaves out.
constexpr std::size_t kOwnWithoutPosition = std::size(kFields) - 1;
constexpr auto kInsertColumns = [] {
    std::array<const char *, std::size(kFields) + std::size(kLaterColumns)> columns {};
    for (std::size_t i = 0; i < kOwnWithoutPosition; ++i)
        columns[i] = Schema::kChannelTypeColumns[i];
    for (std::size_t i = 0; i < std::size(kLaterColumns); ++i)
        columns[kOwnWithoutPosition + i] = kLaterColumns[i];
    columns.back() = Schema::kChannelTypeColumns.back();
    return columns;
}();

// A number column takes NULL rather than an empty text, so that "no wheel" or "no identity yet"
// reads as such in every comparison.
QVariant numberOrNull(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

} // namespace

SqlResult ChannelRecord::insert(ListPosition listPosition) const
{
    static const QString all = Schema::insertStatement(Schema::kChannelTypeTable, kInsertColumns);
    static const QString withoutPosition = Schema::insertStatement(
        Schema::kChannelTypeTable, kInsertColumns, kInsertColumns.size() - 1);
    const bool writePosition = listPosition == ListPosition::Write;
    SqlValues values;
    values.reserve(int(kInsertColumns.size()));
    for (std::size_t i = 0; i < kOwnWithoutPosition; ++i)
        values << this->*kFields[i];
    for (auto field : kLaterFields)
        values << numberOrNull(this->*field);
    if (writePosition)
        values << LISTBOX_INDEX;
    return guardedWrite(writePosition ? all : withoutPosition, values);
}

QList<ChannelRecord> ChannelRecord::fromRows(const SqlRows &rows)
{
    int columns[std::size(kFields)];
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        columns[i] = rows.columnIndex(QLatin1String(Schema::kChannelTypeColumns[i]));
    }
    int later[std::size(kLaterColumns)];
    for (std::size_t i = 0; i < std::size(kLaterColumns); ++i)
        later[i] = rows.columnIndex(QLatin1String(kLaterColumns[i]));
    QList<ChannelRecord> records;
    records.reserve(rows.rowCount());
    for (const QStringList &row : rows.rows) {
        ChannelRecord record;
        for (std::size_t i = 0; i < std::size(kFields); ++i) {
            if (columns[i] >= 0)
                record.*kFields[i] = row.at(columns[i]);
        }
        for (std::size_t i = 0; i < std::size(kLaterColumns); ++i) {
            if (later[i] >= 0)
                record.*kLaterFields[i] = row.at(later[i]);
        }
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
        for (const char *column : kLaterColumns)
            m_columns.push_back(columnOf.value(QLatin1String(column), -1));
    }
    ChannelRecord record;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (m_columns[i] >= 0)
            record.*kFields[i] = row.text(m_columns[i]);
    }
    for (std::size_t i = 0; i < std::size(kLaterFields); ++i) {
        const int column = m_columns[std::size(kFields) + i];
        if (column >= 0)
            record.*kLaterFields[i] = row.text(column);
    }
    return record;
}
