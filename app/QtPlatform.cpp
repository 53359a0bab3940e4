/*
 * Answers the Platform calls with modal Qt dialogs and with what Qt reports about volumes, folders
 * and the process. A dialog call returns once the user has closed the box, and a cancelled chooser
 * yields an empty text, -1 or false. The folder and file choosers share one remembered folder,
 * except that a start folder named by the caller has a memory of its own; either changes only when
 * a choice is accepted.
 */
#include "QtPlatform.h"

#include "core/Volumes.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVBoxLayout>

void QtPlatform::showMessage(const QString &text)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setText(text);
    // exec() runs an event loop of its own: the caller is held until the box closes, but timers go
    // on firing meanwhile.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

Answer QtPlatform::askQuestion(const QString &message, const QString &actionCaption,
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
    // Must come before the comparisons: without an alternate button that pointer is null too, and
    // a null `pressed` would match it and be answered as AlternateAction.
    if (!pressed)
        return Answer::Closed;
    if (pressed == action)
        return Answer::Action;
    if (pressed == alternate)
        return Answer::AlternateAction;
    if (pressed == cancel)
        return Answer::Cancel;
    return Answer::Closed;
}

QString QtPlatform::chooseFolder(const QString &title, const QString &caption)
{
    QFileDialog dialog(nullptr, title, m_lastFolder.isEmpty() ? QDir::currentPath() : m_lastFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, caption);
    // The empty check guards constFirst() below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // This is the directory the dialog was showing, which can be the parent of the folder picked,
    // so the next dialog may open beside that folder and not inside it.
    m_lastFolder = dialog.directory().absolutePath();
    return dialog.selectedFiles().constFirst();
}

QString QtPlatform::chooseOpenFile(
    const QString &title, const QString &nameFilter, const QString &startFolder)
{
    // The lookup adds an empty entry the first time a start folder is used, and empty means "no
    // visit yet". For example, "/lib" opens at "/lib" first; after a file is accepted in "/lib/a",
    // the next call with "/lib" opens at "/lib/a", and m_lastFolder is untouched.
    QString &last = startFolder.isEmpty() ? m_lastFolder : m_lastFolderFrom[startFolder];
    const QString opening
        = !last.isEmpty() ? last : (startFolder.isEmpty() ? QDir::currentPath() : startFolder);
    QFileDialog dialog(nullptr, title, opening, nameFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    last = dialog.directory().absolutePath();
    return dialog.selectedFiles().constFirst();
}

int QtPlatform::chooseItem(const QString &title, const QString &label, const QStringList &items)
{
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(QApplication::activeWindow(), title, label, items, 0, false, &ok);
    // The position is found again by text, so the items must differ from each other: of two equal
    // entries the first one's index is returned.
    return ok ? int(items.indexOf(chosen)) : -1;
}

void QtPlatform::showReport(const QString &title, const QString &heading, const QStringList &lines)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ReportDialog"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *caption = new QLabel(heading, &dialog);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    // The lines are for reading and for copying into a note; a fixed-width font keeps the
    // channel numbers in a column.
    auto *text = new QPlainTextEdit(lines.join(u'\n'), &dialog);
    text->setObjectName(QStringLiteral("ReportText"));
    text->setReadOnly(true);
    // A long line stays on one row and is scrolled sideways, which keeps the columns aligned.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(760, 480);
    dialog.exec();
}

// `colour` goes both ways and must not be null: it supplies the colour the chooser starts with,
// and is overwritten only when the user accepts one.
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
        // An entry in the list always needs something to show, so an unnamed volume goes by its
        // mount path.
        if (name.isEmpty())
            name = storage.rootPath();
        volumes.append({name, storage.rootPath()});
    }
    return volumes;
}

QString QtPlatform::applicationDataFolder()
{
    // The generic location carries no application name; users of this folder add their own
    // subfolder, as the "Rigwright/" paths do.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString QtPlatform::executablePath()
{
    return QCoreApplication::applicationFilePath();
}

void QtPlatform::quit(int exitCode)
{
    // Only asks the event loop to end: the call returns, and the caller's remaining statements run
    // before the program leaves.
    QCoreApplication::exit(exitCode);
}
