/*
 * Imports a small fixture type into a fresh editor, runs one or more edits through the command
 * classes, and compares the exported file with what it should be. Exports are flattened to text
 * lines, so an expected result is the earlier list of lines with just the edited ones replaced or
 * removed, and a change anywhere else in the listed channels, functions, sets or wheels fails the
 * comparison. Edits act on the document's current channel, set row and function, so a test has to
 * select these before it calls a command. Some tests import or build another fixture type first
 * and then take a new baseline.
 */
#include "EditorFixture.h"
#include "ListLookups.h"
#include "channel/commands/ChannelCommands.h"
#include "channelset/commands/SetCommands.h"
#include "db/ChannelRecord.h"
#include "edit/ChannelSetList.h"
#include "edit/CheckedFixtureReader.h"
#include "edit/FixtureEdits.h"
#include "import/ImportCommand.h"
#include "wizard/commands/GelStringCommands.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Functions that share what names them: two DUMMY channels, and a shutter that is closed and
// open, strobes, and is open again.
const QByteArray kFixture
    = R"(<ORVO><FixtureType name="Spot" manufacturer="Acme" mode="1"><Modules><Module>
   <ChannelType attribute="DUMMY" coarse="1"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
     from="0" to="10" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet name="Low" from_dmx="0" to_dmx="127"/><ChannelSet name="High" from_dmx="128" to_dmx="255"/>
     </ChannelFunction></ChannelType>
   <ChannelType attribute="DUMMY" coarse="2"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
     from="0" to="20" physfrom="0" physto="2" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet name="Off" from_dmx="0" to_dmx="255"/></ChannelFunction></ChannelType>
   <ChannelType attribute="SHUTTER" coarse="3"><ChannelFunction subattribute="SHUTTER" attribute="SHUTTER"
     from="0" to="1" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="2039583">
     <ChannelSet name="Closed" from_dmx="0" to_dmx="15"/><ChannelSet name="Open" from_dmx="16" to_dmx="31"/>
     </ChannelFunction>
     <ChannelFunction subattribute="STROBE" attribute="SHUTTER" from="1" to="25" physfrom="1" physto="25"
     min_dmx_24="2105376" max_dmx_24="14737631"><ChannelSet name="Strobe" from_dmx="32" to_dmx="223"/>
     </ChannelFunction>
     <ChannelFunction subattribute="SHUTTER" attribute="SHUTTER" from="0" to="1" physfrom="0" physto="1"
     min_dmx_24="14737632" max_dmx_24="16777215"><ChannelSet name="OpenAgain" from_dmx="224" to_dmx="255"/>
     </ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// The channel tree of an exported file, one line per channel, function and set, and the
// wheels: what a console reads of it.
QStringList treeOf(const QByteArray &file)
{
    QStringList lines;
    QXmlStreamReader xml(file);
    // readNextStartElement() also returns false at an end tag, which would stop the walk after the
    // first closed element. The atEnd() test keeps it going, and the check below skips those end
    // tags. Malformed XML makes atEnd() true, so the lines read up to the error are returned.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // A missing attribute gives an empty view, so a function without a wheel yields a line
        // ending in "wheel " with the trailing space. The expected strings in the tests rely on
        // that space. The views point into `a`, which lives until the end of this pass.
        const auto value = [&a](const char *name) { return a.value(QLatin1String(name)); };
        if (xml.name() == "ChannelType"_L1) {
            lines << u"channel %1 coarse %2 default %3"_s.arg(
                value("attribute"), value("coarse"), value("default"));
        } else if (xml.name() == "ChannelFunction"_L1) {
            // Ranges are printed as the file has them: functions in 24-bit values, sets in 8-bit
            // ones. For example, DMX 32 at the start of a function is 32 * 65793 = 2105376.
            lines << u"  function %1 %2..%3 enc %4..%5 phys %6..%7 wheel %8"_s.arg(
                value("subattribute"), value("min_dmx_24"), value("max_dmx_24"), value("from"),
                value("to"), value("physfrom"), value("physto"), value("wheel"));
        } else if (xml.name() == "ChannelSet"_L1) {
            lines << u"    set %1 %2..%3 slot %4"_s.arg(
                value("name"), value("from_dmx"), value("to_dmx"), value("slot_index"));
        } else if (xml.name() == "Wheel"_L1 || xml.name() == "Slot"_L1) {
            lines << u"%1 %2 %3"_s.arg(xml.name(), value("index"), value("media_name"));
        }
    }
    return lines;
}

// The lines of one channel (the `nth` with the attribute), its functions and sets.
QStringList channelOf(const QStringList &tree, const QString &attribute, int nth = 0)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : tree) {
        if (line.startsWith(u"channel "_s)) {
            // The space after the attribute stops COLOR1 from matching a longer name that begins
            // with it. `nth` is counted down only when the attribute matches, because && skips it
            // otherwise; once the wanted channel is found it goes below zero, so a later channel
            // cannot match.
            inside = line.startsWith(u"channel "_s + attribute + u' ') && nth-- == 0;
        } else if (!line.startsWith(u' ')) {
            // Wheel and slot lines are not indented, so they end the channel before them and stay
            // out of its lines.
            inside = false;
        }
        if (inside)
            lines << line;
    }
    return lines;
}

} // namespace

// Each edit changes what it names and nothing else, where functions and sets share the
// names and sub-attributes that an edit would otherwise find them by.
class TestIdentity : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls this before each test function and again for each data row, so edits made
        // by one never reach the next.
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
        {
            const EditResult r = importFixture(m_editor->workspace(), kFixture);
            QVERIFY2(r.ok, qPrintable(r.messages.join(u"; "_s)));
        }
        // The baseline is taken from an export, not from kFixture itself, so whatever import and
        // export do to the text is on both sides of a comparison and only the edit shows.
        m_before = treeOf(exported());
        QVERIFY(!m_before.isEmpty());
    }
    void cleanup() { m_editor.reset(); }

    void panelEditsTheChosenFunctionOnly();
    void renamedSetStaysInItsFunction();
    void deletingLeavesTheOthersAsTheyWere_data();
    void deletingLeavesTheOthersAsTheyWere();
    void gelStringKeepsItsWheel_data();
    void gelStringKeepsItsWheel();
    void realShutterFromTwoFunctionsOfOneSubattribute();
    void panelAfterAFunctionLostItsLastSet();
    void renamedOnlySetKeepsItsFunctionsRanges();
    void twoWheelsOfOneSubattribute();

private:
    // Goes through m_editor, so it can be used only between init() and cleanup().
    FixtureDocument &doc() { return m_editor->document(); }
    QByteArray exported();
    void selectChannel(const QString &attribute, int nth = 0);
    int setRow(const QString &name) const;
    void chooseSet(const QString &name);
    // Saves the set `name` of the current channel under `newName`, as the set dialog does when
    // only the name is changed.
    void renameSet(const QString &name, const QString &newName);

    std::unique_ptr<EditorFixture> m_editor;
    // The exported lines of kFixture before any edit. They no longer apply once a test imports
    // another fixture type or starts again, so those tests take their own baseline.
    QStringList m_before;
};

QByteArray TestIdentity::exported()
{
    return m_editor->exported();
}

void TestIdentity::selectChannel(const QString &attribute, int nth)
{
    ListTable &dmx = doc().ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        // Rows with the attribute are counted down, so nth = 1 picks the second DUMMY row. As &&
        // stops at a different attribute, other rows are not counted.
        if (dmx.cellText(row, DmxColumn::Attribute) == attribute && nth-- == 0) {
            selectAfresh(dmx, row);
            return;
        }
    }
    // QFAIL, like QVERIFY in the helpers below, returns from the helper only. The calling test
    // goes on, but it is already recorded as failed.
    QFAIL("no such channel");
}

int TestIdentity::setRow(const QString &name) const
{
    return rowWithText(m_editor->document().ListBoxChannelSets(), SetColumn::Label, name);
}

void TestIdentity::chooseSet(const QString &name)
{
    const int row = setRow(name);
    QVERIFY(row >= 0);
    // The list index and the click handler get the same row, so the list and the panel agree on
    // the chosen set. The tests then read and edit the panel's function, which depends on this
    // choice.
    doc().ListBoxChannelSets().setListIndex(row);
    ListBoxChannelSets_CellClick(doc(), row, SetColumn::Label);
}

void TestIdentity::renameSet(const QString &name, const QString &newName)
{
    const int row = setRow(name);
    QVERIFY(row >= 0);
    const ListTable &sets = doc().ListBoxChannelSets();
    SetInput input;
    // The opened set is taken from the row rather than looked up by name, since two sets may share
    // a name. The other inputs are read from the same row before saving, which leaves the name as
    // the only difference.
    input.opened = SetCommands(m_editor->edits()).openedSet(row);
    input.subattribute = sets.cellText(row, SetColumn::SubAttribute);
    input.name = newName;
    input.dmxFrom = sets.cellText(row, SetColumn::DmxFrom);
    input.dmxTo = sets.cellText(row, SetColumn::DmxTo);
    QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);
}

void TestIdentity::panelEditsTheChosenFunctionOnly()
{
    selectChannel(u"SHUTTER"_s);
    chooseSet(u"OpenAgain"_s);
    // 14737632 is 224 * 65793, the start of the second SHUTTER function. This proves that the
    // panel has moved to it before the edit; the first one would show 0.
    QCOMPARE(doc().panelText(PanelField::DmxRangeFrom), u"14737632"_s);
    QVERIFY(ChannelCommands(m_editor->edits()).setFunctionRange(PanelField::EncoderTo, u"50"_s).ok);

    QStringList expected = m_before;
    // The whole line is searched for, range included, because both SHUTTER functions have the same
    // sub-attribute, encoder range and physical range.
    const int second
        = expected.indexOf(u"  function SHUTTER 14737632..16777215 enc 0..1 phys 0..1 wheel "_s);
    QVERIFY(second >= 0);
    expected[second] = u"  function SHUTTER 14737632..16777215 enc 0..50 phys 0..1 wheel "_s;
    QCOMPARE(treeOf(exported()), expected);

    // The first SHUTTER function shows its own ranges, untouched.
    chooseSet(u"Closed"_s);
    QCOMPARE(doc().panelText(PanelField::EncoderTo), u"1"_s);
    QCOMPARE(doc().panelText(PanelField::DmxRangeTo), u"2039583"_s);
}

void TestIdentity::renamedSetStaysInItsFunction()
{
    selectChannel(u"SHUTTER"_s);
    renameSet(u"OpenAgain"_s, u"Open2"_s);

    QStringList expected = m_before;
    // The space after the name keeps the replacement to the whole name, so the set "Open" in the
    // first function is left alone.
    expected.replaceInStrings(u"set OpenAgain "_s, u"set Open2 "_s);
    QCOMPARE(treeOf(exported()), expected);
    // The list says which SHUTTER function each set belongs to.
    const ListTable &sets = doc().ListBoxChannelSets();
    // The number in brackets appears only where a sub-attribute has more than one function in the
    // channel: the two SHUTTER functions get (1) and (2), while STROBE stays plain.
    QCOMPARE(sets.data(sets.index(setRow(u"Closed"_s), SetColumn::SubAttribute), Qt::DisplayRole)
                 .toString(),
        u"SHUTTER (1)"_s);
    QCOMPARE(sets.data(sets.index(setRow(u"Open2"_s), SetColumn::SubAttribute), Qt::DisplayRole)
                 .toString(),
        u"SHUTTER (2)"_s);
    QCOMPARE(sets.data(sets.index(setRow(u"Strobe"_s), SetColumn::SubAttribute), Qt::DisplayRole)
                 .toString(),
        u"STROBE"_s);
}

void TestIdentity::deletingLeavesTheOthersAsTheyWere_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("one of two DUMMY channels, both edited") << u"dummy"_s;
    QTest::newRow("the only set of the second SHUTTER function") << u"set"_s;
}

void TestIdentity::deletingLeavesTheOthersAsTheyWere()
{
    QFETCH(QString, what);
    QStringList expected;
    if (what == u"dummy"_s) {
        // Each DUMMY channel is given ranges of its own; the second is deleted after.
        selectChannel(u"DUMMY"_s, 0);
        QVERIFY(
            ChannelCommands(m_editor->edits()).setFunctionRange(PanelField::EncoderTo, u"77"_s).ok);
        selectChannel(u"DUMMY"_s, 1);
        QVERIFY(
            ChannelCommands(m_editor->edits()).setFunctionRange(PanelField::EncoderTo, u"88"_s).ok);
        // Taken after both edits and before the deletion, so the remaining channel must keep its
        // new range of 77 and not fall back to the imported 10.
        const QStringList edited = treeOf(exported());
        // Index 0 is the channel line and index 1 its first function. value() gives an empty
        // string if the line is missing, which fails the comparison instead of reading out of
        // bounds.
        QCOMPARE(channelOf(edited, u"DUMMY"_s, 0).value(1),
            u"  function DUMMY 0..16777215 enc 0..77 phys 0..1 wheel "_s);
        // deleteChannel() takes no argument and acts on the current channel, here the second
        // DUMMY, which was selected last.
        QVERIFY(m_editor->edits().deleteChannel().ok);
        expected = edited;
        // removeOne() drops the first equal line. That is the right one because the two channels
        // differ in every line: coarse 1 and 2, encoder end 77 and 88, and different set names.
        for (const QString &line : channelOf(edited, u"DUMMY"_s, 1))
            expected.removeOne(line);
    } else {
        selectChannel(u"SHUTTER"_s);
        // deleteChannelSet() takes no argument either, so the row to delete is put in the document
        // first.
        doc().mRowChannelset = setRow(u"OpenAgain"_s);
        QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
        expected = m_before;
        // The function had no other set, so it is expected to go together with it, and the first
        // SHUTTER function with its two sets must remain.
        expected.removeOne(u"  function SHUTTER 14737632..16777215 enc 0..1 phys 0..1 wheel "_s);
        expected.removeOne(u"    set OpenAgain 224..255 slot "_s);
    }
    QCOMPARE(treeOf(exported()), expected);
}

void TestIdentity::gelStringKeepsItsWheel_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("a frame renamed") << u"rename"_s;
    QTest::newRow("a frame deleted") << u"delete"_s;
    QTest::newRow("the channel saved in its dialog") << u"channel"_s;
}

void TestIdentity::gelStringKeepsItsWheel()
{
    QFETCH(QString, edit);
    QVERIFY(m_editor->edits().newScrollerFixtureType().ok);
    const QString uid = doc().mUIDCurrent;
    const QList<GelString::Frame> frames
        = {{u"Red"_s, u"255 0 0"_s}, {u"Blue"_s, u"0 0 255"_s}, {u"Green"_s, u"0 255 0"_s}};
    QVERIFY(storeGelString(m_editor->edits(), uid, frames).ok);
    const QStringList stored = channelOf(treeOf(exported()), u"SCROLLER"_s);
    QVERIFY(!stored.isEmpty());
    // The function must name a wheel to begin with. Without this check, the comparison at the end
    // would also pass if the wheel was missing both before and after.
    QVERIFY2(!stored.value(1).endsWith(u"wheel "_s), qPrintable(stored.value(1)));

    if (edit == u"rename"_s) {
        renameSet(u"Blue"_s, u"Navy"_s);
    } else if (edit == u"delete"_s) {
        doc().mRowChannelset = setRow(u"Green"_s);
        QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    } else {
        // Only the address and attribute are filled in, with nothing about wheels or frames, so
        // the save itself has to keep the function's wheel.
        ChannelInput input;
        input.uid = uid;
        input.coarse = u"5"_s;
        input.attribute = u"SCROLLER"_s;
        QVERIFY(ChannelCommands(m_editor->edits()).saveChannel(input).ok);
    }
    const QStringList after = channelOf(treeOf(exported()), u"SCROLLER"_s);
    // Just the function line is compared, because the set lines change on purpose in two of the
    // rows and the channel line may change in the third. It holds the DMX range as well as the
    // wheel, so deleting the last frame must not shorten the function.
    QCOMPARE(after.value(1), stored.value(1));
}

void TestIdentity::realShutterFromTwoFunctionsOfOneSubattribute()
{
    QVERIFY(m_editor->edits().startAgain().ok);
    // Adding the channel and saving its input are bracketed as one step. addChannel() has to come
    // first, since it supplies the uid that saveChannel() needs.
    m_editor->edits().beginStep();
    AddedChannel added;
    QVERIFY(ChannelCommands(m_editor->edits()).addChannel(&added).ok);
    ChannelInput channel;
    channel.coarse = u"1"_s;
    channel.attribute = u"SHUTTER"_s;
    channel.uid = added.uid;
    channel.newChannel = true;
    QVERIFY(ChannelCommands(m_editor->edits()).saveChannel(channel).ok);
    m_editor->edits().endStep();

    // The starting sets go; the four sets of a real shutter come in their place.
    const auto addSet
        = [this](const QString &sub, const QString &name, int from, int to, bool newFunction) {
              OpenedSet opened;
              // addChannelSet() fills in `opened`, which then tells saveChannelSet() which set the
              // input belongs to, so the two calls must stay in this order.
              QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&opened).ok);
              SetInput input;
              input.opened = opened;
              input.subattribute = sub;
              input.name = name;
              input.dmxFrom = QString::number(from);
              input.dmxTo = QString::number(to);
              input.newFunction = newFunction;
              QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);
          };
    addSet(u"SHUTTER"_s, u"Closed"_s, 0, 15, false);
    addSet(u"SHUTTER"_s, u"Open"_s, 16, 31, false);
    addSet(u"STROBE"_s, u"Strobe"_s, 32, 223, false);
    // This set has the same sub-attribute and name as the one at 16..31. The last argument asks
    // for a function of its own, so that it does not join the first SHUTTER function.
    addSet(u"SHUTTER"_s, u"Open"_s, 224, 255, true);
    for (const QString &starting : {u"min"_s, u"max"_s}) {
        // The row is looked up again on each pass, because deleting "min" can shift the row of
        // "max".
        doc().mRowChannelset = setRow(starting);
        QVERIFY(doc().mRowChannelset >= 0);
        QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    }
    // The chosen set decides which function the range edits go to. The 8-bit input is stored in 24
    // bits: 31 becomes 31 * 65793 = 2039583 and 223 becomes 14671839, below the 14737632 where the
    // last function starts.
    chooseSet(u"Closed"_s);
    QVERIFY(
        ChannelCommands(m_editor->edits()).setFunctionRange(PanelField::DmxRangeTo, u"31"_s).ok);
    chooseSet(u"Strobe"_s);
    QVERIFY(
        ChannelCommands(m_editor->edits()).setFunctionRange(PanelField::DmxRangeFrom, u"32"_s).ok);
    QVERIFY(
        ChannelCommands(m_editor->edits()).setFunctionRange(PanelField::DmxRangeTo, u"223"_s).ok);

    const QStringList shutter = channelOf(treeOf(exported()), u"SHUTTER"_s);
    // Only the start of each line is given, so the encoder and physical ranges, which this test
    // does not set, are left out of the comparison.
    const QStringList lines {u"  function SHUTTER 0..2039583"_s, u"    set Closed 0..15"_s,
        u"    set Open 16..31"_s, u"  function STROBE 2105376..14671839"_s,
        u"    set Strobe 32..223"_s, u"  function SHUTTER 14737632..16777215"_s,
        u"    set Open 224..255"_s};
    // The extra line is the channel's own. A wrong size returns here, which keeps the at(i + 1)
    // calls below within the list.
    QCOMPARE(shutter.size(), lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(shutter.at(i + 1).startsWith(lines.at(i)), qPrintable(shutter.at(i + 1)));

    // Nothing reaches outside its function, nothing overlaps.
    const std::optional<Checks::Fixture> fixture
        = readCheckedFixture(m_editor->connection(), QString());
    // Must hold before the optional is dereferenced in the loop. Findings of other kinds are
    // accepted there.
    QVERIFY(fixture);
    for (const Checks::Finding &finding : Checks::checkFixture(*fixture)) {
        QVERIFY2(finding.kind != Checks::Kind::SetOutsideFunction
                && finding.kind != Checks::Kind::FunctionsOverlap
                && finding.kind != Checks::Kind::SetsOverlap,
            qPrintable(finding.text));
    }
}

void TestIdentity::panelAfterAFunctionLostItsLastSet()
{
    selectChannel(u"SHUTTER"_s);
    chooseSet(u"OpenAgain"_s);
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    // The panel shows the function of the set now chosen, and edits that one.
    const ListTable &sets = doc().ListBoxChannelSets();
    // Deleting the set moves the current row, and the current function has to move with it. If it
    // kept the id of the deleted function, the next range edit would go to the wrong place.
    QCOMPARE(ChannelRecord::optionalNumberText(doc().mFunctionIdCurrent),
        sets.cellText(doc().mRowChannelset, SetColumn::FunctionId));
    // 2105376 is 32 * 65793, the start of the STROBE function, so the panel has moved to the
    // neighbour that is left.
    QCOMPARE(doc().panelText(PanelField::DmxRangeFrom), u"2105376"_s);
    // A second baseline is needed, because the deletion has already taken lines out of m_before's
    // tree.
    const QStringList before = treeOf(exported());
    QVERIFY(ChannelCommands(m_editor->edits()).setFunctionRange(PanelField::EncoderTo, u"30"_s).ok);
    QStringList expected = before;
    expected.replaceInStrings(u"function STROBE 2105376..14737631 enc 1..25"_s,
        u"function STROBE 2105376..14737631 enc 1..30"_s);
    QCOMPARE(treeOf(exported()), expected);
}

void TestIdentity::renamedOnlySetKeepsItsFunctionsRanges()
{
    // A strobe taken from another preset type: its function is saved under its own attribute,
    // so nothing is saved for it under the channel's.
    QVERIFY(importFixture(
        m_editor->workspace(), R"(<ORVO><FixtureType name="S" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM"
     min_dmx_24="0" max_dmx_24="15790079"><ChannelSet name="Open" from_dmx="0" to_dmx="239"/></ChannelFunction>
     <ChannelFunction subattribute="STROBE" attribute="SHUTTER" from="1" to="25" physfrom="1" physto="25"
     min_dmx_24="15790080" max_dmx_24="16777215"><ChannelSet name="Strobe" from_dmx="240" to_dmx="255"/>
     </ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)")
                .ok);
    // No channel is selected here: the test relies on the import leaving the sets of the only
    // channel in the list. The comparison also covers the function line, so the strobe must keep
    // its 1..25 ranges after the rename.
    const QStringList before = treeOf(exported());
    renameSet(u"Strobe"_s, u"Strobe fast"_s);
    QStringList expected = before;
    // The match is case-sensitive and includes "set", so the "function STROBE" line is not
    // touched.
    expected.replaceInStrings(u"set Strobe "_s, u"set Strobe fast "_s);
    QCOMPARE(treeOf(exported()), expected);
}

void TestIdentity::twoWheelsOfOneSubattribute()
{
    // Two colour wheels; the function names the second by its number.
    QVERIFY(importFixture(
        m_editor->workspace(), R"(<ORVO><FixtureType name="W" mode="1"><Modules><Module>
   <ChannelType attribute="COLOR1" coarse="1"><ChannelFunction subattribute="COLOR1" attribute="COLOR1"
     min_dmx_24="0" max_dmx_24="16777215" wheel="2">
     <ChannelSet name="A" from_dmx="0" to_dmx="9" slot_index="0" slot_from="0" slot_to="0"/>
     <ChannelSet name="B" from_dmx="10" to_dmx="19" slot_index="1" slot_from="0" slot_to="0"/>
     </ChannelFunction></ChannelType></Module></Modules>
   <Wheels><Wheel index="0" subattribute="COLOR1" attribute="COLOR1"><Slot index="0" media_name="Red" r="255" g="0" b="0"/>
     <Slot index="1" media_name="Green" r="0" g="255" b="0"/></Wheel>
   <Wheel index="1" subattribute="COLOR1" attribute="COLOR1"><Slot index="0" media_name="Blue" r="0" g="0" b="255"/>
     <Slot index="1" media_name="White" r="255" g="255" b="255"/></Wheel></Wheels></FixtureType></ORVO>)")
                .ok);
    const ListTable &sets = doc().ListBoxChannelSets();
    QCOMPARE(sets.rowCount(), 2);
    // The function has wheel="2" and the second wheel has index="1", so the function counts wheels
    // from one. Set A uses slot 0, which is blue there; the first wheel would give "255 0 0".
    QCOMPARE(sets.cellTag(0, SetColumn::Slot), u"0 0 255"_s);
    QCOMPARE(sets.cellTag(1, SetColumn::Slot), u"255 255 255"_s);
    const QStringList before = treeOf(exported());

    renameSet(u"B"_s, u"Bee"_s);
    // Both wheels share the sub-attribute, so finding them by it alone could list a set once per
    // wheel. Two rows before and after the rename rule that out.
    QCOMPARE(sets.rowCount(), 2);
    QStringList expected = before;
    expected.replaceInStrings(u"set B "_s, u"set Bee "_s);
    QCOMPARE(treeOf(exported()), expected);
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// here, after the class, for its meta-object and the slots that Qt Test calls by it.
QTEST_MAIN(TestIdentity)
#include "tst_identity.moc"
