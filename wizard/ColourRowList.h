#pragma once

#include "edit/ListTable.h"

// A list whose rows stand for colours, as the scroller wizard shows gels and gel frames: every
// cell of a row carries the colour that the text of one column holds ("r g b") under
// RowColourRole, and LightTextRole where that colour is too dark for the default text. One
// column may be typed over in place. A cell's tooltip is its whole text, for colours cut short
// in narrow columns.
class ColourRowList : public ListTable
{
    Q_OBJECT

public:
    // `editableColumn` -1: no cell is typed over.
    ColourRowList(const QStringList &headings, const QList<double> &widths, int colourColumn,
        int editableColumn = -1, QObject *parent = nullptr);

    int colourColumn() const { return m_colourColumn; }

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int m_colourColumn;
    int m_editableColumn;
};
