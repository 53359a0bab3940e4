/*
 * Moves channel-set records between the table and ChannelRecord through one list, kColumns, whose
 * entries pair a column's name with a function that reads its text into a field and one that gives
 * the value to bind. Inserts and both ways of reading walk that list, so its order ties names,
 * bound values and found positions together by index. Reads look the columns up by name once, then
 * fetch by position for each row. Reader keeps those positions from its first row on, along with
 * the shorter field lists its partial reads use.
 */
#include "ChannelRecord.h"

#include "Schema.h"
#include "SqlConnection.h"

#include <array>

namespace {

const QString kYes = QStringLiteral("yes");

// How one column goes between the table and the record: its text as the table returns it into
// the field, and the field as the value bound for an insert.
struct Column
{
    // Only the pointer is kept, so the text must outlive the list; the string literals below do.
    const char *name;
    void (*read)(ChannelRecord &record, const QString &text);
    QVariant (*bound)(const ChannelRecord &record);
};

// The field is a template argument because the lambdas become plain function pointers, which
// cannot capture it.
template <QString ChannelRecord::*Field> constexpr Column textColumn(const char *name)
{
    return {name, [](ChannelRecord &r, const QString &text) { r.*Field = text; },
        [](const ChannelRecord &r) { return QVariant(r.*Field); }};
}

template <GivenNumber ChannelRecord::*Field> constexpr Column givenColumn(const char *name)
{
    return {name,
        [](ChannelRecord &r, const QString &text) { r.*Field = GivenNumber::fromText(text); },
        [](const ChannelRecord &r) { return (r.*Field).bound(); }};
}

// A number the program keeps: text that is no whole number reads as 0.
template <typename Number, Number ChannelRecord::*Field>
constexpr Column numberColumn(const char *name)
{
    // toLongLong() gives 0 when it fails, so the rule needs no check of its own.
    return {name,
        [](ChannelRecord &r, const QString &text) { r.*Field = Number(text.toLongLong()); },
        [](const ChannelRecord &r) { return QVariant::fromValue(r.*Field); }};
}

// A number that may be missing: NULL, an empty text or one that is no whole number is none,
// and none is stored as NULL, so that "no wheel" or "no identity yet" reads as such in every
// comparison.
template <typename Number, std::optional<Number> ChannelRecord::*Field>
constexpr Column optionalColumn(const char *name)
{
    return {name,
        [](ChannelRecord &r, const QString &text) {
            // The flag tells a real zero from a failure: "0" becomes the number 0, while "" and
            // "abc" become none.
            bool ok = false;
            const qint64 number = text.trimmed().toLongLong(&ok);
            r.*Field = ok ? std::optional<Number>(Number(number)) : std::nullopt;
        },
        [](const ChannelRecord &r) {
            // An invalid QVariant stands for NULL here; a bound 0 would be a number like any
            // other.
            return r.*Field ? QVariant::fromValue(*(r.*Field)) : QVariant();
        }};
}

// The slot is bound as text: slot 3 goes out as "3" and none as "-". No special case is needed on
// the way back, because "-" fails to parse as a number and so reads as none.
constexpr Column slotColumn(const char *name)
{
    return {name,
        [](ChannelRecord &r, const QString &text) {
            r.CHANNELSET_SLOT_INDEX = ChannelRecord::optionalNumber(text);
        },
        [](const ChannelRecord &r) {
            return r.CHANNELSET_SLOT_INDEX ? QVariant(QString::number(*r.CHANNELSET_SLOT_INDEX))
                                           : QVariant(QStringLiteral("-"));
        }};
}

constexpr Column autoCreateColumn(const char *name)
{
    return {name,
        [](ChannelRecord &r, const QString &text) {
            // Only the exact lower-case "false" switches it off. An empty text, "true" and "False"
            // all read as true, and true is written back as the empty text.
            r.CHANNELSET_AUTO_CREATE = text != QLatin1String("false");
        },
        [](const ChannelRecord &r) {
            return QVariant(r.CHANNELSET_AUTO_CREATE ? QString() : QStringLiteral("false"));
        }};
}

constexpr Column flagColumn(const char *name)
{
    return {name,
        [](ChannelRecord &r, const QString &text) {
            // Any letter case of "yes" counts and all other text is off. The renumbering in
            // DBAccessController takes the MAX of this column over a channel, which relies on
            // "yes" sorting above the stored value for off.
            r.DMX_BREAK_FLAG = text.compare(kYes, Qt::CaseInsensitive) == 0;
        },
        [](const ChannelRecord &r) { return QVariant(r.DMX_BREAK_FLAG ? kYes : QString()); }};
}

using R = ChannelRecord;

// The record's columns, each named as the table names it (the break is CHANNELTYPE_PART).
const Column kColumns[] = {
    numberColumn<qint64, &R::ACTUAL_UID>("ACTUAL_UID"),
    numberColumn<int, &R::CHANNELTYPE_INDEX>("CHANNELTYPE_INDEX"),
    textColumn<&R::CHANNELTYPE_ATTRIBUTE_NAME>("CHANNELTYPE_ATTRIBUTE_NAME"),
    textColumn<&R::CHANNELTYPE_FEATURE_NAME>("CHANNELTYPE_FEATURE_NAME"),
    textColumn<&R::CHANNELTYPE_PRESETTYPE_NAME>("CHANNELTYPE_PRESETTYPE_NAME"),
    givenColumn<&R::CHANNELTYPE_COARSE_VALUE>("CHANNELTYPE_COARSE_VALUE"),
    givenColumn<&R::CHANNELTYPE_FINE_VALUE>("CHANNELTYPE_FINE_VALUE"),
    givenColumn<&R::CHANNELTYPE_HIGHLIGHT_VALUE>("CHANNELTYPE_HIGHLIGHT_VALUE"),
    givenColumn<&R::CHANNELTYPE_DEFAULT>("CHANNELTYPE_DEFAULT"),
    numberColumn<int, &R::CHANNELTYPE_DMX_BREAK>("CHANNELTYPE_PART"),
    numberColumn<int, &R::CHANNELFUNCTION_INDEX>("CHANNELFUNCTION_INDEX"),
    textColumn<&R::CHANNELFUNCTION_FROM>("CHANNELFUNCTION_FROM"),
    textColumn<&R::CHANNELFUNCTION_TO>("CHANNELFUNCTION_TO"),
    givenColumn<&R::CHANNELFUNCTION_MIN_DMX_24>("CHANNELFUNCTION_MIN_DMX_24"),
    givenColumn<&R::CHANNELFUNCTION_MAX_DMX_24>("CHANNELFUNCTION_MAX_DMX_24"),
    textColumn<&R::CHANNELFUNCTION_PHYSFROM>("CHANNELFUNCTION_PHYSFROM"),
    textColumn<&R::CHANNELFUNCTION_PHYSTO>("CHANNELFUNCTION_PHYSTO"),
    textColumn<&R::CHANNELFUNCTION_SUBATTRIBUTE>("CHANNELFUNCTION_SUBATTRIBUTE"),
    textColumn<&R::CHANNELFUNCTION_ATTRIBUTE_NAME>("CHANNELFUNCTION_ATTRIBUTE_NAME"),
    textColumn<&R::CHANNELFUNCTION_FEATURE_NAME>("CHANNELFUNCTION_FEATURE_NAME"),
    textColumn<&R::CHANNELFUNCTION_PRESETTYPE_NAME>("CHANNELFUNCTION_PRESETTYPE_NAME"),
    numberColumn<int, &R::CHANNELSET_INDEX>("CHANNELSET_INDEX"),
    textColumn<&R::CHANNELSET_NAME>("CHANNELSET_NAME"),
    givenColumn<&R::CHANNELSET_FROM_DMX>("CHANNELSET_FROM_DMX"),
    givenColumn<&R::CHANNELSET_TO_DMX>("CHANNELSET_TO_DMX"),
    slotColumn("CHANNELSET_SLOT_INDEX"),
    textColumn<&R::CHANNELSET_SLOT_FROM>("CHANNELSET_SLOT_FROM"),
    textColumn<&R::CHANNELSET_SLOT_TO>("CHANNELSET_SLOT_TO"),
    autoCreateColumn("CHANNELSET_AUTO_CREATE"),
    flagColumn("DMX_BREAK_FLAG"),
    optionalColumn<int, &R::LISTBOX_INDEX>("LISTBOX_INDEX"),
    optionalColumn<qint64, &R::CHANNELFUNCTION_WHEEL_NUMBER>("CHANNELFUNCTION_WHEEL_NUMBER"),
    optionalColumn<qint64, &R::CHANNELFUNCTION_WHEEL_INDEX>("CHANNELFUNCTION_WHEEL_INDEX"),
    optionalColumn<qint64, &R::CHANNELFUNCTION_ID>("CHANNELFUNCTION_ID"),
    optionalColumn<qint64, &R::CHANNELSET_ID>("CHANNELSET_ID"),
};
constexpr std::size_t kColumnCount = std::size(kColumns);

// Has to stay below kColumns, which it copies from, and keeps its order, since insert() binds its
// values by position.
const auto kInsertColumns = [] {
    std::array<const char *, kColumnCount> names {};
    for (std::size_t i = 0; i < kColumnCount; ++i)
        names[i] = kColumns[i].name;
    return names;
}();

} // namespace

// Zero and negative numbers are numbers; text beyond the 64-bit range is none, like text that is
// not a number.
std::optional<qint64> ChannelRecord::optionalNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString ChannelRecord::optionalNumberText(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : QString();
}

SqlResult ChannelRecord::insert(SqlConnection &db) const
{
    // The column list is fixed, so the statement is built on the first insert and shared by all
    // later ones.
    static const QString sql = Schema::insertStatement(Schema::kChannelTypeTable, kInsertColumns);
    SqlValues values;
    values.reserve(int(kColumnCount));
    // Each column adds exactly one value, even when it is none, so the values stay in step with
    // the names in the statement.
    for (const Column &column : kColumns)
        values << column.bound(*this);
    return guardedWrite(db, sql, values);
}

QList<ChannelRecord> ChannelRecord::fromRows(const SqlRows &rows)
{
    // Looked up once before the rows, so no row repeats the search by name.
    int columns[kColumnCount];
    for (std::size_t i = 0; i < kColumnCount; ++i)
        columns[i] = rows.columnIndex(QLatin1String(kColumns[i].name));
    QList<ChannelRecord> records;
    records.reserve(rows.rowCount());
    for (const QStringList &row : rows.rows) {
        ChannelRecord record;
        for (std::size_t i = 0; i < kColumnCount; ++i) {
            // A skipped column leaves the field at its initial value, which for
            // CHANNELSET_AUTO_CREATE is true.
            if (columns[i] >= 0)
                kColumns[i].read(record, row.at(columns[i]));
        }
        records.append(std::move(record));
    }
    return records;
}

void ChannelRecord::Reader::findColumns(const SqlStatement &row)
{
    // The first call adds an entry for each field, so a filled list means the work is done. A
    // reader reused for a query with other columns would read from the old positions.
    if (!m_columns.empty())
        return;
    // Walking from the last column down lets a lower position replace a higher one: a name at 3
    // and 0 ends up at 0.
    QHash<QString, int> columnOf;
    // As in a guarded read, the first column of a name wins.
    for (int c = row.columnCount() - 1; c >= 0; --c)
        columnOf.insert(row.columnName(c), c);
    static const QStringList keys {QStringLiteral("ACTUAL_UID"),
        QStringLiteral("CHANNELTYPE_INDEX"), QStringLiteral("CHANNELFUNCTION_INDEX"),
        QStringLiteral("CHANNELFUNCTION_SUBATTRIBUTE"), QStringLiteral("CHANNELFUNCTION_ID")};
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const QString name = QLatin1String(kColumns[i].name);
        // Missing columns are added too, as -1, so that an index into kColumns is also an index
        // into m_columns.
        m_columns.push_back(columnOf.value(name, -1));
        // Fields without a column never enter the two lists below, which is why readColumns() can
        // fetch without checking for -1.
        if (m_columns.back() < 0)
            continue;
        if (keys.contains(name))
            m_keys.push_back(i);
        // The prefix also takes in CHANNELSET_ID, and would take in any column of that prefix
        // added to kColumns later.
        if (name.startsWith(QLatin1String("CHANNELSET_")))
            m_set.push_back(i);
    }
}

void ChannelRecord::Reader::readColumns(
    const SqlStatement &row, ChannelRecord &record, const std::vector<std::size_t> &fields)
{
    for (const std::size_t i : fields)
        kColumns[i].read(record, row.text(m_columns[i]));
}

ChannelRecord ChannelRecord::Reader::read(const SqlStatement &row)
{
    findColumns(row);
    // Starts from a new record, so nothing carries over from the row before.
    ChannelRecord record;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        if (m_columns[i] >= 0)
            kColumns[i].read(record, row.text(m_columns[i]));
    }
    return record;
}

// Overwrites the key fields in place and leaves the rest of `record` as the caller had it, so the
// other fields may still describe an earlier row.
void ChannelRecord::Reader::readKeys(const SqlStatement &row, ChannelRecord &record)
{
    findColumns(row);
    readColumns(row, record, m_keys);
}

// Each set field the query has is assigned, even from an empty text, so no value of the previous
// set lingers in those fields.
void ChannelRecord::Reader::readSet(const SqlStatement &row, ChannelRecord &record)
{
    findColumns(row);
    readColumns(row, record, m_set);
}
