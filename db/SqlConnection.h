#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>

class SqlErrorScope;
struct sqlite3;
struct sqlite3_stmt;

// One prepared statement. Values are always bound, never spliced into the text, so nothing a
// fixture file contains can change what a statement does.
class SqlStatement
{
public:
    enum class Step { Row, Done, Error };

    SqlStatement() = default;
    SqlStatement(SqlStatement &&) noexcept = default;
    SqlStatement &operator=(SqlStatement &&) noexcept = default;

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters count from 1, as in SQLite.
    void bindText(int index, const QString &value);
    void bindInt(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindNull(int index);

    Step step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // Every stored value is read as text; NULL reads as the empty text.
    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    // Whether the value is stored as the whole number `value`: what text(column) ==
    // QString::number(value) says, without making either text.
    bool holdsWhole(int column, qint64 value) const;
    // Whether the value is stored as a whole number, not as text, a real or NULL.
    bool isWhole(int column) const;
    // Whether text(column) would be empty (NULL or the empty text).
    bool isEmptyText(int column) const;

private:
    friend class SqlConnection;
    struct Finalizer
    {
        void operator()(sqlite3_stmt *stmt) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

// What the guarded statements of GuardedSql.h keep about one connection between statements.
struct SqlGuardState
{
    // The scope that collects this connection's failures now; null when none is open.
    SqlErrorScope *innermostScope = nullptr;
    // Names the savepoints of nested transactions apart.
    int savepointCounter = 0;
    // A command's transaction is open. When the engine ends it on its own (a full disk can make
    // it roll the whole transaction back), the writes that follow would each be kept at once:
    // the command's first half gone, its second half stored. They are refused instead.
    bool transactionOpen = false;
    // Where a failure goes when no scope collects it: the user is shown it. Unset, it is only
    // returned to the caller.
    std::function<void(const QString &message)> showFailure;
};

// An open, keyed SQLCipher connection.
class SqlConnection
{
public:
    // Opens the file, sets the key and reads sqlite_master: SQLCipher accepts any file and any
    // key at open, and a wrong key or a file that is no database shows only at the first read.
    // Returns nullptr and the engine's message in *error when any step fails.
    static std::unique_ptr<SqlConnection> connect(
        const QString &path, const QString &key, QString *error);

    // Creates a new database file (used by the build step that makes the shipped file).
    static std::unique_ptr<SqlConnection> create(
        const QString &path, const QString &key, QString *error);

    // Runs one or more statements without parameters. Returns false and sets lastError().
    bool exec(const QString &sql);

    // Prepares one statement; an invalid statement and lastError() on failure.
    SqlStatement prepare(const QString &sql);

    // A statement prepared once per connection and reused: renumbering and stamping send the
    // same few statements thousands of times. Reset and unbound when handed out; nullptr and
    // lastError() when it does not compile. Valid until the connection closes.
    SqlStatement *cached(const QString &sql);

    // True while an explicit transaction is open.
    bool inTransaction() const;
    // Rows inserted, changed or deleted through this connection since it opened.
    qint64 totalChanges() const;
    // Tells connections apart for the life of the program, where addresses may repeat.
    quint64 serial() const { return m_serial; }

    QString lastError() const { return m_lastError; }
    void setLastErrorFromEngine();
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db.get(); }

    // The first column of every row of a query without parameters; empty on failure.
    QStringList column(const QString &sql);

    SqlGuardState &guard() { return m_guard; }

private:
    struct Closer
    {
        void operator()(sqlite3 *db) const;
    };
    static std::unique_ptr<SqlConnection> openWithKey(
        const QString &path, const QString &key, int flags, QString *error);

    std::unique_ptr<sqlite3, Closer> m_db;
    // Declared after the handle, so the cached statements are finalised before it closes.
    std::unordered_map<QString, SqlStatement> m_cache;
    // The statement asked for last, and its text as the cache holds it (shared, so its
    // characters stay where they are while the cache keeps the statement).
    QString m_lastSql;
    SqlStatement *m_last = nullptr;
    QString m_path;
    quint64 m_serial = 0;
    QString m_lastError;
    SqlGuardState m_guard;
};
