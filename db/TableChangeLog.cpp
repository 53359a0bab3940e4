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
        appendColumns(channelType, Schema::kChannelTypeIdentityColumns);
        QStringList channelFunction;
        appendColumns(channelFunction, Schema::kChannelFunctionColumns);
        QStringList wheel;
        appendColumns(wheel, Schema::kWheelColumns);
        appendColumns(wheel, Schema::kWheelIdentityColumns);
        QStringList kept;
        appendColumns(kept, Schema::kKeptColumns);
        return QList<LoggedTable> {{Schema::kChannelTypeTable, channelType},
            {Schema::kChannelFunctionTable, channelFunction}, {Schema::kWheelTable, wheel},
            {Schema::kKeptTable, kept}};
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

// What the log says happened to a row.
constexpr int kInserted = 0;
constexpr int kDeleted = 1;
constexpr int kUpdated = 2;
// The table was empty at this point of the batch (noteEmptied()).
constexpr int kEmptied = 3;

// One bit per column, set when an update gave the column another value.
QString changedColumns(const QStringList &columns)
{
    QStringList bits;
    for (int column = 0; column < columns.size(); ++column) {
        bits
            << QStringLiteral("((old.%1 IS NOT new.%1) << %2)").arg(columns.at(column)).arg(column);
    }
    return u'(' + bits.join(QStringLiteral(" | ")) + u')';
}

quint64 allColumns(const LoggedTable &table)
{
    return (quint64(1) << table.columns.size()) - 1;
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
        // op: what happened to the row (kInserted, kDeleted, kUpdated); the columns hold it as
        // it stood before, and `changed` has a bit for each column an update changed.
        sql += QStringLiteral("CREATE TABLE ") + log
            + QStringLiteral(" (seq INTEGER PRIMARY KEY, batch INTEGER, op INTEGER, rid INTEGER, "
                             "changed INTEGER, ")
            + columns + QStringLiteral(");");
        // Statements inside a trigger name their table without its database (a temporary
        // trigger finds the log in the working copy); so does an index. The index holds what
        // reverting a batch asks of each record, so that it reads the batch from the index
        // alone.
        const QString unqualified = QStringLiteral("rw_log_") + name;
        sql += QStringLiteral("CREATE INDEX ") + log + QStringLiteral("_batch ON ") + unqualified
            + QStringLiteral(" (batch, rid, seq, op, changed);");
        const QString batch = QStringLiteral("(SELECT batch FROM temp.rw_log_state)");
        const QString recording = QStringLiteral(" WHEN ") + batch + QStringLiteral(" > 0 ");
        const QString oldRow = prefixed(table.columns, QStringLiteral("old."));
        sql += QStringLiteral("CREATE TEMP TRIGGER ") + unqualified
            + QStringLiteral("_insert AFTER INSERT ON main.") + name + recording
            + QStringLiteral("BEGIN INSERT INTO ") + unqualified
            + QStringLiteral(" (batch, op, rid) VALUES (") + batch + QStringLiteral(", ")
            + QString::number(kInserted) + QStringLiteral(", new.rowid); END;");
        sql += QStringLiteral("CREATE TEMP TRIGGER ") + unqualified
            + QStringLiteral("_delete AFTER DELETE ON main.") + name + recording
            + QStringLiteral("BEGIN INSERT INTO ") + unqualified
            + QStringLiteral(" (batch, op, rid, ") + columns + QStringLiteral(") VALUES (") + batch
            + QStringLiteral(", ") + QString::number(kDeleted) + QStringLiteral(", old.rowid, ")
            + oldRow + QStringLiteral("); END;");
        // An update that writes the values the row already holds changes nothing to undo.
        const QString changed = changedColumns(table.columns);
        sql += QStringLiteral("CREATE TEMP TRIGGER ") + unqualified
            + QStringLiteral("_update AFTER UPDATE ON main.") + name + recording
            + QStringLiteral("AND ") + changed + QStringLiteral(" <> 0 BEGIN INSERT INTO ")
            + unqualified + QStringLiteral(" (batch, op, rid, changed, ") + columns
            + QStringLiteral(") VALUES (") + batch + QStringLiteral(", ")
            + QString::number(kUpdated) + QStringLiteral(", old.rowid, ") + changed
            + QStringLiteral(", ") + oldRow + QStringLiteral("); END;");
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

namespace {

// Runs `sql` with the batch as ?1 and `value` as ?2, prepared for this once: its text names
// columns that differ from batch to batch.
bool execOnce(SqlConnection &db, const QString &sql, qint64 batch, qint64 value)
{
    SqlStatement statement = db.prepare(sql);
    if (!statement.isValid())
        return false;
    statement.bindInt(1, batch);
    statement.bindInt(2, value);
    if (statement.step() != SqlStatement::Step::Done) {
        db.setLastErrorFromEngine();
        return false;
    }
    return true;
}

// Puts back every row of `table` that `batch` touched, as the batch's first record of it shows
// it before the batch. Rows the batch made go; rows it changed get back the columns it changed,
// so that undoing a renumbering writes what the renumbering wrote, not every column and index
// of its rows; rows it removed come back whole.
bool revertTable(SqlConnection &db, const LoggedTable &table, qint64 batch)
{
    const QString name = QStringLiteral("main.") + QLatin1String(table.name);
    const QString log = logName(table);
    const QString inserted = QString::number(kInserted);
    // A row's first record in the batch: the row as it stood before the batch.
    const QString firstOfRow = QStringLiteral(" NOT EXISTS (SELECT 1 FROM ") + log
        + QStringLiteral(" WHERE batch = ?1 AND rid = l.rid AND seq < l.seq)");
    const QString columns = table.columns.join(QStringLiteral(", "));

    // A batch that emptied the table: every row it holds now was made after that point, and
    // every row from before the batch was removed before it. The table is emptied, and the
    // rows the records before that point removed come back as they stood before the batch.
    SqlStatement *emptied = db.cached(QStringLiteral("SELECT MIN(seq) FROM ") + log
        + QStringLiteral(" WHERE batch = ?1 AND op = ") + QString::number(kEmptied));
    if (!emptied)
        return false;
    emptied->bindInt(1, batch);
    const SqlStatement::Step found = emptied->step();
    const bool wasEmptied = found == SqlStatement::Step::Row && !emptied->isNull(0);
    const qint64 emptiedAt = wasEmptied ? emptied->integer(0) : 0;
    if (found == SqlStatement::Step::Error)
        db.setLastErrorFromEngine();
    emptied->reset();
    if (found == SqlStatement::Step::Error)
        return false;
    if (wasEmptied) {
        if (!db.exec(QStringLiteral("DELETE FROM ") + name))
            return false;
        return execOnce(db,
            QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (rowid, ") + columns
                + QStringLiteral(") SELECT rid, ") + columns + QStringLiteral(" FROM ") + log
                + QStringLiteral(" AS l WHERE batch = ?1 AND seq < ?2 AND op IN (")
                + QString::number(kDeleted) + QStringLiteral(", ") + QString::number(kUpdated)
                + QStringLiteral(") AND") + firstOfRow + QStringLiteral(" ORDER BY rid"),
            batch, emptiedAt);
    }
    const QString removeMade = QStringLiteral("DELETE FROM ") + name
        + QStringLiteral(" WHERE rowid IN (SELECT rid FROM ") + log
        + QStringLiteral(" AS l WHERE batch = ?1 AND op = ") + inserted + QStringLiteral(" AND")
        + firstOfRow + u')';
    if (!execCached(db, removeMade, batch))
        return false;

    // The rows left that the batch changed were there before it: each gets back, from its
    // first record, the columns of each change. A row that was removed and made again under
    // its row id may differ in every column.
    const auto restoreColumns = [&](quint64 changed, const QString &changedRows, qint64 value) {
        QStringList assigned;
        for (int column = 0; column < table.columns.size(); ++column) {
            if (changed & (quint64(1) << column))
                assigned << table.columns.at(column);
        }
        const QString list = assigned.join(QStringLiteral(", "));
        return execOnce(db,
            QStringLiteral("UPDATE ") + name + QStringLiteral(" SET ")
                + (assigned.size() == 1 ? list : u'(' + list + u')') + QStringLiteral(" = (SELECT ")
                + list + QStringLiteral(" FROM ") + log
                + QStringLiteral(" WHERE seq = (SELECT MIN(seq) FROM ") + log
                + QStringLiteral(" WHERE batch = ?1 AND rid = ") + name
                + QStringLiteral(".rowid)) WHERE rowid IN (SELECT rid FROM ") + log
                + QStringLiteral(" WHERE batch = ?1 AND ") + changedRows + u')',
            batch, value);
    };
    if (!restoreColumns(allColumns(table), QStringLiteral("op = ") + inserted, 0))
        return false;
    SqlStatement *changes = db.cached(QStringLiteral("SELECT DISTINCT changed FROM ") + log
        + QStringLiteral(" WHERE batch = ?1 AND op = ") + QString::number(kUpdated));
    if (!changes)
        return false;
    changes->bindInt(1, batch);
    QList<qint64> kinds;
    SqlStatement::Step step;
    while ((step = changes->step()) == SqlStatement::Step::Row)
        kinds << changes->integer(0);
    if (step == SqlStatement::Step::Error)
        db.setLastErrorFromEngine();
    changes->reset();
    if (step == SqlStatement::Step::Error)
        return false;
    for (const qint64 kind : std::as_const(kinds)) {
        if (!restoreColumns(quint64(kind), QStringLiteral("changed = ?2"), kind))
            return false;
    }

    // Only rows the batch deleted can be missing; asking the table about every changed row
    // would cost a look-up each.
    const QString restoreRemoved = QStringLiteral("INSERT INTO ") + name
        + QStringLiteral(" (rowid, ") + columns + QStringLiteral(") SELECT rid, ") + columns
        + QStringLiteral(" FROM ") + log + QStringLiteral(" AS l WHERE batch = ?1 AND op <> ")
        + inserted + QStringLiteral(" AND") + firstOfRow
        + QStringLiteral(" AND rid IN (SELECT rid FROM ") + log
        + QStringLiteral(" WHERE batch = ?1 AND op = ") + QString::number(kDeleted)
        + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM ") + name
        + QStringLiteral(" WHERE rowid = l.rid) ORDER BY rid");
    return execCached(db, restoreRemoved, batch);
}

} // namespace

bool TableChangeLog::revert(SqlConnection &db, qint64 batch, qint64 recordInto, QString *error)
{
    if (!record(db, recordInto)) {
        *error = db.lastError();
        return false;
    }
    for (const LoggedTable &table : loggedTables()) {
        if (!revertTable(db, table, batch)) {
            *error = db.lastError();
            stopRecording(db);
            return false;
        }
    }
    stopRecording(db);
    return true;
}

bool TableChangeLog::tablesEmpty(SqlConnection &db)
{
    for (const LoggedTable &table : loggedTables()) {
        const QStringList any = db.column(QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.")
            + QLatin1String(table.name) + u')');
        if (any.value(0) != QLatin1String("0"))
            return false;
    }
    return true;
}

bool TableChangeLog::noteEmptied(SqlConnection &db, qint64 batch, QString *error)
{
    for (const LoggedTable &table : loggedTables()) {
        if (!execCached(db,
                QStringLiteral("INSERT INTO ") + logName(table)
                    + QStringLiteral(" (batch, op, rid) VALUES (?1, ") + QString::number(kEmptied)
                    + QStringLiteral(", 0)"),
                batch)) {
            *error = db.lastError();
            return false;
        }
    }
    return true;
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
