#include "ContainerControlAttributePicker.h"

#include "core/KeyFilters.h"
#include "core/TextNumber.h"
#include "db/AttributeCatalogue.h"
#include "edit/Workspace.h"
#include "widgets/Controls.h"
#include "widgets/KeyFilterGui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QColor kCaptionGrey(75, 75, 75);

// Every number field of the panel takes digits only.
QLineEdit *makeNumberField(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    KeyFilterGuard::install(field, AllowOnlyNumeric);
    return field;
}

// The small grey captions over the coarse and fine fields.
void makeFieldCaption(QLabel *label)
{
    QFont font = label->font();
    font.setPointSize(9);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kCaptionGrey);
    label->setPalette(palette);
}

} // namespace

ContainerControlAttributePicker::~ContainerControlAttributePicker()
{
    // Closing a panel that is a window of its own takes the focus from its fields, and the
    // signals that sends must not reach this half-destroyed panel.
    const QList<QWidget *> fields = findChildren<QWidget *>();
    for (QWidget *field : fields)
        field->disconnect(this);
}

ContainerControlAttributePicker::ContainerControlAttributePicker(
    Workspace &workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("ContainerControlAttributePicker"));
    setMinimumSize(kDesignSize);
    resize(kDesignSize);
    buildControls();
    // The list starts with every attribute of the dialog's tab and no attribute chosen.
    refillList(QString());
}

void ContainerControlAttributePicker::buildControls()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;

    makeLabel(this, "Label1", QStringLiteral("Attribute:"), {10, 10, 100, 24}, right);
    m_attribute = new QComboBox(this);
    m_attribute->setObjectName(QStringLiteral("ComboBox1"));
    m_attribute->setGeometry(116, 10, 210, 24);
    m_attribute->setEditable(true);
    // The list offers the catalogue's names only: no completion of the typed text, and Return
    // does not add the typed text to the list.
    m_attribute->setCompleter(nullptr);
    m_attribute->setInsertPolicy(QComboBox::NoInsert);
    m_attribute->installEventFilter(this);
    m_attribute->lineEdit()->installEventFilter(this);

    makeFieldCaption(
        makeLabel(this, "LabelDmxCoarse", QStringLiteral("Coarse"), {116, 40, 60, 16}));
    makeFieldCaption(makeLabel(this, "LabelDmxFine", QStringLiteral("Fine"), {186, 40, 60, 16}));
    makeLabel(this, "Label2", QStringLiteral("DMX Channel:"), {10, 56, 100, 22}, right);
    m_coarse = makeNumberField(this, "TextFieldDmxCoarse", {116, 56, 60, 22});
    m_fine = makeNumberField(this, "TextFieldDmxFine", {186, 56, 60, 22});
    m_sixteenBit = new QCheckBox(this);
    m_sixteenBit->setObjectName(QStringLiteral("CheckBox16Bit"));
    m_sixteenBit->setGeometry(252, 57, 20, 20);

    makeLabel(this, "Label3", QStringLiteral("Highlight:"), {10, 88, 100, 22}, right);
    m_highlight = makeNumberField(this, "TextFieldHighlight", {116, 88, 60, 22});

    auto *separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(10, 122, 420, 4);

    const char *labelNames[2] = {"LabelPhys1", "LabelPhys2"};
    const char *entryNames[2] = {"TextFieldPhysEntry1", "TextFieldPhysEntry2"};
    const char *unitsNames[2] = {"LabelPhysUnits1", "LabelPhysUnits2"};
    for (int row = 0; row < 2; ++row) {
        const int top = 134 + row * 30;
        m_physLabel[row] = makeLabel(this, labelNames[row], QString(), {10, top, 280, 22}, right);
        m_physEntry[row] = makeNumberField(this, entryNames[row], {296, top, 50, 22});
        m_physUnits[row] = makeLabel(this, unitsNames[row], QString(), {352, top, 78, 22});
        m_physLabel[row]->hide();
        m_physEntry[row]->hide();
        m_physUnits[row]->hide();
    }

    connect(m_attribute, &QComboBox::editTextChanged, this,
        &ContainerControlAttributePicker::attributeEdited);
    connect(m_attribute, &QComboBox::activated, this,
        [this] { emit attributeTextChanged(m_attribute->currentText()); });
    connect(m_sixteenBit, &QCheckBox::toggled, this,
        &ContainerControlAttributePicker::sixteenBitToggled);
    connect(m_fine, &QLineEdit::textChanged, this, &ContainerControlAttributePicker::fineEdited);
    connect(
        m_coarse, &QLineEdit::textChanged, this, &ContainerControlAttributePicker::rederiveFine);
    connect(
        m_highlight, &QLineEdit::textChanged, this, &ContainerControlAttributePicker::rederiveFine);
}

QString ContainerControlAttributePicker::attributeText() const
{
    return m_attribute->currentText();
}

void ContainerControlAttributePicker::setAttributeText(const QString &text)
{
    m_attribute->setEditText(text);
}

void ContainerControlAttributePicker::clearAttribute()
{
    // Emptying an empty box changes no text, yet the preset type may have changed since.
    if (m_attribute->currentText().isEmpty())
        attributeEdited(QString());
    else
        m_attribute->setEditText(QString());
}

QString ContainerControlAttributePicker::coarseText() const
{
    return m_coarse->text();
}

void ContainerControlAttributePicker::setCoarseText(const QString &text)
{
    m_coarse->setText(text);
}

QString ContainerControlAttributePicker::fineText() const
{
    return m_fine->text();
}

void ContainerControlAttributePicker::setFineText(const QString &text)
{
    m_fine->setText(text);
}

QString ContainerControlAttributePicker::highlightText() const
{
    return m_highlight->text();
}

void ContainerControlAttributePicker::setHighlightText(const QString &text)
{
    m_highlight->setText(text);
}

QString ContainerControlAttributePicker::physicalEntry1Text() const
{
    return m_physEntry[0]->text();
}

QString ContainerControlAttributePicker::physicalEntry2Text() const
{
    return m_physEntry[1]->text();
}

bool ContainerControlAttributePicker::is16Bit() const
{
    return m_sixteenBit->isChecked();
}

void ContainerControlAttributePicker::set16Bit(bool on)
{
    m_sixteenBit->setChecked(on);
}

void ContainerControlAttributePicker::focusCoarse()
{
    m_coarse->setFocus(Qt::OtherFocusReason);
}

void ContainerControlAttributePicker::focusFine()
{
    m_fine->setFocus(Qt::OtherFocusReason);
}

void ContainerControlAttributePicker::DrawPhysicalEntry(const QString &attribute)
{
    const AttributeCatalogue::PhysicalEntries entries
        = AttributeCatalogue::physicalEntriesFor(attribute);
    const std::optional<AttributeCatalogue::PhysicalEntryRow> rows[2]
        = {entries.first, entries.second};
    for (int row = 0; row < 2; ++row) {
        if (!entries.shown) {
            // What the user typed for another attribute must not be saved with this one.
            m_physLabel[row]->clear();
            m_physUnits[row]->clear();
            m_physEntry[row]->clear();
            m_physLabel[row]->hide();
            m_physEntry[row]->hide();
            m_physUnits[row]->hide();
            continue;
        }
        if (!rows[row])
            continue;
        m_physLabel[row]->setText(rows[row]->label);
        m_physUnits[row]->setText(rows[row]->units);
        m_physEntry[row]->setPlaceholderText(rows[row]->placeholder);
        m_physLabel[row]->show();
        m_physEntry[row]->show();
        m_physUnits[row]->show();
    }
}

bool ContainerControlAttributePicker::eventFilter(QObject *watched, QEvent *event)
{
    // A press into the attribute box starts the choice afresh: the whole list of the tab.
    // The press itself then goes on to the box.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_attribute || watched == m_attribute->lineEdit())) {
        emit attributeTextChanged(m_attribute->currentText());
        clearAttribute();
    }
    return QWidget::eventFilter(watched, event);
}

bool ContainerControlAttributePicker::refillList(const QString &text)
{
    const AttributeCatalogue::AttributeNames found = AttributeCatalogue::attributesOf(
        m_workspace.connection(), m_workspace.channelDialogTab, text);
    if (!found.ok)
        return false;

    // Filling the list selects its first entry and so replaces the typed text; the user's
    // text and cursor are put back and no entry stays chosen.
    QLineEdit *edit = m_attribute->lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker blocker(m_attribute);
    m_attribute->clear();
    m_attribute->addItems(found.names);
    m_attribute->setCurrentIndex(-1);
    if (edit->text() != typed)
        edit->setText(typed);
    edit->setCursorPosition(cursor);
    return true;
}

void ContainerControlAttributePicker::attributeEdited(const QString &text)
{
    const QString upper = text.toUpper();
    if (!refillList(upper))
        return;
    DrawPhysicalEntry(upper);
    emit attributeTextChanged(text);
}

void ContainerControlAttributePicker::sixteenBitToggled(bool on)
{
    if (!on) {
        m_fine->clear();
        return;
    }
    const qint64 coarse = intFromText(m_coarse->text());
    if (m_fine->text().isEmpty() && coarse > 0)
        m_fine->setText(QString::number(coarse + 1));
}

void ContainerControlAttributePicker::fineEdited(const QString &text)
{
    m_sixteenBit->setChecked(numberFromText(text) > 0);
}

void ContainerControlAttributePicker::rederiveFine()
{
    // Clearing and ticking again runs both halves of the box's rule: the fine channel is
    // emptied and then derived from the coarse channel anew.
    if (!m_sixteenBit->isChecked())
        return;
    m_sixteenBit->setChecked(false);
    m_sixteenBit->setChecked(true);
}
