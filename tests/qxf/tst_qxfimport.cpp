/*
 * Turns QLC+ fixture definitions into fixture types and compares the exported XML and the mapping
 * report with what is expected. A definition is read by readDefinitionFile() or readDefinition(),
 * one of its modes goes into the editor's workspace through importMode(), and exported() writes
 * out the resulting document. init() makes a new EditorFixture for each test function or data row,
 * so every run has its own workspace and undo history. The menu test takes the same path through
 * File > Import, where a scripted platform gives the answers a user would give in dialogs and
 * records what was asked and shown.
 */
#include "EditorFixture.h"
#include "app/App.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"
#include "qxf/QxfImport.h"

#include <QAction>
#include <QUndoStack>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The macro has to be a string literal, as the slash is joined to it at compile time.
QString dataFile(const QString &name)
{
    return QStringLiteral(RIGWRIGHT_TEST_DATA "/") + name;
}

// Returns an empty array for a file that cannot be opened, so a missing expectation has to be
// caught by a check for content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines where two exports part, for a failure message.
QByteArray firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> left = a.split('\n');
    const QList<QByteArray> right = b.split('\n');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        if (left.value(i) != right.value(i)) {
            // Trimming applies to the message alone. Two lines that differ just in indentation are
            // reported, yet look the same in the text.
            return "line " + QByteArray::number(i + 1) + ":\n  " + left.value(i).trimmed() + "\n  "
                + right.value(i).trimmed();
        }
    }
    return QByteArray();
}

} // namespace

// QLC+ fixture definitions turned into fixture types: the export each gives, the mapping
// report, the file's faults, and File > Import QLC+ Fixture... in the editor.
class TestQxfImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void definitionBecomesExpectedFixture_data();
    void definitionBecomesExpectedFixture();
    void faultyDefinitionIsRefused_data();
    void faultyDefinitionIsRefused();
    void valuesOutOfRangeAreKept();
    void fineChannelsFindDifferentlyNamedPartners();
    void modesAreOfferedAndChosen();
    void menuImportIsOneUndoStep();

private:
    // The file an export of the fixture type being edited gives.
    QByteArray exported() { return fixtureFileText(m_editor->document()); }

    // Lives from init() to cleanup(), so a test can use it without checking.
    std::unique_ptr<EditorFixture> m_editor;
};

void TestQxfImport::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
}

void TestQxfImport::cleanup()
{
    m_editor.reset();
}

// Each row names a definition file, the mode to import and the export it must give. The report
// lines are a selection, since the test lets other lines stand between them.
void TestQxfImport::definitionBecomesExpectedFixture_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    // Lines the report must hold, in this order.
    QTest::addColumn<QStringList>("reportLines");

    // The numbers in the report count DMX channels from 1. Pan has its fine channel right behind
    // it, while Tilt on 3 has its own on 11, so pairing must not depend on neighbouring channels.
    // The rest value 32768 is the middle of a 16-bit range, 128 * 256.
    QTest::newRow("moving head: 16-bit pan and tilt, colour and gobo wheels")
        << u"movinghead.qxf"_s << u"Standard"_s << u"movinghead_expected.xml"_s
        << QStringList {
               u"1 \"Pan\" → PAN (preset PositionPan), fine channel 2, rests at 32768 (the "
               "editor's default)"_s,
               u"2 \"Pan fine\" → fine channel of 1 \"Pan\""_s,
               u"3 \"Tilt\" → TILT (preset PositionTilt), fine channel 11, rests at 32768 (the "
               "editor's default)"_s,
               u"6 \"Colour\" → COLOR1 (group Colour), 3 colours on wheel 1"_s,
               u"7 \"Gobo\" → GOBO1 (group Gobo, gobos), 3 gobos on wheel 2"_s,
               u"8 \"Gobo rotation\" → GOBO1_POS (group Gobo, name \"rot\")"_s,
               u"9 \"Zoom\" → ZOOM (preset BeamZoomBigSmall)"_s,
               u"11 \"Tilt fine\" → fine channel of 3 \"Tilt\""_s,
               u"Beam angle: 1, as a zoom channel asks; the zoom runs 8 to 30 degrees (lens)."_s,
               u"Tilt range: 250 degrees (definition)."_s,
           };
    // The same file is imported in two modes, here and in the next row, so channels of the mode
    // not chosen would show in the export.
    QTest::newRow("RGBW par, four channels")
        << u"rgbwpar.qxf"_s << u"4 channel"_s << u"rgbwpar_4_expected.xml"_s
        << QStringList {
               u"1 \"Red\" → COLORRGB1 (group Intensity, colour Red), rests at 255 (the "
               "editor's default)"_s,
               u"4 \"White\" → COLORRGB5 (preset IntensityWhite)"_s,
           };
    QTest::newRow("RGBW par, eight channels")
        << u"rgbwpar.qxf"_s << u"8 channel"_s << u"rgbwpar_8_expected.xml"_s
        << QStringList {
               u"1 \"Dimmer\" → DIM (preset IntensityDimmer)"_s,
               u"6 \"Strobe\" → SHUTTER (preset ShutterStrobeSlowFast)"_s,
               u"7 \"Program\" → EFFECTMACROS (group Effect)"_s,
               u"8 \"Program speed\" → EFFECTSPEED (group Speed)"_s,
           };
    // One dimmer and eight heads of three colours make 25 channels. Channels 2 to 4 belong to the
    // first head and are mapped; from channel 5 on they become DUMMY, which keeps the DMX
    // positions intact.
    QTest::newRow("eight-head pixel bar")
        << u"pixelbar.qxf"_s << u"25 channel"_s << u"pixelbar_expected.xml"_s
        << QStringList {
               u"1 \"Master dimmer\" → DIM (preset IntensityMasterDimmer)"_s,
               u"4 \"Blue 1\" → COLORRGB3 (preset IntensityBlue), rests at 255 (the editor's "
               "default)"_s,
               u"5 \"Red 2\" → DUMMY: head 2 of 8; a fixture type here holds one module, the "
               "first head's"_s,
               u"25 \"Blue 8\" → DUMMY: head 8 of 8; a fixture type here holds one module, the "
               "first head's"_s,
           };
    // Collects the fallbacks: a channel that finds no attribute still takes up its place as DUMMY,
    // and values the definition does not give come from the editor, with a report line saying so.
    QTest::newRow("unknown preset, lone fine channel, missing channel")
        << u"unknownpreset.qxf"_s << u"3 channel"_s << u"unknownpreset_expected.xml"_s
        << QStringList {
               u"1 \"Haze\" → DUMMY: no attribute for unknown preset HazerHazeAmount"_s,
               u"2 \"Fan\" → FANMODE (group Maintenance, name \"fan\")"_s,
               u"3 \"Focus fine\" → FOCUS (preset BeamFocusFine), a fine channel without its "
               "coarse channel"_s,
               u"4 \"Pump\" → DUMMY: the definition has no channel of this name"_s,
               u"Class: Headmover, the editor's choice (type Hazer has no class of its own)."_s,
               u"Beam angle: 19 degrees, the editor's default (the definition gives no lens "
               "angles)."_s,
           };
}

void TestQxfImport::definitionBecomesExpectedFixture()
{
    QFETCH(QString, definition);
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    QFETCH(QStringList, reportLines);

    const Qxf::ReadResult read = Qxf::readDefinitionFile(dataFile(definition));
    QVERIFY2(read.ok, qPrintable(read.error));
    const Qxf::ImportOutcome outcome
        = Qxf::importMode(m_editor->workspace(), read.definition, mode);
    QVERIFY(outcome.ok);
    // The import itself must raise no message to the user; what there is to tell belongs in the
    // report.
    QCOMPARE(m_editor->platform().messages, QStringList());

    const QByteArray first = exported();
    const QByteArray wanted = fileBytes(dataFile(expected));
    // An expected file that cannot be read would be empty, and is caught here before the
    // comparison.
    QVERIFY(!wanted.isEmpty());
    QVERIFY2(first == wanted, firstDifference(first, wanted).constData());

    // Every channel of the mode has its line, in DMX order, before the header notes.
    const QStringList &report = outcome.conversion.report;
    // mode() returns a pointer that is used directly; the import above has succeeded with the same
    // name, so the mode is there.
    const int channels = int(read.definition.mode(mode)->channels.size());
    // More lines than channels, because the notes about the fixture as a whole follow the channel
    // lines.
    QVERIFY(report.size() > channels);
    for (int i = 0; i < channels; ++i)
        QVERIFY2(
            report.at(i).startsWith(QString::number(i + 1) + u" \""), qPrintable(report.at(i)));
    // Each search starts just after the previous hit, so the lines must come in the given order
    // but may have others between them.
    qsizetype from = 0;
    for (const QString &line : reportLines) {
        const qsizetype at = report.indexOf(line, from);
        QVERIFY2(
            at >= 0, qPrintable(u"missing: "_s + line + u"\nreport:\n"_s + report.join(u'\n')));
        from = at + 1;
    }

    // The fixture is one like any other: its export reads back into the same file.
    QVERIFY(importFixture(m_editor->workspace(), first).ok);
    // The document now holds the fixture read back from the first export, so a second export shows
    // whether anything was lost.
    QVERIFY2(exported() == first, firstDifference(exported(), first).constData());
}

void TestQxfImport::faultyDefinitionIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    QTest::newRow("cut short") << QByteArray(
        "<?xml version=\"1.0\"?>\n<FixtureDefinition>\n <Model>Half</Model>\n "
        "<Channel Name=\"Dimmer\">")
                               << u"XML error: Premature end of document. (line 4, column 24)"_s;
    // Well-formed XML with another root element: the reader stops after the root's start tag,
    // whose six characters give column 6.
    QTest::newRow("not a definition")
        << QByteArray("<?xml version=\"1.0\"?>\n<ORVO><FixtureType/></ORVO>\n")
        << u"XML error: the document is a <ORVO>, not a QLC+ fixture definition (line 2, column "
           "6)"_s;
    // The closing tag ends at column 34: 19 characters for the root tag, 7 for <Model>, 1 for the
    // A and 7 for </Mode>.
    QTest::newRow("mismatched tags")
        << QByteArray("<FixtureDefinition><Model>A</Mode></FixtureDefinition>")
        << u"XML error: Opening and ending tag mismatch. (line 1, column 34)"_s;
}

void TestQxfImport::faultyDefinitionIsRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    const Qxf::ReadResult read = Qxf::readDefinition(data);
    QVERIFY(!read.ok);
    QCOMPARE(read.error, error);
    // A refused file leaves no modes behind, so a caller cannot import half of a definition.
    QVERIFY(read.definition.modes.isEmpty());
}

// A definition's impossible values are the user's to see and correct: kept as they are, at the
// channel's resolution, without overflowing on the way; an impossible lens is no lens.
void TestQxfImport::valuesOutOfRangeAreKept()
{
    // Puts values at the edge of a 32-bit integer into a 16-bit channel, which has to multiply
    // them by 256, and adds a lens with an absurd and a negative angle.
    const Qxf::ReadResult read = Qxf::readDefinition(R"(<FixtureDefinition>
 <Manufacturer>Testworks</Manufacturer><Model>Odd</Model><Type>Moving Head</Type>
 <Channel Name="Pan" Preset="PositionPan" Default="2147483647">
  <Capability Min="-3" Max="2147483647">Everything</Capability>
 </Channel>
 <Channel Name="Pan fine" Preset="PositionPanFine"/>
 <Mode Name="M"><Channel Number="0">Pan</Channel><Channel Number="1">Pan fine</Channel>
  <Head><Channel>7</Channel><Channel>0</Channel><Channel>1</Channel></Head>
 </Mode>
 <Physical><Lens DegreesMin="1e300" DegreesMax="-4"/></Physical>
</FixtureDefinition>)");
    QVERIFY2(read.ok, qPrintable(read.error));
    // The head's channel that the mode does not have is left out.
    QCOMPARE(read.definition.modes.constFirst().heads, (QList<QList<int>> {{0, 1}}));
    const Qxf::ImportOutcome outcome
        = Qxf::importMode(m_editor->workspace(), read.definition, u"M"_s);
    QVERIFY(outcome.ok);
    const QByteArray file = exported();
    // 2147483647 * 256 = 549755813632. The product does not fit into 32 bits, so the value has to
    // be widened before it is scaled.
    QVERIFY2(file.contains(R"(coarse="1" fine="2" default="549755813632")"), file.constData());
    // The lower end is -3 * 256 = -768. The upper end also fills the fine byte: 2147483647 * 256 +
    // 255 = 549755813887.
    QVERIFY2(file.contains(R"(name="Everything" from_dmx="-768" to_dmx="549755813887")"),
        file.constData());
    // The lens is ignored, so the beam angle is the editor's default of 19 degrees.
    QVERIFY(file.contains(R"(beam_angle="19")"));
}

// Files name the two bytes of one control in different ways: a coarse channel with only a group
// beside a fine preset, or a fine preset that leaves out the coarse preset's direction. They pair
// by the attribute both would take. A lone fine byte whose attribute is gone says so.
void TestQxfImport::fineChannelsFindDifferentlyNamedPartners()
{
    // Color has only a group and Zoom a preset with a direction that its fine partner lacks. Iris
    // fine comes before its coarse channel, so pairing must look both ways. The second fine zoom
    // finds Zoom already paired and is left alone.
    const Qxf::ReadResult read = Qxf::readDefinition(R"(<FixtureDefinition>
 <Manufacturer>Testworks</Manufacturer><Model>Pairs</Model><Type>Moving Head</Type>
 <Channel Name="Color"><Group Byte="0">Colour</Group></Channel>
 <Channel Name="Color fine" Preset="ColorWheelFine"/>
 <Channel Name="Zoom" Preset="BeamZoomSmallBig"/>
 <Channel Name="Zoom fine" Preset="BeamZoomFine"/>
 <Channel Name="Iris fine" Preset="ShutterIrisFine"/>
 <Channel Name="Iris" Preset="ShutterIrisMinToMax"/>
 <Channel Name="Zoom extra fine" Preset="BeamZoomFine"/>
 <Mode Name="M">
  <Channel Number="0">Color</Channel><Channel Number="1">Color fine</Channel>
  <Channel Number="2">Zoom</Channel><Channel Number="3">Zoom fine</Channel>
  <Channel Number="4">Iris fine</Channel><Channel Number="5">Iris</Channel>
  <Channel Number="6">Zoom extra fine</Channel>
 </Mode>
 <Physical><Lens DegreesMin="0" DegreesMax="30"/></Physical>
</FixtureDefinition>)");
    QVERIFY2(read.ok, qPrintable(read.error));
    const Qxf::ImportOutcome outcome
        = Qxf::importMode(m_editor->workspace(), read.definition, u"M"_s);
    QVERIFY(outcome.ok);
    const QStringList &report = outcome.conversion.report;
    const QStringList wanted {
        u"2 \"Color fine\" → fine channel of 1 \"Color\""_s,
        u"4 \"Zoom fine\" → fine channel of 3 \"Zoom\""_s,
        u"5 \"Iris fine\" → fine channel of 6 \"Iris\""_s,
        u"7 \"Zoom extra fine\" → DUMMY: preset BeamZoomFine (ZOOM already taken), a fine "
        "channel without its coarse channel"_s,
        // One lens angle is no zoom range: the editor's stands, and the report says which.
        u"Beam angle: 1, as a zoom channel asks; the zoom keeps the editor's 14 to 55 degrees "
        "(the lens gives one angle, 30 degrees)."_s,
    };
    // Looks for each line anywhere in the report, as the order is not the point here.
    for (const QString &line : wanted)
        QVERIFY2(report.contains(line),
            qPrintable(u"missing: "_s + line + u"\nreport:\n"_s + report.join(u'\n')));
    const QByteArray file = exported();
    QVERIFY2(
        file.contains(R"(attribute="COLOR1" feature="COLOR1" preset="COLOR" coarse="1" fine="2")"),
        file.constData());
    // The zoom range in the export has to be the same 14 to 55 degrees that the report names.
    QVERIFY2(file.contains(R"(physfrom="14" physto="55")"), file.constData());
}

void TestQxfImport::modesAreOfferedAndChosen()
{
    const Qxf::ReadResult read = Qxf::readDefinitionFile(dataFile(u"rgbwpar.qxf"_s));
    QVERIFY(read.ok);
    // The captions add the channel count to a mode's name; the dialog in the menu test offers the
    // same texts.
    QStringList captions;
    for (const Qxf::ModeSummary &mode : Qxf::modeSummaries(read.definition))
        captions << Qxf::modeCaption(mode);
    QCOMPARE(captions, (QStringList {u"4 channel (4 channels)"_s, u"8 channel (8 channels)"_s}));

    // A definition of several modes needs a choice; one of one mode does not.
    QCOMPARE(Qxf::chooseMode(read.definition, std::nullopt).mode, QString());
    // The message lists the captions, but a mode is chosen by its bare name, as the next check
    // does.
    QCOMPARE(Qxf::chooseMode(read.definition, std::nullopt).error,
        u"The definition has 2 modes; choose one with --mode: 4 channel (4 channels), 8 channel "
        "(8 channels)."_s);
    QCOMPARE(Qxf::chooseMode(read.definition, u"8 channel"_s).mode, u"8 channel"_s);
    QCOMPARE(Qxf::chooseMode(read.definition, u"16 channel"_s).error,
        u"The definition has no mode \"16 channel\". Its modes: 4 channel (4 channels), 8 "
        "channel (8 channels)."_s);
    const Qxf::ReadResult single = Qxf::readDefinitionFile(dataFile(u"movinghead.qxf"_s));
    QCOMPARE(Qxf::chooseMode(single.definition, std::nullopt).mode, u"Standard"_s);
}

// Runs the menu command five times in one editor: cancelled, completed, with a broken file and
// with two modes of the same name, checking the document in between. The later steps build on what
// the earlier ones left behind.
void TestQxfImport::menuImportIsOneUndoStep()
{
    // An installed library: the dialog starts there.
    QTemporaryDir share;
    QVERIFY(QDir(share.path()).mkpath(u"qlcplus/fixtures"_s));
    // Points the system data folders at the scratch share before the command runs, so the start
    // folder is the same on every machine, whether or not QLC+ is installed.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(share.path()));
    QVERIFY(m_editor->openMainWindow());
    ScriptedPlatform &platform = m_editor->platform();

    // Loads a known fixture first, so that cancelling and undoing have a recognisable state to
    // keep or return to.
    QVERIFY(
        importFixture(m_editor->workspace(), fileBytes(dataFile(u"movinghead_expected.xml"_s))).ok);
    const QByteArray before = exported();
    QAction *item = m_editor->app().action(u"FileImportQxf"_s);
    QVERIFY(item);
    QCOMPARE(item->text(), u"Import QLC+ Fixture..."_s);

    // Cancelling the mode choice changes nothing.
    platform.fileAnswers = {dataFile(u"rgbwpar.qxf"_s)};
    // No answer is queued for the choice of mode, which counts as cancelling it. The request is
    // still recorded.
    item->trigger();
    QCOMPARE(platform.fileStartFolders, QStringList {share.filePath(u"qlcplus/fixtures"_s)});
    QCOMPARE(platform.itemRequests.size(), 1);
    QCOMPARE(exported(), before);
    QVERIFY(platform.reports.isEmpty());

    platform.fileAnswers = {dataFile(u"rgbwpar.qxf"_s)};
    // The answer is a zero-based index into the offered captions, so 1 picks the eight-channel
    // mode.
    platform.itemAnswers = {1};
    item->trigger();
    // Entry 0 is the request that was cancelled above, so this import's request is entry 1.
    QCOMPARE(platform.itemRequests.value(1),
        (QStringList {u"4 channel (4 channels)"_s, u"8 channel (8 channels)"_s}));
    QCOMPARE(exported(), fileBytes(dataFile(u"rgbwpar_8_expected.xml"_s)));
    QCOMPARE(platform.reports.size(), 1);
    QCOMPARE(platform.reports.constFirst().heading,
        u"Testworks Par RGBW 12, mode 8 channel: what became of each channel."_s);
    QCOMPARE(platform.reports.constFirst().lines.value(0),
        u"1 \"Dimmer\" → DIM (preset IntensityDimmer)"_s);
    QCOMPARE(platform.messages, QStringList());

    // One step, named for the menu; undone, the fixture before is back, and redone, the par.
    QUndoStack &history = m_editor->edits().history();
    QCOMPARE(history.undoText(), u"Import QLC+ Fixture"_s);
    // A single undo has to bring back the whole earlier fixture; if the import were split into
    // several steps, the comparison would find a half-changed one.
    history.undo();
    QCOMPARE(exported(), before);
    history.redo();
    QCOMPARE(exported(), fileBytes(dataFile(u"rgbwpar_8_expected.xml"_s)));

    // A broken file says why and changes nothing.
    const QString broken = m_editor->filePath(u"broken.qxf"_s);
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<FixtureDefinition><Model>");
    file.close();
    // After the redo the document holds the par, which is the state the broken file must leave
    // alone.
    const QByteArray par = exported();
    platform.fileAnswers = {broken};
    item->trigger();
    // The list was still empty after the successful import, so exactly one message can come from
    // the broken file.
    QVERIFY2(platform.messages.size() == 1, qPrintable(platform.messages.join(u'|')));
    QVERIFY2(platform.messages.constFirst().startsWith(u"XML error: "_s),
        qPrintable(platform.messages.constFirst()));
    QCOMPARE(exported(), par);

    // Two modes named alike: the one chosen is the one imported.
    const QString twins = m_editor->filePath(u"twins.qxf"_s);
    // The two modes differ only in their channels. A lookup by name alone would find the first,
    // with one channel, although the second was picked.
    QFile twinsFile(twins);
    QVERIFY(twinsFile.open(QIODevice::WriteOnly));
    twinsFile.write(R"(<FixtureDefinition><Manufacturer>Testworks</Manufacturer><Model>Twins</Model>
 <Channel Name="Dimmer" Preset="IntensityDimmer"/><Channel Name="Pan" Preset="PositionPan"/>
 <Mode Name="Std"><Channel Number="0">Dimmer</Channel></Mode>
 <Mode Name="Std"><Channel Number="0">Dimmer</Channel><Channel Number="1">Pan</Channel></Mode>
</FixtureDefinition>)");
    twinsFile.close();
    platform.fileAnswers = {twins};
    platform.itemAnswers = {1};
    item->trigger();
    // Two rows mean that the second mode was imported, and PAN in the export confirms it.
    QCOMPARE(m_editor->document().ListBoxDMXChannels().rowCount(), 2);
    QVERIFY(exported().contains(R"(attribute="PAN")"));
    // The environment belongs to the whole process, so the variable is removed once the test is
    // done with it.
    qunsetenv("XDG_DATA_DIRS");
}

// The editor opens real widgets in the menu test, so this runs with a full QApplication.
QTEST_MAIN(TestQxfImport)
#include "tst_qxfimport.moc"
