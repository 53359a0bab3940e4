#include "StoredChannels.h"

#include "FixtureDocument.h"
#include "Validation.h"
#include "core/TextNumber.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"

namespace {
const QString kYes = QStringLiteral("yes");

// The records of one channel in the order the numbers count (as the whole renumbering orders
// them within a channel): functions by DMX minimum, sub-attribute and identity, sets by first DMX
// value.
const QString kChannelRecords = QStringLiteral(
    "SELECT rowid, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_MIN_DMX_24, LISTBOX_INDEX, "
    "DMX_BREAK_FLAG, CHANNELTYPE_INDEX, CHANNELTYPE_PART, CHANNELFUNCTION_INDEX, "
    "CHANNELSET_INDEX, CHANNELTYPE_ATTRIBUTE_NAME, typeof(CHANNELTYPE_COARSE_VALUE), "
    "CHANNELTYPE_COARSE_VALUE, typeof(CHANNELTYPE_FINE_VALUE), CHANNELTYPE_FINE_VALUE, "
    "DMX_BREAK_FLAG IS NULL, CHANNELSET_FROM_DMX, CHANNELSET_TO_DMX, CHANNELFUNCTION_ID "
    "FROM channeltype_table WHERE ACTUAL_UID = ? "
    "ORDER BY CHANNELFUNCTION_MIN_DMX_24, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ID, "
    "CHANNELSET_FROM_DMX, rowid");
enum RecordColumn {
    RowId,
    Sub,
    MinDmx,
    ListIndex,
    Flag,
    TypeIndex,
    Part,
    FunctionIndex,
    SetIndex,
    Attribute,
    CoarseType,
    Coarse,
    FineType,
    Fine,
    FlagIsNull,
    SetFrom,
    SetTo,
    FunctionId
};

std::optional<qint64> integerValue(const QString &type, const QString &value)
{
    if (type != QLatin1String("integer"))
        return std::nullopt;
    return value.toLongLong();
}

// The break flag as the working table holds it.
QString flagText(bool breakFlag)
{
    return breakFlag ? kYes : QString();
}

// A whole number the table returned as text; nullopt for anything else.
std::optional<int> storedInt(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

qint64 uidNumber(const QString &uid)
{
    bool ok = false;
    const qint64 number = uid.toLongLong(&ok);
    return ok && number > 0 ? number : 0;
}
} // namespace

std::optional<QList<qint64>> StoredChannels::listedChannels(const FixtureDocument &document)
{
    const ListTable &dmx = document.ListBoxDMXChannels();
    QList<qint64> uids;
    uids.reserve(dmx.rowCount());
    QSet<qint64> seen;
    for (int row = 0; row < dmx.rowCount(); ++row) {
        const qint64 uid = uidNumber(dmx.cellText(row, DmxColumn::UID));
        if (uid == 0 || seen.contains(uid))
            return std::nullopt;
        seen.insert(uid);
        uids.append(uid);
    }
    return uids;
}

bool StoredChannels::allListed(const QList<qint64> &uids) const
{
    const QSet<qint64> listed(uids.cbegin(), uids.cend());
    for (auto it = m_channels.constBegin(); it != m_channels.constEnd(); ++it) {
        if (!listed.contains(it.key()))
            return false;
    }
    return true;
}

bool StoredChannels::load(const FixtureDocument &document)
{
    SqlConnection &db = document.connection();
    m_usable = false;
    m_channels.clear();
    m_unsettled.clear();
    m_recordsUnknown = false;
    const SqlRows rows = guardedRead(db,
        QStringLiteral(
            "SELECT typeof(ACTUAL_UID), ACTUAL_UID, LISTBOX_INDEX, DMX_BREAK_FLAG, "
            "DMX_BREAK_FLAG IS NULL, CHANNELTYPE_INDEX, typeof(CHANNELTYPE_PART), "
            "CHANNELTYPE_PART, "
            "CHANNELTYPE_ATTRIBUTE_NAME, typeof(CHANNELTYPE_COARSE_VALUE), "
            "CHANNELTYPE_COARSE_VALUE, "
            "typeof(CHANNELTYPE_FINE_VALUE), CHANNELTYPE_FINE_VALUE FROM channeltype_table "
            "GROUP BY ACTUAL_UID, LISTBOX_INDEX, DMX_BREAK_FLAG, CHANNELTYPE_INDEX, "
            "CHANNELTYPE_PART, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_COARSE_VALUE, "
            "CHANNELTYPE_FINE_VALUE"));
    if (!rows.ok)
        return false;
    for (const QStringList &row : rows.rows) {
        const qint64 uid = row.at(0) == QLatin1String("integer") ? row.at(1).toLongLong() : 0;
        // A record of no channel, a NULL break flag or a break that is not a number: the
        // whole pass handles those as it always has.
        if (uid <= 0 || row.at(4) == QLatin1String("1") || row.at(6) != QLatin1String("integer"))
            return false;
        const std::optional<int> listIndex = storedInt(row.at(2));
        const std::optional<int> typeIndex = storedInt(row.at(5));
        const std::optional<int> part = storedInt(row.at(7));
        // A flag written otherwise than the stamping writes it is the whole pass's to set.
        if (!listIndex || !typeIndex || !part || (row.at(3) != kYes && !row.at(3).isEmpty()))
            return false;
        const Numbers numbers {*listIndex, row.at(3) == kYes, *typeIndex, *part};
        const Identity identity {
            row.at(8), integerValue(row.at(9), row.at(10)), integerValue(row.at(11), row.at(12))};
        auto it = m_channels.find(uid);
        if (it == m_channels.end()) {
            m_channels.insert(uid, Channel {numbers, {identity}});
            continue;
        }
        if (it->numbers != numbers)
            return false;
        if (!it->identities.contains(identity))
            it->identities.append(identity);
    }
    // Every channel with records stands in the list exactly once, where it is stamped to be.
    const std::optional<QList<qint64>> uids = listedChannels(document);
    if (!uids || !allListed(*uids))
        return false;
    for (int row = 0; row < uids->size(); ++row) {
        const auto it = m_channels.constFind(uids->at(row));
        if (it != m_channels.constEnd() && it->numbers.listIndex != row)
            return false;
    }
    m_usable = true;
    return true;
}

bool StoredChannels::followEdit(FixtureDocument &document, const QSet<QString> &touched)
{
    SqlConnection &db = document.connection();
    if (!m_usable)
        return false;
    m_usable = false;
    ListTable &dmx = document.ListBoxDMXChannels();
    const std::optional<QList<qint64>> listed = listedChannels(document);
    if (!listed)
        return false;
    const QList<qint64> &uids = *listed;

    // The touched channels as they are stored now; one that lost its records leaves the mirror.
    QHash<qint64, QList<QStringList>> reread;
    for (const QString &text : touched) {
        const qint64 uid = uidNumber(text);
        if (uid == 0)
            return false;
        const SqlRows records = guardedRead(db, kChannelRecords, {uid});
        if (!records.ok)
            return false;
        if (records.isEmpty()) {
            m_channels.remove(uid);
            m_unsettled.remove(uid);
            continue;
        }
        if (!uids.contains(uid))
            return false;
        for (const QStringList &record : records.rows) {
            if (record.at(FlagIsNull) == QLatin1String("1"))
                return false;
        }
        reread.insert(uid, records.rows);
    }
    if (!allListed(uids))
        return false;

    // The first channel always starts the first DMX break.
    if (!uids.isEmpty() && !dmx.cellCheck(0, DmxColumn::StartAddr)) {
        dmx.setCellType(0, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
        dmx.setCellCheck(0, DmxColumn::StartAddr, true);
    }

    // Channels count in list order, only those with records; a ticked box starts a break.
    int channel = -1;
    int part = 0;
    for (int row = 0; row < uids.size(); ++row) {
        const qint64 uid = uids.at(row);
        const auto records = reread.constFind(uid);
        const bool rereadHere = records != reread.constEnd();
        auto stored = m_channels.find(uid);
        if (!rereadHere && stored == m_channels.end())
            continue;
        ++channel;
        const bool ticked = dmx.cellCheck(row, DmxColumn::StartAddr);
        if (ticked)
            ++part;
        const Numbers numbers {row, ticked, channel, part};
        if (rereadHere) {
            renumberChannel(db, uid, *records, numbers);
            m_unsettled.remove(uid);
        } else if (stored->numbers != numbers) {
            // The records keep what they carry until settle(); a channel that moves back
            // before then has nothing left to write.
            const auto carried = m_unsettled.constFind(uid);
            if (carried == m_unsettled.constEnd())
                m_unsettled.insert(uid, stored->numbers);
            else if (*carried == numbers)
                m_unsettled.erase(carried);
            stored->numbers = numbers;
        }
    }
    m_usable = true;
    return true;
}

bool StoredChannels::settle(SqlConnection &db)
{
    if (!m_usable || m_recordsUnknown)
        return false;
    for (auto it = m_unsettled.constBegin(); it != m_unsettled.constEnd(); ++it) {
        const auto channel = m_channels.constFind(it.key());
        if (channel != m_channels.constEnd())
            stampMoved(db, it.key(), it.value(), channel->numbers);
    }
    m_unsettled.clear();
    return true;
}

void StoredChannels::stampMoved(
    SqlConnection &db, qint64 uid, const Numbers &was, const Numbers &now)
{
    // Only the numbers that changed are set: the indexes over the others stay untouched, which
    // is most of the cost when a delete or a new break moves many channels.
    QStringList columns;
    SqlValues values;
    const auto changed
        = [&](const auto &before, const auto &after, const QVariant &stored, const char *column) {
              if (before == after)
                  return;
              columns << QLatin1String(column) + QStringLiteral(" = ?");
              values << stored;
          };
    changed(was.listIndex, now.listIndex, now.listIndex, "LISTBOX_INDEX");
    changed(was.breakFlag, now.breakFlag, flagText(now.breakFlag), "DMX_BREAK_FLAG");
    changed(was.typeIndex, now.typeIndex, now.typeIndex, "CHANNELTYPE_INDEX");
    changed(was.part, now.part, now.part, "CHANNELTYPE_PART");
    values << uid;
    guardedWrite(db,
        QStringLiteral("UPDATE channeltype_table SET ") + columns.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE ACTUAL_UID = ?"),
        values);
}

void StoredChannels::renumberChannel(
    SqlConnection &db, qint64 uid, const QList<QStringList> &records, const Numbers &numbers)
{
    Channel mirrored {numbers, {}};
    int function = 0;
    // As the whole renumbering counts them: the placeholder of a function without sets (a
    // record without a range) takes no set number.
    int nextSet = 0;
    const QStringList *previous = nullptr;
    for (const QStringList &record : records) {
        if (previous
            && (record.at(Sub) != previous->at(Sub) || record.at(MinDmx) != previous->at(MinDmx)
                || record.at(FunctionId) != previous->at(FunctionId))) {
            ++function;
            nextSet = 0;
        }
        previous = &record;
        const int set = nextSet;
        if (!record.at(SetFrom).isEmpty() || !record.at(SetTo).isEmpty())
            ++nextSet;
        const QString flag = flagText(numbers.breakFlag);
        if (record.at(ListIndex) != QString::number(numbers.listIndex) || record.at(Flag) != flag
            || record.at(TypeIndex) != QString::number(numbers.typeIndex)
            || record.at(Part) != QString::number(numbers.part)
            || record.at(FunctionIndex) != QString::number(function)
            || record.at(SetIndex) != QString::number(set)) {
            guardedWrite(db,
                QStringLiteral(
                    "UPDATE channeltype_table SET LISTBOX_INDEX = ?, DMX_BREAK_FLAG = ?, "
                    "CHANNELTYPE_INDEX = ?, CHANNELTYPE_PART = ?, "
                    "CHANNELFUNCTION_INDEX = ?, CHANNELSET_INDEX = ? WHERE rowid = ?"),
                {numbers.listIndex, flag, numbers.typeIndex, numbers.part, function, set,
                    record.at(RowId).toLongLong()});
        }
        const Identity identity {record.at(Attribute),
            integerValue(record.at(CoarseType), record.at(Coarse)),
            integerValue(record.at(FineType), record.at(Fine))};
        if (!mirrored.identities.contains(identity))
            mirrored.identities.append(identity);
    }
    m_channels.insert(uid, mirrored);
}

void StoredChannels::applyToList(FixtureDocument &document) const
{
    ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        const auto it = m_channels.constFind(uidNumber(dmx.cellText(row, DmxColumn::UID)));
        dmx.setCellTag(row, DmxColumn::StartAddr,
            it == m_channels.constEnd() ? QString() : QString::number(it->numbers.part));
    }

    // As the table-wide query counts: per DMX break and channel number, the distinct
    // (channel, attribute, coarse, fine) that use the number as coarse or as fine.
    QHash<QString, int> users;
    QHash<QString, QSet<qint64>> channelsOfAttribute;
    for (auto it = m_channels.constBegin(); it != m_channels.constEnd(); ++it) {
        const qint64 part = it->numbers.part;
        for (const Identity &identity : it->identities) {
            if (identity.coarse)
                ++users[DBAccessController::channelNumberKey(part, *identity.coarse)];
            if (identity.fine && identity.fine != identity.coarse)
                ++users[DBAccessController::channelNumberKey(part, *identity.fine)];
            channelsOfAttribute[identity.attribute].insert(it.key());
        }
    }
    QSet<QString> colliding;
    for (auto it = users.constBegin(); it != users.constEnd(); ++it) {
        if (it.value() >= 2)
            colliding.insert(it.key());
    }
    QSet<QString> shared;
    for (auto it = channelsOfAttribute.constBegin(); it != channelsOfAttribute.constEnd(); ++it) {
        const QString upper = it.key().toUpper();
        if (it.value().size() >= 2 && upper != QLatin1String("DUMMY"))
            shared.insert(upper);
    }
    applyChecks(document, colliding, shared);
}
