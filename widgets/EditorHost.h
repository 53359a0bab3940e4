#pragma once

class QWidget;
class Workspace;

// What the channel or channel set dialog opens for: a row the add command just made, or the
// current one.
enum class DialogMode { Add, Edit };

// The main editor window as its dialogs see it. The channel, channel set and scroller dialogs
// are made for one host: they open over it, edit its workspace, tell it when they show and hide,
// and hand their "Save and Add" back to it. They know it by this interface, not by its type, so
// the window can open them.
class EditorHost
{
public:
    // The window the dialogs open over.
    virtual QWidget *hostWindow() = 0;
    // The fixture type the dialogs edit.
    virtual Workspace &workspace() = 0;
    // "Save and Add" of the channel dialog: a new row below the current channel and the
    // dialog in add mode for it.
    virtual void addChannelRow() = 0;
    // "Save and Add" of the channel set dialog: the same for a set.
    virtual void addChannelSetRow() = 0;
    // A dialog was shown or hidden: the list buttons and warnings follow.
    virtual void dialogsChanged() = 0;

    // A channel or channel set dialog was shown or hidden: while one is open the list commands
    // wait, whatever the dialog stores from its show to its hide is one undo step, and both
    // dialogs reopen where the last one closed.
    void dialogShown();
    void dialogHidden(const QWidget &dialog);

protected:
    EditorHost() = default;
    virtual ~EditorHost() = default;
    EditorHost(const EditorHost &) = delete;
    EditorHost &operator=(const EditorHost &) = delete;

private:
    // Whether a dialog's undo step is open: a dialog shown over another's hide keeps the one
    // step.
    bool m_dialogStepOpen = false;
};
