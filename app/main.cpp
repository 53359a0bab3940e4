#include "App.h"
#include "InstanceLock.h"
#include "ProgressWindow.h"
#include "QtPlatform.h"
#include "db/SqlConnection.h"
#include "edit/Workspace.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rigwright"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    // The launcher entry and icon the package installs: desktops match the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.rigwright.Rigwright"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.rigwright.Rigwright")));

    QtPlatform desktop;

    // Held until main() returns: the start-up replaces the working copy, which must not
    // happen under an editor already working on it.
    InstanceLock instance(desktop.applicationDataFolder());
    if (const int refused = claimSingleInstance(desktop, instance))
        return refused;

    // The fixture type being edited and the commands on it, made once the splash has the
    // working copy ready; both live until the editor ends.
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<App> editor;
    auto *splash
        = new ProgressWindow(desktop, [&](std::unique_ptr<SqlConnection> connection) -> App & {
              workspace = std::make_unique<Workspace>(desktop, std::move(connection));
              editor = std::make_unique<App>(*workspace);
              return *editor;
          });
    splash->show();
    const int status = app.exec();
    // The user closed the editor: nothing is left to recover. A start that failed keeps the
    // copy for the next one.
    if (status == 0 && editor)
        editor->endRecovery();
    editor.reset();
    workspace.reset();
    return status;
}
