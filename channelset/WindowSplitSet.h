#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;

// "Split into…" of the set dialog: how many sets of equal width the set being made becomes,
// their names (one a line, optional), and for a wheel whether each selects a slot of its own.
// The set dialog stores the split.
class WindowSplitSet : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize {320, 250};

    explicit WindowSplitSet(QWidget *parent);

    // Shows the dialog over its parent, the slot box for a wheel sub-attribute only.
    void ask(bool wheel);
    int count() const;
    // The names given, one a line, blank lines kept as "no name given".
    QStringList names() const;
    bool ownSlots() const;
    void split();

signals:
    void splitAsked(int count, const QStringList &names, bool ownSlots);

private:
    QSpinBox *m_count = nullptr;
    QPlainTextEdit *m_names = nullptr;
    QCheckBox *m_ownSlots = nullptr;
};
