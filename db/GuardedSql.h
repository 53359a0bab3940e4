#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class SqlConnection;
class SqlStatement;

// Values of a statement's placeholders, in order. A QString binds as text, an integer as an
// integer and a double as a real; nothing is ever spliced into the statement text.
using SqlValues = QList<QVariant>;

// How one statement ended. `message` is the text the user is shown for a failure: "Error: "
// or "DB Error: " followed by the engine's message.
struct SqlResult
{
    bool ok = true;
    QString message;

    explicit operator bool() const { return ok; }
};

// The rows of a guarded read, every value as text.
class SqlRows
{
public:
    bool ok = false;
    QString message;
    QStringList columns;
    QList<QStringList> rows;

    int rowCount() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
    // The value of `column` in `row`; the empty text when either does not exist.
    QString value(int row, const QString &column) const;
    // The index of `column` in each row; -1 when the query has no such column.
    int columnIndex(const QString &column) const { return m_index.value(column, -1); }

private:
    friend SqlRows guardedRead(SqlConnection &, const QString &, const SqlValues &);
    QHash<QString, int> m_index;
};

// Each guarded statement runs on the connection it is given.

// Runs one write. On failure the statement's effect is undone (outside
// a transaction it runs in a transaction of its own; inside one the engine undoes a failing
// statement on its own) and the result carries "Error: " with the engine's message.
SqlResult guardedWrite(SqlConnection &db, const QString &sql, const SqlValues &values = {});

// Runs one query. On failure there are no rows (ok false) and the
// result carries "DB Error: " with the engine's message.
SqlRows guardedRead(SqlConnection &db, const QString &sql, const SqlValues &values = {});

// Runs one query and hands each row to `row` as the engine produces it, keeping none, so that
// a walk over every record of a large fixture holds one row at a time instead of the table.
// `row` reads the row's values with SqlStatement::text() and friends, and returns false to
// stop the walk early. It may run other statements, but not this query's own text: that would
// restart it. A failure is reported as with guardedRead; the rows handed over before it have
// been handed over.
using SqlRowHandler = std::function<bool(const SqlStatement &row)>;
SqlResult guardedReadEach(
    SqlConnection &db, const QString &sql, const SqlValues &values, const SqlRowHandler &row);

// Where the failures of guarded statements on one connection go. While a scope is open,
// failures are collected there and the code that opened it shows them once, when its command
// is over; with none open each failure is shown as it happens. Scopes nest; the innermost
// collects.
class SqlErrorScope
{
public:
    explicit SqlErrorScope(SqlConnection &db);
    ~SqlErrorScope();
    SqlErrorScope(const SqlErrorScope &) = delete;
    SqlErrorScope &operator=(const SqlErrorScope &) = delete;

    // Every failure message collected so far, in order, each text once.
    QStringList messages() const { return m_messages; }
    bool failed() const { return !m_messages.isEmpty(); }
    // Whether a write failed ("Error: "), not only a read ("DB Error: ").
    bool writeFailed() const;
    // Shows each collected message once and forgets them.
    void report();
    // Hands the collected messages on to the enclosing scope (shown when there is none) and
    // forgets them; true when there were any. For work that must know whether it failed but
    // leaves telling the user to its caller.
    bool passOn();

private:
    friend void reportSqlFailure(SqlConnection &db, const QString &message);
    SqlConnection &m_db;
    SqlErrorScope *m_outer;
    QStringList m_messages;
};

// The engine's own words in a failure message, without its "Error: " or "DB Error: ".
QString sqlFailureReason(const QString &message);

// Hands a failure message to the innermost open scope of `db`, or shows it when none is open.
void reportSqlFailure(SqlConnection &db, const QString &message);

// Groups the writes of one command into one transaction. Nothing is kept unless commit() is
// called: a transaction destroyed uncommitted is rolled back. A transaction opened inside
// another is a savepoint of the outer one, so an inner failure undoes the inner work only.
class SqlTransaction
{
public:
    // How a transaction opened inside another behaves.
    enum class Nesting {
        // A savepoint of the outer transaction: an inner failure undoes the inner work only.
        Savepoint,
        // Part of the outer transaction, adding nothing to it: for work that keeps what it
        // wrote whatever happens (a renumbering, the inserts of a file being read). A
        // savepoint would have the engine keep a copy of every page the work changes, which
        // for a whole-table pass over a large fixture is the size of the table, in memory.
        Join,
    };

    explicit SqlTransaction(SqlConnection &db, Nesting nesting = Nesting::Savepoint);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    // Keeps the work; false when the engine refused (the work is then rolled back).
    bool commit();
    bool isActive() const { return m_state == State::Open || m_state == State::Joined; }

private:
    enum class State { Inactive, Open, Joined, Done };
    SqlConnection &m_db;
    State m_state = State::Inactive;
    QString m_savepoint;
    bool m_outermost = false;
};

// A value the stored statements compare with a bare number: the placeholder "?" bound to the
// text's leading integer, or nothing when the text is blank, so that a blank value makes the
// engine reject the statement as it always has (and the user sees the engine's message).
QString bareNumberPlaceholder(const QString &value);
