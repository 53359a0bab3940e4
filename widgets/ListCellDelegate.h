#pragma once

#include <QStyledItemDelegate>

// Paints a cell of the editor's lists from its roles: the shaded even rows, the double line
// above a row that starts a DMX break, red numbers where channels collide, the colour of a
// wheel slot's medium to the right of its number, the centred DMX values of a set, and rows
// filled with the colour they stand for, with white text where it is dark. It only
// reads; painting never changes a list.
class ListCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
