#include "TableChangeLog.h"

#include "Schema.h"
#include "SqlConnection.h"

#include <QStringList>

namespace {

struct LoggedTable
{
    const char *name;
    QStringList columns;
};

template <std::size_t N>
void appendColumns(QStringList &list, const std::array<const char *, N> &columns)
{
    for (const char *column : columns)
        list << QLatin1String(column);
}

// The working tables with every column the program writes; the row id carries the rest (the
// saved functions' key is their row id).
const QList<LoggedTable> &loggedTables()
{
    static const QList<LoggedTable> tables = [] {
        QStringList channelType;
        appendColumns(channelType, Schema::kChannelTypeColumns);
        appendColumns(channelType, Schema::kChannelTypeWheelColumns);
        QStringList channelFunction;
        appendColumns(channelFunction, Schema::kChannelFunctionColumns);
        QStringList wheel;
        appendColumns(wheel, Schema::kWheelColumns);
        return QList<LoggedTable> {{Schema::kChannelTypeTable, channelType},
            {Schema::kChannelFunctionTable, channelFunction}, {Schema::kWheelTable, wheel}};
    }();
    return tables;
}

QString logName(const LoggedTable &table)
{
    return QStringLiteral("main.rw_log_") + QLatin1String(table.name);
}

QString prefixed(const QStringList &columns, const QString &prefix)
{
    QStringList out;
    out.reserve(columns.size());
    for (const QString &column : columns)
        out << prefix + column;
    return out.join(QStringLiteral(", "));
}

bool execCached(SqlConnection &db, const QString &sql, qint64 value)
{
    SqlStatement *statement = db.cached(sql);
    if (!statement)
        return false;
    statement->bindInt(1, value);
    const bool done = statement->step() == SqlStatement::Step::Done;
    if (!done)
        db.setLastErrorFromEngine();
    // A statement left running holds its tables: the log could not be dropped.
    statement->reset();
    return done;
}

} // namespace

bool TableChangeLog::install(SqlConnection &db, QString *error)
{
    if (isInstalled(db))
        return true;
    QString sql = QStringLiteral("CREATE TEMP TABLE rw_log_state (batch INTEGER, last INTEGER);"
                                 "INSERT INTO temp.rw_log_state VALUES (0, 0);");
    for (const LoggedTable &table : loggedTables()) {
        const QString name = QLatin1String(table.name);
        const QString log = logName(table);
        const QString columns = table.columns.join(QStringLiteral(", "));
        // A log another connection left behind speaks of batches this one never made.
        sql += QStringLiteral("DROP TABLE IF EXISTS ") + log + u';';
        // op: 0 the row was inserted, 1 it was there before (deleted or changed).
        sql += QStringLiteral("CREATE TABLE ") + log
            + QStringLiteral(" (seq INTEGER PRIMARY KEY, batch INTEGER, op INTEGER, rid INTEGER, ")
            + columns + QStringLiteral(");");
        // Statements inside a trigger name their table without its database (a temporary
        // trigger finds the log in the working copy); so does an index.
        const QString unqualified = QStringLiteral("rw_log_") + name;
        sql += QStringLiteral("CREATE INDEX ") + log + QStringLiteral("_batch ON ") + unqualified
            + QStringLiteral(" (batch, rid, seq);");
        const QString batch = QStringLiteral("(SELECT batch FROM temp.rw_log_state)");
        const QString recording = QStringLiteral(" WHEN ") + batch + QStringLiteral(" > 0 ");
        sql += QStringLiteral("CREATE TEMP TRIGGER ") + unqualified
            + QStringLiteral("_insert AFTER INSERT ON main.") + name + recording
            + QStringLiteral("BEGIN INSERT INTO ") + unqualified
            + QStringLiteral(" (batch, op, rid) VALUES (") + batch
            + QStringLiteral(", 0, new.rowid); END;");
        for (const char *event : {"DELETE", "UPDATE"}) {
            sql += QStringLiteral("CREATE TEMP TRIGGER ") + unqualified + u'_'
                + QLatin1String(event).toString().toLower() + QStringLiteral(" AFTER ")
                + QLatin1String(event) + QStringLiteral(" ON main.") + name + recording
                + QStringLiteral("BEGIN INSERT INTO ") + unqualified
                + QStringLiteral(" (batch, op, rid, ") + columns + QStringLiteral(") VALUES (")
                + batch + QStringLiteral(", 1, old.rowid, ")
                + prefixed(table.columns, QStringLiteral("old.")) + QStringLiteral("); END;");
        }
    }
    // All of it or nothing: a log without one of its triggers would undo half a command.
    if (!db.exec(QStringLiteral("SAVEPOINT rw_log_install;") + sql)) {
        *error = db.lastError();
        db.exec(QStringLiteral("ROLLBACK TO rw_log_install; RELEASE rw_log_install;"));
        return false;
    }
    return db.exec(QStringLiteral("RELEASE rw_log_install"));
}

void TableChangeLog::uninstall(SqlConnection &db)
{
    if (!isInstalled(db))
        return;
    // The triggers belong to the working tables they watch: dropping the log leaves them, so
    // each goes by name.
    QString sql = QStringLiteral("DROP TABLE temp.rw_log_state;");
    for (const LoggedTable &table : loggedTables()) {
        for (const char *event : {"insert", "delete", "update"})
            sql += QStringLiteral("DROP TRIGGER IF EXISTS temp.rw_log_") + QLatin1String(table.name)
                + u'_' + QLatin1String(event) + u';';
        sql += QStringLiteral("DROP TABLE IF EXISTS ") + logName(table) + u';';
    }
    db.exec(sql);
}

bool TableChangeLog::isInstalled(SqlConnection &db)
{
    return !db.column(QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table' "
                                     "AND name = 'rw_log_state'"))
                .isEmpty();
}

qint64 TableChangeLog::newBatch(SqlConnection &db)
{
    const QStringList last = db.column(QStringLiteral("SELECT last FROM temp.rw_log_state"));
    if (last.isEmpty())
        return 0;
    const qint64 batch = last.first().toLongLong() + 1;
    if (!execCached(db, QStringLiteral("UPDATE temp.rw_log_state SET last = ?1"), batch))
        return 0;
    return batch;
}

bool TableChangeLog::record(SqlConnection &db, qint64 batch)
{
    return execCached(db, QStringLiteral("UPDATE temp.rw_log_state SET batch = ?1"), batch);
}

void TableChangeLog::stopRecording(SqlConnection &db)
{
    record(db, 0);
}

qint64 TableChangeLog::revert(SqlConnection &db, qint64 batch, QString *error)
{
    const qint64 reverting = newBatch(db);
    if (reverting == 0 || !record(db, reverting)) {
        *error = db.lastError();
        return 0;
    }
    for (const LoggedTable &table : loggedTables()) {
        const QString name = QStringLiteral("main.") + QLatin1String(table.name);
        const QString log = logName(table);
        const QString columns = table.columns.join(QStringLiteral(", "));
        // Every row the batch touched goes, then each comes back as the batch's first record
        // of it shows it before the batch; a row the batch inserted first stays away.
        const QString removeTouched = QStringLiteral("DELETE FROM ") + name
            + QStringLiteral(" WHERE rowid IN (SELECT rid FROM ") + log
            + QStringLiteral(" WHERE batch = ?1)");
        const QString restoreBefore = QStringLiteral("INSERT INTO ") + name
            + QStringLiteral(" (rowid, ") + columns + QStringLiteral(") SELECT rid, ") + columns
            + QStringLiteral(" FROM ") + log
            + QStringLiteral(" AS l WHERE batch = ?1 AND op = 1 "
                             "AND seq = (SELECT MIN(seq) FROM ")
            + log + QStringLiteral(" WHERE batch = ?1 AND rid = l.rid) ORDER BY rid");
        if (!execCached(db, removeTouched, batch) || !execCached(db, restoreBefore, batch)) {
            *error = db.lastError();
            stopRecording(db);
            return 0;
        }
    }
    stopRecording(db);
    forget(db, batch);
    return reverting;
}

void TableChangeLog::forget(SqlConnection &db, qint64 batch)
{
    for (const LoggedTable &table : loggedTables())
        execCached(db,
            QStringLiteral("DELETE FROM ") + logName(table) + QStringLiteral(" WHERE batch = ?1"),
            batch);
}

qint64 TableChangeLog::batchSize(SqlConnection &db, qint64 batch)
{
    qint64 total = 0;
    for (const LoggedTable &table : loggedTables()) {
        SqlStatement *count = db.cached(QStringLiteral("SELECT COUNT(*) FROM ") + logName(table)
            + QStringLiteral(" WHERE batch = ?1"));
        if (!count)
            continue;
        count->bindInt(1, batch);
        if (count->step() == SqlStatement::Step::Row)
            total += count->integer(0);
        count->reset();
    }
    return total;
}
