/*
 * Stands in for the user and the system, so that no dialog blocks a test. Queued answers are taken
 * from the front, once each, and an empty queue acts as a dismissed dialog. What was asked is kept
 * in lists for the test to read, though chooseFolder() keeps nothing. The onDialog hook, when set,
 * hears the kind of dialog before anything is recorded or answered.
 */
#include "ScriptedPlatform.h"

ScriptedPlatform::ScriptedPlatform() = default;

ScriptedPlatform::~ScriptedPlatform() = default;

void ScriptedPlatform::showMessage(const QString &text)
{
    if (onDialog)
        onDialog(QStringLiteral("message"));
    messages << text;
}

Answer ScriptedPlatform::askQuestion(const QString &message, const QString &actionCaption,
    const QString &cancelCaption, const QString &alternateCaption, bool showAlternate)
{
    if (onDialog)
        onDialog(QStringLiteral("question"));
    questions.append({message, actionCaption, cancelCaption, alternateCaption, showAlternate});
    // The hook has run by now, so it can still queue the answer to this very question.
    return answers.isEmpty() ? Answer::Closed : answers.takeFirst();
}

QString ScriptedPlatform::chooseFolder(const QString &, const QString &)
{
    if (onDialog)
        onDialog(QStringLiteral("folder"));
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

QString ScriptedPlatform::chooseOpenFile(
    const QString &, const QString &, const QString &startFolder)
{
    if (onDialog)
        onDialog(QStringLiteral("file"));
    fileStartFolders << startFolder;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

int ScriptedPlatform::chooseItem(const QString &, const QString &, const QStringList &items)
{
    if (onDialog)
        onDialog(QStringLiteral("item"));
    itemRequests << items;
    return itemAnswers.isEmpty() ? -1 : itemAnswers.takeFirst();
}

void ScriptedPlatform::showReport(
    const QString &title, const QString &heading, const QStringList &lines)
{
    if (onDialog)
        onDialog(QStringLiteral("report"));
    reports.append({title, heading, lines});
}

bool ScriptedPlatform::chooseColour(const QString &title, RgbColour *colour)
{
    if (onDialog)
        onDialog(QStringLiteral("colour"));
    // Recorded before the answer overwrites it, so the request shows the colour the dialog started
    // from.
    colourRequests.append({title, *colour});
    const std::optional<RgbColour> answer
        = colourAnswers.isEmpty() ? std::nullopt : colourAnswers.takeFirst();
    // An empty queue and a queued nullopt both count as a refusal, and the caller's colour keeps
    // its value.
    if (!answer)
        return false;
    *colour = *answer;
    return true;
}

QList<Volume> ScriptedPlatform::mountedVolumes()
{
    return volumes;
}

QString ScriptedPlatform::applicationDataFolder()
{
    return dataFolder;
}

QString ScriptedPlatform::executablePath()
{
    return executable;
}

void ScriptedPlatform::quit(int exitCode)
{
    // Only records the code; control returns to the caller and the test goes on.
    quitCodes << exitCode;
}
