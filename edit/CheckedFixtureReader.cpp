/*
 * Turns the fixture in the working tables into the plain model the checks work on. Channels come
 * from a walk of the fixture tree whose callbacks nest functions and sets under the newest
 * channel, wheels from one ordered query, and kept elements from their stored summaries. Numbers,
 * indexes and colours are clamped as they are copied, so the checks can add and compare them
 * freely. A failed read yields nothing rather than a partial result, and the whole-fixture reader
 * passes that on.
 */
#include "CheckedFixtureReader.h"

#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "db/FixtureTree.h"
#include "db/FunctionRanges.h"
#include "db/GuardedSql.h"
#include "db/KeptFromFile.h"

namespace {

// Every wheel's slots, in the numbering the file gives them, with their colours.
const QString kWheelSlots = QStringLiteral(
    "SELECT WHEEL_INDEX, WHEEL_SUBATTRIBUTE, WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_RED, "
    "WHEEL_SLOT_MEDIA_GREEN, WHEEL_SLOT_MEDIA_BLUE, WHEEL_SLOT_MEDIA_NAME FROM wheel_table "
    "ORDER BY rowid");

// Numbers from a file can be anything: held within a range where the checks' sums cannot
// overflow, and far beyond any value a channel, set or wheel can mean.
constexpr qint64 kLargest = qint64(1) << 40;
// Anything beyond 2^40 either way is cut to that limit; 24-bit DMX values (up to 16777215) lie far
// inside it and pass unchanged.
qint64 heldNumber(const GivenNumber &given)
{
    return qBound(-kLargest, given.value(), kLargest);
}

// Clamped while still 64 bits wide, so the narrowing to int cannot wrap: 5000000000 gives 1000000.
int heldIndex(const QString &text)
{
    return int(qBound(qint64(-1000000), numberFromText(text), qint64(1000000)));
}

// Limited to one byte (300 gives 255, -5 gives 0), because the caller shifts three components into
// one number and a larger one would spill into its neighbour.
quint32 colourComponent(const QString &text)
{
    return quint32(qBound(qint64(0), numberFromText(text), qint64(255)));
}

} // namespace

// Relies on the walk reporting a channel before its functions and a function before its sets: each
// callback appends to the last() element of the level above, which must already exist.
std::optional<QList<Checks::Channel>> readCheckedChannels(
    SqlConnection &db, const FixtureTreeScope *scope)
{
    QList<Checks::Channel> channels;
    FixtureTreeSteps steps;
    steps.channel = [&channels](const ChannelRecord &r) {
        Checks::Channel channel;
        channel.uid = r.ACTUAL_UID;
        channel.attribute = r.CHANNELTYPE_ATTRIBUTE_NAME;
        channel.coarse = heldNumber(r.CHANNELTYPE_COARSE_VALUE);
        channel.fine = heldNumber(r.CHANNELTYPE_FINE_VALUE);
        channel.highlight = r.CHANNELTYPE_HIGHLIGHT_VALUE.text();
        channel.defaultValue = r.CHANNELTYPE_DEFAULT.text();
        channels << channel;
        return true;
    };
    steps.function = [&channels](const ChannelRecord &r, const FunctionRanges &ranges) {
        Checks::Function function;
        function.subattribute = r.CHANNELFUNCTION_SUBATTRIBUTE;
        function.attribute = functionAttribute(r);
        function.min24 = heldNumber(ranges.minDmx24);
        function.max24 = heldNumber(ranges.maxDmx24);
        function.physFrom = ranges.physFrom;
        function.physTo = ranges.physTo;
        const qint64 wheel = ranges.wheel.value_or(0);
        // A missing, zero, negative or huge wheel number becomes -1, meaning no wheel; 3 stays 3.
        function.wheel = wheel > 0 && wheel <= 1000000 ? int(wheel) : -1;
        function.id = r.CHANNELFUNCTION_ID.value_or(0);
        channels.last().functions << function;
        return true;
    };
    steps.set = [&channels](const ChannelRecord &r) {
        Checks::Set set;
        set.name = r.CHANNELSET_NAME;
        set.from = heldNumber(r.CHANNELSET_FROM_DMX);
        set.to = heldNumber(r.CHANNELSET_TO_DMX);
        // The table counts a set's slot from 1, the file (and the wheel's slots) from 0.
        const qint64 slot
            = qBound(qint64(-1000000), r.CHANNELSET_SLOT_INDEX.value_or(0), qint64(1000000));
        // Slot 3 of the table becomes 2 here; a missing, zero or negative slot becomes -1, so it
        // cannot be mistaken for the first slot, which is 0.
        set.slot = slot > 0 ? int(slot) - 1 : -1;
        set.id = r.CHANNELSET_ID.value_or(0);
        channels.last().functions.last().sets << set;
    };
    // Nothing to close at either level, since children are added directly to their parents in the
    // list.
    steps.endFunction = [] {};
    steps.endChannel = [] {};
    // Channels gathered before the walk stopped are dropped with the list.
    if (!walkFixtureTree(db, steps, scope))
        return std::nullopt;
    return channels;
}

std::optional<QList<Checks::Wheel>> readCheckedWheels(SqlConnection &db)
{
    const SqlRows slotRows = guardedRead(db, kWheelSlots);
    if (!slotRows.ok)
        return std::nullopt;
    QList<Checks::Wheel> wheels;
    for (const QStringList &row : slotRows.rows) {
        // A wheel is the run of slots stored under one wheel index and sub-attribute, as the
        // export writes it.
        const int index = heldIndex(row.at(0));
        // Only the previous row is compared, so the query's rowid order matters: rows of wheel 0,
        // wheel 1 and wheel 0 again give three wheels, not two.
        if (wheels.isEmpty() || wheels.last().index != index
            || wheels.last().subattribute != row.at(1))
            wheels << Checks::Wheel {index, row.at(1), {}, {}, {}};
        const int slot = heldIndex(row.at(2));
        wheels.last().slotNumbers << slot;
        // As the channel set list paints a slot: black is no colour.
        const quint32 rgb = colourComponent(row.at(3)) << 16 | colourComponent(row.at(4)) << 8
            | colourComponent(row.at(5));
        // Every slot is in slotNumbers, but only one with a colour gets an entry here: 255, 128, 0
        // is stored as 0xFF8000, while 0, 0, 0 stores nothing.
        if (rgb != 0)
            wheels.last().colours.insert(slot, rgb);
        if (!row.at(6).isEmpty())
            wheels.last().mediaNames.insert(slot, row.at(6));
    }
    return wheels;
}

std::optional<QList<Checks::KeptElement>> readCheckedKept(SqlConnection &db)
{
    const std::optional<QList<Kept::ElementSummary>> elements = Kept::elementSummaries(db);
    if (!elements)
        return std::nullopt;
    QList<Checks::KeptElement> kept;
    kept.reserve(elements->size());
    for (const Kept::ElementSummary &element : *elements) {
        Checks::KeptElement checked;
        switch (element.owner) {
        case Kept::Owner::Channel: checked.within = Checks::KeptElement::Within::Channel; break;
        case Kept::Owner::Function: checked.within = Checks::KeptElement::Within::Function; break;
        case Kept::Owner::Set: checked.within = Checks::KeptElement::Within::Set; break;
        // An element with any other owner counts as belonging to the fixture itself.
        default: checked.within = Checks::KeptElement::Within::Fixture; break;
        }
        // The fixture has no identity to match against, so its elements carry 0 whatever owner id
        // was stored.
        checked.id = checked.within == Checks::KeptElement::Within::Fixture ? 0 : element.ownerId;
        checked.name = element.name;
        checked.parts = element.parts;
        checked.refers = element.refers;
        kept << checked;
    }
    return kept;
}

// Reads the three parts in turn and stops at the first failure, so a returned fixture has all of
// them. No scope is passed, so every channel the walk reports is included.
std::optional<Checks::Fixture> readCheckedFixture(SqlConnection &db, const QString &beamAngle)
{
    std::optional<QList<Checks::Channel>> channels = readCheckedChannels(db);
    if (!channels)
        return std::nullopt;
    std::optional<QList<Checks::Wheel>> wheels = readCheckedWheels(db);
    if (!wheels)
        return std::nullopt;
    std::optional<QList<Checks::KeptElement>> kept = readCheckedKept(db);
    if (!kept)
        return std::nullopt;
    Checks::Fixture fixture;
    fixture.channels = std::move(*channels);
    fixture.wheels = std::move(*wheels);
    fixture.kept = std::move(*kept);
    fixture.beamAngle = beamAngle;
    return fixture;
}
