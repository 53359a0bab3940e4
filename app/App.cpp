#include "App.h"

#include "Recovery.h"
#include "channel/WindowDmxAdd.h"
#include "channelset/WindowChannelsetAdd.h"
#include "core/Platform.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "export/ExportCommands.h"
#include "export/FileReplacement.h"
#include "export/WindowExportChooser.h"
#include "import/ImportCommand.h"
#include "modules/WindowModuleManager.h"
#include "qxf/QxfImport.h"
#include "wizard/WindowScollerWizard.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QUndoStack>

using namespace Qt::StringLiterals;

App::~App()
{
    // The windows these commands opened work on the workspace, which may go with them: Quit
    // ends the program with the main window still open.
    delete WindowExportChooser::existingInstance();
    delete Window1::existingInstance();
}

App::App(Workspace &workspace)
    : m_workspace(workspace)
{
    setObjectName(QStringLiteral("App"));
    // Qt's Ctrl is the command key on every platform, as the menu's "Cmd" shortcuts mean.
    const auto keys = [](QKeyCombination key) { return QKeySequence(key); };
    connect(addAction("FileNewFixtureType", QStringLiteral("New FixtureType"), {}),
        &QAction::triggered, this, &App::FileNewFixtureType);
    // Present but never shown.
    QAction *newScroller = addAction("FileNewScroller", QStringLiteral("New Scroller"), {});
    newScroller->setVisible(false);
    connect(newScroller, &QAction::triggered, this,
        [this] { m_workspace.edits().newScrollerFixtureType().report(platform()); });
    connect(addAction("FileImport", QStringLiteral("Import..."), {}), &QAction::triggered, this,
        &App::FileImport);
    connect(addAction("FileImportQxf", QStringLiteral("Import QLC+ Fixture..."), {}),
        &QAction::triggered, this, &App::FileImportQxf);
    connect(addAction("FileExportToFolder", QStringLiteral("Export to Folder..."),
                keys(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
        &QAction::triggered, this, &App::FileExportToFolder);
    connect(addAction("FileExport", QStringLiteral("Export to USB Drive..."),
                keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E)),
        &QAction::triggered, this, &App::FileExport);
    QAction *quit = addAction("FileQuit", QStringLiteral("&Quit"), keys(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] { QApplication::quit(); });

    // Undo and redo name the step they act on, and are greyed out when there is none.
    QUndoStack &history = m_workspace.edits().history();
    QAction *undo = addAction("EditUndo", QStringLiteral("&Undo"), keys(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, &App::EditUndo);
    QAction *redo
        = addAction("EditRedo", QStringLiteral("&Redo"), keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    redo->setShortcuts({keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), keys(Qt::CTRL | Qt::Key_Y)});
    connect(redo, &QAction::triggered, this, &App::EditRedo);
    const auto follow = [&history, undo, redo] {
        // A step's name may hold an ampersand (a set named "R&D"); it is no mnemonic.
        const auto caption = [](const QString &verb, const QString &step) {
            return step.isEmpty() ? verb : verb + u' ' + QString(step).replace(u'&', u"&&"_s);
        };
        undo->setText(caption(QStringLiteral("&Undo"), history.undoText()));
        undo->setEnabled(history.canUndo());
        redo->setText(caption(QStringLiteral("&Redo"), history.redoText()));
        redo->setEnabled(history.canRedo());
    };
    follow();
    connect(&history, &QUndoStack::indexChanged, this, follow);
    connect(&history, &QUndoStack::cleanChanged, this, follow);

    // The editing items act on the focused text field, as its own keys do.
    using FieldEdit = void (*)(QLineEdit &);
    const auto onFocusedField = [this](const char *name, const QString &caption,
                                    const QKeySequence &shortcut, FieldEdit edit) {
        connect(addAction(name, caption, shortcut), &QAction::triggered, this, [edit] {
            QWidget *focused = QApplication::focusWidget();
            if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
                focused = spin->findChild<QLineEdit *>();
            if (auto *field = qobject_cast<QLineEdit *>(focused))
                edit(*field);
        });
    };
    onFocusedField("EditCut", QStringLiteral("Cu&t"), keys(Qt::CTRL | Qt::Key_X),
        [](QLineEdit &field) { field.cut(); });
    onFocusedField("EditCopy", QStringLiteral("&Copy"), keys(Qt::CTRL | Qt::Key_C),
        [](QLineEdit &field) { field.copy(); });
    onFocusedField("EditPaste", QStringLiteral("&Paste"), keys(Qt::CTRL | Qt::Key_V),
        [](QLineEdit &field) { field.paste(); });
    onFocusedField(
        "EditClear", QStringLiteral("&Delete"), {}, [](QLineEdit &field) { field.del(); });
    onFocusedField("EditSelectAll", QStringLiteral("Select &All"), keys(Qt::CTRL | Qt::Key_A),
        [](QLineEdit &field) { field.selectAll(); });
    // Its menu stays hidden; the command is there for whoever triggers the action.
    connect(addAction("ModuleManager", QStringLiteral("Module Manager"), {}), &QAction::triggered,
        this, &App::ModuleManager);
}

Platform &App::platform() const
{
    return m_workspace.platform();
}

Window1 *App::mainWindow()
{
    // Every main window opens with the menu bar of these actions.
    return Window1::instance(
        m_workspace, [this](QWidget *window) { return createMainMenuBar(window); });
}

QAction *App::addAction(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // The menu's shortcuts work whichever of the program's windows is in front.
    action->setShortcutContext(Qt::ApplicationShortcut);
    m_actions << action;
    return action;
}

QAction *App::action(const QString &name) const
{
    for (QAction *action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

QMenuBar *App::createMainMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("MainMenuBar"));

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(action(QStringLiteral("FileNewFixtureType")));
    file->addAction(action(QStringLiteral("FileNewScroller")));
    file->addSeparator()->setObjectName(QStringLiteral("UntitledSeparator"));
    file->addAction(action(QStringLiteral("FileImport")));
    file->addAction(action(QStringLiteral("FileImportQxf")));
    file->addSeparator()->setObjectName(QStringLiteral("UntitledSeparator1"));
    file->addAction(action(QStringLiteral("FileExportToFolder")));
    file->addAction(action(QStringLiteral("FileExport")));
    file->addSeparator()->setObjectName(QStringLiteral("UntitledSeparator0"));
    file->addAction(action(QStringLiteral("FileQuit")));

    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    edit->addAction(action(QStringLiteral("EditUndo")));
    edit->addAction(action(QStringLiteral("EditRedo")));
    edit->addSeparator()->setObjectName(QStringLiteral("EditSeparator1"));
    for (const char *name : {"EditCut", "EditCopy", "EditPaste", "EditClear"})
        edit->addAction(action(QLatin1String(name)));
    edit->addSeparator()->setObjectName(QStringLiteral("EditSeparator2"));
    edit->addAction(action(QStringLiteral("EditSelectAll")));

    QMenu *window = bar->addMenu(QStringLiteral("Window"));
    window->setObjectName(QStringLiteral("WindowMenu"));
    window->addAction(action(QStringLiteral("ModuleManager")));
    window->menuAction()->setVisible(false);
    return bar;
}

bool App::FileExport()
{
    if (exportAllowed(m_workspace.document(), platform())) {
        WindowExportChooser *chooser = WindowExportChooser::instance(m_workspace);
        chooser->show();
        chooser->raise();
    }
    return true;
}

bool App::FileExportToFolder()
{
    if (exportAllowed(m_workspace.document(), platform()))
        ChooseExportFile(m_workspace);
    return true;
}

bool App::FileImport()
{
    // An open channel or channel set dialog goes first, as its Cancel would: the fixture it
    // edits is replaced.
    WindowDmxAdd::cancelIfOpen();
    WindowChannelsetAdd::cancelIfOpen();
    const QString path = chooseFixtureFile(platform());
    if (path.isEmpty())
        return true;
    importCheckedFile(readFixtureFile(path));
    return true;
}

bool App::FileImportQxf()
{
    WindowDmxAdd::cancelIfOpen();
    WindowChannelsetAdd::cancelIfOpen();
    const QString title = QStringLiteral("Import QLC+ Fixture");
    const QString path = platform().chooseOpenFile(
        title, QStringLiteral("QLC+ Fixture Definition (*.qxf)"), Qxf::installedLibraryFolder());
    if (path.isEmpty())
        return true;
    const Qxf::ReadResult read = Qxf::readDefinitionFile(path);
    if (!read.ok) {
        platform().showMessage(read.error);
        return true;
    }
    const Qxf::Definition &definition = read.definition;
    const QList<Qxf::ModeSummary> modes = Qxf::modeSummaries(definition);
    if (modes.isEmpty()) {
        platform().showMessage(Qxf::chooseMode(definition, std::nullopt).error);
        return true;
    }
    // By position: a definition may name two modes alike.
    int chosen = 0;
    if (modes.size() > 1) {
        QStringList captions;
        for (const Qxf::ModeSummary &summary : modes)
            captions << Qxf::modeCaption(summary);
        chosen = platform().chooseItem(title,
            QStringLiteral("Mode of %1 %2:").arg(definition.manufacturer, definition.model),
            captions);
        if (chosen < 0 || chosen >= modes.size())
            return true;
    }
    const Qxf::Mode &mode = definition.modes.at(chosen);
    const Qxf::ImportOutcome outcome = Qxf::importMode(m_workspace, definition, mode);
    if (outcome.ok) {
        platform().showReport(QStringLiteral("QLC+ Import Report"),
            QStringLiteral("%1 %2, mode %3: what became of each channel.")
                .arg(definition.manufacturer, definition.model, mode.name),
            outcome.conversion.report);
    }
    return true;
}

EditResult App::importCheckedFile(const CheckedFixtureFile &file)
{
    if (file.result != ImportResult::Imported) {
        platform().showMessage(file.message);
        return {false, {file.message}};
    }
    EditResult result;
    {
        // Progress shows only while a chosen, checked file is read, and is gone before any
        // message appears.
        QProgressDialog progress(QStringLiteral("Importing fixture type..."), QString(), 0, 1000,
            Window1::existingInstance());
        progress.setObjectName(QStringLiteral("ImportProgress"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(400);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        result = importFixture(
            m_workspace, file.data,
            [&progress](qint64 done, qint64 total) {
                if (total > 0)
                    progress.setValue(int(done * 1000 / total));
            },
            nullptr, {}, file.fileName);
        progress.close();
    }
    result.report(platform());
    return result;
}

void App::restoreFixture(const QString &recoveryPath)
{
    const CheckedFixtureFile file = readFixtureFile(recoveryPath);
    if (file.result != ImportResult::Imported) {
        // The copy is the user's work, only damaged: it is kept where the user can find it,
        // and the editor's next copy does not write over it.
        const QString kept = keepRecoveryCopy(recoveryPath);
        platform().showMessage(QStringLiteral("The recovery copy could not be read: ")
            + file.message
            + (kept.isEmpty()
                    ? QStringLiteral(" It stays at ") + QDir::toNativeSeparators(recoveryPath)
                    : QStringLiteral(" It is kept as ") + QDir::toNativeSeparators(kept))
            + u'.');
        return;
    }
    if (!importCheckedFile(file).undone) {
        m_workspace.edits().markChanged();
        return;
    }
    // The working copy could not take it (a full disk): the copy waits for the next start.
    const QString kept = keepRecoveryCopy(recoveryPath);
    if (!kept.isEmpty()) {
        platform().showMessage(QStringLiteral("The recovery copy is kept as ")
            + QDir::toNativeSeparators(kept) + u'.');
    }
}

void App::startRecovery(const QString &recoveryPath)
{
    // A run killed while it wrote its copy left the half-written file beside it.
    FileReplacement::removeLeftovers(QFileInfo(recoveryPath).absolutePath());
    m_recovery = std::make_unique<RecoveryFile>(m_workspace, recoveryPath);
}

void App::endRecovery()
{
    if (m_recovery)
        m_recovery->remove();
    m_recovery.reset();
}

bool App::FileNewFixtureType()
{
    WindowDmxAdd::cancelIfOpen();
    WindowChannelsetAdd::cancelIfOpen();
    m_workspace.edits().newFixtureType().report(platform());
    return true;
}

namespace {

// Undo and redo act on the fixture as the main window shows it: a dialog editing part of it is
// closed first, as its Cancel would close it.
void closeOpenDialogs()
{
    WindowDmxAdd::cancelIfOpen();
    WindowChannelsetAdd::cancelIfOpen();
    if (WindowScollerWizard *wizard = WindowScollerWizard::existingInstance())
        wizard->close();
}

} // namespace

void App::EditUndo()
{
    closeOpenDialogs();
    m_workspace.edits().history().undo();
}

void App::EditRedo()
{
    closeOpenDialogs();
    m_workspace.edits().history().redo();
}

bool App::ModuleManager()
{
    WindowModuleManager *window = WindowModuleManager::instance();
    window->show();
    window->raise();
    return true;
}
