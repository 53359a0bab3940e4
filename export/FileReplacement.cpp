#include "FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The permissions a file created the ordinary way would get: the temporary file is made
// private to the user, but an exported file is read by other users and tools.
mode_t ordinaryFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Asks the folder to record its new entry on the disk, so that a USB stick pulled right after
// the export holds the new file and not a missing one. File systems that cannot do it for a
// folder are fine as they are.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// What stage() names a file: "." + the target's name, which ends in ".xml", + "." and the six
// characters mkstemp() chose.
static bool isStagedName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.xml\\.[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

FileReplacement::~FileReplacement()
{
    for (const Staged &staged : m_staged) {
        QFile::remove(staged.temporary);
        ::close(staged.fd);
    }
}

int FileReplacement::removeLeftovers(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder, QStringLiteral(".*.xml.??????"), QDir::NoSort,
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo &entry : entries) {
        if (!isStagedName(entry.fileName()) || entry.isSymLink())
            continue;
        const QByteArray path = QFile::encodeName(entry.absoluteFilePath());
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status
        {
        };
        // A file another program writes holds its lock; one whose writer died holds none.
        const bool stale = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
            && status.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool FileReplacement::stage(const QString &target, const QByteArray &data, QString *error)
{
    const QFileInfo info(target);
    removeLeftovers(info.absolutePath());
    QByteArray path = QFile::encodeName(
        info.absoluteDir().filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX")));
    // mkstemp keeps the system's own reason for a failure (a name too long, a folder that
    // cannot be written), which the user is shown.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = systemReason(errno);
        return false;
    }
    // Held until the file is in place: another export into the folder leaves it alone. A file
    // system without locks still stages; its leftovers are then removed by the next export.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const QString temporary = QFile::decodeName(path);
    const auto fail = [&](int reason) {
        *error = systemReason(reason);
        ::close(fd);
        QFile::remove(temporary);
        return false;
    };
    // Every step is checked: a full disk shows up at the write or only when the data reaches
    // the disk, depending on the file system.
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fchmod(fd, ordinaryFileMode()) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    m_staged.push_back({target, temporary, fd});
    return true;
}

bool FileReplacement::commit(QString *failedTarget, QString *error)
{
    while (!m_staged.empty()) {
        const Staged staged = m_staged.front();
        // rename() replaces the entry named `target` whatever it is (a file, a dangling or a
        // live link) and never follows it.
        if (std::rename(QFile::encodeName(staged.temporary).constData(),
                QFile::encodeName(staged.target).constData())
            != 0) {
            *failedTarget = staged.target;
            *error = systemReason(errno);
            return false;
        }
        m_staged.erase(m_staged.begin());
        // Written and fsync()ed already: what close() could still report was reported then.
        ::close(staged.fd);
        syncFolder(QFileInfo(staged.target).absolutePath());
    }
    return true;
}

bool CreatedFolders::make(const QString &path)
{
    QStringList missing;
    for (QFileInfo folder(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
         !folder.exists() && !folder.isSymLink(); folder = QFileInfo(folder.absolutePath())) {
        missing.prepend(folder.absoluteFilePath());
        if (folder.isRoot())
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder))
            return false;
        m_created << folder;
    }
    return QFileInfo(path).isDir();
}

void CreatedFolders::removeAll()
{
    for (auto it = m_created.crbegin(); it != m_created.crend(); ++it)
        QDir().rmdir(*it);
    m_created.clear();
}
