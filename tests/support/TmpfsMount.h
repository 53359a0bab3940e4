#pragma once

#include <QString>

// A small RAM file system mounted on an existing empty folder for the life of the object, to
// give a test a disk that fills up or turns read-only. Mounting needs the rights the test
// machines run with; where it is refused, isMounted() is false and reason() says why, and the
// test skips.
class TmpfsMount
{
public:
    TmpfsMount(const QString &folder, qint64 bytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    // Fills every free byte with a file named `name`; true when the disk is full afterwards.
    bool fill(const QString &name) const;
    // Makes the mount read-only, as a write-protected stick or a locked-down folder is.
    bool makeReadOnly();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};
