/*
 * Runs statements on a connection so that a failure comes back both as a result and as a message
 * for the user. Reads and writes take a cached statement, bind its values, step it and reset it; a
 * failure then goes through reportSqlFailure to the innermost SqlErrorScope, or straight to the
 * connection's showFailure callback. The connection's guard holds the state these pieces share:
 * the innermost scope, the mark that an outermost SqlTransaction is open, and the savepoint
 * counter. Scopes are chained through m_outer, so they must end in the reverse order of their
 * opening.
 */
#include "GuardedSql.h"

#include "SqlConnection.h"

#include <algorithm>
#include <utility>

namespace {

void bindAll(SqlStatement &statement, const SqlValues &values)
{
    // The list counts from 0 and the placeholders from 1, hence i + 1.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: statement.bindInt(i + 1, value.toLongLong()); break;
        case QMetaType::Double: statement.bindDouble(i + 1, value.toDouble()); break;
        // A null QString still goes to bindText; other null values, such as a default QVariant(),
        // go to bindNull.
        default:
            if (value.isNull() && value.typeId() != QMetaType::QString)
                statement.bindNull(i + 1);
            else
                statement.bindText(i + 1, value.toString());
            break;
        }
    }
}

// Runs a statement to its end; false and the engine's message on failure.
bool runToEnd(SqlConnection &db, const QString &sql, const SqlValues &values, QString *error)
{
    SqlStatement *statement = db.cached(sql);
    if (!statement) {
        *error = db.lastError();
        return false;
    }
    bindAll(*statement, values);
    SqlStatement::Step step;
    // Rows a write may yield are dropped, but the statement must be stepped past them to finish.
    while ((step = statement->step()) == SqlStatement::Step::Row) { }
    if (step == SqlStatement::Step::Error) {
        // The engine's message is taken before the reset, so that the reset cannot disturb it.
        db.setLastErrorFromEngine();
        *error = db.lastError();
        statement->reset();
        return false;
    }
    statement->reset();
    return true;
}

} // namespace

QString SqlRows::value(int row, const QString &column) const
{
    if (row < 0 || row >= rows.size())
        return QString();
    const auto it = m_index.constFind(column);
    if (it == m_index.constEnd())
        return QString();
    return rows.at(row).value(*it);
}

namespace {
void show(SqlConnection &db, const QString &message)
{
    if (db.guard().showFailure)
        db.guard().showFailure(message);
}
} // namespace

SqlErrorScope::SqlErrorScope(SqlConnection &db)
    : m_db(db)
    , m_outer(db.guard().innermostScope)
{
    db.guard().innermostScope = this;
}

SqlErrorScope::~SqlErrorScope()
{
    m_db.guard().innermostScope = m_outer;
}

void SqlErrorScope::report()
{
    // The list is emptied before anything is shown: a failure that arrives meanwhile lands in the
    // fresh list and waits for the next report.
    const QStringList messages = std::exchange(m_messages, {});
    for (const QString &message : messages)
        show(m_db, message);
}

bool SqlErrorScope::writeFailed() const
{
    // "DB Error: ..." does not start with "Error: ", so a failed read does not count here.
    return std::any_of(m_messages.cbegin(), m_messages.cend(),
        [](const QString &message) { return message.startsWith(QLatin1String("Error: ")); });
}

QString sqlFailureReason(const QString &message)
{
    // At most one prefix is cut: "DB Error: no such table" gives "no such table". A message with
    // neither prefix comes back whole.
    for (const QLatin1String prefix : {QLatin1String("DB Error: "), QLatin1String("Error: ")}) {
        if (message.startsWith(prefix))
            return message.mid(prefix.size());
    }
    return message;
}

bool SqlErrorScope::passOn()
{
    const QStringList messages = std::exchange(m_messages, {});
    SqlErrorScope *&innermostScope = m_db.guard().innermostScope;
    // This scope steps out of the chain while it hands its messages on; otherwise reportSqlFailure
    // would put them back into this very scope. The former innermost scope is restored after the
    // loop.
    SqlErrorScope *const innermost = std::exchange(innermostScope, m_outer);
    for (const QString &message : messages)
        reportSqlFailure(m_db, message);
    innermostScope = innermost;
    return !messages.isEmpty();
}

void reportSqlFailure(SqlConnection &db, const QString &message)
{
    SqlErrorScope *const scope = db.guard().innermostScope;
    if (!scope) {
        show(db, message);
        return;
    }
    // A damaged page fails every statement the same way; the user hears of it once.
    if (!scope->m_messages.contains(message))
        scope->m_messages.append(message);
}

SqlResult guardedWrite(SqlConnection &db, const QString &sql, const SqlValues &values)
{
    SqlResult result;
    QString error;
    // An SqlTransaction believes it is open, yet the engine has none: it rolled back by itself
    // after an earlier failure. Without this check the write would take the last branch and be
    // committed alone, although the rest of its command is lost.
    if (db.guard().transactionOpen && !db.inTransaction()) {
        error = QStringLiteral("the database gave up the change under way");
    } else if (db.inTransaction()) {
        if (runToEnd(db, sql, values, &error))
            return result;
    } else {
        // With no transaction around it, the write gets its own, so a statement that fails halfway
        // leaves nothing behind.
        db.exec(QStringLiteral("Begin Transaction"));
        if (runToEnd(db, sql, values, &error)) {
            db.exec(QStringLiteral("COMMIT"));
            return result;
        }
        db.exec(QStringLiteral("ROLLBACK"));
    }
    result.ok = false;
    result.message = QStringLiteral("Error: ") + error;
    reportSqlFailure(db, result.message);
    return result;
}

namespace {

// The walk behind both guarded reads: `columns` sees the prepared statement once before the
// first row, `row` every row. Returns the "DB Error: " message, or the empty text.
QString readRows(SqlConnection &db, const QString &sql, const SqlValues &values,
    const std::function<void(const SqlStatement &)> &columns, const SqlRowHandler &row)
{
    SqlStatement *statement = db.cached(sql);
    if (!statement)
        return QStringLiteral("DB Error: ") + db.lastError();
    // Binding comes before the columns callback and the first step, so a query without rows still
    // reports its column names.
    bindAll(*statement, values);
    if (columns)
        columns(*statement);
    SqlStatement::Step step;
    while ((step = statement->step()) == SqlStatement::Step::Row) {
        // A handler that returns false ends the walk as a success; the reset below then lets go of
        // the unfinished statement.
        if (!row(*statement)) {
            step = SqlStatement::Step::Done;
            break;
        }
    }
    if (step == SqlStatement::Step::Error) {
        db.setLastErrorFromEngine();
        statement->reset();
        return QStringLiteral("DB Error: ") + db.lastError();
    }
    statement->reset();
    return QString();
}

} // namespace

SqlRows guardedRead(SqlConnection &db, const QString &sql, const SqlValues &values)
{
    SqlRows result;
    int columnCount = 0;
    const QString error = readRows(
        db, sql, values,
        [&](const SqlStatement &statement) {
            columnCount = statement.columnCount();
            for (int c = 0; c < columnCount; ++c) {
                const QString name = statement.columnName(c);
                result.columns << name;
                // With SELECT * over a join the first column of a name wins.
                if (!result.m_index.contains(name))
                    result.m_index.insert(name, c);
            }
        },
        [&](const SqlStatement &statement) {
            QStringList row;
            row.reserve(columnCount);
            for (int c = 0; c < columnCount; ++c)
                row << statement.text(c);
            result.rows << row;
            return true;
        });
    if (!error.isEmpty()) {
        // A fresh object is returned, so that rows read before the failure do not reach the caller
        // as if they were the whole answer.
        SqlRows failed;
        failed.message = error;
        reportSqlFailure(db, failed.message);
        return failed;
    }
    result.ok = true;
    return result;
}

SqlResult guardedReadEach(
    SqlConnection &db, const QString &sql, const SqlValues &values, const SqlRowHandler &row)
{
    SqlResult result;
    // No column callback is needed here, and an empty message is what marks success.
    result.message = readRows(db, sql, values, {}, row);
    result.ok = result.message.isEmpty();
    if (!result.ok)
        reportSqlFailure(db, result.message);
    return result;
}

SqlTransaction::SqlTransaction(SqlConnection &db, Nesting nesting)
    : m_db(db)
{
    if (!db.inTransaction()) {
        // When BEGIN is refused the state stays Inactive: isActive() and commit() then give false,
        // and the destructor rolls nothing back.
        if (db.exec(QStringLiteral("BEGIN"))) {
            m_state = State::Open;
            m_outermost = true;
            db.guard().transactionOpen = true;
        }
        return;
    }
    if (nesting == Nesting::Join) {
        m_state = State::Joined;
        return;
    }
    // The counter belongs to the connection and only grows, so nested savepoints get different
    // names: command_1, then command_2 inside it.
    const QString name
        = QStringLiteral("command_") + QString::number(++db.guard().savepointCounter);
    if (db.exec(QStringLiteral("SAVEPOINT ") + name)) {
        m_savepoint = name;
        m_state = State::Open;
    }
}

SqlTransaction::~SqlTransaction()
{
    if (m_outermost)
        m_db.guard().transactionOpen = false;
    if (m_state != State::Open)
        return;
    if (m_savepoint.isEmpty()) {
        // The engine may already have rolled back by itself, and then there is nothing left to
        // undo.
        if (m_db.inTransaction())
            m_db.exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint on the engine's stack; RELEASE
        // takes it off.
        m_db.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
}

bool SqlTransaction::commit()
{
    if (m_state == State::Joined) {
        // The outer transaction decides.
        m_state = State::Done;
        return true;
    }
    if (m_state != State::Open)
        return m_state == State::Done;
    // Set before the engine is asked, so that the destructor does not roll back a second time.
    m_state = State::Done;
    if (!m_savepoint.isEmpty())
        return m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
    if (m_outermost)
        m_db.guard().transactionOpen = false;
    // The engine has already dropped the transaction, so the work is gone and the caller must hear
    // false.
    if (!m_db.inTransaction())
        return false;
    if (m_db.exec(QStringLiteral("COMMIT")))
        return true;
    // A refused COMMIT can leave the transaction open; rolling back frees the connection for the
    // next one.
    m_db.exec(QStringLiteral("ROLLBACK"));
    return false;
}

QString bareNumberPlaceholder(const QString &value)
{
    // Spaces alone count as blank: "  " gives the empty text, " 12 " gives "?". The caller binds a
    // value only when it got the placeholder.
    return value.trimmed().isEmpty() ? QString() : QStringLiteral("?");
}
