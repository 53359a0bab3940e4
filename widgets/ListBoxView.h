#pragma once

#include <QTableView>

class ListTable;

// A list box of the main window: a table view over one of the document's lists, sharing the
// list's selection, with relative column widths (a width of 0 hides the column), the list's
// selection mode and no sorting. With two or more rows the up and down arrows are swallowed,
// so the selection moves only by pointer.
class ListBoxView : public QTableView
{
    Q_OBJECT

public:
    ListBoxView(ListTable &table, QWidget *parent = nullptr);

    ListTable &table() const { return m_table; }

signals:
    void cellClicked(int row, int column);
    void cellGotFocus(int row, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void applyColumnWidths();

    ListTable &m_table;
};
