#pragma once

#include "core/Platform.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// The platform of the tests: records every message and question and answers from queues that
// the test fills beforehand. An unexpected question is answered with the empty text (the box
// closed some other way) and recorded, so a test sees it.
class ScriptedPlatform : public Platform
{
public:
    struct Question
    {
        QString message;
        QString actionCaption;
        QString cancelCaption;
        QString alternateCaption;
        bool showAlternate = false;
    };

    ScriptedPlatform();
    ~ScriptedPlatform() override;

    QStringList messages;
    QList<Question> questions;
    QList<Answer> answers;
    QStringList folderAnswers; // paths, or empty for cancel
    QStringList fileAnswers;
    // Each open-file dialog's start folder, in order.
    QStringList fileStartFolders;
    // The list choices: the items offered each time, and the answers in order (an index, or -1
    // for cancel). With no answer queued the choice is cancelled.
    QList<QStringList> itemRequests;
    QList<int> itemAnswers;
    // The reports shown: heading and lines.
    struct Report
    {
        QString title;
        QString heading;
        QStringList lines;
    };
    QList<Report> reports;
    // The colour chooser: each request's title and preset colour, and the answers in order (a
    // colour, or nothing for cancel). With no answer queued the chooser is cancelled.
    struct ColourRequest
    {
        QString title;
        RgbColour preset;
    };
    QList<ColourRequest> colourRequests;
    QList<std::optional<RgbColour>> colourAnswers;
    QList<Volume> volumes;
    QString dataFolder;
    QString executable;
    QList<int> quitCodes;
    // Called as each box or dialog would open ("message", "question", "folder", "file",
    // "colour", "item", "report"), so a test can look at the screen the user would see then.
    std::function<void(const QString &kind)> onDialog;

    void showMessage(const QString &text) override;
    Answer askQuestion(const QString &message, const QString &actionCaption,
        const QString &cancelCaption, const QString &alternateCaption, bool showAlternate) override;
    QString chooseFolder(const QString &title, const QString &caption) override;
    QString chooseOpenFile(
        const QString &title, const QString &nameFilter, const QString &startFolder) override;
    int chooseItem(const QString &title, const QString &label, const QStringList &items) override;
    void showReport(
        const QString &title, const QString &heading, const QStringList &lines) override;
    bool chooseColour(const QString &title, RgbColour *colour) override;
    QList<Volume> mountedVolumes() override;
    QString applicationDataFolder() override;
    QString executablePath() override;
    void quit(int exitCode) override;
};
