#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QItemSelectionModel;

// One of the editor's two lists: rows of cells, each with a visible text, a hidden tag and, in
// check-box cells, a ticked state. The editor's algorithms address cells by row and column
// (cellText, cellTag, setCellCheck, ...); views read the same cells through Qt's roles, where a
// tag appears under the role of what it means in its column (break number, collision mark,
// slot colour, ...). The list owns the selection its views share.
class ListTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class CellType { Plain, CheckBox };
    enum class SelectionMode { Single, Multiple };

    // Top border styles of a cell: none, or the double thin line that marks a DMX break.
    enum : int { BorderNone = 1, BorderDoubleThin = 5 };

    enum Role : int {
        // The raw tag of any cell.
        TagRole = Qt::UserRole + 1,
        CellTypeRole,
        TopBorderRole,
        // What the tags carry, each in its own column.
        BreakNumberRole, // int: the DMX break of a channel
        CollisionRole, // bool: the number collides within its DMX break
        SlotColourRole, // uint 0xRRGGBB of a wheel slot's medium; no value when none or black
        SlotFromRole, // text: the slot's own from value
        SlotToRole, // text: the slot's own to value
        DefaultValueRole, // text: the channel's default DMX value
        // int: which of the channel's functions of one sub-attribute a set belongs to (1, 2,
        // ...); no value when the sub-attribute has one function. Shown after the text.
        FunctionNumberRole,
        // Lists whose rows stand for a colour (the scroller wizard's gels and frames).
        RowColourRole, // uint 0xRRGGBB filling every cell of the row, black included
        LightTextRole, // bool: the row's text is drawn white on its dark fill
    };

    struct Cell
    {
        QString text;
        QString tag;
        bool checked = false;
        CellType type = CellType::Plain;
        int borderTop = BorderNone;
        // The check found the cell's number or name on another channel too.
        bool duplicate = false;

        bool operator==(const Cell &other) const
        {
            return text == other.text && tag == other.tag && checked == other.checked
                && type == other.type && borderTop == other.borderTop
                && duplicate == other.duplicate;
        }
        bool operator!=(const Cell &other) const { return !(*this == other); }
    };
    using Row = QList<Cell>;

    // Everything the list holds, as one value: its rows, which are selected and which is
    // current. Taking one is cheap (the rows are shared until either side changes).
    struct Contents
    {
        QList<Row> rows;
        int lastAdded = -1;
        QList<int> selected;
        int current = -1;
    };

    // `widths` are the relative column widths ("1.5*"); a width of 0 hides the column.
    // `tagRoles` names, per column, the role under which that column's tag is shown.
    ListTable(const QStringList &headings, const QList<double> &widths, SelectionMode selectionMode,
        const QHash<int, int> &tagRoles, QObject *parent = nullptr);

    QStringList headings() const { return m_headings; }
    QList<double> columnWidths() const { return m_widths; }
    SelectionMode selectionMode() const { return m_selectionMode; }
    QItemSelectionModel *selectionModel() const { return m_selection; }

    using QAbstractTableModel::columnCount;
    using QAbstractTableModel::rowCount;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // A view's tick only asks (checkToggleRequested): the program's own handlers decide what a
    // tick does, so no state lives in a view.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
        const QModelIndex &destinationParent, int destinationChild) override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;

    Contents contents() const;
    // Puts the list back as `contents` holds it; the views are told once.
    void restore(const Contents &contents);
    const QList<Row> &rows() const { return m_rows; }

    // Index of the row added or inserted last; -1 before any.
    int lastAddedRowIndex() const { return m_lastAdded; }

    // Appends a row whose column 0 holds `firstColumnText`, the other cells empty.
    void addRow(const QString &firstColumnText = QString());
    // Inserts an empty row at `index`; an index at or past the end appends.
    void insertRow(int index, const QString &firstColumnText = QString());
    // Appends whole rows at once (a load); each row is padded or cut to the column count.
    void appendRows(const QList<Row> &rows);
    void removeRow(int row);
    void removeAllRows();
    // Moves a row as a drag does: afterwards it stands at `to`.
    void moveRow(int from, int to);

    // Reads outside the table give the empty cell; writes outside it are ignored, so a stale
    // index from an earlier selection cannot corrupt another row.
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    QString cellTag(int row, int column) const;
    void setCellTag(int row, int column, const QString &tag);
    bool cellDuplicate(int row, int column) const;
    void setCellDuplicate(int row, int column, bool duplicate);
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    CellType cellType(int row, int column) const;
    void setCellType(int row, int column, CellType type);
    int cellBorderTop(int row, int column) const;
    void setCellBorderTop(int row, int column, int style);
    Cell cell(int row, int column) const;

    // The selected row with the lowest index, -1 when none is selected.
    int listIndex() const;
    // Selects exactly this row (or none for -1) and makes it current, which scrolls the
    // views to it.
    void setListIndex(int row);
    bool isSelected(int row) const;
    // In single selection, selecting a row deselects the others.
    void setSelected(int row, bool selected);
    QList<int> selectedRows() const;
    // Makes the row current without changing the selection; views scroll to it.
    void scrollToRow(int row);

signals:
    // A view's user ticked or cleared a check-box cell.
    void checkToggleRequested(int row, int column, bool checked);
    // A view's user dropped row `from` so that it would stand at `to`; the program's own
    // handler moves it.
    void moveRequested(int from, int to);

private:
    bool contains(int row, int column) const;
    Row makeRow(const QString &firstColumnText) const;
    void changed(int row, int column, int role);

    QStringList m_headings;
    QList<double> m_widths;
    SelectionMode m_selectionMode;
    QHash<int, int> m_tagRoles;
    QList<Row> m_rows;
    int m_lastAdded = -1;
    QItemSelectionModel *m_selection;
};
