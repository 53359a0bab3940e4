#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One of the editor's two lists held as data: rows of cells, each with a visible text, a
// hidden tag and, in check-box cells, a ticked state. Every part of the program addresses the
// lists by row and column index; the widgets only display them and follow the signals.
class ListTable : public QObject
{
    Q_OBJECT

public:
    enum class CellType { Plain, CheckBox };
    enum class SelectionMode { Single, Multiple };

    // Top border styles of a cell: none, or the double thin line that marks a DMX break.
    enum : int { BorderNone = 1, BorderDoubleThin = 5 };

    struct Cell
    {
        QString text;
        QString tag;
        bool checked = false;
        CellType type = CellType::Plain;
        int borderTop = BorderNone;
    };

    // `widths` are the relative column widths ("1.5*"); a width of 0 hides the column.
    ListTable(const QStringList &headings, const QList<double> &widths,
              SelectionMode selectionMode, QObject *parent = nullptr);

    int columnCount() const { return m_headings.size(); }
    QStringList headings() const { return m_headings; }
    QList<double> columnWidths() const { return m_widths; }
    SelectionMode selectionMode() const { return m_selectionMode; }

    int rowCount() const { return m_rows.size(); }
    // Index of the row added or inserted last; -1 before any.
    int lastAddedRowIndex() const { return m_lastAdded; }

    // Appends a row whose column 0 holds `firstColumnText`, the other cells empty.
    void addRow(const QString &firstColumnText = QString());
    // Inserts an empty row at `index`; an index at or past the end appends.
    void insertRow(int index, const QString &firstColumnText = QString());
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
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    CellType cellType(int row, int column) const;
    void setCellType(int row, int column, CellType type);
    int cellBorderTop(int row, int column) const;
    void setCellBorderTop(int row, int column, int style);
    Cell cell(int row, int column) const;

    // The selected row with the lowest index, -1 when none is selected.
    int listIndex() const;
    // Selects exactly this row (or none for -1).
    void setListIndex(int row);
    bool isSelected(int row) const;
    // In single selection, selecting a row deselects the others.
    void setSelected(int row, bool selected);
    QList<int> selectedRows() const;

    void scrollToRow(int row);
    void repaint();

signals:
    // Views hear of a change before and after it, as Qt's item models require.
    void rowsAboutToBeInserted(int first, int count);
    void rowsInserted(int first, int count);
    void rowsAboutToBeRemoved(int first, int count);
    void rowsRemoved(int first, int count);
    void rowAboutToBeMoved(int from, int to);
    void rowMoved(int from, int to);
    void tableAboutToBeReset();
    void tableReset();
    void cellChanged(int row, int column);
    void selectionChanged();
    void scrollRequested(int row);
    void repaintRequested();

private:
    struct Row
    {
        QList<Cell> cells;
        bool selected = false;
    };

    bool contains(int row, int column) const;
    Row makeRow(const QString &firstColumnText) const;

    QStringList m_headings;
    QList<double> m_widths;
    SelectionMode m_selectionMode;
    QList<Row> m_rows;
    int m_lastAdded = -1;
};
