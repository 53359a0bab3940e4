#pragma once

#include "core/ValueConverter.h"
#include "edit/ListTable.h"
#include "edit/WheelStore.h"

#include <QPersistentModelIndex>
#include <QString>

#include <optional>

// The set row a channel set dialog was opened for, held by identity: the channel by its UID and
// the row by a persistent index into the channel set list, so neither a click on another set
// nor on another channel makes the dialog write somewhere else. A reload of the list (another
// channel shown, a default set) drops the index; the row is then found again by what it held
// (`cells`), and an added row, which held nothing yet, is made again where it stood.
struct OpenedSet
{
    // UID of the channel the set belongs to.
    QString uid;
    // Its row in the channel set list when the dialog opened; -1 when there was none.
    int row = -1;
    // The add command made the row: empty until the dialog saves it, gone again on Cancel.
    bool added = false;
    QPersistentModelIndex index;
    ListTable::Row cells;
};

// What the channel set dialog read from its fields when the user saved.
// SetCommands::saveChannelSet stores a set from it, so the save runs the same with or without
// the dialog.
struct SetInput
{
    // The pop-up's sub-attribute, the name and the two DMX values as typed.
    QString subattribute;
    QString name;
    QString dmxFrom;
    QString dmxTo;
    // The units the DMX values are typed in: percent, 8-bit decimal or 16-bit.
    DmxNotation units = DmxNotation::Decimal;
    bool autoCreate = true;
    // The function the set belongs to: a new one of the sub-attribute (`newFunction`), the
    // function `functionId` of the channel, or, with neither, the one the set had (when its
    // sub-attribute stays) else the channel's first function of the sub-attribute.
    bool newFunction = false;
    std::optional<qint64> functionId;
    // The wheel slot the set selects, as the slot editor gave it: stored on the wheel of the
    // set's sub-attribute with the set. Nothing leaves the set's slot as it was.
    std::optional<WheelStore::Slot> slot;
    OpenedSet opened;
};

// The field a refused save points the user to.
enum class SetField { None, DmxFrom, DmxTo };
