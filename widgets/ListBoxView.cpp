/*
 * Binds a table view to a ListTable that it holds by reference, so the table must outlive the
 * view. The constructor takes the model, the selection and the hidden columns from the table;
 * after that, each resize shares the viewport's width among the columns through applyColumnWidths.
 * User actions leave as plain row and column numbers, through cellClicked and cellGotFocus.
 */
#include "ListBoxView.h"

#include "ListCellDelegate.h"
#include "edit/ListTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

ListBoxView::ListBoxView(ListTable &table, QWidget *parent)
    : QTableView(parent)
    , m_table(table)
{
    // Must precede setSelectionModel, because Qt refuses a selection model that belongs to a
    // different model than the view's.
    setModel(&table);
    // The view the model gave itself is replaced by the list's own, shared with the document.
    QItemSelectionModel *own = selectionModel();
    setSelectionModel(table.selectionModel());
    // Qt does not delete a selection model that is replaced, so it would otherwise linger for as
    // long as the view does.
    delete own;
    setItemDelegate(new ListCellDelegate(this));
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

    connect(this, &QTableView::clicked, this,
        [this](const QModelIndex &index) { emit cellClicked(index.row(), index.column()); });
}

void ListBoxView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void ListBoxView::keyPressEvent(QKeyEvent *event)
{
    // Accepting the event also keeps it from travelling on to the parent widget. With fewer than
    // two rows the keys take the usual path.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && m_table.rowCount() >= 2) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ListBoxView::applyColumnWidths()
{
    const QList<double> widths = m_table.columnWidths();
    double total = 0;
    for (double width : widths)
        total += width;
    // Nothing is visible then, and the division below would be by zero.
    if (total <= 0)
        return;
    const int available = viewport()->width();
    int used = 0;
    int lastVisible = -1;
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) > 0)
            lastVisible = column;
    }
    // With widths 0.35, 1.0 and 0.3 (total 1.65) and 283 pixels, the first two columns get 60 and
    // 171 and the last gets 283 - 231 = 52.
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) <= 0)
            continue;
        // The last visible column takes the rounding remainder.
        const int width = column == lastVisible
            ? available - used
            : static_cast<int>(available * widths.at(column) / total);
        setColumnWidth(column, width);
        used += width;
    }
}

void ListBoxView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The focus test keeps quiet about changes that code makes while the user is elsewhere; an
    // invalid index means there is no current cell left.
    if (current.isValid() && hasFocus())
        emit cellGotFocus(current.row(), current.column());
}
