/*
 * Marks DMX numbers that collide in the channel list and blocks export while a warning stands.
 * CheckForErrors() writes its result into cell tags and the document's warning flags.
 * markedCollisions() reads the tags and exportAllowed() the flags, and neither runs the check
 * again, so both answer as of its last run.
 */
#include "Validation.h"

#include "FixtureDocument.h"
#include "app/Platform.h"
#include "db/DBAccessController.h"
#include "db/TextNumber.h"

namespace {
// Serves both as the checker's answer and as the tag that markedCollisions() looks for.
const QString kDuplicate = QStringLiteral("Duplicate");
}

void CheckForErrors(FixtureDocument &document)
{
    DBAccessController db(document);
    db.UpdateAllDmxRows();
    // The loop only raises the channel flag, so without this reset a resolved collision would go
    // on blocking export.
    document.WarningDuplicateAttribute = false;
    document.WarningDuplicateChannel = false;

    ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        const QString coarse = dmx.cellText(row, DmxColumn::Coarse);
        const QString fine = dmx.cellText(row, DmxColumn::Fine);
        const QString part = dmx.cellTag(row, DmxColumn::StartAddr);
        // StartAddr is left out: its tag holds the part that the check below and
        // markedCollisions() read.
        for (int column : {DmxColumn::Coarse, DmxColumn::Fine, DmxColumn::Attribute})
            dmx.setCellTag(row, column, QString());
        const bool inBreak = numberFromText(part) > 0;
        for (const auto &[column, number] : {std::pair{int(DmxColumn::Coarse), coarse},
                                             std::pair{int(DmxColumn::Fine), fine}}) {
            // A channel without a fine number has nothing to collide with there.
            if (!inBreak || numberFromText(number) <= 0)
                continue;
            if (db.DuplicateCoarseFineChecker(number, part) == kDuplicate) {
                dmx.setCellTag(row, column, kDuplicate);
                document.WarningDuplicateChannel = true;
            }
        }
        // Set on unticked rows too, so a border from an earlier run goes away.
        const int border = dmx.cellCheck(row, DmxColumn::StartAddr) ? ListTable::BorderDoubleThin
                                                                    : ListTable::BorderNone;
        for (int column = 0; column < dmx.columnCount(); ++column)
            dmx.setCellBorderTop(row, column, border);
    }
    dmx.repaint();
}

void CheckForErrors()
{
    CheckForErrors(fixtureDocument());
}

// A row with both numbers marked gives two entries, coarse before fine.
QList<ChannelCollision> markedCollisions(const FixtureDocument &document)
{
    QList<ChannelCollision> collisions;
    const ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        for (int column : {DmxColumn::Coarse, DmxColumn::Fine}) {
            if (dmx.cellTag(row, column) == kDuplicate) {
                collisions.append({row, column, dmx.cellText(row, DmxColumn::Attribute),
                                   dmx.cellText(row, column),
                                   dmx.cellTag(row, DmxColumn::StartAddr)});
            }
        }
    }
    return collisions;
}

bool exportAllowed(const FixtureDocument &document)
{
    if (!document.WarningDuplicateAttribute && !document.WarningDuplicateChannel)
        return true;
    platform().showMessage(
        QStringLiteral("Please fix warnings before trying to create a fixturetype"));
    return false;
}
