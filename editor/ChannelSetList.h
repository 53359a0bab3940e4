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
