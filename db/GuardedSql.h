#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Values of a statement's placeholders, in order. A QString binds as text, an integer as an
// integer and a double as a real; nothing is ever spliced into the statement text.
using SqlValues = QList<QVariant>;

// The rows of a guarded read, every value as text.
class SqlRows
{
public:
    bool ok = false;
    QStringList columns;
    QList<QStringList> rows;

    int rowCount() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    // The value of `column` in `row`; the empty text when either does not exist.
    QString value(int row, const QString &column) const;

private:
    friend SqlRows guardedRead(const QString &, const SqlValues &);
    QHash<QString, int> m_index;
};

// Runs one write on the working database: on failure shows "Error: " with the engine's message
// and undoes the statement's effect. Outside a transaction the statement runs in a transaction
// of its own; inside a SqlTransaction it joins it (the engine undoes a failing statement on its
// own). Returns false on failure.
bool guardedWrite(const QString &sql, const SqlValues &values = {});

// Runs one query on the working database: on failure shows "DB Error: " with the engine's
// message and gives no rows (ok false).
SqlRows guardedRead(const QString &sql, const SqlValues &values = {});

// Groups the writes of one command into one transaction, committed when it goes out of scope.
// Nested transactions join the outer one.
class SqlTransaction
{
public:
    SqlTransaction();
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

private:
    bool m_owner = false;
};

// A value the stored statements compare with a bare number: the placeholder "?" bound to the
// text's leading integer, or nothing when the text is blank, so that a blank value makes the
// engine reject the statement as it always has (and the user sees the engine's message).
QString bareNumberPlaceholder(const QString &value);
