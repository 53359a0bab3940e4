/*
 * Drives the editor's main menu by action name and checks what each command does to the document,
 * the database, exported files and the dialogs. Answers for file and folder dialogs are queued on
 * a scripted platform before an action is triggered, and the messages and questions it recorded
 * are read afterwards. Table-driven tests take their rows from the function with the same name
 * plus _data. Some tests fill the document directly, while the undo test goes through the edits
 * object, because that is where its undo step comes from.
 */
#include "FixtureXml.h"
#include "MainWindowTest.h"
#include "app/App.h"
#include "channel/WindowDmxAdd.h"
#include "db/DBAccessController.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "export/WindowExportChooser.h"
#include "widgets/ListBoxView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestMenus : public MainWindowTest
{
    Q_OBJECT

protected:
    void prepared() override;
    void finishing() override;

private slots:
    void menuStructure_data();
    void menuStructure();
    void exportGate_data();
    void exportGate();
    void newFixtureType();
    void importThenExportToFolder();
    void importProgressNeverCoversADialog_data();
    void importProgressNeverCoversADialog();
    void shortcutsWorkFromAnyWindow();
    void undoAndRedoFromTheMenu();

private:
    // Takes plain Latin-1 names so that the tests can pass string literals. The tests trigger the
    // same action objects that the menus hold.
    QAction *action(const char *name) { return m_editor->app().action(QLatin1String(name)); }

    // Borrowed from m_editor and set in prepared(), so it is valid only while that editor lives.
    // The tests use it without a null check.
    ScriptedPlatform *m_platform = nullptr;
};

void TestMenus::prepared()
{
    m_platform = &m_editor->platform();
}

void TestMenus::finishing()
{
    // The chooser is obtained through a static function and no member here holds it, so it is
    // removed by hand. Deleting a null pointer does nothing, which covers a run that never made
    // one.
    delete WindowExportChooser::existingInstance();
}

void TestMenus::menuStructure_data()
{
    // The column names and types must match the QFETCH lines in menuStructure(). An empty
    // QKeySequence in a row means that the action has no shortcut.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::newRow("new") << u"FileNewFixtureType"_s << u"New FixtureType"_s << QKeySequence()
                         << true;
    // This action exists but is hidden, so it must be found by name and still be absent from the
    // list of visible File items.
    QTest::newRow("new scroller") << u"FileNewScroller"_s << u"New Scroller"_s << QKeySequence()
                                  << false;
    QTest::newRow("import") << u"FileImport"_s << u"Import..."_s << QKeySequence() << true;
    QTest::newRow("import QLC+") << u"FileImportQxf"_s << u"Import QLC+ Fixture..."_s
                                 << QKeySequence() << true;
    QTest::newRow("export to folder") << u"FileExportToFolder"_s << u"Export to Folder..."_s
                                      << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << true;
    QTest::newRow("export to USB") << u"FileExport"_s << u"Export to USB Drive..."_s
                                   << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E) << true;
    QTest::newRow("quit") << u"FileQuit"_s << u"&Quit"_s << QKeySequence(Qt::CTRL | Qt::Key_Q)
                          << true;
    QTest::newRow("undo") << u"EditUndo"_s << u"&Undo"_s << QKeySequence(Qt::CTRL | Qt::Key_Z)
                          << true;
    QTest::newRow("redo") << u"EditRedo"_s << u"&Redo"_s
                          << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << true;
}

void TestMenus::menuStructure()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, visible);
    QAction *item = m_editor->app().action(name);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isVisible(), visible);

    // File and Edit show; Window exists hidden.
    auto *bar = m_window->findChild<QMenuBar *>(QStringLiteral("MainMenuBar"));
    QVERIFY(bar);
    // Two lists are kept because a hidden menu must be told apart from a missing one: Window
    // belongs in the first comparison and not in the second.
    QStringList shown;
    QStringList all;
    for (QAction *menu : bar->actions()) {
        all << menu->text();
        if (menu->isVisible())
            shown << menu->text();
    }
    QCOMPARE(all, (QStringList {u"&File"_s, u"&Edit"_s, u"Window"_s}));
    QCOMPARE(shown, (QStringList {u"&File"_s, u"&Edit"_s}));

    // The File menu's items as the user sees them, in order.
    QStringList fileItems;
    // The first menu is File, as the comparison above has established; a failed comparison would
    // have returned before this point. A visible separator is noted as "-", so the grouping is
    // checked along with the order.
    for (QAction *entry : bar->actions().constFirst()->menu()->actions()) {
        if (entry->isVisible())
            fileItems << (entry->isSeparator() ? u"-"_s : entry->text());
    }
    QCOMPARE(fileItems,
        (QStringList {u"New FixtureType"_s, u"-"_s, u"Import..."_s, u"Import QLC+ Fixture..."_s,
            u"-"_s, u"Export to Folder..."_s, u"Export to USB Drive..."_s, u"-"_s, u"&Quit"_s}));
}

void TestMenus::exportGate_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("channelWarning");
    QTest::newRow("folder, channel collision") << u"FileExportToFolder"_s << true;
    QTest::newRow("folder, attribute warning") << u"FileExportToFolder"_s << false;
    QTest::newRow("USB, channel collision") << u"FileExport"_s << true;
    QTest::newRow("USB, attribute warning") << u"FileExport"_s << false;
}

void TestMenus::exportGate()
{
    QFETCH(QString, item);
    QFETCH(bool, channelWarning);
    FixtureDocument &doc = m_window->document();
    // Exactly one of the two warnings is set in each row, so each must be enough to stop the
    // export by itself.
    doc.setWarningDuplicateChannel(channelWarning);
    doc.setWarningDuplicateAttribute(!channelWarning);
    // One answer is queued although none should be used. If the export got as far as asking for a
    // folder, it would take the answer and the size check below would find 0 instead of 1.
    m_platform->folderAnswers = {m_editor->folder()};
    m_editor->app().action(item)->trigger();
    QCOMPARE(m_platform->messages,
        QStringList {u"Please fix warnings before trying to create a fixturetype"_s});
    QCOMPARE(m_platform->folderAnswers.size(), 1); // no folder was asked for
    // The USB rows would go on to the chooser window, so it must stay hidden too. Calling
    // instance() here does not show it.
    QVERIFY(!WindowExportChooser::instance(m_editor->workspace())->isVisible());
}

void TestMenus::newFixtureType()
{
    // Only the long name and manufacturer are given. The short forms expected further down are
    // never set here; they follow from these two.
    FixtureDocument &doc = m_window->document();
    doc.setHeaderText(HeaderField::Name, QStringLiteral("Super Spot"));
    doc.setHeaderText(HeaderField::Manufacturer, QStringLiteral("Acme"));
    doc.setHeaderText(HeaderField::Mode, QStringLiteral("Basic"));
    doc.setHeaderText(HeaderField::FixtureClass, QStringLiteral("LED"));
    doc.setHeaderText(HeaderField::BeamAngle, QStringLiteral("25"));
    doc.setBeamIntensity(15000);
    doc.ListBoxDMXChannels().addRow(QStringLiteral("1"));
    doc.setWarningDuplicateChannel(true);
    // The commit uses the same connection whose channeltype_table is counted after the action, so
    // the check covers the database as well as the list in the document.
    DBAccessController db(m_editor->connection());
    db.ACTUAL_UID = 1001;
    db.CommitToDB();

    action("FileNewFixtureType")->trigger();
    // New runs without asking, even though the document holds a channel and header texts.
    QVERIFY(m_platform->questions.isEmpty());
    QCOMPARE(doc.ListBoxDMXChannels().rowCount(), 0);
    QCOMPARE(
        m_editor->connection().column(QStringLiteral("SELECT count(*) FROM channeltype_table")),
        QStringList {QStringLiteral("0")});
    QVERIFY(!doc.WarningDuplicateChannel());
    QVERIFY(doc.headerText(HeaderField::Name).isEmpty());
    QVERIFY(doc.headerText(HeaderField::Manufacturer).isEmpty());
    QVERIFY(doc.headerText(HeaderField::Mode).isEmpty());
    // The name, manufacturer and mode are emptied, but the short forms, class, beam angle and
    // intensity stay. "Super Spot" without its space is "SuperSpot", and its first eight
    // characters are "SuperSpo". "Acme" is short enough to stay whole.
    QCOMPARE(doc.headerText(HeaderField::ShortName), QStringLiteral("SuperSpo"));
    QCOMPARE(doc.headerText(HeaderField::ShortManufacturer), QStringLiteral("Acme"));
    QCOMPARE(doc.headerText(HeaderField::FixtureClass), QStringLiteral("LED"));
    QCOMPARE(doc.headerText(HeaderField::BeamAngle), QStringLiteral("25"));
    QCOMPARE(doc.beamIntensity(), 15000);
}

// The editor's main job through its menu: import a file, show it, export it to a folder.
void TestMenus::importThenExportToFolder()
{
    const QString source = m_editor->filePath(QStringLiteral("in.xml"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The apostrophe and the escaped ampersand in the manufacturer, and the space in the mode, are
    // there to follow awkward characters from the import through to the exported file name.
    file.write(
        R"(<ORVO><FixtureType name="Wash" mode="16 bit"><manufacturer>L'Amp &amp; Co</manufacturer>
        <Modules><Module class="LED" beamtype="Wash" beam_intensity="9000">
        <ChannelType attribute="DIM" feature="DIMMER" preset="DIMMER" coarse="1" fine="2">
          <ChannelFunction index="0" subattribute="DIM" attribute="DIM" feature="DIMMER" preset="DIMMER">
            <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="65535"/>
          </ChannelFunction>
        </ChannelType></Module></Modules></FixtureType></ORVO>)");
    // Closing flushes the buffered text to disk; the import opens the file by its path and could
    // otherwise read it incomplete.
    file.close();

    // The answer must be queued before the trigger, because the import has already finished when
    // trigger() returns and the checks follow at once.
    m_platform->fileAnswers = {source};
    action("FileImport")->trigger();
    FixtureDocument &doc = m_window->document();
    QCOMPARE(doc.ListBoxDMXChannels().rowCount(), 1);
    QCOMPARE(doc.ListBoxDMXChannels().cellText(0, 2), QStringLiteral("DIM"));
    QCOMPARE(doc.headerText(HeaderField::Manufacturer), QStringLiteral("L'Amp & Co"));
    QCOMPARE(doc.ListBoxChannelSets().cellText(0, 1), QStringLiteral("Open"));
    // The document's list and the widget in the window are separate objects, so this checks that
    // the view has followed the import.
    QCOMPARE(m_window->ListBoxDMXChannels()->model()->rowCount(), 1);

    const QString out = m_editor->filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    m_platform->folderAnswers = {out};
    action("FileExportToFolder")->trigger();
    // The name is manufacturer, name and mode joined by "@", with spaces turned into underscores:
    // "L'Amp & Co", "Wash" and "16 bit" give L'Amp_&_Co@Wash@16_bit. The apostrophe and ampersand
    // are kept.
    const QString written = QDir(out).filePath(QStringLiteral("L'Amp_&_Co@Wash@16_bit.xml"));
    QVERIFY2(QFileInfo::exists(written), qPrintable(m_platform->messages.join(u'\n')));
    QCOMPARE(m_platform->messages.last(),
        QStringLiteral("Your fixture file L'Amp_&_Co@Wash@16_bit has been exported"));
}

void TestMenus::importProgressNeverCoversADialog_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Only the start of the message is given, since the rest depends on the parser. An empty
    // message marks the row that must import without any message box.
    QTest::newRow("malformed file") << QByteArray("<ORVO><FixtureType>") << u"XML error: "_s;
    QTest::newRow("good file") << FixtureXml(u"A"_s).channel(u"DIM"_s, 1).bytes() << u""_s;
}

void TestMenus::importProgressNeverCoversADialog()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString source = m_editor->filePath(QStringLiteral("in.xml"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // Every box and dialog of the import must find no progress box on the screen.
    QStringList seen;
    m_platform->onDialog = [&seen](const QString &kind) {
        // A real dialog runs the event loop for as long as the user takes; a progress box
        // made before it would appear over it meanwhile.
        QTest::qWait(700);
        bool progressShown = false;
        // Looks through all top-level windows, since a progress box need not be the active one.
        // One visible box is enough to add " under progress" to the entry, which then makes the
        // comparison with the expected list fail and names the dialog concerned.
        for (const QWidget *widget : QApplication::topLevelWidgets())
            progressShown = progressShown
                || (qobject_cast<const QProgressDialog *>(widget) && widget->isVisible());
        seen << kind + (progressShown ? QStringLiteral(" under progress") : QString());
    };
    m_platform->fileAnswers = {source};
    action("FileImport")->trigger();
    // The file dialog comes first in both rows; the malformed file adds one message box after it.
    const QStringList expected
        = message.isEmpty() ? QStringList {u"file"_s} : QStringList {u"file"_s, u"message"_s};
    QCOMPARE(seen, expected);
    if (!message.isEmpty())
        QVERIFY(m_platform->messages.value(0).startsWith(message));
    // Nothing is left behind to appear later.
    QTest::qWait(50);
    for (const QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<const QProgressDialog *>(widget) || !widget->isVisible());
    // The callback refers to the local list, which ends with this function, so it must not stay
    // set for later dialogs.
    m_platform->onDialog = nullptr;
}

void TestMenus::shortcutsWorkFromAnyWindow()
{
    WindowExportChooser *chooser = WindowExportChooser::instance(m_editor->workspace());
    chooser->show();
    // Qt matches shortcuts against the active window, so the chooser has to be active before the
    // key is sent, and activation may take a few turns of the event loop.
    QApplication::setActiveWindow(chooser);
    QVERIFY(QTest::qWaitForWindowActive(chooser));
    // The spy counts only signals sent after it is made, so it comes before the key press.
    QSignalSpy folderExport(action("FileExportToFolder"), &QAction::triggered);
    QTest::keyClick(chooser, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(folderExport.count(), 1);
    // With Qt's default context a shortcut works only while the window its action belongs to is
    // active. The application-wide context is what lets the chooser receive it.
    for (const char *name : {"FileExportToFolder", "FileExport", "FileQuit"})
        QCOMPARE(action(name)->shortcutContext(), Qt::ApplicationShortcut);
}

QTEST_MAIN(TestMenus)
void TestMenus::undoAndRedoFromTheMenu()
{
    QAction *undo = action("EditUndo");
    QAction *redo = action("EditRedo");
    // Nothing done yet: both greyed out.
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    FixtureDocument &doc = m_window->document();
    // Goes through the edits object, so the change becomes a step and its description is added to
    // the menu caption.
    m_editor->edits().setHeaderText(HeaderField::Name, u"R&D Spot"_s);
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), u"&Undo Edit FixtureType Name"_s);

    // An open dialog is closed as its Cancel would close it, and its add is no step.
    m_window->findChild<QPushButton *>(u"PushButtonAddRow"_s)->click();
    // The row is already in the list while the dialog is still open, which is why closing the
    // dialog has to take it out again.
    QTRY_VERIFY(WindowDmxAdd::existingInstance()->isVisible());
    QCOMPARE(doc.ListBoxDMXChannels().rowCount(), 1);
    // One undo does both things: it cancels the open dialog, taking the count from 1 to 0, and
    // reverts the name edit. Undo is then greyed out, which shows that the add left no step of its
    // own.
    undo->trigger();
    QVERIFY(!WindowDmxAdd::existingInstance()->isVisible());
    QCOMPARE(doc.ListBoxDMXChannels().rowCount(), 0);
    QVERIFY(doc.headerText(HeaderField::Name).isEmpty());
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), u"&Redo Edit FixtureType Name"_s);

    redo->trigger();
    QCOMPARE(doc.headerText(HeaderField::Name), u"R&D Spot"_s);
    // The text field must follow the redo as well as the document behind it.
    QCOMPARE(m_window->findChild<QLineEdit *>(u"TextFieldFixTypeName"_s)->text(), u"R&D Spot"_s);
}

#include "tst_menus.moc"
