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

    // The menu bar "MainMenuBar": File, then the hidden Edit and Window menus.
    QMenuBar *createMainMenuBar(QWidget *parent);

    QAction *action(const QString &name) const;

    // The handlers, attached in this order.
    bool FileExport();
    bool FileExportToFolder();
    bool FileImport();
    bool FileNewFixtureType();
    bool ModuleManager();

private:
    App();
    QAction *addAction(const char *name, const QString &caption, const QKeySequence &shortcut);

    QList<QAction *> m_actions;
};
