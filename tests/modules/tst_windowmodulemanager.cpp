/*
 * Drives the module manager window with simulated clicks and key presses, and checks the numbers
 * stamped into its grid, the sizes its fields give the grid, and its layout and painting. The
 * window is a single instance: init() opens it before a test function or data row runs and
 * cleanup() deletes it afterwards, so a test starts from five rows, five columns and a counter at
 * 1. The helpers in the class find that instance and its controls by object name whenever they are
 * called, which is why they need an open window. The last test drops the window made by init() and
 * opens it through the editor's menu instead.
 */
#include "EditorFixture.h"
#include "editor/Window1.h"
#include "modules/WindowModuleManager.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Zero-based position in the grid. It stays a plain aggregate so that the data tables can write
// positions as {2, 3}.
struct Cell
{
    int row;
    int column;
};

} // namespace

// QTest::addColumn() and QFETCH carry their values as meta types, so the list type has to be
// declared. The macro specialises a Qt template and therefore stands at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(QList<Cell>)

class TestWindowModuleManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row as well as each test function, so
    // rows do not see each other's clicks.
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowAtOpening();
    void clicksStampTheNextNumber_data();
    void clicksStampTheNextNumber();
    void fieldsSizeTheGrid_data();
    void fieldsSizeTheGrid();
    void clearEmptiesTheCellsAndKeepsTheSize();
    void fieldsTakeOnlyDigits_data();
    void fieldsTakeOnlyDigits();
    void checkerboard_data();
    void checkerboard();
    void menuCommandOpensTheWindowFresh();

private:
    // Null while no window is open, which the menu test relies on. It is asked anew on every call,
    // so after a window is closed and reopened the helpers reach the new one.
    static WindowModuleManager *window() { return WindowModuleManager::existingInstance(); }
    // Finds a child by object name and type. The result is null when no child of type T has that
    // name; the window itself must exist, as its pointer is used unchecked.
    template <typename T> static T *control(const QString &name)
    {
        return window()->findChild<T *>(name);
    }
    static QTableWidget *grid() { return control<QTableWidget>(u"ListboxArrangement"_s); }
    static QLineEdit *field(const QString &name) { return control<QLineEdit>(name); }
    // A cell without an item reads as a null string. QString compares null and empty as equal, so
    // the tests do not care whether a blank cell has an item.
    static QString cellText(int row, int column)
    {
        const QTableWidgetItem *cell = grid()->item(row, column);
        return cell ? cell->text() : QString();
    }
    // The texts of every cell, row by row.
    static QStringList gridTexts()
    {
        // Cell (row, column) ends up at index row * columnCount + column: in the opening grid of
        // five columns, (2, 3) is entry 13.
        QStringList texts;
        for (int row = 0; row < grid()->rowCount(); ++row) {
            for (int column = 0; column < grid()->columnCount(); ++column)
                texts << cellText(row, column);
        }
        return texts;
    }
    // visualRect() gives viewport coordinates, so the click is sent to the viewport and not to the
    // table. The cell has to exist and be in view, since nothing here scrolls to it.
    static void clickCell(int row, int column)
    {
        const QRect rect = grid()->visualRect(grid()->model()->index(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Replaces the field's text key by key, as a user selecting it and typing over it does:
    // the first key replaces the selection; an empty text is a Backspace.
    static void typeInto(QLineEdit *target, const QString &text)
    {
        // The keys are sent straight to the field, one at a time, so it passes through the texts
        // in between: "513" goes in as 5, 51 and 513.
        target->setFocus();
        target->selectAll();
        // keyClicks() with an empty string would send no key and leave the old text, so the
        // selection is removed with a key of its own.
        if (text.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClicks(target, text);
    }
};

// Waits until the window is really on screen, because the tests click at cell positions, move the
// focus and grab pixels. When this check fails, Qt Test skips the test function but still calls
// cleanup().
void TestWindowModuleManager::init()
{
    WindowModuleManager *opened = WindowModuleManager::instance();
    opened->show();
    QVERIFY(QTest::qWaitForWindowExposed(opened));
}

void TestWindowModuleManager::cleanup()
{
    // The instance may be null here, for instance when a test has already removed it; deleting
    // null does nothing.
    delete WindowModuleManager::existingInstance();
    // Windows closed by a test go with their deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Object name, position and caption of each control. The geometry is relative to the control's
// parent, as QWidget::geometry() reports it.
void TestWindowModuleManager::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // The grid's text column is just a filler: controls() compares text for labels, line edits and
    // buttons.
    QTest::newRow("grid") << u"ListboxArrangement"_s << QRect(408, 20, 458, 336) << QString();
    QTest::newRow("next label") << u"Label1"_s << QRect(408, 368, 100, 20) << u"Next click is:"_s;
    QTest::newRow("next number") << u"TextFieldNextNumber"_s << QRect(516, 367, 38, 22) << u"1"_s;
    QTest::newRow("columns label") << u"Label2"_s << QRect(224, 63, 100, 20) << u"Columns:"_s;
    QTest::newRow("columns") << u"TextFieldColumns"_s << QRect(336, 63, 38, 22) << u"5"_s;
    QTest::newRow("rows label") << u"Label3"_s << QRect(224, 95, 100, 20) << u"Rows"_s;
    QTest::newRow("rows") << u"TextFieldRows"_s << QRect(336, 95, 38, 22) << u"5"_s;
    QTest::newRow("clear") << u"PushButton1"_s << QRect(581, 368, 80, 20) << u"Clear"_s;
}

void TestWindowModuleManager::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // Looked up as a plain QWidget so that one test serves all the kinds of control; the casts
    // below then choose the checks that suit the kind found.
    auto *widget = control<QWidget>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
    // A child is visible only when its window is shown too, so this depends on init() having shown
    // it.
    QVERIFY(widget->isVisible());
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        // The alignment also holds vertical flags. The mask drops them, so a label that is
        // right-aligned and vertically centred still passes.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(edit->text(), text);
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), text);
    }
}

// The state before any input, which the other tests in this class take as their starting point.
void TestWindowModuleManager::windowAtOpening()
{
    QCOMPARE(window()->windowTitle(), u"Untitled"_s);
    QCOMPARE(window()->size(), WindowModuleManager::kDesignSize);
    QVERIFY(window()->isWindow());
    const Qt::WindowFlags flags = window()->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    // A window of fixed size has equal minimum and maximum sizes; unequal ones leave room for the
    // user to resize it.
    QVERIFY(window()->minimumSize() != window()->maximumSize());

    QCOMPARE(grid()->columnCount(), 5);
    QCOMPARE(grid()->rowCount(), 5);
    // Five rows of five columns make 25 blank cells.
    QCOMPARE(gridTexts(), QStringList(25, QString()));
    QVERIFY(grid()->horizontalHeader()->isHidden());
    QVERIFY(grid()->verticalHeader()->isHidden());
    QCOMPARE(grid()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Without edit triggers a double click or a key press opens no cell editor, so the numbers
    // come from the window's own click handling.
    QCOMPARE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// In the "typed" column a null string and an empty one mean different things: null keeps the
// opening "1", empty clears the field first.
void TestWindowModuleManager::clicksStampTheNextNumber_data()
{
    QTest::addColumn<QString>("typed"); // typed into the next-number field first; null: left
    QTest::addColumn<QList<Cell>>("clicks");
    QTest::addColumn<QStringList>("texts"); // of the clicked cells afterwards, in click order
    QTest::addColumn<QString>("next");

    // The clicks are out of grid order on purpose: the numbers follow the order of the clicks, not
    // the position of the cells.
    QTest::newRow("three cells count 1, 2, 3") << QString() << QList<Cell> {{0, 0}, {2, 3}, {4, 1}}
                                               << QStringList {u"1"_s, u"2"_s, u"3"_s} << u"4"_s;
    QTest::newRow("a typed number is stamped and counted on")
        << u"10"_s << QList<Cell> {{1, 1}, {3, 3}} << QStringList {u"10"_s, u"11"_s} << u"12"_s;
    // The first click finds no number, so its cell stays blank, but the field moves on to 1. The
    // second click stamps that 1 and leaves 2.
    QTest::newRow("an emptied field stamps nothing, then counts from 1")
        << u""_s << QList<Cell> {{0, 0}, {0, 1}} << QStringList {QString(), u"1"_s} << u"2"_s;
    // The stamp is the field's text and the next value is its number plus one: 007 is stamped as
    // it stands, then 8 follows without zeros and 9 is left.
    QTest::newRow("leading zeros are stamped as typed")
        << u"007"_s << QList<Cell> {{0, 0}, {0, 1}} << QStringList {u"007"_s, u"8"_s} << u"9"_s;
    // Both entries are "2" because the texts are compared after the last click, when the second
    // stamp has already replaced the first.
    QTest::newRow("a cell clicked again is overwritten, the counter goes on")
        << QString() << QList<Cell> {{2, 2}, {2, 2}} << QStringList {u"2"_s, u"2"_s} << u"3"_s;
    // This is the largest signed 64-bit integer. Adding one would overflow, so both clicks must
    // stamp the same number and the field must keep it.
    QTest::newRow("the counter stays at the top of the number range")
        << u"9223372036854775807"_s << QList<Cell> {{0, 0}, {1, 0}}
        << QStringList {u"9223372036854775807"_s, u"9223372036854775807"_s}
        << u"9223372036854775807"_s;
}

void TestWindowModuleManager::clicksStampTheNextNumber()
{
    QFETCH(QString, typed);
    QFETCH(QList<Cell>, clicks);
    QFETCH(QStringList, texts);
    QFETCH(QString, next);
    QLineEdit *nextNumber = field(u"TextFieldNextNumber"_s);
    if (!typed.isNull())
        typeInto(nextNumber, typed);
    // Checked before the clicks, so that a field that refused the typed text is not mistaken for a
    // counting error.
    QCOMPARE(nextNumber->text(), typed.isNull() ? u"1"_s : typed);

    for (const Cell &cell : clicks) {
        clickCell(cell.row, cell.column);
        // The clicked row does not stay selected.
        QVERIFY(!grid()->selectionModel()->hasSelection());
    }
    QCOMPARE(nextNumber->text(), next);
    // The whole grid is compared, so a stamp in a wrong cell fails as well. This test keeps the
    // opening five columns, hence the factor 5: a click on {4, 1} lands at index 21. For a cell
    // clicked twice the later entry overwrites the earlier one.
    QStringList expected(25, QString());
    for (qsizetype i = 0; i < clicks.size(); ++i)
        expected[clicks.at(i).row * 5 + clicks.at(i).column] = texts.at(i);
    QCOMPARE(gridTexts(), expected);
}

// Rows and columns follow different rules. Columns shrink and grow with the field, down to none
// when it is emptied; rows only grow, so a smaller or empty entry leaves them. "shown" is the
// field's own text afterwards, which can differ from the grid's size.
void TestWindowModuleManager::fieldsSizeTheGrid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("typed"); // one after the other
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("shown");

    QTest::newRow("three columns")
        << u"TextFieldColumns"_s << QStringList {u"3"_s} << 5 << 3 << u"3"_s;
    QTest::newRow("eight columns")
        << u"TextFieldColumns"_s << QStringList {u"8"_s} << 5 << 8 << u"8"_s;
    QTest::newRow("columns emptied")
        << u"TextFieldColumns"_s << QStringList {u""_s} << 5 << 0 << u""_s;
    QTest::newRow("rows 5 to 8") << u"TextFieldRows"_s << QStringList {u"8"_s} << 8 << 5 << u"8"_s;
    // The field shows 5 while the grid keeps 8 rows, so the field's text cannot be taken for the
    // row count.
    QTest::newRow("rows 5 to 8 and back to 5 keeps eight")
        << u"TextFieldRows"_s << QStringList {u"8"_s, u"5"_s} << 8 << 5 << u"5"_s;
    QTest::newRow("rows emptied keeps five")
        << u"TextFieldRows"_s << QStringList {u""_s} << 5 << 5 << u""_s;
    QTest::newRow("columns at the cap")
        << u"TextFieldColumns"_s << QStringList {u"512"_s} << 5 << 512 << u"512"_s;
    // Past 512 both the grid and the field's text are held at 512, so 513 does not remain on
    // display.
    QTest::newRow("columns one past the cap")
        << u"TextFieldColumns"_s << QStringList {u"513"_s} << 5 << 512 << u"512"_s;
    QTest::newRow("columns far past the cap")
        << u"TextFieldColumns"_s << QStringList {u"99999999"_s} << 5 << 512 << u"512"_s;
    QTest::newRow("rows one past the cap")
        << u"TextFieldRows"_s << QStringList {u"513"_s} << 512 << 5 << u"512"_s;
    QTest::newRow("rows far past the cap")
        << u"TextFieldRows"_s << QStringList {u"99999999"_s} << 512 << 5 << u"512"_s;
}

void TestWindowModuleManager::fieldsSizeTheGrid()
{
    QFETCH(QString, name);
    QFETCH(QStringList, typed);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, shown);
    // Stamps a 1 before the resizing so that there is a number to lose. The check at the end is
    // left out when no columns remain, since the cell is then gone.
    clickCell(0, 0);
    for (const QString &text : typed)
        typeInto(field(name), text);
    QCOMPARE(grid()->rowCount(), rows);
    QCOMPARE(grid()->columnCount(), columns);
    QCOMPARE(field(name)->text(), shown);
    // Resizing leaves the numbered cells that stay in the grid as they were.
    if (columns > 0)
        QCOMPARE(cellText(0, 0), u"1"_s);
}

// Works on a grid of eight rows and six columns, so that a clear that fell back to the opening
// size would show.
void TestWindowModuleManager::clearEmptiesTheCellsAndKeepsTheSize()
{
    typeInto(field(u"TextFieldRows"_s), u"8"_s);
    typeInto(field(u"TextFieldColumns"_s), u"6"_s);
    for (const Cell &cell : {Cell {0, 0}, Cell {1, 1}, Cell {7, 5}})
        clickCell(cell.row, cell.column);
    // The third click lands in the last cell of the enlarged grid, which proves that the resize
    // took effect before the clicks.
    QCOMPARE(cellText(7, 5), u"3"_s);

    control<QPushButton>(u"PushButton1"_s)->click();
    // 8 rows of 6 columns are 48 cells; the length of the list checks the size along with the
    // blanks.
    QCOMPARE(gridTexts(), QStringList(48, QString()));
    QCOMPARE(field(u"TextFieldNextNumber"_s)->text(), u"1"_s);
    QCOMPARE(field(u"TextFieldRows"_s)->text(), u"8"_s);
    QCOMPARE(field(u"TextFieldColumns"_s)->text(), u"6"_s);
    QCOMPARE(grid()->rowCount(), 8);
    QCOMPARE(grid()->columnCount(), 6);

    // Numbering starts again.
    clickCell(4, 4);
    QCOMPARE(cellText(4, 4), u"1"_s);
}

void TestWindowModuleManager::fieldsTakeOnlyDigits_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("next number") << u"TextFieldNextNumber"_s;
    QTest::newRow("columns") << u"TextFieldColumns"_s;
    QTest::newRow("rows") << u"TextFieldRows"_s;
}

void TestWindowModuleManager::fieldsTakeOnlyDigits()
{
    QFETCH(QString, name);
    // Of the eight characters the letters, the minus, the space and the dot are dropped one by
    // one, leaving 123. That is below the cap of 512, so the size fields do not change it either.
    typeInto(field(name), u"1a-2 .b3"_s);
    QCOMPARE(field(name)->text(), u"123"_s);
    // The editing keys pass.
    QTest::keyClick(field(name), Qt::Key_Left);
    // After Left the cursor stands between 2 and 3, so Backspace removes the 2 and 123 becomes 13.
    QTest::keyClick(field(name), Qt::Key_Backspace);
    QCOMPARE(field(name)->text(), u"13"_s);
}

// A cell is shaded when row and column add up to an even number: 1 + 1 = 2 is shaded, 3 + 4 = 7 is
// plain.
void TestWindowModuleManager::checkerboard_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("shaded");
    QTest::newRow("top left") << 0 << 0 << true;
    QTest::newRow("even row, odd column") << 0 << 1 << false;
    QTest::newRow("odd row, even column") << 1 << 0 << false;
    QTest::newRow("odd row, odd column") << 1 << 1 << true;
    QTest::newRow("even row, even column") << 4 << 2 << true;
    QTest::newRow("odd row, last column") << 3 << 4 << false;
}

void TestWindowModuleManager::checkerboard()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, shaded);
    const QColor shade(241, 244, 247);
    const QColor plain = grid()->palette().color(QPalette::Base);
    // If the palette's base colour equalled the shade, the comparison at the end could not tell
    // the two kinds of cell apart.
    QVERIFY(plain != shade);
    // A stamped number leaves the cell's background as it was. The focus moves on, as the
    // style tints the current cell of a focused grid.
    clickCell(row, column);
    field(u"TextFieldNextNumber"_s)->setFocus();

    // The image is in device pixels while visualRect() is in logical ones, so the sample point is
    // scaled by the ratio: at 2, the point (90, 30) is pixel (180, 60). The point lies three
    // logical pixels in from the cell's right edge, at half its height.
    const QImage image = grid()->viewport()->grab().toImage();
    const QRect rect = grid()->visualRect(grid()->model()->index(row, column));
    // Away from the number, which stands at the cell's left.
    const QPoint spot
        = (rect.topRight() + QPoint(-3, rect.height() / 2)) * image.devicePixelRatio();
    QCOMPARE(image.pixelColor(spot), shaded ? shade : plain);
}

// Follows one window through opening, being brought forward, closing and opening again, with the
// menu command as the only way in.
void TestWindowModuleManager::menuCommandOpensTheWindowFresh()
{
    // init() has already opened a window. It has to go first, or the command would find that one
    // instead of creating its own.
    cleanup();
    EditorFixture editor;
    QVERIFY(editor.isValid());
    Window1 *mainWindow = editor.openMainWindow();
    QVERIFY(mainWindow);
    auto *menu = mainWindow->findChild<QMenu *>(u"WindowMenu"_s);
    QVERIFY(menu);
    QAction *command = nullptr;
    // The item is found by object name, apart from its caption, which is checked on its own below.
    // The pointer stays null when the menu has no such item.
    for (QAction *item : menu->actions()) {
        if (item->objectName() == u"ModuleManager")
            command = item;
    }
    QVERIFY(command);
    QCOMPARE(command->text(), u"Module Manager"_s);
    QVERIFY(command->isEnabled());
    // Opening the main window must not create the module window by itself.
    QVERIFY(!window());

    command->trigger();
    QVERIFY(window());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QCOMPARE(window()->windowTitle(), u"Untitled"_s);
    // Row 6 does not exist in the opening grid, so a stamp there marks this window: a fresh one
    // could hold neither the row nor the number.
    typeInto(field(u"TextFieldRows"_s), u"7"_s);
    clickCell(6, 2);

    // While it is open the command brings the same window forward, grid and all.
    const QPointer<WindowModuleManager> first = window();
    command->trigger();
    QCOMPARE(window(), first.data());
    QCOMPARE(cellText(6, 2), u"1"_s);
    QCOMPARE(field(u"TextFieldNextNumber"_s)->text(), u"2"_s);

    // Closing discards the grid: the next opening, even before the closed window is gone,
    // starts with five empty rows of five columns and counts from 1.
    window()->close();
    command->trigger();
    QVERIFY(window());
    // The second window has to be a new object and not the closed one shown again, which would
    // bring back the old grid.
    QVERIFY(window() != first.data());
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QCOMPARE(grid()->rowCount(), 5);
    QCOMPARE(grid()->columnCount(), 5);
    QCOMPARE(gridTexts(), QStringList(25, QString()));
    QCOMPARE(field(u"TextFieldNextNumber"_s)->text(), u"1"_s);
    QCOMPARE(field(u"TextFieldRows"_s)->text(), u"5"_s);
    QCOMPARE(field(u"TextFieldColumns"_s)->text(), u"5"_s);
    // The deferred deletion is delivered by hand because the test function has not returned to an
    // event loop. The QPointer turns null once its object is destroyed, so the next check shows
    // that closing frees the window and does not merely hide it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
}

// Supplies main() with a QApplication, which widgets need. The .moc include below it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestWindowModuleManager)
#include "tst_windowmodulemanager.moc"
