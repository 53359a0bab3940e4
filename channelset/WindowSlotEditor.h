#pragma once

#include "db/GelString.h"
#include "edit/WheelStore.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Workspace;

// The wheel medium of one set, edited from the set dialog's "Wheel Media:" row: the slot's
// number on its wheel (counted from 1, as the set list shows it), the medium's name and, on a
// colour wheel, its colour, chosen or taken from a gel of the shipped swatch books found by
// number or name. A gobo's medium is its name alone. Save hands the slot to the set dialog,
// which stores it with the set.
class WindowSlotEditor : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize {420, 196};

    WindowSlotEditor(Workspace &workspace, QWidget *parent);

    // What the wheel holds in a slot (by its number from 0), for a number the technician
    // turns to.
    using StoredSlot = std::function<std::optional<WheelStore::Slot>(int number)>;

    // Fills the fields from `slot`, with the colour rows for a wheel with colours, and shows
    // the dialog over its parent. Turning to another slot number shows that slot's medium
    // when the wheel has it, so that saving does not write this medium over it.
    void editSlot(const WheelStore::Slot &slot, bool colours, StoredSlot stored = {});
    // The slot as the fields give it.
    WheelStore::Slot slot() const;

    // Searches the swatch books for `text` and lists what it finds.
    void searchGels(const QString &text);
    // Takes the gel listed at `entry`: its name and colour become the medium's.
    void takeGel(int entry);
    // Asks for the colour with the desktop's colour chooser.
    void chooseColour();
    void save();

signals:
    void slotSaved(const WheelStore::Slot &slot);

private:
    void showColour();
    void numberChanged(int shown);

    Workspace &m_workspace;
    QSpinBox *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QList<QWidget *> m_colourRow;
    QLineEdit *m_search = nullptr;
    QComboBox *m_gels = nullptr;
    QPushButton *m_colourButton = nullptr;
    QLabel *m_colourText = nullptr;
    QPushButton *m_save = nullptr;
    QList<GelString::Gel> m_found;
    bool m_colours = true;
    StoredSlot m_stored;
    // The medium the fields showed before a turn to a slot the wheel has, to show again when
    // the technician turns back to a number the wheel does not have.
    WheelStore::Slot m_given;
    RgbColour m_colour;
    bool m_hasColour = false;
};
