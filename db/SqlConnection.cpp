#include "SqlConnection.h"

#include <QStringDecoder>

#include <sqlite3.h>

void SqlStatement::Finalizer::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

void SqlStatement::bindText(int index, const QString &value)
{
    // Most values a fixture stores are short and plain ASCII (names, numbers, "yes"): they go
    // to the engine (which keeps its own copy) from the stack, without a UTF-8 copy on the heap.
    constexpr qsizetype kShort = 128;
    const qsizetype size = value.size();
    if (size == 0) {
        sqlite3_bind_text(m_stmt.get(), index, "", 0, SQLITE_STATIC);
        return;
    }
    if (size <= kShort) {
        char ascii[kShort];
        const QChar *chars = value.constData();
        qsizetype i = 0;
        for (; i < size && chars[i].unicode() < 0x80; ++i)
            ascii[i] = char(chars[i].unicode());
        if (i == size) {
            sqlite3_bind_text(m_stmt.get(), index, ascii, int(size), SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt.get(), index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void SqlStatement::bindInt(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt.get(), index, value);
}

void SqlStatement::bindDouble(int index, double value)
{
    sqlite3_bind_double(m_stmt.get(), index, value);
}

void SqlStatement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt.get(), index);
}

SqlStatement::Step SqlStatement::step()
{
    switch (sqlite3_step(m_stmt.get())) {
    case SQLITE_ROW: return Step::Row;
    case SQLITE_DONE: return Step::Done;
    default: return Step::Error;
    }
}

void SqlStatement::reset()
{
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt.get());
}

QString SqlStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt.get(), column));
}

QString SqlStatement::text(int column) const
{
    // A whole number reads as the engine would write it, without the engine making its text
    // first.
    if (sqlite3_column_type(m_stmt.get(), column) == SQLITE_INTEGER)
        return QString::number(sqlite3_column_int64(m_stmt.get(), column));
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt.get(), column));
    if (!data)
        return QString();
    const int bytes = sqlite3_column_bytes(m_stmt.get(), column);
    // A value is handed back exactly as it was stored: plain decoding would drop a leading
    // U+FEFF as a byte-order mark, so an attribute spelled with one would be written back
    // without it. Any other value (nearly all) is decoded plainly, without a decoder of its
    // own.
    if (bytes < 3 || data[0] != '\xEF' || data[1] != '\xBB' || data[2] != '\xBF')
        return QString::fromUtf8(data, bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, bytes));
}

qint64 SqlStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt.get(), column);
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL;
}

bool SqlStatement::holdsWhole(int column, qint64 value) const
{
    // A whole number in text form ("5") is stored as an INTEGER by the columns that compare
    // numbers; one that is kept as text ("05", " 5") reads differently from the number.
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_INTEGER
        && sqlite3_column_int64(m_stmt.get(), column) == value;
}

bool SqlStatement::isWhole(int column) const
{
    return sqlite3_column_type(m_stmt.get(), column) == SQLITE_INTEGER;
}

bool SqlStatement::isEmptyText(int column) const
{
    // NULL and '' have no bytes; a number always has its digits.
    return sqlite3_column_bytes(m_stmt.get(), column) == 0;
}

void SqlConnection::Closer::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

std::unique_ptr<SqlConnection> SqlConnection::openWithKey(
    const QString &path, const QString &key, int flags, QString *error)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    auto connection = std::unique_ptr<SqlConnection>(new SqlConnection);
    connection->m_db.reset(raw);
    connection->m_path = path;
    static quint64 openedSoFar = 0;
    connection->m_serial = ++openedSoFar;
    if (rc != SQLITE_OK) {
        if (error)
            *error = raw ? QString::fromUtf8(sqlite3_errmsg(raw))
                         : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    const QByteArray keyBytes = key.toUtf8();
    if (sqlite3_key(raw, keyBytes.constData(), keyBytes.size()) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(raw));
        return nullptr;
    }
    return connection;
}

std::unique_ptr<SqlConnection> SqlConnection::connect(
    const QString &path, const QString &key, QString *error)
{
    auto connection = openWithKey(path, key, SQLITE_OPEN_READWRITE, error);
    if (!connection)
        return nullptr;
    // The key is only checked when the first page is decrypted.
    if (!connection->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        if (error)
            *error = connection->lastError();
        return nullptr;
    }
    return connection;
}

std::unique_ptr<SqlConnection> SqlConnection::create(
    const QString &path, const QString &key, QString *error)
{
    return openWithKey(path, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

void SqlConnection::setLastErrorFromEngine()
{
    m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db.get()));
}

bool SqlConnection::exec(const QString &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_lastError = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqlStatement SqlConnection::prepare(const QString &sql)
{
    SqlStatement statement;
    sqlite3_stmt *raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db.get(), utf8.constData(), utf8.size(), &raw, nullptr) != SQLITE_OK) {
        setLastErrorFromEngine();
        sqlite3_finalize(raw);
        return statement;
    }
    statement.m_stmt.reset(raw);
    return statement;
}

SqlStatement *SqlConnection::cached(const QString &sql)
{
    // A statement run row after row (an import's insert) is asked for by the same text each
    // time: the same characters need no hashing and comparing again.
    if (m_last && !sql.isNull() && sql.constData() == m_lastSql.constData()
        && sql.size() == m_lastSql.size()) {
        m_last->reset();
        return m_last;
    }
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        SqlStatement statement = prepare(sql);
        if (!statement.isValid())
            return nullptr;
        it = m_cache.emplace(sql, std::move(statement)).first;
    } else {
        it->second.reset();
    }
    m_lastSql = it->first;
    m_last = &it->second;
    return m_last;
}

qint64 SqlConnection::totalChanges() const
{
    return m_db ? sqlite3_total_changes(m_db.get()) : 0;
}

bool SqlConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db.get()) == 0;
}

QStringList SqlConnection::column(const QString &sql)
{
    QStringList values;
    SqlStatement statement = prepare(sql);
    if (!statement.isValid())
        return values;
    SqlStatement::Step step;
    while ((step = statement.step()) == SqlStatement::Step::Row)
        values << statement.text(0);
    if (step == SqlStatement::Step::Error)
        setLastErrorFromEngine();
    return values;
}
