#pragma once

#include <QString>

#include <memory>

class SqlConnection;

// "Resources/rigwrightdata.sqlite" two levels above the executable file (a build tree), or
// "share/rigwright/rigwrightdata.sqlite" there when only that exists (an installed tree).
QString shippedDatabasePath(const QString &executablePath);
// "Rigwright/rigwrightdata.sqlite" in the per-user application-data folder.
QString workingDatabasePath(const QString &applicationDataFolder);

// Why the database behind `db` is not the program's own: a table missing or lacking a column the
// program uses, or a reference table without rows. The empty text when all is there.
QString checkShippedTables(SqlConnection &db);

// Opens `path` with the shipped key as the working connection (journal in memory, no syncing:
// the working copy is scratch data replaced at every start). Null, with the engine's message in
// *error, on failure (also when checkShippedTables() finds the tables wrong).
std::unique_ptr<SqlConnection> connectWorkingDatabase(const QString &path, QString *error);

// A working copy of the shipped database at `shipped`, held in memory: the shipped file is read
// once with its key, and the program's statements run on the same tables, indexes and rows. For
// tools that read thousands of fixtures in one run: a copy on disk would have every write
// encrypt and sign each changed page, which says nothing about what the program does with a
// fixture. Null, with the engine's message in *error, when the copy could not be made.
std::unique_ptr<SqlConnection> connectWorkingCopyInMemory(const QString &shipped, QString *error);
