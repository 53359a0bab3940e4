/*
 * Opens the encrypted database produced by the build and checks it from outside: it refuses a
 * missing or wrong key, its tables hold the expected numbers of rows, the columns the program
 * names exist with the right types, and chosen reference values survived the import. Tests that
 * read the built file with the right key get their connection from openShipped, one per data row,
 * so no case depends on another. The one test that inserts rows works in a temporary directory
 * instead, so its inserts don't go to the built file.
 */
#include "TestDatabase.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The database the build makes from resources/: encrypted, with the reference rows and empty
// working tables.
class TestShippedDatabase : public QObject
{
    Q_OBJECT

private slots:
    void unreadableWithoutKey_data();
    void unreadableWithoutKey();
    void tableRows_data();
    void tableRows();
    void columnTypes_data();
    void columnTypes();
    void referenceFacts();
    void numericColumnsSortAsNumbers();

private:
    std::unique_ptr<SqlConnection> openShipped();
};

// Returns null when the file can't be opened, after printing the reason. QVERIFY can't stand here
// because it leaves with a plain return and this function returns a value, so each caller has to
// verify the pointer before using it.
std::unique_ptr<SqlConnection> TestShippedDatabase::openShipped()
{
    QString error;
    auto db = SqlConnection::connect(builtShippedDatabase(), shippedDatabaseKey(), &error);
    if (!db)
        qWarning() << "cannot open the built database:" << error;
    return db;
}

void TestShippedDatabase::unreadableWithoutKey_data()
{
    QTest::addColumn<QString>("key");
    // The null key stands for a caller that gives none; the second row gives a key that is present
    // but doesn't match.
    QTest::newRow("no key") << QString();
    QTest::newRow("wrong key") << QStringLiteral("Rigwright-Fixture-Library-Key-0002");
}

void TestShippedDatabase::unreadableWithoutKey()
{
    QFETCH(QString, key);
    QFile file(builtShippedDatabase());
    // Opening the raw file first proves that it exists, so the refusal below can't come from a
    // wrong path. An unencrypted SQLite file starts with a fixed 16-byte header, and its absence
    // shows the encryption without relying on SqlConnection.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(!file.read(16).startsWith("SQLite format 3"), "the file header is plain SQLite");

    QString error;
    auto db = SqlConnection::connect(builtShippedDatabase(), key, &error);
    QVERIFY(!db);
    QVERIFY(!error.isEmpty());
}

void TestShippedDatabase::tableRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::newRow("preset types") << u"presettypes_table"_s << 103;
    QTest::newRow("feature descriptions") << u"featuredescriptions_table"_s << 103;
    QTest::newRow("swatch book") << u"swatchbook_table"_s << 827;
    // The working tables must exist but hold nothing. count(*) still gives one row for an empty
    // table, so the expected result is a list with the single entry "0", not an empty list.
    QTest::newRow("channel types") << u"channeltype_table"_s << 0;
    QTest::newRow("channel functions") << u"channelfunction_table"_s << 0;
    QTest::newRow("wheels") << u"wheel_table"_s << 0;
}

void TestShippedDatabase::tableRows()
{
    QFETCH(QString, table);
    QFETCH(int, rows);
    auto db = openShipped();
    QVERIFY(db);
    // A table name can't be bound as a parameter, so it is joined into the text; it comes from the
    // data rows above.
    QCOMPARE(db->column(QStringLiteral("SELECT count(*) FROM ") + table),
        QStringList {QString::number(rows)});
}

void TestShippedDatabase::columnTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("integerColumns");

    // Built from the Schema arrays, so a column added to one of them is demanded of the built
    // database without a change here.
    QStringList channelType;
    for (const char *column : Schema::kChannelTypeColumns)
        channelType << QString::fromLatin1(column);
    for (const char *column : Schema::kChannelTypeWheelColumns)
        channelType << QString::fromLatin1(column);
    for (const char *column : Schema::kChannelTypeIdentityColumns)
        channelType << QString::fromLatin1(column);
    // The key and the two wheel columns are spelled out here and added around the columns taken
    // from Schema.
    QStringList channelFunction {QStringLiteral("P_KEY")};
    for (const char *column : Schema::kChannelFunctionColumns)
        channelFunction << QString::fromLatin1(column);
    channelFunction << QStringLiteral("CFT_CHANNELFUNCTION_WHEEL_NUMBER")
                    << QStringLiteral("CFT_CHANNELFUNCTION_WHEEL_INDEX");
    QStringList wheel;
    for (const char *column : Schema::kWheelColumns)
        wheel << QString::fromLatin1(column);

    // The last list of each row names the columns that must be declared INTEGER. A column that
    // appears just in the first list is checked for presence, not for its type.
    QTest::newRow("channeltype_table")
        << u"channeltype_table"_s << channelType
        << QStringList {u"ACTUAL_UID"_s, u"CHANNELTYPE_INDEX"_s, u"CHANNELFUNCTION_INDEX"_s,
               u"CHANNELSET_INDEX"_s, u"LISTBOX_INDEX"_s, u"CHANNELFUNCTION_MIN_DMX_24"_s,
               u"CHANNELSET_FROM_DMX"_s, u"CHANNELTYPE_COARSE_VALUE"_s, u"CHANNELTYPE_FINE_VALUE"_s,
               u"CHANNELTYPE_PART"_s, u"CHANNELFUNCTION_ID"_s, u"CHANNELSET_ID"_s};
    QTest::newRow("channelfunction_table")
        << u"channelfunction_table"_s << channelFunction
        << QStringList {
               u"P_KEY"_s, u"CFT_CHANNELFUNCTION_INDEX"_s, u"CFT_CHANNELFUNCTION_MIN_DMX_24"_s};
    QTest::newRow("wheel_table") << u"wheel_table"_s << wheel
                                 << QStringList {u"WHEEL_INDEX"_s, u"WHEEL_SLOT_INDEX"_s};
    QTest::newRow("presettypes_table")
        << u"presettypes_table"_s
        << QStringList {u"PRESETTYPE_NAME"_s, u"ATTRIBUTE_NAME"_s, u"FEATURE_NAME"_s,
               u"SUBATTRIBUTE_NAME"_s, u"FIRSTSUBATTRIBUTE"_s, u"COMMON"_s}
        << QStringList {u"COMMON"_s};
    QTest::newRow("featuredescriptions_table")
        << u"featuredescriptions_table"_s
        << QStringList {u"FEATURE_NAME_ORVO"_s, u"FEATURE_DESCRIPTION"_s, u"FEATURE_UNIT_NAME"_s}
        << QStringList {};
    QTest::newRow("swatchbook_table") << u"swatchbook_table"_s
                                      << QStringList {u"GEL_KEY"_s, u"GEL_NAME"_s,
                                             u"GELPOOL_NAME"_s, u"RED"_s, u"GREEN"_s, u"BLUE"_s}
                                      << QStringList {u"RED"_s, u"GREEN"_s, u"BLUE"_s};
}

void TestShippedDatabase::columnTypes()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, integerColumns);
    auto db = openShipped();
    QVERIFY(db);

    // Columns: cid, name, type, notnull, dflt_value, pk. The table name is the test's own.
    SqlStatement info = db->prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QVERIFY(info.isValid());
    QStringList names;
    while (info.step() == SqlStatement::Step::Row) {
        const QString name = info.text(1);
        names << name;
        if (integerColumns.contains(name))
            QVERIFY2(info.text(2) == QLatin1String("INTEGER"), qPrintable(name));
        // The pk field is the column's position within the primary key, counted from 1, and 0 for
        // a column outside it.
        if (name == QLatin1String("P_KEY"))
            QCOMPARE(info.text(5), QStringLiteral("1"));
    }
    // Only missing columns fail; the table may have more than are listed.
    for (const QString &column : columns)
        QVERIFY2(names.contains(column), qPrintable(table + u' ' + column));
}

// Each query picks a value that a careless import would damage. The last one sums a comparison,
// which SQLite evaluates to 1 or 0, so the sum is the number of first sub-attributes. An attribute
// with none or with two passes the HAVING and is counted, and the count must be 0.
void TestShippedDatabase::referenceFacts()
{
    auto db = openShipped();
    QVERIFY(db);
    // Lee keys keep their leading zeros.
    QCOMPARE(
        db->column(QStringLiteral("SELECT GEL_NAME FROM swatchbook_table WHERE GEL_KEY = '002'")),
        QStringList {QStringLiteral("Rose Pink")});
    // Quoted CSV fields keep their commas.
    QCOMPARE(db->column(QStringLiteral("SELECT FEATURE_DESCRIPTION FROM "
                                       "featuredescriptions_table WHERE FEATURE_NAME_ORVO = "
                                       "'BLADE1A'")),
        QStringList {QStringLiteral("Insertion of framing blade 1, side A")});
    // Every attribute has exactly one first sub-attribute.
    QCOMPARE(db->column(QStringLiteral(
                 "SELECT count(*) FROM (SELECT ATTRIBUTE_NAME FROM presettypes_table GROUP BY "
                 "ATTRIBUTE_NAME HAVING sum(FIRSTSUBATTRIBUTE = 'True') <> 1)")),
        QStringList {QStringLiteral("0")});
}

void TestShippedDatabase::numericColumnsSortAsNumbers()
{
    // Values arrive as quoted text; the column affinity must still order "10" after "9".
    QTemporaryDir dir;
    QVERIFY(connectFreshWorkingCopy(dir));
    QString error;
    // Declared after `dir`, so the connection is closed before the directory is removed; `insert`,
    // declared later still, goes before the connection.
    auto db = SqlConnection::connect(
        dir.filePath(QStringLiteral("working.sqlite")), shippedDatabaseKey(), &error);
    QVERIFY2(db, qPrintable(error));
    SqlStatement insert = db->prepare(
        QStringLiteral("INSERT INTO channeltype_table (ACTUAL_UID, LISTBOX_INDEX) VALUES (?, ?)"));
    // Neither insertion order nor text order gives the expected result: as text these sort 10, 2,
    // 9, as numbers 2, 9, 10.
    for (const char *index : {"10", "9", "2"}) {
        insert.bindText(1, QStringLiteral("1001"));
        insert.bindText(2, QString::fromLatin1(index));
        QCOMPARE(insert.step(), SqlStatement::Step::Done);
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.reset();
    }
    QCOMPARE(db->column(QStringLiteral(
                 "SELECT LISTBOX_INDEX FROM channeltype_table ORDER BY LISTBOX_INDEX")),
        (QStringList {u"2"_s, u"9"_s, u"10"_s}));
    // As numbers, 9 and 10 are above 8, which makes 2. With text affinity the 8 would be compared
    // as text and just "9" would match; with no affinity, text ranks above every number and all
    // three would.
    QCOMPARE(db->column(
                 QStringLiteral("SELECT count(*) FROM channeltype_table WHERE LISTBOX_INDEX > 8")),
        QStringList {QStringLiteral("2")});
}

QTEST_APPLESS_MAIN(TestShippedDatabase)
#include "tst_shippeddatabase.moc"
