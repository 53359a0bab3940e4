/*
 * Keeps the slots of the wheels in wheel_table and the links that tie channel functions to them. A
 * wheel is known by its index together with its sub-attribute: wheelIndexFor picks the index,
 * which then goes to nextSlotNumber, storedSlot and storeSlot, and to linkFunctions or
 * linkFunction for the channel's records. wheel_table counts wheels and slots from 0,
 * channeltype_table from 1, so one is added or taken off at each crossing. The order of the rows
 * in wheel_table matters as well, which is why storing one slot can rewrite the whole table.
 */
#include "WheelStore.h"

#include "core/TextNumber.h"
#include "db/GuardedSql.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace WheelStore {

namespace {

// The attributes of the catalogue that are wheels: a slot of one is chosen by the first
// sub-attribute, and its other sub-attributes (spin, random, shake, macro) turn it.
const QStringList &wheelAttributes()
{
    // An attribute missing here is no wheel for the lookups below: they return an empty name for
    // it, and releaseSlot then leaves its slots alone.
    static const QStringList attributes = {QStringLiteral("COLOR1"), QStringLiteral("COLOR2"),
        QStringLiteral("GOBO1"), QStringLiteral("GOBO2"), QStringLiteral("GOBO3"),
        QStringLiteral("ANIMATIONWHEEL"), QStringLiteral("PRISMA1"), QStringLiteral("PRISMA2"),
        QStringLiteral("EFFECTWHEEL"), QStringLiteral("SCROLLER")};
    return attributes;
}

// One wheel-table row with every column, NULLs kept as NULLs.
constexpr std::size_t kColumns
    = Schema::kWheelColumns.size() + Schema::kWheelIdentityColumns.size();
using WheelRow = std::array<QVariant, kColumns>;
// These are positions in columnList(), which puts the identity columns after the ten wheel
// columns. They must follow any change of order in the schema, since nothing checks them against
// it.
enum Column : std::size_t {
    Index = 0,
    Subattribute = 1,
    Attribute = 2,
    Feature = 3,
    Preset = 4,
    SlotIndex = 5,
    Red = 6,
    Green = 7,
    Blue = 8,
    MediaName = 9,
    WheelId = 10,
};

// The SELECT of wheelRows and the INSERT of storeSlot share this list, so each value goes back to
// the column it came from.
QString columnList()
{
    QStringList names;
    for (const char *column : Schema::kWheelColumns)
        names << QLatin1String(column);
    for (const char *column : Schema::kWheelIdentityColumns)
        names << QLatin1String(column);
    return names.join(QStringLiteral(", "));
}

std::optional<QList<WheelRow>> wheelRows(SqlConnection &db)
{
    QList<WheelRow> rows;
    const SqlResult result = guardedReadEach(db,
        QStringLiteral("SELECT ") + columnList()
            + QStringLiteral(" FROM wheel_table ORDER BY rowid"),
        {}, [&rows](const SqlStatement &statement) {
            WheelRow row;
            for (std::size_t c = 0; c < kColumns; ++c) {
                const int column = int(c);
                // An invalid QVariant stands for NULL, which keeps NULL and empty text apart when
                // the table is written again.
                row[c] = statement.isNull(column) ? QVariant() : QVariant(statement.text(column));
            }
            rows << row;
            return true;
        });
    // A failed read must not look like an empty table: storeSlot would then delete every slot and
    // write back only the new one.
    if (!result.ok)
        return std::nullopt;
    return rows;
}

// Both parts must match, because rows of another sub-attribute can carry the same index.
bool isOnWheel(const WheelRow &row, int wheelIndex, const QString &subattribute)
{
    return numberFromText(row[Index].toString()) == wheelIndex
        && row[Subattribute].toString() == subattribute;
}

} // namespace

namespace {

// The first of `attributes` (the catalogue's attributes of a sub-attribute) that is a wheel.
QString wheelAmong(const SqlRows &attributes)
{
    for (const QStringList &row : attributes.rows) {
        if (wheelAttributes().contains(row.at(0)))
            return row.at(0);
    }
    return QString();
}

} // namespace

// Only a first sub-attribute gives a name here; one that merely turns the wheel gives an empty
// string.
QString wheelAttributeSelectedBy(SqlConnection &db, const QString &subattribute)
{
    return wheelAmong(guardedRead(db,
        QStringLiteral("SELECT ATTRIBUTE_NAME FROM presettypes_table WHERE SUBATTRIBUTE_NAME = ? "
                       "AND FIRSTSUBATTRIBUTE = 'True'"),
        {subattribute}));
}

// Unlike wheelAttributeSelectedBy, this also finds the wheel for the sub-attributes that turn it.
QString wheelAttributeOf(SqlConnection &db, const QString &subattribute)
{
    return wheelAmong(guardedRead(db,
        QStringLiteral("SELECT ATTRIBUTE_NAME FROM presettypes_table WHERE SUBATTRIBUTE_NAME = ?"),
        {subattribute}));
}

// One catalogue row speaks for the whole attribute; an attribute the catalogue does not have
// counts as a wheel without colours.
bool wheelHasColours(SqlConnection &db, const QString &wheelAttribute)
{
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT PRESETTYPE_NAME FROM presettypes_table WHERE ATTRIBUTE_NAME = ? "
                       "LIMIT 1"),
        {wheelAttribute});
    return !rows.isEmpty() && rows.rows.first().at(0) == QLatin1String("COLOR");
}

// Prefers the numbered wheel if this sub-attribute has it, then the sub-attribute's lowest index,
// then the lowest index nobody uses. Say the sub-attribute has indexes 0 and 2 and another has 1:
// number 3 gives 2, number 2 gives 0 because index 1 is not its own, and a sub-attribute without
// slots gets 3. Nothing is stored, so a free index stays free until a slot is written. A failed
// read gives -1.
int wheelIndexFor(SqlConnection &db, const QString &subattribute, qint64 wheelNumber)
{
    const SqlRows rows = guardedRead(
        db, QStringLiteral("SELECT DISTINCT WHEEL_INDEX, WHEEL_SUBATTRIBUTE FROM wheel_table"));
    if (!rows.ok)
        return -1;
    QSet<qint64> used;
    std::optional<qint64> first;
    bool numbered = false;
    for (const QStringList &row : rows.rows) {
        const qint64 index = numberFromText(row.at(0));
        // Indexes of other sub-attributes are collected too, since functions refer to a wheel by
        // number alone and a new wheel must not take a number in use.
        used.insert(index);
        if (row.at(1) != subattribute)
            continue;
        numbered = numbered || (wheelNumber > 0 && index == wheelNumber - 1);
        if (!first || index < *first)
            first = index;
    }
    if (numbered)
        return int(wheelNumber - 1);
    // A negative stored index cannot be used, so the search for a free one takes over.
    if (first && *first >= 0)
        return int(*first);
    int index = 0;
    while (used.contains(index))
        ++index;
    return index;
}

qint64 functionWheelNumber(
    SqlConnection &db, const QString &uid, const std::optional<qint64> &functionId)
{
    // 0 means no number, and wheelIndexFor then chooses without one.
    if (!functionId)
        return 0;
    // The first record answers for the function, as linkFunction writes the same number on all of
    // a function's records.
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT CHANNELFUNCTION_WHEEL_NUMBER FROM channeltype_table WHERE "
                       "ACTUAL_UID = ? AND CHANNELFUNCTION_ID = ? ORDER BY rowid LIMIT 1"),
        {numberFromText(uid), *functionId});
    return rows.isEmpty() ? 0 : numberFromText(rows.rows.first().at(0));
}

int nextSlotNumber(SqlConnection &db, int wheelIndex, const QString &subattribute)
{
    // The cast compares numbers; as text, "9" would rank above "10".
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT MAX(CAST(WHEEL_SLOT_INDEX AS INTEGER)) FROM wheel_table WHERE "
                       "WHEEL_INDEX = ? AND WHEEL_SUBATTRIBUTE = ?"),
        {wheelIndex, subattribute});
    // MAX over no rows still returns one row, holding NULL, so the field has to be tested as well
    // as the result.
    if (rows.isEmpty() || rows.rows.first().at(0).isEmpty())
        return 0;
    // A highest slot of 5 gives 6, one of -3 gives 0, and the result never exceeds 9998.
    return int(qBound(qint64(0), numberFromText(rows.rows.first().at(0)) + 1, qint64(9998)));
}

std::optional<Slot> storedSlot(
    SqlConnection &db, int wheelIndex, const QString &subattribute, int number)
{
    const SqlRows rows = guardedRead(db,
        QStringLiteral(
            "SELECT WHEEL_SLOT_MEDIA_NAME, WHEEL_SLOT_MEDIA_RED, WHEEL_SLOT_MEDIA_GREEN, "
            "WHEEL_SLOT_MEDIA_BLUE FROM wheel_table WHERE WHEEL_INDEX = ? AND "
            "WHEEL_SUBATTRIBUTE = ? AND WHEEL_SLOT_INDEX = ? ORDER BY rowid LIMIT 1"),
        {wheelIndex, subattribute, number});
    if (rows.isEmpty())
        return std::nullopt;
    const QStringList &row = rows.rows.first();
    Slot slot;
    slot.number = number;
    slot.mediaName = row.at(0);
    // A slot without any colour component is a picture's.
    if (!row.at(1).isEmpty() || !row.at(2).isEmpty() || !row.at(3).isEmpty()) {
        // Stored values may lie outside a colour's range: 300 becomes 255 and -5 becomes 0.
        const auto component = [](const QString &text) {
            return int(qBound(qint64(0), numberFromText(text), qint64(255)));
        };
        slot.colour = RgbColour {component(row.at(1)), component(row.at(2)), component(row.at(3))};
    }
    return slot;
}

bool storeSlot(SqlConnection &db, int wheelIndex, const QString &subattribute, const Slot &slot)
{
    // The whole table is needed, as a change of order means writing all of it again.
    std::optional<QList<WheelRow>> rows = wheelRows(db);
    if (!rows)
        return false;
    // Without a colour all three components become NULL, which storedSlot reads back as a picture.
    const auto colourText = [&slot](int RgbColour::*component) {
        return slot.colour ? QVariant(QString::number((*slot.colour).*component)) : QVariant();
    };
    // Positions in rows of the wheel's first row and of the row with this slot number, -1 while
    // not found. Where a number is stored twice the earlier row counts, as in storedSlot and in
    // the UPDATE below.
    int first = -1;
    int held = -1;
    for (int r = 0; r < rows->size(); ++r) {
        const WheelRow &row = rows->at(r);
        if (!isOnWheel(row, wheelIndex, subattribute))
            continue;
        if (first < 0)
            first = r;
        if (held < 0 && numberFromText(row[SlotIndex].toString()) == slot.number)
            held = r;
    }
    const QVariant red = colourText(&RgbColour::red);
    const QVariant green = colourText(&RgbColour::green);
    const QVariant blue = colourText(&RgbColour::blue);
    if (held >= 0) {
        // The slot keeps its place, its identity and what the file kept with it.
        WheelRow &row = (*rows)[held];
        row[Red] = red;
        row[Green] = green;
        row[Blue] = blue;
        row[MediaName] = slot.mediaName;
    } else {
        // Columns not set below stay NULL, including any identity column after WheelId.
        WheelRow row;
        row[Index] = QString::number(wheelIndex);
        row[Subattribute] = subattribute;
        const SqlRows names = guardedRead(db,
            QStringLiteral("SELECT ATTRIBUTE_NAME, FEATURE_NAME, PRESETTYPE_NAME FROM "
                           "presettypes_table WHERE SUBATTRIBUTE_NAME = ? LIMIT 1"),
            {subattribute});
        // Leaves before anything is written, even if the wheel's own rows could have supplied the
        // names.
        if (!names.ok)
            return false;
        // The wheel's own names where it has slots (a file's), else the catalogue's.
        if (first >= 0) {
            row[Attribute] = rows->at(first)[Attribute];
            row[Feature] = rows->at(first)[Feature];
            row[Preset] = rows->at(first)[Preset];
        } else if (!names.isEmpty()) {
            row[Attribute] = names.rows.first().at(0);
            row[Feature] = names.rows.first().at(1);
            row[Preset] = names.rows.first().at(2);
        }
        row[SlotIndex] = QString::number(slot.number);
        row[Red] = red;
        row[Green] = green;
        row[Blue] = blue;
        row[MediaName] = slot.mediaName;
        // A slot added to a wheel read from a file belongs to that wheel.
        row[WheelId] = first >= 0 ? rows->at(first)[WheelId] : QVariant();
        rows->append(row);
        // The first slot of a new wheel has no earlier place to keep, so the wheel goes to the end
        // of the table.
        if (first < 0)
            first = int(rows->size()) - 1;
    }

    // The wheel's slots in slot order, where its first slot stood.
    QList<WheelRow> wheel;
    QList<WheelRow> ordered;
    for (int r = 0; r < rows->size(); ++r) {
        if (isOnWheel(rows->at(r), wheelIndex, subattribute))
            wheel << rows->at(r);
    }
    // The stable sort leaves rows with equal slot numbers in their stored order.
    std::stable_sort(wheel.begin(), wheel.end(), [](const WheelRow &a, const WheelRow &b) {
        return numberFromText(a[SlotIndex].toString()) < numberFromText(b[SlotIndex].toString());
    });
    // The whole wheel goes in at its first row and its other rows are skipped, while other wheels
    // keep their order. With A0, B0, A2 stored, adding A1 gives A0, A1, A2, B0.
    for (int r = 0; r < rows->size(); ++r) {
        if (r == first)
            ordered << wheel;
        else if (!isOnWheel(rows->at(r), wheelIndex, subattribute))
            ordered << rows->at(r);
    }
    // The held row was changed inside rows itself, so this comparison sees only a change of order.
    // A new slot needs the insert even where the order is the same. The inner SELECT limits the
    // update to the earliest row, so a second row with the same slot number keeps its medium.
    if (ordered == *rows && held >= 0) {
        // Only the medium changed: that row alone is written.
        return guardedWrite(db,
            QStringLiteral("UPDATE wheel_table SET WHEEL_SLOT_MEDIA_RED = ?, "
                           "WHEEL_SLOT_MEDIA_GREEN = ?, WHEEL_SLOT_MEDIA_BLUE = ?, "
                           "WHEEL_SLOT_MEDIA_NAME = ? WHERE rowid IN (SELECT rowid FROM "
                           "wheel_table WHERE WHEEL_INDEX = ? AND WHEEL_SUBATTRIBUTE = ? AND "
                           "WHEEL_SLOT_INDEX = ? ORDER BY rowid LIMIT 1)"),
            {red, green, blue, slot.mediaName, wheelIndex, subattribute, slot.number})
            .ok;
    }
    // The export writes the slots in stored order: the table is written again in the new one.
    if (!guardedWrite(db, QStringLiteral("DELETE FROM wheel_table")).ok)
        return false;
    QStringList marks;
    for (std::size_t c = 0; c < kColumns; ++c)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO wheel_table (") + columnList()
        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    // Inserting into the emptied table in this order gives rising rowids, which is what the reads
    // by rowid rely on.
    for (const WheelRow &row : std::as_const(ordered)) {
        if (!guardedWrite(db, insert, SqlValues(row.cbegin(), row.cend())).ok)
            return false;
    }
    return true;
}

// True means that nothing failed, not that the slot is gone: a slot still in use stays and also
// gives true. Slot 2 of wheel index 0 is looked for as set slot 3 and wheel number 1.
bool removeSlotIfUnused(SqlConnection &db, int wheelIndex, const QString &subattribute, int number)
{
    // A set selects the slot when its function uses the wheel: by the wheel's number (as the
    // set list and the checks find a wheel), or by the sub-attribute when it has no number.
    const SqlRows users = guardedRead(db,
        QStringLiteral("SELECT 1 FROM channeltype_table WHERE CAST(CHANNELSET_SLOT_INDEX AS "
                       "INTEGER) = ? AND ((CHANNELFUNCTION_SUBATTRIBUTE = ? AND "
                       "ifnull(CHANNELFUNCTION_WHEEL_NUMBER, 0) <= 0) OR "
                       "CHANNELFUNCTION_WHEEL_NUMBER = ?) LIMIT 1"),
        {number + 1, subattribute, wheelIndex + 1});
    // If the users cannot be read, the slot is kept, since a set may still point to it.
    if (!users.ok)
        return false;
    if (!users.isEmpty())
        return true;
    return guardedWrite(db,
        QStringLiteral("DELETE FROM wheel_table WHERE WHEEL_INDEX = ? AND WHEEL_SUBATTRIBUTE = ? "
                       "AND WHEEL_SLOT_INDEX = ?"),
        {wheelIndex, subattribute, number})
        .ok;
}

// Only functions that select a slot are asked, not those that turn the wheel. MAX lets a numbered
// function win over one without a number; with no number at all the result is 0.
qint64 selectingWheelNumber(SqlConnection &db, qint64 uid, const QString &wheelAttribute)
{
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT MAX(CHANNELFUNCTION_WHEEL_NUMBER) FROM channeltype_table WHERE "
                       "ACTUAL_UID = ? AND CHANNELFUNCTION_SUBATTRIBUTE IN (SELECT "
                       "SUBATTRIBUTE_NAME FROM presettypes_table WHERE ATTRIBUTE_NAME = ? AND "
                       "FIRSTSUBATTRIBUTE = 'True')"),
        {uid, wheelAttribute});
    return rows.isEmpty() ? 0 : qMax(qint64(0), numberFromText(rows.rows.first().at(0)));
}

// The set must have let go of the slot in channeltype_table before this runs, since a record that
// still points to it keeps it.
void releaseSlot(SqlConnection &db, const QString &subattribute, qint64 wheelNumber, int number)
{
    if (number < 0 || wheelAttributeSelectedBy(db, subattribute).isEmpty())
        return;
    const int wheelIndex = wheelIndexFor(db, subattribute, wheelNumber);
    // For a sub-attribute without a wheel wheelIndexFor returns a free index, so the slot is
    // looked up before any removal. A failed removal is not passed on; the slot then simply stays.
    if (wheelIndex >= 0 && storedSlot(db, wheelIndex, subattribute, number))
        removeSlotIfUnused(db, wheelIndex, subattribute, number);
}

// The functions that turn the wheel are linked along with those that select a slot, so that they
// all name the same wheel. Index 1 is stored as number 2 and index 1.
bool linkFunctions(SqlConnection &db, qint64 uid, const QString &wheelAttribute, int wheelIndex)
{
    return guardedWrite(db,
        QStringLiteral("UPDATE channeltype_table SET CHANNELFUNCTION_WHEEL_NUMBER = ?, "
                       "CHANNELFUNCTION_WHEEL_INDEX = ? WHERE ACTUAL_UID = ? AND "
                       "CHANNELFUNCTION_SUBATTRIBUTE IN (SELECT SUBATTRIBUTE_NAME FROM "
                       "presettypes_table WHERE ATTRIBUTE_NAME = ?)"),
        {wheelIndex + 1, wheelIndex, uid, wheelAttribute})
        .ok;
}

// Links one function only, so two functions of a channel can use different wheels. The
// sub-attribute is not tested here; the caller has to name a function that belongs to the wheel.
bool linkFunction(SqlConnection &db, qint64 uid, qint64 functionId, int wheelIndex)
{
    return guardedWrite(db,
        QStringLiteral("UPDATE channeltype_table SET CHANNELFUNCTION_WHEEL_NUMBER = ?, "
                       "CHANNELFUNCTION_WHEEL_INDEX = ? WHERE ACTUAL_UID = ? AND "
                       "CHANNELFUNCTION_ID = ?"),
        {wheelIndex + 1, wheelIndex, uid, functionId})
        .ok;
}

} // namespace WheelStore
