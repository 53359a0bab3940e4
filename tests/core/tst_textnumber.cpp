/*
 * Tests numberFromText and intFromText, which read the whole number a text begins with, into 64
 * and 32 bits. Each row is given to both: a text that begins with no number gives 0, and a number
 * too large for the type stops at its limit and does not wrap round.
 */
#include "core/TextNumber.h"

#include <QtTest>

class TestTextNumber : public QObject
{
    Q_OBJECT

private slots:
    void leadingInteger_data();
    void leadingInteger();
};

void TestTextNumber::leadingInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("int32");

    QTest::newRow("plain") << "255" << qint64(255) << 255;
    QTest::newRow("empty") << "" << qint64(0) << 0;
    QTest::newRow("letters") << "abc" << qint64(0) << 0;
    QTest::newRow("trailing text") << "12abc" << qint64(12) << 12;
    QTest::newRow("sql after a number") << "2 OR 1=1" << qint64(2) << 2;
    QTest::newRow("negative") << "-3" << qint64(-3) << -3;
    QTest::newRow("plus sign") << "+7" << qint64(7) << 7;
    QTest::newRow("leading blanks") << "  42" << qint64(42) << 42;
    QTest::newRow("decimal fraction dropped") << "12.7" << qint64(12) << 12;
    QTest::newRow("dash alone") << "-" << qint64(0) << 0;
    QTest::newRow("leading zeros") << "007" << qint64(7) << 7;
    // 4294967296 is 2 to the power of 32. It fits into 64 bits, but cutting it down to 32 would
    // leave 0, so the int has to stop at its maximum.
    QTest::newRow("beyond 32 bits") << "4294967296" << qint64(4294967296LL) << 2147483647;
    QTest::newRow("beyond 64 bits saturates")
        << "99999999999999999999999" << std::numeric_limits<qint64>::max() << 2147483647;
    QTest::newRow("very negative")
        << "-99999999999999999999999" << std::numeric_limits<qint64>::min() << int(-2147483647 - 1);
}

void TestTextNumber::leadingInteger()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QFETCH(int, int32);
    QCOMPARE(numberFromText(text), number);
    QCOMPARE(intFromText(text), int32);
}

QTEST_APPLESS_MAIN(TestTextNumber)
#include "tst_textnumber.moc"
