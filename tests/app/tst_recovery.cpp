#include "EditorFixture.h"
#include "FixtureXml.h"
#include "ScriptedPlatform.h"
#include "TestDatabase.h"
#include "TmpfsMount.h"
#include "app/App.h"
#include "app/InstanceLock.h"
#include "app/ProgressWindow.h"
#include "app/Recovery.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"

#include <QApplication>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kFixture
    = R"(<ORVO><FixtureType name="Spot" short_name="Spot" manufacturer="Acme" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1" default="0" snap="yes"><ChannelFunction subattribute="DIM" attribute="DIM"
     min_dmx_24="0" max_dmx_24="16777215"><ChannelSet index="0" name="Closed" from_dmx="0" to_dmx="0"/>
     <ChannelSet index="1" name="Open" from_dmx="1" to_dmx="255"/></ChannelFunction></ChannelType>
   <ChannelType attribute="PAN" coarse="2" fine="3"><ChannelFunction subattribute="PAN" attribute="PAN"
     from="-270" to="270" physfrom="-270" physto="270"/></ChannelType>
   <ChannelType attribute="GOBO1" coarse="4"><ChannelFunction subattribute="GOBO1" attribute="GOBO1"
     min_dmx_24="0" max_dmx_24="16777215"><ChannelSet index="0" name="Open" from_dmx="0" to_dmx="9"/>
     <ChannelSet index="1" name="Dots" from_dmx="10" to_dmx="19"/></ChannelFunction></ChannelType>
</Module></Modules><FixtureMacroCollect><Macro name="Lamp on"/></FixtureMacroCollect></FixtureType></ORVO>)";

// The environment that makes this program the editor that is killed (see main()).
const char *const kChildDataFolder = "RIGWRIGHT_RECOVERY_CHILD_DATA";
const char *const kChildExecutable = "RIGWRIGHT_RECOVERY_CHILD_EXECUTABLE";

const QString kQuestion
    = u"Rigwright did not close properly. Restore the fixture type you were editing?"_s;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Runs the event loop until `done` or ten seconds have passed.
bool waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The editor as main() makes it: the workspace on the working copy the splash prepared, and
// the program's commands on it. The main window goes first when it ends.
struct StartedEditor
{
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<App> app;

    ~StartedEditor()
    {
        delete Window1::existingInstance();
        app.reset();
        workspace.reset();
    }
};

// The editor's start as main() runs it: the splash, the recovery question, the working copy,
// the main window.
bool startEditor(Platform &platform, StartedEditor &editor)
{
    auto *splash = new ProgressWindow(
        platform, [&platform, &editor](std::unique_ptr<SqlConnection> connection) -> App & {
            editor.workspace = std::make_unique<Workspace>(platform, std::move(connection));
            editor.app = std::make_unique<App>(*editor.workspace);
            return *editor.app;
        });
    splash->show();
    return waitFor(
        [] { return Window1::existingInstance() && Window1::existingInstance()->isVisible(); });
}

// What the technician did before the crash: an import, then a header field, a start address,
// a drag, a deleted channel, and an undo of the drag.
void editAsBeforeTheCrash(App &app, const QString &fixturePath)
{
    FixtureEdits &edits = app.workspace().edits();
    app.importCheckedFile(readFixtureFile(fixturePath));
    edits.setHeaderText(HeaderField::Name, u"Rescued Spot"_s);
    edits.toggleStartAddress(1, true);
    edits.moveChannel(0, 2);
    app.workspace().document().ListBoxDMXChannels().setListIndex(1);
    edits.deleteChannel();
    edits.history().undo();
}

// The file a plain export writes now, into a folder of its own.
QByteArray exported(Workspace &workspace, const QString &folder)
{
    QDir().mkpath(folder);
    XmlWriteFixtureType writer(workspace);
    writer.exportLocationTrn2 = folder;
    writer.exportLocationPyx2 = folder;
    writer.writeFixtureFile();
    return writer.written ? writer.xmlDataToExport.toUtf8() : QByteArray();
}

// The indented file itself, as the export left it in `folder`.
QByteArray exportedFile(const QString &folder)
{
    const QStringList files = QDir(folder).entryList({u"*.xml"_s}, QDir::Files);
    return files.size() == 1 ? fileBytes(QDir(folder).filePath(files.first())) : QByteArray();
}

// The editor that is killed: it starts as the editor does, holding the lock, edits, waits
// until its recovery copy has caught up, says so and waits to be killed.
int runKilledEditor()
{
    ScriptedPlatform platform;
    platform.dataFolder = qEnvironmentVariable(kChildDataFolder);
    platform.executable = qEnvironmentVariable(kChildExecutable);
    InstanceLock lock(platform.dataFolder);
    if (lock.acquire() != InstanceLock::Result::Acquired)
        return 3;
    StartedEditor editor;
    if (!startEditor(platform, editor))
        return 4;
    const QString fixture = QDir(platform.dataFolder).filePath(u"spot.xml"_s);
    if (!writeFile(fixture, kFixture))
        return 5;
    editAsBeforeTheCrash(*editor.app, fixture);
    RecoveryFile *recovery = editor.app->recovery();
    if (!recovery || !waitFor([recovery] { return !recovery->isPending(); })
        || !QFileInfo::exists(recovery->path()))
        return 6;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void copyIsWhatAnExportWrites_data();
    void copyIsWhatAnExportWrites();
    void copyOutOfStepWithAnExportIsReported();
    void damagedCopyIsKept();
    void changesWithinASecondAreWrittenTogether();
    void unwritableCopyIsReportedOnce();
    void noCopyHalfWayThroughACommand();
    void startUpAsks_data();
    void startUpAsks();
    void killedEditorIsRestored();

private:
    void startInstall();
    // Starts the editor of the install as main() does; false when its window did not open.
    bool startEditor();

    std::unique_ptr<EditorFixture> m_editor;
    // The editor started from the install.
    std::unique_ptr<StartedEditor> m_started;
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedPlatform> m_platform;
};

void TestRecovery::cleanup()
{
    if (m_started && m_started->app)
        m_started->app->endRecovery();
    m_started.reset();
    m_editor.reset();
    m_platform.reset();
    m_install.reset();
}

bool TestRecovery::startEditor()
{
    m_started = std::make_unique<StartedEditor>();
    return ::startEditor(*m_platform, *m_started);
}

void TestRecovery::startInstall()
{
    m_install = std::make_unique<TestInstall>();
    QVERIFY(m_install->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    m_platform->executable = m_install->executable();
    m_platform->dataFolder = m_install->dataFolder();
}

using Command = std::function<void(FixtureEdits &)>;

void TestRecovery::copyIsWhatAnExportWrites_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("import") << Command([](FixtureEdits &) {});
    QTest::newRow("header field") << Command([](FixtureEdits &edits) {
        edits.setHeaderText(HeaderField::Manufacturer, u"Other Lights"_s);
    });
    QTest::newRow("drag") << Command([](FixtureEdits &edits) { edits.moveChannel(2, 0); });
    QTest::newRow("delete channel") << Command([](FixtureEdits &edits) {
        edits.document().ListBoxDMXChannels().setListIndex(0);
        edits.deleteChannel();
    });
    QTest::newRow("undo") << Command([](FixtureEdits &edits) {
        edits.toggleStartAddress(2, true);
        edits.history().undo();
    });
    QTest::newRow("redo") << Command([](FixtureEdits &edits) {
        edits.moveChannel(0, 1);
        edits.history().undo();
        edits.history().redo();
    });
}

// After each command, once the copy has caught up, it holds the bytes an export writes; the
// export then writes it again, marked as exported, and the next start does not offer it.
void TestRecovery::copyIsWhatAnExportWrites()
{
    QFETCH(Command, command);
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    const QString path = m_editor->filePath(u"Rigwright/recovery.xml"_s);
    RecoveryFile recovery(m_editor->workspace(), path);

    QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    command(m_editor->edits());
    QVERIFY(recovery.isPending());
    QTRY_VERIFY(!recovery.isPending());
    const QByteArray copy = fileBytes(path);
    QVERIFY(copy.contains("<ChannelType "));

    const QString folder = m_editor->filePath(u"export"_s);
    QVERIFY(!exported(m_editor->workspace(), folder).isEmpty());
    QCOMPARE(QString::fromUtf8(copy), QString::fromUtf8(exportedFile(folder)));
    QVERIFY(!recovery.isPending());
    QVERIFY(isExportedCopy(path));
    QByteArray marked = fileBytes(path);
    marked.replace("<!-- Rigwright recovery copy: exported -->\n", "");
    QCOMPARE(QString::fromUtf8(marked), QString::fromUtf8(exportedFile(folder)));
    ScriptedPlatform asked;
    QVERIFY(!askToRestore(asked, path));
    QVERIFY(asked.questions.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

// A copy that can neither be brought in step with an export nor removed (its disk turned
// read-only) would be offered at the next start with an older state: the user is told, once.
void TestRecovery::copyOutOfStepWithAnExportIsReported()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    const QString disk = m_editor->filePath(u"disk"_s);
    TmpfsMount mount(disk, 256 * 1024);
    if (!mount.isMounted())
        QSKIP(qPrintable(u"cannot mount a small disk here: "_s + mount.reason()));
    const QString path = disk + u"/recovery.xml"_s;
    RecoveryFile recovery(m_editor->workspace(), path);
    QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    QVERIFY(recovery.writeNow());
    QVERIFY(mount.makeReadOnly());

    for (int run = 0; run < 2; ++run) {
        m_editor->edits().setHeaderText(HeaderField::Name, u"Export %1"_s.arg(run));
        QVERIFY(
            !exported(m_editor->workspace(), m_editor->filePath(u"export%1"_s.arg(run))).isEmpty());
    }
    const QStringList told = m_editor->platform().messages.filter(u"recovery"_s);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(u"Rigwright cannot update or remove its recovery copy "_s
                 + QDir::toNativeSeparators(path)),
        qPrintable(told.first()));
}

// A copy that cannot be read is the user's work all the same: it is kept under a dated name
// and the message says where, instead of being written over or removed on Quit.
void TestRecovery::damagedCopyIsKept()
{
    startInstall();
    const QString path = recoveryFilePath(m_install->dataFolder());
    const QByteArray damaged = QByteArray(kFixture).left(120);
    QVERIFY(writeFile(path, damaged));
    // A run killed while it wrote its copy left this beside it.
    const QString halfWritten = QFileInfo(path).absoluteDir().filePath(u".recovery.xml.Ab12Cd"_s);
    QVERIFY(writeFile(halfWritten, "<ORVO>"));
    m_platform->answers << Answer::Action;
    QVERIFY(startEditor());
    QVERIFY(!QFileInfo::exists(halfWritten));
    QCOMPARE(m_platform->messages.size(), 1);
    const QString message = m_platform->messages.first();
    QVERIFY2(message.startsWith(u"The recovery copy could not be read: XML error: "_s),
        qPrintable(message));
    const QStringList kept
        = QDir(QFileInfo(path).absolutePath()).entryList({u"recovery-*.xml"_s}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    const QString keptPath = QFileInfo(path).absoluteDir().filePath(kept.first());
    QVERIFY2(message.endsWith(u" It is kept as "_s + QDir::toNativeSeparators(keptPath) + u'.'),
        qPrintable(message));
    QCOMPARE(fileBytes(keptPath), damaged);
    // Quitting takes the editor's own copy away, never the kept one.
    m_started->app->endRecovery();
    QCOMPARE(fileBytes(keptPath), damaged);
}

// The first change after a quiet second is written as soon as its command is over; a change
// right after it waits for the second to pass, and the old copy stays until then.
void TestRecovery::changesWithinASecondAreWrittenTogether()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    const QString path = m_editor->filePath(u"Rigwright/recovery.xml"_s);
    RecoveryFile recovery(m_editor->workspace(), path);
    QSignalSpy writes(&recovery, &RecoveryFile::written);

    QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    QTRY_COMPARE(writes.count(), 1);
    const QByteArray first = fileBytes(path);
    m_editor->edits().setHeaderText(HeaderField::Name, u"Second"_s);
    m_editor->edits().setHeaderText(HeaderField::Mode, u"2"_s);
    QVERIFY(recovery.isPending());
    QTest::qWait(100);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(fileBytes(path), first);
    QTRY_COMPARE(writes.count(), 2);
    QVERIFY(writes.at(1).at(0).toBool());
    const QByteArray second = fileBytes(path);
    QVERIFY(second.contains(R"(name="Second" mode="2")"));

    // Closing as the user asked leaves nothing, and nothing is written after it.
    recovery.remove();
    m_editor->edits().setHeaderText(HeaderField::Name, u"Third"_s);
    QVERIFY(!recovery.isPending());
    QVERIFY(!QFileInfo::exists(path));
}

// A copy that cannot be written (its folder is a file) is reported once, not after every
// command, and the commands go on working.
void TestRecovery::unwritableCopyIsReportedOnce()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    QVERIFY(writeFile(m_editor->filePath(u"Rigwright"_s), "in the way"));
    const QString path = m_editor->filePath(u"Rigwright/recovery.xml"_s);
    RecoveryFile recovery(m_editor->workspace(), path);
    QSignalSpy writes(&recovery, &RecoveryFile::written);

    QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    QVERIFY(!recovery.writeNow());
    QVERIFY(m_editor->edits().moveChannel(0, 1).ok);
    QVERIFY(!recovery.writeNow());
    QCOMPARE(m_editor->platform().messages.size(), 1);
    QVERIFY2(m_editor->platform().messages.first().startsWith(
                 u"Rigwright cannot keep a recovery copy in "_s + QDir::toNativeSeparators(path)),
        qPrintable(m_editor->platform().messages.first()));
    QCOMPARE(m_editor->document().ListBoxDMXChannels().cellText(1, DmxColumn::Attribute), u"DIM"_s);
}

// An import's progress box lets the event loop run: the copy due meanwhile waits for the end of
// the import instead of catching the tables half-way.
void TestRecovery::noCopyHalfWayThroughACommand()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    const QString path = m_editor->filePath(u"Rigwright/recovery.xml"_s);
    RecoveryFile recovery(m_editor->workspace(), path);
    QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    QTRY_VERIFY(!recovery.isPending());
    QSignalSpy writes(&recovery, &RecoveryFile::written);

    m_editor->edits().setHeaderText(HeaderField::Name, u"Before the import"_s);
    QVERIFY(recovery.isPending());
    bool waited = false;
    const QByteArray other
        = FixtureXml(u"Wash"_s, u"2"_s, uR"(manufacturer="Other")"_s).channel(u"TILT"_s, 1);
    QVERIFY(importFixture(m_editor->workspace(), other, [&waited](qint64, qint64) {
        if (!waited) {
            waited = true;
            QTest::qWait(RecoveryFile::kIntervalMs + 300);
        }
    }).ok);
    QVERIFY(waited);
    QCOMPARE(writes.count(), 0);
    QTRY_COMPARE(writes.count(), 1);
    QVERIFY(fileBytes(path).contains(R"(name="Wash")"));
}

void TestRecovery::startUpAsks_data()
{
    QTest::addColumn<bool>("leftBehind");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("channels");

    QTest::newRow("restore") << true << Answer::Action << 3;
    // Closed without choosing: the work is kept rather than lost.
    QTest::newRow("box closed") << true << Answer::Closed << 3;
    QTest::newRow("discard") << true << Answer::Cancel << 0;
    QTest::newRow("nothing left behind") << false << Answer::Closed << 0;
}

void TestRecovery::startUpAsks()
{
    QFETCH(bool, leftBehind);
    QFETCH(Answer, answer);
    QFETCH(int, channels);
    startInstall();
    const QString path = recoveryFilePath(m_install->dataFolder());
    if (leftBehind)
        QVERIFY(writeFile(path, kFixture));
    // The working copy is still the old run's when the question comes.
    const QByteArray oldWorkingCopy("the working tables of the run that did not close");
    QVERIFY(writeFile(m_install->workingFile(), oldWorkingCopy));
    QByteArray workingCopyWhenAsked;
    m_platform->onDialog = [&](const QString &kind) {
        if (kind == u"question"_s)
            workingCopyWhenAsked = fileBytes(m_install->workingFile());
    };
    m_platform->answers << answer;

    QVERIFY(startEditor());
    QCOMPARE(m_platform->questions.size(), leftBehind ? 1 : 0);
    if (leftBehind) {
        const ScriptedPlatform::Question &question = m_platform->questions.first();
        QCOMPARE(question.message, kQuestion);
        QCOMPARE(question.actionCaption, u"Restore"_s);
        QCOMPARE(question.cancelCaption, u"Discard"_s);
        QVERIFY(!question.showAlternate);
        QCOMPARE(workingCopyWhenAsked, oldWorkingCopy);
    }
    QCOMPARE(m_platform->messages, QStringList());
    Workspace &workspace = *m_started->workspace;
    QCOMPARE(workspace.document().ListBoxDMXChannels().rowCount(), channels);
    const bool restored = channels > 0;
    if (restored) {
        QCOMPARE(workspace.document().headerText(HeaderField::Name), u"Spot"_s);
        // Restored work is in no exported file: closing asks.
        QVERIFY(!workspace.edits().history().isClean());
        QVERIFY(QFileInfo::exists(path));
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
}

// An editor killed in the middle of its work is started again; "Restore" brings back the
// fixture as it was at the kill, down to the exported bytes.
void TestRecovery::killedEditorIsRestored()
{
    startInstall();
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDataFolder), m_install->dataFolder());
    env.insert(QString::fromLatin1(kChildExecutable), m_install->executable());
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(editor.waitForStarted());
    QVERIFY2(editor.waitForReadyRead(30000) && editor.readAll().contains("ready"),
        qPrintable(u"the editor stopped with %1"_s.arg(editor.exitCode())));
    editor.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(editor.waitForFinished());
    QCOMPARE(editor.exitStatus(), QProcess::CrashExit);

    m_platform->answers << Answer::Action;
    QVERIFY(startEditor());
    QCOMPARE(m_platform->questions.size(), 1);
    QCOMPARE(m_platform->questions.first().message, kQuestion);
    const QByteArray restored
        = exported(*m_started->workspace, m_install->dataFolder() + u"/restored"_s);
    QVERIFY(!restored.isEmpty());
    // What the file carried that the editor does not model came through the crash.
    QVERIFY(restored.contains(R"(snap="yes")"));
    QVERIFY(restored.contains(R"(<Macro name="Lamp on"/>)"));

    // The same work in an editor that was never killed.
    cleanup();
    startInstall();
    QVERIFY(startEditor());
    const QString fixture = QDir(m_install->dataFolder()).filePath(u"spot.xml"_s);
    QVERIFY(writeFile(fixture, kFixture));
    editAsBeforeTheCrash(*m_started->app, fixture);
    QCOMPARE(m_started->workspace->document().headerText(HeaderField::Name), u"Rescued Spot"_s);
    const QByteArray expected
        = exported(*m_started->workspace, m_install->dataFolder() + u"/expected"_s);
    QCOMPARE(QString::fromUtf8(restored), QString::fromUtf8(expected));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildDataFolder))
        return runKilledEditor();
    TestRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
