#pragma once

#include "Platform.h"

#include <QByteArray>
#include <QString>

// Whether a mounted volume can take an exported fixture file: ready, writable, on a file
// system that stores files on a drive, and not one of the system's own folders. The kernel's
// file systems (proc, sysfs, tmpfs, cgroup and the like), container layers, compressed
// images and the boot partitions are left out; so are volumes without a root folder.
bool isExportableVolume(
    const QByteArray &fileSystemType, bool readOnly, bool ready, const QString &rootPath);

// The text the export window shows for a volume: its name with its root folder beside it,
// "STICK  (/media/tech/STICK)"; the root folder alone for a volume named by it.
QString volumeCaption(const Volume &volume);
