#pragma once

#include <QTableView>

class ListTable;
class ListTableModel;

// A list box of the main window: a table view over one of the document's lists with relative
// column widths (a width of 0 hides the column), the list's selection mode, no sorting, and
// its selection kept in step with the document in both directions.
class ListBoxView : public QTableView
{
    Q_OBJECT

public:
    ListBoxView(ListTable &table, QWidget *parent = nullptr);

    ListTableModel *listModel() const { return m_model; }

signals:
    void cellClicked(int row, int column);
    void cellGotFocus(int row, int column);
    void cellAction(int row, int column);
    void listSelectionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applyColumnWidths();
    void selectionFromView();
    void selectionFromTable();

    ListTable &m_table;
    ListTableModel *m_model;
    bool m_syncing = false;
};
