#pragma once

#include "Platform.h"

#include <QCoreApplication>
#include <QStringList>

// The platform of a tool that runs a great many imports and exports with nobody watching: every
// message is kept for the tool to show where a run fails, every question is answered with its
// action (the tools export into emptied folders, so the replace question does not arise), and
// no dialog ever opens.
class RecordingPlatform : public Platform
{
public:
    QStringList messages;

    void showMessage(const QString &text) override { messages << text; }
    Answer askQuestion(
        const QString &message, const QString &, const QString &, const QString &, bool) override
    {
        messages << message;
        return Answer::Action;
    }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    int chooseItem(const QString &, const QString &, const QStringList &) override { return -1; }
    void showReport(const QString &, const QString &, const QStringList &) override { }
    bool chooseColour(const QString &, RgbColour *) override { return false; }
    QList<Volume> mountedVolumes() override { return {}; }
    QString applicationDataFolder() override { return QString(); }
    QString executablePath() override { return QCoreApplication::applicationFilePath(); }
    void quit(int) override { }
};
