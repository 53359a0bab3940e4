/*
 * Checks a fixture's data and returns what it finds as a list of Finding values, leaving the
 * fixture unchanged. checkFixture runs checkChannel on each channel in list order, then adds the
 * checks that need the whole fixture: wheels and kept elements. Values stored in 24 bits are first
 * brought to the channel's own 8 or 16 bits by functionFrom and functionTo, so the range checks
 * compare sets and functions on one scale with inclusive ends. A finding points back by the
 * channel's uid and by positions in the function and set lists, so it holds only until those lists
 * are reordered. wheelOf decides which wheel a function uses for both the slot check and the
 * unused slot check, which keeps the two in agreement.
 */
#include "FixtureChecks.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <utility>

namespace Checks {

namespace {

// Stands between the levels of a place, from the outermost inwards, as in "channel 5 › STROBE ›
// set 'Open'".
const QString kArrow = QStringLiteral(" \u203a ");

// A channel without an attribute is named by its coarse number, so that the place is never blank.
QString channelPlace(const Channel &channel)
{
    return channel.attribute.isEmpty() ? QStringLiteral("channel %1").arg(channel.coarse)
                                       : channel.attribute;
}

QString functionPlace(const Channel &channel, const Function &function)
{
    return channelPlace(channel) + kArrow + function.subattribute;
}

QString setPlace(const Channel &channel, const Function &function, const Set &set)
{
    return functionPlace(channel, function) + kArrow + QStringLiteral("set '%1'").arg(set.name);
}

// function and set are positions counted from 0 in the channel's and the function's lists, and -1
// means that the finding concerns no single one of them.
Finding finding(Severity severity, Kind kind, const QString &text, const QString &where,
    const Channel &channel, int function = -1, int set = -1)
{
    Finding result;
    result.severity = severity;
    result.kind = kind;
    result.text = text;
    result.where = where;
    result.channelUid = channel.uid;
    result.function = function;
    result.set = set;
    return result;
}

// Rounds towards the higher number for either sign, given a divisor above 0. Integer division
// already drops the fraction towards zero, which is upwards for a negative value: 7 / 2 gives 4
// and -7 / 2 gives -3.
qint64 divideUp(qint64 value, qint64 divisor)
{
    return value >= 0 ? (value + divisor - 1) / divisor : value / divisor;
}

// The counterpart of divideUp, rounding towards the lower number. Here the negative side needs the
// correction: 7 / 2 gives 3, and -7 / 2 becomes (-7 - 2 + 1) / 2 = -4.
qint64 divideDown(qint64 value, qint64 divisor)
{
    return value >= 0 ? value / divisor : (value - divisor + 1) / divisor;
}

// A 24-bit value at the channel's resolution: the console scales a channel's value v onto
// 24 bits as v * 16777215 / maximum (exactly v * 65793 for 8 bits, v * 256 + v / 256 for 16).
// A value too far outside 24 bits to mean anything is held where the product cannot overflow.
constexpr qint64 kFull24 = 16777215;
// Returns only the product, still to be divided by kFull24. The callers choose the rounding, since
// a range's start and its end must round in opposite directions.
qint64 scaledDown(qint64 value24, const Channel &channel)
{
    // The largest product is 67108860 * 65535, about 4.4 * 10^12, far inside 64 bits.
    return std::clamp<qint64>(value24, -4 * kFull24, 4 * kFull24) * channelMaximum(channel);
}

// Allows spaces around the number. Text that is no whole number gives false and leaves 0 in value,
// so the result has to be tested before value is used.
bool isNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// The lower end comes first even when the set is stored reversed: from 20 to 10 gives {10, 20}.
// The range checks rely on this order.
std::pair<qint64, qint64> setRange(const Set &set)
{
    return {std::min(set.from, set.to), std::max(set.from, set.to)};
}

QString rangeText(qint64 from, qint64 to)
{
    return from == to ? QString::number(from) : QStringLiteral("%1-%2").arg(from).arg(to);
}

// True when each set is a single point, and also when there are no sets at all. checkCoverage uses
// this to pass over functions whose sets only mark points in the range.
bool isContinuous(const Function &function)
{
    return std::all_of(function.sets.cbegin(), function.sets.cend(),
        [](const Set &set) { return set.from == set.to; });
}

// A fine channel above 0 makes the channel 16-bit; 0 or less means that it has none.
qint64 channelMaximum(const Channel &channel)
{
    return channel.fine > 0 ? 65535 : 255;
}

// The first channel value at or above the function's start, rounded up so that a value lying
// before the start is not counted in. For 8 bits a start of 8421504 is exactly 128 * 65793 and
// gives 128, while 8421505 gives 129.
qint64 functionFrom(const Channel &channel, const Function &function)
{
    return divideUp(scaledDown(function.min24, channel), kFull24);
}

// The last channel value at or below the function's end. An 8-bit end of 8421503 gives 127, so a
// neighbour starting at 8421504, which gives 128, does not overlap it. A function narrower than
// one step can hold no channel value, and then this is below functionFrom: 1 to 2 in 24 bits gives
// from 1 and to 0.
qint64 functionTo(const Channel &channel, const Function &function)
{
    return divideDown(scaledDown(function.max24, channel), kFull24);
}

// The three tests are independent, so one channel can give several findings. Coarse 512 with fine
// 513 gives only the warning on the fine channel, because the two are still next to each other.
QList<Finding> checkChannelNumbers(const Channel &channel)
{
    QList<Finding> found;
    if (channel.coarse > 512) {
        found << finding(Severity::Warning, Kind::ChannelAbove512,
            QStringLiteral("Channel %1 is above 512, beyond one DMX universe.").arg(channel.coarse),
            channelPlace(channel), channel);
    }
    if (channel.fine > 512) {
        found << finding(Severity::Warning, Kind::FineAbove512,
            QStringLiteral("Fine channel %1 is above 512, beyond one DMX universe.")
                .arg(channel.fine),
            channelPlace(channel), channel);
    }
    if (channel.fine > 0 && channel.fine != channel.coarse + 1) {
        found << finding(Severity::Note, Kind::FineNotNextToCoarse,
            QStringLiteral("Fine channel %1 does not follow coarse channel %2.")
                .arg(channel.fine)
                .arg(channel.coarse),
            channelPlace(channel), channel);
    }
    return found;
}

// Text that is not a whole number is passed over without a finding. The limit follows the
// resolution: 300 is reported on an 8-bit channel and accepted on a 16-bit one.
QList<Finding> checkValues(const Channel &channel)
{
    QList<Finding> found;
    const qint64 maximum = channelMaximum(channel);
    const std::pair<const char *, const QString *> values[]
        = {{"highlight", &channel.highlight}, {"default", &channel.defaultValue}};
    for (const auto &[name, text] : values) {
        qint64 value = 0;
        if (!isNumber(*text, &value) || (value >= 0 && value <= maximum))
            continue;
        found << finding(Severity::Warning, Kind::ValueBeyondResolution,
            QStringLiteral("The %1 value %2 is beyond the channel's range 0-%3.")
                .arg(QLatin1String(name))
                .arg(value)
                .arg(maximum),
            channelPlace(channel), channel);
    }
    return found;
}

// Sweeps the sets of each function, and then the functions of the channel, in order of their
// start. Each later range is compared with the one reaching furthest so far, so it gives at most
// one overlap finding, however many ranges it crosses.
QList<Finding> checkRanges(const Channel &channel)
{
    QList<Finding> found;
    for (int f = 0; f < channel.functions.size(); ++f) {
        const Function &function = channel.functions.at(f);
        const qint64 low = functionFrom(channel, function);
        const qint64 high = functionTo(channel, function);
        // Positions are sorted instead of the sets themselves, so that a finding can carry the
        // set's place in the original list. The stable sort keeps list order between sets with the
        // same start.
        QList<int> order(function.sets.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&function](int a, int b) {
            return setRange(function.sets.at(a)).first < setRange(function.sets.at(b)).first;
        });
        // The set reaching furthest so far: the one a later set overlaps first.
        int reaching = -1;
        for (const int s : order) {
            const Set &set = function.sets.at(s);
            const auto [from, to] = setRange(set);
            // The set's values are compared with the function's limits after these were scaled to
            // the channel's resolution. One finding covers a set that reaches out at both ends.
            if (from < low || to > high) {
                found << finding(Severity::Warning, Kind::SetOutsideFunction,
                    QStringLiteral("Set '%1' (%2) reaches outside its function (%3).")
                        .arg(set.name, rangeText(from, to), rangeText(low, high)),
                    setPlace(channel, function, set), channel, f, s);
            }
            // Both ends belong to a range, so 0-10 and 10-20 overlap while 0-10 and 11-20 do not.
            if (reaching >= 0 && from <= setRange(function.sets.at(reaching)).second) {
                const Set &earlier = function.sets.at(reaching);
                found << finding(Severity::Warning, Kind::SetsOverlap,
                    QStringLiteral("Sets '%1' (%2) and '%3' (%4) overlap.")
                        .arg(earlier.name,
                            rangeText(setRange(earlier).first, setRange(earlier).second), set.name,
                            rangeText(from, to)),
                    setPlace(channel, function, set), channel, f, s);
            }
            // Moves on only to a set that ends later. With 0-100, 10-20 and 50-60 the first stays
            // the reference, and 50-60 is found to overlap it; compared with its neighbour 10-20
            // alone it would seem free.
            if (reaching < 0 || to > setRange(function.sets.at(reaching)).second)
                reaching = s;
        }
    }

    // The same sweep over the functions, now with the scaled limits, so functions are judged by
    // the channel values they share and not by their 24-bit ends.
    QList<int> order(channel.functions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&channel](int a, int b) {
        return functionFrom(channel, channel.functions.at(a))
            < functionFrom(channel, channel.functions.at(b));
    });
    int reaching = -1;
    for (const int f : order) {
        const Function &function = channel.functions.at(f);
        const qint64 low = functionFrom(channel, function);
        const qint64 high = functionTo(channel, function);
        if (reaching >= 0 && low <= functionTo(channel, channel.functions.at(reaching))) {
            const Function &earlier = channel.functions.at(reaching);
            // The finding is placed at the function that starts later, or at the later one in the
            // list when both start together. The text names both.
            found << finding(Severity::Warning, Kind::FunctionsOverlap,
                QStringLiteral("Functions %1 (%2) and %3 (%4) overlap.")
                    .arg(earlier.subattribute,
                        rangeText(functionFrom(channel, earlier), functionTo(channel, earlier)),
                        function.subattribute, rangeText(low, high)),
                functionPlace(channel, function), channel, f);
        }
        if (reaching < 0 || high > functionTo(channel, channel.functions.at(reaching)))
            reaching = f;
    }
    return found;
}

// Gives one note for each function that leaves values uncovered, with its gaps joined in rising
// order. A function without sets gets none, because isContinuous is true for it.
QList<Finding> checkCoverage(const Channel &channel)
{
    QList<Finding> found;
    for (int f = 0; f < channel.functions.size(); ++f) {
        const Function &function = channel.functions.at(f);
        const qint64 low = functionFrom(channel, function);
        const qint64 high = functionTo(channel, function);
        // With low above high the function holds no channel value, so there is nothing to cover.
        if (low > high || isContinuous(function))
            continue;
        QList<std::pair<qint64, qint64>> ranges;
        for (const Set &set : function.sets)
            ranges << setRange(set);
        // The walk below needs rising starts. Overlapping or nested sets may stay as they are.
        std::sort(ranges.begin(), ranges.end());
        QStringList gaps;
        // The lowest value not yet known to be covered. For a function 0-255 with sets 0-9, 5-7
        // and 20-99 it goes 0, 10, 10, 100, and the gaps are 10-19 and 100-255.
        qint64 next = low;
        for (const auto &[from, to] : ranges) {
            // A set may start beyond the function's end, so the gap is cut at high, and once next
            // has passed high no more gaps are added.
            if (from > next && next <= high)
                gaps << rangeText(next, std::min(from - 1, high));
            // The maximum keeps a set nested in an earlier one from moving next back and reporting
            // covered values as a gap.
            next = std::max(next, to + 1);
        }
        // What remains after the last set, or the whole function when its sets all lie outside it.
        if (next <= high)
            gaps << rangeText(next, high);
        if (gaps.isEmpty())
            continue;
        found << finding(Severity::Note, Kind::RangeNotCovered,
            QStringLiteral("No set covers DMX %1.").arg(gaps.join(QStringLiteral(", "))),
            functionPlace(channel, function), channel, f);
    }
    return found;
}

// Names are compared exactly, so "Open" and "open" count as different. Each repeat after the first
// is reported, so three equal names give two findings.
QList<Finding> checkSetNames(const Channel &channel)
{
    QList<Finding> found;
    for (int f = 0; f < channel.functions.size(); ++f) {
        const Function &function = channel.functions.at(f);
        QSet<QString> seen;
        for (int s = 0; s < function.sets.size(); ++s) {
            const Set &set = function.sets.at(s);
            if (set.name.trimmed().isEmpty()) {
                found << finding(Severity::Note, Kind::EmptySetName,
                    QStringLiteral("Set %1 (%2) has no name.")
                        .arg(s + 1)
                        .arg(rangeText(setRange(set).first, setRange(set).second)),
                    setPlace(channel, function, set), channel, f, s);
                // Blank names stay out of seen, so two unnamed sets are not also reported as
                // duplicates.
                continue;
            }
            if (seen.contains(set.name)) {
                found << finding(Severity::Note, Kind::DuplicateSetName,
                    QStringLiteral("Two sets of the function are named '%1'.").arg(set.name),
                    setPlace(channel, function, set), channel, f, s);
            }
            seen.insert(set.name);
        }
    }
    return found;
}

// A slot below 0 means that the set names none. That is noted only where the function selects
// slots, but a slot that is named must exist on the wheel, whichever function names it.
QList<Finding> checkWheelSlots(const Channel &channel, const Fixture &fixture)
{
    QList<Finding> found;
    for (int f = 0; f < channel.functions.size(); ++f) {
        const Function &function = channel.functions.at(f);
        const Wheel *wheel = wheelOf(function, fixture);
        // Only the function that selects the wheel's slots (its sub-attribute's): a spin on
        // the same wheel turns it and selects none.
        const bool selects = wheel && !wheel->slotNumbers.isEmpty()
            && wheel->subattribute == function.subattribute;
        for (int s = 0; s < function.sets.size(); ++s) {
            const Set &set = function.sets.at(s);
            if (set.slot < 0 && selects) {
                found << finding(Severity::Note, Kind::SetWithoutSlot,
                    QStringLiteral("Set '%1' selects no slot of wheel %2, which has slots.")
                        .arg(set.name)
                        .arg(wheel->index + 1),
                    setPlace(channel, function, set), channel, f, s);
                // Without this a set that has no slot would go on to the test for missing slots,
                // which is about numbers the wheel lacks.
                continue;
            }
            // Passes over sets that need no slot and those whose slot the wheel has. A wheel with
            // slots 1, 2 and 3 lets slot 3 through and leaves slot 5 to the warning; with no wheel
            // found, any slot from 0 up is reported.
            if (set.slot < 0 || (wheel && wheel->slotNumbers.contains(set.slot)))
                continue;
            found << finding(Severity::Warning, Kind::MissingWheelSlot,
                wheel ? QStringLiteral("Set '%1' shows slot %2, which wheel %3 does not have.")
                            .arg(set.name)
                            .arg(set.slot)
                            .arg(wheel->index + 1)
                      : QStringLiteral("Set '%1' shows slot %2 of a wheel the fixture does not "
                                       "have.")
                            .arg(set.name)
                            .arg(set.slot),
                setPlace(channel, function, set), channel, f, s);
        }
    }
    return found;
}

QList<Finding> checkFunctions(const Channel &channel, const Fixture &fixture)
{
    QList<Finding> found;
    if (channel.functions.isEmpty()) {
        found << finding(Severity::Note, Kind::ChannelWithoutFunctions,
            QStringLiteral("The channel has no functions."), channelPlace(channel), channel);
    }
    // Attributes are compared in capitals as written here.
    const bool positional
        = channel.attribute == QLatin1String("PAN") || channel.attribute == QLatin1String("TILT");
    for (int f = 0; positional && f < channel.functions.size(); ++f) {
        const Function &function = channel.functions.at(f);
        // Only the function named like the channel itself is asked for a physical range; others on
        // a PAN or TILT channel may go without.
        if (function.subattribute != channel.attribute)
            continue;
        // Text that is no number reads as 0, so two empty fields count as equal ends and are
        // noted, just like 0 and 0.
        const double from = function.physFrom.toDouble();
        const double to = function.physTo.toDouble();
        if (from != to)
            continue;
        found << finding(Severity::Note, Kind::NoPhysicalRange,
            QStringLiteral("%1 has no physical range: the console cannot move it by degrees.")
                .arg(channel.attribute),
            functionPlace(channel, function), channel, f);
    }
    // The angle is compared as text after trimming, so " 1 " passes while "1.0" is noted.
    if (channel.attribute == QLatin1String("ZOOM") && fixture.beamAngle.trimmed() != u'1') {
        found << finding(Severity::Note, Kind::ZoomBeamAngle,
            QStringLiteral("With a ZOOM channel the beam angle should be 1, not %1: the zoom's "
                           "physical range gives the angle.")
                .arg(fixture.beamAngle.trimmed().isEmpty() ? QStringLiteral("empty")
                                                           : fixture.beamAngle),
            channelPlace(channel), channel);
    }
    return found;
}

// A wheel with the function's sub-attribute wins over one that matches only by number, and null
// means neither was found. The pointer leads into fixture.wheels, so it is valid only while that
// list is unchanged.
const Wheel *wheelOf(const Function &function, const Fixture &fixture)
{
    const Wheel *numbered = nullptr;
    for (const Wheel &wheel : fixture.wheels) {
        // Without the test for empty text, a function with no sub-attribute would match a wheel
        // that has none either.
        if (!function.subattribute.isEmpty() && wheel.subattribute == function.subattribute)
            return &wheel;
        // function.wheel counts from 1 and wheel.index from 0, so 2 finds index 1, and 0 finds no
        // wheel. The loop goes on after a match, because a later wheel may still fit by
        // sub-attribute.
        if (function.wheel > 0 && wheel.index == function.wheel - 1 && !numbered)
            numbered = &wheel;
    }
    return numbered;
}

// Works in two passes, first gathering what the sets show and then going through the wheels'
// slots. Wheels are told apart by address, which works because wheelOf and the second pass both
// point into the same fixture.
QList<Finding> checkUnusedWheelSlots(const Fixture &fixture)
{
    // The wheels' slots that some set shows, and the first function that shows each wheel.
    QSet<std::pair<const Wheel *, int>> shown;
    QHash<const Wheel *, std::pair<const Channel *, int>> userOf;
    for (const Channel &channel : fixture.channels) {
        for (int f = 0; f < channel.functions.size(); ++f) {
            const Function &function = channel.functions.at(f);
            const Wheel *wheel = wheelOf(function, fixture);
            if (!wheel)
                continue;
            // Only the first function in channel order is kept, so the findings of one wheel lead
            // to one place.
            if (!userOf.contains(wheel))
                userOf.insert(wheel, {&channel, f});
            for (const Set &set : function.sets)
                shown.insert({wheel, set.slot});
        }
    }
    QList<Finding> found;
    for (const Wheel &wheel : fixture.wheels) {
        for (const int slot : wheel.slotNumbers) {
            if (shown.contains({&wheel, slot}))
                continue;
            Finding unused;
            unused.severity = Severity::Warning;
            unused.kind = Kind::UnusedWheelSlot;
            unused.text = QStringLiteral("Slot %1 of wheel %2 is shown by no set.")
                              .arg(slot)
                              .arg(wheel.index + 1);
            // A wheel used by some function is reported at that function, where a set could be
            // added. For a wheel no function uses there is no channel to point to, and the place
            // names the wheel alone.
            const auto user = userOf.constFind(&wheel);
            if (user != userOf.constEnd()) {
                const Channel &channel = *user->first;
                unused.where = functionPlace(channel, channel.functions.at(user->second)) + kArrow
                    + QStringLiteral("slot %1").arg(slot);
                unused.channelUid = channel.uid;
                unused.function = user->second;
            } else {
                unused.where = QStringLiteral("wheel %1").arg(wheel.index + 1) + kArrow
                    + QStringLiteral("slot %1").arg(slot);
            }
            found << unused;
        }
    }
    return found;
}

namespace {

// How the note names a kind of kept element: singular and plural, and whether it counts the
// element's children (the macros of a collection) rather than the elements.
struct KeptLabel
{
    QString one;
    QString many;
    bool countsParts = false;
    // A kind a fixture has once, named without a number.
    bool uncounted = false;
};

// Compares without regard to case and returns an element it does not know under its own name, in
// both singular and plural. The kinds marked uncounted leave the plural empty, which checkKept has
// to allow for.
KeptLabel keptLabel(const QString &element)
{
    const QString name = element.toLower();
    if (name == QLatin1String("fixturemacrocollect"))
        return {QStringLiteral("fixture macro"), QStringLiteral("fixture macros"), true};
    if (name == QLatin1String("model"))
        return {QStringLiteral("3D model"), QStringLiteral("3D models")};
    if (name == QLatin1String("rdmnotifications"))
        return {QStringLiteral("RDM notifications"), QString(), false, true};
    if (name == QLatin1String("physicaldescriptions"))
        return {QStringLiteral("physical descriptions"), QString(), false, true};
    if (name == QLatin1String("info"))
        return {QStringLiteral("revision note"), QStringLiteral("revision notes")};
    return {element, element};
}

// Whether what the element was kept with is still in the fixture.
bool stillHeld(const KeptElement &element, const Fixture &fixture)
{
    // The fixture itself cannot have been removed, so elements kept directly in it stay.
    if (element.within == KeptElement::Within::Fixture)
        return true;
    for (const Channel &channel : fixture.channels) {
        if (element.within == KeptElement::Within::Channel) {
            if (channel.uid == element.id)
                return true;
            // The element belongs to a channel, so this channel's functions and sets need no look.
            continue;
        }
        for (const Function &function : channel.functions) {
            if (element.within == KeptElement::Within::Function && function.id == element.id)
                return true;
            for (const Set &set : function.sets) {
                if (element.within == KeptElement::Within::Set && set.id == element.id)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

// Gives at most one note that sums up the kept elements, followed by a warning for each attribute
// they refer to that the fixture lacks. Elements whose channel, function or set has been removed
// take no part in either.
QList<Finding> checkKept(const Fixture &fixture)
{
    QList<const KeptElement *> held;
    for (const KeptElement &element : fixture.kept) {
        // Every file has a body and instances, the export writes them when none was kept:
        // naming them would say nothing.
        const bool everyFileHasIt = element.name.compare(u"Body", Qt::CaseInsensitive) == 0
            || element.name.compare(u"Instances", Qt::CaseInsensitive) == 0;
        if (!everyFileHasIt && stillHeld(element, fixture))
            held << &element;
    }
    if (held.isEmpty())
        return {};

    // The kinds in the order the file first has them, each with its count.
    QStringList kinds;
    QHash<QString, int> counts;
    for (const KeptElement *element : std::as_const(held)) {
        // Lower case makes names that differ only in capitals one kind; the label comes from the
        // first element of that kind.
        const QString kind = element->name.toLower();
        if (!counts.contains(kind))
            kinds << kind;
        // Two macro collections with 3 and 2 parts count as 5 fixture macros, while two models
        // count as 2.
        counts[kind] += keptLabel(element->name).countsParts ? element->parts : 1;
    }
    QStringList parts;
    for (const QString &kind : std::as_const(kinds)) {
        // Always finds an element, because kinds was filled from this same list.
        const auto first = std::find_if(held.cbegin(), held.cend(),
            [&kind](const KeptElement *element) { return element->name.toLower() == kind; });
        const KeptLabel label = keptLabel((*first)->name);
        const int count = counts.value(kind);
        // Kinds without a number are named once. A counted kind whose total is 0, such as a macro
        // collection without parts, is left out, and if nothing remains the note is not made.
        if (label.uncounted)
            parts << label.one;
        else if (count > 0)
            parts << QStringLiteral("%1 %2").arg(count).arg(count == 1 ? label.one : label.many);
    }
    QList<Finding> found;
    if (!parts.isEmpty()) {
        Finding note;
        note.severity = Severity::Note;
        note.kind = Kind::KeptFromFile;
        note.text = QStringLiteral("kept from the file: ") + parts.join(QStringLiteral(", "));
        note.where = QStringLiteral("fixture");
        found << note;
    }

    // What a channel can be named by: its attribute, and its functions' own.
    QSet<QString> named;
    const auto name = [&named](const QString &attribute) {
        if (!attribute.isEmpty())
            named.insert(attribute.toUpper());
    };
    for (const Channel &channel : fixture.channels) {
        name(channel.attribute);
        for (const Function &function : channel.functions) {
            name(function.subattribute);
            name(function.attribute);
        }
    }
    // Each mention is reported by itself, so an attribute that two elements name, or one element
    // names twice, gives two warnings.
    for (const KeptElement *element : std::as_const(held)) {
        const KeptLabel label = keptLabel(element->name);
        // The uncounted kinds have no plural, so their single name is used.
        QString what = label.many.isEmpty() ? label.one : label.many;
        what[0] = what.at(0).toUpper();
        for (const QString &attribute : element->refers) {
            if (named.contains(attribute.toUpper()))
                continue;
            Finding missing;
            missing.severity = Severity::Warning;
            missing.kind = Kind::KeptNamesMissingAttribute;
            missing.text = QStringLiteral("%1 kept from the file name %2, which no channel has.")
                               .arg(what, attribute);
            missing.where = QStringLiteral("fixture") + kArrow + element->name;
            found << missing;
        }
    }
    return found;
}

// Slots are the same when both the trimmed name, in any case, and the colour agree. Slots without
// a medium name are passed over, so several empty slots are not repeats of each other.
QList<Finding> checkRepeatedWheelSlots(const Fixture &fixture)
{
    QList<Finding> found;
    for (const Wheel &wheel : fixture.wheels) {
        // The first slot of each medium and colour, by both.
        QHash<std::pair<QString, quint32>, int> first;
        for (const int slot : wheel.slotNumbers) {
            const QString name = wheel.mediaNames.value(slot).trimmed();
            if (name.isEmpty())
                continue;
            // A slot with no colour stored reads as 0, so two such slots with the same name match.
            const std::pair<QString, quint32> medium {name.toLower(), wheel.colours.value(slot)};
            const auto earlier = first.constFind(medium);
            if (earlier == first.constEnd()) {
                first.insert(medium, slot);
                continue;
            }
            // The first slot stays in the table, so each repeat is compared with it: slots 1, 4
            // and 6 with the same medium give "1 and 4" and "1 and 6".
            Finding repeated;
            repeated.severity = Severity::Note;
            repeated.kind = Kind::RepeatedWheelSlot;
            repeated.text = QStringLiteral("Slots %1 and %2 of wheel %3 hold the same medium, "
                                           "'%4', in the same colour.")
                                .arg(*earlier)
                                .arg(slot)
                                .arg(wheel.index + 1)
                                .arg(name);
            repeated.where = QStringLiteral("wheel %1").arg(wheel.index + 1) + kArrow
                + QStringLiteral("slot %1").arg(slot);
            found << repeated;
        }
    }
    return found;
}

QList<Finding> checkWheels(const Fixture &fixture)
{
    return checkUnusedWheelSlots(fixture) + checkRepeatedWheelSlots(fixture);
}

// Covers what can be judged from one channel, with the fixture needed only for its wheels and beam
// angle. Unused and repeated wheel slots are not included, as they depend on the whole fixture.
QList<Finding> checkChannel(const Channel &channel, const Fixture &fixture)
{
    QList<Finding> found;
    found << checkChannelNumbers(channel) << checkValues(channel) << checkRanges(channel)
          << checkCoverage(channel) << checkSetNames(channel) << checkWheelSlots(channel, fixture)
          << checkFunctions(channel, fixture);
    return found;
}

QList<Finding> checkFixture(const Fixture &fixture)
{
    QList<Finding> found;
    for (const Channel &channel : fixture.channels)
        found << checkChannel(channel, fixture);
    found << checkWheels(fixture) << checkKept(fixture);
    return found;
}

// Steps through the enum's numbers, so the kinds have to be consecutive, with ChannelAbove512
// first and SetWithoutSlot last. A kind added after SetWithoutSlot is left out unless the loop's
// end moves with it.
QList<Kind> allKinds()
{
    QList<Kind> kinds;
    for (int k = int(Kind::ChannelAbove512); k <= int(Kind::SetWithoutSlot); ++k)
        kinds << Kind(k);
    return kinds;
}

// There is no default label, so a compiler that checks switches over enums can point out a kind
// without a name. A number outside the enum gives an empty string.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::ChannelAbove512: return QStringLiteral("channel above 512");
    case Kind::FineAbove512: return QStringLiteral("fine channel above 512");
    case Kind::FineNotNextToCoarse: return QStringLiteral("fine channel not coarse + 1");
    case Kind::ValueBeyondResolution: return QStringLiteral("value beyond resolution");
    case Kind::SetsOverlap: return QStringLiteral("sets overlap");
    case Kind::SetOutsideFunction: return QStringLiteral("set outside its function");
    case Kind::FunctionsOverlap: return QStringLiteral("functions overlap");
    case Kind::RangeNotCovered: return QStringLiteral("range no set covers");
    case Kind::EmptySetName: return QStringLiteral("empty set name");
    case Kind::DuplicateSetName: return QStringLiteral("set name twice");
    case Kind::MissingWheelSlot: return QStringLiteral("missing wheel slot");
    case Kind::UnusedWheelSlot: return QStringLiteral("unused wheel slot");
    case Kind::ChannelWithoutFunctions: return QStringLiteral("channel without functions");
    case Kind::NoPhysicalRange: return QStringLiteral("pan or tilt without physical range");
    case Kind::ZoomBeamAngle: return QStringLiteral("zoom with beam angle not 1");
    case Kind::KeptFromFile: return QStringLiteral("kept from the file");
    case Kind::KeptNamesMissingAttribute:
        return QStringLiteral("kept data names a missing attribute");
    case Kind::RepeatedWheelSlot: return QStringLiteral("wheel slot repeated");
    case Kind::SetWithoutSlot: return QStringLiteral("wheel set without a slot");
    }
    return QString();
}

QString severityText(Severity severity)
{
    return severity == Severity::Warning ? QStringLiteral("warning") : QStringLiteral("note");
}

} // namespace Checks
