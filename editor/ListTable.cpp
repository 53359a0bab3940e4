/*
 * Holds the rows of a list and announces each change by signal, so that models and views can
 * follow without being known here. Structural changes are bracketed by a signal before and one
 * after the change to m_rows; cell changes are signalled once, afterwards, and only if the value
 * differs. The selection is a flag within each row, so it travels with the row when others are
 * inserted, removed or moved around it.
 */
#include "ListTable.h"

ListTable::ListTable(const QStringList &headings, const QList<double> &widths,
                     SelectionMode selectionMode, QObject *parent)
    : QObject(parent), m_headings(headings), m_widths(widths), m_selectionMode(selectionMode)
{
    // Headings and widths are parallel lists, one entry per column.
    Q_ASSERT(headings.size() == widths.size());
}

bool ListTable::contains(int row, int column) const
{
    return row >= 0 && row < m_rows.size() && column >= 0 && column < m_headings.size();
}

ListTable::Row ListTable::makeRow(const QString &firstColumnText) const
{
    Row row;
    // Every row gets a cell per heading, which is why contains() can check the column against the
    // headings alone.
    row.cells.resize(m_headings.size());
    if (!row.cells.isEmpty())
        row.cells[0].text = firstColumnText;
    return row;
}

void ListTable::addRow(const QString &firstColumnText)
{
    insertRow(m_rows.size(), firstColumnText);
}

void ListTable::insertRow(int index, const QString &firstColumnText)
{
    // The clamped index is used for the signals too, so they name the row's real place: in a list
    // of 3 rows, -2 becomes 0 and 9 becomes 3.
    const int at = qBound(0, index, int(m_rows.size()));
    emit rowsAboutToBeInserted(at, 1);
    m_rows.insert(at, makeRow(firstColumnText));
    m_lastAdded = at;
    emit rowsInserted(at, 1);
}

void ListTable::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Read before the removal, since the flag disappears with the row; the signal waits until the
    // row is gone so that listeners see the final rows.
    const bool wasSelected = m_rows.at(row).selected;
    emit rowsAboutToBeRemoved(row, 1);
    m_rows.removeAt(row);
    emit rowsRemoved(row, 1);
    if (wasSelected)
        emit selectionChanged();
}

void ListTable::removeAllRows()
{
    if (m_rows.isEmpty())
        return;
    emit tableAboutToBeReset();
    m_rows.clear();
    m_lastAdded = -1;
    emit tableReset();
    emit selectionChanged();
}

void ListTable::moveRow(int from, int to)
{
    if (from < 0 || from >= m_rows.size())
        return;
    // The last valid target is size - 1, because the row is taken out before it is put back: with
    // 3 rows, a move from 0 to 9 ends at 2.
    const int target = qBound(0, to, int(m_rows.size()) - 1);
    if (target == from)
        return;
    emit rowAboutToBeMoved(from, target);
    m_rows.move(from, target);
    emit rowMoved(from, target);
}

QString ListTable::cellText(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).cells.at(column).text : QString();
}

void ListTable::setCellText(int row, int column, const QString &text)
{
    // Writing the same text again emits nothing, which spares the views an update; the other cell
    // setters work alike.
    if (!contains(row, column) || m_rows.at(row).cells.at(column).text == text)
        return;
    m_rows[row].cells[column].text = text;
    emit cellChanged(row, column);
}

QString ListTable::cellTag(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).cells.at(column).tag : QString();
}

void ListTable::setCellTag(int row, int column, const QString &tag)
{
    if (!contains(row, column) || m_rows.at(row).cells.at(column).tag == tag)
        return;
    m_rows[row].cells[column].tag = tag;
    emit cellChanged(row, column);
}

bool ListTable::cellCheck(int row, int column) const
{
    return contains(row, column) && m_rows.at(row).cells.at(column).checked;
}

void ListTable::setCellCheck(int row, int column, bool checked)
{
    if (!contains(row, column) || m_rows.at(row).cells.at(column).checked == checked)
        return;
    m_rows[row].cells[column].checked = checked;
    emit cellChanged(row, column);
}

ListTable::CellType ListTable::cellType(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).cells.at(column).type : CellType::Plain;
}

void ListTable::setCellType(int row, int column, CellType type)
{
    if (!contains(row, column) || m_rows.at(row).cells.at(column).type == type)
        return;
    m_rows[row].cells[column].type = type;
    emit cellChanged(row, column);
}

int ListTable::cellBorderTop(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).cells.at(column).borderTop : int(BorderNone);
}

void ListTable::setCellBorderTop(int row, int column, int style)
{
    if (!contains(row, column) || m_rows.at(row).cells.at(column).borderTop == style)
        return;
    m_rows[row].cells[column].borderTop = style;
    emit cellChanged(row, column);
}

// Gives a copy of the whole cell, so a caller reads all its properties with one range check.
ListTable::Cell ListTable::cell(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).cells.at(column) : Cell();
}

int ListTable::listIndex() const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).selected)
            return row;
    }
    return -1;
}

// A row outside the list matches no index, so it clears the selection just as -1 does. The signal
// follows the loop, when the selection is complete, and is left out if nothing changed.
void ListTable::setListIndex(int row)
{
    bool changed = false;
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool selected = i == row;
        if (m_rows.at(i).selected != selected) {
            m_rows[i].selected = selected;
            changed = true;
        }
    }
    if (changed)
        emit selectionChanged();
}

bool ListTable::isSelected(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).selected;
}

void ListTable::setSelected(int row, bool selected)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Goes through setListIndex so that the old row is cleared and the new one set under a single
    // signal. Deselecting takes the path below in both modes.
    if (selected && m_selectionMode == SelectionMode::Single) {
        setListIndex(row);
        return;
    }
    if (m_rows.at(row).selected == selected)
        return;
    m_rows[row].selected = selected;
    emit selectionChanged();
}

QList<int> ListTable::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).selected)
            rows << row;
    }
    return rows;
}

void ListTable::scrollToRow(int row)
{
    // A stale row is dropped here, so views are asked to scroll only to rows that exist.
    if (row >= 0 && row < m_rows.size())
        emit scrollRequested(row);
}

void ListTable::repaint()
{
    emit repaintRequested();
}
