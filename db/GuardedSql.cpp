#include "GuardedSql.h"

#include "app/Module1.h"
#include "app/Platform.h"
#include "SqlConnection.h"

namespace {

const QString kNoConnection = QStringLiteral("no database connection");

void bindAll(SqlStatement &statement, const SqlValues &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            statement.bindInt(i + 1, value.toLongLong());
            break;
        case QMetaType::Double:
            statement.bindDouble(i + 1, value.toDouble());
            break;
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
    while ((step = statement->step()) == SqlStatement::Step::Row) {
    }
    if (step == SqlStatement::Step::Error) {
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

bool guardedWrite(const QString &sql, const SqlValues &values)
{
    SqlConnection *db = Module1::myDB.get();
    if (!db) {
        platform().showMessage(QStringLiteral("Error: ") + kNoConnection);
        return false;
    }
    QString error;
    if (db->inTransaction()) {
        if (runToEnd(*db, sql, values, &error))
            return true;
        platform().showMessage(QStringLiteral("Error: ") + error);
        return false;
    }
    db->exec(QStringLiteral("Begin Transaction"));
    const bool ok = runToEnd(*db, sql, values, &error);
    if (ok) {
        db->exec(QStringLiteral("COMMIT"));
    } else {
        platform().showMessage(QStringLiteral("Error: ") + error);
        db->exec(QStringLiteral("ROLLBACK"));
    }
    return ok;
}

SqlRows guardedRead(const QString &sql, const SqlValues &values)
{
    SqlRows result;
    SqlConnection *db = Module1::myDB.get();
    if (!db) {
        platform().showMessage(QStringLiteral("DB Error: ") + kNoConnection);
        return result;
    }
    SqlStatement *statement = db->cached(sql);
    if (!statement) {
        platform().showMessage(QStringLiteral("DB Error: ") + db->lastError());
        return result;
    }
    bindAll(*statement, values);
    const int columns = statement->columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString name = statement->columnName(c);
        result.columns << name;
        // With SELECT * over a join the first column of a name wins.
        if (!result.m_index.contains(name))
            result.m_index.insert(name, c);
    }
    SqlStatement::Step step;
    while ((step = statement->step()) == SqlStatement::Step::Row) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << statement->text(c);
        result.rows << row;
    }
    if (step == SqlStatement::Step::Error) {
        db->setLastErrorFromEngine();
        statement->reset();
        platform().showMessage(QStringLiteral("DB Error: ") + db->lastError());
        return SqlRows();
    }
    statement->reset();
    result.ok = true;
    return result;
}

SqlTransaction::SqlTransaction()
{
    SqlConnection *db = Module1::myDB.get();
    if (db && !db->inTransaction())
        m_owner = db->exec(QStringLiteral("BEGIN"));
}

SqlTransaction::~SqlTransaction()
{
    SqlConnection *db = Module1::myDB.get();
    if (m_owner && db && db->inTransaction())
        db->exec(QStringLiteral("COMMIT"));
}

QString bareNumberPlaceholder(const QString &value)
{
    return value.trimmed().isEmpty() ? QString() : QStringLiteral("?");
}
