#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The checks experienced fixture builders run by eye: mistakes the consoles accept and the
// technician meets on site. None of them blocks an export; each finding says what and where.
// They work on the fixture type as the export sees it (each function with the ranges it is
// exported with), held in the small model below.
namespace Checks {

enum class Severity { Warning, Note };

// What a finding is about, for counting and for tests; the text is for the technician.
enum class Kind {
    ChannelAbove512,
    FineAbove512,
    FineNotNextToCoarse,
    ValueBeyondResolution,
    SetsOverlap,
    SetOutsideFunction,
    FunctionsOverlap,
    RangeNotCovered,
    EmptySetName,
    DuplicateSetName,
    MissingWheelSlot,
    UnusedWheelSlot,
    ChannelWithoutFunctions,
    NoPhysicalRange,
    ZoomBeamAngle,
    KeptFromFile,
    KeptNamesMissingAttribute,
    RepeatedWheelSlot,
    SetWithoutSlot,
};

struct Finding
{
    Severity severity = Severity::Note;
    Kind kind = Kind::ChannelWithoutFunctions;
    QString text;
    // "PAN › PAN › set 'home'": channel attribute, function, set, as far as the finding goes.
    QString where;
    // The channel, function and set concerned, for the window to select them: the channel's
    // UID, the function's position in its channel and the set's in its function (-1: none).
    qint64 channelUid = 0;
    int function = -1;
    int set = -1;
};

struct Set
{
    QString name;
    // In the channel's resolution (0-255, or 0-65535 for a channel with a fine byte).
    qint64 from = 0;
    qint64 to = 0;
    // The slot of the function's wheel the set shows; -1 for none.
    int slot = -1;
    // The set's identity in the editor (0 when it has none): how the window finds its row.
    qint64 id = 0;
};

struct Function
{
    QString subattribute;
    // The attribute its ranges are saved under: its own, or its channel's.
    QString attribute;
    // The function's DMX range at 24-bit resolution (0-16777215), as the file holds it.
    qint64 min24 = 0;
    qint64 max24 = 0;
    QString physFrom;
    QString physTo;
    // The number (counted from 1) of the wheel a scroller function picks slots of; -1 for none.
    // Other functions show the slots of the wheel of their own sub-attribute.
    int wheel = -1;
    QList<Set> sets;
    // The function's identity in the editor (0 when it has none).
    qint64 id = 0;
};

struct Channel
{
    qint64 uid = 0;
    QString attribute;
    qint64 coarse = 0;
    // 0 for an 8-bit channel.
    qint64 fine = 0;
    // As the list holds them; empty for none.
    QString highlight;
    QString defaultValue;
    QList<Function> functions;
};

struct Wheel
{
    // Counted from 0.
    int index = 0;
    // The function whose sets show the wheel's slots.
    QString subattribute;
    // The slot numbers the wheel has.
    QList<int> slotNumbers;
    // The colour of each slot that has one, as 0xRRGGBB by slot number (black is none).
    QHash<int, quint32> colours;
    // The medium's name of each slot that has one, by slot number.
    QHash<int, QString> mediaNames;

    bool operator==(const Wheel &other) const
    {
        return index == other.index && subattribute == other.subattribute
            && slotNumbers == other.slotNumbers && colours == other.colours
            && mediaNames == other.mediaNames;
    }
    bool operator!=(const Wheel &other) const { return !(*this == other); }
};

// An element the fixture keeps from its file without editing it (a macro collection, a 3D
// model, RDM notifications), as far as the checks need it.
struct KeptElement
{
    // What it was kept with: the fixture as a whole, or a channel, function or set, which it
    // goes with.
    enum class Within { Fixture, Channel, Function, Set };
    Within within = Within::Fixture;
    // The channel's UID, the function's or the set's identity; 0 within the fixture.
    qint64 id = 0;
    // As the file spells it.
    QString name;
    // Its child elements: the macros of a macro collection.
    int parts = 0;
    // The attribute names it names, each once.
    QStringList refers;
};

struct Fixture
{
    QList<Channel> channels;
    QList<Wheel> wheels;
    QString beamAngle;
    QList<KeptElement> kept;
};

// The highest DMX value of a channel: 255, or 65535 with a fine byte.
qint64 channelMaximum(const Channel &channel);
// A function's 24-bit range in its channel's resolution: the first value it reaches from
// below and the last it reaches from above.
qint64 functionFrom(const Channel &channel, const Function &function);
qint64 functionTo(const Channel &channel, const Function &function);

// A set's range with its ends in order, as the console reads a set given backwards.
std::pair<qint64, qint64> setRange(const Set &set);
// "12-40", or "12" for a single value.
QString rangeText(qint64 from, qint64 to);
// Whether the function is one continuous control: no sets, or sets that are all single values
// marking points on it (pan at its centre, a dimmer's ends). The values between are meant to
// be reached, so they are no gap.
bool isContinuous(const Function &function);

// One check each, over one channel; the fixture gives what a channel alone does not know
// (the wheels, the beam angle).
QList<Finding> checkChannelNumbers(const Channel &channel);
QList<Finding> checkValues(const Channel &channel);
QList<Finding> checkRanges(const Channel &channel);
QList<Finding> checkCoverage(const Channel &channel);
QList<Finding> checkSetNames(const Channel &channel);
QList<Finding> checkWheelSlots(const Channel &channel, const Fixture &fixture);
QList<Finding> checkFunctions(const Channel &channel, const Fixture &fixture);
// The wheel whose slots the function's sets show: the one of its sub-attribute, or the one its
// wheel number names; nullptr when there is none.
const Wheel *wheelOf(const Function &function, const Fixture &fixture);
// Wheel slots that no set of any channel shows.
QList<Finding> checkUnusedWheelSlots(const Fixture &fixture);
// Two slots of one wheel with the same medium and colour: one of them is likely a typing slip.
QList<Finding> checkRepeatedWheelSlots(const Fixture &fixture);
// The wheel findings: unused slots, then repeated ones.
QList<Finding> checkWheels(const Fixture &fixture);

// What the fixture keeps from its file, once ("kept from the file: 2 fixture macros, 1 3D
// model"), and each attribute something kept names that no channel has any more.
QList<Finding> checkKept(const Fixture &fixture);

// Every check over one channel, in the order above.
QList<Finding> checkChannel(const Channel &channel, const Fixture &fixture);
// Every check over the whole fixture: channel by channel in list order, then the wheels, then
// what is kept from the file.
QList<Finding> checkFixture(const Fixture &fixture);

QString severityText(Severity severity);
// Every kind, in the order of the enumeration, and a short name of each for counts.
QList<Kind> allKinds();
QString kindName(Kind kind);

} // namespace Checks
