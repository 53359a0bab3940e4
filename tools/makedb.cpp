// Build step: turns resources/ (schema.sql and the reference CSV files) into the encrypted
// database that ships with the program. Usage: rigwright-makedb OUTPUT RESOURCES_DIR

#include "db/Schema.h"
#include "db/SqlConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

// The fixed status 1 lets main() report a failure and leave in one statement, `return fail(...)`.
int fail(const QString &message)
{
    std::fprintf(stderr, "rigwright-makedb: %s\n", qPrintable(message));
    return 1;
}

// RFC 4180 records: fields separated by commas, quoted fields may hold commas, quotes ("") and
// line breaks.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Tells an empty field from no field at all. A line holding only `""` leaves `field` empty but
    // sets this flag, so it gives a record of one empty field, while a blank line gives none.
    bool fieldStarted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote: `"a""b"` reads as a"b. The
                // second quote is stepped over, or it would be taken for the closing one.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            fieldStarted = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            // Blank lines add no record. After `a,` the pending empty field is still stored,
            // giving two fields.
            if (fieldStarted || !field.isEmpty() || !record.isEmpty()) {
                record << field;
                records << record;
            }
            record.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Stores a last record that has no line end after it; a text that ends with a line break
    // leaves nothing to store here.
    if (fieldStarted || !field.isEmpty() || !record.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

// Runs inside the transaction main() has begun. On failure the rows already inserted stay
// uncommitted, and `*error` holds the path and the reason.
bool loadTable(SqlConnection &db, const QString &table, const QString &csvPath, QString *error)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = csvPath + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QList<QStringList> records = parseCsv(QString::fromUtf8(file.readAll()));
    if (records.isEmpty()) {
        *error = csvPath + QStringLiteral(": no header row");
        return false;
    }
    const QStringList columns = records.first();
    // Column names go into the SQL text itself, since a placeholder can stand only for a value.
    // GOBO_2 passes; gobo or 2GOBO ends the load.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    for (const QString &column : columns) {
        if (!identifier.match(column).hasMatch()) {
            *error = csvPath + QStringLiteral(": bad column name ") + column;
            return false;
        }
    }
    // One placeholder per header column: columns A and B give `(A, B) VALUES (?, ?)`.
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral("?");
    SqlStatement insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, columns.join(QStringLiteral(", ")),
                                             placeholders.join(QStringLiteral(", "))));
    if (!insert.isValid()) {
        *error = csvPath + QStringLiteral(": ") + db.lastError();
        return false;
    }
    for (int r = 1; r < records.size(); ++r) {
        const QStringList &values = records.at(r);
        // The reported row counts records from 1 with the header as row 1, so `records.at(1)` is
        // row 2. Skipped blank lines and line breaks inside quotes make it differ from the line in
        // a text editor.
        if (values.size() != columns.size()) {
            *error = QStringLiteral("%1: row %2 has %3 fields, the header %4")
                         .arg(csvPath)
                         .arg(r + 1)
                         .arg(values.size())
                         .arg(columns.size());
            return false;
        }
        // Parameters are numbered from 1, columns here from 0.
        for (int c = 0; c < values.size(); ++c)
            insert.bindText(c + 1, values.at(c));
        if (insert.step() != SqlStatement::Step::Done) {
            db.setLastErrorFromEngine();
            *error = csvPath + QStringLiteral(": ") + db.lastError();
            return false;
        }
        // One prepared statement serves all rows, so it is reset before the next row is bound.
        insert.reset();
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: rigwright-makedb OUTPUT RESOURCES_DIR"));
    const QString output = args.at(1);
    const QDir resources(args.at(2));

    // Build beside the target and rename at the end, so an interrupted build never leaves a
    // half-filled database where the program looks for it.
    const QString partial = output + QStringLiteral(".partial");
    // Clears what a failed run left behind, so the build starts without an old partial file.
    QFile::remove(partial);
    QDir().mkpath(QFileInfo(output).absolutePath());

    QString error;
    {
        // `db` lives only in this block, so the connection is gone before the file is renamed.
        auto db = SqlConnection::create(partial, shippedDatabaseKey(), &error);
        if (!db)
            return fail(error);
        QFile schema(resources.filePath(QStringLiteral("schema.sql")));
        if (!schema.open(QIODevice::ReadOnly))
            return fail(schema.fileName() + QStringLiteral(": ") + schema.errorString());
        // The schema and all reference rows share one transaction, which ends at the COMMIT after
        // the last table.
        if (!db->exec(QStringLiteral("BEGIN")) || !db->exec(QString::fromUtf8(schema.readAll())))
            return fail(QStringLiteral("schema: ") + db->lastError());
        for (const char *table : Schema::kReferenceTables) {
            const QString name = QString::fromLatin1(table);
            // Cuts the last six characters whatever they are: a table Example_table is filled from
            // Example.csv.
            const QString csv = name.chopped(int(qstrlen("_table"))) + QStringLiteral(".csv");
            if (!loadTable(*db, name, resources.filePath(csv), &error))
                return fail(error);
        }
        if (!db->exec(QStringLiteral("COMMIT")))
            return fail(db->lastError());
    }
    // QFile::rename() refuses to overwrite, so the old database has to go first. Failures before
    // this point leave it in place.
    QFile::remove(output);
    if (!QFile::rename(partial, output))
        return fail(QStringLiteral("cannot move the database to ") + output);
    return 0;
}
