/*
 * Runs batches of SQL on the working tables while TableChangeLog records them, then reverts the
 * batches and compares full text dumps of the tables. A case takes a batch number, records its
 * work, stops recording, and reverts the batch while a second batch records the way forward. After
 * that the two batches carry the tables back and forth with nothing more recorded. Each case
 * starts from the rows that init inserts into a new editor, and the statements address those rows
 * by the row ids 1 to 3.
 */
#include "EditorFixture.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "db/TableChangeLog.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every row of the working tables with its row id and all its columns, as text (NULL shows).
QStringList tables(SqlConnection &db)
{
    QStringList rows;
    for (const char *table : {"channeltype_table", "channelfunction_table", "wheel_table"}) {
        // The row id is part of the dump because a reverted row has to come back under its old id,
        // not just with its old values. The fixed order makes two dumps comparable as lists.
        SqlStatement select
            = db.prepare(u"SELECT rowid, * FROM "_s + QLatin1String(table) + u" ORDER BY rowid"_s);
        while (select.step() == SqlStatement::Step::Row) {
            QStringList cells {QLatin1String(table)};
            // NULL is written as a word to keep it apart from empty text; otherwise a revert that
            // put back '' for NULL would pass.
            for (int column = 0; column < select.columnCount(); ++column)
                cells << (select.isNull(column) ? u"NULL"_s : select.text(column));
            rows << cells.join(u'|');
        }
    }
    return rows;
}

// Takes several statements separated by semicolons, as the cases below use it. The warning names
// the SQL, since the QVERIFY around the call shows only that something failed.
bool exec(SqlConnection &db, const QString &sql)
{
    const bool done = db.exec(sql);
    if (!done)
        qWarning("%s: %s", qPrintable(sql), qPrintable(db.lastError()));
    return done;
}

// Reverts `batch` in a transaction, as an undo does, recording into `recordInto` unless it is 0.
bool revert(SqlConnection &db, qint64 batch, qint64 recordInto = 0)
{
    SqlTransaction transaction(db);
    QString error;
    // After a failed revert the commit isn't tried, and the early return leaves the transaction
    // uncommitted.
    if (!TableChangeLog::revert(db, batch, recordInto, &error) || !transaction.commit()) {
        qWarning("revert: %s", qPrintable(error));
        return false;
    }
    return true;
}

// Counts the log rows of all batches together, so 0 means that neither batch of a case left
// anything behind.
int loggedRows(SqlConnection &db)
{
    return db
        .column(u"SELECT (SELECT COUNT(*) FROM rw_log_channeltype_table) + "
                "(SELECT COUNT(*) FROM rw_log_channelfunction_table) + "
                "(SELECT COUNT(*) FROM rw_log_wheel_table)"_s)
        .value(0)
        .toInt();
}

} // namespace

// The log puts back exactly the rows a batch touched, whatever happened to them in it, and the
// recorded reverting leads forward again.
class TestTableChangeLog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
        QString error;
        // The log is installed before the rows go in, but no batch is recording yet. The inserts
        // below must leave no log rows, or the final count in revertsAndLeadsForward would not be
        // 0.
        QVERIFY2(TableChangeLog::install(m_editor->connection(), &error), qPrintable(error));
        // Three records of two channels, a saved function and a wheel slot.
        QVERIFY(exec(m_editor->connection(),
            u"INSERT INTO channeltype_table (ACTUAL_UID, CHANNELTYPE_INDEX, "
            "CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_COARSE_VALUE, "
            "CHANNELFUNCTION_SUBATTRIBUTE, CHANNELSET_NAME, CHANNELSET_FROM_DMX, "
            "CHANNELSET_SLOT_INDEX, LISTBOX_INDEX) VALUES "
            "(1, 0, 'DIM', 1, 'DIM', 'Closed', 0, NULL, 0), "
            "(1, 0, 'DIM', 1, 'DIM', 'Open', 1, NULL, 0), "
            "(2, 1, 'GOBO1', 2, 'GOBO1', 'Dots', 10, '2', 1)"_s));
        QVERIFY(exec(m_editor->connection(),
            u"INSERT INTO channelfunction_table (CFT_CHANNELFUNCTION_INDEX, "
            "CFT_CHANNELFUNCTION_FROM, CFT_CHANNELFUNCTION_SUBATTRIBUTE) "
            "VALUES (0, '-270', 'PAN')"_s));
        QVERIFY(exec(m_editor->connection(),
            u"INSERT INTO wheel_table (WHEEL_INDEX, WHEEL_SUBATTRIBUTE, "
            "WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_NAME) VALUES (1, 'GOBO1', 1, 'Dots')"_s));
    }
    // Runs after each data row, even a failed one, so the next init never meets the tables of an
    // earlier case.
    void cleanup() { m_editor.reset(); }

    void revertsAndLeadsForward_data();
    void revertsAndLeadsForward();
    void writingTheSameValuesRecordsNothing();

private:
    std::unique_ptr<EditorFixture> m_editor;
};

void TestTableChangeLog::revertsAndLeadsForward_data()
{
    // The statements recorded from the start of the batch.
    QTest::addColumn<QString>("work");
    // Written unrecorded into the tables `work` emptied, after the log noted them empty; then
    // `more` is written recorded, as the rest of the command.
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("more");

    QTest::newRow("one column changed")
        << u"UPDATE channeltype_table SET CHANNELTYPE_INDEX = 5 WHERE ACTUAL_UID = 2"_s << QString()
        << QString();
    // Row 1 is touched by both statements, so one revert has to restore both of its columns, and
    // the index of row 2 as well.
    QTest::newRow("two columns by two statements")
        << u"UPDATE channeltype_table SET CHANNELTYPE_INDEX = 5 WHERE ACTUAL_UID = 1;"
           "UPDATE channeltype_table SET CHANNELSET_NAME = 'Shut' WHERE rowid = 1"_s
        << QString() << QString();
    // The tables end as they began, so `after` equals `before` and the forward batch must come out
    // empty, although two updates really ran.
    QTest::newRow("changed and changed back")
        << u"UPDATE channeltype_table SET CHANNELSET_NAME = 'Shut' WHERE rowid = 1;"
           "UPDATE channeltype_table SET CHANNELSET_NAME = 'Closed' WHERE rowid = 1"_s
        << QString() << QString();
    // Row 3 starts with '2' and row 1 with NULL, so the revert goes through NULL in both
    // directions.
    QTest::newRow("a value emptied and one given")
        << u"UPDATE channeltype_table SET CHANNELSET_SLOT_INDEX = NULL WHERE rowid = 3;"
           "UPDATE channeltype_table SET CHANNELSET_SLOT_INDEX = '1' WHERE rowid = 1"_s
        << QString() << QString();
    // Row 2 must return with its index of 0 from before the batch, not with the 5 it had when it
    // was deleted.
    QTest::newRow("changed, then deleted")
        << u"UPDATE channeltype_table SET CHANNELTYPE_INDEX = 5 WHERE rowid = 2;"
           "DELETE FROM channeltype_table WHERE rowid = 2"_s
        << QString() << QString();
    // One row id stands for two different rows within the batch. The revert has to remove the new
    // one and bring back the old one under the same id.
    QTest::newRow("deleted, then made again under its row id")
        << u"DELETE FROM channeltype_table WHERE rowid = 2;"
           "INSERT INTO channeltype_table (rowid, ACTUAL_UID, CHANNELSET_NAME) "
           "VALUES (2, 9, 'Half')"_s
        << QString() << QString();
    // Row 3 stays, so the new records get ids 4 to 6 and don't meet the deleted 1 and 2.
    QTest::newRow("a channel's records replaced")
        << u"DELETE FROM channeltype_table WHERE ACTUAL_UID = 1;"
           "INSERT INTO channeltype_table (ACTUAL_UID, CHANNELSET_NAME) "
           "VALUES (1, 'Closed'), (1, 'Open'), (1, 'Strobe')"_s
        << QString() << QString();
    // Going back must remove the row, not merely restore its first name.
    QTest::newRow("made, then changed")
        << u"INSERT INTO channeltype_table (ACTUAL_UID, CHANNELSET_NAME) VALUES (3, 'New');"
           "UPDATE channeltype_table SET CHANNELSET_NAME = 'Newer' WHERE ACTUAL_UID = 3"_s
        << QString() << QString();
    QTest::newRow("made, then deleted")
        << u"INSERT INTO channeltype_table (ACTUAL_UID, CHANNELSET_NAME) VALUES (3, 'New');"
           "DELETE FROM channeltype_table WHERE ACTUAL_UID = 3"_s
        << QString() << QString();
    // With `fill` empty, noteEmptied isn't called: the deletes are undone from what was recorded
    // of them.
    QTest::newRow("everything emptied") << u"DELETE FROM channeltype_table;"
                                           "DELETE FROM channelfunction_table;"
                                           "DELETE FROM wheel_table"_s
                                        << QString() << QString();
    QTest::newRow("saved function and wheel slot changed")
        << u"UPDATE channelfunction_table SET CFT_CHANNELFUNCTION_FROM = '-180';"
           "UPDATE wheel_table SET WHEEL_SLOT_MEDIA_NAME = 'Stars', WHEEL_SLOT_INDEX = 2"_s
        << QString() << QString();
    // Row ids start again at 1 in an emptied table, so the rows filled in take over ids of deleted
    // ones, and 'A' is the row the UPDATE reaches. The revert must remove these unrecorded rows
    // before or while it puts back the old ones.
    QTest::newRow("emptied, filled unrecorded")
        << u"DELETE FROM channeltype_table; DELETE FROM channelfunction_table; DELETE FROM wheel_table"_s
        << u"INSERT INTO channeltype_table (ACTUAL_UID, CHANNELSET_NAME) VALUES "
           "(7, 'A'), (7, 'B'), (8, 'C');"
           "UPDATE channeltype_table SET CHANNELSET_NAME = 'AA' WHERE rowid = 1;"
           "INSERT INTO wheel_table (WHEEL_INDEX, WHEEL_SLOT_INDEX) VALUES (4, 1)"_s
        << QString();
    // Rows from before changed ahead of the emptying come back as they were before the batch;
    // rows the filling made are changed and removed recorded after it.
    QTest::newRow("changed, emptied, filled, changed again")
        << u"UPDATE channeltype_table SET CHANNELSET_NAME = 'Shut' WHERE rowid = 1;"
           "DELETE FROM channeltype_table WHERE rowid = 3;"_s
            + u"DELETE FROM channeltype_table; DELETE FROM channelfunction_table; DELETE FROM wheel_table"_s
        << u"INSERT INTO channeltype_table (ACTUAL_UID, CHANNELSET_NAME) VALUES "
           "(7, 'A'), (7, 'B'), (8, 'C'), (8, 'D')"_s
        << u"UPDATE channeltype_table SET CHANNELTYPE_INDEX = 3 WHERE rowid = 1;"
           "DELETE FROM channeltype_table WHERE rowid = 2;"
           "INSERT INTO channelfunction_table (CFT_CHANNELFUNCTION_INDEX) VALUES (9)"_s;
}

void TestTableChangeLog::revertsAndLeadsForward()
{
    QFETCH(QString, work);
    QFETCH(QString, fill);
    QFETCH(QString, more);
    SqlConnection &db = m_editor->connection();
    const QStringList before = tables(db);
    const qint64 batch = TableChangeLog::newBatch(db);
    // The number has to be above 0, because the revert helper takes 0 to mean that nothing is
    // recorded.
    QVERIFY(batch > 0);
    QVERIFY(TableChangeLog::record(db, batch));
    QVERIFY(exec(db, work));
    // `more` is run only inside this branch, so a data row that gives `more` must give `fill` too.
    if (!fill.isEmpty()) {
        QVERIFY(TableChangeLog::tablesEmpty(db));
        QString error;
        // Noted while the tables are empty and before recording stops. The filling leaves no
        // record of its own, so this note is what tells a later revert that rows found in these
        // tables don't belong to the earlier state.
        QVERIFY2(TableChangeLog::noteEmptied(db, batch, &error), qPrintable(error));
        TableChangeLog::stopRecording(db);
        QVERIFY(exec(db, fill));
        // Recording resumes under the same number, so one revert takes back the work, the filling
        // and `more` together.
        QVERIFY(TableChangeLog::record(db, batch));
        QVERIFY(!TableChangeLog::tablesEmpty(db));
        if (!more.isEmpty())
            QVERIFY(exec(db, more));
    }
    TableChangeLog::stopRecording(db);
    const QStringList after = tables(db);

    // Back, recording the way forward; then back and forth again by what is recorded.
    const qint64 forward = TableChangeLog::newBatch(db);
    // Numbers grow, so a later batch can be told from an earlier one.
    QVERIFY(forward > batch);
    QVERIFY(revert(db, batch, forward));
    QCOMPARE(tables(db), before);
    // The way forward holds something exactly when the work left a net change; cases that cancel
    // themselves out must leave it empty.
    QCOMPARE(TableChangeLog::batchSize(db, forward) > 0, after != before);
    // Nothing is recorded in these rounds. Going round twice shows that reverting a batch doesn't
    // use it up.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(revert(db, forward));
        QCOMPARE(tables(db), after);
        QVERIFY(revert(db, batch));
        QCOMPARE(tables(db), before);
    }
    TableChangeLog::forget(db, batch);
    TableChangeLog::forget(db, forward);
    QCOMPARE(loggedRows(db), 0);
}

void TestTableChangeLog::writingTheSameValuesRecordsNothing()
{
    SqlConnection &db = m_editor->connection();
    const qint64 batch = TableChangeLog::newBatch(db);
    QVERIFY(TableChangeLog::record(db, batch));
    // The statement updates all three rows but changes no value, so the log has to compare old and
    // new values rather than count updates.
    QVERIFY(exec(db,
        u"UPDATE channeltype_table SET CHANNELSET_NAME = CHANNELSET_NAME, "
        "CHANNELTYPE_INDEX = CHANNELTYPE_INDEX"_s));
    QCOMPARE(TableChangeLog::batchSize(db, batch), 0);
    // A real change, from 1 to 4, shows that recording was on all along and that the 0 above
    // didn't come from a log that was off. One changed row makes a batch size of 1.
    QVERIFY(exec(db, u"UPDATE channeltype_table SET CHANNELTYPE_INDEX = 4 WHERE rowid = 3"_s));
    TableChangeLog::stopRecording(db);
    QCOMPARE(TableChangeLog::batchSize(db, batch), 1);
}

QTEST_MAIN(TestTableChangeLog)
#include "tst_tablechangelog.moc"
