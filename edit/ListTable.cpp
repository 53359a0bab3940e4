/*
 * Holds a table's rows of cells in memory, with the selection that belongs to them, and serves
 * both to a view. Cells are read through data() by role, where a per-column map decides which
 * extra role a column answers. A tick or a dropped row changes nothing here by itself: it goes out
 * as a signal, and whoever handles it calls setters such as setCellCheck() or moveRow(). Those
 * store the change and tell the view, and a cell setter given the value already stored stays
 * silent.
 */
#include "ListTable.h"

#include "core/TextNumber.h"

#include <QDataStream>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>

namespace {
const QString kRowsMimeType = QStringLiteral("application/x-rigwright-list-rows");
}

// The selection model is a child of the table, so rows can be selected, saved and restored with no
// view attached.
ListTable::ListTable(const QStringList &headings, const QList<double> &widths,
    SelectionMode selectionMode, const QHash<int, int> &tagRoles, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headings(headings)
    , m_widths(widths)
    , m_selectionMode(selectionMode)
    , m_tagRoles(tagRoles)
    , m_selection(new QItemSelectionModel(this, this))
{
    // Headings and widths are matched by position; a debug build stops here when their counts
    // differ.
    Q_ASSERT(headings.size() == widths.size());
}

int ListTable::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant ListTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !contains(index.row(), index.column()))
        return QVariant();
    const Cell &cell = m_rows.at(index.row()).at(index.column());
    // These roles are answered in whichever column asks; the roles further down belong to mapped
    // columns only.
    switch (role) {
    // Text "Shake" with tag "2" in such a column shows as "Shake (2)", while cellText() still
    // returns "Shake".
    case Qt::DisplayRole:
        // A sub-attribute that several functions of the channel share names which one.
        if (!cell.tag.isEmpty() && m_tagRoles.value(index.column(), -1) == FunctionNumberRole)
            return QString(cell.text + QStringLiteral(" (") + cell.tag + u')');
        return cell.text;
    case Qt::CheckStateRole:
        if (cell.type == CellType::CheckBox)
            return cell.checked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case TagRole: return cell.tag;
    case CellTypeRole: return int(cell.type);
    case TopBorderRole: return cell.borderTop;
    default: break;
    }
    // A column missing from the map yields -1, which matches none of the roles handled below, so
    // it answers nothing more.
    if (m_tagRoles.value(index.column(), -1) != role)
        return QVariant();
    switch (role) {
    // An empty tag gives no value at all, so a reader can tell it from function 0.
    case FunctionNumberRole: return cell.tag.isEmpty() ? QVariant() : QVariant(cell.tag.toInt());
    case BreakNumberRole: return int(numberFromText(cell.tag));
    // Unlike its neighbours this role reads the duplicate mark, not the tag; the map only decides
    // which columns show it.
    case CollisionRole: return cell.duplicate;
    case SlotColourRole: {
        // "r g b"; an empty tag or one of only the separating spaces is no colour, and black
        // is never painted.
        const QStringList parts = cell.tag.split(u' ');
        // Each part is clamped to 0..255 before it is shifted, otherwise a larger number would
        // spill into the next colour. A missing part is read as empty text.
        const auto channel = [&parts](int i) {
            return uint(qBound<qint64>(qint64(0), numberFromText(parts.value(i)), qint64(255)));
        };
        // "255 128 0" becomes 0xFF8000: 255 in the top byte, 128 in the middle, 0 at the bottom.
        const uint rgb = channel(0) << 16 | channel(1) << 8 | channel(2);
        return rgb == 0 ? QVariant() : QVariant(rgb);
    }
    case SlotFromRole:
    case SlotToRole:
    case DefaultValueRole: return cell.tag;
    default: return QVariant();
    }
}

bool ListTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole
        || cellType(index.row(), index.column()) != CellType::CheckBox)
        return false;
    // Only a full tick counts as ticked; a partial one is sent as a request to clear.
    emit checkToggleRequested(
        index.row(), index.column(), value.value<Qt::CheckState>() == Qt::Checked);
    // False, because nothing was stored here: the box changes once setCellCheck() is called, which
    // notifies the view itself.
    return false;
}

Qt::ItemFlags ListTable::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // The invalid index stands for the empty area around the rows; allowing drops there lets a row
    // be dragged to the end.
    if (!index.isValid())
        return result | Qt::ItemIsDropEnabled;
    result |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (cellType(index.row(), index.column()) == CellType::CheckBox)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant ListTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headings.value(section);
    return QVariant();
}

bool ListTable::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
    const QModelIndex &destinationParent, int destinationChild)
{
    // The destination is counted before the move. One from sourceRow to sourceRow + count would
    // leave the rows where they are, and Qt does not allow such a move to begin, so it is refused
    // first.
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0
        || sourceRow + count > m_rows.size() || destinationChild < 0
        || destinationChild > m_rows.size()
        || (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild);
    const QList<Row> moved = m_rows.mid(sourceRow, count);
    m_rows.remove(sourceRow, count);
    // Taking the rows out shifts everything below them up. Moving row 0 of A B C D to destination
    // 3 leaves B C D, so A goes in at 2, giving B C A D.
    const int at = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    for (int i = 0; i < count; ++i)
        m_rows.insert(at + i, moved.at(i));
    endMoveRows();
    return true;
}

Qt::DropActions ListTable::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList ListTable::mimeTypes() const
{
    return {kRowsMimeType};
}

QMimeData *ListTable::mimeData(const QModelIndexList &indexes) const
{
    // The view passes one index per cell, so a row of several columns arrives several times and is
    // noted once.
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && !rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << rows;
    auto *data = new QMimeData;
    data->setData(kRowsMimeType, encoded);
    return data;
}

bool ListTable::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (action != Qt::MoveAction || !data || !data->hasFormat(kRowsMimeType))
        return false;
    QList<int> rows;
    QDataStream stream(data->data(kRowsMimeType));
    stream >> rows;
    // One row moves at a time: a drag of several rows is refused, as is data that yields no row.
    if (rows.size() != 1)
        return false;
    // Dropped on a row: before it; dropped below the last row: at the end.
    const int destination = row >= 0 ? row : parent.isValid() ? parent.row() : int(m_rows.size());
    const int from = rows.constFirst();
    // Where the row stands once it has moved (a row moved down lands before the drop row).
    const int to = destination > from ? destination - 1 : destination;
    // Row 1 dropped before row 4 asks for position 3. Row 2 dropped on itself or just below itself
    // works out at 2 again, and no request is sent.
    if (to != from)
        emit moveRequested(from, to);
    // Nothing has moved yet; answering false keeps the view from removing the source row as
    // it would after a copy between models.
    return false;
}

bool ListTable::contains(int row, int column) const
{
    return row >= 0 && row < m_rows.size() && column >= 0 && column < m_headings.size();
}

ListTable::Row ListTable::makeRow(const QString &firstColumnText) const
{
    // Each row gets one cell per heading. contains() relies on this, as it checks the column
    // against the headings and not against the row.
    Row row(m_headings.size());
    if (!row.isEmpty())
        row[0].text = firstColumnText;
    return row;
}

void ListTable::changed(int row, int column, int role)
{
    const QModelIndex at = index(row, column);
    // Where the column's mapped role is derived from the tag, a tag change alters that role's
    // value too, so both are announced.
    QList<int> roles {role};
    if (role == TagRole && m_tagRoles.contains(column))
        roles << m_tagRoles.value(column);
    emit dataChanged(at, at, roles);
}

void ListTable::addRow(const QString &firstColumnText)
{
    insertRow(int(m_rows.size()), firstColumnText);
}

void ListTable::insertRow(int index, const QString &firstColumnText)
{
    // An index out of range is clamped, not refused: -3 inserts at the top, and one past the end
    // appends.
    const int at = qBound(0, index, int(m_rows.size()));
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, makeRow(firstColumnText));
    // Set before endInsertRows(), so that code reacting to the insertion already finds the new row
    // here.
    m_lastAdded = at;
    endInsertRows();
}

void ListTable::appendRows(const QList<Row> &rows)
{
    // An empty insertion would give Qt a last row before the first, which it does not accept.
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows.reserve(first + rows.size());
    for (Row row : rows) {
        // Short rows are padded with default cells and long ones cut, which keeps one cell per
        // heading.
        row.resize(m_headings.size());
        m_rows.append(std::move(row));
    }
    m_lastAdded = int(m_rows.size()) - 1;
    endInsertRows();
}

ListTable::Contents ListTable::contents() const
{
    const QModelIndex current = m_selection->currentIndex();
    return {m_rows, m_lastAdded, selectedRows(), current.isValid() ? current.row() : -1};
}

void ListTable::restore(const Contents &contents)
{
    // Cleared while the old rows still stand, so listeners hear of the deselection; the reset
    // would drop it silently.
    m_selection->clear();
    beginResetModel();
    m_rows = contents.rows;
    m_lastAdded = contents.lastAdded;
    endResetModel();
    // Ranges run across all columns because isSelected() asks whether the whole row is selected.
    // Rows that no longer exist are skipped.
    QItemSelection selection;
    for (const int row : contents.selected) {
        if (row >= 0 && row < m_rows.size())
            selection.select(index(row, 0), index(row, columnCount() - 1));
    }
    // The current row is set without touching the selection, which then follows in a single
    // change.
    if (contents.current >= 0 && contents.current < m_rows.size())
        m_selection->setCurrentIndex(index(contents.current, 0), QItemSelectionModel::NoUpdate);
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ListTable::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ListTable::removeAllRows()
{
    if (m_rows.isEmpty())
        return;
    // Cleared first and out loud: a reset alone drops the selection without telling anyone.
    m_selection->clear();
    beginResetModel();
    m_rows.clear();
    m_lastAdded = -1;
    endResetModel();
}

void ListTable::moveRow(int from, int to)
{
    if (from < 0 || from >= m_rows.size())
        return;
    // `to` is the row's final position. In five rows, moving 1 to 9 is clamped to 4 and passed on
    // as destination 5, which moveRows() turns back into 4.
    const int target = qBound(0, to, int(m_rows.size()) - 1);
    if (target == from)
        return;
    // Qt counts a move downwards to the position before which the row lands.
    moveRows(QModelIndex(), from, 1, QModelIndex(), target > from ? target + 1 : target);
}

QString ListTable::cellText(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).at(column).text : QString();
}

void ListTable::setCellText(int row, int column, const QString &text)
{
    if (!contains(row, column) || m_rows.at(row).at(column).text == text)
        return;
    m_rows[row][column].text = text;
    changed(row, column, Qt::DisplayRole);
}

QString ListTable::cellTag(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).at(column).tag : QString();
}

void ListTable::setCellTag(int row, int column, const QString &tag)
{
    if (!contains(row, column) || m_rows.at(row).at(column).tag == tag)
        return;
    m_rows[row][column].tag = tag;
    changed(row, column, TagRole);
}

bool ListTable::cellDuplicate(int row, int column) const
{
    return contains(row, column) && m_rows.at(row).at(column).duplicate;
}

void ListTable::setCellDuplicate(int row, int column, bool duplicate)
{
    if (!contains(row, column) || m_rows.at(row).at(column).duplicate == duplicate)
        return;
    m_rows[row][column].duplicate = duplicate;
    changed(row, column, CollisionRole);
}

bool ListTable::cellCheck(int row, int column) const
{
    return contains(row, column) && m_rows.at(row).at(column).checked;
}

// Stores the tick without emitting checkToggleRequested(), so a handler of that signal can call
// this without setting it off again.
void ListTable::setCellCheck(int row, int column, bool checked)
{
    if (!contains(row, column) || m_rows.at(row).at(column).checked == checked)
        return;
    m_rows[row][column].checked = checked;
    changed(row, column, Qt::CheckStateRole);
}

ListTable::CellType ListTable::cellType(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).at(column).type : CellType::Plain;
}

// The type decides whether data() offers a check state and flags() lets the user tick the cell.
// The stored tick is left as it is.
void ListTable::setCellType(int row, int column, CellType type)
{
    if (!contains(row, column) || m_rows.at(row).at(column).type == type)
        return;
    m_rows[row][column].type = type;
    changed(row, column, CellTypeRole);
}

int ListTable::cellBorderTop(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).at(column).borderTop : int(BorderNone);
}

void ListTable::setCellBorderTop(int row, int column, int style)
{
    if (!contains(row, column) || m_rows.at(row).at(column).borderTop == style)
        return;
    m_rows[row][column].borderTop = style;
    changed(row, column, TopBorderRole);
}

// Returns a copy; changing it does not change the table.
ListTable::Cell ListTable::cell(int row, int column) const
{
    return contains(row, column) ? m_rows.at(row).at(column) : Cell();
}

// The topmost selected row, or -1 when none is; the current index plays no part.
int ListTable::listIndex() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst();
}

void ListTable::setListIndex(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        // Only the selection goes; the current index stays where it was.
        m_selection->clearSelection();
        return;
    }
    m_selection->setCurrentIndex(
        index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListTable::isSelected(int row) const
{
    return row >= 0 && row < m_rows.size() && m_selection->isRowSelected(row, QModelIndex());
}

void ListTable::setSelected(int row, bool selected)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // In single mode a new selection must replace the old one; deselecting takes the ordinary path
    // below.
    if (selected && m_selectionMode == SelectionMode::Single) {
        setListIndex(row);
        return;
    }
    if (isSelected(row) == selected)
        return;
    m_selection->select(index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
            | QItemSelectionModel::Rows);
}

QList<int> ListTable::selectedRows() const
{
    QList<int> rows;
    // Ranges come in no set row order, and one row can lie in several, hence the duplicate check
    // and the sort.
    for (const QItemSelectionRange &range : m_selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!rows.contains(row))
                rows << row;
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListTable::scrollToRow(int row)
{
    // Works through the current index, which an attached view normally scrolls to; the selection
    // is left alone.
    if (row >= 0 && row < m_rows.size())
        m_selection->setCurrentIndex(index(row, 0), QItemSelectionModel::NoUpdate);
}
