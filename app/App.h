#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class Platform;
class QAction;
class Window1;
class Workspace;
class RecoveryFile;
struct CheckedFixtureFile;
struct EditResult;
class QMenuBar;
class QWidget;

// The application-level commands of the menu bar, on the fixture type of one workspace. The
// actions live here, so their shortcuts work whichever window is in front; each window that
// shows a menu bar gets one built from them.
class App : public QObject
{
    Q_OBJECT

public:
    explicit App(Workspace &workspace);
    ~App() override;

    Workspace &workspace() const { return m_workspace; }
    // The main window of the workspace, with the menu bar of these commands; made when none is
    // open.
    Window1 *mainWindow();

    // The menu bar "MainMenuBar": File, Edit, then the hidden Window menu.
    QMenuBar *createMainMenuBar(QWidget *parent);

    QAction *action(const QString &name) const;

    // The handlers, attached in this order.
    bool FileExport();
    bool FileExportToFolder();
    bool FileImport();
    // File > Import QLC+ Fixture...: a QLC+ definition, one of its modes and the mapping report.
    bool FileImportQxf();
    bool FileNewFixtureType();
    bool ModuleManager();
    // Undo and redo of the last step; an open dialog is cancelled first.
    void EditUndo();
    void EditRedo();

    // Imports a chosen, checked file as File > Import... does, with its progress box; the
    // result is reported by the caller.
    EditResult importCheckedFile(const CheckedFixtureFile &file);
    // The start-up's "Restore": the recovery file imported as File > Import... imports a file,
    // and the fixture marked as changed (it is in no exported file).
    void restoreFixture(const QString &recoveryPath);

    // From the end of the start-up on, the fixture is copied to `recoveryPath` after each
    // change.
    void startRecovery(const QString &recoveryPath);
    // The editor closed as the user asked: the copy is removed and no longer kept.
    void endRecovery();
    RecoveryFile *recovery() const { return m_recovery.get(); }

private:
    Platform &platform() const;
    QAction *addAction(const char *name, const QString &caption, const QKeySequence &shortcut);

    Workspace &m_workspace;
    QList<QAction *> m_actions;
    std::unique_ptr<RecoveryFile> m_recovery;
};
