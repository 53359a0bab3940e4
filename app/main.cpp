#include "App.h"
#include "InstanceLock.h"
#include "ProgressWindow.h"
#include "QtPlatform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rigwright"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    // The launcher entry and icon the package installs: desktops match the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.rigwright.Rigwright"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.rigwright.Rigwright")));

    QtPlatform desktop;
    setPlatform(&desktop);

    // Held until main() returns: the start-up replaces the working copy, which must not
    // happen under an editor already working on it.
    InstanceLock instance(desktop.applicationDataFolder());
    if (const int refused = claimSingleInstance(desktop, instance)) {
        setPlatform(nullptr);
        return refused;
    }

    auto *splash = new ProgressWindow;
    splash->show();
    const int status = app.exec();
    // The user closed the editor: nothing is left to recover. A start that failed keeps the
    // copy for the next one.
    if (status == 0)
        App::instance()->endRecovery();
    setPlatform(nullptr);
    return status;
}
