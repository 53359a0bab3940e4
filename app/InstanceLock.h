#pragma once

#include <QLockFile>
#include <QString>

class Platform;

// "Rigwright/rigwright.lock" in the per-user application-data folder, beside the working copy.
QString instanceLockPath(const QString &applicationDataFolder);

// One editor's claim on the user's working copy, held for the whole run and given up when the
// object ends. Every start replaces the working copy, so a second editor of the same user must
// not start while the first one works on it. A claim left by an editor that no longer runs
// (it crashed, or ran before the last boot) is taken over.
class InstanceLock
{
public:
    enum class Result {
        Acquired, // this editor may go on
        HeldByAnother, // another running editor holds the claim
        Failed // the lock file could not be made (folder missing or not writable)
    };

    explicit InstanceLock(const QString &applicationDataFolder);
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Creates the folder and tries once, without waiting.
    Result acquire();
    bool isHeld() const { return m_file.isLocked(); }
    QString path() const { return m_file.fileName(); }

private:
    QLockFile m_file;
};

// Claims `lock` for the editor about to start. When another editor holds it, or it cannot be
// made, tells the user (through the platform, and on standard error for whoever started the
// program from a terminal) and returns the exit status the program ends with, 1. Returns 0 when
// the editor may go on. Nothing of the working copy is touched either way.
int claimSingleInstance(Platform &platform, InstanceLock &lock);
