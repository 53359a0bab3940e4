#include "ProgressWindow.h"
#include "QtPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rigwright"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));

    QtPlatform desktop;
    setPlatform(&desktop);

    auto *splash = new ProgressWindow;
    splash->show();
    const int status = app.exec();
    setPlatform(nullptr);
    return status;
}
