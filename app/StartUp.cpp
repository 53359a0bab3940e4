#include "StartUp.h"

#include "Module1.h"
#include "Platform.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kDatabaseFileName = QStringLiteral("rigwrightdata.sqlite");
}

QString shippedDatabasePath(const QString &executablePath)
{
    QDir dir = QFileInfo(executablePath).dir();
    dir.cdUp();
    const QString built = dir.filePath(QStringLiteral("Resources/") + kDatabaseFileName);
    const QString installed = dir.filePath(QStringLiteral("share/rigwright/") + kDatabaseFileName);
    // When neither holds the file, the build-tree path is the one the connection error names.
    return !QFileInfo::exists(built) && QFileInfo::exists(installed) ? installed : built;
}

QString workingDatabasePath(const QString &applicationDataFolder)
{
    return QDir(applicationDataFolder).filePath(QStringLiteral("Rigwright/") + kDatabaseFileName);
}

QString connectWorkingDatabase(const QString &path)
{
    QString error;
    auto connection = SqlConnection::connect(path, shippedDatabaseKey(), &error);
    if (!connection)
        return error.isEmpty() ? QStringLiteral("unable to open database file") : error;
    connection->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    connection->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    Module1::myDB = std::move(connection);
    return QString();
}

bool initialiseDB()
{
    Platform &p = platform();
    const QString shipped = shippedDatabasePath(p.executablePath());
    const QString working = workingDatabasePath(p.applicationDataFolder());

    // The outcome of these steps is not examined on purpose: a copy that could not be replaced
    // shows up as a connection error below, which is the one failure the user is told about.
    QDir().mkpath(QFileInfo(working).absolutePath());
    if (QFileInfo::exists(working))
        QFile::remove(working);
    QFile::copy(shipped, working);
    // A copied file keeps the shipped file's permissions, which may be read-only.
    QFile::setPermissions(working, QFile::permissions(working) | QFileDevice::WriteOwner);

    Module1::myDB.reset();
    const QString error = connectWorkingDatabase(working);
    if (!error.isEmpty()) {
        p.showMessage(QStringLiteral("Connection error: ") + error);
        p.quit(1);
        return false;
    }
    return true;
}
