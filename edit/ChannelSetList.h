#pragma once

#include "db/FunctionRanges.h"

#include <QString>

class FixtureDocument;
class ListTable;
class SqlConnection;

// Reloads the channel set list with the sets of the document's current channel (mUIDCurrent),
// in set order, with their wheel-slot colours, auto-create and default boxes.
void PopulateChannelSetListbox(FixtureDocument &document);
// Names, on each set row, which of the channel's functions of its sub-attribute it belongs to
// ("SHUTTER (2)"), where there are several; after an edit that changed the rows in place.
void markFunctionNumbers(ListTable &sets);

// One function of a channel, as the panel shows it and the export writes it: the ranges its own
// records carry.
struct ChannelFunction
{
    // The channel has records of the function.
    bool found = false;
    // The function's identity (none on records that never had one).
    std::optional<qint64> id;
    // The attribute the function is saved under (its own, else its channel's).
    QString attribute;
    FunctionRanges ranges;
    // 8 or 16 after the channel's fine channel.
    int bitSize = 0;
};
// The function `functionId` of the channel `uid` when it is one of `subattribute`; else the
// channel's first function of `subattribute` (records from before identities, or a function
// an edit has just replaced).
ChannelFunction channelFunction(SqlConnection &db, const QString &uid,
    const std::optional<qint64> &functionId, const QString &subattribute);

// Loads the function the panel is to show (mFunctionIdCurrent of the current channel, else its
// first function of mSubAttributeChannelSets) into the sub-attribute panel's values. A
// sub-attribute the channel has no function of shows the newest saved version for
// mAttributeNameDmxChannels, as a new function of it would start.
void populateSubAttContainer(FixtureDocument &document);

// A click on (row, column) of the channel set list: the row becomes the current set and the
// sub-attribute panel shows its function.
void ListBoxChannelSets_CellClick(FixtureDocument &document, int row, int column);
// Keyboard focus moved to (row, column) of the channel set list: the current set follows.
void ListBoxChannelSets_CellGotFocus(FixtureDocument &document, int row, int column);
