#include "ScriptedPlatform.h"
#include "TestDatabase.h"
#include "TmpfsMount.h"
#include "app/App.h"
#include "app/InstanceLock.h"
#include "app/ProgressWindow.h"
#include "app/StartUp.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "db/WorkingCopy.h"
#include "edit/FixtureDocument.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"

#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QProgressBar>
#include <QSysInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kAlreadyRunning
    = QStringLiteral("Rigwright is already running. Switch to its window to go on editing.");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 lockHolder(const QString &lockPath)
{
    qint64 pid = 0;
    return QLockFile(lockPath).getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}

// A child process that is killed and waited for when the test leaves, also on a failed check.
class ChildProcess : public QProcess
{
public:
    ~ChildProcess() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished();
        }
    }
};

// Starts the real editor offscreen with `home` as its home folder, so that its working copy and
// its lock file are in home/.local/share/Rigwright.
void startEditor(QProcess &editor, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(RIGWRIGHT_EXECUTABLE), {});
}

QString editorDataFolder(const QTemporaryDir &home)
{
    return home.filePath(QStringLiteral(".local/share"));
}

// A lock file as QLockFile writes it: process id, program, host name, host id and boot id,
// one a line.
bool writeLockFile(
    const QString &path, qint64 pid, const QString &program, const QByteArray &bootId)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray content = QByteArray::number(pid) + '\n' + program.toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + bootId
        + '\n';
    return file.write(content) == content.size();
}

// How the lock file left behind in staleLockIsTakenOver() came about.
enum class LeftLock { HolderEnded, ProcessIdReused, BeforeBoot, Unreadable };

} // namespace

Q_DECLARE_METATYPE(LeftLock)

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splashTickByTick();
    void splashStopsOnConnectionError();
    void firstStartCreatesFolder();
    void secondStartReplacesWorkingCopy();
    void connectionErrors_data();
    void connectionErrors();
    void unreplaceableWorkingCopy_data();
    void unreplaceableWorkingCopy();
    void editorProcessStaysOpen();

    void refusedWhileAnotherEditorHoldsTheLock_data();
    void refusedWhileAnotherEditorHoldsTheLock();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void refusedWhenTheLockCannotBeMade();
    void lockEndsWithItsRun();
    void secondEditorLeavesTheFirstAlone();
    void editorTakesOverTheLockOfACrashedOne();

private:
    // A splash that opens the editor as the program's start does: the workspace on the
    // connection it prepared, and the commands on it.
    ProgressWindow *makeSplash();

    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedPlatform> m_platform;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<App> m_app;
};

ProgressWindow *TestStartUp::makeSplash()
{
    return new ProgressWindow(
        *m_platform, [this](std::unique_ptr<SqlConnection> connection) -> App & {
            m_workspace = std::make_unique<Workspace>(*m_platform, std::move(connection));
            m_app = std::make_unique<App>(*m_workspace);
            return *m_app;
        });
}

void TestStartUp::init()
{
    m_install = std::make_unique<TestInstall>();
    QVERIFY(m_install->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    m_platform->executable = m_install->executable();
    m_platform->dataFolder = m_install->dataFolder();
}

void TestStartUp::cleanup()
{
    delete Window1::existingInstance();
    m_app.reset();
    m_workspace.reset();
    m_platform.reset();
    m_install.reset();
}

void TestStartUp::splashTickByTick()
{
    QPointer<ProgressWindow> splash = makeSplash();
    splash->show();
    // Drive the timer by hand; the window's own timer must not tick in between.
    QVERIFY(splash->ProgressTimer()->isActive());
    QCOMPARE(splash->ProgressTimer()->interval(), 5);
    splash->ProgressTimer()->stop();
    QCOMPARE(splash->size(), QSize(500, 500));
    QCOMPARE(splash->DemoProgress()->geometry(), QRect(20, 419, 460, 20));
    QCOMPARE(splash->Label1()->geometry(), QRect(20, 451, 345, 20));

    const QString initialText = QStringLiteral("Initialising defaults...");
    const QString loadingText
        = QStringLiteral("Loading database with attributes and swatchbook...");
    QCOMPARE(splash->Label1()->text(), initialText);

    int labelChanges = 0;
    QString lastText = initialText;
    for (int tick = 1; tick <= 100; ++tick) {
        const int valueBefore = splash->DemoProgress()->value();
        QCOMPARE(valueBefore, tick - 1);
        splash->ProgressTimer_Action();
        if (splash->Label1()->text() != lastText) {
            ++labelChanges;
            lastText = splash->Label1()->text();
            QCOMPARE(valueBefore, 60);
            QCOMPARE(lastText, loadingText);
        }
        // The database is prepared on the 81st tick and not before; the editor opens on it
        // at the end.
        QCOMPARE(QFileInfo::exists(m_install->workingFile()), tick >= 81);
        QVERIFY(!m_workspace);
    }
    QCOMPARE(labelChanges, 1);
    QCOMPARE(splash->DemoProgress()->value(), 100);
    QVERIFY(splash->isVisible());
    QVERIFY(!Window1::existingInstance());

    splash->ProgressTimer_Action(); // the 101st tick
    QVERIFY(!splash->isVisible());
    QVERIFY(m_workspace);
    QCOMPARE(
        m_workspace->connection().column(QStringLiteral("SELECT count(*) FROM presettypes_table")),
        QStringList {QStringLiteral("103")});
    Window1 *window = Window1::existingInstance();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Rigwright [v1.1]"));
    QCOMPARE(window->centralWidget()->size(), QSize(996, 627));
    QCOMPARE(window->objectName(), QStringLiteral("Window1"));
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(m_platform->quitCodes.isEmpty());
    QTRY_VERIFY(splash.isNull()); // closed splash windows are deleted
}

void TestStartUp::splashStopsOnConnectionError()
{
    m_install->replaceShippedFile(QByteArray(4096, 'x'));
    QPointer<ProgressWindow> splash = makeSplash();
    splash->show();
    splash->ProgressTimer()->stop();
    for (int tick = 1; tick <= 81; ++tick)
        splash->ProgressTimer_Action();
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith(QStringLiteral("Connection error: ")));
    QCOMPARE(m_platform->quitCodes.size(), 1);
    QVERIFY(m_platform->quitCodes.first() != 0);
    QCOMPARE(splash->DemoProgress()->value(), 80);
    QVERIFY(!splash->ProgressTimer()->isActive());
    delete splash;
}

void TestStartUp::firstStartCreatesFolder()
{
    const QString folder = QFileInfo(m_install->workingFile()).path();
    QVERIFY(!QFileInfo::exists(folder));
    const std::unique_ptr<SqlConnection> db = initialiseDB(*m_platform);
    QVERIFY(db);
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo::exists(m_install->workingFile()));
    QCOMPARE(db->column(QStringLiteral("SELECT count(*) FROM presettypes_table")),
        QStringList {QStringLiteral("103")});
    QCOMPARE(
        db->column(QStringLiteral("PRAGMA journal_mode")), QStringList {QStringLiteral("memory")});
    QCOMPARE(db->column(QStringLiteral("PRAGMA synchronous")), QStringList {QStringLiteral("0")});
    QVERIFY(m_platform->messages.isEmpty());
}

void TestStartUp::secondStartReplacesWorkingCopy()
{
    std::unique_ptr<SqlConnection> db = initialiseDB(*m_platform);
    QVERIFY(db);
    QVERIFY(db->exec(QStringLiteral(
        "INSERT INTO channeltype_table (ACTUAL_UID, CHANNELSET_NAME) VALUES ('1001', 'Open')")));
    QVERIFY(db->exec(QStringLiteral(
        "INSERT INTO wheel_table (WHEEL_INDEX, WHEEL_SLOT_MEDIA_NAME) VALUES ('0', 'Red')")));
    QCOMPARE(db->column(QStringLiteral("SELECT count(*) FROM channeltype_table")),
        QStringList {QStringLiteral("1")});

    db.reset(); // the program ends; the next start finds the folder and the file
    db = initialiseDB(*m_platform);
    QVERIFY(db);
    for (const char *table : {"channeltype_table", "channelfunction_table", "wheel_table"}) {
        QCOMPARE(db->column(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)),
            QStringList {QStringLiteral("0")});
    }
    QVERIFY(m_platform->messages.isEmpty());
}

void TestStartUp::connectionErrors_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage file") << 0 << u""_s;
    QTest::newRow("wrong key") << 1 << u""_s;
    QTest::newRow("missing shipped file") << 2 << u"cannot copy"_s;
    // These open with the shipped key; only their tables give them away.
    QTest::newRow("zero-length file") << 3 << u"channeltype_table is missing"_s;
    QTest::newRow("foreign database") << 4 << u"channeltype_table is missing"_s;
    QTest::newRow("working table lacks a column") << 5 << u"wheel_table is missing or incomplete"_s;
    QTest::newRow("empty reference table") << 6 << u"swatchbook_table is empty"_s;
}

void TestStartUp::connectionErrors()
{
    QFETCH(int, damage);
    QFETCH(QString, reason);
    // Runs statements on the shipped file with the shipped key.
    const auto alterShipped = [this](const QString &sql) {
        QString error;
        auto db = SqlConnection::connect(m_install->shippedFile(), shippedDatabaseKey(), &error);
        return db && db->exec(sql);
    };
    switch (damage) {
    case 0: m_install->replaceShippedFile(QByteArray(8192, '\x5a')); break;
    case 1:
        m_install->replaceShippedFileWithKey(QStringLiteral("another-key-of-34-characters-00000"));
        break;
    case 2: QFile::remove(m_install->shippedFile()); break;
    case 3: m_install->replaceShippedFile(QByteArray()); break;
    case 4: m_install->replaceShippedFileWithKey(shippedDatabaseKey()); break;
    case 5:
        QVERIFY(alterShipped(u"DROP TABLE wheel_table; CREATE TABLE wheel_table (WHEEL_INDEX)"_s));
        break;
    case 6: QVERIFY(alterShipped(u"DELETE FROM swatchbook_table"_s)); break;
    }

    QVERIFY(!initialiseDB(*m_platform));
    QCOMPARE(m_platform->messages.size(), 1);
    const QString message = m_platform->messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("Connection error: ")), qPrintable(message));
    QVERIFY2(message.size() > QStringLiteral("Connection error: ").size(), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(m_platform->quitCodes, QList<int> {1});
}

void TestStartUp::unreplaceableWorkingCopy_data()
{
    QTest::addColumn<bool>("readOnlyDisk");
    QTest::newRow("a folder where the copy goes") << false;
    QTest::newRow("read-only data folder with an old copy") << true;
}

void TestStartUp::unreplaceableWorkingCopy()
{
    // The old copy must not be opened in its place: every edit would fail later.
    QFETCH(bool, readOnlyDisk);
    const QString working = workingDatabasePath(m_install->dataFolder());
    const QString folder = QFileInfo(working).absolutePath();
    std::unique_ptr<TmpfsMount> disk;
    if (readOnlyDisk) {
        disk = std::make_unique<TmpfsMount>(folder, 4 * 1024 * 1024);
        if (!disk->isMounted())
            QSKIP(qPrintable(u"cannot mount a small disk here: "_s + disk->reason()));
        QVERIFY(QFile::copy(builtShippedDatabase(), working));
        QVERIFY(disk->makeReadOnly());
    } else {
        QVERIFY(QDir().mkpath(working + u"/inside"_s));
    }

    QVERIFY(!initialiseDB(*m_platform));
    QCOMPARE(m_platform->messages.size(), 1);
    const QString message = m_platform->messages.first();
    QVERIFY2(message.startsWith(u"Connection error: cannot replace the working copy "_s
                 + QDir::toNativeSeparators(working)),
        qPrintable(message));
    QCOMPARE(m_platform->quitCodes, QList<int> {1});
}

// The real editor, started offscreen with an empty home folder, makes its working copy and
// stays open with its main window.
void TestStartUp::editorProcessStaysOpen()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    ChildProcess editor;
    startEditor(editor, home.path());
    QVERIFY(editor.waitForStarted());
    const QString working = workingDatabasePath(editorDataFolder(home));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(working), 10000);
    QTest::qWait(500);
    QCOMPARE(editor.state(), QProcess::Running);
}

void TestStartUp::refusedWhileAnotherEditorHoldsTheLock_data()
{
    QTest::addColumn<bool>("dayOldWithoutFileLocks");
    QTest::newRow("just taken") << false;
    // On a folder without file locks (some network homes) only the process id in the file
    // tells a live editor from a crashed one; its age says nothing, an editor runs for days.
    QTest::newRow("a day old, without file locks") << true;
}

void TestStartUp::refusedWhileAnotherEditorHoldsTheLock()
{
    QFETCH(bool, dayOldWithoutFileLocks);
    QVERIFY(initialiseDB(*m_platform)); // the first editor's working copy
    const QByteArray before = fileBytes(m_install->workingFile());
    QVERIFY(!before.isEmpty());

    const QString lockPath = instanceLockPath(m_install->dataFolder());
    QLockFile first(lockPath);
    if (dayOldWithoutFileLocks) {
        // This test process, alive, stands for the first editor.
        QVERIFY(writeLockFile(lockPath, QCoreApplication::applicationPid(),
            QCoreApplication::applicationFilePath(), QSysInfo::bootUniqueId()));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    } else {
        QVERIFY(first.tryLock(0));
    }
    const QByteArray lockBefore = fileBytes(lockPath);

    InstanceLock second(m_install->dataFolder());
    QCOMPARE(claimSingleInstance(*m_platform, second), 1);
    QCOMPARE(m_platform->messages, QStringList {kAlreadyRunning});
    QVERIFY(!second.isHeld());
    QCOMPARE(fileBytes(lockPath), lockBefore);
    QCOMPARE(lockHolder(lockPath), QCoreApplication::applicationPid());
    QCOMPARE(fileBytes(m_install->workingFile()), before);
}

void TestStartUp::staleLockIsTakenOver_data()
{
    QTest::addColumn<LeftLock>("left");
    QTest::newRow("its editor crashed") << LeftLock::HolderEnded;
    QTest::newRow("its process id now another program's") << LeftLock::ProcessIdReused;
    QTest::newRow("written before the last boot") << LeftLock::BeforeBoot;
    QTest::newRow("empty file") << LeftLock::Unreadable;
}

void TestStartUp::staleLockIsTakenOver()
{
    QFETCH(LeftLock, left);
    const QString lockPath = instanceLockPath(m_install->dataFolder());
    const QString editorName = QStringLiteral("rigwright");
    const QByteArray thisBoot = QSysInfo::bootUniqueId();
    ChildProcess other;
    switch (left) {
    case LeftLock::HolderEnded: {
        other.start(QStringLiteral("true"), {});
        QVERIFY(other.waitForStarted());
        const qint64 pid = other.processId();
        QVERIFY(other.waitForFinished());
        QVERIFY(writeLockFile(lockPath, pid, editorName, thisBoot));
        break;
    }
    case LeftLock::ProcessIdReused:
        other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        QVERIFY(writeLockFile(lockPath, other.processId(), editorName, thisBoot));
        break;
    case LeftLock::BeforeBoot:
        // This very process, which is alive, but the boot is another one.
        QVERIFY(writeLockFile(lockPath, QCoreApplication::applicationPid(),
            QCoreApplication::applicationFilePath(),
            QByteArrayLiteral("00000000-0000-0000-0000-000000000000")));
        break;
    case LeftLock::Unreadable:
        QVERIFY(QDir().mkpath(QFileInfo(lockPath).path()));
        QVERIFY(QFile(lockPath).open(QIODevice::WriteOnly));
        break;
    }
    QVERIFY(QFileInfo::exists(lockPath));

    InstanceLock lock(m_install->dataFolder());
    QCOMPARE(claimSingleInstance(*m_platform, lock), 0);
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(lock.isHeld());
    QCOMPARE(lockHolder(lockPath), QCoreApplication::applicationPid());
    QVERIFY(initialiseDB(*m_platform));
}

void TestStartUp::refusedWhenTheLockCannotBeMade()
{
    // A file where the editor's folder belongs: neither the lock nor the working copy can be
    // made, and the editor must not start without its lock.
    QFile blocker(QDir(m_install->dataFolder()).filePath(QStringLiteral("Rigwright")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    InstanceLock lock(m_install->dataFolder());
    QCOMPARE(claimSingleInstance(*m_platform, lock), 1);
    QVERIFY(!lock.isHeld());
    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.first(),
        QStringLiteral("Rigwright cannot create its lock file ")
            + instanceLockPath(m_install->dataFolder())
            + QStringLiteral(". Check that the folder exists and is writable."));
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void TestStartUp::lockEndsWithItsRun()
{
    const QString lockPath = instanceLockPath(m_install->dataFolder());
    {
        InstanceLock run(m_install->dataFolder());
        QCOMPARE(claimSingleInstance(*m_platform, run), 0);
        QVERIFY(QFileInfo::exists(lockPath));
    }
    QVERIFY(!QFileInfo::exists(lockPath));
    // This process is still alive, so only a released lock lets the next run in.
    InstanceLock next(m_install->dataFolder());
    QCOMPARE(claimSingleInstance(*m_platform, next), 0);
    QVERIFY(m_platform->messages.isEmpty());
}

// The real editor started twice by the same user: the second one says so, on standard error at
// once and in a message box that waits for the user, and leaves the first one's working copy
// as it was.
void TestStartUp::secondEditorLeavesTheFirstAlone()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString working = workingDatabasePath(editorDataFolder(home));
    const QString lockPath = instanceLockPath(editorDataFolder(home));

    ChildProcess first;
    startEditor(first, home.path());
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(working), 10000);
    QTest::qWait(1000); // past the splash, into the main window
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(lockHolder(lockPath), first.processId());
    const QByteArray bytes = fileBytes(working);
    const QDateTime modified = QFileInfo(working).lastModified();
    QVERIFY(!bytes.isEmpty());

    ChildProcess second;
    startEditor(second, home.path());
    QVERIFY(second.waitForStarted());
    QByteArray said;
    const auto saysAlreadyRunning = [&] {
        said += second.readAllStandardError();
        return said.contains(kAlreadyRunning.toUtf8());
    };
    QTRY_VERIFY_WITH_TIMEOUT(saysAlreadyRunning(), 10000);
    QTest::qWait(500);
    QCOMPARE(second.state(), QProcess::Running); // the box waits for the user
    QCOMPARE(fileBytes(working), bytes);
    QCOMPARE(QFileInfo(working).lastModified(), modified);
    QCOMPARE(lockHolder(lockPath), first.processId());
    QCOMPARE(first.state(), QProcess::Running);
}

// The real editor killed outright leaves its lock file behind; the next start takes it over
// and makes a fresh working copy.
void TestStartUp::editorTakesOverTheLockOfACrashedOne()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString working = workingDatabasePath(editorDataFolder(home));
    const QString lockPath = instanceLockPath(editorDataFolder(home));

    ChildProcess crashed;
    startEditor(crashed, home.path());
    QVERIFY(crashed.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(working), 10000);
    const qint64 crashedPid = crashed.processId();
    crashed.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(crashed.waitForFinished());
    QCOMPARE(lockHolder(lockPath), crashedPid);
    const QByteArray leftOver("working tables of the crashed run");
    {
        QFile file(working);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(leftOver), leftOver.size());
    }

    ChildProcess next;
    startEditor(next, home.path());
    QVERIFY(next.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(lockPath), next.processId(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(working) != leftOver, 10000);
    QTest::qWait(500);
    QCOMPARE(next.state(), QProcess::Running);
    QCOMPARE(QFileInfo(working).size(), QFileInfo(builtShippedDatabase()).size());
    QVERIFY2(!next.readAllStandardError().contains(kAlreadyRunning.toUtf8()),
        "the next editor refused to start");
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
