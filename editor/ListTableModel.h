#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "ListTable.h"

// Shows one of the document's lists in a Qt item view: texts, check-box cells, the headings,
// the alternating row shade and the red text of colliding DMX channels. Ticking a box in the
// view writes the document.
class ListTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ListTableModel(ListTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    ListTable &table() const { return *m_table; }

signals:
    // The user toggled a check-box cell.
    void cellAction(int row, int column);

private:
    QPointer<ListTable> m_table;
};
