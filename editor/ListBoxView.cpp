/*
 * Displays a ListTable through a ListTableModel and keeps the selection of both the same. A
 * selection made in the view is copied to the table, and one made in the table is copied to the
 * view; m_syncing stops either copy from setting off the other. Clicks, focus moves and ticked
 * boxes leave as signals with row and column, and the column widths are recomputed on every
 * resize.
 */
#include "ListBoxView.h"

#include "ListTable.h"
#include "ListTableModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>

ListBoxView::ListBoxView(ListTable &table, QWidget *parent)
    : QTableView(parent), m_table(table), m_model(new ListTableModel(table, this))
{
    // Comes first: the column settings and the selectionModel() connected below exist only once a
    // model is set.
    setModel(m_model);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(table.selectionMode() == ListTable::SelectionMode::Single
                         ? QAbstractItemView::SingleSelection
                         : QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QList<double> widths = table.columnWidths();
    for (int column = 0; column < widths.size(); ++column)
        setColumnHidden(column, widths.at(column) <= 0.0);

    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        emit cellClicked(index.row(), index.column());
    });
    connect(m_model, &ListTableModel::cellAction, this, &ListBoxView::cellAction);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListBoxView::selectionFromView);
    connect(&table, &ListTable::selectionChanged, this, &ListBoxView::selectionFromTable);
    connect(&table, &ListTable::scrollRequested, this,
            [this](int row) { scrollTo(m_model->index(row, 0)); });
    connect(&table, &ListTable::repaintRequested, this, [this] { viewport()->update(); });
}

void ListBoxView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

// Shares the viewport width among the visible columns in proportion to their weights. With weights
// 1, 0, 2 and 100 pixels, column 0 gets 33, column 1 is skipped and column 2 gets the remaining
// 67.
void ListBoxView::applyColumnWidths()
{
    const QList<double> widths = m_table.columnWidths();
    double total = 0;
    for (double width : widths)
        total += width;
    // With no positive weight in total there is nothing to divide by.
    if (total <= 0)
        return;
    const int available = viewport()->width();
    int used = 0;
    int lastVisible = -1;
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) > 0)
            lastVisible = column;
    }
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) <= 0)
            continue;
        // The last visible column takes the rounding remainder.
        const int width = column == lastVisible ? available - used
                                                : int(available * widths.at(column) / total);
        setColumnWidth(column, width);
        used += width;
    }
}

void ListBoxView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && !m_syncing)
        emit cellGotFocus(current.row(), current.column());
}

void ListBoxView::selectionFromView()
{
    if (m_syncing)
        return;
    // Each setSelected below may make the table signal; the flag turns those signals away from
    // selectionFromTable, so listSelectionChanged goes out once, after all rows are copied.
    m_syncing = true;
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    for (int row = 0; row < m_table.rowCount(); ++row)
        m_table.setSelected(row, rows.contains(row));
    m_syncing = false;
    emit listSelectionChanged();
}

void ListBoxView::selectionFromTable()
{
    if (m_syncing)
        return;
    m_syncing = true;
    QItemSelection selection;
    // A selection range runs from the first to the last column, so whole rows are marked, as
    // selectedRows() needs to report them.
    for (int row : m_table.selectedRows())
        selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    emit listSelectionChanged();
}
