/*
 * Turns list cells and query results into plain strings that a test can compare, and sets a list's
 * selection.
 */
#include "ListLookups.h"

#include "db/SqlConnection.h"
#include "edit/ListTable.h"

QStringList columnTexts(const ListTable &list, int column)
{
    QStringList cells;
    for (int row = 0; row < list.rowCount(); ++row)
        cells << list.cellText(row, column);
    return cells;
}

int rowWithText(const ListTable &list, int column, const QString &text)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.cellText(row, column) == text)
            return row;
    }
    return -1;
}

void selectAfresh(ListTable &list, int row)
{
    list.setListIndex(-1);
    list.setListIndex(row);
}

QStringList rowCells(const ListTable &list, int row)
{
    QStringList cells;
    for (int column = 0; column < list.columnCount(); ++column) {
        const ListTable::Cell cell = list.cell(row, column);
        const QString kind = cell.type == ListTable::CellType::Plain
            ? QStringLiteral("plain")
            : (cell.checked ? QStringLiteral("ticked") : QStringLiteral("clear"));
        // A plain cell ignores its checked flag. A ticked cell with text Open and tag 3 reads
        // Open|3|ticked.
        cells << cell.text + u'|' + cell.tag + u'|' + kind;
    }
    return cells;
}

QStringList column(SqlConnection &db, const QString &sql)
{
    return db.column(sql);
}

QString one(SqlConnection &db, const QString &sql)
{
    // value(0) gives an empty string when no row came back, so the result alone does not tell that
    // from an empty first value.
    return column(db, sql).value(0);
}
