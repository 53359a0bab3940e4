/*
 * Asks how a set is to be split and reports the answer by signal, storing nothing itself. ask
 * resets the controls and opens the dialog without waiting; split closes it and emits what count,
 * names and ownSlots read from the controls, which keep their contents while hidden.
 */
#include "WindowSplitSet.h"

#include "widgets/Controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// A 16-bit channel has room for far more, but no wheel or macro list is longer.
constexpr int kMostSets = 512;

} // namespace

WindowSplitSet::WindowSplitSet(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WindowSplitSet"));
    setWindowTitle(QStringLiteral("Split into Steps"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kDesignSize);
    resize(kDesignSize);

    makeLabel(this, "LabelCount", QStringLiteral("Number of sets:"), {12, 12, 130, 24});
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("SpinBoxCount"));
    m_count->setGeometry(148, 12, 80, 24);
    // A split makes at least two sets, the number ask starts from.
    m_count->setRange(2, kMostSets);
    makeLabel(this, "LabelNames", QStringLiteral("Names, one a line:"), {12, 44, 296, 20});
    m_names = new QPlainTextEdit(this);
    m_names->setObjectName(QStringLiteral("TextNames"));
    m_names->setGeometry(12, 66, 296, 100);
    m_names->setPlaceholderText(QStringLiteral("Optional: the set's name and a number"));
    // Tab moves on to the next control instead of going into the names as a character.
    m_names->setTabChangesFocus(true);
    m_ownSlots = new QCheckBox(QStringLiteral("Each its own wheel slot"), this);
    m_ownSlots->setObjectName(QStringLiteral("CheckBoxOwnSlots"));
    m_ownSlots->setGeometry(12, 174, 296, 22);

    QPushButton *cancel
        = makeButton(this, "PushButtonCancel", QStringLiteral("Cancel"), {122, 208, 90, 30});
    cancel->setAutoDefault(false);
    QPushButton *split
        = makeButton(this, "PushButtonSplit", QStringLiteral("Split"), {218, 208, 90, 30});
    split->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(split, &QPushButton::clicked, this, &WindowSplitSet::split);
}

void WindowSplitSet::ask(bool wheel)
{
    // Each split starts afresh: names typed for one set are not another's.
    m_count->setValue(2);
    m_names->clear();
    m_ownSlots->setVisible(wheel);
    // For a wheel the box starts ticked; otherwise it is hidden and cleared.
    m_ownSlots->setChecked(wheel);
    m_count->setFocus(Qt::OtherFocusReason);
    m_count->selectAll();
    if (QWidget *over = parentWidget())
        move(over->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    open();
}

int WindowSplitSet::count() const
{
    return m_count->value();
}

QStringList WindowSplitSet::names() const
{
    // A line's place is its set's place, so only blank lines at the end are dropped: "Red", "",
    // "Blue", "" gives three entries, the second empty. The list may be shorter or longer than the
    // count.
    QStringList names = m_names->toPlainText().split(u'\n');
    while (!names.isEmpty() && names.last().trimmed().isEmpty())
        names.removeLast();
    return names;
}

bool WindowSplitSet::ownSlots() const
{
    // isHidden asks whether the box itself was hidden by ask. isVisible would be false here,
    // because split reads this after accept has closed the dialog around it.
    return !m_ownSlots->isHidden() && m_ownSlots->isChecked();
}

void WindowSplitSet::split()
{
    // The dialog closes first, so a slot connected directly to splitAsked runs with it already out
    // of the way.
    accept();
    emit splitAsked(count(), names(), ownSlots());
}
