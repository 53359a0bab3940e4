#pragma once

#include "db/GuardedSql.h"

#include <QString>

class FixtureDocument;

// One slot of a wheel; for a colour scroller, one gel frame of its gel string. From the slot's
// place on the wheel and the number of slots it works out the DMX range that brings the slot
// into the beam, stores the slot in the wheel table and adds its set to the channel set list of
// the current channel. The scroller wizard refills one object for every frame of a gel string:
// FlushExistingRecords once, then per frame CalcFromDmx, CommitToDB, AddRowToChanSets.
class WheelSlot
{
public:
    explicit WheelSlot(FixtureDocument &document);
    virtual ~WheelSlot() = default;
    WheelSlot(const WheelSlot &) = delete;
    WheelSlot &operator=(const WheelSlot &) = delete;

    // Appends the slot's set to the channel set list, for the current channel (mUIDCurrent).
    // The row shows DmxFrom and DmxTo, so CalcFromDmx comes first.
    virtual void AddRowToChanSets();
    // Sets DmxFrom and DmxTo at the resolution of the current channel: 16-bit when it has a
    // fine channel, 8-bit otherwise.
    virtual void CalcFromDmx();
    // Stores the slot as one wheel-table record. A refused insert is reported as every store
    // failure is and undone; the caller goes on with the next frame.
    virtual SqlResult CommitToDB();
    // Removes every stored scroller slot, whatever this slot's own attribute, so that a new gel
    // string replaces the old one instead of adding to it.
    virtual SqlResult FlushExistingRecords();

    // WHEEL_NUMBER - 1: the wheel counted from 0.
    QString WHEEL_INDEX() const;
    // How far the slot reaches from its centre, in slots: half a slot towards each neighbour;
    // the first slot starts and the last one ends at its centre.
    QString WHEEL_SLOT_FROM() const;
    QString WHEEL_SLOT_TO() const;

    // The slot on the wheel, counted from 0, and the number of slots.
    int Index = 0;
    int TotalFrames = 0;
    // The DMX values that select the slot, at the channel's resolution (set by CalcFromDmx).
    int DmxFrom = 0;
    int DmxTo = 0;

    // The wheel, counted from 1.
    QString WHEEL_NUMBER;
    // The channel function that uses the wheel.
    QString WHEEL_SUBATTRIBUTE;
    QString WHEEL_ATTRIBUTE_NAME;
    QString WHEEL_FEATURE_NAME;
    QString WHEEL_PRESETTYPE_NAME;
    // Index as text.
    QString WHEEL_SLOT_INDEX;
    // The medium in the slot: its colour (0-255 each) and name, the gel name for a scroller.
    QString WHEEL_SLOT_MEDIA_RED;
    QString WHEEL_SLOT_MEDIA_GREEN;
    QString WHEEL_SLOT_MEDIA_BLUE;
    QString WHEEL_SLOT_MEDIA_NAME;

private:
    // A wheel of one slot (or none) has no neighbours to share the range with.
    bool isOnlySlot() const { return TotalFrames < 2; }

    FixtureDocument &m_document;
};
