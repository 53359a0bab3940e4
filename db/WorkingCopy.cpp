#include "WorkingCopy.h"

#include "Schema.h"
#include "SqlConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace {
const QString kDatabaseFileName = QStringLiteral("rigwrightdata.sqlite");
}

QString shippedDatabasePath(const QString &executablePath)
{
    QDir dir = QFileInfo(executablePath).dir();
    dir.cdUp();
    const QString built = dir.filePath(QStringLiteral("Resources/") + kDatabaseFileName);
    const QString installed = dir.filePath(QStringLiteral("share/rigwright/") + kDatabaseFileName);
    // When neither holds the file, the build-tree path is the one the connection error names.
    return !QFileInfo::exists(built) && QFileInfo::exists(installed) ? installed : built;
}

QString workingDatabasePath(const QString &applicationDataFolder)
{
    return QDir(applicationDataFolder).filePath(QStringLiteral("Rigwright/") + kDatabaseFileName);
}

QString checkShippedTables(SqlConnection &db)
{
    const auto columnList = [](const auto &columns) {
        QStringList names;
        for (const char *column : columns)
            names << QLatin1String(column);
        return names.join(QStringLiteral(", "));
    };
    // The working tables with every column the program writes: a copy from another version of
    // the program fails here rather than at the first save.
    const QList<QPair<const char *, QString>> working {
        {Schema::kChannelTypeTable,
            columnList(Schema::kChannelTypeColumns) + QStringLiteral(", ")
                + columnList(Schema::kChannelTypeWheelColumns) + QStringLiteral(", ")
                + columnList(Schema::kChannelTypeIdentityColumns)},
        {Schema::kChannelFunctionTable, columnList(Schema::kChannelFunctionColumns)},
        {Schema::kWheelTable,
            columnList(Schema::kWheelColumns) + QStringLiteral(", ")
                + columnList(Schema::kWheelIdentityColumns)},
        {Schema::kKeptTable, columnList(Schema::kKeptColumns)}};
    for (const auto &[table, columns] : working) {
        if (!db.prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ")
                   + QLatin1String(table) + QStringLiteral(" LIMIT 0"))
                 .isValid())
            return QStringLiteral("the table ") + QLatin1String(table)
                + QStringLiteral(" is missing or incomplete (") + db.lastError() + u')';
    }
    // The reference tables: the attribute picker, the catalogue names of the export and the
    // gel swatch books all read them, and an empty one would only show as empty lists.
    for (const char *table : Schema::kReferenceTables) {
        SqlStatement count
            = db.prepare(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table));
        if (!count.isValid())
            return QStringLiteral("the table ") + QLatin1String(table)
                + QStringLiteral(" is missing (") + db.lastError() + u')';
        if (count.step() != SqlStatement::Step::Row)
            return QStringLiteral("the table ") + QLatin1String(table)
                + QStringLiteral(" cannot be read");
        if (count.integer(0) <= 0)
            return QStringLiteral("the table ") + QLatin1String(table)
                + QStringLiteral(" is empty");
    }
    return QString();
}

std::unique_ptr<SqlConnection> connectWorkingDatabase(const QString &path, QString *error)
{
    auto connection = SqlConnection::connect(path, shippedDatabaseKey(), error);
    if (!connection) {
        if (error->isEmpty())
            *error = QStringLiteral("unable to open database file");
        return nullptr;
    }
    // Opening only proves the file is a database with the shipped key; a file of zero bytes or
    // another program's database passes that too, so the program's tables are looked at.
    *error = checkShippedTables(*connection);
    if (!error->isEmpty())
        return nullptr;
    connection->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    connection->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    return connection;
}

std::unique_ptr<SqlConnection> connectWorkingCopyInMemory(const QString &shipped, QString *error)
{
    auto memory = SqlConnection::connect(QStringLiteral(":memory:"), shippedDatabaseKey(), error);
    if (!memory)
        return nullptr;
    const auto engineError = [&memory, error]() -> std::unique_ptr<SqlConnection> {
        if (memory->lastError().isEmpty())
            memory->setLastErrorFromEngine();
        *error = memory->lastError();
        return nullptr;
    };
    {
        SqlStatement attach = memory->prepare(QStringLiteral("ATTACH DATABASE ? AS shipped KEY ?"));
        if (!attach.isValid())
            return engineError();
        attach.bindText(1, shipped);
        attach.bindText(2, shippedDatabaseKey());
        if (attach.step() != SqlStatement::Step::Done)
            return engineError();
    }
    // Tables first, then their indexes; the engine's own tables are made by the engine.
    QStringList tables;
    QStringList definitions;
    {
        SqlStatement objects = memory->prepare(
            QStringLiteral("SELECT type, name, sql FROM shipped.sqlite_master WHERE sql IS NOT "
                           "NULL AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                           "ORDER BY type <> 'table', rowid"));
        SqlStatement::Step step = SqlStatement::Step::Error;
        while (objects.isValid() && (step = objects.step()) == SqlStatement::Step::Row) {
            definitions << objects.text(2);
            if (objects.text(0) == QLatin1String("table"))
                tables << objects.text(1);
        }
        if (step != SqlStatement::Step::Done || tables.isEmpty())
            return engineError();
    }
    const bool counters = !memory
                               ->column(QStringLiteral("SELECT name FROM shipped.sqlite_master "
                                                       "WHERE name = 'sqlite_sequence'"))
                               .isEmpty();
    bool copied = memory->exec(QStringLiteral("BEGIN"));
    for (const QString &definition : definitions)
        copied = copied && memory->exec(definition);
    for (const QString &table : tables) {
        copied = copied
            && memory->exec(
                QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM shipped.\"%1\"").arg(table));
    }
    if (counters) {
        copied = copied
            && memory->exec(QStringLiteral(
                "INSERT INTO main.sqlite_sequence SELECT * FROM shipped.sqlite_sequence"));
    }
    copied = copied && memory->exec(QStringLiteral("COMMIT"))
        && memory->exec(QStringLiteral("DETACH DATABASE shipped"));
    if (!copied)
        return engineError();
    // As the tool opens its working copy.
    memory->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    memory->exec(QStringLiteral("PRAGMA synchronous=OFF"));
    return memory;
}
