#include "app/KeyFilterGui.h"
#include "app/KeyFilters.h"

#include <QLineEdit>
#include <QtTest>

class TestKeyFilters : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void typingIntoFields_data();
    void typingIntoFields();
};

// refused = the filter swallows the key.
void TestKeyFilters::filters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("alphaNumRefused");
    QTest::addColumn<bool>("numericRefused");
    QTest::addColumn<bool>("numericMinusRefused");

    const auto code = [](char16_t c) { return QString(QChar(c)); };
    QTest::newRow("digit 5") << "5" << false << false << false;
    QTest::newRow("digit 0") << "0" << false << false << false;
    QTest::newRow("digit 9") << "9" << false << false << false;
    QTest::newRow("letter Q") << "Q" << false << true << true;
    QTest::newRow("letter z") << "z" << false << true << true;
    QTest::newRow("space") << " " << false << true << true;
    QTest::newRow("underscore") << "_" << false << true << true;
    QTest::newRow("minus") << "-" << false << true << false;
    QTest::newRow("full stop") << "." << true << true << true;
    QTest::newRow("comma") << "," << true << true << true;
    QTest::newRow("plus") << "+" << true << true << true;
    QTest::newRow("slash") << "/" << true << true << true;
    QTest::newRow("colon, just above 9") << ":" << true << true << true;
    QTest::newRow("accented letter") << QStringLiteral("é") << true << true << true;
    QTest::newRow("superscript two") << QStringLiteral("²") << true << true << true;
    QTest::newRow("two characters") << "12" << true << true << true;
    QTest::newRow("empty") << "" << true << true << true;
    QTest::newRow("home") << code(KeyCode::Home) << false << false << false;
    QTest::newRow("end") << code(KeyCode::End) << false << false << false;
    QTest::newRow("backspace") << code(KeyCode::Backspace) << false << false << false;
    QTest::newRow("tab") << code(KeyCode::Tab) << false << false << false;
    QTest::newRow("left arrow") << code(KeyCode::Left) << false << false << false;
    QTest::newRow("right arrow") << code(KeyCode::Right) << false << false << false;
    QTest::newRow("delete forwards") << code(KeyCode::Delete) << false << false << false;
    QTest::newRow("up arrow") << code(KeyCode::Up) << true << true << true;
    QTest::newRow("down arrow") << code(KeyCode::Down) << true << true << true;
    QTest::newRow("return") << code(KeyCode::Return) << true << true << true;
    QTest::newRow("enter") << code(KeyCode::Enter) << true << true << true;
}

void TestKeyFilters::filters()
{
    QFETCH(QString, key);
    QFETCH(bool, alphaNumRefused);
    QFETCH(bool, numericRefused);
    QFETCH(bool, numericMinusRefused);
    QCOMPARE(AllowOnlyAlphaNum(key), alphaNumRefused);
    QCOMPARE(AllowOnlyNumeric(key), numericRefused);
    QCOMPARE(AllowOnlyNumericAndMinus(key), numericMinusRefused);
}

// The filters reach real fields through Qt key events: refused keys are not inserted, editing
// keys keep working.
void TestKeyFilters::typingIntoFields_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name field") << 0 << "Super Spot/2000.v2" << "Super Spot2000v2";
    QTest::newRow("numeric field") << 1 << "-19.5a" << "195";
    QTest::newRow("numeric and minus field") << 2 << "-19.5a" << "-195";
}

void TestKeyFilters::typingIntoFields()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const KeyFilter filters[] = {AllowOnlyAlphaNum, AllowOnlyNumeric, AllowOnlyNumericAndMinus};

    QLineEdit field;
    KeyFilterGuard::install(&field, filters[filter]);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), expected);

    // Backspace and the arrows still edit; Return does not reach the field.
    QSignalSpy returnPressed(&field, &QLineEdit::returnPressed);
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.text(), expected.left(expected.size() - 2) + expected.right(1));
    QCOMPARE(returnPressed.count(), 0);
}

QTEST_MAIN(TestKeyFilters)
#include "tst_keyfilters.moc"
