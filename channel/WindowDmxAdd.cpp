/*
 * Runs the modeless dialog that adds or edits one DMX channel, from filling its controls to
 * handing them to ChannelCommands. populateWindowEditPopup() resets the dialog, applies a tab and
 * then fills the picker, in that order, because applying a tab clears the attribute. The hidden
 * m_uid label ties the visit to one channel, and m_addedNewRow tells cancel() whether a list row
 * has to go again. A successful save clears that flag before closing, while Escape goes through
 * reject() into cancel(). The workspace's channelDialogTab names the tab an add opens on, and each
 * applied tab updates it.
 */
#include "WindowDmxAdd.h"

#include "ContainerControlAttributePicker.h"
#include "channel/commands/ChannelCommands.h"
#include "core/Platform.h"
#include "db/DBAccessController.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "widgets/EditorHost.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

struct TabSpec
{
    QString caption;
    // Compared, ignoring case, with the workspace's channelDialogTab and written back to it when
    // the tab is applied.
    QString presetType;
};

const QList<TabSpec> &tabSpecs()
{
    static const QList<TabSpec> tabs = {
        {QStringLiteral("Dimmer"), QStringLiteral("DIMMER")},
        {QStringLiteral("Position"), QStringLiteral("POSITION")},
        {QStringLiteral("Gobo"), QStringLiteral("GOBO")},
        {QStringLiteral("Colour"), QStringLiteral("COLOR")},
        {QStringLiteral("Beam"), QStringLiteral("BEAM")},
        {QStringLiteral("Focus"), QStringLiteral("FOCUS")},
        {QStringLiteral("Control"), QStringLiteral("CONTROL")},
        {QStringLiteral("Shapers"), QStringLiteral("SHAPERS")},
    };
    return tabs;
}

// Index of "Colour" in tabSpecs(), counted from 0: Dimmer 0, Position 1, Gobo 2, Colour 3.
// Reordering the tabs means changing this too, or the shortcut buttons appear under another tab.
constexpr int kColourTab = 3;

// The colour-mix shortcuts in button order: caption, attribute put into the picker, swatch.
struct ColourShortcut
{
    QString caption;
    QString attribute;
    QColor swatch;
    bool subtractive;
};

// Cyan and Red both put COLORRGB1 into the picker, and likewise Mag with Green and Yellow with
// Blue, so the attribute alone cannot tell which was pressed. The caption is the key for that and
// for finding a button's entry: captions must stay distinct and equal to the button texts.
const QList<ColourShortcut> &colourShortcuts()
{
    static const QList<ColourShortcut> shortcuts = {
        {QStringLiteral("Cyan"), QStringLiteral("COLORRGB1"), QColor(0, 255, 255), true},
        {QStringLiteral("Mag"), QStringLiteral("COLORRGB2"), QColor(255, 0, 255), true},
        {QStringLiteral("Yellow"), QStringLiteral("COLORRGB3"), QColor(255, 255, 0), true},
        {QStringLiteral("Red"), QStringLiteral("COLORRGB1"), QColor(255, 0, 0), false},
        {QStringLiteral("Green"), QStringLiteral("COLORRGB2"), QColor(0, 255, 0), false},
        {QStringLiteral("Blue"), QStringLiteral("COLORRGB3"), QColor(0, 0, 255), false},
        {QStringLiteral("Amber"), QStringLiteral("COLORRGB4"), QColor(255, 255, 150), false},
        {QStringLiteral("White"), QStringLiteral("COLORRGB5"), QColor(255, 255, 255), false},
    };
    return shortcuts;
}

// The picker's place in the dialog: over the tab panel's page area, belonging to no page, so
// it shows under every tab.
constexpr QPoint kPickerTopLeft(30, 80);

} // namespace

WindowDmxAdd *WindowDmxAdd::instance(EditorHost &host)
{
    // `host` counts only on the call that creates the dialog; while that instance exists, a
    // different host passed later is ignored.
    if (!s_instance)
        s_instance = new WindowDmxAdd(host);
    return s_instance;
}

void WindowDmxAdd::cancelIfOpen()
{
    // Reads s_instance directly, so asking for a cancel never creates the dialog, and a hidden one
    // is left alone.
    if (s_instance && s_instance->isVisible())
        s_instance->cancel();
}

WindowDmxAdd::WindowDmxAdd(EditorHost &host)
    : QDialog(host.hostWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_host(host)
    , m_workspace(host.workspace())
{
    setObjectName(QStringLiteral("WindowDmxAdd"));
    setModal(false);
    setMinimumSize(kDesignSize);
    resize(kDesignSize);
    // The controls must exist before resetToDesign(), which writes to nearly all of them.
    buildControls();
    resetToDesign();
}

void WindowDmxAdd::buildControls()
{
    m_dmxBreak = new QCheckBox(QStringLiteral("DMX Channel is a Start Address"), this);
    m_dmxBreak->setObjectName(QStringLiteral("CheckBoxDmxBreak"));
    m_dmxBreak->setGeometry(24, 12, 240, 22);
    m_dmxBreak->setToolTip(QStringLiteral("Check this when you start a new DMX Break"));
    m_dmxBreak->installEventFilter(this);

    m_whatsThis = new QLabel(this);
    m_whatsThis->setObjectName(QStringLiteral("LabelWhatsThis"));
    m_whatsThis->setGeometry(270, 12, 120, 22);
    QPalette blue = m_whatsThis->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_whatsThis->setPalette(blue);
    // A QLabel has no clicked signal, so eventFilter() handles the press on this text as well as
    // the hovering.
    m_whatsThis->installEventFilter(this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabPanel1"));
    m_tabs->setGeometry(12, 44, 556, 246);
    m_tabs->setUsesScrollButtons(false);
    QFont small = m_tabs->tabBar()->font();
    small.setPointSize(10);
    m_tabs->tabBar()->setFont(small);
    for (const TabSpec &tab : tabSpecs()) {
        auto *page = new QWidget(m_tabs);
        page->setObjectName(QStringLiteral("TabPage") + tab.caption);
        m_tabs->addTab(page, tab.caption);
    }

    // A child of the dialog and not of a tab page; raise() then puts it above the tab widget,
    // whose pages stay empty.
    m_picker = new ContainerControlAttributePicker(m_workspace, this);
    m_picker->setObjectName(QStringLiteral("ContainerControlAttributePicker1"));
    m_picker->setGeometry(QRect(kPickerTopLeft, ContainerControlAttributePicker::kDesignSize));
    m_picker->raise();

    // Below the highlight field, where the colour-mix attributes show no physical rows.
    const QList<ColourShortcut> &shortcuts = colourShortcuts();
    // Each caption here must match one in colourShortcuts() exactly, because the entry found is
    // used straight away for the button.
    const char *order[] = {"Cyan", "Mag", "Yellow", "Red", "Green", "Blue", "Amber", "White"};
    for (int n = 0; n < 8; ++n) {
        const auto found = std::find_if(shortcuts.cbegin(), shortcuts.cend(),
            [&](const ColourShortcut &s) { return s.caption == QLatin1String(order[n]); });
        auto *button = new QPushButton(found->caption, this);
        button->setObjectName(QStringLiteral("PushButton") + QString::number(n + 1));
        // Two rows of four, 56 apart across and 28 down. Blue is n = 5, so column 1 and row 1: x =
        // 30 + 116 + 56 = 202, y = 80 + 134 + 28 = 242.
        button->setGeometry(kPickerTopLeft.x() + 116 + (n % 4) * 56,
            kPickerTopLeft.y() + 134 + (n / 4) * 28, 52, 24);
        QFont font = button->font();
        font.setPointSize(10);
        button->setFont(font);
        // Push buttons in a QDialog are auto-default, so without this Enter on a focused shortcut
        // would press it instead of the dialog's save button.
        button->setAutoDefault(false);
        // The handler gets the position in colourShortcuts(), not n, so the buttons could be laid
        // out in another order than the table.
        const int index = int(std::distance(shortcuts.cbegin(), found));
        connect(button, &QPushButton::clicked, this, [this, index] { colourButtonPressed(index); });
        m_colourButtons << button;
    }
    m_swatch = new QFrame(this);
    m_swatch->setObjectName(QStringLiteral("RectangleColorDisplay"));
    m_swatch->setGeometry(kPickerTopLeft.x() + 350, kPickerTopLeft.y() + 134, 52, 52);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);

    // Never shown: the label only stores the UID that save, cancel and channelUid() read back.
    m_uid = new QLabel(this);
    m_uid->setObjectName(QStringLiteral("LabelUID"));
    m_uid->setGeometry(12, 300, 60, 20);
    m_uid->hide();

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("PushButtonCancel"));
    m_cancel->setGeometry(256, 300, 90, 30);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("PushButtonUpdate"));
    m_save->setGeometry(352, 300, 90, 30);
    m_saveAndAdd = new QPushButton(QStringLiteral("Save and Add"), this);
    m_saveAndAdd->setObjectName(QStringLiteral("PushButtonUpdateNew"));
    m_saveAndAdd->setGeometry(448, 300, 120, 30);

    connect(m_cancel, &QPushButton::clicked, this, &WindowDmxAdd::cancel);
    connect(m_save, &QPushButton::clicked, this, &WindowDmxAdd::savePushbutton);
    connect(m_saveAndAdd, &QPushButton::clicked, this, &WindowDmxAdd::saveAndAdd);
    // Pressing a different tab can reach tabChosen() through this connection and the tab bar's
    // below, so running it twice in a row must give the same result as once.
    connect(m_tabs, &QTabWidget::currentChanged, this, &WindowDmxAdd::tabChosen);
    // A press on the tab strip applies the tab again, also the one already shown.
    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this,
        [this](int index) { tabChosen(index >= 0 ? index : m_tabs->currentIndex()); });
    // A new DMX break numbers from channel 1.
    connect(m_dmxBreak, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked)
            m_picker->setCoarseText(QStringLiteral("1"));
    });
    connect(m_picker, &ContainerControlAttributePicker::attributeTextChanged, this,
        &WindowDmxAdd::SetColourButtonsStatus);
}

void WindowDmxAdd::resetToDesign()
{
    setWindowTitle(QStringLiteral("Add Dmx Channel"));
    m_addedNewRow = false;
    m_unitsWere16Bit = false;
    m_uid->clear();
    {
        // The design state is no user's tick: the coarse field is filled by the opener.
        const QSignalBlocker blocker(m_dmxBreak);
        m_dmxBreak->setChecked(false);
    }
    // Unticked before the texts are cleared, since the highlight setter derives a fine channel
    // while the box is ticked.
    m_picker->set16Bit(false);
    m_picker->setFineText(QString());
    m_picker->setHighlightText(QString());
    m_picker->setCoarseText(QString());
    m_picker->setAttributeText(QString());
    m_saveAndAdd->show();
    m_save->setDefault(false);
    m_saveAndAdd->setDefault(true);
    m_cancel->setAutoDefault(false);
    m_whatsThis->clear();
    CancelColourShortcuts();
}

void WindowDmxAdd::populateWindowEditPopup(
    DialogMode mode, const QString &suggestedCoarse, const QString &addedUid)
{
    FixtureDocument &document = m_workspace.document();
    resetToDesign();
    m_mode = mode;
    const ListTable &dmx = document.ListBoxDMXChannels();
    if (mode == DialogMode::Edit) {
        // With nothing selected in the list (a negative index), the document's remembered row is
        // edited instead.
        const int row = dmx.listIndex() >= 0 ? dmx.listIndex() : document.mRowDmxChannels;
        const QString attribute = dmx.cellText(row, DmxColumn::Attribute);
        m_workspace.channelDialogTab
            = DBAccessController(m_workspace.connection()).FindPresetTypeName(attribute);
        m_addedNewRow = false;
        selectPersistentTab();
        m_uid->setText(dmx.cellText(row, DmxColumn::UID));
        document.mUIDCurrent = m_uid->text();
        // Before the numbers: ticking the box would put 1 into the coarse field.
        m_dmxBreak->setChecked(dmx.cellCheck(row, DmxColumn::StartAddr));
        m_picker->setAttributeText(attribute);
        // The highlight first: while the 16-bit box is ticked it re-derives the fine channel.
        m_picker->setHighlightText(dmx.cellText(row, DmxColumn::Highlight));
        m_picker->setCoarseText(dmx.cellText(row, DmxColumn::Coarse));
        const QString fine = dmx.cellText(row, DmxColumn::Fine);
        // A channel counts as 16 bit when its row has any text in the fine column. The flag is
        // kept for the save, which compares it with the box as it stands then.
        m_unitsWere16Bit = !fine.isEmpty();
        m_picker->setFineText(fine);
        m_picker->set16Bit(m_unitsWere16Bit);
        m_saveAndAdd->hide();
        m_saveAndAdd->setDefault(false);
        m_save->setDefault(true);
        setWindowTitle(QStringLiteral("Edit Dmx Channel"));
    } else {
        m_addedNewRow = true;
        selectPersistentTab();
        m_uid->setText(addedUid);
        document.mUIDCurrent = addedUid;
        // The new row is found by its UID and not by the selection. As in edit mode its tick is
        // set first, so the suggested coarse channel replaces the 1 a tick would write.
        const int row = m_workspace.edits().rowOfChannel(addedUid);
        m_dmxBreak->setChecked(dmx.cellCheck(row, DmxColumn::StartAddr));
        m_picker->setCoarseText(suggestedCoarse);
    }
    move(m_workspace.dialogPosition);
    show();
    raise();
    activateWindow();
}

QString WindowDmxAdd::channelUid() const
{
    return m_uid->text();
}

void WindowDmxAdd::selectPersistentTab()
{
    const QList<TabSpec> &tabs = tabSpecs();
    // A preset type that matches no tab falls back to the first one, Dimmer.
    int index = 0;
    for (int n = 0; n < tabs.size(); ++n) {
        if (tabs.at(n).presetType.compare(m_workspace.channelDialogTab, Qt::CaseInsensitive) == 0)
            index = n;
    }
    {
        // QTabWidget signals only a real change of index. Blocking it and calling tabChosen()
        // directly applies the tab exactly once, whether or not the index moved.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    tabChosen(index);
}

void WindowDmxAdd::tabChosen(int index)
{
    if (index < 0 || index >= tabSpecs().size())
        return;
    // Hiding first also hides the swatch. The show that follows for the colour tab raises the
    // swatch without showing it, so a colour from an earlier press does not reappear.
    MakeColorButtonsVisible(false);
    m_workspace.channelDialogTab = tabSpecs().at(index).presetType;
    if (index == kColourTab)
        MakeColorButtonsVisible(true);
    // The list refills for the new preset type.
    m_picker->clearAttribute();
}

void WindowDmxAdd::colourButtonPressed(int index)
{
    const ColourShortcut &shortcut = colourShortcuts().at(index);
    // The only record of whether the mix is subtractive; savePushbutton() looks the caption up
    // again. It lasts until CancelColourShortcuts().
    m_lastColourButton = shortcut.caption;
    m_picker->setAttributeText(shortcut.attribute);
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, shortcut.swatch);
    m_swatch->setPalette(palette);
    m_swatch->show();
}

// Starts by enabling every button, then disables those whose attribute is in use. If COLORRGB1 is
// used, both Cyan and Red go grey.
void WindowDmxAdd::SetColourButtonsStatus()
{
    for (QPushButton *button : std::as_const(m_colourButtons)) {
        button->setEnabled(true);
        button->setToolTip(QString());
    }
    AttributesAlreadyUsed used(m_workspace.connection());
    used.CheckUsedColours();
    // The order matters: entry n stands for the attribute ending in n + 1, as the loop below
    // builds the name.
    const bool flags[]
        = {used.COLORRGB1, used.COLORRGB2, used.COLORRGB3, used.COLORRGB4, used.COLORRGB5};
    const QList<ColourShortcut> &shortcuts = colourShortcuts();
    for (int n = 0; n < 5; ++n) {
        if (!flags[n])
            continue;
        const QString attribute = QStringLiteral("COLORRGB") + QString::number(n + 1);
        for (QPushButton *button : std::as_const(m_colourButtons)) {
            const auto found = std::find_if(shortcuts.cbegin(), shortcuts.cend(),
                [button](const ColourShortcut &s) { return s.caption == button->text(); });
            if (found != shortcuts.cend() && found->attribute == attribute) {
                button->setEnabled(false);
                button->setToolTip(QStringLiteral("You have already used attribute ") + attribute);
            }
        }
    }
}

void WindowDmxAdd::MakeColorButtonsVisible(bool visible)
{
    for (QPushButton *button : std::as_const(m_colourButtons)) {
        button->setVisible(visible);
        // The buttons are siblings of the picker and overlap its area, so they have to be brought
        // in front of it.
        if (visible)
            button->raise();
    }
    if (!visible)
        m_swatch->hide();
    else
        m_swatch->raise();
    SetColourButtonsStatus();
}

void WindowDmxAdd::CancelColourShortcuts()
{
    m_lastColourButton.clear();
    m_swatch->hide();
    for (QPushButton *button : std::as_const(m_colourButtons))
        button->setEnabled(true);
}

void WindowDmxAdd::hideWhatsThis()
{
    m_whatsThis->clear();
}

// Collects the fields and lets saveChannel() do all the checking. On a refusal the dialog stays
// open with m_addedNewRow untouched, so the user can correct the entry and save again, or cancel
// and lose the added row.
bool WindowDmxAdd::savePushbutton()
{
    ChannelInput input;
    input.coarse = m_picker->coarseText();
    input.fine = m_picker->fineText();
    input.attribute = m_picker->attributeText();
    input.highlight = m_picker->highlightText();
    // saveChannel() uses these only for PAN and TILT (the first) and ZOOM (both).
    input.physical1 = m_picker->physicalEntry1Text();
    input.physical2 = m_picker->physicalEntry2Text();
    input.sixteenBit = m_picker->is16Bit();
    // For example, a channel opened with fine channel 2 and saved with the box unticked sends true
    // here and false above, which makes saveChannel() convert its kept sets to 8 bit.
    input.wasSixteenBit = m_unitsWere16Bit;
    input.startAddress = m_dmxBreak->isChecked();
    input.uid = m_uid->text();
    input.newChannel = m_addedNewRow;
    for (const ColourShortcut &shortcut : colourShortcuts()) {
        // With no shortcut pressed the caption is empty and matches no entry, so `subtractive`
        // keeps the value ChannelInput starts with.
        if (shortcut.caption == m_lastColourButton)
            input.subtractive = shortcut.subtractive;
    }

    ChannelField focus = ChannelField::None;
    const EditResult result = ChannelCommands(m_workspace.edits()).saveChannel(input, &focus);
    result.report(m_workspace.platform());
    if (!result.ok) {
        // Only the coarse and fine fields take the focus; for a refused attribute it stays where
        // it was.
        if (focus == ChannelField::Coarse)
            m_picker->focusCoarse();
        else if (focus == ChannelField::Fine)
            m_picker->focusFine();
        return false;
    }
    // The row is the channel's now: closing is no longer a Cancel of the add.
    m_addedNewRow = false;
    CancelColourShortcuts();
    accept();
    return true;
}

void WindowDmxAdd::saveAndAdd()
{
    // A refused save stops here, so no second row is added while the first is still unsaved.
    if (savePushbutton())
        m_host.addChannelRow();
}

void WindowDmxAdd::cancel()
{
    // Both values are taken before the dialog closes, because closing runs hideEvent() and with it
    // the host's dialogHidden().
    const QString uid = m_uid->text();
    const bool added = m_addedNewRow;
    m_addedNewRow = false;
    // The dialog closes before its Cancel undoes the add: both belong to the visit's step.
    FixtureEdits &edits = m_workspace.edits();
    edits.beginStep();
    // The base class is named on purpose: this class's own reject() calls cancel(), which would
    // recurse without end.
    QDialog::reject();
    // Without an added row, cancelChannel() removes nothing and only refills the set list and the
    // sub-attribute panel.
    ChannelCommands(edits).cancelChannel(uid, added).report(m_workspace.platform());
    edits.endStep();
}

void WindowDmxAdd::reject()
{
    // Escape and any other close are the Cancel button.
    cancel();
}

void WindowDmxAdd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_whatsThis->clear();
    m_host.dialogShown();
}

void WindowDmxAdd::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising, and does not end the
    // visit, so the host is not told.
    if (event->spontaneous())
        return;
    m_host.dialogHidden(*this);
}

bool WindowDmxAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dmxBreak || watched == m_whatsThis) {
        switch (event->type()) {
        case QEvent::Enter: m_whatsThis->setText(QStringLiteral("What's this?")); break;
        // Moving from the check box to the label clears the text, and the label's own Enter brings
        // it back, so it can still be clicked.
        case QEvent::Leave: hideWhatsThis(); break;
        case QEvent::MouseButtonRelease:
            if (watched == m_whatsThis) {
                m_workspace.platform().showMessage(QStringLiteral(
                    "If you have a fixture that has 2 start addresses, e.g., a Dimmer and a "
                    "Scroller, check this box for the first Dmx channel of each portion."));
            }
            break;
        default: break;
        }
    }
    // The events are watched, not consumed: the check box still needs its mouse release to toggle.
    return QDialog::eventFilter(watched, event);
}
