#pragma once

#include "db/DBAccessController.h"

#include <QList>
#include <QSet>
#include <QString>

class FixtureDocument;
class Platform;

// Gives every DMX row's "StartAddr" tag the DMX break its channel's records hold, from one
// query over the working table.
void refreshBreakTags(FixtureDocument &document);

// The list position and start-address box of every DMX row, as stamping writes them.
QList<DmxRowStamp> dmxRowStamps(const FixtureDocument &document);
// Stamps the list's order and start addresses on the records and numbers the whole table
// (channel, DMX break, function and set numbers), writing only the records that differ.
void numberWholeTable(const FixtureDocument &document);

// Checks every DMX channel for collisions with another channel of its DMX break, after stamping
// the list's order and start addresses on the working tables: marks colliding coarse and fine
// cells as duplicates, raises WarningDuplicateChannel, and gives start-address rows
// their double top border.
void CheckForErrors(FixtureDocument &document);
// The check without the stamping, for a caller that has just stamped the records.
void markCollisions(FixtureDocument &document);
// The marks, the border and the two warning flags, from the colliding (DMX break, channel
// number) keys of DBAccessController::channelNumberKey and the attributes (upper case) that two
// channels share, wherever those were worked out.
void applyChecks(FixtureDocument &document, const QSet<QString> &colliding,
    const QSet<QString> &sharedAttributes);

// One collision the check marked, for reports outside the editor.
struct ChannelCollision
{
    int row = 0;
    int column = 0; // DmxColumn::Coarse or DmxColumn::Fine
    QString attribute;
    QString channel;
    QString part;
};

// The cells the last check marked, in row and column order.
QList<ChannelCollision> markedCollisions(const FixtureDocument &document);

// Whether an export may start; shows "Please fix warnings before trying to create a
// fixturetype" when either warning is raised.
bool exportAllowed(const FixtureDocument &document, Platform &platform);
