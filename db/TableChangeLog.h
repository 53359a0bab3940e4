#pragma once

#include <QString>

class SqlConnection;

// Keeps, for every change a command makes to the working tables, the row as it stood before:
// triggers copy each replaced or deleted row, and note each inserted one, under the number of
// the batch being recorded. Reverting a batch puts back every row it touched as it stood before
// the batch; the reverting itself is recorded as a new batch, which reverted in turn puts the
// rows back as they stood after it. Undo and redo of a command are the two directions of that.
//
// The log lives in the connection's temporary tables, so the working copy's own tables are not
// changed by it and a new connection starts without one.
class TableChangeLog
{
public:
    // Creates the log tables and triggers on `db` (once per connection). False, with the
    // engine's message in `error`, when they cannot be made.
    static bool install(SqlConnection &db, QString *error);
    // Whether `db` has the log.
    static bool isInstalled(SqlConnection &db);

    // A new batch number (greater than 0), or 0 when the log is not there.
    static qint64 newBatch(SqlConnection &db);
    // Changes from now on belong to `batch`, until stopRecording().
    static bool record(SqlConnection &db, qint64 batch);
    static void stopRecording(SqlConnection &db);
    // Puts back every row `batch` touched as it stood before the batch, records that as a new
    // batch and forgets `batch`. The new batch's number, or 0 (with the engine's message in
    // `error`) when a statement failed: the caller's transaction is then to be rolled back.
    static qint64 revert(SqlConnection &db, qint64 batch, QString *error);
    // Forgets what `batch` recorded.
    static void forget(SqlConnection &db, qint64 batch);
    // Rows `batch` recorded.
    static qint64 batchSize(SqlConnection &db, qint64 batch);
};
