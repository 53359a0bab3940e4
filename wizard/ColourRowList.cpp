/*
 * Adds row colouring and one editable column to ListTable. The colour is not stored separately:
 * data() works it out from the text of the colour column at each request, so changing that text is
 * enough to recolour the row. Edits come in through setData and end in setCellText.
 */
#include "ColourRowList.h"

#include "db/GelString.h"

ColourRowList::ColourRowList(const QStringList &headings, const QList<double> &widths,
    int colourColumn, int editableColumn, QObject *parent)
    : ListTable(headings, widths, SelectionMode::Single, {}, parent)
    , m_colourColumn(colourColumn)
    , m_editableColumn(editableColumn)
{
    // A new colour repaints the whole row, not only the cell that holds it.
    connect(this, &QAbstractItemModel::dataChanged, this,
        [this](
            const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            // The signal emitted below comes back into this lambda. It spans the colour column
            // too, so only its roles, which lack DisplayRole, stop an endless loop. An empty role
            // list means that any role may have changed.
            if (topLeft.column() > m_colourColumn || bottomRight.column() < m_colourColumn
                || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)))
                return;
            emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1),
                {RowColourRole, LightTextRole});
        });
}

QVariant ColourRowList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role == RowColourRole || role == LightTextRole) {
        const RgbColour colour = GelString::colourFromText(cellText(index.row(), m_colourColumn));
        if (role == LightTextRole)
            return GelString::wantsLightText(colour);
        // Packed as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. A component above 255 would spill into
        // its neighbour.
        return uint(colour.red) << 16 | uint(colour.green) << 8 | uint(colour.blue);
    }
    // A valid index has no negative column, so -1 matches no cell here or in the two methods
    // below.
    if (role == Qt::EditRole && index.column() == m_editableColumn)
        return cellText(index.row(), index.column());
    // A colour or name too wide for its column can still be read in full.
    if (role == Qt::ToolTipRole) {
        const QString text = cellText(index.row(), index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return ListTable::data(index, role);
}

bool ColourRowList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole && index.isValid() && index.column() == m_editableColumn) {
        setCellText(index.row(), index.column(), value.toString());
        return true;
    }
    return ListTable::setData(index, value, role);
}

Qt::ItemFlags ColourRowList::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = ListTable::flags(index);
    // Without this flag the view's edit() would not open an editor, even when called directly.
    if (index.isValid() && index.column() == m_editableColumn)
        result |= Qt::ItemIsEditable;
    return result;
}
