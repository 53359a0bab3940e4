/*
 * Starts the built command-line tool as a child process and checks its exit code, its two output
 * streams and the files it leaves. All tests share one temporary folder, which is also the working
 * directory of the tool, so relative names in arguments and export folders resolve there. The
 * expected codes follow one pattern: 0 for success, 1 when collisions, strict warnings, an open
 * choice of mode or an existing file stop the run, and 2 for usage errors and failures. The tests
 * of a full disk mount a small one and are skipped where that is not possible.
 */
#include "TmpfsMount.h"

#include <QProcess>

#include <QXmlStreamReader>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Two channels without overlap: DIM on 1, PAN on 2 with its fine channel on 3. The spaces in its
// three names show up as underscores in the export name Acme_Lights@Spot_575@Mode_1. Several tests
// cut this text at a fixed length or replace pieces of it by exact match, so a change of wording
// here has to be followed there.
const char kClean[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ORVO>
 <FixtureType index="1" name="Spot 575" mode="Mode 1">
  <manufacturer>Acme Lights</manufacturer>
  <Modules index="0"><Module index="0" class="Headmover" beamtype="Spot" beam_intensity="12000">
   <ChannelType attribute="DIM" feature="DIMMER" preset="DIMMER" coarse="1">
    <ChannelFunction index="0" subattribute="DIM" attribute="DIM" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="255"/>
    </ChannelFunction>
   </ChannelType>
   <ChannelType attribute="PAN" feature="POSITION" preset="POSITION" coarse="2" fine="3">
    <ChannelFunction index="0" subattribute="PAN" attribute="PAN"/>
   </ChannelType>
  </Module></Modules>
 </FixtureType>
</ORVO>
)";

// PAN's fine channel is DIM's coarse channel, in the same DMX break.
const char kColliding[] = R"(<ORVO><FixtureType name="Clash" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM"/></ChannelType>
   <ChannelType attribute="PAN" coarse="2" fine="1"><ChannelFunction subattribute="PAN" attribute="PAN"/></ChannelType>
   <ChannelType attribute="TILT" part="2" coarse="1"><ChannelFunction subattribute="TILT" attribute="TILT"/></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// A shutter whose "open" function comes before and after its strobe, and two DUMMY channels
// with ranges of their own.
const char kShutter[] = R"(<ORVO><FixtureType name="Shutter" mode="1"><Modules><Module>
   <ChannelType attribute="SHUTTER" feature="BEAM" preset="BEAM" coarse="1">
    <ChannelFunction index="0" min_dmx_24="0" max_dmx_24="1000000" subattribute="SHUTTER_CLOSED" attribute="SHUTTER"/>
    <ChannelFunction index="1" min_dmx_24="1000001" max_dmx_24="3000000" subattribute="SHUTTER_OPEN" attribute="SHUTTER">
     <ChannelSet index="0" name="Open" from_dmx="20" to_dmx="39"/>
    </ChannelFunction>
    <ChannelFunction index="2" min_dmx_24="3000001" max_dmx_24="6000000" subattribute="STROBE" attribute="SHUTTER"/>
    <ChannelFunction index="3" min_dmx_24="6000001" max_dmx_24="16777215" subattribute="SHUTTER_OPEN" attribute="SHUTTER">
     <ChannelSet index="0" name="Open again" from_dmx="100" to_dmx="255"/>
    </ChannelFunction>
   </ChannelType>
   <ChannelType attribute="DUMMY" coarse="2">
    <ChannelFunction index="0" from="0" to="100" min_dmx_24="0" max_dmx_24="16777215" subattribute="DUMMY" attribute="DUMMY"/>
   </ChannelType>
   <ChannelType attribute="DUMMY" coarse="3">
    <ChannelFunction index="0" from="5" to="7" min_dmx_24="0" max_dmx_24="16777215" subattribute="DUMMY" attribute="DUMMY"/>
   </ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// A dimmer patched beyond one universe, with a gap between its sets: a warning and a note.
const char kBeyond[] = R"(<ORVO><FixtureType name="Far" mode="1"><Modules><Module beam_angle="19">
   <ChannelType attribute="DIM" feature="DIMMER" preset="DIMMER" coarse="513">
    <ChannelFunction index="0" subattribute="DIM" attribute="DIM" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet index="0" name="Closed" from_dmx="0" to_dmx="9"/>
     <ChannelSet index="1" name="Open" from_dmx="20" to_dmx="255"/>
    </ChannelFunction>
   </ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// ZOOM has no functions; FOCUS shares its DMX break 2.
const char kNoFunctions[]
    = R"(<ORVO><FixtureType name="Zoom" mode="1"><Modules><Module beam_angle="30">
   <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM"/></ChannelType>
   <ChannelType attribute="ZOOM" part="2" coarse="2"/>
   <ChannelType attribute="FOCUS" part="2" coarse="1"><ChannelFunction subattribute="FOCUS" attribute="FOCUS"/></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// The exit code stays -1 for a run that timed out or crashed, a value that no test expects.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// The command-line tool, run as a user runs it.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void informationOnStandardOutput_data();
    void informationOnStandardOutput();
    void importWritesTheExportFile();
    void checkTellsWarningsAndNotes();
    void qlcDefinitionListsModesAndImports();
    void overwriteOnlyWhenAsked();
    void checkListsEveryCollision();
    void checkJudgesWhatTheExportWrites();
    void repeatedFunctionsSurviveTwoRoundTrips();
    void channelWithoutFunctionsSurvives();
    void setsNamedLikeThePlaceholderSurvive();
    void fullDiskKeepsTheOldFile();
    void failuresLeaveNoTrace();
    void forceExportsWhatTheEditorRefuses();
    void fullDiskDuringImportWritesNothing();
    void unusableTemporaryFolderIsNamed();
    void leftoversOfKilledRunsAreRemoved();
    void namesAndPaths();

private:
    Run run(const QStringList &arguments, const QProcessEnvironment &environment = {});
    QString write(const QString &name, const QByteArray &content);
    QTemporaryDir m_dir;
};

// When this fails Qt Test runs none of the test functions, so they need not check the folder
// again.
void TestCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Waits up to a minute for the tool to end. An empty environment means that the child inherits the
// one of the test; a caller who wants to change a single variable has to start from a copy of the
// system environment, because the given one replaces it whole.
Run TestCli::run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    // Makes names such as clean.xml in the arguments refer to the files that write() puts down.
    process.setWorkingDirectory(m_dir.path());
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RIGWRIGHT_CLI), arguments);
    Run result;
    // Also taken when the tool could not be started. A child that is still running is killed as
    // the process object goes out of scope.
    if (!process.waitForFinished(60000))
        return result;
    // After a crash the process's exit code has no meaning, so it is not handed on.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Puts a file into the shared folder, replacing one of the same name, and returns its full path,
// or an empty text when it could not be opened. Folders in the name must exist already, since
// opening a file creates none.
QString TestCli::write(const QString &name, const QByteArray &content)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return file.fileName();
}

// The last column is the beginning of standard error. Left empty, it means that nothing at all may
// be written there.
void TestCli::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrStart");

    QTest::newRow("check, clean") << QStringList {u"check"_s, u"clean.xml"_s} << 0 << u""_s;
    QTest::newRow("check, collisions") << QStringList {u"check"_s, u"clash.xml"_s} << 1 << u""_s;
    QTest::newRow("missing file") << QStringList {u"check"_s, u"nothing.xml"_s} << 2
                                  << u"Cannot read nothing.xml: no such file\n"_s;
    // The expected text stops after the line number, which keeps the row independent of the column
    // reported.
    QTest::newRow("not a whole number")
        << QStringList {u"check"_s, u"letters.xml"_s} << 2
        << u"XML error: coarse=\"abc\" of ChannelType is not a whole number (line 1,"_s;
    // Exports into a folder name that no other row uses, because exitStatus() checks afterwards
    // that this very folder was not made.
    QTest::newRow("import, collisions")
        << QStringList {u"import"_s, u"clash.xml"_s, u"--export-folder"_s, u"refused"_s} << 1
        << u"Please fix warnings before trying to create a fixturetype\n"_s;
    // The file has collisions, which would end in 1; the 2 shows that the misplaced option is
    // found first.
    QTest::newRow("force outside import")
        << QStringList {u"check"_s, u"clash.xml"_s, u"--force"_s} << 2 << u"usage:"_s;
    QTest::newRow("not well-formed")
        << QStringList {u"import"_s, u"broken.xml"_s, u"--export-folder"_s, u"x"_s} << 2
        << u"XML error: "_s;
    QTest::newRow("no command") << QStringList {} << 2 << u"usage:"_s;
    QTest::newRow("import without folder")
        << QStringList {u"import"_s, u"clean.xml"_s} << 2 << u"usage:"_s;
    QTest::newRow("unknown command")
        << QStringList {u"convert"_s, u"clean.xml"_s} << 2 << u"usage:"_s;

    const QString par = QStringLiteral(RIGWRIGHT_QXF_DATA "/rgbwpar.qxf");
    // Two modes and no choice between them end in 1 with a list to choose from, whereas a mode
    // that does not exist ends in 2 in the next row.
    QTest::newRow("QLC+, mode left open")
        << QStringList {u"import"_s, par, u"--export-folder"_s, u"x"_s} << 1
        << u"The definition has 2 modes; choose one with --mode: 4 channel (4 channels), 8 "
           "channel (8 channels).\n"_s;
    // Only the start of the message is compared, so it may go on after this sentence.
    QTest::newRow("QLC+, no such mode")
        << QStringList {u"import"_s, par, u"--mode"_s, u"2 channel"_s, u"--export-folder"_s, u"x"_s}
        << 2 << u"The definition has no mode \"2 channel\"."_s;
    QTest::newRow("QLC+ modes, not well-formed")
        << QStringList {u"modes"_s, u"broken.qxf"_s} << 2 << u"XML error: "_s;
    QTest::newRow("QLC+ modes, missing file")
        << QStringList {u"modes"_s, u"nothing.qxf"_s} << 2 << u"Could not read nothing.qxf"_s;
    // A fixture-type file has no modes to choose from, so the option is a usage error even though
    // "1" is a plausible value.
    QTest::newRow("mode for a fixture-type file") << QStringList {u"import"_s, u"clean.xml"_s,
        u"--mode"_s, u"1"_s, u"--export-folder"_s, u"x"_s}
                                                  << 2 << u"usage:"_s;
}

void TestCli::exitStatus()
{
    // The input files are written anew for each row, so a single row can be run by its name.
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrStart);
    write(QStringLiteral("clean.xml"), kClean);
    write(QStringLiteral("clash.xml"), kColliding);
    // 300 bytes end inside the first ChannelType tag, so the text breaks off in the middle of an
    // attribute.
    write(QStringLiteral("broken.xml"), QByteArray(kClean).left(300));
    // Well-formed as far as it goes, but neither element is closed.
    write(QStringLiteral("broken.qxf"), "<FixtureDefinition><Model>");
    write(QStringLiteral("letters.xml"),
        R"(<ORVO><FixtureType name="L" mode="1"><Modules><Module><ChannelType attribute="DIM" coarse="abc"/></Module></Modules></FixtureType></ORVO>)");
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    // The empty case needs a check of its own: each text starts with the empty one, so
    // startsWith() would let any error output pass.
    if (stderrStart.isEmpty())
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    else
        QVERIFY2(result.err.startsWith(stderrStart), qPrintable(result.err));
    // A refused or failed import writes nothing.
    if (exitCode != 0)
        QVERIFY(!QFileInfo::exists(m_dir.filePath(u"refused"_s)));
}

// The rows share the beginning of standard output; the exit code and the silent standard error are
// the same for all and stand in the test itself.
void TestCli::informationOnStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stdoutStart");

    const QString usage = u"usage: rigwright-cli import"_s;
    QTest::newRow("--help") << QStringList {u"--help"_s} << usage;
    QTest::newRow("-h") << QStringList {u"-h"_s} << usage;
    // The command lacks its file here, yet the request for help wins over the usage error.
    QTest::newRow("--help after a command") << QStringList {u"check"_s, u"--help"_s} << usage;
    // The closing newline makes the version match as a whole; without it 1.2 would also be
    // satisfied by 1.20.
    QTest::newRow("--version") << QStringList {u"--version"_s}
                               << u"rigwright-cli " RIGWRIGHT_VERSION "\n"_s;
}

// Asked-for help and version go to standard output and end with success, unlike a usage error.
void TestCli::informationOnStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdoutStart);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith(stdoutStart), qPrintable(result.out));
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
}

// A QLC+ definition: its modes listed, one imported and exported with the mapping report on
// standard error.
void TestCli::qlcDefinitionListsModesAndImports()
{
    const QString par = QStringLiteral(RIGWRIGHT_QXF_DATA "/rgbwpar.qxf");
    const Run modes = run({u"modes"_s, par});
    QCOMPARE(modes.exitCode, 0);
    // One line for a mode, with a tab between its name and its channel count. The output is
    // compared whole, so nothing may be printed around the list.
    QCOMPARE(modes.out, u"4 channel\t4\n8 channel\t8\n"_s);
    QVERIFY2(modes.err.isEmpty(), qPrintable(modes.err));

    // The option is given in one piece with an equals sign here, while exitStatus_data() gives it
    // as two arguments. No shell is involved, so the space in the mode name needs no quoting.
    const Run imported
        = run({u"import"_s, par, u"--mode=8 channel"_s, u"--export-folder"_s, u"qlc"_s});
    QCOMPARE(imported.exitCode, 0);
    const QString target = QDir(m_dir.filePath(QStringLiteral("qlc")))
                               .filePath(QStringLiteral("Testworks@Par_RGBW_12@8_channel.xml"));
    // Standard output carries the path of the written file and nothing more; the report goes to
    // standard error.
    QCOMPARE(imported.out.trimmed(), QDir::toNativeSeparators(target));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QFile expected(QStringLiteral(RIGWRIGHT_QXF_DATA "/rgbwpar_8_expected.xml"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    // Compared byte for byte with a stored file, so an intended change in what the export writes
    // calls for a new stored file.
    QCOMPARE(file.readAll(), expected.readAll());
    const QStringList report = imported.err.split(u'\n');
    // Channels are counted from 1 in the report, so entry 0 is channel 1 and entry 7 is channel 8.
    // With value() a report that is too short fails the comparison instead of ending the test
    // program.
    QCOMPARE(report.value(0), u"1 \"Dimmer\" → DIM (preset IntensityDimmer)"_s);
    QCOMPARE(report.value(7), u"8 \"Program speed\" → EFFECTSPEED (group Speed)"_s);

    // The one mode of a definition is the one imported, even when it has no name.
    write(QStringLiteral("nameless.qxf"),
        R"(<FixtureDefinition><Manufacturer>Testworks</Manufacturer><Model>Bare</Model>
<Channel Name="Dimmer" Preset="IntensityDimmer"/>
<Mode><Channel Number="0">Dimmer</Channel></Mode></FixtureDefinition>)");
    // No mode is named in the arguments: with a single mode there is nothing to choose.
    const Run nameless = run({u"import"_s, u"nameless.qxf"_s, u"--export-folder"_s, u"bare"_s});
    QCOMPARE(nameless.exitCode, 0);
    QVERIFY2(nameless.err.startsWith(u"1 \"Dimmer\" → DIM"_s), qPrintable(nameless.err));
}

// After the collisions, what a console would accept but a rig punishes; only --strict lets a
// warning refuse the file.
void TestCli::checkTellsWarningsAndNotes()
{
    write(QStringLiteral("far.xml"), kBeyond);
    // Follows from the numbers in the input: coarse 513 is one above 512, and the sets 0-9 and
    // 20-255 leave 10-19 uncovered. The warning comes before the note.
    const QString expected = u"far.xml: warning: DIM: Channel 513 is above 512, beyond one DMX "
                             "universe.\n"
                             "far.xml: note: DIM \u203a DIM: No set covers DMX 10-19.\n"_s;
    const Run plain = run({u"check"_s, u"far.xml"_s});
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(plain.out, expected);
    // The findings are the same with and without the option; the exit code alone changes.
    const Run strict = run({u"check"_s, u"far.xml"_s, u"--strict"_s});
    QCOMPARE(strict.exitCode, 1);
    QCOMPARE(strict.out, expected);
    // The option belongs to the check, so an import with it ends in 2 and not in the 1 of a strict
    // refusal.
    QCOMPARE(
        run({u"import"_s, u"far.xml"_s, u"--strict"_s, u"--export-folder"_s, u"x"_s}).exitCode, 2);
}

void TestCli::importWritesTheExportFile()
{
    write(QStringLiteral("clean.xml"), kClean);
    const Run result = run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, u"out"_s});
    QCOMPARE(result.exitCode, 0);
    // The name is put together from manufacturer, fixture and mode with @ between them, and spaces
    // become underscores.
    const QString expected = QDir(m_dir.filePath(QStringLiteral("out")))
                                 .filePath(QStringLiteral("Acme_Lights@Spot_575@Mode_1.xml"));
    QCOMPARE(result.out.trimmed(), QDir::toNativeSeparators(expected));
    QFile file(expected);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("<?xml"));
    // The input gives its channels no index. The export numbers them from 0, so PAN as the second
    // one gets 1.
    QVERIFY(text.contains(R"(<ChannelType index="1" attribute="PAN")"));
    QVERIFY(text.contains(R"(<ChannelSet index="0" name="Open" from_dmx="0" to_dmx="255"/>)"));
    // The sentence for the reader goes to standard error, which leaves standard output to the path
    // alone.
    QCOMPARE(result.err.trimmed(),
        QStringLiteral("Your fixture file Acme_Lights@Spot_575@Mode_1 has been exported"));
}

void TestCli::overwriteOnlyWhenAsked()
{
    write(QStringLiteral("clean.xml"), kClean);
    const QString target = m_dir.filePath(QStringLiteral("again/Acme_Lights@Spot_575@Mode_1.xml"));
    QCOMPARE(run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, u"again"_s}).exitCode, 0);
    // Cutting the exported file to 5 bytes marks it: the size then tells whether a later run has
    // written it again.
    QFile::resize(target, 5);

    const Run declined = run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, u"again"_s});
    // Declining is a 1, not the 2 of a failure, and the marked file keeps its 5 bytes.
    QCOMPARE(declined.exitCode, 1);
    QVERIFY(declined.err.contains(QStringLiteral("already exists")));
    QCOMPARE(QFileInfo(target).size(), 5);

    const Run overwritten
        = run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, u"again"_s, u"--overwrite"_s});
    QCOMPARE(overwritten.exitCode, 0);
    // A whole export is far longer than 5 bytes, so a larger size proves that it was rewritten.
    QVERIFY(QFileInfo(target).size() > 5);
}

void TestCli::checkListsEveryCollision()
{
    write(QStringLiteral("clash.xml"), kColliding);
    const Run result = run({u"check"_s, u"clash.xml"_s});
    QCOMPARE(result.exitCode, 1);
    // The collisions come first, before the notes on the same channels.
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    // One shared channel gives two lines, one seen from each of the channels involved. The spaces
    // around the word keep it from matching inside another.
    QCOMPARE(lines.filter(u" collides "_s).size(), 2); // DIM's coarse 1 and PAN's fine 1; TILT
                                                       // is in break 2
    QVERIFY2(lines.at(0).contains(QStringLiteral("row 1 (DIM): coarse channel 1")),
        qPrintable(lines.at(0)));
    // Rows are counted from 1, so PAN, the second channel of the file, is row 2, and its line
    // names the fine channel because that is the part that clashes.
    QVERIFY2(lines.at(1).contains(QStringLiteral("row 2 (PAN): fine channel 1")),
        qPrintable(lines.at(1)));
    // Collisions are the result of the check and not an error of the tool, so they belong on
    // standard output.
    QVERIFY(result.err.isEmpty());
}

void TestCli::checkJudgesWhatTheExportWrites()
{
    // Parts 1, 2, 1 on coarse 1: the export numbers the breaks 1, 2, 3, so nothing collides,
    // and the check of the file and of its own export agree, on what it keeps too.
    write(QStringLiteral("parts.xml"), R"(<ORVO><FixtureType name="Parts" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM"/></ChannelType>
   <ChannelType attribute="PAN" part="2" coarse="1"><ChannelFunction subattribute="PAN" attribute="PAN"/></ChannelType>
   <ChannelType attribute="TILT" part="1" coarse="1"><ChannelFunction subattribute="TILT" attribute="TILT"/></ChannelType>
</Module></Modules><FixtureMacroCollect><Macro name="Home"><Step attribute="PAN"/><Step attribute="ZOOM"/>
</Macro></FixtureMacroCollect></FixtureType></ORVO>)");
    const Run file = run({u"check"_s, u"parts.xml"_s});
    QCOMPARE(file.exitCode, 0);
    QVERIFY2(!file.out.contains(u" collides "_s), qPrintable(file.out));
    // The macro names PAN and ZOOM. PAN is a channel of the fixture, so the warning lists ZOOM
    // alone.
    QVERIFY2(file.out.contains(u"parts.xml: note: fixture: kept from the file: 1 fixture macro\n"_s)
            && file.out.contains(u"warning: fixture \u203a FixtureMacroCollect: Fixture macros "
                                 "kept from the file name ZOOM, which no channel has.\n"_s),
        qPrintable(file.out));
    // The macro warning is enough to fail the strict check, although nothing collides.
    QCOMPARE(run({u"check"_s, u"parts.xml"_s, u"--strict"_s}).exitCode, 1);
    QCOMPARE(run({u"import"_s, u"parts.xml"_s, u"--export-folder"_s, u"out"_s}).exitCode, 0);
    // The file gives no manufacturer, and the word "manufacturer" takes its place in the name. The
    // path is kept relative and in native form because the check prints it at the start of its
    // lines, where it is cut off again below.
    const QString exportedName = QDir::toNativeSeparators(u"out/manufacturer@Parts@1.xml"_s);
    const Run exported = run({u"check"_s, exportedName});
    QCOMPARE(exported.exitCode, file.exitCode);
    // Line for line the same verdict, each line naming its own file.
    QCOMPARE(QString(exported.out).replace(exportedName + u": "_s, QString()),
        QString(file.out).replace(u"parts.xml: "_s, QString()));

    // A real collision is reported the same way in both.
    QCOMPARE(run({u"check"_s, u"clash.xml"_s}).exitCode, 1);
}

// Exports a file, imports that export and exports it once more. Equal results show that the format
// is stable, but not that the first import kept everything, so the functions are then read out and
// compared with the original order.
void TestCli::repeatedFunctionsSurviveTwoRoundTrips()
{
    write(QStringLiteral("shutter.xml"), kShutter);
    QCOMPARE(run({u"import"_s, u"shutter.xml"_s, u"--export-folder"_s, u"first"_s}).exitCode, 0);
    const QString first = m_dir.filePath(QStringLiteral("first/manufacturer@Shutter@1.xml"));
    QCOMPARE(run({u"import"_s, first, u"--export-folder"_s, u"second"_s}).exitCode, 0);
    QFile firstFile(first);
    QFile secondFile(m_dir.filePath(QStringLiteral("second/manufacturer@Shutter@1.xml")));
    QVERIFY(firstFile.open(QIODevice::ReadOnly) && secondFile.open(QIODevice::ReadOnly));
    const QByteArray text = firstFile.readAll();
    // The text is kept for the reading below, since the first file has been read to its end.
    QCOMPARE(secondFile.readAll(), text);

    QStringList functions;
    QXmlStreamReader xml(text);
    // Builds one entry for each function, such as "SHUTTER_OPEN/Open": the name, then a slash and
    // the name of each set inside it. The loop also ends on malformed XML, and the comparison then
    // fails on the short list.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("ChannelFunction")) {
                functions << attributes.value(QLatin1String("subattribute")).toString();
                // The two DUMMY functions have the same name, so their from and to values are
                // added to tell them apart.
                if (functions.last() == QLatin1String("DUMMY")) {
                    functions.last() += u' ' + attributes.value(QLatin1String("from")).toString()
                        + u'-' + attributes.value(QLatin1String("to")).toString();
                }
            } else if (xml.name() == QLatin1String("ChannelSet"))
                functions.last() += u'/' + attributes.value(QLatin1String("name")).toString();
        }
    }
    // The two SHUTTER_OPEN functions must stay apart with STROBE between them, each with its own
    // set, and the two DUMMY ranges must not take on each other's values.
    QCOMPARE(functions,
        (QStringList {u"SHUTTER_CLOSED"_s, u"SHUTTER_OPEN/Open"_s, u"STROBE"_s,
            u"SHUTTER_OPEN/Open again"_s, u"DUMMY 0-100"_s, u"DUMMY 5-7"_s}));
}

void TestCli::channelWithoutFunctionsSurvives()
{
    // ZOOM has no function inside it, and both ZOOM and FOCUS are in break 2.
    write(QStringLiteral("zoom.xml"), kNoFunctions);
    QCOMPARE(run({u"check"_s, u"zoom.xml"_s}).exitCode, 0); // FOCUS stays in break 2
    QCOMPARE(run({u"import"_s, u"zoom.xml"_s, u"--export-folder"_s, u"zoom"_s}).exitCode, 0);
    QFile file(m_dir.filePath(QStringLiteral("zoom/manufacturer@Zoom@1.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The tag closes itself, so nothing was put inside the channel, and its part and coarse
    // channel are the ones of the input.
    QVERIFY2(
        text.contains(
            R"(<ChannelType index="1" attribute="ZOOM" feature="" preset="" part="2" coarse="2"/>)"),
        text.constData());
    QVERIFY(text.contains(
        R"(<ChannelType index="2" attribute="FOCUS" feature="" preset="" part="2" coarse="1">)"));
    // The input says 30, so this value was set on the way and not copied.
    QVERIFY(text.contains(R"(beam_angle="1")")); // the fixture has a zoom
    // One for DIM and one for FOCUS, which shows that none was made up for ZOOM.
    QCOMPARE(text.count("<ChannelFunction "), 2);
}

void TestCli::setsNamedLikeThePlaceholderSurvive()
{
    // Only the record the reader makes for a function without sets is no set; a set a user
    // called "none defined" is a set like any other.
    write(QStringLiteral("named.xml"), R"(<ORVO><FixtureType name="Named" mode="1"><Modules><Module>
   <ChannelType attribute="GOBO1" coarse="1">
    <ChannelFunction index="0" subattribute="GOBO1" attribute="GOBO1" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="9"/>
     <ChannelSet index="1" name="None Defined" from_dmx="10" to_dmx="19"/>
     <ChannelSet index="2" name="none defined" from_dmx="20" to_dmx="29"/>
     <ChannelSet index="3" name="Stars" from_dmx="30" to_dmx="39"/>
    </ChannelFunction>
    <ChannelFunction index="1" subattribute="GOBO1_SPIN" attribute="GOBO1"/>
   </ChannelType>
</Module></Modules></FixtureType></ORVO>)");
    // Two exports again, the second made from the first: a set dropped or renamed in either pass
    // would show.
    QCOMPARE(run({u"import"_s, u"named.xml"_s, u"--export-folder"_s, u"named1"_s}).exitCode, 0);
    const QString first = m_dir.filePath(QStringLiteral("named1/manufacturer@Named@1.xml"));
    QCOMPARE(run({u"import"_s, first, u"--export-folder"_s, u"named2"_s}).exitCode, 0);
    QFile firstFile(first);
    QFile secondFile(m_dir.filePath(QStringLiteral("named2/manufacturer@Named@1.xml")));
    QVERIFY(firstFile.open(QIODevice::ReadOnly) && secondFile.open(QIODevice::ReadOnly));
    const QByteArray text = firstFile.readAll();
    QCOMPARE(secondFile.readAll(), text);
    // The two middle names differ only in case, and both must be kept with their own ranges and
    // with the indexes 1 and 2. Had either been taken for the placeholder, it would be missing
    // here.
    QVERIFY2(
        text.contains(R"(<ChannelSet index="1" name="None Defined" from_dmx="10" to_dmx="19"/>)")
            && text.contains(
                R"(<ChannelSet index="2" name="none defined" from_dmx="20" to_dmx="29"/>)")
            && text.contains(R"(<ChannelSet index="3" name="Stars" from_dmx="30" to_dmx="39"/>)"),
        text.constData());
    // The function without sets is written without any.
    QCOMPARE(text.count("<ChannelSet "), 4);
}

// Exports once while there is room, fills the disk, then tries an export into a new folder and one
// over the good file. Both must fail with the reason, and the disk must look as it did before.
void TestCli::fullDiskKeepsTheOldFile()
{
    const QString disk = m_dir.filePath(QStringLiteral("disk"));
    // 64 KB hold one small export and are quickly filled up.
    TmpfsMount mount(disk, 64 * 1024);
    // Mounting needs rights that not every test machine gives, so the test is skipped there and
    // not failed.
    if (!mount.isMounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small disk here: ") + mount.reason()));
    write(QStringLiteral("clean.xml"), kClean);
    const QString name = QStringLiteral("Acme_Lights@Spot_575@Mode_1.xml");
    const QStringList arguments {u"import"_s, u"clean.xml"_s, u"--export-folder"_s, disk};
    QCOMPARE(run(arguments).exitCode, 0);
    QFile good(QDir(disk).filePath(name));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    // Closed because the same object is opened again at the end, which an open file would refuse.
    good.close();
    // The filler is a file on that disk too, which is why it appears in the final listing.
    QVERIFY(mount.fill(QStringLiteral("filler")));

    const QString expected = QStringLiteral("Could not export ") + name + QStringLiteral(": ");
    // The first round exports into a folder that does not exist yet, the second over the good
    // file.
    for (const bool overwrite : {false, true}) {
        const Run result = run(overwrite ? arguments + QStringList {u"--overwrite"_s}
                                         : QStringList {u"import"_s, u"clean.xml"_s,
                                             u"--export-folder"_s, disk + u"/new"_s});
        QCOMPARE(result.exitCode, 2);
        // With --overwrite the question comes first, answered from the flag.
        const QString last = result.err.trimmed().split(u'\n').last();
        QVERIFY2(
            last.startsWith(expected) && last.contains(QLatin1String("No space left on device")),
            qPrintable(result.err));
        // A failed export must not be followed by the message of a successful one.
        QVERIFY2(!result.err.contains(QLatin1String("has been exported")), qPrintable(result.err));
    }
    // The good file is untouched, and no half-written file is left beside it.
    QVERIFY(good.open(QIODevice::ReadOnly));
    // The same bytes as before the disk was full: the failed overwrite did not truncate the file
    // first.
    QCOMPARE(good.readAll(), before);
    // Hidden entries are listed as well, because unfinished exports have names that begin with a
    // dot. The folder "new" of the first round must be gone too.
    QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        (QStringList {name, u"filler"_s}));
}

void TestCli::failuresLeaveNoTrace()
{
    // A name longer than the file system allows: the folders made for the export go again.
    QByteArray longName = kClean;
    // 300 characters are more than the 255 bytes that common file systems allow for one name.
    const QByteArray longValue = "name=\"" + QByteArray(300, 'S') + '"';
    longName.replace(QByteArray("name=\"Spot 575\""), longValue);
    write(QStringLiteral("long.xml"), longName);
    // Three folders have to be made for this export. The check below looks for the outermost, so
    // all of them must be gone.
    const Run tooLong = run({u"import"_s, u"long.xml"_s, u"--export-folder"_s, u"made/for/it"_s});
    QCOMPARE(tooLong.exitCode, 2);
    QVERIFY2(tooLong.err.startsWith(QLatin1String("Could not export Acme_Lights@")),
        qPrintable(tooLong.err));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("made"))));

    // A folder of the file's name is a failure, not a question, and it is named.
    write(QStringLiteral("clean.xml"), kClean);
    const QString folder = m_dir.filePath(QStringLiteral("taken/Acme_Lights@Spot_575@Mode_1.xml"));
    QVERIFY(QDir().mkpath(folder));
    // The overwrite is allowed in advance, so the failure comes from the folder itself and not
    // from a declined question.
    const Run taken
        = run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, u"taken"_s, u"--overwrite"_s});
    QCOMPARE(taken.exitCode, 2);
    QVERIFY2(taken.err.contains(QDir::toNativeSeparators(folder) + QStringLiteral(" is a folder")),
        qPrintable(taken.err));
    // The option must not lead to the folder being removed or replaced.
    QVERIFY(QFileInfo(folder).isDir());
}

void TestCli::forceExportsWhatTheEditorRefuses()
{
    write(QStringLiteral("clash.xml"), kColliding);
    // The same file without the option is refused with 1 in exitStatus_data().
    const Run forced
        = run({u"import"_s, u"clash.xml"_s, u"--export-folder"_s, u"forced"_s, u"--force"_s});
    QCOMPARE(forced.exitCode, 0);
    QVERIFY(QFileInfo::exists(m_dir.filePath(u"forced/manufacturer@Clash@1.xml"_s)));
}

// The temporary folder, where the tool keeps its working copy, fills up half-way through the
// import: nothing is exported, a good file stays, and the tool says why.
void TestCli::fullDiskDuringImportWritesNothing()
{
    // The database is looked for beside the tool's own folder, in Resources. Its size is needed
    // because the tool starts by copying it.
    const QString shipped = QFileInfo(QStringLiteral(RIGWRIGHT_CLI)).absolutePath()
        + u"/../Resources/rigwrightdata.sqlite"_s;
    QVERIFY2(QFileInfo::exists(shipped), qPrintable(shipped));
    const QString temporary = m_dir.filePath(QStringLiteral("smalltmp"));
    // Large enough for the copy and 300 KB more, so the tool starts normally and runs out of room
    // only while importing.
    TmpfsMount mount(temporary, QFileInfo(shipped).size() + 300 * 1024);
    if (!mount.isMounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small disk here: ") + mount.reason()));
    // A thousand channels of sets: far more than the 300 KB left beside the working copy.
    QByteArray big
        = R"(<ORVO><FixtureType name="Spot 575" mode="Mode 1"><manufacturer>Acme Lights</manufacturer><Modules><Module>)";
    // Each channel gets a place of its own, so the run cannot end over a collision: channel 511 is
    // coarse 512 of part 1, and channel 512 is coarse 1 of part 2.
    for (int c = 0; c < 1000; ++c) {
        big += R"(<ChannelType attribute="DUMMY" coarse=")" + QByteArray::number(c % 512 + 1)
            + R"(" part=")" + QByteArray::number(c / 512 + 1)
            + R"("><ChannelFunction subattribute="DUMMY" attribute="DUMMY">)";
        // Eight sets of 32 values fill the range without a gap, from 0-31 to 224-255, which makes
        // 8000 sets in all.
        for (int s = 0; s < 8; ++s) {
            big += R"(<ChannelSet name="Step with a long name )" + QByteArray::number(s)
                + R"(" from_dmx=")" + QByteArray::number(s * 32) + R"(" to_dmx=")"
                + QByteArray::number(s * 32 + 31) + R"("/>)";
        }
        big += "</ChannelFunction></ChannelType>";
    }
    write(QStringLiteral("big.xml"), big + "</Module></Modules></FixtureType></ORVO>");
    write(QStringLiteral("clean.xml"), kClean);
    // Made with the normal temporary folder. It has the same manufacturer, name and mode as the
    // large fixture, so a successful import of that one would write to this very file.
    QCOMPARE(run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, u"kept"_s}).exitCode, 0);
    const QString good = m_dir.filePath(u"kept/Acme_Lights@Spot_575@Mode_1.xml"_s);
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Changed for the child alone; the test's own temporary folder stays where it is.
    environment.insert(u"TMPDIR"_s, temporary);
    // The first folder holds the good file that might be damaged, the second does not exist and
    // must not be made.
    for (const QString &folder : {u"kept"_s, u"new"_s}) {
        const Run result
            = run({u"import"_s, u"big.xml"_s, u"--export-folder"_s, folder, u"--overwrite"_s},
                environment);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(
            result.err.contains(u"\"big.xml\" could not be imported: database or disk is full."_s),
            qPrintable(result.err));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The import failed before the export began, so even with the overwrite allowed the old bytes
    // are still there.
    QCOMPARE(file.readAll(), before);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"new"_s)));
}

void TestCli::unusableTemporaryFolderIsNamed()
{
    write(QStringLiteral("clean.xml"), kClean);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // None of the folders on this path exist, and the tool is expected to say so rather than make
    // them. A check needs the working folder as well, although it exports nothing.
    environment.insert(u"TMPDIR"_s, m_dir.filePath(u"no/such/folder"_s));
    const Run result = run({u"check"_s, u"clean.xml"_s}, environment);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.startsWith(u"Cannot make a working folder in "_s), qPrintable(result.err));
}

namespace {

// A file locked as a running export or tool locks it, for as long as the object lives.
class HeldLock
{
public:
    // Creates the file when it is missing, readable and writable for its owner alone, so the
    // caller need not write it first.
    explicit HeldLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0600))
    {
        // Does not wait for the lock: if another process has it, the object simply reports that it
        // is not held, and the test cannot hang.
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    // Closing the descriptor gives up the lock, so no separate unlocking is needed. The file
    // itself stays.
    ~HeldLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

} // namespace

// What killed runs left behind goes with the next run; what a running one holds stays, and so
// does what is not the tool's.
void TestCli::leftoversOfKilledRunsAreRemoved()
{
    const QString temporary = m_dir.filePath(u"leftovers-tmp"_s);
    // Three folders for three cases: one with the tool's prefix and a lock file that nobody holds,
    // one with the prefix and a held lock, and one with another program's prefix.
    QVERIFY(QDir().mkpath(temporary + u"/rigwright-cli-Dead01"_s));
    QVERIFY(QDir().mkpath(temporary + u"/rigwright-cli-Live01"_s));
    QVERIFY(QDir().mkpath(temporary + u"/otherprogram-Dead01"_s));
    QVERIFY(!write(u"leftovers-tmp/rigwright-cli-Dead01/.lock"_s, "").isEmpty());
    QVERIFY(!write(u"leftovers-tmp/rigwright-cli-Dead01/rigwrightdata.sqlite"_s, "x").isEmpty());
    const HeldLock live(temporary + u"/rigwright-cli-Live01/.lock"_s);
    // Without the lock this folder would count as left behind, and the test would prove nothing.
    QVERIFY(live.held());

    const QString folder = m_dir.filePath(u"leftovers-out"_s);
    QVERIFY(QDir().mkpath(folder));
    // The same three cases in the export folder: an unfinished export that nobody locks, a hidden
    // file with the same kind of ending but no export name, and below them an unfinished export
    // that is locked. Here the lock is on the file itself.
    QVERIFY(!write(u"leftovers-out/.Old@Fixture@1.xml.Ab12Cd"_s, "<half").isEmpty());
    QVERIFY(!write(u"leftovers-out/.notes.txt.Ab12Cd"_s, "mine").isEmpty());
    const HeldLock writing(folder + u"/.Other@Fixture@1.xml.Zz99Yy"_s);
    QVERIFY(writing.held());

    write(QStringLiteral("clean.xml"), kClean);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMPDIR"_s, temporary);
    // A single ordinary import has to clear both the temporary folder and the export folder.
    QCOMPARE(
        run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, folder}, environment).exitCode, 0);
    // The working folder of this run must be gone as well, since it would be listed here under the
    // tool's prefix.
    QCOMPARE(QDir(temporary).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
        (QStringList {u"otherprogram-Dead01"_s, u"rigwright-cli-Live01"_s}));
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Sorted by character code to make the order certain: the dot comes before letters and
    // capitals before small letters, so .Other stands before .notes and both before Acme.
    left.sort();
    QCOMPARE(left,
        (QStringList {u".Other@Fixture@1.xml.Zz99Yy"_s, u".notes.txt.Ab12Cd"_s,
            u"Acme_Lights@Spot_575@Mode_1.xml"_s}));
}

void TestCli::namesAndPaths()
{
    // A name of a megabyte makes a message of a line, not of two megabytes.
    QByteArray huge = kClean;
    // 1 << 20 is 1,048,576 characters, given to the fixture name that the export name is built
    // from.
    huge.replace(
        QByteArray("name=\"Spot 575\""), QByteArray("name=\"" + QByteArray(1 << 20, 'S') + '"'));
    write(QStringLiteral("huge.xml"), huge);
    const Run tooLong = run({u"import"_s, u"huge.xml"_s, u"--export-folder"_s, u"huge"_s});
    QCOMPARE(tooLong.exitCode, 2);
    // The limit applies to the whole error output. When it fails, no more than 2000 characters are
    // printed, so that the test log stays readable.
    QVERIFY2(tooLong.err.size() < 2000, qPrintable(tooLong.err.left(2000)));

    // A hidden manufacturer makes no hidden file.
    QByteArray hidden = kClean;
    hidden.replace(QByteArray("Acme Lights"), QByteArray(".hidden"));
    write(QStringLiteral("hidden.xml"), hidden);
    const Run shown = run({u"import"_s, u"hidden.xml"_s, u"--export-folder"_s, u"hidden"_s});
    QCOMPARE(shown.exitCode, 0);
    // Hidden files are listed too, so a name that still began with a dot would be seen. The
    // leading dot has become an underscore.
    QCOMPARE(QDir(m_dir.filePath(u"hidden"_s)).entryList(QDir::Files | QDir::Hidden),
        QStringList {u"_hidden@Spot_575@Mode_1.xml"_s});

    // The folder is the one the path names, and no folder is made on the way to it.
    write(QStringLiteral("clean.xml"), kClean);
    // The path comes down to "end": way is left again at once, the single dot stays in place, and
    // x is left by the last step.
    const Run normal
        = run({u"import"_s, u"clean.xml"_s, u"--export-folder"_s, u"way/../end/./x/.."_s});
    QCOMPARE(normal.exitCode, 0);
    QVERIFY(QFileInfo::exists(m_dir.filePath(u"end/Acme_Lights@Spot_575@Mode_1.xml"_s)));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"way"_s)));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"end/x"_s)));

    // A nameless mode is chosen by its empty name.
    QFile par(QStringLiteral(RIGWRIGHT_QXF_DATA "/rgbwpar.qxf"));
    QVERIFY(par.open(QIODevice::ReadOnly));
    QByteArray nameless = par.readAll();
    // Matches the exact text of the tag, so the stored definition has to keep a mode written in
    // this way.
    nameless.replace(QByteArray("<Mode Name=\"4 channel\">"), QByteArray("<Mode Name=\"\">"));
    write(QStringLiteral("nameless.qxf"), nameless);
    // The empty argument counts as a choice. Were it taken for none, the run would end in 1,
    // because the definition still has two modes.
    const Run chosen = run(
        {u"import"_s, u"nameless.qxf"_s, u"--mode"_s, u""_s, u"--export-folder"_s, u"nameless"_s});
    QCOMPARE(chosen.exitCode, 0);
    // Only the number of files is checked, not what the export is called when the mode has no
    // name.
    QCOMPARE(QDir(m_dir.filePath(u"nameless"_s)).entryList(QDir::Files).size(), 1);
}

// Runs the tests with a core application, so no display is needed. The include after it brings in
// the code that moc makes for the test class, which is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
