#include "Recovery.h"

#include "core/Platform.h"
#include "db/GuardedSql.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "export/FileReplacement.h"
#include "export/XmlWriteFixtureType.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString recoveryFilePath(const QString &applicationDataFolder)
{
    return QDir(applicationDataFolder).filePath(QStringLiteral("Rigwright/recovery.xml"));
}

namespace {

// The mark of a copy written for an export: a comment after the XML declaration, which the
// reader skips like any other.
const QByteArray kExportedMark = QByteArrayLiteral("<!-- Rigwright recovery copy: exported -->");

QByteArray markedExported(const QByteArray &text)
{
    const qsizetype declarationEnd = text.startsWith("<?xml") ? text.indexOf('\n') : -1;
    if (declarationEnd < 0)
        return kExportedMark + '\n' + text;
    return text.left(declarationEnd + 1) + kExportedMark + '\n' + text.mid(declarationEnd + 1);
}

} // namespace

bool isExportedCopy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(256).contains(kExportedMark);
}

QString keepRecoveryCopy(const QString &path)
{
    const QFileInfo info(path);
    const QString kept = info.absoluteDir().filePath(QStringLiteral("recovery-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + QStringLiteral(".xml"));
    if (QFileInfo::exists(kept) || !QFile::rename(path, kept))
        return QString();
    return kept;
}

bool askToRestore(Platform &platform, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    // The export holds all of it.
    if (isExportedCopy(path)) {
        QFile::remove(path);
        return false;
    }
    const Answer answer = platform.askQuestion(
        QStringLiteral(
            "Rigwright did not close properly. Restore the fixture type you were editing?"),
        QStringLiteral("Restore"), QStringLiteral("Discard"), QString(), false);
    if (answer == Answer::Cancel) {
        QFile::remove(path);
        return false;
    }
    return true;
}

RecoveryFile::RecoveryFile(Workspace &workspace, const QString &path, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_edits(workspace.edits())
    , m_path(path)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryFile::writeNow);
    // fixtureChanged() comes after every command, undo and redo, also when a run of typing
    // joins the step before it; a dialog's visit ends its step after its last command, so the
    // step's end is followed too.
    connect(&m_edits, &FixtureEdits::fixtureChanged, this, &RecoveryFile::schedule);
    connect(&m_edits.history(), &QUndoStack::indexChanged, this, &RecoveryFile::schedule);
    connect(&m_edits, &FixtureEdits::exported, this, &RecoveryFile::writeExported);
}

qint64 RecoveryFile::spacingAfter(qint64 lastWriteMs)
{
    return std::clamp<qint64>(lastWriteMs * kBusyShareDivisor, kIntervalMs, kLongestSpacingMs);
}

void RecoveryFile::schedule()
{
    if (m_stopped || m_timer.isActive())
        return;
    // The first change after a quiet spell is written at once (once the command is over);
    // the changes that follow it wait for the spell to pass and are written together.
    const qint64 spacing = spacingAfter(m_lastWriteMs);
    const qint64 since = m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : spacing;
    m_timer.start(int(std::clamp<qint64>(spacing - since, 0, kLongestSpacingMs)));
}

bool RecoveryFile::writeNow()
{
    return write(false);
}

bool RecoveryFile::writeExported()
{
    if (m_stopped)
        return false;
    if (write(true))
        return true;
    // A copy that cannot be brought in step must not outlive the export: the next start would
    // offer an older state than the file just written.
    QFile stale(m_path);
    if (!stale.exists() || stale.remove())
        return false;
    if (!m_exportFailureShown) {
        m_exportFailureShown = true;
        m_workspace.platform().showMessage(
            QStringLiteral("Rigwright cannot update or remove its recovery "
                           "copy ")
            + QDir::toNativeSeparators(m_path) + QStringLiteral(" (") + stale.errorString()
            + QStringLiteral("). If Rigwright does not close properly, the next start offers "
                             "a state older than this export."));
    }
    return false;
}

bool RecoveryFile::write(bool exported)
{
    m_timer.stop();
    if (m_stopped)
        return false;
    // Half-way through a command (its progress box lets the timer run) the tables hold half
    // of it: the copy waits for its end.
    if (m_edits.commandRunning()) {
        m_timer.start(kIntervalMs / 10);
        return false;
    }
    m_sinceWrite.start();
    QStringList failures;
    {
        // The copy is read from the whole table, in the numbers the list gives each record.
        SqlErrorScope settling(m_workspace.connection());
        m_edits.settleNumbers();
        failures = settling.messages();
    }
    QByteArray text
        = failures.isEmpty() ? fixtureFileText(m_edits.document(), &failures) : QByteArray();
    if (exported && !text.isEmpty())
        text = markedExported(text);
    QString error;
    bool ok = !text.isEmpty();
    if (!ok) {
        error = failures.isEmpty() ? QStringLiteral("the fixture type could not be read")
                                   : failures.join(QStringLiteral("; "));
    } else {
        FileReplacement replacement;
        QString failedTarget;
        ok = QDir().mkpath(QFileInfo(m_path).absolutePath())
            && replacement.stage(m_path, text, &error) && replacement.commit(&failedTarget, &error);
        if (!ok && error.isEmpty())
            error = QStringLiteral("the folder cannot be created");
    }
    // Measured before a message box can hold the write up.
    m_lastWriteMs = m_sinceWrite.elapsed();
    // One message while the copy cannot be kept, not one after every command; the old copy,
    // if any, stays as it was.
    if (!ok && !m_failureShown && !exported) {
        m_failureShown = true;
        m_workspace.platform().showMessage(
            QStringLiteral("Rigwright cannot keep a recovery copy in ")
            + QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + error + u'.');
    }
    if (ok)
        m_failureShown = false;
    emit written(ok);
    return ok;
}

void RecoveryFile::discard()
{
    m_timer.stop();
    QFile::remove(m_path);
}

void RecoveryFile::remove()
{
    m_stopped = true;
    discard();
}
