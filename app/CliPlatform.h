#pragma once

#include "core/Platform.h"

#include <QStringList>

// The platform of the command-line tool: every message goes to standard error as the editor
// would show it, the overwrite question is answered from the command line, and the working
// copy lives in a folder of the tool's own.
class CliPlatform : public Platform
{
public:
    CliPlatform(const QString &dataFolder, bool overwrite);

    // Every message shown so far, in order.
    QStringList messages() const { return m_messages; }
    // Whether the program asked a question the tool answered with "Cancel".
    bool declined() const { return m_declined; }

    void showMessage(const QString &text) override;
    Answer askQuestion(const QString &message, const QString &actionCaption,
        const QString &cancelCaption, const QString &alternateCaption, bool showAlternate) override;
    QString chooseFolder(const QString &title, const QString &caption) override;
    QString chooseOpenFile(
        const QString &title, const QString &nameFilter, const QString &startFolder) override;
    // Nothing is chosen without a person at the keyboard.
    int chooseItem(const QString &title, const QString &label, const QStringList &items) override;
    // The lines on standard error, one per line.
    void showReport(
        const QString &title, const QString &heading, const QStringList &lines) override;
    bool chooseColour(const QString &title, RgbColour *colour) override;
    QList<Volume> mountedVolumes() override;
    QString applicationDataFolder() override;
    QString executablePath() override;
    void quit(int exitCode) override;

private:
    QString m_dataFolder;
    bool m_overwrite;
    bool m_declined = false;
    QStringList m_messages;
};
