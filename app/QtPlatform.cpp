#include "QtPlatform.h"

#include "Volumes.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>

void QtPlatform::showMessage(const QString &text)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString QtPlatform::askQuestion(const QString &message, const QString &actionCaption,
    const QString &cancelCaption, const QString &alternateCaption, bool showAlternate)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(message);
    QPushButton *action = box.addButton(actionCaption, QMessageBox::AcceptRole);
    // A message box shows every button it holds, whatever their own visibility says, so a
    // hidden alternate is never added: it would appear and answer for the alternate action.
    QPushButton *alternate
        = showAlternate ? box.addButton(alternateCaption, QMessageBox::DestructiveRole) : nullptr;
    QPushButton *cancel = box.addButton(cancelCaption, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    box.setEscapeButton(cancel);
    box.exec();
    const QAbstractButton *pressed = box.clickedButton();
    if (!pressed)
        return QString();
    if (pressed == action)
        return QStringLiteral("actionPressed");
    if (pressed == alternate)
        return QStringLiteral("altActionPressed");
    if (pressed == cancel)
        return QStringLiteral("cancelPressed");
    return QString();
}

QString QtPlatform::chooseFolder(const QString &title, const QString &caption)
{
    QFileDialog dialog(nullptr, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, caption);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtPlatform::chooseOpenFile(const QString &title, const QString &nameFilter)
{
    return QFileDialog::getOpenFileName(nullptr, title, QString(), nameFilter);
}

bool QtPlatform::chooseColour(const QString &title, RgbColour *colour)
{
    // Owned by the window that asks, so the chooser opens in front of it, never behind.
    const QColor chosen = QColorDialog::getColor(
        QColor(colour->red, colour->green, colour->blue), QApplication::activeWindow(), title);
    if (!chosen.isValid())
        return false;
    *colour = {chosen.red(), chosen.green(), chosen.blue()};
    return true;
}

QList<Volume> QtPlatform::mountedVolumes()
{
    QList<Volume> volumes;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &storage : mounted) {
        if (!storage.isValid()
            || !isExportableVolume(storage.fileSystemType(), storage.isReadOnly(),
                storage.isReady(), storage.rootPath())) {
            continue;
        }
        QString name = storage.displayName();
        if (name.isEmpty())
            name = storage.rootPath();
        volumes.append({name, storage.rootPath()});
    }
    return volumes;
}

QString QtPlatform::applicationDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString QtPlatform::executablePath()
{
    return QCoreApplication::applicationFilePath();
}

void QtPlatform::quit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}
