/*
 * Answers the Platform calls of a run with nobody at the screen. Text goes out on standard error,
 * each chooser returns at once with its nothing-chosen value, and the overwrite flag given to the
 * constructor settles askQuestion(). Messages and a refusal are remembered for the caller to read
 * afterwards.
 */
#include "CliPlatform.h"

#include <QCoreApplication>

#include <cstdio>

CliPlatform::CliPlatform(const QString &dataFolder, bool overwrite)
    : m_dataFolder(dataFolder)
    , m_overwrite(overwrite)
{ }

void CliPlatform::showMessage(const QString &text)
{
    m_messages << text;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

Answer CliPlatform::askQuestion(
    const QString &message, const QString &, const QString &, const QString &, bool)
{
    // The only question on this path is whether to replace an existing export file.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (m_overwrite)
        return Answer::Action;
    // Nothing clears this again: one refusal stays on record for the life of the object.
    m_declined = true;
    return Answer::Cancel;
}

QString CliPlatform::chooseFolder(const QString &, const QString &)
{
    return QString();
}

QString CliPlatform::chooseOpenFile(const QString &, const QString &, const QString &)
{
    return QString();
}

int CliPlatform::chooseItem(const QString &, const QString &, const QStringList &)
{
    return -1;
}

void CliPlatform::showReport(const QString &, const QString &, const QStringList &lines)
{
    // These lines are printed only; messages() does not return them.
    for (const QString &line : lines)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

bool CliPlatform::chooseColour(const QString &, RgbColour *)
{
    return false;
}

QList<Volume> CliPlatform::mountedVolumes()
{
    return {};
}

QString CliPlatform::applicationDataFolder()
{
    return m_dataFolder;
}

QString CliPlatform::executablePath()
{
    return QCoreApplication::applicationFilePath();
}

// The exit code is ignored and control returns to the caller, so statements after quit() still
// run.
void CliPlatform::quit(int) { }
