#pragma once

#include <QString>

// What the channel dialog read from its fields when the user saved, and which channel it was
// opened for. ChannelCommands::saveChannel stores a channel from it, so the save runs the same
// with or without the dialog.
struct ChannelInput
{
    // The texts of the coarse, fine, attribute and highlight fields as typed.
    QString coarse;
    QString fine;
    QString attribute;
    QString highlight;
    // The two physical range entries (PAN, TILT: total degrees; ZOOM: angles at minimum and at
    // maximum DMX).
    QString physical1;
    QString physical2;
    // The 16-bit box, and whether the channel had a fine channel when the dialog opened.
    bool sixteenBit = false;
    bool wasSixteenBit = false;
    // The start-address box.
    bool startAddress = false;
    // The UID the dialog was opened for: the channel saved is the row holding it, wherever the
    // list's selection has gone meanwhile.
    QString uid;
    // The add command made the row: the channel has no sets yet.
    bool newChannel = false;
    // The colour-mix shortcut pressed last was cyan, magenta or yellow.
    bool subtractive = false;
};

// The field a refused save points the user to.
enum class ChannelField { None, Coarse, Fine, Attribute };

// What the add command made: the new row, the UID it carries and the coarse channel it suggests.
struct AddedChannel
{
    int row = -1;
    QString uid;
    QString suggestedCoarse;
};
