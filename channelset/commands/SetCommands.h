#pragma once

#include "SetInput.h"
#include "edit/FixtureEdits.h"

class FixtureDocument;
class SqlConnection;

// The commands of the channel set list and its dialog. Each runs on the edit path (one
// transaction, one step of the history) and names the channel whose records it writes, so the
// derived pass and the live checks follow that channel only. Cheap to make: a window or a test
// makes one where it needs it.
class SetCommands
{
public:
    explicit SetCommands(FixtureEdits &edits);

    // Makes the middle of set `setRow`'s range the current channel's default.
    EditResult setChannelDefault(int setRow);
    // The add-set command: an empty row directly below the current set row (mRowChannelset;
    // appended when that row is the last one or past the end), the only one selected. `added`
    // names the row and its channel for the dialog that fills it; its row is -1 when there is
    // no current channel to add to. The row stays out of the records until it is saved.
    EditResult addChannelSet(OpenedSet *added);
    // The set row `row` of the current channel, as the edit command opens the dialog on it.
    OpenedSet openedSet(int row) const;
    // Stores the set the dialog was opened for, in the channel it was opened for (made the
    // current channel again when the user has clicked another meanwhile). The DMX values are
    // converted from the dialog's units to the channel's resolution first; a value out of range
    // refuses the save with its message, points `refused` at the field and writes nothing.
    // Then the row is written, the channel's records are replaced, the list is reloaded with
    // the saved set selected, and a sub-attribute the attribute had no function for gets its
    // starting function.
    EditResult saveChannelSet(const SetInput &input, SetField *refused = nullptr);
    // "Split into…": stores, in place of the set the dialog was opened for, `count` sets of
    // equal width that together cover its range, in order and in one function. Set i takes
    // `names`[i] when given, else the set's name and its number ("Gobo 3"), else "Step 3".
    // With `ownSlots` (for a wheel sub-attribute), each selects a slot of its own: the wheel's
    // next ones, named as the sets. One step of the history. A range of fewer values than
    // `count`, or a value out of range, refuses the split and writes nothing.
    EditResult splitChannelSet(const SetInput &input, int count, const QStringList &names,
        bool ownSlots, SetField *refused = nullptr);
    // The dialog's Cancel. After the channel's only set was deleted, the channel gets its
    // attribute's starting sets back; otherwise the row an unsaved add made goes again.
    EditResult cancelChannelSet(const OpenedSet &opened);
    // Deletes the set row mRowChannelset of the current channel (that row only, however many
    // are selected) and selects the row above it. The channel's only set takes the channel's
    // records with it and empties the list; `lastSetDeleted` then says so, and the caller
    // opens the dialog to add a replacement (its Cancel puts the starting sets back).
    EditResult deleteChannelSet(bool *lastSetDeleted = nullptr);

private:
    FixtureEdits &m_edits;
    FixtureDocument &m_document;
    SqlConnection &m_db;
};
