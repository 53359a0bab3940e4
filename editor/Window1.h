#pragma once

#include <QMainWindow>
#include <QPointer>

#include "core/FixtureChecks.h"
#include "widgets/EditorHost.h"
#include "widgets/SingleInstance.h"

#include <functional>

class ChecksPanel;
class ContainerControlSubAtts;
class RangeStrip;
class FixtureDocument;
class FixtureEdits;
class ListBoxView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSlider;
class QTimer;
class Platform;
class Workspace;

// The main editor window. It shows the one fixture document; its controls follow the document
// and write every user change into it.
class Window1 : public QMainWindow, public EditorHost, public SingleInstance<Window1>
{
    Q_OBJECT

public:
    // The menu bar every main window gets; the program's commands provide it, as the window
    // does not know them. Without one the window has no menu bar.
    using MenuBarMaker = std::function<QMenuBar *(QWidget *window)>;

    // The single main window, created on first use for `workspace`.
    static Window1 *instance(Workspace &workspace, const MenuBarMaker &makeMenuBar = {});

    FixtureDocument &document() const { return *m_document; }
    ListBoxView *ListBoxDMXChannels() const { return m_dmxList; }
    ListBoxView *ListBoxChannelSets() const { return m_setList; }
    ContainerControlSubAtts *subAttributePanel() const { return m_subAttributePanel; }
    ChecksPanel *checksPanel() const { return m_checksPanel; }
    RangeStrip *rangeStrip() const { return m_strip; }

    // The finding's channel and set, as a click on its line chooses them: the channel row
    // selected, then the set row (or the function's first) in the channel set list.
    void selectFinding(Checks::Finding finding);
    // A double click on the finding's line: it is chosen, and the dialog that fixes it opens.
    void openFinding(Checks::Finding finding);

    QWidget *hostWindow() override;
    Workspace &workspace() override { return m_workspace; }
    void addChannelRow() override;
    void addChannelSetRow() override;
    void dialogsChanged() override;

    // Shows the warning labels as the document's flags stand.
    void refreshWarnings();
    // The upkeep of the warning labels, the list buttons, the "Functions" title and the
    // scroller's gel string button, from the document alone (no database work).
    void WarningTimerAction();

    // The add command ("+" and the channel dialog's "Save and Add"): a new row below the
    // current channel and the channel dialog in add mode for it.
    void PushButtonAddRowAction();
    // The edit command ("…" and a double click on a channel): the channel dialog in edit mode
    // for the current channel.
    void PushButtonEditRowAction();
    // "Start again": asks, then empties the fixture; an open channel dialog is cancelled first.
    void startAgain();
    // The add-set command (set "+" and the channel set dialog's "Save and Add"): a new set row
    // below the current set and the channel set dialog in add mode for it.
    void PushButtonAddRowChannelsetAction();
    // The edit-set command (set "…" and a double click on a set): the channel set dialog in
    // edit mode for the current set.
    void PushButtonEditRowChannelsetAction();
    // The delete-set command (set "-"); deleting the channel's only set opens the dialog to
    // add a replacement.
    void PushButtonDeleteRowChannelsetAction();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Window1(Workspace &workspace, const MenuBarMaker &makeMenuBar);
    // The platform of the workspace, which shows the window's messages and questions.
    Platform &platform() const;

    void buildHeader(QWidget *content);
    void buildLists(QWidget *content);
    void buildChecks();
    // The checks panel and the strip, after every command, undo and redo.
    void refreshChecks();
    // The strip shows the current channel and outlines the chosen set.
    void refreshStrip();
    // Makes channel `uid` current and chooses its set (positions as the checks give them);
    // false when the channel is not there or a dialog keeps the lists waiting.
    bool selectSetOfChannel(qint64 uid, int function, int set);
    void bindHeaderField(QLineEdit *field, int headerField);
    void bindPopup(QComboBox *popup, int headerField);
    void layoutForSize(const QSize &size);
    template <typename T> T *control(const char *name) const
    {
        return findChild<T *>(QLatin1String(name));
    }

    Workspace &m_workspace;
    FixtureEdits &m_edits;
    FixtureDocument *m_document;
    QWidget *m_content = nullptr;
    ListBoxView *m_dmxList = nullptr;
    ListBoxView *m_setList = nullptr;
    ContainerControlSubAtts *m_subAttributePanel = nullptr;
    ChecksPanel *m_checksPanel = nullptr;
    RangeStrip *m_strip = nullptr;
    // The checks panel's height as the user left it, and whether the window is being resized.
    int m_checksHeight = 0;
    bool m_resizing = false;
    QSize m_windowSize;
    QSlider *m_slider = nullptr;
    QLabel *m_sliderLabel = nullptr;
    QLabel *m_fileNameCaption = nullptr;
    QLabel *m_fileName = nullptr;
    QLabel *m_duplicateChannel = nullptr;
    QLabel *m_duplicateAttributes = nullptr;
    QList<QPushButton *> m_dmxButtons;
    QList<QPushButton *> m_setButtons;
    QTimer *m_warningTimer = nullptr;
    QTimer *m_dragReorderTimer = nullptr;
    QPair<int, int> m_pendingMove {-1, -1};
    // Controls that move or stretch with the window: design geometry and anchoring.
    struct Anchored
    {
        QWidget *widget;
        QRect design;
        bool stretchWidth, stretchHeight, followRight, followBottom;
    };
    QList<Anchored> m_anchored;
    bool m_opened = false;
};
