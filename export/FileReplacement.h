#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Puts exported files in place so that a failure never leaves a cut-off or empty file where a
// good one was: each file is written in full beside its target first (".NAME.XXXXXX"), checked
// down to the disk, and only then renamed onto the target. The rename replaces the directory
// entry itself, so a symbolic link standing where the file goes is replaced, never written
// through. Staged files that were not committed are removed when the replacement is destroyed;
// while staged, each is locked, so that the leftovers of a program that was killed half-way
// can be told from the files a running one is writing.
class FileReplacement
{
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Writes `data` into a new file in the folder of `target`. False, with the system's reason
    // in `error`, when any step of the write failed (a full disk, a name too long).
    bool stage(const QString &target, const QByteArray &data, QString *error);
    // Renames every staged file onto its target, in the order they were staged. False, with the
    // failing target in `failedTarget` and the reason in `error`, when a rename failed.
    bool commit(QString *failedTarget, QString *error);

    // Removes the staged files in `folder` that no running program holds: what an export or a
    // recovery copy killed half-way left behind. Only regular files of this user named as
    // stage() names them (".NAME.xml.XXXXXX") are touched. Returns how many were removed.
    static int removeLeftovers(const QString &folder);

private:
    struct Staged
    {
        QString target;
        QString temporary;
        // Open, and locked, until the file is in place or removed.
        int fd = -1;
    };
    std::vector<Staged> m_staged;
};

// The folders an export creates on its way to its destination, so that a failed export can
// take them away again and leave the disk as it found it.
class CreatedFolders
{
public:
    // Makes sure `path` is a folder, creating it and any missing folder above it, and records
    // every folder it created. False when it could not.
    bool make(const QString &path);
    // Removes the recorded folders that are still empty, deepest first, and forgets them all.
    void removeAll();
    // Forgets the recorded folders: the export succeeded and they stay.
    void keep() { m_created.clear(); }

private:
    QStringList m_created;
};
