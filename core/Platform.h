#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A mounted volume as the export chooser lists it.
struct Volume
{
    QString name;
    QString rootPath;
};

struct RgbColour
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Everything the program asks of the desktop: dialogs, folders and the mounted volumes. The
// editor installs the Qt implementation; tests install a scripted one and the command-line
// tool one that writes messages to standard error. Every message the user sees goes through
// showMessage().
// The answer to a question box: its action button, its alternate button, its cancel button,
// or none of them.
enum class Answer { Action, AlternateAction, Cancel, Closed };

class Platform
{
public:
    virtual ~Platform() = default;

    // A modal message box with one OK button.
    virtual void showMessage(const QString &text) = 0;

    // The three-button question: which button the user pressed, or Closed when the box closed
    // some other way.
    virtual Answer askQuestion(const QString &message, const QString &actionCaption,
        const QString &cancelCaption, const QString &alternateCaption, bool showAlternate)
        = 0;

    // The chosen folder's path, or the empty text when the user cancelled.
    virtual QString chooseFolder(const QString &title, const QString &caption) = 0;
    // The chosen file's path, or the empty text when the user cancelled. The dialog starts in
    // `startFolder` when it is given, or where the user last was in a dialog begun there; such a
    // dialog leaves the folder where the other file dialogs start alone.
    virtual QString chooseOpenFile(
        const QString &title, const QString &nameFilter, const QString &startFolder = QString())
        = 0;
    // One of `items` picked from a list under `label`: its index, or -1 when the user
    // cancelled. The first item is offered first.
    virtual int chooseItem(const QString &title, const QString &label, const QStringList &items)
        = 0;
    // A report of many lines the user reads and closes: `heading` above the lines.
    virtual void showReport(const QString &title, const QString &heading, const QStringList &lines)
        = 0;
    // False when the user cancelled; *colour holds the choice otherwise.
    virtual bool chooseColour(const QString &title, RgbColour *colour) = 0;

    virtual QList<Volume> mountedVolumes() = 0;
    // The per-user folder for application data; the program keeps its working copy in its
    // child "Rigwright".
    virtual QString applicationDataFolder() = 0;
    virtual QString executablePath() = 0;

    // Ends the program with the given exit status once control returns to the event loop.
    virtual void quit(int exitCode) = 0;
};

// A name as a message shows it: a name longer than `limit` characters is cut in the middle
// with "…", so that a file's 10 MB name still makes a message that fits a window.
QString elidedForMessage(const QString &name, int limit = 120);
