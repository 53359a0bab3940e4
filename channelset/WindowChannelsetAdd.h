#pragma once

#include "channelset/commands/SetInput.h"
#include "edit/FixtureEdits.h"
#include "widgets/EditorHost.h"
#include "widgets/SingleInstance.h"

#include <QDialog>
#include <QPointer>

class FixtureDocument;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class Workspace;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WindowSlotEditor;
class WindowSplitSet;

// The dialog in which the user adds or edits one channel set of a channel: the sub-attribute
// it drives in the visualiser, its name and its DMX range, typed in percent, 8-bit or 16-bit
// and stored at the channel's own resolution. Modeless and shared: the main window opens it in
// add mode from its set "+" (and after the channel's only set was deleted) and in edit mode
// from its set "…" or a double click on a set. It stays with the set and the channel it was
// opened for whatever the lists select meanwhile; Save hands the fields to
// SetCommands::saveChannelSet.
class WindowChannelsetAdd : public QDialog, public SingleInstance<WindowChannelsetAdd>
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize {474, 334};

    // The one dialog, created on first use for `host`, over which it opens.
    static WindowChannelsetAdd *instance(EditorHost &host);
    // Closes an open dialog as its Cancel does; for the commands that replace or empty the
    // fixture or delete what it edits.
    static void cancelIfOpen();

    // Fills the dialog for the set `opened` of the current channel and shows it: in add mode
    // for the empty row the add command made, or in edit mode on the set's own sub-attribute,
    // name, range and Auto-Create.
    void populateChannelsetPopup(DialogMode mode, const OpenedSet &opened);

    // "Save": true when the set was stored and the dialog closed; a value out of range keeps
    // the dialog open with its entries.
    bool savePushbutton();
    // "Save and Add": saves, then runs the main window's add-set command, which opens the
    // dialog again for the next set on the same sub-attribute.
    void saveAndAdd();
    void cancel();
    void hideWhatsThis();

    bool ButtonAddedNewChanSet() const { return m_addedNewChanSet; }
    bool UnitsAre16Bit() const { return m_unitsAre16Bit; }
    QString PersistantSubAttPopup() const { return m_persistantSubAttPopup; }
    // The set and channel the dialog was opened for.
    const OpenedSet &openedFor() const { return m_opened; }

    // "Wheel Media:" "…": opens the slot editor on the set's slot (the one given meanwhile,
    // else the one it selects, else the wheel's next), for a set of a wheel sub-attribute.
    void editWheelMedia();
    // "Split into…": asks how many sets, then stores them in place of the set being made and
    // closes as Save does; a refused split keeps the dialog open with its entries.
    void splitInto();
    // Stores the split the split dialog asked for.
    bool storeSplit(int count, const QStringList &names, bool ownSlots);
    WindowSplitSet *splitDialog() const { return m_splitDialog; }
    // The slot editor, made on first use; nullptr until then.
    WindowSlotEditor *slotEditor() const { return m_slotEditor; }
    // The slot the Save stores with the set: the one the slot editor gave for the sub-attribute
    // chosen now; nothing when it gave none.
    std::optional<WheelStore::Slot> slotGiven() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void reject() override;

private:
    explicit WindowChannelsetAdd(EditorHost &host);

    void buildControls();
    // The dialog as designed: empty fields, Auto-Create ticked, "Save" the default button.
    void resetToDesign();
    // The sub-attributes of `attribute`, its first sub-attribute first, then the nine
    // "More of type" entries; the first entry selected.
    void fillPopup(const QString &attribute);
    // Selects `subattribute`, listing it first when the pop-up does not hold it.
    void selectSubattribute(const QString &subattribute);
    void PopupMenu1Change();
    void unitsChosen();
    DmxNotation units() const;
    void showDescription();
    // Lists the channel's functions of the chosen sub-attribute and "New function", choosing
    // `functionId` (else the first function, else "New function").
    void fillFunctions(const QString &functionId = QString());
    // Shows the "Wheel Media:" row for a sub-attribute that selects wheel slots, naming the
    // set's slot; hides it for any other.
    void updateWheelMedia();
    // What the fields say, as Save and Split store it.
    SetInput inputFromFields() const;
    // After a stored save or split: the row is the channel's, and the dialog closes.
    void closeAfterStoring(const EditResult &result);

    EditorHost &m_host;
    Workspace &m_workspace;
    QComboBox *m_popup = nullptr;
    QComboBox *m_function = nullptr;
    QLabel *m_whatsThis = nullptr;
    QLabel *m_description = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_autoCreate = nullptr;
    QLineEdit *m_dmxFrom = nullptr;
    QLineEdit *m_dmxTo = nullptr;
    QLabel *m_units1 = nullptr;
    QLabel *m_units2 = nullptr;
    QRadioButton *m_percent = nullptr;
    QRadioButton *m_decimal = nullptr;
    QRadioButton *m_sixteenBit = nullptr;
    QButtonGroup *m_unitButtons = nullptr;
    QLabel *m_wheelMediaCaption = nullptr;
    QPushButton *m_wheelMedia = nullptr;
    QLabel *m_wheelMediaName = nullptr;
    WindowSlotEditor *m_slotEditor = nullptr;
    WindowSplitSet *m_splitDialog = nullptr;
    QPushButton *m_split = nullptr;
    // The slot the slot editor gave, and the one the edited set selected (of the sub-attribute
    // it had).
    std::optional<WheelStore::Slot> m_slot;
    QString m_slotFor;
    std::optional<WheelStore::Slot> m_slotShown;
    QString m_slotShownFor;
    QLabel *m_uid = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_saveAndAdd = nullptr;
    // The pop-up entry chosen before the current one, to go back to when an expansion fails.
    int m_lastChosen = 0;
    bool m_addedNewChanSet = false;
    bool m_unitsAre16Bit = false;
    QString m_persistantSubAttPopup;
    OpenedSet m_opened;
    // The functions of the channel the dialog was opened for, in list order.
    struct FunctionChoice
    {
        QString id;
        QString subattribute;
        qint64 from = 0;
        qint64 to = 0;
    };
    QList<FunctionChoice> m_functions;
};
