#pragma once

#include "db/ChannelRecord.h"
#include "db/GuardedSql.h"

#include <QList>
#include <QString>

class FixtureDocument;

// The default DMX value of a range: its middle, on the upper middle value when the range has
// an even number of values ((0, 255) gives 128, (10, 20) gives 15, (7, 7) gives 7).
qint64 DefaultValueCalculator(qint64 from, qint64 to);

// Makes the middle of from..to the default of the channel `uid` (of that channel only, not of
// every channel sharing its attribute) and returns it. A failed update is reported and rolled
// back; the value is returned all the same.
qint64 DefaultValueSet(SqlConnection &db, const QString &uid, qint64 from, qint64 to);

// The records of the channel `uid`, as the working table holds them.
QList<ChannelRecord> channelRecords(SqlConnection &db, const QString &uid);

// Writes the channel set list back as the current channel's records: one record per set row,
// the channel's values from the current-channel properties. The caller has removed the old
// records (PreFlushDelete) and passes them as `previous`: a set row is filed under the function
// its row names (its FunctionId), which keeps every field it had (ranges, names, index, wheel),
// and only a function the channel did not have gets the starting ranges (encoder 0..100,
// physical 0..1, DMX 0..16777215). Rows without identities (records from before them) find
// their function by the set they held, else the first function of their sub-attribute, and
// the identities they are given are written into their rows. The catalogue is asked once and
// every record is inserted in the caller's transaction; stamping, renumbering and the break
// numbers follow in the edit path's pass. Returns false when the catalogue could not be read
// (the failure has been reported and nothing was written).
bool FlushFromListboxToDB(FixtureDocument &document, const QList<ChannelRecord> &previous);
