#include "StartUp.h"

#include "core/Platform.h"
#include "db/SqlConnection.h"
#include "db/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace {

// Replaces the working copy with the shipped database; the reason on failure. An old copy left
// in place would be opened instead, read-only where the folder cannot be written, and every
// later edit would fail: the user hears of it now.
QString replaceWorkingCopy(const QString &shipped, const QString &working)
{
    const QString folder = QFileInfo(working).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder ") + QDir::toNativeSeparators(folder);
    QFile old(working);
    if ((old.exists() || QFileInfo(working).isSymLink()) && !old.remove())
        return QStringLiteral("cannot replace the working copy ")
            + QDir::toNativeSeparators(working) + QStringLiteral(" (") + old.errorString() + u')';
    QFile source(shipped);
    if (!source.copy(working))
        return QStringLiteral("cannot copy ") + QDir::toNativeSeparators(shipped)
            + QStringLiteral(" to ") + QDir::toNativeSeparators(working) + QStringLiteral(" (")
            + source.errorString() + u')';
    // A copied file keeps the shipped file's permissions, which may be read-only.
    if (!QFile::setPermissions(working, QFile::permissions(working) | QFileDevice::WriteOwner))
        return QStringLiteral("cannot make the working copy ") + QDir::toNativeSeparators(working)
            + QStringLiteral(" writable");
    return QString();
}

} // namespace

std::unique_ptr<SqlConnection> initialiseDB(Platform &platform)
{
    const QString shipped = shippedDatabasePath(platform.executablePath());
    const QString working = workingDatabasePath(platform.applicationDataFolder());

    QString error = replaceWorkingCopy(shipped, working);
    std::unique_ptr<SqlConnection> connection;
    if (error.isEmpty())
        connection = connectWorkingDatabase(working, &error);
    if (!connection) {
        platform.showMessage(QStringLiteral("Connection error: ") + error);
        platform.quit(1);
    }
    return connection;
}
