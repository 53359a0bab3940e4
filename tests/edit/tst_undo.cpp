/*
 * Runs editing commands on a small imported fixture and checks that undo and redo bring back the
 * exported bytes, the shown state and the findings of the live checks. init() gives the tests a
 * new editor with kFixture imported and the history emptied, so a step count starts from zero. The
 * table-driven test takes a channel to select, a command and the step name expected for it, then
 * undoes and redoes that command twice. The other tests cover where a step begins and ends: typing
 * runs, dialogs between beginStep() and endStep(), a dropped redo branch, separate connections and
 * a history that is switched off.
 */
#include "EditorFixture.h"
#include "FixtureXml.h"
#include "ListLookups.h"
#include "channel/commands/ChannelCommands.h"
#include "channelset/commands/SetCommands.h"
#include "db/SqlConnection.h"
#include "edit/CheckedFixtureReader.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Three channels in two breaks, functions with several sets, a 16-bit channel and a saved
// function range: enough for every command to change something.
const QByteArray kFixture
    = FixtureXml(u"Spot"_s, u"1"_s, uR"(short_name="Spot" manufacturer="Acme")"_s)
          .channel(u"DIM"_s, 1, uR"(default="0")"_s)
          .function(u"DIM"_s, uR"(min_dmx_24="0" max_dmx_24="16777215")"_s)
          .set(u"Closed"_s, 0, 0)
          .set(u"Open"_s, 1, 255)
          .channel(u"PAN"_s, 2, uR"(fine="3")"_s)
          .function(u"PAN"_s, uR"(from="-270" to="270" physfrom="-270" physto="270")"_s)
          .channel(u"GOBO1"_s, 1, uR"(part="2")"_s)
          .function(u"GOBO1"_s, uR"(min_dmx_24="0" max_dmx_24="8388607")"_s)
          .set(u"Open"_s, 0, 9)
          .set(u"Dots"_s, 10, 19)
          .function(u"GOBO1_SPIN"_s, uR"(min_dmx_24="8388608" max_dmx_24="16777215")"_s)
          .set(u"Spin"_s, 128, 255);

// Differs from kFixture in name, mode, manufacturer and channels, so importing it over kFixture
// has to change the export.
const QByteArray kOther = FixtureXml(u"Wash"_s, u"2"_s, uR"(manufacturer="Other")"_s)
                              .channel(u"TILT"_s, 1)
                              .function(u"TILT"_s);

// A command as a test row gives it: run on the workspace, its edit path and its document.
using Command = std::function<void(Workspace &, FixtureEdits &, FixtureDocument &)>;

// The attribute text stands for the channel here, which works because DIM, PAN and GOBO1 each
// belong to one channel of kFixture. GOBO1_SPIN is a second function of the GOBO1 channel, not a
// channel of its own.
int rowOf(FixtureDocument &doc, const QString &attribute)
{
    return rowWithText(doc.ListBoxDMXChannels(), DmxColumn::Attribute, attribute);
}

// Has to run before commands that take no channel argument, such as deleteChannel() and
// setFunctionRange(): they work on the channel that is shown.
void select(FixtureDocument &doc, const QString &attribute)
{
    selectAfresh(doc.ListBoxDMXChannels(), rowOf(doc, attribute));
}

// A set name is not unique in the fixture: "Open" is 1 to 255 in DIM but 0 to 9 in GOBO1. The
// channel that owns the wanted set must therefore be selected before the lookup.
int setRowOf(FixtureDocument &doc, const QString &name)
{
    return rowWithText(doc.ListBoxChannelSets(), SetColumn::Label, name);
}

// Fills the input from the cells of the channel's row, as a Save without changes would have it, so
// a test only has to overwrite the values it wants to edit.
ChannelInput channelInput(FixtureDocument &doc, const QString &attribute)
{
    const ListTable &dmx = doc.ListBoxDMXChannels();
    const int row = rowOf(doc, attribute);
    ChannelInput input;
    input.coarse = dmx.cellText(row, DmxColumn::Coarse);
    input.fine = dmx.cellText(row, DmxColumn::Fine);
    // A filled Fine cell is what makes the channel 16-bit: PAN has fine 3 and gives true.
    input.sixteenBit = !input.fine.isEmpty();
    // Keeps the state from before the edit. A test that later sets only sixteenBit thereby
    // describes a change from 8 to 16 bits.
    input.wasSixteenBit = input.sixteenBit;
    input.attribute = attribute;
    input.highlight = dmx.cellText(row, DmxColumn::Highlight);
    // Coarse number and attribute may change in the same Save, so the uid is what still ties the
    // input to its channel.
    input.uid = dmx.cellText(row, DmxColumn::UID);
    return input;
}

// The findings as lines, to compare those the edit path keeps with those of a fresh look.
QStringList findingLines(const QList<Checks::Finding> &findings)
{
    QStringList lines;
    for (const Checks::Finding &f : findings) {
        // Each arg() call fills the lowest numbered places left, so the calls must stay in the
        // order of the format; where and text fill %3 and %4 together. The uid, function and set
        // at the end keep findings with equal text in different places apart.
        lines << u"%1 %2 %3: %4 [%5/%6/%7]"_s.arg(Checks::severityText(f.severity))
                     .arg(int(f.kind))
                     .arg(f.where, f.text)
                     .arg(f.channelUid)
                     .arg(f.function)
                     .arg(f.set);
    }
    // The order of the findings is kept, so two results compare equal only if they also list their
    // findings in the same order.
    return lines;
}

// The findings of the whole fixture as the working tables hold it now.
QStringList freshFindings(FixtureEdits &edits)
{
    // Read from the whole table, as the checks of a whole fixture read it.
    edits.settleNumbers();
    const FixtureDocument &doc = edits.document();
    const std::optional<Checks::Fixture> fixture
        = readCheckedFixture(doc.connection(), doc.headerText(HeaderField::BeamAngle));
    // A failed read must not look like a fixture without findings: an empty list would match live
    // checks that found nothing. "unread" lacks the bracketed ending of a real line, so the
    // comparison fails instead.
    return fixture ? findingLines(Checks::checkFixture(*fixture)) : QStringList {u"unread"_s};
}

} // namespace

// Every command is one step: undone, the fixture is as before it, down to the exported bytes;
// redone, as after it.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the changes of the one before.
    void init()
    {
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
        QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
        // The import is a step of its own, as the "import" row shows. Left in the history, it
        // would make the counts in the tests one too high.
        m_editor->edits().history().clear();
    }
    // Runs after each test or data row, also after a failed one, so the old editor is gone before
    // init() makes the next.
    void cleanup() { m_editor.reset(); }

    void everyCommandIsOneStep_data();
    void everyCommandIsOneStep();
    void typingInOneFieldIsOneStep();
    void cancelledDialogIsNoStep();
    void newCommandDropsTheRedoBranch();
    void newConnectionDropsTheHistory();
    void historyTurnedOffAndOnAgain();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    // The file an export writes now, into a folder of its own so nothing is asked.
    QByteArray exported();

    std::unique_ptr<EditorFixture> m_editor;
};

QByteArray TestUndo::exported()
{
    return m_editor->exported();
}

// Qt Test pairs this with everyCommandIsOneStep() by the _data suffix. A new command needs only a
// new row, provided it changes the exported file and makes exactly one step.
void TestUndo::everyCommandIsOneStep_data()
{
    // The channel shown when the command starts: choosing it is no step of its own.
    QTest::addColumn<QString>("channel");
    // The rows wrap their lambdas in Command() because Qt Test checks the type of a streamed value
    // against its column, and a bare lambda has a type of its own.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("name");

    QTest::newRow("header field") << u"PAN"_s
                                  << Command(
                                         [](Workspace &, FixtureEdits &edits, FixtureDocument &) {
                                             // A new name also proposes a short name, and both
                                             // must come back with the one undo.
                                             edits.setHeaderText(HeaderField::Name, u"Spot Pro"_s);
                                         })
                                  << u"Edit FixtureType Name"_s;
    QTest::newRow("intensity") << u"PAN"_s
                               << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &) {
                                      edits.setBeamIntensity(15000);
                                  })
                               << u"Edit Vizora Intensity"_s;
    QTest::newRow("add channel") << u"PAN"_s
                                 << Command(
                                        [](Workspace &, FixtureEdits &edits, FixtureDocument &) {
                                            // "+" and Save are two commands that both write. The
                                            // bracket joins them into one step, whose name uses
                                            // the attribute that is known only at Save.
                                            edits.beginStep();
                                            AddedChannel added;
                                            QVERIFY(ChannelCommands(edits).addChannel(&added).ok);
                                            ChannelInput input;
                                            // Number 4 is the first free one in the first break:
                                            // DIM has 1 and PAN has 2 with fine 3. GOBO1 is in the
                                            // second break.
                                            input.coarse = u"4"_s;
                                            input.attribute = u"ZOOM"_s;
                                            // The uid handed out by addChannel() makes the Save
                                            // fill the row just added.
                                            input.uid = added.uid;
                                            input.newChannel = true;
                                            QVERIFY(ChannelCommands(edits).saveChannel(input).ok);
                                            edits.endStep();
                                        })
                                 << u"Add Channel ZOOM"_s;
    QTest::newRow("edit channel") << u"DIM"_s
                                  << Command([](Workspace &, FixtureEdits &edits,
                                                 FixtureDocument &doc) {
                                         ChannelInput input = channelInput(doc, u"DIM"_s);
                                         // Moves DIM from 1 to the pair 7 and 8, both unused, and
                                         // makes it 16-bit in the same Save.
                                         input.coarse = u"7"_s;
                                         input.sixteenBit = true;
                                         input.fine = u"8"_s;
                                         QVERIFY(ChannelCommands(edits).saveChannel(input).ok);
                                     })
                                  << u"Edit Channel DIM"_s;
    QTest::newRow("delete channel")
        << u"PAN"_s << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &) {
               QVERIFY(edits.deleteChannel().ok);
           })
        << u"Delete Channel PAN"_s;
    QTest::newRow("start again") << u"PAN"_s
                                 << Command(
                                        [](Workspace &, FixtureEdits &edits, FixtureDocument &) {
                                            QVERIFY(edits.startAgain().ok);
                                        })
                                 << u"Start Again"_s;
    QTest::newRow("start address")
        << u"PAN"_s << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &doc) {
               QVERIFY(edits.toggleStartAddress(rowOf(doc, u"PAN"_s), true).ok);
           })
        << u"Tick Start Address PAN"_s;
    QTest::newRow("drag") << u"PAN"_s
                          << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &) {
                                 // Row 0 is DIM while PAN is shown, so the step has to be named
                                 // after the channel moved, not the one selected.
                                 QVERIFY(edits.moveChannel(0, 2).ok);
                             })
                          << u"Move Channel DIM"_s;
    QTest::newRow("add set") << u"DIM"_s
                             << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &) {
                                    // As with a new channel, adding the set and saving it count as
                                    // one step only inside this bracket.
                                    edits.beginStep();
                                    OpenedSet added;
                                    QVERIFY(SetCommands(edits).addChannelSet(&added).ok);
                                    SetInput input;
                                    input.subattribute = u"DIM"_s;
                                    input.name = u"Half"_s;
                                    input.dmxFrom = u"100"_s;
                                    input.dmxTo = u"150"_s;
                                    input.opened = added;
                                    QVERIFY(SetCommands(edits).saveChannelSet(input).ok);
                                    edits.endStep();
                                })
                             << u"Add Set Half"_s;
    QTest::newRow("edit set") << u"GOBO1"_s
                              << Command(
                                     [](Workspace &, FixtureEdits &edits, FixtureDocument &doc) {
                                         SetInput input;
                                         // Taken before the new values are filled in, so that the
                                         // Save knows which set it replaces even though the name
                                         // changes from Dots to Stars.
                                         input.opened = SetCommands(edits).openedSet(
                                             setRowOf(doc, u"Dots"_s));
                                         input.subattribute = u"GOBO1"_s;
                                         input.name = u"Stars"_s;
                                         input.dmxFrom = u"10"_s;
                                         // Extends the set from 19 to 29. That stays inside its
                                         // function, which ends at 8388607 in 24 bits, or 127 in
                                         // the top 8 bits (8388607 / 65536, rounded down).
                                         input.dmxTo = u"29"_s;
                                         QVERIFY(SetCommands(edits).saveChannelSet(input).ok);
                                     })
                              << u"Edit Set Stars"_s;
    QTest::newRow("delete set") << u"GOBO1"_s
                                << Command(
                                       [](Workspace &, FixtureEdits &edits, FixtureDocument &doc) {
                                           // deleteChannelSet() takes no row; the row to delete
                                           // has to be put into the document first.
                                           doc.mRowChannelset = setRowOf(doc, u"Spin"_s);
                                           QVERIFY(SetCommands(edits).deleteChannelSet().ok);
                                       })
                                << u"Delete Set Spin"_s;
    QTest::newRow("default")
        << u"DIM"_s << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &doc) {
               // DIM starts with default 0, which lies in Closed. Open covers 1 to 255, so
               // choosing it is a real change.
               QVERIFY(SetCommands(edits).setChannelDefault(setRowOf(doc, u"Open"_s)).ok);
           })
        << u"Set Default Open"_s;
    QTest::newRow("panel field")
        << u"PAN"_s << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &) {
               QVERIFY(
                   ChannelCommands(edits).setFunctionRange(PanelField::PhysicalFrom, u"-180"_s).ok);
           })
        << u"Edit Physical"_s;
    QTest::newRow("import") << u"PAN"_s
                            << Command([](Workspace &workspace, FixtureEdits &, FixtureDocument &) {
                                   QVERIFY(importFixture(workspace, kOther).ok);
                               })
                            << u"Import"_s;
    QTest::newRow("new fixture type")
        << u"PAN"_s << Command([](Workspace &, FixtureEdits &edits, FixtureDocument &) {
               QVERIFY(edits.newFixtureType().ok);
           })
        << u"New FixtureType"_s;
    QTest::newRow("new scroller") << u"PAN"_s
                                  << Command(
                                         [](Workspace &, FixtureEdits &edits, FixtureDocument &) {
                                             QVERIFY(edits.newScrollerFixtureType().ok);
                                         })
                                  << u"New Scroller"_s;
}

void TestUndo::everyCommandIsOneStep()
{
    QFETCH(QString, channel);
    QFETCH(Command, command);
    QFETCH(QString, name);
    FixtureEdits &edits = m_editor->edits();
    // A channel other than the last is shown, so the selection has something to come back to.
    select(doc(), channel);
    const QByteArray before = exported();
    // The export shows what is stored, the snapshot what is shown. Both are needed, as an undo
    // could restore one and miss the other.
    const FixtureDocument::Snapshot shownBefore = doc().snapshot();

    command(m_editor->workspace(), edits, doc());
    // The live checks, whether they followed the edit or read the whole fixture, and whether
    // the step is done, undone or redone, find what a fresh look finds.
    QCOMPARE(findingLines(edits.checks().findings()), freshFindings(edits));
    // init() left the history empty, so a count of 1 also catches a command that splits its writes
    // over several steps.
    QCOMPARE(edits.history().count(), 1);
    QCOMPARE(edits.history().undoText(), name);
    const QByteArray after = exported();
    // Without a difference here, the comparisons after undo would pass for a command that did
    // nothing.
    QVERIFY(after != before);
    const FixtureDocument::Snapshot shownAfter = doc().snapshot();

    // Undo and redo twice: the second pair replays what the first recorded.
    for (int round = 0; round < 2; ++round) {
        edits.history().undo();
        QCOMPARE(exported(), before);
        QVERIFY(FixtureDocument::sameFixture(doc().snapshot(), shownBefore));
        // Selection and current uid are checked on their own, so an undo that restores the data
        // but leaves another channel shown fails.
        QCOMPARE(doc().ListBoxDMXChannels().selectedRows(), shownBefore.dmxChannels.selected);
        QCOMPARE(doc().mUIDCurrent, shownBefore.mUIDCurrent);
        QCOMPARE(edits.history().redoText(), name);
        QCOMPARE(findingLines(edits.checks().findings()), freshFindings(edits));

        edits.history().redo();
        QCOMPARE(findingLines(edits.checks().findings()), freshFindings(edits));
        QCOMPARE(exported(), after);
        QVERIFY(FixtureDocument::sameFixture(doc().snapshot(), shownAfter));
        QCOMPARE(doc().ListBoxDMXChannels().selectedRows(), shownAfter.dmxChannels.selected);
    }
    // Neither the command nor the undos and redos may have put a message to the user.
    QCOMPARE(m_editor->platform().messages, QStringList());
}

void TestUndo::typingInOneFieldIsOneStep()
{
    FixtureEdits &edits = m_editor->edits();
    // Three keystrokes in one field merge into one step that remembers the text before the first
    // of them.
    for (const QString &text : {u"S"_s, u"Sp"_s, u"Spo"_s})
        edits.setHeaderText(HeaderField::Mode, text);
    // Another field, then the first again after the run ended: three steps in all.
    edits.setHeaderText(HeaderField::Name, u"Beam"_s);
    // Without this call "Beam 2" would join the run that "Beam" began, and the count below would
    // be 2.
    edits.endTypingRun();
    edits.setHeaderText(HeaderField::Name, u"Beam 2"_s);
    QCOMPARE(edits.history().count(), 3);
    edits.history().undo();
    QCOMPARE(doc().headerText(HeaderField::Name), u"Beam"_s);
    edits.history().undo();
    // The short name the new name proposed goes back with it, without a new proposal.
    QCOMPARE(doc().headerText(HeaderField::Name), u"Spot"_s);
    QCOMPARE(doc().headerText(HeaderField::ShortName), u"Spot"_s);
    // Takes back the whole run at once, from "Spo" to "1" and not to "Sp".
    edits.history().undo();
    QCOMPARE(doc().headerText(HeaderField::Mode), u"1"_s);
}

void TestUndo::cancelledDialogIsNoStep()
{
    FixtureEdits &edits = m_editor->edits();
    const QByteArray before = exported();
    edits.beginStep();
    AddedChannel added;
    QVERIFY(ChannelCommands(edits).addChannel(&added).ok);
    QVERIFY(ChannelCommands(edits).cancelChannel(added.uid, true).ok);
    // The channel was added and removed again within the bracket, so closing it must not leave an
    // empty step in the history.
    edits.endStep();

    // Chooses the channel for the new set explicitly instead of relying on what the cancelled
    // dialog left selected.
    select(doc(), u"DIM"_s);
    edits.beginStep();
    OpenedSet opened;
    QVERIFY(SetCommands(edits).addChannelSet(&opened).ok);
    QVERIFY(SetCommands(edits).cancelChannelSet(opened).ok);
    edits.endStep();

    QCOMPARE(edits.history().count(), 0);
    QCOMPARE(exported(), before);
}

void TestUndo::newCommandDropsTheRedoBranch()
{
    FixtureEdits &edits = m_editor->edits();
    QVERIFY(edits.moveChannel(0, 2).ok);
    QVERIFY(edits.toggleStartAddress(0, true).ok);
    // Both steps now wait to be redone, and the fixture is back in its imported state.
    edits.history().undo();
    edits.history().undo();
    const QByteArray original = exported();
    QVERIFY(edits.deleteChannel().ok);
    // The count is 1 and not 3: the new step replaces the two undone ones.
    QCOMPARE(edits.history().count(), 1);
    QVERIFY(!edits.history().canRedo());
    // The log keeps only what the remaining step needs.
    QCOMPARE(m_editor->connection()
                 .column(u"SELECT COUNT(DISTINCT batch) FROM rw_log_channeltype_table"_s)
                 .value(0),
        u"1"_s);
    // Shows that trimming the log spared the records of the deletion itself.
    edits.history().undo();
    QCOMPARE(exported(), original);
}

// The steps made on one connection to a working copy cannot be undone on another: the editing
// on a new connection (a workspace of its own) starts its history with its first step, which
// undoes without a word.
void TestUndo::newConnectionDropsTheHistory()
{
    QVERIFY(m_editor->edits().moveChannel(0, 2).ok);
    EditorFixture other;
    QVERIFY(other.isValid());
    FixtureEdits &edits = other.edits();
    QVERIFY(importFixture(other.workspace(), kOther).ok);
    const QByteArray imported = other.exported();
    edits.setHeaderText(HeaderField::Mode, u"3"_s);
    // The import and the mode edit make two steps, as nothing clears the history of this second
    // editor.
    QCOMPARE(edits.history().count(), 2);
    edits.history().undo();
    QCOMPARE(other.exported(), imported);
    // Undoes the import itself, which was the first step on this connection.
    edits.history().undo();
    QVERIFY(!edits.history().canUndo());
    QCOMPARE(other.platform().messages, QStringList());
    // The first connection keeps its own step.
    QCOMPARE(m_editor->edits().history().count(), 1);
    QCOMPARE(m_editor->platform().messages, QStringList());
}

void TestUndo::historyTurnedOffAndOnAgain()
{
    // Off, as the command-line tool runs: commands write without a log and keep no step.
    FixtureEdits &edits = m_editor->edits();
    // Leaves one step behind, so the zero below proves that switching off also empties the
    // history.
    QVERIFY(edits.moveChannel(0, 2).ok);
    edits.setHistoryKept(false);
    QCOMPARE(edits.history().count(), 0);
    QVERIFY(edits.toggleStartAddress(0, true).ok);
    QCOMPARE(edits.history().count(), 0);
    // The log is written by temporary triggers, which SQLite lists per connection in
    // sqlite_temp_master. No row means that nothing records the writes any more.
    QVERIFY(m_editor->connection()
                .column(u"SELECT name FROM sqlite_temp_master WHERE type = 'trigger'"_s)
                .isEmpty());

    // On again: the next command is a step that undoes as before.
    edits.setHistoryKept(true);
    // Already contains the move and the ticked address, which no longer have steps. The undo below
    // must stop at this state and not go back to the imported one.
    const QByteArray before = exported();
    QVERIFY(edits.deleteChannel().ok);
    QCOMPARE(edits.history().count(), 1);
    edits.history().undo();
    QCOMPARE(exported(), before);
    QCOMPARE(m_editor->platform().messages, QStringList());
}

// Supplies main() for this test program. The moc file has to be included at the end because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
