#pragma once

#include "db/GuardedSql.h"

#include <QString>

class FixtureDocument;

// What a channel's starting sets and starting channel function are made from. The callers (the
// channel dialog's save, the channel set dialog) fill it from the current channel and from
// the physical ranges typed into the channel, so the operations below read no window and no
// global.
struct ChannelDefaultsInput
{
    // The channel's attribute, upper case ("PAN").
    QString attribute;
    // The channel has a fine channel: DMX values run to 65535 instead of 255.
    bool sixteenBit = false;
    // UID of the channel the sets belong to.
    int uid = 0;
    // The colour-mix shortcut pressed last was cyan, magenta or yellow.
    bool subtractive = false;
    // Total pan and tilt range in degrees; below 1 means not entered.
    int panRange = 0;
    int tiltRange = 0;
    // Zoom angle in degrees at minimum and at maximum DMX; below 1 means not entered.
    int zoomMin = 0;
    int zoomMax = 0;

    // The input of the current channel of `document` (mAttributeNameDmxChannels, a fine value
    // above 0, mUID), with no physical range entered.
    static ChannelDefaultsInput fromDocument(const FixtureDocument &document, bool subtractive);
};

// The encoder and physical ranges a new function of `subattribute` starts with: pan and tilt
// over the physical range entered (540 and 270 degrees when none), zoom between the two zoom
// angles, a colour-mix primary 100 to 0 when subtractive, everything else 0 to 100 and 0 to 1.
struct StartingRanges
{
    int encoderFrom;
    int encoderTo;
    int physicalFrom;
    int physicalTo;
};
StartingRanges startingFunctionRanges(
    const QString &subattribute, const ChannelDefaultsInput &input);

// The value a new channel of `subattribute` rests at: the middle for pan and tilt, full for an
// additive colour-mix primary, zero for everything else.
QString startingDefaultValue(const QString &subattribute, bool sixteenBit, bool subtractive);

// Replaces the channel set list by the starting sets of the attribute's first sub-attribute
// (dimmer "Closed"/"Open", pan and tilt "min"/"home"/"max", otherwise "min"/"max") and makes
// that sub-attribute mSubAttributeChannelSets. Returns false and changes nothing when the
// catalogue has no sub-attribute for the attribute, or when it could not be read (the
// "DB Error: ..." message has then been reported).
bool generateMaxMinChannelsets(FixtureDocument &document, const ChannelDefaultsInput &input);

// Appends one set row: no wheel slot ("-"), auto-create ticked, and the default value as the
// tag of a clear "Default" box; which set holds the default is marked when the list is next
// loaded from the working tables.
void generateRowChannelSets(FixtureDocument &document, const QString &subattribute,
    const QString &name, const QString &dmxFrom, const QString &dmxTo, const QString &defaultValue,
    int uid);

// Stores the starting channel function of (input.attribute, mSubAttributeChannelSets) on the
// function `functionId` (and on no other): encoder and physical ranges by sub-attribute and the
// full 24-bit DMX range, through DBAccessController::UpdateSubAttributeDefaults, which also
// keeps them as the pair's newest saved version for functions made later. Failures are reported as
// every store failure is, and the result carries the first of them.
//
// The function only writes. A channel dialog that used its colour-mix shortcut for `subtractive`
// clears that shortcut itself once this returns, so the next defaults it stores are additive.
SqlResult UpdateSubattributeDefaults(const FixtureDocument &document,
    const ChannelDefaultsInput &input, const std::optional<qint64> &functionId);
