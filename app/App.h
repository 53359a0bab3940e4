#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

// The application-level commands of the menu bar. The actions live here, so their shortcuts
// work whichever window is in front; each window that shows a menu bar gets one built from
// them.
class App : public QObject
{
    Q_OBJECT

public:
    static App *instance();

    // The menu bar "MainMenuBar": File, Edit, then the hidden Window menu.
    QMenuBar *createMainMenuBar(QWidget *parent);

    QAction *action(const QString &name) const;

    // The handlers, attached in this order.
    bool FileExport();
    bool FileExportToFolder();
    bool FileImport();
    bool FileNewFixtureType();
    bool ModuleManager();
    // Undo and redo of the last step; an open dialog is cancelled first.
    void EditUndo();
    void EditRedo();

private:
    App();
    QAction *addAction(const char *name, const QString &caption, const QKeySequence &shortcut);

    QList<QAction *> m_actions;
};
