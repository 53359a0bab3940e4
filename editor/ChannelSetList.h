#pragma once

#include "db/FunctionRanges.h"

#include <QString>

class FixtureDocument;

// Reloads the channel set list with the sets of the document's current channel (mUIDCurrent),
// in set order, with their wheel-slot colours, auto-create and default boxes.
void PopulateChannelSetListbox(FixtureDocument &document);
void PopulateChannelSetListbox();

// One channel's function of a sub-attribute, as the panel shows it and the export writes it.
struct ChannelFunction
{
    // The channel has records of the sub-attribute.
    bool found = false;
    // The attribute the function is saved under (its own, else its channel's).
    QString attribute;
    // Another function (of this or another channel) is saved under the same pair.
    bool sharedKey = false;
    // The ranges shown and exported, and those the channel's own records carry.
    FunctionRanges ranges;
    FunctionRanges own;
    // 8 or 16 after the channel's fine channel.
    int bitSize = 0;
};
ChannelFunction channelFunction(const QString &uid, const QString &subattribute);

// Loads the current channel's function of the current sub-attribute (mSubAttributeChannelSets)
// into the sub-attribute panel's values. A sub-attribute the channel has no records of shows
// the newest saved version for mAttributeNameDmxChannels.
void populateSubAttContainer(FixtureDocument &document);
void populateSubAttContainer();

// A click on (row, column) of the channel set list: the row becomes the current set and the
// sub-attribute panel shows its sub-attribute.
void ListBoxChannelSets_CellClick(FixtureDocument &document, int row, int column);
// Keyboard focus moved to (row, column) of the channel set list: the current set follows.
void ListBoxChannelSets_CellGotFocus(FixtureDocument &document, int row, int column);
