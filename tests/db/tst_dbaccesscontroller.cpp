/*
 * Tests how channel-set records are stored, numbered, looked up, changed and deleted through
 * DBAccessController, and how the guarded SQL helpers and transactions behave. Each test starts
 * with a fresh EditorFixture; commit() stores records, addDmxRow() fills the channel list, and the
 * tables are read back with plain SQL. Numbering has a fixed order: UpdateAllDmxRows first writes
 * list positions and break flags into the records, then UpdateIndex01Type derives the indexes from
 * them. Errors arrive as texts in the scripted platform's messages, so an empty list there means
 * that none was shown.
 */
#include "EditorFixture.h"
#include "ListLookups.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One channel-set record as a test describes it.
struct Record
{
    // The tests fill this struct by position, with braces, and all members are QString. A member
    // moved or inserted would change the meaning of those lists without an error from the
    // compiler. The numbers are text so that a test can also give one that is malformed.
    QString uid;
    QString attribute;
    QString subattribute;
    QString minDmx = QStringLiteral("0");
    QString setFrom = QStringLiteral("0");
    QString coarse = QStringLiteral("1");
    QString fine;
    QString part = QStringLiteral("1");
    QString setName = QStringLiteral("Open");
};

} // namespace

class TestDBAccessController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listOrderPastTen();
    void numberingAllAtOnceAgreesWithStepByStep_data();
    void numberingAllAtOnceAgreesWithStepByStep();
    void breakParts_data();
    void breakParts();
    void functionAndSetOrder();
    void channelsWithoutPositiveUidKeepTheirIndex();
    void functionLevelOnItsOwn();
    void emptyTableRenumbersNothing();
    void dummyChannelsKeepTheirPositions();
    void sharedSubattributeKeepsEachChannelsOrder();
    void repeatedSubattributeInOneChannel();
    void failingStampDoesNotUndoTheOthers();
    void quotesAndSqlAreStoredAsText();
    void coarseFineDuplicates_data();
    void coarseFineDuplicates();
    void collidingNumbersAgreeWithTheChecker();
    void attributeDuplicates_data();
    void attributeDuplicates();
    void referenceLookups();
    void physicalUnits_data();
    void physicalUnits();
    void lookup8Bit16Bit();
    void defaultsKeepEveryVersion();
    void malformedRangeValue();
    void subattributeDataUpdatesBothTables();
    void preFlushDelete();
    void emptyUidInUpdateRecords();
    void deleteAllDBRows();
    void attributesAlreadyUsed();
    void transactionsKeepOnlyWhatIsCommitted();
    void walkedReadHandsOverTheRowsInOrder();
    void failuresAreValuesAndShownOnce();

private:
    std::unique_ptr<EditorFixture> m_editor;
    // Belongs to m_editor and is not owned here: it is valid from init() until cleanup() destroys
    // the editor.
    ScriptedPlatform *m_platform = nullptr;
    FixtureDocument &doc() { return m_editor->document(); }
    void addDmxRow(const QString &uid, bool startAddress = false);
    // Stores `r` as one record of the working copy.
    void commit(const Record &r);
};

// QTest calls this ahead of every test function, and of every data row, with cleanup() after each,
// so no row sees records or messages of another.
void TestDBAccessController::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    m_platform = &m_editor->platform();
}

void TestDBAccessController::cleanup()
{
    m_editor.reset();
}

void TestDBAccessController::commit(const Record &r)
{
    // A controller of its own for each record, so no field set for one record can carry over into
    // the next.
    DBAccessController db(m_editor->connection());
    db.ACTUAL_UID = r.uid.toLongLong();
    db.CHANNELTYPE_ATTRIBUTE_NAME = r.attribute;
    // The attribute goes into both the channel's and the function's column; the lookups by
    // sub-attribute and attribute need the second.
    db.CHANNELFUNCTION_ATTRIBUTE_NAME = r.attribute;
    db.CHANNELFUNCTION_SUBATTRIBUTE = r.subattribute;
    db.CHANNELFUNCTION_MIN_DMX_24 = GivenNumber::fromText(r.minDmx);
    // The function's end is always full scale and the set's end always 255, wherever they start.
    // Ranges of one channel therefore overlap, and the tests can rely on the starts alone for
    // their order.
    db.CHANNELFUNCTION_MAX_DMX_24 = GivenNumber(16777215);
    db.CHANNELSET_FROM_DMX = GivenNumber::fromText(r.setFrom);
    db.CHANNELSET_TO_DMX = GivenNumber(255);
    db.CHANNELTYPE_COARSE_VALUE = GivenNumber::fromText(r.coarse);
    db.CHANNELTYPE_FINE_VALUE = GivenNumber::fromText(r.fine);
    db.CHANNELTYPE_DMX_BREAK = r.part.toInt();
    db.CHANNELSET_NAME = r.setName;
    db.CommitToDB();
}

// A checked start address begins a new DMX break: dmxRowStamps passes it on and it becomes 'yes'
// in DMX_BREAK_FLAG. The uid may be empty, which makes a list row that belongs to no channel.
void TestDBAccessController::addDmxRow(const QString &uid, bool startAddress)
{
    ListTable &dmx = doc().ListBoxDMXChannels();
    dmx.addRow(QStringLiteral("1"));
    // The cells are addressed by row number, so the index of the new row is needed first.
    const int row = dmx.lastAddedRowIndex();
    dmx.setCellText(row, DmxColumn::UID, uid);
    dmx.setCellType(row, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
    dmx.setCellCheck(row, DmxColumn::StartAddr, startAddress);
}

void TestDBAccessController::listOrderPastTen()
{
    // Records are inserted in reverse, the list holds them in UID order.
    for (int n = 11; n >= 0; --n) {
        // Twelve channels, because positions compared as text would put 10 and 11 before 2.
        const QString uid = QString::number(1001 + n);
        // Each channel gets two equal records. The DISTINCT query below returns a single line only
        // if both were given the same numbers.
        commit({uid, QStringLiteral("ATTR%1").arg(n), QStringLiteral("SUB%1").arg(n)});
        commit({uid, QStringLiteral("ATTR%1").arg(n), QStringLiteral("SUB%1").arg(n)});
    }
    for (int n = 0; n < 12; ++n)
        addDmxRow(QString::number(1001 + n), n == 0);
    DBAccessController db(m_editor->connection());
    // This step has to come first: the channel index is worked out from the list positions it
    // writes into the records.
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    for (int n = 0; n < 12; ++n) {
        // One arg() fills both %1 of the expected text, so the channel index has to equal the list
        // position: uid 1011 gives 10/10.
        QCOMPARE(column(m_editor->connection(),
                     QStringLiteral("SELECT DISTINCT CHANNELTYPE_INDEX || '/' || LISTBOX_INDEX "
                                    "FROM channeltype_table WHERE ACTUAL_UID = %1")
                         .arg(1001 + n)),
            QStringList {QStringLiteral("%1/%1").arg(n)});
    }
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::numberingAllAtOnceAgreesWithStepByStep_data()
{
    // Run on the five channels' records before the numbering.
    QTest::addColumn<QString>("before");
    // A further list row for this UID, or none.
    QTest::addColumn<QString>("listedAgain");
    QTest::newRow("fresh records") << QString() << QString();
    QTest::newRow("a channel listed nowhere, its records out of step")
        << u"INSERT INTO channeltype_table (ACTUAL_UID, LISTBOX_INDEX, DMX_BREAK_FLAG, "
           "CHANNELFUNCTION_SUBATTRIBUTE) VALUES (2001, 9, 'yes', 'X'), (2001, 1, NULL, 'Y')"_s
        << QString();
    // SQLite keeps the text 'x1003' as text even in a column for numbers, so the list row for 1003
    // no longer finds these records.
    QTest::newRow("a channel number stored as text")
        << u"UPDATE channeltype_table SET ACTUAL_UID = 'x1003' WHERE ACTUAL_UID = 1003"_s
        << QString();
    // 1001 is divisible by 7, so the channels 1001 to 1005 get the positions 7, 6, 5, 4 and 3, the
    // reverse of their uids. Numbering that trusted any of these old values would show.
    QTest::newRow("records carrying stale stamps")
        << u"UPDATE channeltype_table SET LISTBOX_INDEX = 7 - ACTUAL_UID % 7, "
           "DMX_BREAK_FLAG = 'yes', CHANNELTYPE_PART = 9, CHANNELSET_INDEX = 4"_s
        << QString();
    // The list gets a row with uid 0 as well, so the stamping comes across a record that belongs
    // to no channel.
    QTest::newRow("records of no channel")
        << u"INSERT INTO channeltype_table (ACTUAL_UID, CHANNELFUNCTION_SUBATTRIBUTE) "
           "VALUES (0, 'X'), (NULL, 'Y')"_s
        << u"0"_s;
    // 1002 appears a second time at position 5, with a start address. Which of its two rows wins
    // is not laid down here, only that both ways agree on it.
    QTest::newRow("a channel listed twice") << QString() << u"1002"_s;
}

// The numbering of the whole table in one call writes what stamping and renumbering one after
// the other write, whether or not it may read the records by their stamps.
void TestDBAccessController::numberingAllAtOnceAgreesWithStepByStep()
{
    QFETCH(QString, before);
    QFETCH(QString, listedAgain);
    // Five channels listed out of their UID order, two functions each, sets out of order.
    for (const int n : {3, 1, 4, 0, 2}) {
        // Records are inserted in the order 1004, 1002, 1005, 1001, 1003 and listed below as 1003,
        // 1001, 1005, 1002, 1004, so row order, uid order and list order all differ and none can
        // pass for another.
        const QString uid = QString::number(1001 + n);
        // The set starts are out of order in both functions, S at 0 and T at 128, so function and
        // set numbering both have something to sort.
        for (const char *from : {"40", "0", "20"}) {
            commit({uid, QStringLiteral("A%1").arg(n), u"S"_s, u"0"_s, QLatin1String(from)});
            commit({uid, QStringLiteral("A%1").arg(n), u"T"_s, u"128"_s, QLatin1String(from)});
        }
    }
    // Every row but that of 1005 has a start address, so the break number goes 1, 2, 2, 3, 4 down
    // the list.
    for (const int n : {2, 0, 4, 1, 3})
        addDmxRow(QString::number(1001 + n), n != 4);
    if (!listedAgain.isEmpty())
        addDmxRow(listedAgain, true);
    // Runs before the savepoint, so both ways of numbering start from the same altered records.
    if (!before.isEmpty())
        QVERIFY(m_editor->connection().exec(before));
    // One line for each record with all six numbers. NULL is written as a dash, because a single
    // NULL would make the whole joined line NULL, and the order by rowid sets the lines of both
    // runs side by side.
    const QString numbers = u"SELECT rowid || '|' || IFNULL(LISTBOX_INDEX, '-') || '|' || "
                            "IFNULL(DMX_BREAK_FLAG, '-') || '|' || IFNULL(CHANNELTYPE_INDEX, '-') "
                            "|| '|' || IFNULL(CHANNELTYPE_PART, '-') || '|' || "
                            "IFNULL(CHANNELFUNCTION_INDEX, '-') || '|' || "
                            "IFNULL(CHANNELSET_INDEX, '-') FROM channeltype_table ORDER BY rowid"_s;
    // Both ways have to start from the same records. ROLLBACK TO undoes the first run but leaves
    // the savepoint open, so the second runs in it as well, and RELEASE closes it at the end.
    QVERIFY(m_editor->connection().exec(u"SAVEPOINT both"_s));
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    const QStringList stepByStep = column(m_editor->connection(), numbers);
    QVERIFY(m_editor->connection().exec(u"ROLLBACK TO both"_s));
    db.NumberAllRecords(dmxRowStamps(doc()));
    QCOMPARE(column(m_editor->connection(), numbers), stepByStep);
    QVERIFY(m_editor->connection().exec(u"RELEASE both"_s));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::breakParts_data()
{
    QTest::addColumn<QList<int>>("flaggedRows");
    QTest::addColumn<QStringList>("parts");
    // The part goes up by one at each flagged row, counted from row 0: flags at 0 and 3 give 1, 1,
    // 1, 2, 2.
    QTest::newRow("rows 0 and 3") << QList<int> {0, 3}
                                  << QStringList {u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s};
    // Row 0 comes before the first flag and so is in part 0.
    QTest::newRow("rows 1 and 3") << QList<int> {1, 3}
                                  << QStringList {u"0"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s};
    // There are five channels. Row 4 carries no flag and stays in part 4 with row 3.
    QTest::newRow("every row") << QList<int> {0, 1, 2, 3}
                               << QStringList {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"4"_s};
}

void TestDBAccessController::breakParts()
{
    QFETCH(QList<int>, flaggedRows);
    QFETCH(QStringList, parts);
    for (int n = 0; n < 5; ++n) {
        const QString uid = QString::number(1001 + n);
        commit({uid, QStringLiteral("A%1").arg(n), QStringLiteral("S%1").arg(n)});
        addDmxRow(uid, flaggedRows.contains(n));
    }
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QStringList actual;
    for (int n = 0; n < 5; ++n)
        actual << db.FindDmxBreakNumber(QString::number(1001 + n));
    QCOMPARE(actual, parts);
}

void TestDBAccessController::functionAndSetOrder()
{
    const QString uid = QStringLiteral("1001");
    // The function that starts later is stored first and the sets are unsorted, so insertion order
    // is wrong on both levels. Functions go by their DMX minimum, 0 before 128, and sets by their
    // start within the function.
    commit({uid, u"GOBO1"_s, u"GOBO1_SPIN"_s, u"128"_s, u"200"_s});
    commit({uid, u"GOBO1"_s, u"GOBO1_SPIN"_s, u"128"_s, u"130"_s});
    commit({uid, u"GOBO1"_s, u"GOBO1"_s, u"0"_s, u"100"_s});
    commit({uid, u"GOBO1"_s, u"GOBO1"_s, u"0"_s, u"10"_s});
    commit({uid, u"GOBO1"_s, u"GOBO1"_s, u"0"_s, u"50"_s});
    addDmxRow(uid, true);
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT DISTINCT CHANNELFUNCTION_INDEX FROM channeltype_table WHERE "
                 "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1_SPIN'"_s),
        QStringList {u"1"_s});
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT DISTINCT CHANNELFUNCTION_INDEX FROM channeltype_table WHERE "
                 "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1'"_s),
        QStringList {u"0"_s});
    // Compared as text, 100 would come before 50; this order shows that the starts are compared as
    // numbers.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CHANNELSET_FROM_DMX FROM channeltype_table WHERE "
                 "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1' ORDER BY CHANNELSET_INDEX"_s),
        (QStringList {u"10"_s, u"50"_s, u"100"_s}));
    // The sets at 130 and 200 get 0 and 1: the count begins again in each function.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CHANNELSET_INDEX FROM channeltype_table WHERE "
                 "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1_SPIN' ORDER BY CHANNELSET_FROM_DMX"_s),
        (QStringList {u"0"_s, u"1"_s}));
}

void TestDBAccessController::channelsWithoutPositiveUidKeepTheirIndex()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    commit({u"0"_s, u"PAN"_s, u"PAN"_s});
    commit({u"-4"_s, u"TILT"_s, u"TILT"_s});
    // With three channels the numbering would hand out 0, 1 and 2, so a 7 found afterwards can
    // only be the one written here.
    QVERIFY(m_editor->connection().exec(u"UPDATE channeltype_table SET CHANNELTYPE_INDEX = 7 "
                                        "WHERE ACTUAL_UID <= 0"_s));
    addDmxRow(u"1001"_s, true);
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    // Descending by uid the records are 1001, 0 and -4. Only the first is renumbered.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CHANNELTYPE_INDEX FROM channeltype_table ORDER BY ACTUAL_UID DESC"_s),
        (QStringList {u"0"_s, u"7"_s, u"7"_s}));
}

// The function and set levels renumber one channel by its index when called on their own.
void TestDBAccessController::functionLevelOnItsOwn()
{
    commit({u"1001"_s, u"GOBO1"_s, u"GOBO1_SPIN"_s, u"128"_s, u"90"_s});
    commit({u"1001"_s, u"GOBO1"_s, u"GOBO1"_s, u"0"_s, u"60"_s});
    commit({u"1001"_s, u"GOBO1"_s, u"GOBO1"_s, u"0"_s, u"20"_s});
    commit({u"1002"_s, u"DIM"_s, u"DIM"_s, u"0"_s, u"0"_s});
    // No list was stamped here, so the channel indexes are given by hand, 4 for 1001 and 5 for
    // 1002. The 9 marks each lower index as not yet numbered.
    QVERIFY(m_editor->connection().exec(u"UPDATE channeltype_table SET CHANNELTYPE_INDEX = "
                                        "CASE ACTUAL_UID WHEN 1001 THEN 4 ELSE 5 END, "
                                        "CHANNELFUNCTION_INDEX = 9, CHANNELSET_INDEX = 9"_s));
    DBAccessController(m_editor->connection()).UpdateIndex02Function(u"4"_s);
    // The index follows the name without a space, so GOBO10/1 is GOBO1 as function 0 with set 1,
    // the one starting at 60. The function level numbers the sets too, and DIM in channel 5 keeps
    // both of its nines.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CHANNELFUNCTION_SUBATTRIBUTE || CHANNELFUNCTION_INDEX || '/' || "
                 "CHANNELSET_INDEX FROM channeltype_table ORDER BY rowid"_s),
        (QStringList {u"GOBO1_SPIN1/0"_s, u"GOBO10/1"_s, u"GOBO10/0"_s, u"DIM9/9"_s}));
    // The function is named by the index it has in the table, still 9, as the first call left
    // channel 5 alone.
    DBAccessController(m_editor->connection()).UpdateIndex03Set(u"5"_s, u"9"_s);
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT CHANNELSET_INDEX FROM channeltype_table WHERE ACTUAL_UID = 1002"_s),
        QStringLiteral("0"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::emptyTableRenumbersNothing()
{
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s),
        QStringLiteral("0"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::dummyChannelsKeepTheirPositions()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    // 1002 and 1003 agree in attribute and sub-attribute, and only the uid tells them apart.
    // Numbering by name would give both the same index.
    commit({u"1002"_s, u"DUMMY"_s, u"DUMMY"_s});
    commit({u"1003"_s, u"DUMMY"_s, u"DUMMY"_s});
    for (const char *uid : {"1001", "1002", "1003"})
        addDmxRow(QString::fromLatin1(uid), QLatin1String(uid) == QLatin1String("1001"));
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CHANNELTYPE_INDEX FROM channeltype_table ORDER BY ACTUAL_UID"_s),
        (QStringList {u"0"_s, u"1"_s, u"2"_s}));
}

void TestDBAccessController::sharedSubattributeKeepsEachChannelsOrder()
{
    // CH1: X at 0, Y at 100. CH2: Z at 0, X at 200. X is first in CH1 and second in CH2.
    commit({u"1001"_s, u"CH1"_s, u"X"_s, u"0"_s});
    commit({u"1001"_s, u"CH1"_s, u"Y"_s, u"100"_s});
    commit({u"1002"_s, u"CH2"_s, u"Z"_s, u"0"_s});
    commit({u"1002"_s, u"CH2"_s, u"X"_s, u"200"_s});
    addDmxRow(u"1001"_s, true);
    addDmxRow(u"1002"_s);
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    // The lines are sorted by channel, then function. An update that picked its records by
    // sub-attribute alone would leave X with one index in both channels.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CHANNELFUNCTION_SUBATTRIBUTE || CHANNELFUNCTION_INDEX FROM "
                 "channeltype_table ORDER BY CHANNELTYPE_INDEX, CHANNELFUNCTION_INDEX"_s),
        (QStringList {u"X0"_s, u"Y1"_s, u"Z0"_s, u"X1"_s}));
}

// A shutter opens before and after its strobe range: the same sub-attribute at two DMX
// minimums stays two functions.
void TestDBAccessController::repeatedSubattributeInOneChannel()
{
    commit({u"1001"_s, u"SHUTTER"_s, u"SHUTTER_OPEN"_s, u"6000000"_s, u"200"_s});
    commit({u"1001"_s, u"SHUTTER"_s, u"SHUTTER_CLOSED"_s, u"0"_s, u"0"_s});
    commit({u"1001"_s, u"SHUTTER"_s, u"STROBE"_s, u"3000000"_s, u"100"_s});
    commit({u"1001"_s, u"SHUTTER"_s, u"SHUTTER_OPEN"_s, u"1000000"_s, u"30"_s});
    addDmxRow(u"1001"_s, true);
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    // In order of their minimums 0, 1000000, 3000000 and 6000000. SHUTTER_OPEN is function 1 and
    // again function 3, so a function is identified by sub-attribute and minimum together.
    const QStringList expected {
        u"SHUTTER_CLOSED0"_s, u"SHUTTER_OPEN1"_s, u"STROBE2"_s, u"SHUTTER_OPEN3"_s};
    const QString order = QStringLiteral(
        "SELECT CHANNELFUNCTION_SUBATTRIBUTE || CHANNELFUNCTION_INDEX FROM channeltype_table "
        "ORDER BY CHANNELFUNCTION_INDEX");
    QCOMPARE(column(m_editor->connection(), order), expected);
    // The function level on its own numbers them the same way.
    QVERIFY(
        m_editor->connection().exec(u"UPDATE channeltype_table SET CHANNELFUNCTION_INDEX = 9"_s));
    // All indexes were just set to 9, so the expected order can only come from this call.
    db.UpdateIndex02Function(u"0"_s);
    QCOMPARE(column(m_editor->connection(), order), expected);
}

void TestDBAccessController::failingStampDoesNotUndoTheOthers()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    commit({u"1002"_s, u"PAN"_s, u"PAN"_s});
    addDmxRow(u"1001"_s, true);
    addDmxRow(QString()); // a row without a UID, as the new scroller row has
    addDmxRow(u"1002"_s, true);
    DBAccessController db(m_editor->connection());
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    // One row fails and gives one message, while the rows on both sides of it are still written.
    QCOMPARE(m_platform->messages.size(), 1); // the stamp of the row without UID
    // 'Error: ' is seven characters long, so the size test asks for some text after it.
    for (const QString &message : m_platform->messages)
        QVERIFY2(message.startsWith(QLatin1String("Error: ")) && message.size() > 7,
            qPrintable(message));
    // The positions are 0 and 2: the row without a uid still takes up position 1 in the list.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT LISTBOX_INDEX || DMX_BREAK_FLAG FROM channeltype_table "
                 "ORDER BY ACTUAL_UID"_s),
        (QStringList {u"0yes"_s, u"2yes"_s}));
    // The failure must not leave a transaction open behind it, or later writes would hang on it.
    QVERIFY(!m_editor->connection().inTransaction());
}

void TestDBAccessController::quotesAndSqlAreStoredAsText()
{
    // Pasted into a statement, this would end the quoted text and drop the table. It has to come
    // back letter for letter instead, here as an attribute name and later as a set name.
    const QString drop = QStringLiteral("'); DROP TABLE channeltype_table; --");
    const QString name = QStringLiteral("Rosco's \"Blue\" 'frame'");
    Record r {u"1001"_s, drop, u"O'SUB"_s};
    r.setName = name;
    commit(r);
    DBAccessController db(m_editor->connection());
    QCOMPARE(one(m_editor->connection(), u"SELECT CHANNELSET_NAME FROM channeltype_table"_s), name);
    QCOMPARE(
        one(m_editor->connection(), u"SELECT CHANNELTYPE_ATTRIBUTE_NAME FROM channeltype_table"_s),
        drop);
    // One channel bears this name, so it is unique among the channels. The reference data does not
    // know it, which is why the lookup after this one gives an empty text.
    QCOMPARE(db.DuplicateAttributeNameChecker(drop), Uniqueness::Unique);
    QCOMPARE(db.FindAttributeName(drop), QString());
    QCOMPARE(AttributesAlreadyUsed(m_editor->connection()).CheckAttributeAlreadyUsed(drop),
        AttributeUse::Used);

    db.UpdateSubattributeData(u"O'SUB"_s, drop, u"CHANNELFUNCTION_PHYSTO"_s, u"it's 540"_s);
    QCOMPARE(one(m_editor->connection(), u"SELECT CHANNELFUNCTION_PHYSTO FROM channeltype_table"_s),
        QStringLiteral("it's 540"));
    db.UpdateRecords(u"1001"_s, u"CHANNELSET_NAME"_s, drop);
    QCOMPARE(one(m_editor->connection(), u"SELECT CHANNELSET_NAME FROM channeltype_table"_s), drop);
    // A UID with SQL after the number selects by the number only.
    db.UpdateRecords(u"1001 OR 1=1"_s, u"CHANNELTYPE_HIGHLIGHT_VALUE"_s, u"x"_s);
    // The second channel is added only after the first update. If 'OR 1=1' had any effect, the
    // next update would put y into both records; that 1001 keeps its x shows that it has none.
    commit({u"1002"_s, u"DIM"_s, u"DIM"_s});
    db.UpdateRecords(u"1002 OR 1=1"_s, u"CHANNELTYPE_HIGHLIGHT_VALUE"_s, u"y"_s);
    QCOMPARE(
        column(m_editor->connection(),
            u"SELECT CHANNELTYPE_HIGHLIGHT_VALUE FROM channeltype_table ORDER BY ACTUAL_UID"_s),
        (QStringList {u"x"_s, u"y"_s}));
    // The reference rows are all still there after the hostile texts.
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM presettypes_table"_s),
        QStringLiteral("103"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::coarseFineDuplicates_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("part");
    QTest::addColumn<Uniqueness>("result");
    QTest::addColumn<bool>("message");
    // 5 is the coarse number of 1001 and the fine number of 1002, both in break 1, so coarse and
    // fine are compared with each other as well.
    QTest::newRow("coarse 5 and fine 5 in break 1")
        << u"5"_s << u"1"_s << Uniqueness::Duplicate << false;
    // In break 2 only 1003 uses channel 5.
    QTest::newRow("break 2 does not count") << u"5"_s << u"2"_s << Uniqueness::Unique << false;
    QTest::newRow("channel used once") << u"6"_s << u"1"_s << Uniqueness::Unique << false;
    // Counts as 2, which no record in break 1 uses. Taken as SQL it would match everything and
    // report a duplicate.
    QTest::newRow("SQL after the number compares the number")
        << u"2 OR 1=1"_s << u"1"_s << Uniqueness::Unique << false;
    // Counts as break 1 and so gives the same answer as the first row.
    QTest::newRow("SQL in the break")
        << u"5"_s << u"1) OR (1=1"_s << Uniqueness::Duplicate << false;
    // An empty channel is not read as 0: the check is not made, the result says so, and a message
    // is shown.
    QTest::newRow("empty channel is rejected") << u""_s << u"1"_s << Uniqueness::Unchecked << true;
}

void TestDBAccessController::coarseFineDuplicates()
{
    QFETCH(QString, channel);
    QFETCH(QString, part);
    QFETCH(Uniqueness, result);
    QFETCH(bool, message);
    Record a {u"1001"_s, u"DIM"_s, u"DIM"_s, u"0"_s, u"0"_s, u"5"_s, u""_s, u"1"_s};
    Record b {u"1002"_s, u"PAN"_s, u"PAN"_s, u"0"_s, u"0"_s, u"4"_s, u"5"_s, u"1"_s};
    Record c {u"1003"_s, u"TILT"_s, u"TILT"_s, u"0"_s, u"0"_s, u"5"_s, u""_s, u"2"_s};
    Record d {u"1004"_s, u"ZOOM"_s, u"ZOOM"_s, u"0"_s, u"0"_s, u"6"_s, u""_s, u"1"_s};
    // a goes in twice, as a channel with two sets would.
    for (const Record &r : {a, a, b, c, d})
        commit(r);
    QCOMPARE(DBAccessController(m_editor->connection()).DuplicateCoarseFineChecker(channel, part),
        result);
    QCOMPARE(m_platform->messages.size(), message ? 1 : 0);
    if (message)
        QVERIFY(m_platform->messages.first().startsWith(QLatin1String("DB Error: ")));
}

void TestDBAccessController::attributeDuplicates_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<Uniqueness>("result");
    // DUMMY is exempt and may be used by several channels, so the answer is that nothing was
    // checked, not that the name is unique.
    QTest::newRow("two DUMMY channels") << u"DUMMY"_s << Uniqueness::Unchecked;
    QTest::newRow("two DIM channels") << u"DIM"_s << Uniqueness::Duplicate;
    // Both PAN records have uid 1005. Channels are counted, not records.
    QTest::newRow("one PAN channel with two records") << u"PAN"_s << Uniqueness::Unique;
    QTest::newRow("absent") << u"ZOOM"_s << Uniqueness::Unique;
}

void TestDBAccessController::attributeDuplicates()
{
    QFETCH(QString, attribute);
    QFETCH(Uniqueness, result);
    commit({u"1001"_s, u"DUMMY"_s, u"DUMMY"_s});
    commit({u"1002"_s, u"DUMMY"_s, u"DUMMY"_s});
    commit({u"1003"_s, u"DIM"_s, u"DIM"_s});
    commit({u"1004"_s, u"DIM"_s, u"DIM"_s});
    commit({u"1005"_s, u"PAN"_s, u"PAN"_s});
    commit({u"1005"_s, u"PAN"_s, u"PAN_ROTATE"_s});
    QCOMPARE(DBAccessController(m_editor->connection()).DuplicateAttributeNameChecker(attribute),
        result);
}

void TestDBAccessController::referenceLookups()
{
    DBAccessController db(m_editor->connection());
    // These lookups go from a sub-attribute to the reference data, which is filled although no
    // record has been committed yet. An unknown name gives an empty text and no message.
    QCOMPARE(db.FindAttributeName(u"PAN_ROTATE"_s), QStringLiteral("PAN"));
    QCOMPARE(db.FindAttributeName(u"NO_SUCH_SUB"_s), QString());
    QCOMPARE(db.FindFeatureName(u"COLORRGB1"_s), QStringLiteral("COLORRGB"));
    QCOMPARE(db.FindPresetTypeName(u"COLORRGB1"_s), QStringLiteral("COLOR"));
    QCOMPARE(db.FindPresetTypeName(u"SCROLLER"_s), QStringLiteral("COLOR"));
    QCOMPARE(db.GetSubAttributeDescription(u"ANIMATIONWHEEL"_s),
        QStringLiteral("Selects a position on the animation wheel"));
    QCOMPARE(db.GetSubAttributeDescription(u"NO_SUCH_SUB"_s), QString());
    // The break number and the zoom lookup read the working copy instead. It is empty here, so
    // both find nothing until the ZOOM record in part 3 is stored below.
    QCOMPARE(db.FindDmxBreakNumber(u"1001"_s), QString());
    QVERIFY(!db.LookupZoomExists());
    commit({u"1001"_s, u"ZOOM"_s, u"ZOOM"_s, u"0"_s, u"0"_s, u"1"_s, u""_s, u"3"_s});
    QVERIFY(db.LookupZoomExists());
    QCOMPARE(db.FindDmxBreakNumber(u"1001"_s), QStringLiteral("3"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::physicalUnits_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("label");
    QTest::newRow("Seconds") << u"Seconds"_s << u"(s)"_s;
    // The unit is compared without regard to case.
    QTest::newRow("seconds, lower case") << u"seconds"_s << u"(s)"_s;
    QTest::newRow("Hertz") << u"Hertz"_s << u"(Hz)"_s;
    QTest::newRow("Percent") << u"PERCENT"_s << u"(%)"_s;
    QTest::newRow("Degrees") << u"Degrees"_s << u"(deg)"_s;
    QTest::newRow("RPM") << u"rpm"_s << u"(rpm)"_s;
    // An unknown unit gives no label at all and not the unit's own name.
    QTest::newRow("unknown") << u"Lux"_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
}

void TestDBAccessController::physicalUnits()
{
    QFETCH(QString, unit);
    QFETCH(QString, label);
    // The reference data gets a sub-attribute of the test's own, so each unit can be tried whether
    // or not a built-in row uses it. Parameters are counted from 1, and an insert yields no rows,
    // so its first step is already Done.
    SqlStatement insert = m_editor->connection().prepare(
        u"INSERT INTO featuredescriptions_table VALUES ('TEST_SUB', 'test', ?)"_s);
    insert.bindText(1, unit);
    QCOMPARE(insert.step(), SqlStatement::Step::Done);
    QCOMPARE(DBAccessController(m_editor->connection()).GetSubAttributePhysicalUnits(u"TEST_SUB"_s),
        label);
}

void TestDBAccessController::lookup8Bit16Bit()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s, u"0"_s, u"0"_s, u"1"_s, u""_s});
    commit({u"1002"_s, u"PAN"_s, u"PAN"_s, u"0"_s, u"0"_s, u"2"_s, u"3"_s});
    commit({u"1003"_s, u"TILT"_s, u"TILT"_s, u"0"_s, u"0"_s, u"4"_s, u"0"_s});
    DBAccessController db(m_editor->connection());
    // A channel is 16-bit if its fine number is above 0, so both an empty fine value and a 0 make
    // 8. The result 0 means that no record has this pair of sub-attribute and attribute, as with
    // PAN and TILT in the last line.
    QCOMPARE(db.Lookup8Bit16Bit(u"DIM"_s, u"DIM"_s), 8);
    QCOMPARE(db.Lookup8Bit16Bit(u"PAN"_s, u"PAN"_s), 16);
    QCOMPARE(db.Lookup8Bit16Bit(u"TILT"_s, u"TILT"_s), 8);
    QCOMPARE(db.Lookup8Bit16Bit(u"PAN"_s, u"TILT"_s), 0);
}

void TestDBAccessController::defaultsKeepEveryVersion()
{
    commit({u"1001"_s, u"PAN"_s, u"PAN"_s});
    commit({u"1002"_s, u"PAN"_s, u"PAN"_s}); // an invalid second PAN channel shares the function
    // The same function is saved twice and differs only in its physical end, first 540 and then
    // 630.
    for (const char *physTo : {"540", "630"}) {
        DBAccessController db(m_editor->connection());
        db.CHANNELFUNCTION_SUBATTRIBUTE = u"PAN"_s;
        db.CHANNELFUNCTION_ATTRIBUTE_NAME = u"PAN"_s;
        db.CHANNELFUNCTION_INDEX = 0;
        db.CHANNELFUNCTION_FROM = u"-270"_s;
        db.CHANNELFUNCTION_TO = u"270"_s;
        db.CHANNELFUNCTION_MIN_DMX_24 = GivenNumber(0);
        db.CHANNELFUNCTION_MAX_DMX_24 = GivenNumber(16777215);
        db.CHANNELFUNCTION_PHYSFROM = u"0"_s;
        db.CHANNELFUNCTION_PHYSTO = QString::fromLatin1(physTo);
        // One call does two things: it adds a row to channelfunction_table, and it writes the
        // values into every record of the function in channeltype_table.
        db.UpdateSubAttributeDefaults();
    }
    // Both versions are kept, in the order they were saved.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CFT_CHANNELFUNCTION_PHYSTO FROM channelfunction_table ORDER BY P_KEY"_s),
        (QStringList {u"540"_s, u"630"_s}));
    // A single line for two records: both PAN channels took the values saved last.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT DISTINCT CHANNELFUNCTION_FROM || '/' || CHANNELFUNCTION_PHYSTO FROM "
                 "channeltype_table"_s),
        QStringList {u"-270/630"_s});
    DBAccessController db(m_editor->connection());
    QCOMPARE(db.GetSubAttributeCount(u"PAN"_s, u"PAN"_s), 2);
    QCOMPARE(db.GetSubAttributeCount(u"TILT"_s, u"TILT"_s), 0);
    // The values found are put into the controller's own fields. Of the two saved versions the
    // newest, 630, is the one that counts.
    db.GetSubAttributeData(u"PAN"_s, u"PAN"_s);
    QCOMPARE(db.CHANNELFUNCTION_PHYSTO, QStringLiteral("630"));
    QCOMPARE(db.CHANNELFUNCTION_FROM, QStringLiteral("-270"));
    QCOMPARE(db.CHANNELFUNCTION_MAX_DMX_24.number(), std::optional<qint64>(16777215));
    // A lookup without a match empties the fields. Otherwise PAN's 630 would still stand there and
    // pass for TILT's.
    db.GetSubAttributeData(u"TILT"_s, u"TILT"_s);
    QVERIFY(db.CHANNELFUNCTION_PHYSTO.isEmpty());
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::malformedRangeValue()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    DBAccessController db(m_editor->connection());
    db.CHANNELFUNCTION_SUBATTRIBUTE = u"DIM"_s;
    db.CHANNELFUNCTION_ATTRIBUTE_NAME = u"DIM"_s;
    db.CHANNELFUNCTION_FROM = u"0"_s;
    db.CHANNELFUNCTION_TO = u"100"_s;
    db.CHANNELFUNCTION_MIN_DMX_24 = GivenNumber(0);
    db.CHANNELFUNCTION_MAX_DMX_24 = GivenNumber(16777215);
    db.CHANNELFUNCTION_PHYSFROM = u""_s;
    // Not a number and not complete SQL either, so the engine refuses the update that contains it.
    db.CHANNELFUNCTION_PHYSTO = u"1) OR (1=1"_s;
    db.UpdateSubAttributeDefaults();
    // The update is rejected with the engine's message; the saved defaults row still goes in.
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith(QLatin1String("Error: ")));
    // Still empty although 100 was well formed: the refused update wrote none of its columns.
    QCOMPARE(one(m_editor->connection(), u"SELECT CHANNELFUNCTION_TO FROM channeltype_table"_s),
        QString());
    // The saved row takes the value as plain text, letter for letter.
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT CFT_CHANNELFUNCTION_PHYSTO FROM channelfunction_table"_s),
        QStringLiteral("1) OR (1=1"));
}

void TestDBAccessController::subattributeDataUpdatesBothTables()
{
    commit({u"1001"_s, u"GOBO1"_s, u"GOBO1"_s});
    commit({u"1001"_s, u"GOBO1"_s, u"GOBO1"_s});
    commit({u"1002"_s, u"GOBO1"_s, u"GOBO1"_s});
    commit({u"1002"_s, u"GOBO1"_s, u"GOBO1_SPIN"_s});
    DBAccessController defaults(m_editor->connection());
    defaults.CHANNELFUNCTION_SUBATTRIBUTE = u"GOBO1"_s;
    defaults.CHANNELFUNCTION_ATTRIBUTE_NAME = u"GOBO1"_s;
    defaults.CHANNELFUNCTION_FROM = defaults.CHANNELFUNCTION_TO = u"0"_s;
    defaults.CHANNELFUNCTION_MIN_DMX_24 = defaults.CHANNELFUNCTION_MAX_DMX_24 = GivenNumber(0);
    defaults.CHANNELFUNCTION_PHYSFROM = defaults.CHANNELFUNCTION_PHYSTO = u"0"_s;
    // A saved row has to exist first, as the call under test changes rows in channelfunction_table
    // and the last comparison expects to find exactly one.
    defaults.UpdateSubAttributeDefaults();

    // The arguments are sub-attribute, attribute, column and value. Records of both channels match
    // on the first two; the GOBO1_SPIN record has the same attribute but another sub-attribute and
    // stays empty.
    DBAccessController(m_editor->connection())
        .UpdateSubattributeData(u"GOBO1"_s, u"GOBO1"_s, u"CHANNELFUNCTION_FROM"_s, u"12"_s);
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT CHANNELFUNCTION_FROM FROM channeltype_table ORDER BY rowid"_s),
        (QStringList {u"12"_s, u"12"_s, u"12"_s, u""_s}));
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT CFT_CHANNELFUNCTION_FROM FROM channelfunction_table"_s),
        QStringLiteral("12"));
}

void TestDBAccessController::preFlushDelete()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    commit({u"1002"_s, u"PAN"_s, u"PAN"_s});
    DBAccessController db(m_editor->connection());

    // A uid without records deletes nothing and is no error.
    db.PreFlushDelete(QStringLiteral("1003"));
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s),
        QStringLiteral("3"));
    QVERIFY(m_platform->messages.isEmpty());

    // An empty uid is refused with a message, and all three records stay.
    db.PreFlushDelete(QStringLiteral(""));
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s),
        QStringLiteral("3"));
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith(QLatin1String("DB Error: ")));
    // 'DB Error: ' is ten characters long, so there has to be some text from the engine after it.
    QVERIFY(m_platform->messages.first().size() > 10);

    // Counts as 1001 alone. Both of its records go, and 1002 stays although 1=1 is true for it.
    db.PreFlushDelete(QStringLiteral("1001 OR 1=1"));
    QCOMPARE(column(m_editor->connection(), u"SELECT ACTUAL_UID FROM channeltype_table"_s),
        QStringList {u"1002"_s});
}

void TestDBAccessController::emptyUidInUpdateRecords()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    // An empty uid is an error here and must match no record; the position that is still empty at
    // the end shows that nothing was written.
    DBAccessController(m_editor->connection()).UpdateRecords(QString(), u"LISTBOX_INDEX"_s, u"4"_s);
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith(QLatin1String("Error: ")));
    QVERIFY(m_platform->messages.first().size() > 7);
    QCOMPARE(
        one(m_editor->connection(), u"SELECT LISTBOX_INDEX FROM channeltype_table"_s), QString());
}

void TestDBAccessController::deleteAllDBRows()
{
    commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    QVERIFY(
        m_editor->connection().exec(u"INSERT INTO channelfunction_table (CFT_CHANNELFUNCTION_FROM) "
                                    "VALUES ('0')"_s));
    QVERIFY(m_editor->connection().exec(u"INSERT INTO wheel_table (WHEEL_INDEX) VALUES ('0')"_s));
    addDmxRow(u"1001"_s, true);
    doc().ListBoxChannelSets().addRow(u"DIM"_s);
    for (PanelField field :
        {PanelField::EncoderFrom, PanelField::EncoderTo, PanelField::DmxRangeFrom,
            PanelField::DmxRangeTo, PanelField::PhysicalFrom, PanelField::PhysicalTo})
        doc().setPanelText(field, u"7"_s);

    // The edit path empties the tables and the lists together.
    QSignalSpy cleared(&doc(), &FixtureDocument::panelTextChanged);
    // The spy was set up after the six fields got their 7, so it holds only the signals this call
    // sends.
    m_editor->edits().discardFixture();
    for (const char *table : {"channeltype_table", "channelfunction_table", "wheel_table"})
        QCOMPARE(one(m_editor->connection(),
                     QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)),
            QStringLiteral("0"));
    // The reference tables must outlive the fixture, as the next one needs them; only the three
    // working tables are emptied.
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM presettypes_table"_s),
        QStringLiteral("103"));
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM featuredescriptions_table"_s),
        QStringLiteral("103"));
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM swatchbook_table"_s),
        QStringLiteral("827"));
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    // One signal for each panel field. The loop below also holds them to a fixed order, reading
    // the field from the signal's first argument.
    QCOMPARE(cleared.count(), 6);
    const QList<PanelField> order
        = {PanelField::EncoderFrom, PanelField::EncoderTo, PanelField::DmxRangeFrom,
            PanelField::DmxRangeTo, PanelField::PhysicalFrom, PanelField::PhysicalTo};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(cleared.at(i).at(0).value<PanelField>(), order.at(i));
        QVERIFY(doc().panelText(order.at(i)).isEmpty());
    }
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::attributesAlreadyUsed()
{
    commit({u"1001"_s, u"COLORRGB1"_s, u"COLORRGB1"_s});
    // Written in lower case and still expected to count as COLORRGB3.
    commit({u"1002"_s, u"colorrgb3"_s, u"COLORRGB3"_s});
    commit({u"1003"_s, u"DIM"_s, u"DIM"_s});
    AttributesAlreadyUsed used(m_editor->connection());
    // Fills the five flags in one go, so it has to run before they are read.
    used.CheckUsedColours();
    QCOMPARE((QList<bool> {
                 used.COLORRGB1, used.COLORRGB2, used.COLORRGB3, used.COLORRGB4, used.COLORRGB5}),
        (QList<bool> {true, false, true, false, false}));
    QCOMPARE(used.CheckAttributeAlreadyUsed(u"DIM"_s), AttributeUse::Used);
    QCOMPARE(used.CheckAttributeAlreadyUsed(u"PAN"_s), AttributeUse::NotUsed);
}

void TestDBAccessController::collidingNumbersAgreeWithTheChecker()
{
    // Channels of several records, coarse equal to fine, numbers written with leading zeros or
    // as no number at all, and three breaks: the one query must call exactly the pairs
    // Duplicate that the per-channel checker does.
    const Record records[] = {
        {u"1001"_s, u"DIM"_s, u"DIM"_s, u"0"_s, u"0"_s, u"1"_s, u""_s, u"1"_s},
        {u"1001"_s, u"DIM"_s, u"DIM"_s, u"0"_s, u"9"_s, u"1"_s, u""_s, u"1"_s},
        {u"1002"_s, u"PAN"_s, u"PAN"_s, u"0"_s, u"0"_s, u"2"_s, u"1"_s, u"1"_s},
        {u"1003"_s, u"TILT"_s, u"TILT"_s, u"0"_s, u"0"_s, u"3"_s, u"3"_s, u"1"_s},
        {u"1004"_s, u"ZOOM"_s, u"ZOOM"_s, u"0"_s, u"0"_s, u"003"_s, u"4"_s, u"1"_s},
        {u"1005"_s, u"IRIS"_s, u"IRIS"_s, u"0"_s, u"0"_s, u"x"_s, u"4"_s, u"2"_s},
        {u"1006"_s, u"FOCUS"_s, u"FOCUS"_s, u"0"_s, u"0"_s, u"4"_s, u""_s, u"2"_s},
        {u"1007"_s, u"DUMMY"_s, u"DUMMY"_s, u"0"_s, u"0"_s, u"2"_s, u""_s, u"3"_s},
    };
    for (const Record &r : records)
        commit(r);
    bool ok = false;
    const QSet<QString> colliding
        = DBAccessController(m_editor->connection()).CollidingChannelNumbers(&ok);
    QVERIFY(ok);
    // Without this the comparison below would also pass if neither side ever found anything.
    QVERIFY(!colliding.isEmpty());
    DBAccessController checker(m_editor->connection());
    // Goes through 40 pairs, among them break 0 and channels no record uses, so a number called
    // colliding by mistake shows up as well. A true one is channel 4 in break 2, the fine number
    // of 1005 and the coarse number of 1006.
    for (int part = 0; part <= 3; ++part) {
        for (int channel = 0; channel <= 9; ++channel) {
            const bool duplicate = checker.DuplicateCoarseFineChecker(
                                       QString::number(channel), QString::number(part))
                == Uniqueness::Duplicate;
            // The set holds keys made of break and number, so the key has to come from the same
            // function that the query's side uses.
            QVERIFY2(colliding.contains(DBAccessController::channelNumberKey(part, channel))
                    == duplicate,
                qPrintable(u"break %1, channel %2"_s.arg(part).arg(channel)));
        }
    }
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::transactionsKeepOnlyWhatIsCommitted()
{
    const auto count = [this] {
        return one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s);
    };
    {
        // Destroyed at the end of the block without a commit, which undoes its work. The braces in
        // this test decide when each transaction ends and cannot be dropped.
        SqlTransaction dropped(m_editor->connection());
        commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
    }
    QCOMPARE(count(), QStringLiteral("0"));
    {
        SqlTransaction outer(m_editor->connection());
        commit({u"1001"_s, u"DIM"_s, u"DIM"_s});
        {
            // An inner transaction left uncommitted undoes its own work only.
            SqlTransaction inner(m_editor->connection());
            commit({u"1002"_s, u"PAN"_s, u"PAN"_s});
        }
        {
            SqlTransaction inner(m_editor->connection());
            commit({u"1003"_s, u"TILT"_s, u"TILT"_s});
            // Keeps 1003 only as far as the outer transaction is concerned, which can still undo
            // it until it is committed itself.
            QVERIFY(inner.commit());
        }
        {
            // A joined one is the outer transaction's: its work stays until the outer ends.
            SqlTransaction joined(m_editor->connection(), SqlTransaction::Nesting::Join);
            commit({u"1004"_s, u"ZOOM"_s, u"ZOOM"_s});
        }
        // Keeps 1001, 1003 and also 1004, although the joined transaction was never committed.
        QVERIFY(outer.commit());
    }
    {
        SqlTransaction outer(m_editor->connection());
        {
            SqlTransaction joined(m_editor->connection(), SqlTransaction::Nesting::Join);
            commit({u"1005"_s, u"IRIS"_s, u"IRIS"_s});
            // Committing a joined transaction does not end the one it joined: it is still open
            // after the block, and 1005 goes when the outer is dropped.
            QVERIFY(joined.commit());
        }
        QVERIFY(m_editor->connection().inTransaction());
        // Left uncommitted, the outer takes the joined work with it.
    }
    {
        // With no transaction open, a joined one is a transaction of its own.
        SqlTransaction alone(m_editor->connection(), SqlTransaction::Nesting::Join);
        QVERIFY(m_editor->connection().inTransaction());
        // Not committed either, so 1006 is undone at the end of the block and is missing from the
        // list below.
        commit({u"1006"_s, u"FOCUS"_s, u"FOCUS"_s});
    }
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT ACTUAL_UID FROM channeltype_table ORDER BY ACTUAL_UID"_s),
        (QStringList {u"1001"_s, u"1003"_s, u"1004"_s}));
    QVERIFY(!m_editor->connection().inTransaction());
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::walkedReadHandsOverTheRowsInOrder()
{
    // Stored out of order, so that the order of the walk can only come from the query.
    for (const QString &uid : {u"1003"_s, u"1001"_s, u"1002"_s})
        commit({uid, u"DIM"_s + uid, u"DIM"_s});
    const QString sql = u"SELECT ACTUAL_UID, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_FINE_VALUE "
                        "FROM channeltype_table WHERE ACTUAL_UID > ? ORDER BY ACTUAL_UID"_s;
    QList<QStringList> walked;
    // The callback gets one row at a time and returns true to be given the next. The row is the
    // running statement itself, so its texts are copied out before it moves on.
    const SqlResult all
        = guardedReadEach(m_editor->connection(), sql, {1000}, [&](const SqlStatement &row) {
              walked << QStringList {row.text(0), row.text(1), row.text(2)};
              return true;
          });
    QVERIFY(all.ok);
    // The walk must hand over just what the read into a list returns for the same query and value.
    QCOMPARE(walked, guardedRead(m_editor->connection(), sql, {1000}).rows);
    QCOMPARE(walked.value(0), (QStringList {u"1001"_s, u"DIM1001"_s, QString()}));

    // Stopped early, the walk ends without a failure, and the query runs in full next time.
    int seen = 0;
    // True for the first row and false for the second, so two of the three rows are seen.
    QVERIFY(guardedReadEach(m_editor->connection(), sql, {1000}, [&](const SqlStatement &) {
        return ++seen < 2;
    }).ok);
    QCOMPARE(seen, 2);
    // All three rows again: the walk that was broken off left nothing behind in the query.
    QCOMPARE(guardedRead(m_editor->connection(), sql, {1000}).rowCount(), 3);
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::failuresAreValuesAndShownOnce()
{
    // A failed write returns its message as well as showing it. Writes put 'Error: ' before the
    // engine's text and reads put 'DB Error: '.
    const SqlResult write
        = guardedWrite(m_editor->connection(), QStringLiteral("INSERT INTO nowhere VALUES (1)"));
    QVERIFY(!write.ok);
    QCOMPARE(write.message, QStringLiteral("Error: no such table: nowhere"));
    QCOMPARE(m_platform->messages, QStringList {write.message}); // no scope: shown at once

    // Cleared so that the comparisons further down start from an empty list.
    m_platform->messages.clear();
    {
        // As long as the scope lives, messages are gathered in it and equal texts are kept once:
        // three reads and a walk make one line, the write another.
        SqlErrorScope scope(m_editor->connection());
        for (int i = 0; i < 3; ++i) {
            const SqlRows rows
                = guardedRead(m_editor->connection(), QStringLiteral("SELECT * FROM nowhere"));
            QVERIFY(!rows.ok);
            QCOMPARE(rows.message, QStringLiteral("DB Error: no such table: nowhere"));
        }
        guardedWrite(m_editor->connection(), QStringLiteral("DELETE FROM nowhere"));
        const SqlResult walk = guardedReadEach(m_editor->connection(),
            QStringLiteral("SELECT * FROM nowhere"), {}, [](const SqlStatement &) { return true; });
        QVERIFY(!walk.ok);
        QCOMPARE(walk.message, QStringLiteral("DB Error: no such table: nowhere"));
        QVERIFY(m_platform->messages.isEmpty()); // collected, not shown
        QCOMPARE(scope.messages(),
            (QStringList {
                u"DB Error: no such table: nowhere"_s, u"Error: no such table: nowhere"_s}));
        // Hands the gathered messages to the platform.
        scope.report();
    }
    // Compared after the scope has ended, so it also shows that its end does not report the same
    // messages a second time.
    QCOMPARE(m_platform->messages,
        (QStringList {u"DB Error: no such table: nowhere"_s, u"Error: no such table: nowhere"_s}));
}

QTEST_APPLESS_MAIN(TestDBAccessController)
#include "tst_dbaccesscontroller.moc"
