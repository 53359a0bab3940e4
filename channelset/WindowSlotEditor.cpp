/*
 * Edits one wheel slot in fields whose state the class keeps beside the controls. editSlot loads a
 * slot and the lookup for other slots, then opens the dialog and returns at once. From there a
 * turn of the number, a gel picked from the list or the colour chooser rewrites the name field or
 * the colour held in m_colour and m_hasColour, and showColour brings the button and its text in
 * line. save reads the fields back through slot and emits the result; nothing is written to the
 * wheel here.
 */
#include "WindowSlotEditor.h"

#include "core/Platform.h"
#include "edit/Workspace.h"
#include "widgets/Controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Enough gels to choose from while typing; the search narrows the rest.
constexpr int kMostGelsListed = 200;
// Slot numbers as the set list shows them, from 1.
constexpr int kHighestSlot = 9999;

} // namespace

// The window hints leave a title bar without a close button, so the dialog is left by Save, Cancel
// or Escape.
WindowSlotEditor::WindowSlotEditor(Workspace &workspace, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("WindowSlotEditor"));
    setWindowTitle(QStringLiteral("Wheel Media"));
    // Over the set dialog only: the main window stays usable as with the set dialog itself.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kDesignSize);
    resize(kDesignSize);

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    makeLabel(this, "LabelSlot", QStringLiteral("Slot:"), {12, 12, 110, 24}, right);
    m_number = new QSpinBox(this);
    m_number->setObjectName(QStringLiteral("SpinBoxSlot"));
    m_number->setGeometry(128, 12, 80, 24);
    m_number->setRange(1, kHighestSlot);
    m_number->setToolTip(QStringLiteral("The slot's place on the wheel, counted from 1"));

    makeLabel(this, "LabelMediaName", QStringLiteral("Media Name:"), {12, 46, 110, 24}, right);
    m_name = makeField(this, "TextFieldMediaName", {128, 46, 280, 24});

    QLabel *gelCaption
        = makeLabel(this, "LabelGel", QStringLiteral("Gel:"), {12, 80, 110, 24}, right);
    m_search = makeField(this, "TextFieldGelSearch", {128, 80, 120, 24});
    m_search->setPlaceholderText(QStringLiteral("number or name"));
    m_search->setToolTip(
        QStringLiteral("Finds gels of the swatch books by number (106) or by name (red)"));
    m_gels = new QComboBox(this);
    m_gels->setObjectName(QStringLiteral("PopupMenuGels"));
    m_gels->setGeometry(254, 80, 154, 24);
    m_gels->setEnabled(false);

    QLabel *colourCaption
        = makeLabel(this, "LabelColour", QStringLiteral("Colour:"), {12, 114, 110, 24}, right);
    m_colourButton = makeButton(this, "PushButtonColour", QString(), {128, 114, 40, 24},
        QStringLiteral("Choose the colour"));
    // Without auto-default, Enter pressed while this button has the focus goes to Save, the
    // default button.
    m_colourButton->setAutoDefault(false);
    m_colourText = makeLabel(this, "LabelColourText", QString(), {176, 114, 232, 24});
    // These widgets appear and disappear together: editSlot shows or hides the whole list at once.
    m_colourRow = {gelCaption, m_search, m_gels, colourCaption, m_colourButton, m_colourText};

    QPushButton *cancel
        = makeButton(this, "PushButtonCancel", QStringLiteral("Cancel"), {222, 152, 90, 30});
    cancel->setAutoDefault(false);
    m_save = makeButton(this, "PushButtonSave", QStringLiteral("Save"), {318, 152, 90, 30});
    m_save->setDefault(true);

    // valueChanged also fires when code sets the number, which editSlot has to allow for.
    connect(m_number, &QSpinBox::valueChanged, this, &WindowSlotEditor::numberChanged);
    connect(m_search, &QLineEdit::textChanged, this, &WindowSlotEditor::searchGels);
    connect(m_gels, &QComboBox::activated, this, &WindowSlotEditor::takeGel);
    connect(m_colourButton, &QPushButton::clicked, this, &WindowSlotEditor::chooseColour);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &WindowSlotEditor::save);
}

void WindowSlotEditor::editSlot(const WheelStore::Slot &slot, bool colours, StoredSlot stored)
{
    m_colours = colours;
    // The lookup is emptied before the number is set, so that numberChanged returns early instead
    // of asking the previous opening's lookup. The new one goes in only once the number stands.
    m_stored = {};
    m_given = slot;
    // Slots count from 0 inside and from 1 on screen: slot 4 shows as 5.
    m_number->setValue(slot.number + 1);
    m_stored = std::move(stored);
    m_name->setText(slot.mediaName);
    // The flag tells "no colour" apart from a real one, since m_colour holds some value either
    // way.
    m_hasColour = slot.colour.has_value();
    m_colour = slot.colour.value_or(RgbColour {});
    // Clearing a search that held text runs searchGels through textChanged, so the results are
    // emptied after it.
    m_search->clear();
    m_found.clear();
    m_gels->clear();
    m_gels->setEnabled(false);
    for (QWidget *widget : std::as_const(m_colourRow))
        widget->setVisible(colours);
    showColour();
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
    // Over the middle of the set dialog, whatever the desktop would choose.
    if (QWidget *over = parentWidget())
        move(over->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    open();
}

WheelStore::Slot WindowSlotEditor::slot() const
{
    WheelStore::Slot slot;
    slot.number = m_number->value() - 1;
    slot.mediaName = m_name->text().trimmed();
    // A colour the wheel's rows do not show (a gobo's, from a file) stays as it came.
    if (m_hasColour)
        slot.colour = m_colour;
    return slot;
}

// Turning to 5 asks the lookup for slot 4. Without a medium there, the fields return to the one
// editSlot was given, so a name typed since then is replaced in both cases.
void WindowSlotEditor::numberChanged(int shown)
{
    if (!m_stored)
        return;
    const std::optional<WheelStore::Slot> held = m_stored(shown - 1);
    const WheelStore::Slot &medium = held ? *held : m_given;
    m_name->setText(medium.mediaName);
    m_hasColour = medium.colour.has_value();
    m_colour = medium.colour.value_or(RgbColour {});
    showColour();
}

void WindowSlotEditor::searchGels(const QString &text)
{
    // m_found and the pop-up are filled in the same order, so takeGel can use the pop-up's index
    // directly in m_found.
    m_found = GelString::gelsByNumberOrName(m_workspace.connection(), text, kMostGelsListed);
    m_gels->clear();
    for (const GelString::Gel &gel : std::as_const(m_found)) {
        m_gels->addItem(QStringLiteral("%1 %2 %3").arg(gel.swatchBook, gel.number, gel.name));
    }
    m_gels->setEnabled(!m_found.isEmpty());
    // Nothing is taken until the technician picks a gel.
    m_gels->setCurrentIndex(-1);
}

// Runs on the user's choice alone: activated is not emitted when searchGels changes the index
// itself. The slot number stays as it is.
void WindowSlotEditor::takeGel(int entry)
{
    if (entry < 0 || entry >= m_found.size())
        return;
    const GelString::Gel &gel = m_found.at(entry);
    m_name->setText(GelString::frameName(gel));
    m_colour = GelString::colourFromText(gel.colour);
    m_hasColour = true;
    showColour();
}

void WindowSlotEditor::chooseColour()
{
    // The chooser works on a copy, starting from white when there is no colour, so cancelling
    // leaves the medium untouched.
    RgbColour colour = m_hasColour ? m_colour : RgbColour {255, 255, 255};
    if (!m_workspace.platform().chooseColour(QStringLiteral("Select a Colour"), &colour))
        return;
    m_colour = colour;
    m_hasColour = true;
    showColour();
}

void WindowSlotEditor::save()
{
    emit slotSaved(slot());
    accept();
}

// Has to follow each change of m_colour or m_hasColour, as nothing else refreshes the button. An
// empty style sheet takes a former colour off it.
void WindowSlotEditor::showColour()
{
    if (!m_hasColour) {
        m_colourButton->setStyleSheet(QString());
        m_colourText->setText(QStringLiteral("none"));
        return;
    }
    m_colourButton->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                      .arg(m_colour.red)
                                      .arg(m_colour.green)
                                      .arg(m_colour.blue));
    m_colourText->setText(GelString::colourText(m_colour));
}
