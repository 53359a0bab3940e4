#pragma once

#include "Platform.h"

// The desktop: Qt dialogs, QStorageInfo volumes and QStandardPaths folders.
class QtPlatform : public Platform
{
public:
    void showMessage(const QString &text) override;
    QString askQuestion(const QString &message, const QString &actionCaption,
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
