/*
 * Checks the three key filters at two levels: called directly on key strings, then installed on
 * live QLineEdit fields that receive synthetic key events. Each test reads its cases from a table,
 * and the field tests choose their filter by an index into one shared array. Every row builds its
 * own field, installs the guard, shows the field and types into it, so no text carries over
 * between rows. The clipboard is the one thing shared across rows, and it is emptied before use.
 */
#include "core/KeyFilters.h"
#include "widgets/KeyFilterGui.h"

#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so the two must be renamed together.
class TestKeyFilters : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void typingIntoFields_data();
    void typingIntoFields();
    void typingWithModifiers_data();
    void typingWithModifiers();
    void shortcutsStillEdit_data();
    void shortcutsStillEdit();
};

namespace {

// The "filter" column of the tables below indexes this array without a bounds check: 0 is
// alphanumeric, 1 numeric, 2 numeric and minus. Reordering it changes what those rows test.
const KeyFilter kFilters[] = {AllowOnlyAlphaNum, AllowOnlyNumeric, AllowOnlyNumericAndMinus};

// A key as the keyboard delivers it: with the text it types, which QTest::keyClick would
// replace by the bare key's letter.
void press(QWidget *field, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Click sends a press followed by a release.
    QTest::sendKeyEvent(QTest::Click, field, key, text, modifiers);
}

} // namespace

// refused = the filter swallows the key.
void TestKeyFilters::filters_data()
{
    // QFETCH looks columns up by these names and types, so a change here must be repeated in
    // filters().
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("alphaNumRefused");
    QTest::addColumn<bool>("numericRefused");
    QTest::addColumn<bool>("numericMinusRefused");

    // The filters take a string, so a key code is passed as a string of one character with that
    // code.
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
    // The digits are 0x30 to 0x39 and the colon is 0x3A, so this row catches an upper bound that
    // is one too high.
    QTest::newRow("colon, just above 9") << ":" << true << true << true;
    QTest::newRow("accented letter") << QStringLiteral("é") << true << true << true;
    // Unicode counts this as a number and é as a letter, so a filter built on
    // QChar::isLetterOrNumber would let both through.
    QTest::newRow("superscript two") << QStringLiteral("²") << true << true << true;
    // Both digits pass alone, but a string of more than one character is refused.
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
    // Refused here, yet typingIntoFields expects Return to reach the field, so the guard cannot
    // settle that key by the filter's answer alone.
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

    // The slash and the full stop are dropped, while the space stays.
    QTest::newRow("name field") << 0 << "Super Spot/2000.v2"
                                << "Super Spot2000v2";
    QTest::newRow("numeric field") << 1 << "-19.5a"
                                   << "195";
    QTest::newRow("numeric and minus field") << 2 << "-19.5a"
                                             << "-195";
}

void TestKeyFilters::typingIntoFields()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit field;
    KeyFilterGuard::install(&field, kFilters[filter]);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Sends one click per character, so a refused key drops out without stopping those after it.
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), expected);

    // Backspace and the arrows still edit; Return reaches the field (and through it a dialog's
    // default button) and types nothing.
    QSignalSpy returnPressed(&field, &QLineEdit::returnPressed);
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Return);
    // Left puts the cursor before the last character and Backspace removes the one before it:
    // "195" becomes "1" + "5" = "15". Expected texts therefore need at least two characters.
    QCOMPARE(field.text(), expected.left(expected.size() - 2) + expected.right(1));
    QCOMPARE(returnPressed.count(), 1);
}

// A key that types a character meets the filter whatever modifiers it comes with; keys with
// Ctrl, Alt or Meta that type nothing pass to the field.
void TestKeyFilters::typingWithModifiers_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // the field held "12"

    // Windows reports AltGr as Ctrl+Alt, while other platforms may report a group switch, so both
    // forms have rows.
    const Qt::KeyboardModifiers altGr = Qt::ControlModifier | Qt::AltModifier;
    // The modifiers are wrapped in Qt::KeyboardModifiers because a row value must have exactly its
    // column's type, and a single flag is a Qt::KeyboardModifier.
    QTest::newRow("Alt+e types é, name field")
        << 0 << Qt::Key_E << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("é") << "12";
    QTest::newRow("AltGr as Ctrl+Alt types @, name field") << 0 << Qt::Key_Q << altGr << "@"
                                                           << "12";
    QTest::newRow("AltGr as group switch types @, name field")
        << 0 << Qt::Key_Q << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@"
        << "12";
    QTest::newRow("Meta+s types ß, name field")
        << 0 << Qt::Key_S << Qt::KeyboardModifiers(Qt::MetaModifier) << QStringLiteral("ß") << "12";
    QTest::newRow("Alt+minus types minus, numeric field")
        << 1 << Qt::Key_Minus << Qt::KeyboardModifiers(Qt::AltModifier) << "-"
        << "12";
    QTest::newRow("AltGr as Ctrl+Alt types a full stop, numeric field")
        << 1 << Qt::Key_Period << altGr << "."
        << "12";
    QTest::newRow("Alt+minus types minus, numeric and minus field")
        << 2 << Qt::Key_Minus << Qt::KeyboardModifiers(Qt::AltModifier) << "-"
        << "12-";
    QTest::newRow("AltGr as Ctrl+Alt types a digit, numeric field")
        << 1 << Qt::Key_5 << altGr << "5"
        << "125";
    QTest::newRow("AltGr as group switch types a letter, name field")
        << 0 << Qt::Key_Z << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "z"
        << "12z";
    // The text is a control character, not a typed one, so the key must pass even the numeric
    // filter. "12" is a single word, so the field ends up empty.
    QTest::newRow("Ctrl+Backspace deletes the word, numeric field")
        << 1 << Qt::Key_Backspace << Qt::KeyboardModifiers(Qt::ControlModifier) << "\b"
        << "";
    QTest::newRow("Ctrl+Left typing nothing, name field")
        << 0 << Qt::Key_Left << Qt::KeyboardModifiers(Qt::ControlModifier) << ""
        << "12";
}

void TestKeyFilters::typingWithModifiers()
{
    QFETCH(int, filter);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QLineEdit field;
    KeyFilterGuard::install(&field, kFilters[filter]);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(&field, QStringLiteral("12"));
    // Confirms the starting text, so that a failure below can only come from the key under test.
    // The cursor is now at the end, where an accepted character is appended.
    QCOMPARE(field.text(), QStringLiteral("12"));

    press(&field, key, modifiers, text);
    QCOMPARE(field.text(), expected);
}

// Select all, copy and paste work in every field, with the control characters the keyboard
// sends for them.
void TestKeyFilters::shortcutsStillEdit_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("name field") << 0;
    QTest::newRow("numeric field") << 1;
    QTest::newRow("numeric and minus field") << 2;
}

void TestKeyFilters::shortcutsStillEdit()
{
    QFETCH(int, filter);

    QLineEdit field;
    KeyFilterGuard::install(&field, kFilters[filter]);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(&field, QStringLiteral("12"));
    // Without this, a "12" left by an earlier row could make the copy check pass.
    QGuiApplication::clipboard()->clear();

    // Ctrl with a letter sends the letter's place in the alphabet: A is 1, C is 3 and V is 22, or
    // 0x16.
    press(&field, Qt::Key_A, Qt::ControlModifier, QString(QChar(0x01)));
    QCOMPARE(field.selectedText(), QStringLiteral("12"));
    press(&field, Qt::Key_C, Qt::ControlModifier, QString(QChar(0x03)));
    // The text is still selected, so an inserted control character would have replaced it.
    QCOMPARE(field.text(), QStringLiteral("12"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    // End drops the selection and moves the cursor behind the text. Otherwise the paste would
    // replace the selected "12" and leave "12" instead of "1212".
    press(&field, Qt::Key_End, Qt::NoModifier, QString());
    press(&field, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    QCOMPARE(field.text(), QStringLiteral("1212"));
}

// Supplies main() with the application object that widgets need. The .moc include must follow the
// class, since Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestKeyFilters)
#include "tst_keyfilters.moc"
