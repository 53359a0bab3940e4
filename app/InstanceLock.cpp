#include "InstanceLock.h"

#include "core/Platform.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

QString instanceLockPath(const QString &applicationDataFolder)
{
    return QDir(applicationDataFolder).filePath(QStringLiteral("Rigwright/rigwright.lock"));
}

InstanceLock::InstanceLock(const QString &applicationDataFolder)
    : m_file(instanceLockPath(applicationDataFolder))
{
    // An editor runs for hours: the claim must never expire by age while its editor is alive,
    // only when the process that wrote it is gone.
    m_file.setStaleLockTime(0);
}

InstanceLock::Result InstanceLock::acquire()
{
    if (m_file.isLocked())
        return Result::Acquired;
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    // tryLock() itself takes over a lock whose process is gone or which was written before the
    // last boot.
    if (m_file.tryLock(0))
        return Result::Acquired;
    if (m_file.error() != QLockFile::LockFailedError)
        return Result::Failed;
    // A lock file without a readable process id (a run that ended while writing it) names no
    // holder to ask about. Removing it fails while a live process still has it open and
    // locked, so a lock being written this very moment by another editor is left alone.
    if (!m_file.getLockInfo(nullptr, nullptr, nullptr) && m_file.removeStaleLockFile()
        && m_file.tryLock(0))
        return Result::Acquired;
    return m_file.error() == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Failed;
}

int claimSingleInstance(Platform &platform, InstanceLock &lock)
{
    QString message;
    switch (lock.acquire()) {
    case InstanceLock::Result::Acquired: return 0;
    case InstanceLock::Result::HeldByAnother:
        message = QStringLiteral(
            "Rigwright is already running. Switch to its window to go on editing.");
        break;
    case InstanceLock::Result::Failed:
        message = QStringLiteral("Rigwright cannot create its lock file ") + lock.path()
            + QStringLiteral(". Check that the folder exists and is writable.");
        break;
    }
    // The message box waits for the user; the line on standard error is there at once.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    platform.showMessage(message);
    return 1;
}
