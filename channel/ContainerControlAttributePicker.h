#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The panel of the channel dialog in which the user picks a channel's attribute, types its
// coarse and fine DMX channels and its highlight value, and, for PAN, TILT and ZOOM, the
// physical range that seeds the channel's default ranges. It keeps no data of its own: the
// dialog reads the fields when it saves and its opener fills them when a channel is edited.
//
// The attribute list holds the attributes of the preset type the dialog's tab stands for
// (the workspace's channelDialogTab at the last refill), narrowed to those containing the typed
// text.
class Workspace;

class ContainerControlAttributePicker : public QWidget
{
    Q_OBJECT

public:
    // The size the channel dialog makes room for.
    static constexpr QSize kDesignSize {440, 196};

    explicit ContainerControlAttributePicker(Workspace &workspace, QWidget *parent = nullptr);
    ~ContainerControlAttributePicker() override;

    QString attributeText() const;
    // Sets the attribute box's text, which refills the list and redraws the physical rows.
    void setAttributeText(const QString &text);
    // Empties the attribute box and lists every attribute of the current preset type again,
    // also when the box was empty already (the dialog calls it when its tab changes).
    void clearAttribute();

    QString coarseText() const;
    void setCoarseText(const QString &text);
    // Setting a fine channel above 0 ticks the 16-bit box; emptying it clears the box.
    QString fineText() const;
    void setFineText(const QString &text);
    // While the 16-bit box is ticked, a new highlight value re-derives the fine channel from the
    // coarse one; an opener that keeps another fine channel sets the highlight first.
    QString highlightText() const;
    void setHighlightText(const QString &text);
    QString physicalEntry1Text() const;
    QString physicalEntry2Text() const;
    bool is16Bit() const;
    void set16Bit(bool on);
    void focusCoarse();
    void focusFine();

    // Shows the physical entry rows that `attribute` asks for (PAN, TILT, ZOOM, ignoring case)
    // with their captions and default cues; for any other attribute hides both rows and
    // empties them.
    void DrawPhysicalEntry(const QString &attribute);

    QSize sizeHint() const override { return kDesignSize; }

signals:
    // The attribute box's text or choice changed, or the box was pressed: the dialog brings its
    // colour-mix shortcut buttons up to date. Carries the box's text at that moment.
    void attributeTextChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Refills the list for the current preset type and `text`; false when the query failed,
    // in which case the list is left as it was.
    bool refillList(const QString &text);
    void attributeEdited(const QString &text);
    void sixteenBitToggled(bool on);
    void fineEdited(const QString &text);
    void rederiveFine();

    Workspace &m_workspace;
    QComboBox *m_attribute = nullptr;
    QLineEdit *m_coarse = nullptr;
    QLineEdit *m_fine = nullptr;
    QCheckBox *m_sixteenBit = nullptr;
    QLineEdit *m_highlight = nullptr;
    QLabel *m_physLabel[2] = {};
    QLineEdit *m_physEntry[2] = {};
    QLabel *m_physUnits[2] = {};
};
