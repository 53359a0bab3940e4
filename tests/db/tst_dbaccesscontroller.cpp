#include "EditorFixture.h"
#include "app/Module1.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "editor/FixtureEdits.h"
#include "editor/Validation.h"

#include <QtTest>

namespace {

// One channel-set record as a test describes it.
struct Record
{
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

void commit(const Record &r)
{
    DBAccessController db;
    db.ACTUAL_UID = r.uid;
    db.CHANNELTYPE_ATTRIBUTE_NAME = r.attribute;
    db.CHANNELFUNCTION_ATTRIBUTE_NAME = r.attribute;
    db.CHANNELFUNCTION_SUBATTRIBUTE = r.subattribute;
    db.CHANNELFUNCTION_MIN_DMX_24 = r.minDmx;
    db.CHANNELFUNCTION_MAX_DMX_24 = QStringLiteral("16777215");
    db.CHANNELSET_FROM_DMX = r.setFrom;
    db.CHANNELSET_TO_DMX = QStringLiteral("255");
    db.CHANNELTYPE_COARSE_VALUE = r.coarse;
    db.CHANNELTYPE_FINE_VALUE = r.fine;
    db.CHANNELTYPE_DMX_BREAK = r.part;
    db.CHANNELSET_NAME = r.setName;
    db.CommitToDB();
}

QStringList query(const QString &sql)
{
    return Module1::myDB->column(sql);
}

QString one(const QString &sql)
{
    return query(sql).value(0);
}

} // namespace

class TestDBAccessController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listOrderPastTen();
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
    void failuresAreValuesAndShownOnce();

private:
    std::unique_ptr<EditorFixture> m_editor;
    ScriptedPlatform *m_platform = nullptr;
    FixtureDocument &doc() { return fixtureDocument(); }
    void addDmxRow(const QString &uid, bool startAddress = false);
};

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

void TestDBAccessController::addDmxRow(const QString &uid, bool startAddress)
{
    ListTable &dmx = doc().ListBoxDMXChannels();
    dmx.addRow(QStringLiteral("1"));
    const int row = dmx.lastAddedRowIndex();
    dmx.setCellText(row, DmxColumn::UID, uid);
    dmx.setCellType(row, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
    dmx.setCellCheck(row, DmxColumn::StartAddr, startAddress);
}

void TestDBAccessController::listOrderPastTen()
{
    // Records are inserted in reverse, the list holds them in UID order.
    for (int n = 11; n >= 0; --n) {
        const QString uid = QString::number(1001 + n);
        commit({uid, QStringLiteral("ATTR%1").arg(n), QStringLiteral("SUB%1").arg(n)});
        commit({uid, QStringLiteral("ATTR%1").arg(n), QStringLiteral("SUB%1").arg(n)});
    }
    for (int n = 0; n < 12; ++n)
        addDmxRow(QString::number(1001 + n), n == 0);
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    for (int n = 0; n < 12; ++n) {
        QCOMPARE(query(QStringLiteral("SELECT DISTINCT CHANNELTYPE_INDEX || '/' || LISTBOX_INDEX "
                                      "FROM channeltype_table WHERE ACTUAL_UID = %1")
                           .arg(1001 + n)),
            QStringList {QStringLiteral("%1/%1").arg(n)});
    }
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::breakParts_data()
{
    QTest::addColumn<QList<int>>("flaggedRows");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("rows 0 and 3") << QList<int> {0, 3} << QStringList {"1", "1", "1", "2", "2"};
    QTest::newRow("rows 1 and 3") << QList<int> {1, 3} << QStringList {"0", "1", "1", "2", "2"};
    QTest::newRow("every row") << QList<int> {0, 1, 2, 3} << QStringList {"1", "2", "3", "4", "4"};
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
    DBAccessController db;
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
    commit({uid, "GOBO1", "GOBO1_SPIN", "128", "200"});
    commit({uid, "GOBO1", "GOBO1_SPIN", "128", "130"});
    commit({uid, "GOBO1", "GOBO1", "0", "100"});
    commit({uid, "GOBO1", "GOBO1", "0", "10"});
    commit({uid, "GOBO1", "GOBO1", "0", "50"});
    addDmxRow(uid, true);
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(query("SELECT DISTINCT CHANNELFUNCTION_INDEX FROM channeltype_table WHERE "
                   "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1_SPIN'"),
        QStringList {"1"});
    QCOMPARE(query("SELECT DISTINCT CHANNELFUNCTION_INDEX FROM channeltype_table WHERE "
                   "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1'"),
        QStringList {"0"});
    QCOMPARE(query("SELECT CHANNELSET_FROM_DMX FROM channeltype_table WHERE "
                   "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1' ORDER BY CHANNELSET_INDEX"),
        (QStringList {"10", "50", "100"}));
    QCOMPARE(query("SELECT CHANNELSET_INDEX FROM channeltype_table WHERE "
                   "CHANNELFUNCTION_SUBATTRIBUTE = 'GOBO1_SPIN' ORDER BY CHANNELSET_FROM_DMX"),
        (QStringList {"0", "1"}));
}

void TestDBAccessController::channelsWithoutPositiveUidKeepTheirIndex()
{
    commit({"1001", "DIM", "DIM"});
    commit({"0", "PAN", "PAN"});
    commit({"-4", "TILT", "TILT"});
    QVERIFY(Module1::myDB->exec("UPDATE channeltype_table SET CHANNELTYPE_INDEX = 7 "
                                "WHERE ACTUAL_UID <= 0"));
    addDmxRow("1001", true);
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(query("SELECT CHANNELTYPE_INDEX FROM channeltype_table ORDER BY ACTUAL_UID DESC"),
        (QStringList {"0", "7", "7"}));
}

// The function and set levels renumber one channel by its index when called on their own.
void TestDBAccessController::functionLevelOnItsOwn()
{
    commit({"1001", "GOBO1", "GOBO1_SPIN", "128", "90"});
    commit({"1001", "GOBO1", "GOBO1", "0", "60"});
    commit({"1001", "GOBO1", "GOBO1", "0", "20"});
    commit({"1002", "DIM", "DIM", "0", "0"});
    QVERIFY(Module1::myDB->exec("UPDATE channeltype_table SET CHANNELTYPE_INDEX = "
                                "CASE ACTUAL_UID WHEN 1001 THEN 4 ELSE 5 END, "
                                "CHANNELFUNCTION_INDEX = 9, CHANNELSET_INDEX = 9"));
    DBAccessController().UpdateIndex02Function("4");
    QCOMPARE(query("SELECT CHANNELFUNCTION_SUBATTRIBUTE || CHANNELFUNCTION_INDEX || '/' || "
                   "CHANNELSET_INDEX FROM channeltype_table ORDER BY rowid"),
        (QStringList {"GOBO1_SPIN1/0", "GOBO10/1", "GOBO10/0", "DIM9/9"}));
    DBAccessController().UpdateIndex03Set("5", "9");
    QCOMPARE(one("SELECT CHANNELSET_INDEX FROM channeltype_table WHERE ACTUAL_UID = 1002"),
        QStringLiteral("0"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::emptyTableRenumbersNothing()
{
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(one("SELECT count(*) FROM channeltype_table"), QStringLiteral("0"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::dummyChannelsKeepTheirPositions()
{
    commit({"1001", "DIM", "DIM"});
    commit({"1002", "DUMMY", "DUMMY"});
    commit({"1003", "DUMMY", "DUMMY"});
    for (const char *uid : {"1001", "1002", "1003"})
        addDmxRow(QString::fromLatin1(uid), QLatin1String(uid) == QLatin1String("1001"));
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(query("SELECT CHANNELTYPE_INDEX FROM channeltype_table ORDER BY ACTUAL_UID"),
        (QStringList {"0", "1", "2"}));
}

void TestDBAccessController::sharedSubattributeKeepsEachChannelsOrder()
{
    // CH1: X at 0, Y at 100. CH2: Z at 0, X at 200. X is first in CH1 and second in CH2.
    commit({"1001", "CH1", "X", "0"});
    commit({"1001", "CH1", "Y", "100"});
    commit({"1002", "CH2", "Z", "0"});
    commit({"1002", "CH2", "X", "200"});
    addDmxRow("1001", true);
    addDmxRow("1002");
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    QCOMPARE(query("SELECT CHANNELFUNCTION_SUBATTRIBUTE || CHANNELFUNCTION_INDEX FROM "
                   "channeltype_table ORDER BY CHANNELTYPE_INDEX, CHANNELFUNCTION_INDEX"),
        (QStringList {"X0", "Y1", "Z0", "X1"}));
}

// A shutter opens before and after its strobe range: the same sub-attribute at two DMX
// minimums stays two functions.
void TestDBAccessController::repeatedSubattributeInOneChannel()
{
    commit({"1001", "SHUTTER", "SHUTTER_OPEN", "6000000", "200"});
    commit({"1001", "SHUTTER", "SHUTTER_CLOSED", "0", "0"});
    commit({"1001", "SHUTTER", "STROBE", "3000000", "100"});
    commit({"1001", "SHUTTER", "SHUTTER_OPEN", "1000000", "30"});
    addDmxRow("1001", true);
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    db.UpdateIndex01Type();
    const QStringList expected {"SHUTTER_CLOSED0", "SHUTTER_OPEN1", "STROBE2", "SHUTTER_OPEN3"};
    const QString order = QStringLiteral(
        "SELECT CHANNELFUNCTION_SUBATTRIBUTE || CHANNELFUNCTION_INDEX FROM channeltype_table "
        "ORDER BY CHANNELFUNCTION_INDEX");
    QCOMPARE(query(order), expected);
    // The function level on its own numbers them the same way.
    QVERIFY(Module1::myDB->exec("UPDATE channeltype_table SET CHANNELFUNCTION_INDEX = 9"));
    db.UpdateIndex02Function("0");
    QCOMPARE(query(order), expected);
}

void TestDBAccessController::failingStampDoesNotUndoTheOthers()
{
    commit({"1001", "DIM", "DIM"});
    commit({"1002", "PAN", "PAN"});
    addDmxRow("1001", true);
    addDmxRow(QString()); // a row without a UID, as the new scroller row has
    addDmxRow("1002", true);
    DBAccessController db;
    db.UpdateAllDmxRows(dmxRowStamps(doc()));
    QCOMPARE(m_platform->messages.size(), 2); // position and flag of the row without UID
    for (const QString &message : m_platform->messages)
        QVERIFY2(message.startsWith("Error: ") && message.size() > 7, qPrintable(message));
    QCOMPARE(query("SELECT LISTBOX_INDEX || DMX_BREAK_FLAG FROM channeltype_table "
                   "ORDER BY ACTUAL_UID"),
        (QStringList {"0yes", "2yes"}));
    QVERIFY(!Module1::myDB->inTransaction());
}

void TestDBAccessController::quotesAndSqlAreStoredAsText()
{
    const QString drop = QStringLiteral("'); DROP TABLE channeltype_table; --");
    const QString name = QStringLiteral("Rosco's \"Blue\" 'frame'");
    Record r {"1001", drop, "O'SUB"};
    r.setName = name;
    commit(r);
    DBAccessController db;
    QCOMPARE(one("SELECT CHANNELSET_NAME FROM channeltype_table"), name);
    QCOMPARE(one("SELECT CHANNELTYPE_ATTRIBUTE_NAME FROM channeltype_table"), drop);
    QCOMPARE(db.DuplicateAttributeNameChecker(drop), QStringLiteral("Unique"));
    QCOMPARE(db.FindAttributeName(drop), QString());
    QCOMPARE(AttributesAlreadyUsed().CheckAttributeAlreadyUsed(drop), QStringLiteral("used"));

    db.UpdateSubattributeData("O'SUB", drop, "CHANNELFUNCTION_PHYSTO", "it's 540");
    QCOMPARE(
        one("SELECT CHANNELFUNCTION_PHYSTO FROM channeltype_table"), QStringLiteral("it's 540"));
    db.UpdateRecords("1001", "CHANNELSET_NAME", drop);
    QCOMPARE(one("SELECT CHANNELSET_NAME FROM channeltype_table"), drop);
    // A UID with SQL after the number selects by the number only.
    db.UpdateRecords("1001 OR 1=1", "CHANNELTYPE_HIGHLIGHT_VALUE", "x");
    commit({"1002", "DIM", "DIM"});
    db.UpdateRecords("1002 OR 1=1", "CHANNELTYPE_HIGHLIGHT_VALUE", "y");
    QCOMPARE(query("SELECT CHANNELTYPE_HIGHLIGHT_VALUE FROM channeltype_table ORDER BY ACTUAL_UID"),
        (QStringList {"x", "y"}));
    QCOMPARE(one("SELECT count(*) FROM presettypes_table"), QStringLiteral("103"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::coarseFineDuplicates_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("message");
    QTest::newRow("coarse 5 and fine 5 in break 1") << "5"
                                                    << "1"
                                                    << "Duplicate" << false;
    QTest::newRow("break 2 does not count") << "5"
                                            << "2"
                                            << "Unique" << false;
    QTest::newRow("channel used once") << "6"
                                       << "1"
                                       << "Unique" << false;
    QTest::newRow("SQL after the number compares the number") << "2 OR 1=1"
                                                              << "1"
                                                              << "Unique" << false;
    QTest::newRow("SQL in the break") << "5"
                                      << "1) OR (1=1"
                                      << "Duplicate" << false;
    QTest::newRow("empty channel is rejected") << ""
                                               << "1"
                                               << "" << true;
}

void TestDBAccessController::coarseFineDuplicates()
{
    QFETCH(QString, channel);
    QFETCH(QString, part);
    QFETCH(QString, result);
    QFETCH(bool, message);
    Record a {"1001", "DIM", "DIM", "0", "0", "5", "", "1"};
    Record b {"1002", "PAN", "PAN", "0", "0", "4", "5", "1"};
    Record c {"1003", "TILT", "TILT", "0", "0", "5", "", "2"};
    Record d {"1004", "ZOOM", "ZOOM", "0", "0", "6", "", "1"};
    for (const Record &r : {a, a, b, c, d})
        commit(r);
    QCOMPARE(DBAccessController().DuplicateCoarseFineChecker(channel, part), result);
    QCOMPARE(m_platform->messages.size(), message ? 1 : 0);
    if (message)
        QVERIFY(m_platform->messages.first().startsWith("DB Error: "));
}

void TestDBAccessController::attributeDuplicates_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("result");
    QTest::newRow("two DUMMY channels") << "DUMMY"
                                        << "";
    QTest::newRow("two DIM channels") << "DIM"
                                      << "Duplicate";
    QTest::newRow("one PAN channel with two records") << "PAN"
                                                      << "Unique";
    QTest::newRow("absent") << "ZOOM"
                            << "Unique";
}

void TestDBAccessController::attributeDuplicates()
{
    QFETCH(QString, attribute);
    QFETCH(QString, result);
    commit({"1001", "DUMMY", "DUMMY"});
    commit({"1002", "DUMMY", "DUMMY"});
    commit({"1003", "DIM", "DIM"});
    commit({"1004", "DIM", "DIM"});
    commit({"1005", "PAN", "PAN"});
    commit({"1005", "PAN", "PAN_ROTATE"});
    QCOMPARE(DBAccessController().DuplicateAttributeNameChecker(attribute), result);
}

void TestDBAccessController::referenceLookups()
{
    DBAccessController db;
    QCOMPARE(db.FindAttributeName("PAN_ROTATE"), QStringLiteral("PAN"));
    QCOMPARE(db.FindAttributeName("NO_SUCH_SUB"), QString());
    QCOMPARE(db.FindFeatureName("COLORRGB1"), QStringLiteral("COLORRGB"));
    QCOMPARE(db.FindPresetTypeName("COLORRGB1"), QStringLiteral("COLOR"));
    QCOMPARE(db.FindPresetTypeName("SCROLLER"), QStringLiteral("COLOR"));
    QCOMPARE(db.GetSubAttributeDescription("ANIMATIONWHEEL"),
        QStringLiteral("Selects a position on the animation wheel"));
    QCOMPARE(db.GetSubAttributeDescription("NO_SUCH_SUB"), QString());
    QCOMPARE(db.FindDmxBreakNumber("1001"), QString());
    QVERIFY(!db.LookupZoomExists());
    commit({"1001", "ZOOM", "ZOOM", "0", "0", "1", "", "3"});
    QVERIFY(db.LookupZoomExists());
    QCOMPARE(db.FindDmxBreakNumber("1001"), QStringLiteral("3"));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::physicalUnits_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("label");
    QTest::newRow("Seconds") << "Seconds"
                             << "(s)";
    QTest::newRow("seconds, lower case") << "seconds"
                                         << "(s)";
    QTest::newRow("Hertz") << "Hertz"
                           << "(Hz)";
    QTest::newRow("Percent") << "PERCENT"
                             << "(%)";
    QTest::newRow("Degrees") << "Degrees"
                             << "(deg)";
    QTest::newRow("RPM") << "rpm"
                         << "(rpm)";
    QTest::newRow("unknown") << "Lux"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDBAccessController::physicalUnits()
{
    QFETCH(QString, unit);
    QFETCH(QString, label);
    SqlStatement insert = Module1::myDB->prepare(
        "INSERT INTO featuredescriptions_table VALUES ('TEST_SUB', 'test', ?)");
    insert.bindText(1, unit);
    QCOMPARE(insert.step(), SqlStatement::Step::Done);
    QCOMPARE(DBAccessController().GetSubAttributePhysicalUnits("TEST_SUB"), label);
}

void TestDBAccessController::lookup8Bit16Bit()
{
    commit({"1001", "DIM", "DIM", "0", "0", "1", ""});
    commit({"1002", "PAN", "PAN", "0", "0", "2", "3"});
    commit({"1003", "TILT", "TILT", "0", "0", "4", "0"});
    DBAccessController db;
    QCOMPARE(db.Lookup8Bit16Bit("DIM", "DIM"), 8);
    QCOMPARE(db.Lookup8Bit16Bit("PAN", "PAN"), 16);
    QCOMPARE(db.Lookup8Bit16Bit("TILT", "TILT"), 8);
    QCOMPARE(db.Lookup8Bit16Bit("PAN", "TILT"), 0);
}

void TestDBAccessController::defaultsKeepEveryVersion()
{
    commit({"1001", "PAN", "PAN"});
    commit({"1002", "PAN", "PAN"}); // an invalid second PAN channel shares the function
    for (const char *physTo : {"540", "630"}) {
        DBAccessController db;
        db.CHANNELFUNCTION_SUBATTRIBUTE = "PAN";
        db.CHANNELFUNCTION_ATTRIBUTE_NAME = "PAN";
        db.CHANNELFUNCTION_INDEX = "0";
        db.CHANNELFUNCTION_FROM = "-270";
        db.CHANNELFUNCTION_TO = "270";
        db.CHANNELFUNCTION_MIN_DMX_24 = "0";
        db.CHANNELFUNCTION_MAX_DMX_24 = "16777215";
        db.CHANNELFUNCTION_PHYSFROM = "0";
        db.CHANNELFUNCTION_PHYSTO = QString::fromLatin1(physTo);
        db.UpdateSubAttributeDefaults();
    }
    QCOMPARE(query("SELECT CFT_CHANNELFUNCTION_PHYSTO FROM channelfunction_table ORDER BY P_KEY"),
        (QStringList {"540", "630"}));
    QCOMPARE(query("SELECT DISTINCT CHANNELFUNCTION_FROM || '/' || CHANNELFUNCTION_PHYSTO FROM "
                   "channeltype_table"),
        QStringList {"-270/630"});
    DBAccessController db;
    QCOMPARE(db.GetSubAttributeCount("PAN", "PAN"), 2);
    QCOMPARE(db.GetSubAttributeCount("TILT", "TILT"), 0);
    db.GetSubAttributeData("PAN", "PAN");
    QCOMPARE(db.CHANNELFUNCTION_PHYSTO, QStringLiteral("630"));
    QCOMPARE(db.CHANNELFUNCTION_FROM, QStringLiteral("-270"));
    QCOMPARE(db.CHANNELFUNCTION_MAX_DMX_24, QStringLiteral("16777215"));
    db.GetSubAttributeData("TILT", "TILT");
    QVERIFY(db.CHANNELFUNCTION_PHYSTO.isEmpty());
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::malformedRangeValue()
{
    commit({"1001", "DIM", "DIM"});
    DBAccessController db;
    db.CHANNELFUNCTION_SUBATTRIBUTE = "DIM";
    db.CHANNELFUNCTION_ATTRIBUTE_NAME = "DIM";
    db.CHANNELFUNCTION_FROM = "0";
    db.CHANNELFUNCTION_TO = "100";
    db.CHANNELFUNCTION_MIN_DMX_24 = "0";
    db.CHANNELFUNCTION_MAX_DMX_24 = "16777215";
    db.CHANNELFUNCTION_PHYSFROM = "";
    db.CHANNELFUNCTION_PHYSTO = "1) OR (1=1";
    db.UpdateSubAttributeDefaults();
    // The update is rejected with the engine's message; the saved defaults row still goes in.
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith("Error: "));
    QCOMPARE(one("SELECT CHANNELFUNCTION_TO FROM channeltype_table"), QString());
    QCOMPARE(one("SELECT CFT_CHANNELFUNCTION_PHYSTO FROM channelfunction_table"),
        QStringLiteral("1) OR (1=1"));
}

void TestDBAccessController::subattributeDataUpdatesBothTables()
{
    commit({"1001", "GOBO1", "GOBO1"});
    commit({"1001", "GOBO1", "GOBO1"});
    commit({"1002", "GOBO1", "GOBO1"});
    commit({"1002", "GOBO1", "GOBO1_SPIN"});
    DBAccessController defaults;
    defaults.CHANNELFUNCTION_SUBATTRIBUTE = "GOBO1";
    defaults.CHANNELFUNCTION_ATTRIBUTE_NAME = "GOBO1";
    defaults.CHANNELFUNCTION_FROM = defaults.CHANNELFUNCTION_TO = "0";
    defaults.CHANNELFUNCTION_MIN_DMX_24 = defaults.CHANNELFUNCTION_MAX_DMX_24 = "0";
    defaults.CHANNELFUNCTION_PHYSFROM = defaults.CHANNELFUNCTION_PHYSTO = "0";
    defaults.UpdateSubAttributeDefaults();

    DBAccessController().UpdateSubattributeData("GOBO1", "GOBO1", "CHANNELFUNCTION_FROM", "12");
    QCOMPARE(query("SELECT CHANNELFUNCTION_FROM FROM channeltype_table ORDER BY rowid"),
        (QStringList {"12", "12", "12", ""}));
    QCOMPARE(
        one("SELECT CFT_CHANNELFUNCTION_FROM FROM channelfunction_table"), QStringLiteral("12"));
}

void TestDBAccessController::preFlushDelete()
{
    commit({"1001", "DIM", "DIM"});
    commit({"1001", "DIM", "DIM"});
    commit({"1002", "PAN", "PAN"});
    DBAccessController db;

    db.PreFlushDelete(QStringLiteral("1003"));
    QCOMPARE(one("SELECT count(*) FROM channeltype_table"), QStringLiteral("3"));
    QVERIFY(m_platform->messages.isEmpty());

    db.PreFlushDelete(QStringLiteral(""));
    QCOMPARE(one("SELECT count(*) FROM channeltype_table"), QStringLiteral("3"));
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith("DB Error: "));
    QVERIFY(m_platform->messages.first().size() > 10);

    db.PreFlushDelete(QStringLiteral("1001 OR 1=1"));
    QCOMPARE(query("SELECT ACTUAL_UID FROM channeltype_table"), QStringList {"1002"});
}

void TestDBAccessController::emptyUidInUpdateRecords()
{
    commit({"1001", "DIM", "DIM"});
    DBAccessController().UpdateRecords(QString(), "LISTBOX_INDEX", "4");
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY(m_platform->messages.first().startsWith("Error: "));
    QVERIFY(m_platform->messages.first().size() > 7);
    QCOMPARE(one("SELECT LISTBOX_INDEX FROM channeltype_table"), QString());
}

void TestDBAccessController::deleteAllDBRows()
{
    commit({"1001", "DIM", "DIM"});
    QVERIFY(Module1::myDB->exec("INSERT INTO channelfunction_table (CFT_CHANNELFUNCTION_FROM) "
                                "VALUES ('0')"));
    QVERIFY(Module1::myDB->exec("INSERT INTO wheel_table (WHEEL_INDEX) VALUES ('0')"));
    addDmxRow("1001", true);
    doc().ListBoxChannelSets().addRow("DIM");
    for (PanelField field :
        {PanelField::EncoderFrom, PanelField::EncoderTo, PanelField::DmxRangeFrom,
            PanelField::DmxRangeTo, PanelField::PhysicalFrom, PanelField::PhysicalTo})
        doc().setPanelText(field, "7");

    // The edit path empties the tables and the lists together.
    QSignalSpy cleared(&doc(), &FixtureDocument::panelTextChanged);
    fixtureEdits().discardFixture();
    for (const char *table : {"channeltype_table", "channelfunction_table", "wheel_table"})
        QCOMPARE(one(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)),
            QStringLiteral("0"));
    QCOMPARE(one("SELECT count(*) FROM presettypes_table"), QStringLiteral("103"));
    QCOMPARE(one("SELECT count(*) FROM featuredescriptions_table"), QStringLiteral("103"));
    QCOMPARE(one("SELECT count(*) FROM swatchbook_table"), QStringLiteral("827"));
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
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
    commit({"1001", "COLORRGB1", "COLORRGB1"});
    commit({"1002", "colorrgb3", "COLORRGB3"});
    commit({"1003", "DIM", "DIM"});
    AttributesAlreadyUsed used;
    used.CheckUsedColours();
    QCOMPARE((QList<bool> {
                 used.COLORRGB1, used.COLORRGB2, used.COLORRGB3, used.COLORRGB4, used.COLORRGB5}),
        (QList<bool> {true, false, true, false, false}));
    QCOMPARE(used.CheckAttributeAlreadyUsed("DIM"), QStringLiteral("used"));
    QCOMPARE(used.CheckAttributeAlreadyUsed("PAN"), QStringLiteral("not used"));
}

void TestDBAccessController::transactionsKeepOnlyWhatIsCommitted()
{
    const auto count = [] { return one("SELECT count(*) FROM channeltype_table"); };
    {
        SqlTransaction dropped;
        commit({"1001", "DIM", "DIM"});
    }
    QCOMPARE(count(), QStringLiteral("0"));
    {
        SqlTransaction outer;
        commit({"1001", "DIM", "DIM"});
        {
            // An inner transaction left uncommitted undoes its own work only.
            SqlTransaction inner;
            commit({"1002", "PAN", "PAN"});
        }
        {
            SqlTransaction inner;
            commit({"1003", "TILT", "TILT"});
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
    }
    QCOMPARE(query("SELECT ACTUAL_UID FROM channeltype_table ORDER BY ACTUAL_UID"),
        (QStringList {"1001", "1003"}));
    QVERIFY(!Module1::myDB->inTransaction());
    QVERIFY(m_platform->messages.isEmpty());
}

void TestDBAccessController::failuresAreValuesAndShownOnce()
{
    const SqlResult write = guardedWrite(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
    QVERIFY(!write.ok);
    QCOMPARE(write.message, QStringLiteral("Error: no such table: nowhere"));
    QCOMPARE(m_platform->messages, QStringList {write.message}); // no scope: shown at once

    m_platform->messages.clear();
    {
        SqlErrorScope scope;
        for (int i = 0; i < 3; ++i) {
            const SqlRows rows = guardedRead(QStringLiteral("SELECT * FROM nowhere"));
            QVERIFY(!rows.ok);
            QCOMPARE(rows.message, QStringLiteral("DB Error: no such table: nowhere"));
        }
        guardedWrite(QStringLiteral("DELETE FROM nowhere"));
        QVERIFY(m_platform->messages.isEmpty()); // collected, not shown
        QCOMPARE(scope.messages(),
            (QStringList {"DB Error: no such table: nowhere", "Error: no such table: nowhere"}));
        scope.report();
    }
    QCOMPARE(m_platform->messages,
        (QStringList {"DB Error: no such table: nowhere", "Error: no such table: nowhere"}));
}

QTEST_APPLESS_MAIN(TestDBAccessController)
#include "tst_dbaccesscontroller.moc"
