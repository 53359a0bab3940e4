/*
 * Builds the model the checks read from one walk over the fixture tree and one query for the wheel
 * slots. The walk reports a channel, then its functions, then their sets, and each callback
 * appends to the last item made a level above, so the nesting comes from the order of the calls
 * alone. Wheels are grouped afterwards from a flat list of slots. A failed walk or query returns
 * nothing, not a half-filled fixture.
 */
#include "CheckedFixtureReader.h"

#include "db/ChannelRecord.h"
#include "db/FunctionRanges.h"
#include "db/GuardedSql.h"
#include "db/TextNumber.h"
#include "export/FixtureTypeBuilder.h"

namespace {

// Every wheel's slots, in the numbering the file gives them.
const QString kWheelSlots = QStringLiteral(
    "SELECT WHEEL_INDEX, WHEEL_SUBATTRIBUTE, WHEEL_SLOT_INDEX FROM wheel_table ORDER BY rowid");

} // namespace

std::optional<Checks::Fixture> readCheckedFixture(const QString &beamAngle)
{
    Checks::Fixture fixture;
    fixture.beamAngle = beamAngle;

    FixtureTreeSteps steps;
    steps.channel = [&fixture](const ChannelRecord &r) {
        Checks::Channel channel;
        channel.uid = int(numberFromText(r.ACTUAL_UID));
        channel.attribute = r.CHANNELTYPE_ATTRIBUTE_NAME;
        channel.coarse = numberFromText(r.CHANNELTYPE_COARSE_VALUE);
        channel.fine = numberFromText(r.CHANNELTYPE_FINE_VALUE);
        channel.highlight = r.CHANNELTYPE_HIGHLIGHT_VALUE;
        channel.defaultValue = r.CHANNELTYPE_DEFAULT;
        fixture.channels << channel;
        return true;
    };
    steps.function = [&fixture](const ChannelRecord &r, const FunctionRanges &ranges) {
        Checks::Function function;
        function.subattribute = r.CHANNELFUNCTION_SUBATTRIBUTE;
        function.min24 = numberFromText(ranges.minDmx24);
        function.max24 = numberFromText(ranges.maxDmx24);
        function.physFrom = ranges.physFrom;
        function.physTo = ranges.physTo;
        const qint64 wheel = numberFromText(ranges.wheel);
        // Wheel 2 stays 2; zero or a negative number becomes -1, the model's mark for no wheel.
        function.wheel = wheel > 0 ? int(wheel) : -1;
        fixture.channels.last().functions << function;
        return true;
    };
    steps.set = [&fixture](const ChannelRecord &r) {
        Checks::Set set;
        set.name = r.CHANNELSET_NAME;
        set.from = numberFromText(r.CHANNELSET_FROM_DMX);
        set.to = numberFromText(r.CHANNELSET_TO_DMX);
        // The table counts a set's slot from 1, the file (and the wheel's slots) from 0.
        const qint64 slot = numberFromText(r.CHANNELSET_SLOT_INDEX);
        // Slot 3 becomes 2 and slot 1 becomes 0, so 0 is a real slot here and only -1 means none.
        set.slot = slot > 0 ? int(slot - 1) : -1;
        fixture.channels.last().functions.last().sets << set;
    };
    steps.endFunction = [] {};
    steps.endChannel = [] {};
    if (!walkFixtureTree(steps))
        return std::nullopt;

    const SqlRows slotRows = guardedRead(kWheelSlots);
    if (!slotRows.ok)
        return std::nullopt;
    for (const QStringList &row : slotRows.rows) {
        // A wheel is the run of slots stored under one wheel index and sub-attribute, as the
        // export writes it.
        const int index = int(numberFromText(row.at(0)));
        // Only the wheel added last is compared, so the row order matters: rows of wheels 1, 1, 2,
        // 1 with one sub-attribute make three entries, not two.
        if (fixture.wheels.isEmpty() || fixture.wheels.last().index != index
            || fixture.wheels.last().subattribute != row.at(1))
            fixture.wheels << Checks::Wheel {index, row.at(1), {}};
        fixture.wheels.last().slotNumbers << int(numberFromText(row.at(2)));
    }
    return fixture;
}
