#include "ScriptedPlatform.h"
#include "TestDatabase.h"
#include "app/Module1.h"
#include "app/ProgressWindow.h"
#include "app/StartUp.h"
#include "db/SqlConnection.h"
#include "editor/FixtureDocument.h"
#include "editor/Window1.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QtTest>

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
    void editorProcessStaysOpen();

private:
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedPlatform> m_platform;
};

void TestStartUp::init()
{
    Module1::resetGlobals();
    m_install = std::make_unique<TestInstall>();
    QVERIFY(m_install->isValid());
    m_platform = std::make_unique<ScriptedPlatform>();
    m_platform->executable = m_install->executable();
    m_platform->dataFolder = m_install->dataFolder();
}

void TestStartUp::cleanup()
{
    delete Window1::instance();
    Module1::resetGlobals();
    m_platform.reset();
    m_install.reset();
}

void TestStartUp::splashTickByTick()
{
    QPointer<ProgressWindow> splash = new ProgressWindow;
    splash->show();
    // Drive the timer by hand; the window's own timer must not tick in between.
    QVERIFY(splash->ProgressTimer()->isActive());
    QCOMPARE(splash->ProgressTimer()->interval(), 5);
    splash->ProgressTimer()->stop();
    QCOMPARE(splash->size(), QSize(500, 500));
    QCOMPARE(splash->DemoProgress()->geometry(), QRect(20, 419, 460, 20));
    QCOMPARE(splash->Label1()->geometry(), QRect(20, 451, 345, 20));

    const QString initialText = QStringLiteral("Initialising defaults...");
    const QString loadingText = QStringLiteral("Loading database with attributes and swatchbook...");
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
        // The database is prepared on the 81st tick and not before.
        QCOMPARE(bool(Module1::myDB), tick >= 81);
        QCOMPARE(QFileInfo::exists(m_install->workingFile()), tick >= 81);
    }
    QCOMPARE(labelChanges, 1);
    QCOMPARE(splash->DemoProgress()->value(), 100);
    QVERIFY(splash->isVisible());
    QVERIFY(!Window1::instance()->isVisible());

    splash->ProgressTimer_Action(); // the 101st tick
    QVERIFY(!splash->isVisible());
    Window1 *window = Window1::instance();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Rigwright [v1.1]"));
    QCOMPARE(window->centralWidget()->size(), QSize(996, 599));
    QCOMPARE(window->objectName(), QStringLiteral("Window1"));
    QVERIFY(m_platform->messages.isEmpty());
    QVERIFY(m_platform->quitCodes.isEmpty());
    QTRY_VERIFY(splash.isNull()); // closed splash windows are deleted
}

void TestStartUp::splashStopsOnConnectionError()
{
    m_install->replaceShippedFile(QByteArray(4096, 'x'));
    QPointer<ProgressWindow> splash = new ProgressWindow;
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
    QVERIFY(initialiseDB());
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo::exists(m_install->workingFile()));
    QVERIFY(Module1::myDB);
    QCOMPARE(Module1::myDB->column(QStringLiteral("SELECT count(*) FROM presettypes_table")),
             QStringList{QStringLiteral("103")});
    QCOMPARE(Module1::myDB->column(QStringLiteral("PRAGMA journal_mode")),
             QStringList{QStringLiteral("memory")});
    QCOMPARE(Module1::myDB->column(QStringLiteral("PRAGMA synchronous")),
             QStringList{QStringLiteral("0")});
    QVERIFY(m_platform->messages.isEmpty());
}

void TestStartUp::secondStartReplacesWorkingCopy()
{
    QVERIFY(initialiseDB());
    QVERIFY(Module1::myDB->exec(QStringLiteral(
        "INSERT INTO channeltype_table (ACTUAL_UID, CHANNELSET_NAME) VALUES ('1001', 'Open')")));
    QVERIFY(Module1::myDB->exec(QStringLiteral(
        "INSERT INTO wheel_table (WHEEL_INDEX, WHEEL_SLOT_MEDIA_NAME) VALUES ('0', 'Red')")));
    QCOMPARE(Module1::myDB->column(QStringLiteral("SELECT count(*) FROM channeltype_table")),
             QStringList{QStringLiteral("1")});

    Module1::resetGlobals(); // the program ends; the next start finds the folder and the file
    QVERIFY(initialiseDB());
    for (const char *table : {"channeltype_table", "channelfunction_table", "wheel_table"}) {
        QCOMPARE(Module1::myDB->column(QStringLiteral("SELECT count(*) FROM ")
                                       + QLatin1String(table)),
                 QStringList{QStringLiteral("0")});
    }
    QVERIFY(m_platform->messages.isEmpty());
}

void TestStartUp::connectionErrors_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("garbage file") << 0;
    QTest::newRow("wrong key") << 1;
    QTest::newRow("missing shipped file") << 2;
}

void TestStartUp::connectionErrors()
{
    QFETCH(int, damage);
    switch (damage) {
    case 0: m_install->replaceShippedFile(QByteArray(8192, '\x5a')); break;
    case 1: m_install->replaceShippedFileWithKey(QStringLiteral("another-key-of-34-characters-00000")); break;
    case 2: QFile::remove(m_install->shippedFile()); break;
    }

    QVERIFY(!initialiseDB());
    QVERIFY(!Module1::myDB);
    QCOMPARE(m_platform->messages.size(), 1);
    const QString message = m_platform->messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("Connection error: ")), qPrintable(message));
    QVERIFY2(message.size() > QStringLiteral("Connection error: ").size(), qPrintable(message));
    QCOMPARE(m_platform->quitCodes.size(), 1);
    QVERIFY(m_platform->quitCodes.first() != 0);
}

// The real editor, started offscreen with an empty home folder, makes its working copy and
// stays open with its main window.
void TestStartUp::editorProcessStaysOpen()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(RIGWRIGHT_EXECUTABLE), {});
    QVERIFY(editor.waitForStarted());
    const QString working = home.filePath(QStringLiteral(".local/share/Rigwright/rigwrightdata.sqlite"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(working), 10000);
    QTest::qWait(500);
    QCOMPARE(editor.state(), QProcess::Running);
    editor.kill();
    editor.waitForFinished();
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
