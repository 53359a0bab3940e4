/*
 * Carries the DMX list's order and start-address boxes onto the stored records, asks the tables
 * what collides and paints the answer on the list. CheckForErrors stamps first because the queries
 * in markCollisions read the tables, not the list. applyChecks then turns the two sets of keys
 * into cell marks, borders and the document's two warning flags. It takes each row's DMX break
 * from the StartAddr tag, so those tags must be current by then. markedCollisions and
 * exportAllowed work nothing out again: they report what the last check left behind.
 */
#include "Validation.h"

#include "core/Platform.h"
#include "core/TextNumber.h"
#include "db/DBAccessController.h"
#include "edit/FixtureDocument.h"

#include <QHash>

// A row without a UID still gets a stamp, so the stamp at place n stands for row n and the list
// position needs no field of its own.
QList<DmxRowStamp> dmxRowStamps(const FixtureDocument &document)
{
    const ListTable &dmx = document.ListBoxDMXChannels();
    QList<DmxRowStamp> stamps;
    stamps.reserve(dmx.rowCount());
    for (int row = 0; row < dmx.rowCount(); ++row)
        stamps.append(
            {dmx.cellText(row, DmxColumn::UID), dmx.cellCheck(row, DmxColumn::StartAddr)});
    return stamps;
}

void numberWholeTable(const FixtureDocument &document)
{
    DBAccessController(document.connection()).NumberAllRecords(dmxRowStamps(document));
}

void refreshBreakTags(FixtureDocument &document)
{
    // Grouping gives one row per channel; where a channel's records disagree, the lowest break
    // wins.
    const SqlRows parts = guardedRead(document.connection(),
        QStringLiteral("SELECT ACTUAL_UID, MIN(CHANNELTYPE_PART) FROM channeltype_table "
                       "GROUP BY ACTUAL_UID"));
    QHash<QString, QString> partOfUid;
    for (const QStringList &row : parts.rows)
        partOfUid.insert(row.at(0), row.at(1));
    ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        const QString uid = dmx.cellText(row, DmxColumn::UID);
        // A UID with no records gets an empty tag in place of an older break, while a row without
        // a UID keeps the tag it has.
        if (!uid.isEmpty())
            dmx.setCellTag(row, DmxColumn::StartAddr, partOfUid.value(uid));
    }
}

void CheckForErrors(FixtureDocument &document)
{
    DBAccessController(document.connection()).UpdateAllDmxRows(dmxRowStamps(document));
    markCollisions(document);
}

void markCollisions(FixtureDocument &document)
{
    DBAccessController records(document.connection());
    applyChecks(document, records.CollidingChannelNumbers(), records.SharedAttributes());
}

void applyChecks(FixtureDocument &document, const QSet<QString> &colliding,
    const QSet<QString> &sharedAttributes)
{
    bool collision = false;
    ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        const QString coarse = dmx.cellText(row, DmxColumn::Coarse);
        const QString fine = dmx.cellText(row, DmxColumn::Fine);
        const QString part = dmx.cellTag(row, DmxColumn::StartAddr);
        // Marks of an earlier check would otherwise stay. The attribute mark is cleared here too,
        // so the loop that sets it has to run after this one.
        for (int column : {DmxColumn::Coarse, DmxColumn::Fine, DmxColumn::Attribute})
            dmx.setCellDuplicate(row, column, false);
        const bool inBreak = numberFromText(part) > 0;
        for (const auto &[column, number] :
            {std::pair {int(DmxColumn::Coarse), coarse}, std::pair {int(DmxColumn::Fine), fine}}) {
            // A channel without a fine number has nothing to collide with there.
            if (!inBreak || numberFromText(number) <= 0)
                continue;
            // The break is part of the key: channel 5 of break 1 does not collide with channel 5
            // of break 2.
            const QString key = DBAccessController::channelNumberKey(
                numberFromText(part), numberFromText(number));
            if (colliding.contains(key)) {
                dmx.setCellDuplicate(row, column, true);
                collision = true;
            }
        }
        // Set in both cases, so a row whose box was unticked loses its line.
        const int border = dmx.cellCheck(row, DmxColumn::StartAddr) ? ListTable::BorderDoubleThin
                                                                    : ListTable::BorderNone;
        for (int column = 0; column < dmx.columnCount(); ++column)
            dmx.setCellBorderTop(row, column, border);
    }
    // Two channels with one attribute (DUMMY aside) are marked too: a file can bring them,
    // though the channel dialog refuses them.
    bool sharedAttribute = false;
    for (int row = 0; row < dmx.rowCount(); ++row) {
        if (sharedAttributes.contains(dmx.cellText(row, DmxColumn::Attribute).toUpper())) {
            dmx.setCellDuplicate(row, DmxColumn::Attribute, true);
            sharedAttribute = true;
        }
    }
    // Written even when false, which lifts the warnings of an earlier check.
    document.setWarningDuplicateAttribute(sharedAttribute);
    document.setWarningDuplicateChannel(collision);
}

QList<ChannelCollision> markedCollisions(const FixtureDocument &document)
{
    QList<ChannelCollision> collisions;
    const ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        // Attribute marks are left out: a row marked only for a shared attribute gives no entry,
        // though it still blocks the export.
        for (int column : {DmxColumn::Coarse, DmxColumn::Fine}) {
            if (dmx.cellDuplicate(row, column)) {
                collisions.append({row, column, dmx.cellText(row, DmxColumn::Attribute),
                    dmx.cellText(row, column), dmx.cellTag(row, DmxColumn::StartAddr)});
            }
        }
    }
    return collisions;
}

bool exportAllowed(const FixtureDocument &document, Platform &platform)
{
    if (!document.WarningDuplicateAttribute() && !document.WarningDuplicateChannel())
        return true;
    platform.showMessage(
        QStringLiteral("Please fix warnings before trying to create a fixturetype"));
    return false;
}
