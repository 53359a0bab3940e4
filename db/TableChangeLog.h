#pragma once

#include <QString>

class SqlConnection;

// Keeps, for every change a command makes to the working tables, the row as it stood before:
// triggers copy each replaced or deleted row, and note each inserted one, under the number of
// the batch being recorded. Reverting a batch puts back every row it touched as it stood before
// the batch; the reverting itself can be recorded as a new batch, which reverted in turn puts
// the rows back as they stood after it. Undo and redo of a command are the two directions of
// that.
//
// The rows the log keeps live in the working copy, beside the tables they come from: the
// connection's temporary database lives in memory, where every commit walks all its pages, so a
// long history there would slow every command down. The triggers and the batch being recorded
// are the connection's own (temporary): a new connection starts without a log, and its install()
// drops what an earlier connection left.
class TableChangeLog
{
public:
    // Creates the log tables and triggers on `db` (once per connection). False, with the
    // engine's message in `error`, when they cannot be made.
    static bool install(SqlConnection &db, QString *error);
    // Whether `db` has the log.
    static bool isInstalled(SqlConnection &db);
    // Removes the log and its triggers from `db`, so that writes to the tables no longer pay
    // for it.
    static void uninstall(SqlConnection &db);

    // A new batch number (greater than 0), or 0 when the log is not there.
    static qint64 newBatch(SqlConnection &db);
    // Changes from now on belong to `batch`, until stopRecording().
    static bool record(SqlConnection &db, qint64 batch);
    static void stopRecording(SqlConnection &db);
    // Puts back every row `batch` touched as it stood before the batch. With `recordInto` (a
    // new batch, not 0) the reverting is recorded there, so that reverting that batch in turn
    // leads forward again; both batches are kept until forgotten, so the way back and forth
    // is recorded once and replayed after. False, with the engine's message in `error`, when a
    // statement failed: the caller's transaction is then to be rolled back.
    static bool revert(SqlConnection &db, qint64 batch, qint64 recordInto, QString *error);
    // Whether the logged tables hold no row.
    static bool tablesEmpty(SqlConnection &db);
    // Notes that the logged tables are empty at this point of `batch`: reverting the batch
    // then empties them and puts back what the batch found before this point, whatever the
    // batch recorded after it. A command that empties the tables and fills them again can so
    // leave the triggers out of the filling (stopRecording()). False, with the engine's message
    // in `error`, when the note could not be written.
    static bool noteEmptied(SqlConnection &db, qint64 batch, QString *error);
    // Forgets what `batch` recorded.
    static void forget(SqlConnection &db, qint64 batch);
    // Rows `batch` recorded.
    static qint64 batchSize(SqlConnection &db, qint64 batch);
};
