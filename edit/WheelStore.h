#pragma once

#include "core/Platform.h"

#include <QString>
#include <QStringList>

#include <optional>

class SqlConnection;

// The wheels a technician builds by hand in the set dialog: one wheel per wheel sub-attribute
// (the colour wheel, a gobo wheel, the scroller's gel string), shared by every function of its
// attribute (the index sets and the spin), each slot with its medium. Slots are stored in the
// wheel table as an import and the scroller wizard store them, and found by the wheel's index
// and sub-attribute, never by a medium's name.
namespace WheelStore {

// A slot as the technician gives it: its number on the wheel (counted from 0, as the file
// counts), its medium's name, and its colour (none for a gobo).
struct Slot
{
    int number = 0;
    QString mediaName;
    std::optional<RgbColour> colour;

    bool operator==(const Slot &other) const
    {
        return number == other.number && mediaName == other.mediaName
            && colour.has_value() == other.colour.has_value()
            && (!colour
                || (colour->red == other.colour->red && colour->green == other.colour->green
                    && colour->blue == other.colour->blue));
    }
};

// The wheel attribute whose first sub-attribute selects slots: a function of `subattribute`
// gives its sets wheel slots (COLOR1, GOBO2, ANIMATIONWHEEL, PRISMA1, EFFECTWHEEL and the
// scroller's SCROLLERSELECT; not COLOR1_SPIN, which turns the wheel of COLOR1). Empty for
// any other sub-attribute, and when the catalogue could not be read.
QString wheelAttributeSelectedBy(SqlConnection &db, const QString &subattribute);
// The wheel attribute a function of `subattribute` works on, selecting or turning it (COLOR1
// for COLOR1 and COLOR1_SPIN); empty for none.
QString wheelAttributeOf(SqlConnection &db, const QString &subattribute);
// Whether the wheel's media have colours (colour wheels and the scroller) rather than
// pictures (gobos, prisms, effects).
bool wheelHasColours(SqlConnection &db, const QString &wheelAttribute);

// The wheel index a function of `subattribute` with the wheel number `wheelNumber` (0 for
// none) stores its slots on: the wheel of that number when it is the sub-attribute's, else
// the sub-attribute's first wheel, else the lowest index no wheel uses (a new wheel). -1 when
// the wheel table could not be read.
int wheelIndexFor(SqlConnection &db, const QString &subattribute, qint64 wheelNumber);

// The wheel number (counted from 1; 0 for none) of the channel `uid`'s function `functionId`.
qint64 functionWheelNumber(
    SqlConnection &db, const QString &uid, const std::optional<qint64> &functionId);
// The slot number after the highest of wheel `wheelIndex` of `subattribute`; 0 for a wheel
// without slots.
int nextSlotNumber(SqlConnection &db, int wheelIndex, const QString &subattribute);

// The slot `number` of wheel `wheelIndex` of `subattribute`, as stored; nothing when the
// wheel has no such slot.
std::optional<Slot> storedSlot(
    SqlConnection &db, int wheelIndex, const QString &subattribute, int number);

// Stores `slot` on wheel `wheelIndex` of `subattribute`: its medium replaces the one the slot
// had, or the slot is added. The wheel's slots are then kept in slot order, the wheel where it
// stood among the others (a new wheel after them). False when a write failed.
bool storeSlot(SqlConnection &db, int wheelIndex, const QString &subattribute, const Slot &slot);

// Removes slot `number` of wheel `wheelIndex` of `subattribute` when no set of any channel
// selects it any more; the other slots keep their numbers. False when a query failed.
bool removeSlotIfUnused(SqlConnection &db, int wheelIndex, const QString &subattribute, int number);

// The wheel number (counted from 1; 0 for none) of the channel `uid`'s function that selects
// slots of `wheelAttribute`'s wheel.
qint64 selectingWheelNumber(SqlConnection &db, qint64 uid, const QString &wheelAttribute);

// A set of `subattribute`'s function with the wheel number `wheelNumber` no longer selects
// slot `number` (-1: it selected none): the slot goes when it is stored and nothing selects it.
void releaseSlot(SqlConnection &db, const QString &subattribute, qint64 wheelNumber, int number);

// Points every function of the channel `uid` that works on `wheelAttribute` at wheel
// `wheelIndex` (the file's `wheel`, counted from 1). False when the write failed.
bool linkFunctions(SqlConnection &db, qint64 uid, const QString &wheelAttribute, int wheelIndex);

// Points the channel `uid`'s function `functionId` alone at wheel `wheelIndex`.
bool linkFunction(SqlConnection &db, qint64 uid, qint64 functionId, int wheelIndex);

} // namespace WheelStore
