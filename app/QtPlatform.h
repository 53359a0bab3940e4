#pragma once

#include "core/Platform.h"

#include <QHash>

// The desktop: Qt dialogs, QStorageInfo volumes and QStandardPaths folders.
class QtPlatform : public Platform
{
public:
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

private:
    // Where the next folder or file dialog without a start folder of its own opens: where the
    // user last was in one. Qt keeps one such folder for every dialog; a look into a read-only
    // library must not make it the place the next export starts.
    QString m_lastFolder;
    // For each start folder given: where the user last was in a dialog that started there.
    QHash<QString, QString> m_lastFolderFrom;
};
