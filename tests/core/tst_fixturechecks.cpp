/*
 * Runs Checks::checkFixture on small fixtures built by hand, on an imported file and on the live
 * editor, and compares what it reports with exact lists. The helpers build a Checks::Fixture from
 * channels, functions and sets; a data function puts one in each row and the paired test compares
 * the kinds or texts returned, so a finding too many fails a row just as a missing one does. The
 * last tests import XML into an EditorFixture, read the working tables back with
 * readCheckedFixture and compare whole lines of text.
 */
#include "EditorFixture.h"
#include "core/FixtureChecks.h"
#include "edit/CheckedFixtureReader.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/ListTable.h"
#include "import/ImportCommand.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Checks::Kind;
using Checks::Severity;

// QTest stores and fetches the values of data columns by their meta type. The macro specialises a
// Qt template and therefore has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(Checks::Fixture)
Q_DECLARE_METATYPE(QList<Kind>)
Q_DECLARE_METATYPE(QList<Checks::KeptElement>)

namespace {

// 24-bit ends of a range given in 8-bit values, as the working tables hold a function's range.
qint64 at24(qint64 value8)
{
    // 65793 is 0x010101, which repeats the 8-bit value in all three bytes: 0 stays 0, 128 gives
    // 8421504 and 255 gives 16777215, so full scale lands exactly on full scale.
    return value8 * 65793;
}

// The function's ends are given in 8-bit values and widened to 24 bits, but the sets are kept as
// given, in the channel's own resolution: on a 16-bit channel a set runs to 65535 beside a to8 of
// 255. A wheel of -1 stands for no wheel.
Checks::Function function(const QString &subattribute, qint64 from8, qint64 to8,
    const QList<Checks::Set> &sets, int wheel = -1)
{
    Checks::Function result;
    result.subattribute = subattribute;
    result.min24 = at24(from8);
    result.max24 = at24(to8);
    // A physical range with some extent, so that only a test which overwrites both ends with the
    // same value can get NoPhysicalRange.
    result.physFrom = u"0"_s;
    result.physTo = u"1"_s;
    result.sets = sets;
    result.wheel = wheel;
    return result;
}

// The uid is taken from the coarse number, so channels of one fixture need different coarse
// numbers to be told apart. Changing coarse afterwards, as the pan rows do, leaves the uid as it
// was. A fine of 0 makes an 8-bit channel.
Checks::Channel channel(
    const QString &attribute, qint64 coarse, qint64 fine, const QList<Checks::Function> &functions)
{
    Checks::Channel result;
    result.uid = int(coarse);
    result.attribute = attribute;
    result.coarse = coarse;
    result.fine = fine;
    result.functions = functions;
    return result;
}

// The default beam angle of 19 does no harm in rows without a zoom channel, but with one it is
// itself a finding, so tests with a zoom pass their own.
Checks::Fixture fixture(const QList<Checks::Channel> &channels,
    const QList<Checks::Wheel> &wheels = {}, const QString &beamAngle = u"19"_s)
{
    Checks::Fixture result;
    result.channels = channels;
    result.wheels = wheels;
    result.beamAngle = beamAngle;
    return result;
}

// A dimmer whose one function is covered by one set: nothing to say about it.
Checks::Channel cleanDimmer(qint64 coarse = 1)
{
    // One set over the whole 0-255 leaves no gap, no overlap and nothing outside the function, so
    // the rows for 512 and 513 test the channel number alone.
    return channel(u"DIM"_s, coarse, 0, {function(u"DIM"_s, 0, 255, {{u"Dim"_s, 0, 255, -1}})});
}

// With the default Within::Fixture the element hangs on no particular channel and id stays 0. For
// the other values id is the uid of the channel or the id of the function or set that held the
// element.
Checks::KeptElement kept(const QString &name, int parts = 0, const QStringList &refers = {},
    Checks::KeptElement::Within within = Checks::KeptElement::Within::Fixture, qint64 id = 0)
{
    Checks::KeptElement element;
    element.name = name;
    element.parts = parts;
    element.refers = refers;
    element.within = within;
    element.id = id;
    return element;
}

} // namespace

// Each check with the smallest fixture that shows it and one beside it that must not.
class TestFixtureChecks : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs a slot once for each row of the slot with the same name plus _data, so the two
    // names have to stay a pair, and QFETCH has to name the columns with the types they were added
    // with.
    void findings_data();
    void findings();
    void findingSaysWhatAndWhere();
    void keptFromTheFile_data();
    void keptFromTheFile();
    void exportedFixtureIsChecked();
    void liveChecksAfterADeletedPartner();
};

void TestFixtureChecks::findings_data()
{
    QTest::addColumn<Checks::Fixture>("input");
    QTest::addColumn<QList<Kind>>("kinds");

    QTest::newRow("clean dimmer") << fixture({cleanDimmer()}) << QList<Kind> {};
    QTest::newRow("channel 512 is the last") << fixture({cleanDimmer(512)}) << QList<Kind> {};
    QTest::newRow("channel 513") << fixture({cleanDimmer(513)})
                                 << QList<Kind> {Kind::ChannelAbove512};

    // Coarse 511 and fine 512 are neighbours and both within the limit, which makes this the
    // highest 16-bit pair there can be.
    Checks::Channel pan
        = channel(u"PAN"_s, 511, 512, {function(u"PAN"_s, 0, 255, {{u"All"_s, 0, 65535, -1}})});
    // Each row gets its own copy, so pan can be altered between the rows and the earlier ones keep
    // their values. The assignments therefore belong directly before the row they are meant for.
    pan.functions[0].physTo = u"540"_s;
    QTest::newRow("16-bit pan ending on 512") << fixture({pan}) << QList<Kind> {};
    // Coarse 512 is still allowed and only the fine number goes past it, hence FineAbove512
    // without a ChannelAbove512 beside it.
    pan.coarse = 512;
    pan.fine = 513;
    QTest::newRow("fine channel 513") << fixture({pan}) << QList<Kind> {Kind::FineAbove512};
    // Channel 2 lies between coarse 1 and fine 3. Both numbers are far below 512, so their
    // distance is all there is to report.
    pan.coarse = 1;
    pan.fine = 3;
    QTest::newRow("fine channel apart from its coarse")
        << fixture({pan}) << QList<Kind> {Kind::FineNotNextToCoarse};

    // Without a fine number the values run from 0 to 255 with both ends allowed, so 255 and 0
    // pass.
    Checks::Channel values = cleanDimmer();
    values.defaultValue = u"255"_s;
    values.highlight = u"0"_s;
    QTest::newRow("default and highlight at the ends") << fixture({values}) << QList<Kind> {};
    // 256 and -1 each lie one step outside, and default and highlight are reported separately,
    // which gives the same kind twice.
    values.defaultValue = u"256"_s;
    values.highlight = u"-1"_s;
    QTest::newRow("default and highlight beyond 8 bits") << fixture(
        {values}) << QList<Kind> {Kind::ValueBeyondResolution, Kind::ValueBeyondResolution};

    // Both ends of a range belong to it: 0-9 and 10-255 touch without sharing a value.
    QTest::newRow("sets side by side") << fixture({channel(u"SHUTTER"_s, 1, 0,
        {function(u"SHUTTER"_s, 0, 255, {{u"Closed"_s, 0, 9, -1}, {u"Open"_s, 10, 255, -1}})})})
                                       << QList<Kind> {};
    // Only the value 10 lies in both sets, and that is enough for a finding.
    QTest::newRow("sets overlapping by one value") << fixture({channel(u"SHUTTER"_s, 1, 0,
        {function(u"SHUTTER"_s, 0, 255, {{u"Closed"_s, 0, 10, -1}, {u"Open"_s, 10, 255, -1}})})})
                                                   << QList<Kind> {Kind::SetsOverlap};
    // The set ends at 200 in a function that ends at 127. It also shares 128-200 with the set of
    // the next function, yet no SetsOverlap is expected: sets are compared within their own
    // function.
    QTest::newRow("set beyond its function") << fixture({channel(u"SHUTTER"_s, 1, 0,
        {function(u"SHUTTER"_s, 0, 127, {{u"Open"_s, 0, 200, -1}}),
            function(u"STROBE"_s, 128, 255, {{u"Strobe"_s, 128, 255, -1}})})})
                                             << QList<Kind> {Kind::SetOutsideFunction};
    // The functions share 100-127. Each set fits its own function exactly, so the functions'
    // overlap is the one finding.
    QTest::newRow("functions overlapping") << fixture({channel(u"SHUTTER"_s, 1, 0,
        {function(u"SHUTTER"_s, 0, 127, {{u"Open"_s, 0, 127, -1}}),
            function(u"STROBE"_s, 100, 255, {{u"Strobe"_s, 100, 255, -1}})})})
                                           << QList<Kind> {Kind::FunctionsOverlap};
    // Values 10 to 19 belong to no set.
    QTest::newRow("gap between sets") << fixture({channel(u"SHUTTER"_s, 1, 0,
        {function(u"SHUTTER"_s, 0, 255, {{u"Closed"_s, 0, 9, -1}, {u"Open"_s, 20, 255, -1}})})})
                                      << QList<Kind> {Kind::RangeNotCovered};
    // A function with no set at all is not taken for one large gap; RangeNotCovered needs sets
    // that leave something out.
    QTest::newRow("a function without sets")
        << fixture({channel(u"DUMMY"_s, 1, 0, {function(u"DUMMY"_s, 0, 255, {})})})
        << QList<Kind> {};
    // Both sets hold a single value, which leaves 1-254 uncovered, yet nothing is expected: sets
    // that are mere points mark a range and do not divide it.
    QTest::newRow("a continuous range marked by points") << fixture({channel(u"DIM"_s, 1, 0,
        {function(u"DIM"_s, 0, 255, {{u"Min"_s, 0, 0, -1}, {u"Max"_s, 255, 255, -1}})})})
                                                         << QList<Kind> {};
    // A name of one blank counts as empty, and the two sets called 'Open' give one finding between
    // them. The ranges join up, so the names are all that is wrong.
    QTest::newRow("names empty and twice")
        << fixture({channel(u"GOBO1"_s, 1, 0,
               {function(u"GOBO1"_s, 0, 255,
                   {{u" "_s, 0, 9, -1}, {u"Open"_s, 10, 99, -1}, {u"Open"_s, 100, 255, -1}})})})
        << QList<Kind> {Kind::EmptySetName, Kind::DuplicateSetName};

    // The wheel's own number is 0 while the functions below name wheel 1; the slot findings
    // expected from them show that the two are meant to meet. The last list holds the slots the
    // wheel has.
    const Checks::Wheel wheel {0, u"COLOR1"_s, {0, 1}};
    QTest::newRow("every slot shown") << fixture(
        {channel(u"COLOR1"_s, 1, 0,
            {function(
                u"COLOR1"_s, 0, 255, {{u"White"_s, 0, 127, 0}, {u"Red"_s, 128, 255, 1}}, 1)})},
        {wheel}) << QList<Kind> {};
    // Blue selects slot 2, which the wheel does not have, and slot 1 is then shown by no set, so
    // one wrong number leads to both findings.
    QTest::newRow("a slot missing, a slot unused") << fixture(
        {channel(u"COLOR1"_s, 1, 0,
            {function(
                u"COLOR1"_s, 0, 255, {{u"White"_s, 0, 127, 0}, {u"Blue"_s, 128, 255, 2}}, 1)})},
        {wheel}) << QList<Kind> {Kind::MissingWheelSlot, Kind::UnusedWheelSlot};
    // An open set on the wheel with slots selects none; the spin on the same wheel turns it
    // and is no slot's.
    QTest::newRow("a set of the wheel without a slot, and its spin") << fixture(
        {channel(u"COLOR1"_s, 1, 0,
            {function(u"COLOR1"_s, 0, 127,
                 {{u"White"_s, 0, 9, 0}, {u"Red"_s, 10, 19, 1}, {u"Open"_s, 20, 127, -1}}, 1),
                function(u"COLOR1_SPIN"_s, 128, 255, {{u"Spin"_s, 128, 255, -1}}, 1)})},
        {wheel}) << QList<Kind> {Kind::SetWithoutSlot};
    // Slots 1 and 2 hold the same medium, as the case of 'Dots' and 'dots' does not count. Slots 0
    // and 3 are both 'Open', but slot 3 has a colour of its own and so is a different slot, which
    // leaves one finding and not two.
    Checks::Wheel repeated {0, u"GOBO1"_s, {0, 1, 2, 3}};
    repeated.mediaNames = {{0, u"Open"_s}, {1, u"Dots"_s}, {2, u"dots"_s}, {3, u"Open"_s}};
    repeated.colours = {{3, 0xff0000}};
    QTest::newRow("two slots of one medium") << fixture(
        {channel(u"GOBO1"_s, 1, 0,
            {function(u"GOBO1"_s, 0, 255,
                {{u"Open"_s, 0, 63, 0}, {u"Dots"_s, 64, 127, 1}, {u"Dots 2"_s, 128, 191, 2},
                    {u"Red open"_s, 192, 255, 3}})})},
        {repeated}) << QList<Kind> {Kind::RepeatedWheelSlot};

    QTest::newRow("channel without functions")
        << fixture({channel(u"DUMMY"_s, 1, 0, {})}) << QList<Kind> {Kind::ChannelWithoutFunctions};
    // The helper's range of 0 to 1 is overwritten with 0 to 0 below, a tilt that covers no angle.
    Checks::Channel tilt
        = channel(u"TILT"_s, 1, 0, {function(u"TILT"_s, 0, 255, {{u"All"_s, 0, 255, -1}})});
    tilt.functions[0].physFrom = u"0"_s;
    tilt.functions[0].physTo = u"0"_s;
    QTest::newRow("tilt without a physical range")
        << fixture({tilt}) << QList<Kind> {Kind::NoPhysicalRange};
    const Checks::Channel zoom
        = channel(u"ZOOM"_s, 1, 0, {function(u"ZOOM"_s, 0, 255, {{u"All"_s, 0, 255, -1}})});
    QTest::newRow("zoom with beam angle 1") << fixture({zoom}, {}, u"1"_s) << QList<Kind> {};
    QTest::newRow("zoom with beam angle 19")
        << fixture({zoom}, {}, u"19"_s) << QList<Kind> {Kind::ZoomBeamAngle};
}

void TestFixtureChecks::findings()
{
    QFETCH(Checks::Fixture, input);
    QFETCH(QList<Kind>, kinds);
    QList<Kind> found;
    QStringList texts;
    for (const Checks::Finding &finding : Checks::checkFixture(input)) {
        found << finding.kind;
        texts << finding.where + u": "_s + finding.text;
    }
    // The lists must agree in order and number as well as in kind. The texts play no part in the
    // result and only show on failure what was found.
    QVERIFY2(found == kinds, qPrintable(texts.join(u'\n')));
}

// The ids and names in these rows are to be read against the fixture the test builds: one channel
// DIM with uid 1, a function DIM with id 7, and a function STROBE whose set has id 8.
void TestFixtureChecks::keptFromTheFile_data()
{
    using Within = Checks::KeptElement::Within;
    QTest::addColumn<QList<Checks::KeptElement>>("elements");
    QTest::addColumn<QStringList>("texts");

    // Body and Instances appear in no text. The next row's << appends to this very list, after the
    // first row has taken its copy, so a row added further down would start from the longer list.
    QList<Checks::KeptElement> usual = {kept(u"Body"_s, 1), kept(u"Instances"_s, 1)};
    QTest::newRow("what every file has") << usual << QStringList {};
    // What is counted depends on the element: two Info elements make 2 revision notes and the
    // macro collection counts its 2 parts, but a model with 3 parts is still 1 model and the RDM
    // notifications carry no number. DIM is a channel of the test's fixture, so its mention adds
    // no second text.
    QTest::newRow("a maker's file")
        << (usual << kept(u"Info"_s) << kept(u"FixtureMacroCollect"_s, 2, {u"DIM"_s})
                  << kept(u"Model"_s, 3) << kept(u"RdmNotifications"_s, 4) << kept(u"Info"_s))
        << QStringList {u"kept from the file: 2 revision notes, 2 fixture macros, 1 3D model, "
                        "RDM notifications"_s};
    // A macro collection without parts is left out, the two models are added up, and Gobos, an
    // element with no wording of its own, is shown under its own name.
    QTest::newRow("an empty macro collection and two models") << QList<Checks::KeptElement> {
        kept(u"FixtureMacroCollect"_s), kept(u"Model"_s), kept(u"Model"_s),
        kept(u"Gobos"_s)} << QStringList {u"kept from the file: 2 3D models, 1 Gobos"_s};
    // A macro step for a channel that went; a sub-attribute's name is a channel's too.
    QTest::newRow("names of channels gone and still there")
        << QList<Checks::KeptElement> {kept(
               u"FixtureMacroCollect"_s, 1, {u"SHUTTER"_s, u"dim"_s, u"STROBE"_s})}
        << QStringList {u"kept from the file: 1 fixture macro"_s,
               u"Fixture macros kept from the file name SHUTTER, which no channel has."_s};
    // What was kept with a channel, function or set goes with it.
    QTest::newRow("with a channel, function and set gone") << QList<Checks::KeptElement> {
        kept(u"Model"_s, 0, {u"ZOOM"_s}, Within::Channel, 99),
        kept(u"Model"_s, 0, {}, Within::Function, 99),
        kept(u"Model"_s, 0, {}, Within::Set, 99)} << QStringList {};
    // Here uid 1 and the ids 7 and 8 exist, so all three models count and the reference to ZOOM is
    // reported. With id 99 in the row above, neither the models nor their ZOOM are mentioned.
    QTest::newRow("with a channel, function and set there")
        << QList<Checks::KeptElement> {kept(u"Model"_s, 0, {}, Within::Channel, 1),
               kept(u"Model"_s, 0, {}, Within::Function, 7),
               kept(u"Model"_s, 0, {u"ZOOM"_s}, Within::Set, 8)}
        << QStringList {u"kept from the file: 3 3D models"_s,
               u"3D models kept from the file name ZOOM, which no channel has."_s};
}

void TestFixtureChecks::keptFromTheFile()
{
    QFETCH(QList<Checks::KeptElement>, elements);
    QFETCH(QStringList, texts);
    // The two functions and their sets cover 0-255 without gap or overlap, so the texts found come
    // from the kept elements alone. The 8 at the end of the Strobe set is its id.
    Checks::Channel dimmer = channel(u"DIM"_s, 1, 0,
        {function(u"DIM"_s, 0, 127, {{u"Dim"_s, 0, 127, -1}}),
            function(u"STROBE"_s, 128, 255, {{u"Strobe"_s, 128, 255, -1, 8}})});
    dimmer.functions[0].id = 7;
    Checks::Fixture input = fixture({dimmer});
    input.kept = elements;
    QStringList found;
    for (const Checks::Finding &finding : Checks::checkFixture(input))
        found << finding.text;
    QCOMPARE(found, texts);
}

// What the list shows and what a click selects.
void TestFixtureChecks::findingSaysWhatAndWhere()
{
    // The dimmer gives nothing. The shutter's sets share the value 10 and stop at 200, which gives
    // two findings, the overlap first.
    const Checks::Fixture input = fixture({cleanDimmer(),
        channel(u"SHUTTER"_s, 2, 0,
            {function(
                u"SHUTTER"_s, 0, 255, {{u"Closed"_s, 0, 10, -1}, {u"Open"_s, 10, 200, -1}})})});
    const QList<Checks::Finding> found = Checks::checkFixture(input);
    QCOMPARE(found.size(), 2);
    const Checks::Finding &overlap = found.at(0);
    QCOMPARE(overlap.severity, Severity::Warning);
    QCOMPARE(overlap.where, u"SHUTTER \u203a SHUTTER \u203a set 'Open'"_s);
    QCOMPARE(overlap.text, u"Sets 'Closed' (0-10) and 'Open' (10-200) overlap."_s);
    QCOMPARE(overlap.channelUid, qint64(2));
    QCOMPARE(overlap.function, 0);
    // The overlap is laid on the later of the two sets, index 1, though its text names both. The
    // gap further down belongs to no set and has -1 there.
    QCOMPARE(overlap.set, 1);
    const Checks::Finding &gap = found.at(1);
    QCOMPARE(gap.severity, Severity::Note);
    QCOMPARE(gap.text, u"No set covers DMX 201-255."_s);
    QCOMPARE(gap.set, -1);

    // A 16-bit channel reads its function's 24-bit range at 16 bits.
    Checks::Channel pan = channel(u"PAN"_s, 1, 2, {function(u"PAN"_s, 0, 255, {})});
    QCOMPARE(Checks::functionFrom(pan, pan.functions.at(0)), 0);
    QCOMPARE(Checks::functionTo(pan, pan.functions.at(0)), 65535);
    QCOMPARE(Checks::channelMaximum(pan), 65535);

    // A 16-bit value belongs to a function where its 24-bit scaling (v * 256 + v / 256) falls
    // within the function's range: the editor stores a function typed as starting at 32768 as
    // 8388735, and the set at 32768 is inside it.
    Checks::Function rotate = function(u"PAN_ROTATE"_s, 0, 255, {{u"Spin"_s, 32768, 65535, -1}});
    // 32768 * 256 + 32768 / 256 is 8388736, one above this start, while 32767 scales to 8388479
    // and falls below it. The first value inside is therefore 32768.
    rotate.min24 = 8388735;
    const Checks::Channel rotating = channel(u"PAN"_s, 1, 2, {rotate});
    QCOMPARE(Checks::functionFrom(rotating, rotate), 32768);
    QVERIFY(Checks::checkRanges(rotating).isEmpty());
    // One above the 8388736 that 32768 scales to, so the function now begins at 32769. The channel
    // is built again because rotating holds a copy with the earlier start.
    rotate.min24 = 8388737;
    QCOMPARE(Checks::functionFrom(channel(u"PAN"_s, 1, 2, {rotate}), rotate), 32769);

    // An empty beam angle field is said as such.
    const Checks::Channel zoom = channel(u"ZOOM"_s, 1, 0, {function(u"ZOOM"_s, 0, 255, {})});
    // The last {} is an empty QString for the beam angle and keeps the helper's default of 19 out.
    const QList<Checks::Finding> angle = Checks::checkFunctions(zoom, fixture({zoom}, {}, {}));
    QCOMPARE(angle.size(), 1);
    QVERIFY2(angle.at(0).text.contains(u"should be 1, not empty:"_s), qPrintable(angle.at(0).text));
}

// The working tables as the export walks them: a moving head with a 16-bit pan and tilt, a
// colour wheel, a gobo wheel and a zoom.
void TestFixtureChecks::exportedFixtureIsChecked()
{
    EditorFixture editor;
    QVERIFY(editor.isValid());
    // The folder comes from a macro set by the build and is joined to the file name by the
    // preprocessor's literal concatenation, so the macro has to be a string literal.
    QFile file(QStringLiteral(RIGWRIGHT_QXF_DATA "/movinghead_expected.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(importFixture(editor.workspace(), file.readAll()).ok);
    // The channels and wheels come from the working tables, but the beam angle is a header field
    // of the document and has to be handed in. The result is optional and must be tested before it
    // is dereferenced below.
    const std::optional<Checks::Fixture> read = readCheckedFixture(
        editor.connection(), editor.document().headerText(HeaderField::BeamAngle));
    QVERIFY(read);
    QStringList lines;
    for (const Checks::Finding &finding : Checks::checkFixture(*read))
        lines << Checks::severityText(finding.severity) + u" "_s + finding.where + u": "_s
                + finding.text;
    // These counts show that the whole file was read, so that the short list of findings is not
    // owed to channels that never arrived.
    QCOMPARE(read->channels.size(), 9);
    QCOMPARE(read->wheels.size(), 2);
    // Its tilt's fine byte is channel 11, as the definition it came from has it; the wheels'
    // slots are all shown, and pan, dimmer and zoom are ranges marked by points. The colour
    // wheel's rainbow and the gobo shake are sets of the slot function that select no slot.
    QCOMPARE(lines,
        QStringList({u"note TILT: Fine channel 11 does not follow coarse channel 3."_s,
            u"note COLOR1 \u203a COLOR1 \u203a set 'Rainbow': Set 'Rainbow' selects no slot of "
            "wheel 1, which has slots."_s,
            u"note GOBO1 \u203a GOBO1 \u203a set 'Stars shake': Set 'Stars shake' selects no "
            "slot of wheel 2, which has slots."_s}));
}

QTEST_MAIN(TestFixtureChecks)
// Two DUMMY channels share their function's key, so each exports the saved ranges that match
// its own. Deleting one leaves the other the key's only function, which then takes the newest
// saved ranges: the channel nobody touched reads differently, and the live checks see it.
void TestFixtureChecks::liveChecksAfterADeletedPartner()
{
    EditorFixture editor;
    QVERIFY(editor.isValid());
    // The two functions split the 24-bit range between them: 8421504 is what 128 scales to, so the
    // first holds 0-128, and the second starts one above and holds 129-255. The sets follow the
    // same split.
    QVERIFY(
        importFixture(editor.workspace(), R"(<ORVO><FixtureType name="D" mode="1"><Modules><Module>
   <ChannelType attribute="DUMMY" coarse="1"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
     min_dmx_24="0" max_dmx_24="8421504"><ChannelSet index="0" name="Low" from_dmx="0" to_dmx="128"/>
     </ChannelFunction></ChannelType>
   <ChannelType attribute="DUMMY" coarse="2"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
     min_dmx_24="8421505" max_dmx_24="16777215"><ChannelSet index="0" name="High" from_dmx="129" to_dmx="255"/>
     </ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)")
            .ok);
    const auto lines = [](const QList<Checks::Finding> &findings) {
        QStringList result;
        for (const Checks::Finding &f : findings)
            result << f.where + u": "_s + f.text;
        return result;
    };
    // Reads the working tables anew and checks them from the start. This is the measure for the
    // live checks, which have to arrive at the same lines in the same order.
    const auto fresh = [&lines, &editor] {
        return lines(Checks::checkFixture(*readCheckedFixture(
            editor.connection(), editor.document().headerText(HeaderField::BeamAngle))));
    };
    QCOMPARE(lines(editor.edits().checks().findings()), fresh());
    // Has to be taken ahead of the deletion, as the loop at the end asks whether each remaining
    // line was there before.
    const QStringList before = fresh();

    // The second channel goes; the first is not touched by the command.
    ListTable &dmx = editor.document().ListBoxDMXChannels();
    // deleteChannel works on the selected row; index 1 is the channel with coarse 2.
    dmx.setListIndex(1);
    QVERIFY(editor.edits().deleteChannel().ok);
    QVERIFY(editor.edits().lastPassFollowedTheEdit());
    QCOMPARE(lines(editor.edits().checks().findings()), fresh());
    // The first channel keeps its own ranges, and with them its findings: the deleted
    // channel's only go.
    for (const QString &line : fresh())
        QVERIFY2(before.contains(line), qPrintable(line));
}

#include "tst_fixturechecks.moc"
