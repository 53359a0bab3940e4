#include "Volumes.h"

#include <QLatin1String>

namespace {

// File systems the kernel and the system build in memory or from images: nothing written
// there reaches a drive a technician could carry to a console.
bool isSystemFileSystem(const QByteArray &type)
{
    static const char *const systemTypes[] = {
        "autofs",
        "binfmt_misc",
        "bpf",
        "cgroup",
        "cgroup2",
        "configfs",
        "debugfs",
        "devpts",
        "devtmpfs",
        "efivarfs",
        "fuse.lxcfs",
        "fusectl",
        "hugetlbfs",
        "mqueue",
        "nsfs",
        "overlay",
        "proc",
        "pstore",
        "ramfs",
        "rootfs",
        "rpc_pipefs",
        "securityfs",
        "selinuxfs",
        "squashfs",
        "sysfs",
        "tmpfs",
        "tracefs",
    };
    const QByteArray lower = type.toLower();
    for (const char *systemType : systemTypes) {
        if (lower == systemType)
            return true;
    }
    return false;
}

bool isAtOrBelow(const QString &path, QLatin1String folder)
{
    return path == folder
        || (path.startsWith(folder) && path.size() > folder.size()
            && path.at(folder.size()) == u'/');
}

// Folders of the running system. Removable drives are mounted below /media, /mnt or
// /run/media, never below these.
bool isSystemFolder(const QString &rootPath)
{
    if (isAtOrBelow(rootPath, QLatin1String("/run/media")))
        return false;
    static const char *const systemFolders[] = {
        "/boot",
        "/dev",
        "/efi",
        "/proc",
        "/run",
        "/snap",
        "/sys",
    };
    for (const char *folder : systemFolders) {
        if (isAtOrBelow(rootPath, QLatin1String(folder)))
            return true;
    }
    return false;
}

} // namespace

bool isExportableVolume(
    const QByteArray &fileSystemType, bool readOnly, bool ready, const QString &rootPath)
{
    if (!ready || readOnly || rootPath.isEmpty() || fileSystemType.isEmpty())
        return false;
    return !isSystemFileSystem(fileSystemType) && !isSystemFolder(rootPath);
}

QString volumeCaption(const Volume &volume)
{
    if (volume.name.isEmpty() || volume.name == volume.rootPath)
        return volume.rootPath;
    return volume.name + QLatin1String("  (") + volume.rootPath + u')';
}
