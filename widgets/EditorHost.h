#pragma once

class QWidget;

// What the channel or channel set dialog opens for: a row the add command just made, or the
// current one.
enum class DialogMode { Add, Edit };

// The main editor window as its dialogs see it. The channel, channel set and scroller dialogs
// open over it, tell it when they show and hide, and hand their "Save and Add" back to it;
// they reach it through this, not by its type, so the window can open them.
class EditorHost
{
public:
    // The open main window; null when there is none.
    static EditorHost *current();

    // The window the dialogs open over.
    virtual QWidget *hostWindow() = 0;
    // "Save and Add" of the channel dialog: a new row below the current channel and the
    // dialog in add mode for it.
    virtual void addChannelRow() = 0;
    // "Save and Add" of the channel set dialog: the same for a set.
    virtual void addChannelSetRow() = 0;
    // A dialog was shown or hidden: the list buttons and warnings follow.
    virtual void dialogsChanged() = 0;

protected:
    EditorHost();
    virtual ~EditorHost();
    EditorHost(const EditorHost &) = delete;
    EditorHost &operator=(const EditorHost &) = delete;
};

// A channel or channel set dialog was shown or hidden: while one is open the list commands
// wait, whatever the dialog stores from its show to its hide is one undo step, and both
// dialogs reopen where the last one closed.
void dialogShown();
void dialogHidden(const QWidget &dialog);
