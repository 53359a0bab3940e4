/*
 * Runs the dialog that adds or edits one channel set: its name, DMX range, units, function and
 * wheel slot. The controls are built once and refilled at each opening by populateChannelsetPopup,
 * which resets them, collects the channel's functions from the shown list and then fills the
 * sub-attribute pop-up. A change of sub-attribute refills the function list, which in turn
 * refreshes the wheel controls. Saving and splitting read the fields into one SetInput for
 * SetCommands; a refused range keeps the dialog open, any other result closes it. Cancel, Escape
 * and closing share one path.
 */
#include "WindowChannelsetAdd.h"

#include "WindowSlotEditor.h"
#include "WindowSplitSet.h"
#include "channelset/commands/SetCommands.h"
#include "core/KeyFilters.h"
#include "core/Platform.h"
#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "widgets/Controls.h"
#include "widgets/EditorHost.h"
#include "widgets/KeyFilterGui.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The trailing space belongs to the prefix: presetTypeOfEntry skips the whole length of it, so
// what remains starts with the type itself and can be compared with the names in presetTypes().
const QString kMoreOfType = QStringLiteral("More of type ");

// The preset types the pop-up can be widened to, in the order their entries are listed.
const QStringList &presetTypes()
{
    // Built at the first call and kept. populateChannelsetPopup also uses the size of this list to
    // tell that a pop-up holds nothing but "More of type" entries.
    static const QStringList types
        = {QStringLiteral("DIMMER"), QStringLiteral("POSITION"), QStringLiteral("GOBO"),
            QStringLiteral("COLOR"), QStringLiteral("BEAM"), QStringLiteral("FOCUS"),
            QStringLiteral("CONTROL"), QStringLiteral("SHAPERS"), QStringLiteral("VIDEO")};
    return types;
}

// The counterpart of presetTypeOfEntry, which takes the prefix and the three dots off again; a
// change to the wording here must be made there too.
QString moreOfTypeEntry(const QString &presetType)
{
    return kMoreOfType + presetType + QStringLiteral("...");
}

// The preset type of a "More of type GOBO..." entry; empty for a sub-attribute.
QString presetTypeOfEntry(const QString &entry)
{
    if (!entry.contains(QLatin1String("More of type")))
        return {};
    // For "More of type GOBO..." the prefix starts at 0 and is 13 characters long, which leaves
    // "GOBO..."; without the three dots that is "GOBO".
    QString type = entry.mid(entry.indexOf(kMoreOfType) + kMoreOfType.size());
    if (type.endsWith(QLatin1String("...")))
        type.chop(3);
    return type;
}

// The dialog's captions stand right-aligned before their fields.
QLabel *makeCaption(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    return makeLabel(parent, name, text, geometry, alignment);
}

QLineEdit *makeFilteredField(
    QWidget *parent, const char *name, const QRect &geometry, KeyFilter filter)
{
    QLineEdit *field = makeField(parent, name, geometry);
    KeyFilterGuard::install(field, filter);
    return field;
}

QRadioButton *makeRadio(QWidget *parent, const char *name, const QString &caption,
    const QRect &geometry, const QString &help)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setGeometry(geometry);
    radio->setToolTip(help);
    return radio;
}

} // namespace

// Makes the dialog when there is none and returns the same one afterwards, so `host` counts only
// for the call that creates it. The host's window becomes the Qt parent and so owns the dialog.
WindowChannelsetAdd *WindowChannelsetAdd::instance(EditorHost &host)
{
    if (!s_instance)
        s_instance = new WindowChannelsetAdd(host);
    return s_instance;
}

// Does not create the dialog just to close it, and leaves a hidden one alone, so no cancel runs
// for a visit that has already ended.
void WindowChannelsetAdd::cancelIfOpen()
{
    if (s_instance && s_instance->isVisible())
        s_instance->cancel();
}

// A tool window that is not modal, so the editor's other windows stay usable while it is open. The
// controls have to exist before resetToDesign, which writes to nearly all of them.
WindowChannelsetAdd::WindowChannelsetAdd(EditorHost &host)
    : QDialog(host.hostWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_host(host)
    , m_workspace(host.workspace())
{
    setObjectName(QStringLiteral("WindowChannelsetAdd"));
    setWindowTitle(QStringLiteral("Add Function"));
    setModal(false);
    setMinimumSize(kDesignSize);
    resize(kDesignSize);
    buildControls();
    resetToDesign();
}

void WindowChannelsetAdd::buildControls()
{
    makeCaption(this, "Label1", QStringLiteral("3D SubAttribute:"), {12, 12, 120, 24});
    m_popup = new QComboBox(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->setGeometry(136, 12, 220, 24);
    m_popup->setMaxVisibleItems(20);
    m_popup->installEventFilter(this);

    m_whatsThis = makeCaption(
        this, "LabelWhatsThis", QString(), {364, 12, 98, 24}, Qt::AlignLeft | Qt::AlignVCenter);
    QPalette blue = m_whatsThis->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_whatsThis->setPalette(blue);
    // A QLabel has no click signal, so the label's click is caught in eventFilter, as is the
    // pointer entering and leaving it.
    m_whatsThis->installEventFilter(this);

    m_description = makeCaption(this, "LabelSubattributeDescription", QString(), {136, 40, 326, 50},
        Qt::AlignLeft | Qt::AlignTop);
    m_description->setWordWrap(true);

    makeCaption(this, "Label2", QStringLiteral("Function Name:"), {12, 98, 120, 22});
    m_name = makeFilteredField(this, "TextFieldName", {136, 98, 200, 22}, AllowOnlyAlphaNum);
    m_autoCreate = new QCheckBox(QStringLiteral("Auto-Create"), this);
    m_autoCreate->setObjectName(QStringLiteral("CheckBoxAutoCreate"));
    m_autoCreate->setGeometry(348, 98, 114, 22);

    makeCaption(this, "Label7", QStringLiteral("Entry units:"), {12, 130, 120, 22});
    m_percent = makeRadio(this, "RadioButtonFeaturePercent", QStringLiteral("%"),
        {136, 130, 50, 22}, QStringLiteral("Percent"));
    m_decimal = makeRadio(this, "RadioButtonFeatureDecimal", QStringLiteral("8Bit"),
        {192, 130, 64, 22}, QStringLiteral("Decimal"));
    m_sixteenBit = makeRadio(this, "RadioButtonFeature16Bit", QStringLiteral("16Bit"),
        {262, 130, 70, 22}, QStringLiteral("16Bit"));
    // The group gives one signal for the three buttons, so the range captions are kept right from
    // a single connection.
    m_unitButtons = new QButtonGroup(this);
    for (QRadioButton *radio : {m_percent, m_decimal, m_sixteenBit})
        m_unitButtons->addButton(radio);

    makeCaption(this, "Label3", QStringLiteral("Dmx From:"), {12, 162, 120, 22});
    m_dmxFrom = makeFilteredField(this, "TextFieldDmxFrom", {136, 162, 90, 22}, AllowOnlyNumeric);
    m_dmxFrom->setToolTip(QStringLiteral("The first Dmx Value that is used by this function"));
    m_units1 = makeCaption(
        this, "LabelUnits1", QString(), {232, 162, 100, 22}, Qt::AlignLeft | Qt::AlignVCenter);
    makeCaption(this, "Label4", QStringLiteral("Dmx To:"), {12, 192, 120, 22});
    m_dmxTo = makeFilteredField(this, "TextFieldDmxTo", {136, 192, 90, 22}, AllowOnlyNumeric);
    m_dmxTo->setToolTip(QStringLiteral(
        "The last Dmx Value that is used by this function (it might be the same as the DMX From "
        "value)"));
    m_units2 = makeCaption(
        this, "LabelUnits2", QString(), {232, 192, 100, 22}, Qt::AlignLeft | Qt::AlignVCenter);

    // Which function of the sub-attribute the set belongs to: a channel may have several of one
    // sub-attribute (a shutter open before and after its strobe).
    makeCaption(this, "LabelFunction", QStringLiteral("Function:"), {12, 224, 120, 22});
    m_function = new QComboBox(this);
    m_function->setObjectName(QStringLiteral("PopupMenuFunction"));
    m_function->setGeometry(136, 224, 220, 22);
    m_function->setToolTip(QStringLiteral(
        "The function of the channel this set belongs to, or a new function of the same "
        "sub-attribute"));

    // The medium of the set's wheel slot, for the sub-attributes that select wheel slots.
    m_wheelMediaCaption
        = makeCaption(this, "Label5", QStringLiteral("Wheel Media:"), {12, 254, 120, 22});
    m_wheelMedia = new QPushButton(QStringLiteral("…"), this);
    m_wheelMedia->setObjectName(QStringLiteral("PushButtonWheelMedia"));
    m_wheelMedia->setGeometry(136, 254, 30, 22);
    m_wheelMedia->setToolTip(QStringLiteral("Edit selected row"));
    // Push buttons in a QDialog are auto-default unless told otherwise and would take over Enter
    // when focused. It is switched off here and on Cancel and Split, which leaves Enter to the two
    // save buttons.
    m_wheelMedia->setAutoDefault(false);
    m_wheelMediaName = makeCaption(this, "LabelWheelMedia", QStringLiteral("set wheel media name"),
        {172, 254, 290, 22}, Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_wheelMedia, &QPushButton::clicked, this, &WindowChannelsetAdd::editWheelMedia);

    m_uid = makeCaption(this, "LabelUID", QString(), {12, 290, 60, 20});
    m_uid->hide();

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("PushButtonCancel"));
    m_cancel->setGeometry(150, 290, 90, 30);
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("PushButtonUpdate"));
    m_save->setGeometry(246, 290, 90, 30);
    m_saveAndAdd = new QPushButton(QStringLiteral("Save and Add"), this);
    m_saveAndAdd->setObjectName(QStringLiteral("PushButtonUpdateNew"));
    m_saveAndAdd->setGeometry(342, 290, 120, 30);

    m_split = new QPushButton(QStringLiteral("Split into…"), this);
    m_split->setObjectName(QStringLiteral("PushButtonSplitInto"));
    m_split->setGeometry(12, 290, 110, 30);
    m_split->setToolTip(QStringLiteral("Replace the set by sets of equal width across its range"));
    m_split->setAutoDefault(false);
    connect(m_split, &QPushButton::clicked, this, &WindowChannelsetAdd::splitInto);

    connect(m_cancel, &QPushButton::clicked, this, &WindowChannelsetAdd::cancel);
    connect(m_save, &QPushButton::clicked, this, &WindowChannelsetAdd::savePushbutton);
    connect(m_saveAndAdd, &QPushButton::clicked, this, &WindowChannelsetAdd::saveAndAdd);
    // This signal also comes when code changes the index or fills an empty list, not only on a
    // user's choice. The methods that refill the pop-up therefore block it and refresh the
    // description and functions themselves.
    connect(m_popup, &QComboBox::currentIndexChanged, this, &WindowChannelsetAdd::PopupMenu1Change);
    // A choice from the open list leaves the pointer where the list was, and the pop-up hears
    // of no leaving: the help label follows where the pointer is now.
    connect(m_popup, &QComboBox::activated, this, [this] {
        const auto pointerOver = [](const QWidget *widget) {
            return widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
        };
        if (!pointerOver(m_popup) && !pointerOver(m_whatsThis))
            hideWhatsThis();
    });
    // One change of units toggles two buttons, the old one off and the new one on; acting only on
    // the one switched on updates the captions once.
    connect(
        m_unitButtons, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool checked) {
            if (checked)
                unitsChosen();
        });
}

// Clears what the last visit left behind, since the same dialog object is used again. The slot
// members have to go too: a slot given for the previous set would otherwise be offered for, and
// saved with, the next set of the same sub-attribute.
void WindowChannelsetAdd::resetToDesign()
{
    m_addedNewChanSet = false;
    m_unitsAre16Bit = false;
    m_opened = OpenedSet();
    m_functions.clear();
    m_function->clear();
    m_slot.reset();
    m_slotFor.clear();
    m_slotShown.reset();
    m_slotShownFor.clear();
    m_uid->clear();
    m_name->clear();
    m_dmxFrom->clear();
    m_dmxTo->clear();
    m_autoCreate->setChecked(true);
    m_decimal->setChecked(true);
    // Called directly because setChecked on a button that is already checked sends no signal, and
    // the captions would then not be set at the first opening or after a visit in the same units.
    unitsChosen();
    m_description->clear();
    m_whatsThis->clear();
    m_saveAndAdd->hide();
    m_saveAndAdd->setDefault(false);
    m_save->setDefault(true);
}

// Lists the attribute's own sub-attributes first and one "More of type" entry per preset type
// after them, then chooses the first entry. It ends in fillFunctions, so m_functions has to be
// collected before it is called.
void WindowChannelsetAdd::fillPopup(const QString &attribute)
{
    // Adding the first item to an empty combo box makes it current and would run PopupMenu1Change
    // in the middle of the fill; for an attribute without sub-attributes that item is a "More of
    // type" entry, which would replace the whole list.
    const QSignalBlocker blocker(m_popup);
    m_popup->clear();
    // The attribute's first sub-attribute sorts first ("True" after "False" descending).
    const SqlRows rows = guardedRead(m_workspace.connection(),
        QStringLiteral("SELECT SUBATTRIBUTE_NAME FROM presettypes_table WHERE ATTRIBUTE_NAME IS ? "
                       "ORDER BY FIRSTSUBATTRIBUTE DESC"),
        {attribute});
    // After a failed read the pop-up stays empty, without even the "More of type" entries. The
    // count test in populateChannelsetPopup does not match then.
    if (!rows.ok)
        return;
    for (const QStringList &row : rows.rows)
        m_popup->addItem(row.value(0));
    for (const QString &type : presetTypes())
        m_popup->addItem(moreOfTypeEntry(type));
    m_popup->setCurrentIndex(0);
    m_lastChosen = 0;
    fillFunctions();
}

// Chooses a sub-attribute from code, adding it to the list if it is missing. With the pop-up's
// signal blocked, the description and the function list are brought up to date here.
void WindowChannelsetAdd::selectSubattribute(const QString &subattribute)
{
    // Without a name the present choice stays, rather than an empty entry being inserted at the
    // top.
    if (subattribute.isEmpty())
        return;
    const QSignalBlocker blocker(m_popup);
    int entry = m_popup->findText(subattribute, Qt::MatchExactly);
    if (entry < 0) {
        // A sub-attribute of another preset type (chosen through "More of type") is listed
        // first, once.
        m_popup->insertItem(0, subattribute);
        entry = 0;
    }
    m_popup->setCurrentIndex(entry);
    m_lastChosen = entry;
    showDescription();
    // The function chosen stays chosen where it is one of the sub-attribute's.
    fillFunctions(m_function->currentData().toString());
}

// Lists the channel's functions of the chosen sub-attribute, numbered from 1 among themselves,
// with "New function" last. Two functions of a sub-attribute X covering 0-10 and 200-255 give "X
// (1) 0-10", "X (2) 200-255" and "New function". Each entry carries its function's id as item
// data, which is what saving reads; "New function" carries an empty one.
void WindowChannelsetAdd::fillFunctions(const QString &functionId)
{
    const QString chosen = m_popup->currentText();
    const QSignalBlocker blocker(m_function);
    m_function->clear();
    int number = 0;
    for (const FunctionChoice &function : std::as_const(m_functions)) {
        if (function.subattribute != chosen)
            continue;
        ++number;
        m_function->addItem(QStringLiteral("%1 (%2) %3-%4")
                                .arg(function.subattribute)
                                .arg(number)
                                .arg(function.from)
                                .arg(function.to),
            function.id);
    }
    m_function->addItem(QStringLiteral("New function"), QString());
    // An empty id must not be searched for, as it would find "New function". Without an id, or
    // with one that is not listed, entry 0 is chosen: the first existing function, or "New
    // function" when there is none.
    const int entry = functionId.isEmpty() ? -1 : m_function->findData(functionId);
    m_function->setCurrentIndex(entry >= 0 ? entry : 0);
    updateWheelMedia();
}

// Shows the wheel controls only for a sub-attribute that selects wheel slots and names the slot
// beside the button. A slot given during this visit goes before the one the set was opened with.
// Slots are numbered from 0 inside and from 1 on screen, so number 3 reads "Slot 4".
void WindowChannelsetAdd::updateWheelMedia()
{
    const QString chosen = m_popup->currentText();
    const bool wheel
        = !WheelStore::wheelAttributeSelectedBy(m_workspace.connection(), chosen).isEmpty();
    for (QWidget *control : {static_cast<QWidget *>(m_wheelMediaCaption),
             static_cast<QWidget *>(m_wheelMedia), static_cast<QWidget *>(m_wheelMediaName)}) {
        control->setVisible(wheel);
        control->setEnabled(wheel);
    }
    std::optional<WheelStore::Slot> slot = slotGiven();
    if (!slot && m_slotShownFor == chosen)
        slot = m_slotShown;
    if (!slot) {
        m_wheelMediaName->setText(QStringLiteral("set wheel media name"));
        return;
    }
    m_wheelMediaName->setText(slot->mediaName.isEmpty()
            ? QStringLiteral("Slot %1").arg(slot->number + 1)
            : QStringLiteral("Slot %1: %2").arg(slot->number + 1).arg(slot->mediaName));
}

// The slot is only withheld while another sub-attribute is chosen, not forgotten: going back to
// the one it was given for brings it back within the same visit.
std::optional<WheelStore::Slot> WindowChannelsetAdd::slotGiven() const
{
    // A slot given for another sub-attribute belongs to another wheel.
    if (!m_slot || m_slotFor != m_popup->currentText())
        return std::nullopt;
    return m_slot;
}

// Opens the slot editor on the slot given in this visit, else on the one the set already had, else
// on a new one. The order matters: reopening the editor has to show what was entered last, not
// what is stored.
void WindowChannelsetAdd::editWheelMedia()
{
    SqlConnection &db = m_workspace.connection();
    const QString chosen = m_popup->currentText();
    const QString wheelAttribute = WheelStore::wheelAttributeSelectedBy(db, chosen);
    if (wheelAttribute.isEmpty())
        return;
    WheelStore::Slot start;
    const std::optional<qint64> function
        = ChannelRecord::optionalNumber(m_function->currentData().toString());
    const int wheel = WheelStore::wheelIndexFor(
        db, chosen, WheelStore::functionWheelNumber(db, m_opened.uid, function));
    if (const std::optional<WheelStore::Slot> given = slotGiven()) {
        start = *given;
    } else if (m_slotShown && m_slotShownFor == chosen) {
        start = *m_slotShown;
    } else {
        // A set without a slot starts on the wheel's next slot, named as the set.
        start.number = wheel >= 0 ? WheelStore::nextSlotNumber(db, wheel, chosen) : 0;
        start.mediaName = m_name->text();
    }
    // The editor is made at the first use and kept, with the dialog as its parent, so its signal
    // is connected once and not again at each opening.
    if (!m_slotEditor) {
        m_slotEditor = new WindowSlotEditor(m_workspace, this);
        connect(
            m_slotEditor, &WindowSlotEditor::slotSaved, this, [this](const WheelStore::Slot &slot) {
                m_slot = slot;
                m_slotFor = m_popup->currentText();
                // A set named after nothing yet takes its medium's name.
                if (m_name->text().trimmed().isEmpty())
                    m_name->setText(slot.mediaName);
                updateWheelMedia();
            });
    }
    // The callback lets the editor look up a stored slot by number. It holds the wheel and
    // sub-attribute as they were at opening; a negative wheel means there is none to look in, so
    // it answers with no slot.
    m_slotEditor->editSlot(start, WheelStore::wheelHasColours(db, wheelAttribute),
        [this, wheel, chosen](int number) -> std::optional<WheelStore::Slot> {
            if (wheel < 0)
                return std::nullopt;
            return WheelStore::storedSlot(m_workspace.connection(), wheel, chosen, number);
        });
}

// Opens the dialog for the row in `opened`, to add or to edit. The steps build on each other: the
// reset comes first because it clears m_opened and the function list, the functions are collected
// before the pop-up is filled, and the row's values are written last over the defaults.
void WindowChannelsetAdd::populateChannelsetPopup(DialogMode mode, const OpenedSet &opened)
{
    FixtureDocument &document = m_workspace.document();
    resetToDesign();
    const bool add = mode == DialogMode::Add;
    m_addedNewChanSet = add;
    m_opened = opened;
    if (add) {
        m_saveAndAdd->show();
        m_save->setDefault(false);
        m_saveAndAdd->setDefault(true);
    }
    // The channel's functions, from the sets the list shows; the added row has none yet.
    const ListTable &shown = document.ListBoxChannelSets();
    for (int row = 0; row < shown.rowCount(); ++row) {
        const QString id = shown.cellText(row, SetColumn::FunctionId);
        if (id.isEmpty() || (add && row == opened.row))
            continue;
        // A function's range spans all its sets, whichever way round their ends are written. Sets
        // of 10-20 and 30-25 with the same id give 10-30: the second is read as 25-30 and widens
        // the first.
        const qint64 from = numberFromText(shown.cellText(row, SetColumn::DmxFrom));
        const qint64 to = numberFromText(shown.cellText(row, SetColumn::DmxTo));
        auto known = std::find_if(m_functions.begin(), m_functions.end(),
            [&id](const FunctionChoice &function) { return function.id == id; });
        if (known == m_functions.end()) {
            m_functions.append(
                {id, shown.cellText(row, SetColumn::SubAttribute), qMin(from, to), qMax(from, to)});
        } else {
            known->from = qMin(known->from, qMin(from, to));
            known->to = qMax(known->to, qMax(from, to));
        }
    }
    fillPopup(document.mAttributeNameDmxChannels);
    // An attribute the catalogue does not know (from an imported file) offers the channel's
    // own sub-attribute rather than a "More of type" entry as the choice.
    if (m_popup->count() == presetTypes().size())
        selectSubattribute(document.mSubAttributeChannelSets);
    m_uid->setText(opened.uid);
    // A channel with a fine channel number above 0 opens in 16 bit units, any other in 8 bit. The
    // DMX texts are then copied from the list as they stand, so the units chosen here decide how
    // they are read on saving.
    m_unitsAre16Bit = numberFromText(document.mAttributeFineDmxChannels) > 0;
    (m_unitsAre16Bit ? m_sixteenBit : m_decimal)->setChecked(true);
    unitsChosen();
    const ListTable &sets = document.ListBoxChannelSets();
    m_name->setText(sets.cellText(opened.row, SetColumn::Label));
    m_dmxFrom->setText(sets.cellText(opened.row, SetColumn::DmxFrom));
    m_dmxTo->setText(sets.cellText(opened.row, SetColumn::DmxTo));
    if (!add && opened.row >= 0 && opened.row < sets.rowCount()) {
        // An edit shows what the set has, so saving an unchanged set keeps it as it was.
        selectSubattribute(sets.cellText(opened.row, SetColumn::SubAttribute));
        m_autoCreate->setChecked(sets.cellCheck(opened.row, SetColumn::AutoCreate));
        const QString function = sets.cellText(opened.row, SetColumn::FunctionId);
        // The slot the set selects, as its wheel holds it.
        const qint64 slotNumber = numberFromText(sets.cellText(opened.row, SetColumn::Slot)) - 1;
        // The list counts slots from 1 and the wheel from 0: a cell of 3 means slot 2 here, and a
        // cell of 0 gives -1, which stands for no slot.
        if (slotNumber >= 0) {
            SqlConnection &db = m_workspace.connection();
            const QString subattribute = sets.cellText(opened.row, SetColumn::SubAttribute);
            const int wheel = WheelStore::wheelIndexFor(db, subattribute,
                WheelStore::functionWheelNumber(
                    db, opened.uid, ChannelRecord::optionalNumber(function)));
            if (wheel >= 0)
                m_slotShown = WheelStore::storedSlot(db, wheel, subattribute, int(slotNumber));
            // A slot the wheel does not have is still the set's: its number is shown.
            if (!m_slotShown)
                m_slotShown = WheelStore::Slot {int(slotNumber), QString(), std::nullopt};
            m_slotShownFor = subattribute;
        }
        // selectSubattribute has already filled this list but left it on the sub-attribute's first
        // function. This call picks the set's own function, and it comes after m_slotShown is set
        // so that the wheel line is redrawn with that slot.
        fillFunctions(function);
    } else {
        // A set added below another goes into that set's function when it is of the chosen
        // sub-attribute.
        fillFunctions(
            opened.row > 0 ? sets.cellText(opened.row - 1, SetColumn::FunctionId) : QString());
    }
    showDescription();
    move(m_workspace.dialogPosition);
    show();
    raise();
    activateWindow();
}

// Reacts to a new choice in the pop-up. A sub-attribute updates what depends on it; a "More of
// type" entry swaps the list for all sub-attributes of that preset type, followed by the entries
// of the other types, and chooses the first.
void WindowChannelsetAdd::PopupMenu1Change()
{
    const QString presetType = presetTypeOfEntry(m_popup->currentText());
    if (presetType.isEmpty()) {
        // Remembered as the entry to go back to if a later "More of type" choice cannot be read.
        m_lastChosen = m_popup->currentIndex();
        showDescription();
        fillFunctions();
        return;
    }
    const SqlRows rows = guardedRead(m_workspace.connection(),
        QStringLiteral("SELECT SUBATTRIBUTE_NAME FROM presettypes_table WHERE PRESETTYPE_NAME IS "
                       "? ORDER BY SUBATTRIBUTE_NAME ASC"),
        {presetType});
    const QSignalBlocker blocker(m_popup);
    if (!rows.ok) {
        // The list stays as it was, on the entry chosen before: a "More of type" entry is no
        // sub-attribute to save.
        m_popup->setCurrentIndex(m_lastChosen);
        return;
    }
    m_popup->clear();
    for (const QStringList &row : rows.rows)
        m_popup->addItem(row.value(0));
    for (const QString &type : presetTypes()) {
        if (type != presetType)
            m_popup->addItem(moreOfTypeEntry(type));
    }
    m_popup->setCurrentIndex(0);
    m_lastChosen = 0;
    showDescription();
    fillFunctions();
}

// A "More of type" entry or an empty pop-up has no description, so the label is emptied without
// asking the catalogue.
void WindowChannelsetAdd::showDescription()
{
    const QString chosen = m_popup->currentText();
    m_description->setText(presetTypeOfEntry(chosen).isEmpty() && !chosen.isEmpty()
            ? DBAccessController(m_workspace.connection()).GetSubAttributeDescription(chosen)
            : QString());
}

// Only the range captions change. Numbers already typed are not converted: 50 entered under
// percent stays 50 after 8Bit is chosen and is then saved as 8 bit.
void WindowChannelsetAdd::unitsChosen()
{
    QString range = QStringLiteral("(0-255)");
    if (m_percent->isChecked())
        range = QStringLiteral("(0-100)");
    else if (m_sixteenBit->isChecked())
        range = QStringLiteral("(0-65535)");
    m_units1->setText(range);
    m_units2->setText(range);
}

DmxNotation WindowChannelsetAdd::units() const
{
    if (m_percent->isChecked())
        return DmxNotation::Percent;
    if (m_sixteenBit->isChecked())
        return DmxNotation::SixteenBit;
    return DmxNotation::Decimal;
}

// Collects the entries as typed, without checking them; SetCommands reports a field it refuses.
// Saving and splitting both start from this, so they see the same set.
SetInput WindowChannelsetAdd::inputFromFields() const
{
    SetInput input;
    input.subattribute = m_popup->currentText();
    input.name = m_name->text();
    input.dmxFrom = m_dmxFrom->text();
    input.dmxTo = m_dmxTo->text();
    input.units = units();
    input.autoCreate = m_autoCreate->isChecked();
    input.functionId = ChannelRecord::optionalNumber(m_function->currentData().toString());
    // "New function" beside functions of the sub-attribute makes one more; as the only entry
    // it is the sub-attribute's first function, made as every first one is.
    input.newFunction = !input.functionId && m_function->count() > 1;
    // isHidden tells whether the button itself was hidden by updateWheelMedia, whether or not the
    // dialog is on screen. Only a slot given in this visit is passed on; one that was merely shown
    // leaves input.slot unset.
    if (!m_wheelMedia->isHidden())
        input.slot = slotGiven();
    input.opened = m_opened;
    return input;
}

// Ends a visit whose set was handed over without a refusal. The opened set is forgotten before
// accept() hides the dialog, and the result is reported only after that, so a message does not
// appear over a dialog that is already done.
void WindowChannelsetAdd::closeAfterStoring(const EditResult &result)
{
    // The row is the channel's now: closing is no longer a Cancel of the add.
    m_addedNewChanSet = false;
    m_opened = OpenedSet();
    accept();
    result.report(m_workspace.platform());
}

// Returns false only when a DMX field was refused, which saveAndAdd takes as the sign to stop.
// Whether to close depends on `refused` and not on the result: a result without a refused field
// closes the dialog and is reported afterwards.
bool WindowChannelsetAdd::savePushbutton()
{
    SetField refused = SetField::None;
    const EditResult result
        = SetCommands(m_workspace.edits()).saveChannelSet(inputFromFields(), &refused);
    if (refused != SetField::None) {
        // Nothing was written: the dialog stays open with the entries.
        result.report(m_workspace.platform());
        (refused == SetField::DmxFrom ? m_dmxFrom : m_dmxTo)->setFocus();
        return false;
    }
    closeAfterStoring(result);
    return true;
}

// Asks for the number of sets and their names in a second dialog, made once like the slot editor.
// It is told whether the sub-attribute selects wheel slots; the set's own fields are read when its
// answer arrives, not now.
void WindowChannelsetAdd::splitInto()
{
    if (!m_splitDialog) {
        m_splitDialog = new WindowSplitSet(this);
        connect(m_splitDialog, &WindowSplitSet::splitAsked, this,
            [this](int count, const QStringList &names, bool ownSlots) {
                storeSplit(count, names, ownSlots);
            });
    }
    m_splitDialog->ask(
        !WheelStore::wheelAttributeSelectedBy(m_workspace.connection(), m_popup->currentText())
             .isEmpty());
}

// Follows the same course as savePushbutton: a refused field keeps this dialog open with the focus
// on that field, anything else closes it.
bool WindowChannelsetAdd::storeSplit(int count, const QStringList &names, bool ownSlots)
{
    SetField refused = SetField::None;
    const EditResult result
        = SetCommands(m_workspace.edits())
              .splitChannelSet(inputFromFields(), count, names, ownSlots, &refused);
    if (refused != SetField::None) {
        result.report(m_workspace.platform());
        (refused == SetField::DmxFrom ? m_dmxFrom : m_dmxTo)->setFocus();
        return false;
    }
    closeAfterStoring(result);
    return true;
}

void WindowChannelsetAdd::saveAndAdd()
{
    // Has to be read before saving, because the next opening refills the pop-up from the channel's
    // attribute and would lose the choice.
    m_persistantSubAttPopup = m_popup->currentText();
    if (!savePushbutton())
        return;
    m_host.addChannelSetRow();
    // A successful save has closed the dialog, so it is visible here only if the host opened it
    // again for the new row. Only then is the sub-attribute carried over, which lets a run of
    // similar sets be entered without choosing it each time.
    if (isVisible())
        selectSubattribute(m_persistantSubAttPopup);
}

void WindowChannelsetAdd::cancel()
{
    // Copied first because the member is cleared before the dialog closes, while cancelChannelSet
    // still needs to know which set was opened.
    const OpenedSet opened = m_opened;
    m_opened = OpenedSet();
    m_addedNewChanSet = false;
    // The dialog closes before its Cancel undoes the add: both belong to the visit's step.
    FixtureEdits &edits = m_workspace.edits();
    edits.beginStep();
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls cancel() again without end.
    QDialog::reject();
    SetCommands(edits).cancelChannelSet(opened).report(m_workspace.platform());
    edits.endStep();
}

void WindowChannelsetAdd::reject()
{
    // Escape and any other close are the Cancel button.
    cancel();
}

void WindowChannelsetAdd::hideWhatsThis()
{
    m_whatsThis->clear();
}

// The help label starts empty at each showing, as text from the last visit could remain when the
// dialog closed under the pointer.
void WindowChannelsetAdd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_whatsThis->clear();
    m_host.dialogShown();
}

void WindowChannelsetAdd::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The slot editor belongs to the visit: it goes with the dialog.
    if (m_slotEditor && m_slotEditor->isVisible())
        m_slotEditor->reject();
    if (m_splitDialog && m_splitDialog->isVisible())
        m_splitDialog->reject();
    // A spontaneous hide comes from the window system, such as minimising: the visit goes on, so
    // the host is not told that the dialog has closed.
    if (event->spontaneous())
        return;
    m_host.dialogHidden(*this);
}

// Shows the help label while the pointer is over the pop-up or over the label itself; watching
// both keeps the text there when the pointer moves across to click it. The events are passed on to
// the base class and not swallowed, so the pop-up works as usual.
bool WindowChannelsetAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup || watched == m_whatsThis) {
        switch (event->type()) {
        case QEvent::Enter: m_whatsThis->setText(QStringLiteral("What's this?")); break;
        case QEvent::Leave: hideWhatsThis(); break;
        case QEvent::MouseButtonRelease:
            if (watched == m_whatsThis) {
                m_workspace.platform().showMessage(
                    QStringLiteral("This is where you select the sort of visualisation that this "
                                   "attribute performs in Vizora"));
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
