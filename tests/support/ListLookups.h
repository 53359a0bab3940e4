#pragma once

#include <QString>
#include <QStringList>

class ListTable;
class SqlConnection;

// Look-ups the tests share: what a list of the editor shows, and what the working copy holds.

// The cells of one column of a list, top to bottom.
QStringList columnTexts(const ListTable &list, int column);

// The first row whose cell in `column` reads `text`; -1 when the list shows none.
int rowWithText(const ListTable &list, int column, const QString &text);

// Makes `row` the list's chosen row. The selection is cleared first, so that choosing the row
// already chosen is still a change of selection, which the document follows.
void selectAfresh(ListTable &list, int row);

// A row as "text|tag|kind" per column, kind "plain", "ticked" or "clear".
QStringList rowCells(const ListTable &list, int row);

// The first column of the working copy's answer to `sql`, and the first value of it.
QStringList column(SqlConnection &db, const QString &sql);
QString one(SqlConnection &db, const QString &sql);
