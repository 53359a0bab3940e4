/*
 * Adapts a ListTable to Qt's model interface without keeping a copy of its data. The table's
 * before and after signals are turned into the matching begin and end calls, and reads go straight
 * to the table. A tick made in the view is written to the table, whose cellChanged signal then
 * comes back as dataChanged. Once the table is destroyed, the guarded pointer is null and the
 * model reports itself empty.
 */
#include "ListTableModel.h"

#include "ListTable.h"

#include <QBrush>
#include <QColor>

namespace {
const QColor kEvenRowShade(241, 244, 247);
const QColor kDuplicateText(255, 40, 40);
} // namespace

ListTableModel::ListTableModel(ListTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(&table)
{
    // Qt wants the last row inclusive: 2 rows from 3 on are rows 3 to 4. The call must come before
    // the table changes, and endInsertRows after it.
    connect(&table, &ListTable::rowsAboutToBeInserted, this, [this](int first, int count) {
        beginInsertRows(QModelIndex(), first, first + count - 1);
    });
    connect(&table, &ListTable::rowsInserted, this, [this] { endInsertRows(); });
    connect(&table, &ListTable::rowsAboutToBeRemoved, this, [this](int first, int count) {
        beginRemoveRows(QModelIndex(), first, first + count - 1);
    });
    connect(&table, &ListTable::rowsRemoved, this, [this] { endRemoveRows(); });
    // Moving row 1 to 3 therefore passes 4, while moving row 3 to 1 passes 1.
    connect(&table, &ListTable::rowAboutToBeMoved, this, [this](int from, int to) {
        // Qt counts a move downwards to the position before which the row lands.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    });
    connect(&table, &ListTable::rowMoved, this, [this] { endMoveRows(); });
    connect(&table, &ListTable::tableAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&table, &ListTable::tableReset, this, [this] { endResetModel(); });
    connect(&table, &ListTable::cellChanged, this, [this](int row, int column) {
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed);
    });
}

int ListTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() || !m_table ? 0 : m_table->rowCount();
}

int ListTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->columnCount();
}

QVariant ListTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_table)
        return QVariant();
    const ListTable::Cell cell = m_table->cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::CheckStateRole:
        if (cell.type == ListTable::CellType::CheckBox)
            return cell.checked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::BackgroundRole:
        if (index.row() % 2 == 0)
            return QBrush(kEvenRowShade);
        return QVariant();
    case Qt::ForegroundRole:
        // The tag is that of the cell itself, and it colours text in the first two columns only.
        if (cell.tag == QLatin1String("Duplicate") && index.column() <= 1)
            return QBrush(kDuplicateText);
        return QVariant();
    default:
        return QVariant();
    }
}

// Accepts nothing but the check state of a check-box cell; texts cannot be edited through the
// model.
bool ListTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_table || role != Qt::CheckStateRole
        || m_table->cellType(index.row(), index.column()) != ListTable::CellType::CheckBox)
        return false;
    m_table->setCellCheck(index.row(), index.column(),
                          value.value<Qt::CheckState>() == Qt::Checked);
    // Sent after the write, so receivers find the new state in the table. The dataChanged signal
    // needs no call here, as setCellCheck brings it about.
    emit cellAction(index.row(), index.column());
    return true;
}

Qt::ItemFlags ListTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Without this flag the delegate would draw the box but not let the user toggle it.
    if (index.isValid() && m_table
        && m_table->cellType(index.row(), index.column()) == ListTable::CellType::CheckBox)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // value() gives an empty text for a section past the headings.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_table)
        return m_table->headings().value(section);
    return QVariant();
}
