#pragma once

#include <QString>

// "Resources/rigwrightdata.sqlite" two levels above the executable file (a build tree), or
// "share/rigwright/rigwrightdata.sqlite" there when only that exists (an installed tree).
QString shippedDatabasePath(const QString &executablePath);
// "Rigwright/rigwrightdata.sqlite" in the per-user application-data folder.
QString workingDatabasePath(const QString &applicationDataFolder);

// Replaces the working copy with the shipped database and connects Module1::myDB to it. On a
// failed connection shows "Connection error: " with the engine's message, asks the platform to
// quit with a failure status and returns false. The editor calls it only while it holds its
// InstanceLock, so that no other editor's working copy is replaced.
bool initialiseDB();

class SqlConnection;

// Why the database behind `db` is not the program's own: a table missing or lacking a column the
// program uses, or a reference table without rows. The empty text when all is there.
QString checkShippedTables(SqlConnection &db);

// Opens `path` with the shipped key as the working connection (journal in memory, no syncing:
// the working copy is scratch data replaced at every start). Returns the engine's message on
// failure (also when checkShippedTables() finds the tables wrong), the empty text on success.
QString connectWorkingDatabase(const QString &path);
