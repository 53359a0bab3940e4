/*
 * Mounts a tmpfs in the constructor and detaches it in the destructor, with m_mounted keeping a
 * refused mount from being unmounted. Call fill() only when isMounted() is true: otherwise the
 * folder lies on the real disk.
 */
#include "TmpfsMount.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

TmpfsMount::TmpfsMount(const QString &folder, qint64 bytes)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData())
        == 0)
        m_mounted = true;
    else
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
}

TmpfsMount::~TmpfsMount()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool TmpfsMount::fill(const QString &name) const
{
    QFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    // Unbuffered writes reach the file system at once, so running full ends the loop here.
    while (file.write(block) > 0) { }
    // The last partial page, if the size was not a whole number of blocks.
    while (file.write(block.left(1)) > 0) { }
    return file.error() != QFileDevice::NoError;
}

bool TmpfsMount::makeReadOnly()
{
    // The kernel refuses this remount while a file there is open for writing.
    return ::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
               MS_REMOUNT | MS_RDONLY, nullptr)
        == 0;
}
