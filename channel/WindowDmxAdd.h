#pragma once

#include "widgets/EditorHost.h"
#include "widgets/SingleInstance.h"

#include <QDialog>
#include <QPointer>

class ContainerControlAttributePicker;
class FixtureDocument;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class Workspace;

// The dialog in which the user adds or edits one DMX channel: its attribute, coarse and fine
// channels, highlight value, start address and, for the colour-mix attributes, whether the mix
// is subtractive. Modeless and shared: the main window opens it in add mode from its "+"
// command and in edit mode from its edit command or a double click. It stays with the channel
// it was opened for (by UID) whatever the list selects meanwhile; Save hands the fields to
// ChannelCommands::saveChannel.
class WindowDmxAdd : public QDialog, public SingleInstance<WindowDmxAdd>
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize {580, 344};

    // The one dialog, created on first use for `host`, over which it opens.
    static WindowDmxAdd *instance(EditorHost &host);
    // Closes an open dialog as its Cancel does (the row an unsaved add made goes again); for
    // the commands that replace or empty the fixture.
    static void cancelIfOpen();

    // Fills the dialog from the DMX channel list and shows it: for the current row, or in add
    // mode for the row holding `addedUid`, with `suggestedCoarse` in the coarse field.
    void populateWindowEditPopup(DialogMode mode, const QString &suggestedCoarse = QString(),
        const QString &addedUid = QString());
    DialogMode mode() const { return m_mode; }

    // "Save": true when the channel was stored and the dialog closed.
    bool savePushbutton();
    // "Save and Add": saves, then runs the main window's add command for the next channel.
    void saveAndAdd();
    void cancel();

    ContainerControlAttributePicker *picker() const { return m_picker; }
    bool ButtonAddedNewRow() const { return m_addedNewRow; }
    bool UnitsWere16Bit() const { return m_unitsWere16Bit; }
    QString mLastColourButtonPressed() const { return m_lastColourButton; }
    // The UID of the channel the dialog was opened for.
    QString channelUid() const;

    // The colour-mix shortcut buttons follow the colour-mix attributes already stored.
    void SetColourButtonsStatus();
    void MakeColorButtonsVisible(bool visible);
    void CancelColourShortcuts();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void reject() override;

private:
    explicit WindowDmxAdd(EditorHost &host);

    void buildControls();
    // The dialog as designed: empty fields, add-mode title and buttons, no shortcut.
    void resetToDesign();
    // Selects the tab of the workspace's channelDialogTab and applies it.
    void selectPersistentTab();
    void tabChosen(int index);
    void colourButtonPressed(int index);
    void hideWhatsThis();

    EditorHost &m_host;
    Workspace &m_workspace;
    ContainerControlAttributePicker *m_picker = nullptr;
    QTabWidget *m_tabs = nullptr;
    QCheckBox *m_dmxBreak = nullptr;
    QLabel *m_whatsThis = nullptr;
    QLabel *m_uid = nullptr;
    QFrame *m_swatch = nullptr;
    QList<QPushButton *> m_colourButtons;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_saveAndAdd = nullptr;
    bool m_addedNewRow = false;
    DialogMode m_mode = DialogMode::Add;
    bool m_unitsWere16Bit = false;
    QString m_lastColourButton;
};
