#pragma once

#include "ChannelInput.h"
#include "edit/FixtureEdits.h"

class FixtureDocument;
class SqlConnection;

// The commands of the channel dialog and of its sub-attribute panel. Each runs on the edit
// path (one transaction, one step of the history) and names the channel whose records it
// writes, so the derived pass and the live checks follow that channel only. Cheap to make:
// a window or a test makes one where it needs it.
class ChannelCommands
{
public:
    explicit ChannelCommands(FixtureEdits &edits);

    // The add command: an empty row directly below the current channel (appended when the
    // current row is the last one or past the end), selected, holding the next UID so the
    // dialog can find it again; `added` tells the dialog where it is and which coarse channel
    // to suggest (one past the fine, else the coarse channel of the row above; 1 for the first).
    EditResult addChannel(AddedChannel *added);
    // Stores the channel the dialog was opened for (the row holding input.uid): checks the
    // fields first (a refusal writes nothing, carries its message and points `focus` at the
    // field), then writes the row, makes it the current channel, rebuilds its starting sets
    // when it is new or its attribute changed, replaces its records, converts its stored sets
    // between 8 and 16 bit when only the resolution changed, and stores the starting channel
    // function of rebuilt sets.
    EditResult saveChannel(const ChannelInput &input, ChannelField *focus = nullptr);
    // The dialog's Cancel: the row the add command made for `uid` goes again (when `addedRow`)
    // and the row above it is selected; the channel set list and panel show the current channel.
    EditResult cancelChannel(const QString &uid, bool addedRow);

    // Stores what the user typed into one field of the sub-attribute panel for the function it
    // shows (the current channel's function of the panel's sub-attribute): encoder and physical
    // values as typed, a DMX value converted once from the channel's resolution to 24 bit. Only
    // that channel's function changes; other functions saved under the same sub-attribute and
    // attribute (several DUMMY channels) keep their ranges. Nothing is stored when the channel
    // has no records of the sub-attribute, nor a DMX value while the resolution is unknown.
    EditResult setFunctionRange(PanelField field, const QString &typed);
    // Gives the function the panel shows the console name `which` (the order of the panel's
    // names: its own, its attribute's, feature's, preset's); an empty or blank name removes
    // it, as a file may have none. A name the function had stays in its place in the file's
    // order. Nothing is stored for a function without an identity to keep it under.
    EditResult setFunctionUserName(int which, const QString &typed);

private:
    FixtureEdits &m_edits;
    FixtureDocument &m_document;
    SqlConnection &m_db;
};
