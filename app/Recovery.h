#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class FixtureEdits;
class Workspace;
class Platform;

// "Rigwright/recovery.xml" in the per-user application-data folder, beside the working copy.
QString recoveryFilePath(const QString &applicationDataFolder);

// The start-up question about a recovery file left behind. The editor asks only while it holds
// its InstanceLock, so a file that is there was left by a run that ended without closing: a
// clean exit removes it. True when the user chose "Restore" (or closed the box without
// choosing: the work is kept rather than lost); "Discard" removes the file. False without a
// question when there is no file.
// A copy marked as exported (see RecoveryFile) holds nothing the export does not: it is removed
// without a question.
bool askToRestore(Platform &platform, const QString &path);

// Whether the copy at `path` was written for an export, and so holds what that export holds.
bool isExportedCopy(const QString &path);

// A recovery copy that could not be restored (damaged, or the working copy could not take it)
// is kept for the user instead of being written over: renamed to
// "recovery-<date>-<time>.xml" beside it. Returns the new path, or the empty
// text when it could not be renamed.
QString keepRecoveryCopy(const QString &path);

// Keeps a copy of the fixture type being edited in the recovery file, as an export would write
// it: after every command, undo and redo, at most once a second, replaced in one step so that a
// crash in the middle of a write leaves the copy before it. After a successful export the copy
// is written again and marked as exported, so that it never holds an older state than the
// export; remove() takes the file away.
class RecoveryFile : public QObject
{
    Q_OBJECT

public:
    // The least time between two writes.
    static constexpr int kIntervalMs = 1000;
    // A copy that takes long to write (a file carrying a large 3D model) is written less
    // often, so that writing it holds the window up for at most this share of the time.
    static constexpr int kBusyShareDivisor = 10;
    // However long a write takes, a copy at least this often.
    static constexpr int kLongestSpacingMs = 60000;
    // The time from the start of one write to the next: kIntervalMs, or kBusyShareDivisor
    // times the last write's length when that is longer, up to kLongestSpacingMs.
    static qint64 spacingAfter(qint64 lastWriteMs);

    RecoveryFile(Workspace &workspace, const QString &path, QObject *parent = nullptr);

    QString path() const { return m_path; }
    // Whether a write is waiting for its turn.
    bool isPending() const { return m_timer.isActive(); }

    // Writes the copy now. False when the fixture could not be read or the file not written;
    // the user is told once, until a write works again.
    bool writeNow();
    // Writes the copy now, marked as holding what was just exported. When it cannot be
    // written the old copy is removed; when that fails too the user is told once.
    bool writeExported();
    // The editor closed as the user asked: nothing is left to recover. No further writes.
    void remove();

signals:
    // After each write, whether it worked.
    void written(bool ok);

private:
    void schedule();
    void discard();
    bool write(bool exported);

    Workspace &m_workspace;
    FixtureEdits &m_edits;
    QString m_path;
    QTimer m_timer;
    QElapsedTimer m_sinceWrite;
    qint64 m_lastWriteMs = 0;
    bool m_stopped = false;
    bool m_failureShown = false;
    bool m_exportFailureShown = false;
};
