/*
 * Builds a throwaway program layout in a temporary folder and opens test databases. TestInstall's
 * path getters all derive from one QTemporaryDir, so its files go when the object does.
 * connectFreshWorkingCopy works apart from it, in a folder the caller owns.
 */
#include "TestDatabase.h"

#include "db/SqlConnection.h"
#include "db/WorkingCopy.h"

#include <QDir>
#include <QFile>

QString builtShippedDatabase()
{
    return QStringLiteral(RIGWRIGHT_BUILT_DATABASE);
}

TestInstall::TestInstall()
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("bin"));
    root.mkpath(QStringLiteral("Resources"));
    root.mkpath(QStringLiteral("data"));
    QFile::copy(builtShippedDatabase(), shippedFile());
}

QString TestInstall::executable() const
{
    return m_dir.filePath(QStringLiteral("bin/rigwright"));
}

QString TestInstall::shippedFile() const
{
    return m_dir.filePath(QStringLiteral("Resources/rigwrightdata.sqlite"));
}

QString TestInstall::dataFolder() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString TestInstall::workingFile() const
{
    return workingDatabasePath(dataFolder());
}

void TestInstall::replaceShippedFile(const QByteArray &content) const
{
    QFile file(shippedFile());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

void TestInstall::replaceShippedFileWithKey(const QString &key) const
{
    // The old file goes first, so the new key does not meet a database that was written with
    // another one.
    QFile::remove(shippedFile());
    QString error;
    auto db = SqlConnection::create(shippedFile(), key, &error);
    db->exec(QStringLiteral("CREATE TABLE t (x)"));
}

std::unique_ptr<SqlConnection> connectFreshWorkingCopy(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("working.sqlite"));
    QFile::remove(path);
    if (!QFile::copy(builtShippedDatabase(), path))
        return nullptr;
    // QFile::copy also copies the permissions; a read-only built file would otherwise give a
    // working copy that refuses writes.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QString error;
    return connectWorkingDatabase(path, &error);
}
