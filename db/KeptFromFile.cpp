/*
 * Stores, changes and reads the rows of kept_table, each tied to a kind of owner and that owner's
 * id. A NULL anchor marks a row as an attribute and any other anchor marks an element; the queries
 * that tell the two apart rest on this. Statements run through the guarded calls, so a failure is
 * reported there, and most functions also return it as false or nullopt. Index::load takes a
 * picture of the table in one pass without the elements' XML, which elementXml fetches later by
 * rowid, so an Index does not see changes made after it was loaded.
 */
#include "KeptFromFile.h"

#include "ChannelRecord.h"
#include "FixtureTree.h"
#include "FunctionRanges.h"
#include "GuardedSql.h"
#include "Schema.h"
#include "SqlConnection.h"

#include <QSet>

namespace Kept {

void keepAttribute(SqlConnection &db, Owner owner, qint64 ownerId, qint64 order,
    const QString &name, const QString &value)
{
    // The values below go by position and must follow the order of kKeptColumns: owner, owner id,
    // order, anchor, name, value, parts, refers.
    static const QString sql = Schema::insertStatement(Schema::kKeptTable, Schema::kKeptColumns);
    // An attribute has no anchor: it is written with its element's own.
    guardedWrite(db, sql,
        {static_cast<int>(owner), ownerId, order, QVariant(), name, value, QVariant(), QVariant()});
}

void keepElement(SqlConnection &db, Owner owner, qint64 ownerId, qint64 order,
    const QString &anchor, const QString &name, const QString &xml, int parts,
    const QStringList &refers)
{
    static const QString sql = Schema::insertStatement(Schema::kKeptTable, Schema::kKeptColumns);
    // The anchor is never NULL for an element: NULL is what tells an attribute.
    guardedWrite(db, sql,
        {static_cast<int>(owner), ownerId, order, anchor.isNull() ? QStringLiteral("") : anchor,
            name, xml, parts, refers.isEmpty() ? QVariant() : refers.join(u'\n')});
}

std::optional<std::array<QString, 4>> functionUserNames(SqlConnection &db, qint64 functionId)
{
    std::array<QString, 4> names;
    const SqlResult result = guardedReadEach(db,
        QStringLiteral("SELECT KEPT_NAME, KEPT_VALUE FROM kept_table WHERE KEPT_OWNER = ? AND "
                       "KEPT_OWNER_ID = ? AND KEPT_ANCHOR IS NULL ORDER BY KEPT_ORDER, rowid"),
        {static_cast<int>(Owner::Function), functionId}, [&names](const SqlStatement &row) {
            const QString name = row.text(0);
            // Attributes outside the four names are passed over. Should a name occur twice, the
            // later row wins, as the rows come in stored order.
            for (std::size_t i = 0; i < kFunctionUserNames.size(); ++i) {
                if (name == QLatin1String(kFunctionUserNames.at(i)))
                    names.at(i) = row.text(1);
            }
            return true;
        });
    if (!result.ok)
        return std::nullopt;
    return names;
}

bool setAttribute(
    SqlConnection &db, Owner owner, qint64 ownerId, const QString &name, const QString &value)
{
    const SqlValues where {static_cast<int>(owner), ownerId, name};
    // An empty value is not stored: the DELETE takes every attribute row of that name, and finding
    // none still counts as success.
    if (value.isEmpty()) {
        return guardedWrite(db,
            QStringLiteral("DELETE FROM kept_table WHERE KEPT_OWNER = ? AND KEPT_OWNER_ID = ? "
                           "AND KEPT_NAME = ? AND KEPT_ANCHOR IS NULL"),
            where)
            .ok;
    }
    const SqlRows held = guardedRead(db,
        QStringLiteral("SELECT rowid FROM kept_table WHERE KEPT_OWNER = ? AND KEPT_OWNER_ID = ? "
                       "AND KEPT_NAME = ? AND KEPT_ANCHOR IS NULL LIMIT 1"),
        where);
    if (!held.ok)
        return false;
    if (!held.isEmpty()) {
        // Only the value changes; the row keeps its KEPT_ORDER and with it its place among the
        // attributes.
        return guardedWrite(db,
            QStringLiteral("UPDATE kept_table SET KEPT_VALUE = ? WHERE rowid = ?"),
            {value, held.rows.first().first().toLongLong()})
            .ok;
    }
    // After the element's others: the same order as its last, and a later row.
    const SqlRows last = guardedRead(db,
        QStringLiteral("SELECT COALESCE(MAX(KEPT_ORDER), 0) FROM kept_table WHERE KEPT_OWNER = ? "
                       "AND KEPT_OWNER_ID = ?"),
        {static_cast<int>(owner), ownerId});
    // MAX without GROUP BY yields one row even for an owner that keeps nothing, and COALESCE makes
    // its value 0. With orders 3 and 7 present, the new attribute takes 7.
    if (!last.ok || last.isEmpty())
        return false;
    static const QString sql = Schema::insertStatement(Schema::kKeptTable, Schema::kKeptColumns);
    return guardedWrite(db, sql,
        {static_cast<int>(owner), ownerId, last.rows.first().first().toLongLong(), QVariant(), name,
            value, QVariant(), QVariant()})
        .ok;
}

std::optional<QList<ElementSummary>> elementSummaries(SqlConnection &db)
{
    QList<ElementSummary> elements;
    // The condition is the partial index's, so that the attributes are not walked.
    const SqlResult result = guardedReadEach(db,
        QStringLiteral("SELECT KEPT_OWNER, KEPT_OWNER_ID, KEPT_NAME, KEPT_PARTS, KEPT_REFERS "
                       "FROM kept_table WHERE KEPT_ANCHOR IS NOT NULL ORDER BY KEPT_ORDER"),
        {}, [&elements](const SqlStatement &row) {
            ElementSummary element;
            element.owner = static_cast<Owner>(row.integer(0));
            element.ownerId = row.integer(1);
            element.name = row.text(2);
            element.parts = int(row.integer(3));
            const QString refers = row.text(4);
            // Splitting an empty text would give a list holding one empty name, so the list is
            // left empty instead.
            if (!refers.isEmpty())
                element.refers = refers.split(u'\n');
            elements << element;
            return true;
        });
    if (!result.ok)
        return std::nullopt;
    return elements;
}

// Collects the identity of each element the walk and the wheel table yield, then deletes what is
// kept for owners not among them. A failed walk or wheel read must return before the deletes: with
// a half-filled set, things still in use would be taken for orphans.
void forgetWhatNoElementHas(SqlConnection &db)
{
    // What the export writes, found as the export finds it: a set without a range, a function
    // of a channel written without functions and the like are not written, and neither would
    // be what they kept.
    // Most files keep nothing with their channels: nothing to look at then.
    const SqlRows any = guardedRead(db,
        QStringLiteral("SELECT 1 FROM kept_table WHERE KEPT_OWNER IN (?, ?, ?, ?, ?) LIMIT 1"),
        {static_cast<int>(Owner::Channel), static_cast<int>(Owner::Function),
            static_cast<int>(Owner::Set), static_cast<int>(Owner::Wheel),
            static_cast<int>(Owner::Slot)});
    if (!any.ok || any.isEmpty())
        return;
    QSet<quint64> written;
    const auto note = [&written](Owner owner, qint64 id) {
        // The shift binds tighter than the ^, so this packs like Index::key: the owner's number in
        // the top byte, the id below. Channel 12 (5 on top) and function 12 (6 on top) thus stay
        // apart.
        written.insert(quint64(static_cast<int>(owner)) << 56 ^ quint64(id));
    };
    FixtureTreeSteps steps;
    steps.channel = [&](const ChannelRecord &r) {
        note(Owner::Channel, r.ACTUAL_UID);
        return true;
    };
    steps.function = [&](const ChannelRecord &r, const FunctionRanges &) {
        // A record without a function id notes 0, so the set holds an entry for owner id 0 in that
        // case.
        note(Owner::Function, r.CHANNELFUNCTION_ID.value_or(0));
        return true;
    };
    steps.set = [&](const ChannelRecord &r) { note(Owner::Set, r.CHANNELSET_ID.value_or(0)); };
    steps.endFunction = [] {};
    steps.endChannel = [] {};
    if (!walkFixtureTree(db, steps))
        return;
    const SqlRows wheels
        = guardedRead(db, QStringLiteral("SELECT WHEEL_ID, WHEEL_SLOT_ID FROM wheel_table"));
    if (!wheels.ok)
        return;
    for (const QStringList &row : wheels.rows) {
        // Each row is one slot and names its wheel too; a wheel with several slots is noted
        // repeatedly, which the set absorbs.
        note(Owner::Wheel, row.at(0).toLongLong());
        note(Owner::Slot, row.at(1).toLongLong());
    }
    // The owners are read completely before the first DELETE, so the deletes do not change a query
    // still running. DISTINCT gives one DELETE per owner, however many rows it keeps.
    const SqlRows owners = guardedRead(db,
        QStringLiteral("SELECT DISTINCT KEPT_OWNER, KEPT_OWNER_ID FROM kept_table "
                       "WHERE KEPT_OWNER IN (?, ?, ?, ?, ?)"),
        {static_cast<int>(Owner::Channel), static_cast<int>(Owner::Function),
            static_cast<int>(Owner::Set), static_cast<int>(Owner::Wheel),
            static_cast<int>(Owner::Slot)});
    // If that read failed there are no rows, and nothing is deleted.
    for (const QStringList &row : owners.rows) {
        const auto owner = static_cast<Owner>(row.at(0).toInt());
        const qint64 id = row.at(1).toLongLong();
        if (!written.contains(quint64(static_cast<int>(owner)) << 56 ^ quint64(id))) {
            // No condition on the anchor: the owner's attributes and elements go together.
            guardedWrite(db,
                QStringLiteral("DELETE FROM kept_table WHERE KEPT_OWNER = ? AND KEPT_OWNER_ID = ?"),
                {static_cast<int>(owner), id});
        }
    }
}

quint64 Index::key(Owner owner, qint64 ownerId)
{
    // Identities are far below 2^56.
    return (quint64(static_cast<int>(owner)) << 56) ^ quint64(ownerId);
}

bool Index::load(SqlConnection &db)
{
    // Cleared first, so a repeated load does not double the items. After a failed load the index
    // may hold part of the table, so the result must be checked.
    m_items.clear();
    // The elements' XML stays in the table (a 3D model may be most of the file): it is read
    // when the element is written.
    const SqlResult result = guardedReadEach(db,
        QStringLiteral("SELECT rowid, KEPT_OWNER, KEPT_OWNER_ID, KEPT_ANCHOR IS NOT NULL, "
                       "KEPT_ANCHOR, KEPT_NAME, CASE WHEN KEPT_ANCHOR IS NULL THEN KEPT_VALUE "
                       "END FROM kept_table ORDER BY KEPT_ORDER, rowid"),
        {}, [this](const SqlStatement &row) {
            Item item;
            item.rowId = row.integer(0);
            item.element = row.integer(3) != 0;
            item.anchor = row.text(4);
            item.name = row.text(5);
            item.value = row.text(6);
            // Appending keeps the query's order within each owner: KEPT_ORDER first, rowid between
            // equals. attributes() and elements() pass that order on.
            m_items[key(static_cast<Owner>(row.integer(1)), row.integer(2))].append(item);
            return true;
        });
    return result.ok;
}

QList<Item> Index::attributes(Owner owner, qint64 ownerId) const
{
    QList<Item> out;
    // An owner that keeps nothing has no entry; value() then gives an empty list, and the result
    // is empty too.
    for (const Item &item : m_items.value(key(owner, ownerId))) {
        if (!item.element)
            out << item;
    }
    return out;
}

QList<Item> Index::elements(Owner owner, qint64 ownerId) const
{
    QList<Item> out;
    for (const Item &item : m_items.value(key(owner, ownerId))) {
        if (item.element)
            out << item;
    }
    return out;
}

bool Index::hasElement(Owner owner, qint64 ownerId, const QString &name) const
{
    for (const Item &item : m_items.value(key(owner, ownerId))) {
        // Letter case is ignored, so "body" finds "Body"; an attribute of the same name does not
        // count.
        if (item.element && item.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString elementXml(SqlConnection &db, qint64 rowId)
{
    QString xml;
    guardedReadEach(db, QStringLiteral("SELECT KEPT_VALUE FROM kept_table WHERE rowid = ?"),
        {rowId}, [&xml](const SqlStatement &row) {
            xml = row.text(0);
            // A rowid names at most one row, so the walk stops here. When no row has it, the text
            // stays empty without a failure being reported.
            return false;
        });
    return xml;
}

} // namespace Kept
