/*
 * Drives the scroller wizard with mouse and key events and checks the outcome in the wizard's
 * lists, the database tables and the main window. prepared() makes a scroller, which becomes the
 * current channel, and then opens the wizard for it into m_wizard. The tests add frames through
 * addGel(), press "Done" or close the window, and wait for m_wizard to turn null, which shows that
 * the wizard has been destroyed. A test that goes on after that must assign m_wizard again from
 * openWizard().
 */
#include "ListLookups.h"
#include "MainWindowTest.h"
#include "app/App.h"
#include "channel/commands/ChannelCommands.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "widgets/ListBoxView.h"
#include "wizard/ColourRowList.h"
#include "wizard/WindowScollerWizard.h"
#include "wizard/genericSearch.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The row of the gel numbered `number` in the gel list, -1 when it is not listed.
int gelRow(const ListTable &gels, const QString &number)
{
    // Column 1 is the "Number" column and shows the gel's GEL_KEY, so `number` is the whole key
    // with its letters, such as "R02".
    return rowWithText(gels, 1, number);
}

// Pixels of `image` inside `area` clearly lighter (`lighter`) or darker than `fill`: the
// text drawn on it.
int textPixels(const QImage &image, const QRect &area, const QColor &fill, bool lighter)
{
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <= and
    // not <.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Lightness runs from 0 to 255, and the margin of 60 leaves out faint edge pixels of
            // the letters. On the fill 0 0 40, whose lightness is 20, a pixel counts as lighter
            // above 80; on 250 250 210, with 230, it counts as darker below 170.
            const int difference = image.pixelColor(x, y).lightness() - fill.lightness();
            if (lighter ? difference > 60 : difference < -60)
                ++count;
        }
    }
    return count;
}

} // namespace

// The scroller wizard in its window, opened from the main window's "Scroller Gelstring..."
// button for a scroller made with "New Scroller".
class TestWindowScollerWizard : public MainWindowTest
{
    Q_OBJECT

protected:
    void prepared() override;
    void finishing() override;

private slots:
    void window();
    void controls_data();
    void controls();
    void listsHaveTheirColumns_data();
    void listsHaveTheirColumns();
    void searchBox();
    void doubleClickAddsAFrameNamedAfterItsGel_data();
    void doubleClickAddsAFrameNamedAfterItsGel();
    void rowsArePaintedInTheirColour_data();
    void rowsArePaintedInTheirColour();
    void frameNameIsTypedOverInPlace();
    void frameColourIsChosen_data();
    void frameColourIsChosen();
    void draggedFramesAreNumberedAgain();
    void removeFrameAndRemoveAll();
    void arrowsAndHeadings_data();
    void arrowsAndHeadings();
    void doneStoresTheFramesInOrder_data();
    void doneStoresTheFramesInOrder();
    void doneWithoutFramesOnlyCloses();
    void reopeningShowsTheStoredFrames();
    void doneStoresIntoTheScrollerItWasOpenedFor();
    void doneForAGoneScrollerSaysSoAndStoresNothing();
    void oneModelessWizard();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    // The stored gel string as "slot|name|r g b" in stored order.
    QStringList storedWheel();
    // The stored sets of the channel `uid` as "name|from-to", in set order.
    QStringList storedSets(const QString &uid);
    // "New Scroller", then a click on its row: the scroller is the current channel.
    QString makeScroller();
    // Presses the main window's "Scroller Gelstring..." button; the wizard it shows.
    WindowScollerWizard *openWizard();
    // Searches for `search` and double-clicks the gel numbered `number`.
    bool addGel(const QString &search, const QString &number);
    void clickCell(ListBoxView *view, int row, int column);
    template <typename T> T *control(const char *name) const
    {
        // Once the wizard is destroyed this gives null instead of a dangling child. A name or type
        // that does not match gives null too, so a renamed control shows up here first.
        return m_wizard ? m_wizard->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    // Turns null by itself when the wizard is destroyed. The tests wait for that after "Done" or
    // close(), and finishing() relies on it.
    QPointer<WindowScollerWizard> m_wizard;
};

QStringList TestWindowScollerWizard::storedWheel()
{
    // Ordered by rowid and not by the slot index, so frames written in the wrong order show up as
    // a wrong list and are not sorted back into place. The slot index counts from 0, while the
    // wizard's "Frame" column counts from 1.
    return column(m_editor->connection(),
        u"SELECT WHEEL_SLOT_INDEX || '|' || WHEEL_SLOT_MEDIA_NAME || '|' || "
        "WHEEL_SLOT_MEDIA_RED || ' ' || WHEEL_SLOT_MEDIA_GREEN || ' ' || "
        "WHEEL_SLOT_MEDIA_BLUE FROM wheel_table WHERE WHEEL_ATTRIBUTE_NAME = 'SCROLLER' "
        "ORDER BY rowid"_s);
}

QStringList TestWindowScollerWizard::storedSets(const QString &uid)
{
    // The cast makes the order numeric; compared as text, index 10 would come before 2. The uid
    // goes into the statement without quotes, so it has to be a number.
    return column(m_editor->connection(),
        u"SELECT CHANNELSET_NAME || '|' || CHANNELSET_FROM_DMX || '-' || "
        "CHANNELSET_TO_DMX FROM channeltype_table WHERE ACTUAL_UID = %1 "
        "ORDER BY CAST(CHANNELSET_INDEX AS INTEGER)"_s.arg(uid));
}

QString TestWindowScollerWizard::makeScroller()
{
    m_editor->app().action(u"FileNewScroller"_s)->trigger();
    ListBoxView *dmx = m_window->ListBoxDMXChannels();
    // Read after the action has run: the new scroller is expected in the last row, whatever
    // channels were there before.
    const int row = doc().ListBoxDMXChannels().rowCount() - 1;
    clickCell(dmx, row, DmxColumn::Attribute);
    // The uid is returned only if the click really made a scroller the current channel. An empty
    // string means failure, which the callers check.
    return doc().mAttributeNameDmxChannels == u"SCROLLER" ? doc().mUIDCurrent : QString();
}

WindowScollerWizard *TestWindowScollerWizard::openWizard()
{
    // Goes through the button the user has, so a missing or hidden button counts as a failure and
    // gives null.
    auto *button = m_window->findChild<QPushButton *>(u"PushButtonScrollerGelstring"_s);
    if (!button || !button->isVisible())
        return nullptr;
    button->click();
    // Asks for the existing instance, so this works both when the button creates a wizard and when
    // it brings an open one forward.
    WindowScollerWizard *wizard = WindowScollerWizard::existingInstance();
    // Waiting for exposure makes sure the window is on screen before a test measures its columns
    // or clicks at cell positions.
    return wizard && QTest::qWaitForWindowExposed(wizard) ? wizard : nullptr;
}

bool TestWindowScollerWizard::addGel(const QString &search, const QString &number)
{
    // The search runs within setText(), so the row looked up next is already a row of the narrowed
    // list. The search text stays in the field afterwards.
    m_wizard->search()->setText(search);
    const int row = gelRow(m_wizard->gels(), number);
    // The search did not bring up this gel. Nothing has been clicked then and the frame list is
    // unchanged.
    if (row < 0)
        return false;
    ListBoxView *view = m_wizard->gelList();
    // The cell has to be scrolled into view before its rectangle is taken, or the click could land
    // outside the viewport.
    view->scrollTo(m_wizard->gels().index(row, 0));
    const QPoint cell = view->visualRect(m_wizard->gels().index(row, 2)).center();
    // A double click is a press that the second press of the pair follows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    return true;
}

void TestWindowScollerWizard::prepared()
{
    // The scroller has to exist and be current first, because the wizard is opened for the current
    // channel and keeps its uid.
    QVERIFY(!makeScroller().isEmpty());
    m_wizard = openWizard();
    QVERIFY(m_wizard);
}

void TestWindowScollerWizard::finishing()
{
    // If the wizard closed during the test, the pointer is already null and the delete does
    // nothing.
    delete m_wizard;
}

void TestWindowScollerWizard::clickCell(ListBoxView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    // visualRect() is relative to the viewport as it is scrolled now, so scrolling has to come
    // before the rectangle is read.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void TestWindowScollerWizard::window()
{
    QCOMPARE(m_wizard->windowTitle(), u"Scroller Wizard"_s);
    QCOMPARE(m_wizard->size(), QSize(826, 450));
    QVERIFY(m_wizard->isWindow());
    // A document window: resizable, with close, minimise and maximise buttons, not modal.
    const Qt::WindowFlags flags = m_wizard->windowFlags();
    QCOMPARE(m_wizard->windowType(), Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_wizard->windowModality(), Qt::NonModal);
    // A maximum width beyond the opening width shows that 826 is a starting size and not a fixed
    // one.
    QVERIFY(m_wizard->maximumSize().width() > 826);
    // Both remembered rows start at 0. For the frames this does not mean that one is chosen, since
    // the list is still empty at this point.
    QCOMPARE(m_wizard->mRowColorPicker, 0);
    QCOMPARE(m_wizard->mRowSlotList, 0);
    // The wizard takes the uid of the current channel when it opens; "Done" later stores for this
    // uid.
    QCOMPARE(m_wizard->scrollerUid(), doc().mUIDCurrent);
}

void TestWindowScollerWizard::controls_data()
{
    QTest::addColumn<QString>("name");
    // Positions are relative to each control's own parent, so rows for nested controls, such as
    // the clear button at 0,0, cannot be read as window coordinates.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("enabled");
    // 0 means that the font size is not checked. An empty text is not checked either, whereas an
    // empty help text is: the control must then have no tool tip.
    QTest::addColumn<int>("pointSize");

    QTest::newRow("search") << u"genericSearch1"_s << QRect(118, 20, 144, 37) << QString()
                            << QString() << true << 0;
    QTest::newRow("search field") << u"cuelistSearchBox"_s << QRect(3, 8, 111, 22) << QString()
                                  << QString() << true << 0;
    QTest::newRow("white square") << u"cuelistSearchClearBkgr"_s << QRect(114, 8, 22, 22)
                                  << QString() << QString() << true << 0;
    QTest::newRow("clear button") << u"cuelistSearchClear"_s << QRect(0, 0, 22, 22) << QString()
                                  << QString() << true << 0;
    QTest::newRow("gels") << u"ListboxColourPicker"_s << QRect(20, 61, 463, 286) << QString()
                          << QString() << true << 0;
    QTest::newRow("hint") << u"Label1"_s << QRect(29, 359, 444, 20)
                          << u"(Double-click a row to add a new frame)"_s << QString() << true << 0;
    QTest::newRow("frames") << u"ListboxSlots"_s << QRect(519, 20, 287, 327) << QString()
                            << QString() << true << 0;
    // Starts disabled, because no frame has been clicked yet. "Remove All" below starts enabled
    // even though the list is empty.
    QTest::newRow("remove frame") << u"PushButtonRemove"_s << QRect(519, 354, 106, 20)
                                  << u"Remove Frame"_s << u"Remove current selected row"_s << false
                                  << 9;
    QTest::newRow("remove all") << u"PushButtonRemove1"_s << QRect(645, 354, 106, 20)
                                << u"Remove All"_s << u"Start again"_s << true << 9;
    QTest::newRow("done") << u"PushButton1"_s << QRect(694, 410, 112, 20) << u"Done"_s << QString()
                          << true << 0;
}

void TestWindowScollerWizard::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, help);
    QFETCH(bool, enabled);
    QFETCH(int, pointSize);
    auto *widget = m_wizard->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // Read through the property system, so the same line serves labels and buttons without a cast.
    if (!text.isEmpty())
        QCOMPARE(widget->property("text").toString(), text);
    QCOMPARE(widget->toolTip(), help);
    QCOMPARE(widget->isEnabled(), enabled);
    if (pointSize > 0)
        QCOMPARE(widget->font().pointSize(), pointSize);
    // The centred alignment is checked for labels alone; the other controls skip this.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->alignment(), Qt::AlignCenter);
}

void TestWindowScollerWizard::listsHaveTheirColumns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("headings");
    // Shares of the list's width and not pixels. They need not add up to 1: the gel list's come to
    // 3.25.
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<bool>("drags");

    QTest::newRow("gels") << u"ListboxColourPicker"_s
                          << QStringList {u"Swatch"_s, u"Number"_s, u"Name"_s, u"RGB"_s}
                          << QList<double> {0.75, 0.5, 1.5, 0.5} << false;
    QTest::newRow("frames") << u"ListboxSlots"_s << QStringList {u"Frame"_s, u"Name"_s, u"RGB"_s}
                            << QList<double> {0.35, 1.0, 0.3} << true;
}

void TestWindowScollerWizard::listsHaveTheirColumns()
{
    QFETCH(QString, name);
    QFETCH(QStringList, headings);
    QFETCH(QList<double>, widths);
    QFETCH(bool, drags);
    auto *view = m_wizard->findChild<ListBoxView *>(name);
    QVERIFY(view);
    QCOMPARE(view->model()->columnCount(), headings.size());
    // The shares are scaled by their sum. For the frame list that is 0.35 + 1.0 + 0.3 = 1.65, so
    // the "Name" column should take 1.0 / 1.65, about 61 % of the viewport.
    double total = 0;
    for (double width : widths)
        total += width;
    for (int c = 0; c < headings.size(); ++c) {
        QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), headings.at(c));
        const double expected = view->viewport()->width() * widths.at(c) / total;
        // Column widths are whole pixels, so an exact match with the computed share cannot be
        // expected; 1.5 leaves room for the rounding.
        QVERIFY2(qAbs(view->columnWidth(c) - expected) <= 1.5, qPrintable(headings.at(c)));
    }
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    // Only the frame list can be reordered by dragging. The order of its rows is the order of the
    // stored gel string, while the gel list is just a source to pick from.
    QCOMPARE(view->dragDropMode(),
        drags ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

void TestWindowScollerWizard::searchBox()
{
    auto *field = control<QLineEdit>("cuelistSearchBox");
    auto *clear = control<QToolButton>("cuelistSearchClear");
    auto *square = control<QWidget>("cuelistSearchClearBkgr");
    QVERIFY(field && clear && square);
    QCOMPARE(field->placeholderText(), u"Search Number"_s);
    QVERIFY(!field->hasFrame());
    QVERIFY(square->autoFillBackground());
    QCOMPARE(square->palette().color(QPalette::Window), QColor(Qt::white));
    // The picture comes with the program.
    const QImage picture(u":/clearX.png"_s);
    // A picture missing from the resources would load as a null image of size 0 x 0, so this also
    // proves that it was found.
    QCOMPARE(picture.size(), QSize(22, 22));
    QVERIFY(!clear->icon().isNull());

    // At open: every gel, and no clear button.
    const int allGels
        = one(m_editor->connection(), u"SELECT count(*) FROM swatchbook_table"_s).toInt();
    QCOMPARE(m_wizard->gels().rowCount(), allGels);
    QVERIFY(!clear->isVisible());

    // Only digits can be typed; what is typed searches at once and shows the button.
    m_wizard->activateWindow();
    // A widget gets the keyboard focus only while its window is the active one, so setFocus() has
    // to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(m_wizard));
    field->setFocus();
    // The letters are refused and the digits pass, which leaves "02".
    QTest::keyClicks(field, u"a0b2"_s);
    QCOMPARE(field->text(), u"02"_s);
    QVERIFY(clear->isVisible());
    QVERIFY(clear->isEnabled());
    const QStringList keys = columnTexts(m_wizard->gels(), 1);
    // The digits may stand anywhere in the key, so "02" finds both "R02" and "002". The order is
    // that of the table and not alphabetical.
    QCOMPARE(keys,
        column(m_editor->connection(),
            u"SELECT GEL_KEY FROM swatchbook_table WHERE GEL_KEY LIKE '%02%' ORDER BY rowid"_s));
    QVERIFY(keys.contains(u"R02"_s) && keys.contains(u"002"_s));
    for (const QString &key : keys)
        QVERIFY2(key.contains(u"02"_s), qPrintable(key));
    // In the "RGB" column the cell's tag holds the same colour text that the cell shows.
    QCOMPARE(m_wizard->gels().cellTag(0, 3), m_wizard->gels().cellText(0, 3));

    // The clear button empties the field, lists every gel again and goes.
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(field->text().isEmpty());
    QCOMPARE(m_wizard->gels().rowCount(), allGels);
    QVERIFY(!clear->isVisible());
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowScollerWizard::doubleClickAddsAFrameNamedAfterItsGel_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("colour");

    // The Roscolux name loses its leading zeros but keeps at least one digit: R02 becomes R2, and
    // R00 further down becomes R0.
    QTest::newRow("Roscolux R02") << u"02"_s << u"R02"_s << u"R2"_s << u"255 209 172"_s;
    // An empty colour tells the test to read the expected value from the swatch book table.
    QTest::newRow("GamColor G105") << u"105"_s << u"G105"_s << u"G105"_s << QString();
    // A Lee gel has a bare number as its key and gets an L in front. Its zeros stay: 002 becomes
    // L002 in the "Done" test.
    QTest::newRow("Lee 106") << u"106"_s << u"106"_s << u"L106"_s << u"240 0 50"_s;
    QTest::newRow("Roscolux R00") << u"00"_s << u"R00"_s << u"R0"_s << u"255 255 255"_s;
    // For a book without a naming rule the frame takes the gel's name. The apostrophe also takes
    // the name through SQL quoting.
    QTest::newRow("other book") << u"99901"_s << u"AP99901"_s << u"Tom's Night"_s << u"0 0 40"_s;
}

void TestWindowScollerWizard::doubleClickAddsAFrameNamedAfterItsGel()
{
    QFETCH(QString, search);
    QFETCH(QString, number);
    QFETCH(QString, frame);
    QFETCH(QString, colour);
    // A swatch book the naming rules do not know.
    QVERIFY(guardedWrite(m_editor->connection(),
        u"INSERT INTO swatchbook_table (GEL_KEY, GEL_NAME, GELPOOL_NAME, RED, "
        "GREEN, BLUE) VALUES ('AP99901', 'Tom''s Night', 'Apollo', 0, 0, 40)"_s));
    if (colour.isEmpty()) {
        // Joined with single spaces, the same form in which the wizard's "RGB" column shows a
        // colour.
        colour = one(m_editor->connection(),
            u"SELECT RED || ' ' || GREEN || ' ' || BLUE FROM swatchbook_table WHERE "
            "GEL_KEY = '%1'"_s.arg(number));
    }
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard));
    // A frame already there: the new one is appended and numbered after it.
    QVERIFY(addGel(u"106"_s, u"106"_s));
    QVERIFY(addGel(search, number));

    const ColourRowList &frames = m_wizard->frames();
    QCOMPARE(frames.rowCount(), 2);
    // Frame numbers count from 1 and rows from 0, so the frame in row 1 is number 2.
    QCOMPARE(frames.cellText(1, 0), u"2"_s);
    QCOMPARE(frames.cellText(1, 1), frame);
    QCOMPARE(frames.cellText(1, 2), colour);
    // This is a row of the list as narrowed by the last search, so it has to be looked up again
    // and is not the gel's place in the full list.
    QCOMPARE(m_wizard->mRowColorPicker, gelRow(m_wizard->gels(), number));
    // The next number can be typed at once.
    auto *field = control<QLineEdit>("cuelistSearchBox");
    // Waits, since the focus may move to the field only after the double click has been handled.
    QTRY_VERIFY(field->hasFocus());
    // The old search text is selected, so the next digits replace it instead of being added to it.
    QCOMPARE(field->selectedText(), search);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowScollerWizard::rowsArePaintedInTheirColour_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("whiteText");
    QTest::newRow("dark gel") << u"0 0 40"_s << true;
    QTest::newRow("pale gel") << u"250 250 210"_s << false;
    QTest::newRow("deep red") << u"120 10 20"_s << true;
}

void TestWindowScollerWizard::rowsArePaintedInTheirColour()
{
    QFETCH(QString, colour);
    QFETCH(bool, whiteText);
    const QStringList parts = colour.split(u' ');
    // The gel is added while the wizard is already open. The search in addGel() has to query the
    // table again to find it.
    QVERIFY(guardedWrite(m_editor->connection(),
        u"INSERT INTO swatchbook_table (GEL_KEY, GEL_NAME, GELPOOL_NAME, RED, "
        "GREEN, BLUE) VALUES ('99902', 'Painted', 'Apollo', ?, ?, ?)"_s,
        {parts.at(0), parts.at(1), parts.at(2)}));
    QVERIFY(addGel(u"99902"_s, u"99902"_s));
    const QColor fill(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());

    // Every cell of the row carries the colour, in both lists.
    for (const ColourRowList *list : {&m_wizard->gels(), &m_wizard->frames()}) {
        // The colour is asked of the "Number" and "Name" cells as well as of the "RGB" cell, as
        // the whole row is painted.
        for (int c = 0; c < list->columnCount(); ++c) {
            const QModelIndex cell = list->index(0, c);
            // QColor::rgb() sets the alpha byte to 0xff, while the role holds the colour alone.
            // The mask removes it: 120 10 20 is 0xff780a14 and becomes 0x780a14.
            QCOMPARE(cell.data(ListTable::RowColourRole).toUInt(), fill.rgb() & 0xffffffu);
            QCOMPARE(cell.data(ListTable::LightTextRole).toBool(), whiteText);
        }
    }

    // And the frame list paints it: the fill around the text, white text only on dark fills.
    ListBoxView *view = m_wizard->frameList();
    // Selection is taken away first, because a selected row gets a band in the highlight colour,
    // which would spoil the corner pixels and the count of text pixels.
    m_wizard->frames().setListIndex(-1);
    const QImage image = view->viewport()->grab().toImage();
    const QRect name = view->visualRect(m_wizard->frames().index(0, 1));
    // Two pixels in from opposite corners, where the fill is expected and no letter reaches.
    QCOMPARE(image.pixelColor(name.left() + 2, name.top() + 2), fill);
    QCOMPARE(image.pixelColor(name.right() - 2, name.bottom() - 2), fill);
    const int lighter = textPixels(image, name, fill, true);
    const int darker = textPixels(image, name, fill, false);
    // More than 20 pixels on the expected side prove that text was drawn at all, and none on the
    // other side proves that it has a single tone. On the pale gel, for example, the text must be
    // dark without any lighter pixel.
    QVERIFY2(whiteText ? lighter > 20 && darker == 0 : darker > 20 && lighter == 0,
        qPrintable(u"%1 lighter, %2 darker"_s.arg(lighter).arg(darker)));

    // Selected, the row keeps its colour inside a band of the selection colour.
    m_wizard->frames().setListIndex(0);
    const QImage selected = view->viewport()->grab().toImage();
    // The same rectangle still fits, since selecting does not move the row. At mid-height the
    // pixel is the frame's colour; on the top edge it is the highlight of the band.
    QCOMPARE(selected.pixelColor(name.left() + 2, name.center().y()), fill);
    QCOMPARE(selected.pixelColor(name.left() + 2, name.top()),
        view->palette().color(QPalette::Highlight));
    QCOMPARE(m_wizard->frames().index(0, 2).data(Qt::ToolTipRole).toString(), colour);
}

void TestWindowScollerWizard::frameNameIsTypedOverInPlace()
{
    QVERIFY(addGel(u"106"_s, u"106"_s));
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard));
    // A single click on the name is enough to open the editor; no double click or key is needed.
    clickCell(m_wizard->frameList(), 0, 1);
    QCOMPARE(m_wizard->mRowSlotList, 0);
    // The list's editor is not a named control, so it is found through the focus. This is why the
    // window had to be made active before the click.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QVERIFY(m_wizard->frameList()->isAncestorOf(editor));
    QCOMPARE(editor->text(), u"L106"_s);
    // Without this the typed text could be added to "L106" instead of replacing it.
    editor->selectAll();
    QTest::keyClicks(editor, u"My Red"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_wizard->frames().cellText(0, 1), u"My Red"_s);
    // Typing in the list's own editor keeps "Remove Frame" usable.
    QVERIFY(control<QPushButton>("PushButtonRemove")->isEnabled());
    // Only the name is typed over.
    QVERIFY(!(m_wizard->frames().flags(m_wizard->frames().index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!(m_wizard->frames().flags(m_wizard->frames().index(0, 2)) & Qt::ItemIsEditable));
}

void TestWindowScollerWizard::frameColourIsChosen_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestWindowScollerWizard::frameColourIsChosen()
{
    QFETCH(bool, confirmed);
    QVERIFY(addGel(u"106"_s, u"106"_s));
    QVERIFY(addGel(u"02"_s, u"R02"_s));
    ScriptedPlatform &platform = m_editor->platform();
    // The answer has to be queued before the click, because the click asks for the colour and the
    // scripted platform answers at once.
    if (confirmed)
        platform.colourAnswers << RgbColour {10, 20, 30};
    else
        platform.colourAnswers << std::nullopt;
    clickCell(m_wizard->frameList(), 1, 2);
    QCOMPARE(platform.colourRequests.size(), 1);
    QCOMPARE(platform.colourRequests.first().title, u"Select a Colour"_s);
    const RgbColour preset = platform.colourRequests.first().preset;
    // The chooser opens on the colour of the clicked frame, R2 in row 1, and not on that of the
    // first frame.
    QCOMPARE(QList<int>({preset.red, preset.green, preset.blue}), QList<int>({255, 209, 172}));
    QCOMPARE(m_wizard->mRowSlotList, 1);
    QCOMPARE(m_wizard->frames().cellText(1, 2), confirmed ? u"10 20 30"_s : u"255 209 172"_s);
    // One byte for each part: 10 20 30 is 0x0a141e, and 255 209 172 is 0xffd1ac. Asking column 0
    // shows that the whole row changes colour and not just the cell with the text.
    QCOMPARE(m_wizard->frames().index(1, 0).data(ListTable::RowColourRole).toUInt(),
        confirmed ? 0x0a141eu : 0xffd1acu);
    // The other frame keeps its colour.
    QCOMPARE(m_wizard->frames().cellText(0, 2), u"240 0 50"_s);
}

void TestWindowScollerWizard::draggedFramesAreNumberedAgain()
{
    // right(3) shortens G105 to "105" and leaves "106" and "R02" whole, so each search text is a
    // part of the key it should find.
    for (const QString &number : {u"106"_s, u"R02"_s, u"G105"_s})
        QVERIFY(addGel(number.right(3), number));
    ColourRowList &frames = m_wizard->frames();
    QCOMPARE(columnTexts(frames, 1), QStringList({u"L106"_s, u"R2"_s, u"G105"_s}));
    // The first frame dropped below the last one, as the view hands a drop to its list.
    QMimeData *dragged = frames.mimeData({frames.index(0, 0)});
    QVERIFY(!frames.dropMimeData(dragged, Qt::MoveAction, 3, 0, QModelIndex()));
    // mimeData() hands the object to its caller. It is gone before the new order is awaited, so
    // the pending move cannot depend on it.
    delete dragged;
    QTRY_COMPARE(columnTexts(frames, 1), QStringList({u"R2"_s, u"G105"_s, u"L106"_s}));
    // The numbers stay with the positions and do not travel: L106 was frame 1 and is now frame 3.
    QCOMPARE(columnTexts(frames, 0), QStringList({u"1"_s, u"2"_s, u"3"_s}));
    // The remembered row follows the dragged frame. Dropped at position 3, it ends up in row 2
    // because its old row 0 is gone.
    QCOMPARE(m_wizard->mRowSlotList, 2);
    // The colours travel with their frames.
    QCOMPARE(frames.cellText(2, 2), u"240 0 50"_s);
}

void TestWindowScollerWizard::removeFrameAndRemoveAll()
{
    for (const QString &number : {u"106"_s, u"R02"_s, u"G105"_s})
        QVERIFY(addGel(number.right(3), number));
    auto *removeFrame = control<QPushButton>("PushButtonRemove");
    auto *removeAll = control<QPushButton>("PushButtonRemove1");
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard));
    // Three frames are listed, yet the button is still disabled: adding a frame does not count as
    // clicking one.
    QVERIFY(!removeFrame->isEnabled());

    // A click on a frame offers its removal; leaving the list withdraws the offer.
    clickCell(m_wizard->frameList(), 1, 0);
    QVERIFY(removeFrame->isEnabled());
    control<QLineEdit>("cuelistSearchBox")->setFocus();
    QVERIFY(!removeFrame->isEnabled());

    // Leaving the list has withdrawn the offer, so the frame must be clicked again before it can
    // be removed.
    clickCell(m_wizard->frameList(), 1, 0);
    QVERIFY(removeFrame->isEnabled());
    QTest::mouseClick(removeFrame, Qt::LeftButton);
    // The clicked frame, R2 in row 1, is gone and the number of the last one closes the gap from 3
    // to 2.
    QCOMPARE(columnTexts(m_wizard->frames(), 1), QStringList({u"L106"_s, u"G105"_s}));
    QCOMPARE(columnTexts(m_wizard->frames(), 0), QStringList({u"1"_s, u"2"_s}));
    // The offer ends with the removal, so a second press cannot take the next frame along.
    QVERIFY(!removeFrame->isEnabled());

    QTest::mouseClick(removeAll, Qt::LeftButton);
    QCOMPARE(m_wizard->frames().rowCount(), 0);
    QVERIFY(removeAll->isEnabled());
    // Pressing it on an empty list changes nothing and does not close the wizard.
    QTest::mouseClick(removeAll, Qt::LeftButton);
    QCOMPARE(m_wizard->frames().rowCount(), 0);
    QVERIFY(m_wizard->isVisible());
}

void TestWindowScollerWizard::arrowsAndHeadings_data()
{
    QTest::addColumn<bool>("frameList");
    QTest::newRow("gels") << false;
    QTest::newRow("frames") << true;
}

void TestWindowScollerWizard::arrowsAndHeadings()
{
    QFETCH(bool, frameList);
    for (const QString &number : {u"R02"_s, u"106"_s})
        QVERIFY(addGel(number.right(3), number));
    // Leaves gels with "10" in their key, 105 and 106 among them, so the gel list has a second row
    // to move to. The frame list has its two frames already.
    m_wizard->search()->setText(u"10"_s);
    ListBoxView *view = frameList ? m_wizard->frameList() : m_wizard->gelList();
    ListTable &list = view->table();
    // With a single row the arrow key would have nowhere to go, and the checks below would pass
    // without proving anything.
    QVERIFY(list.rowCount() >= 2);
    const QStringList before = columnTexts(list, 1);
    m_wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_wizard));
    clickCell(view, 0, 0);
    QTest::keyClick(view, Qt::Key_Down);
    // There is a row below, and still both the list's own index and the view's current cell stay
    // at row 0: the arrow keys do not move the selection.
    QCOMPARE(list.listIndex(), 0);
    QCOMPARE(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->currentIndex().row(), 0);
    // A click on a heading sorts nothing.
    QVERIFY(!view->isSortingEnabled());
    QHeaderView *header = view->horizontalHeader();
    // Five pixels into the second heading, so that the click hits the heading itself and not its
    // left border.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QCOMPARE(columnTexts(list, 1), before);
}

void TestWindowScollerWizard::doneStoresTheFramesInOrder_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("wheel");
    QTest::addColumn<QStringList>("sets");

    // The frames at both ends get half the range of one in the middle: 64, 128 and 64 values,
    // which together make the 256 DMX values from 0 to 255 without a gap or an overlap.
    QTest::newRow("three frames") << QStringList {u"R02"_s, u"106"_s, u"002"_s}
                                  << QStringList {u"0|R2|255 209 172"_s, u"1|L106|240 0 50"_s,
                                         u"2|L002|255 120 220"_s}
                                  << QStringList {
                                         u"R2|0-63"_s, u"L106|64-191"_s, u"L002|192-255"_s};
    // With a single frame there are no neighbours to share the range with, so it gets all of
    // 0-255.
    QTest::newRow("one frame is the whole wheel")
        << QStringList {u"106"_s} << QStringList {u"0|L106|240 0 50"_s}
        << QStringList {u"L106|0-255"_s};
}

void TestWindowScollerWizard::doneStoresTheFramesInOrder()
{
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, wheel);
    QFETCH(QStringList, sets);
    // Taken before "Done", because the wizard and its uid are gone afterwards.
    const QString uid = m_wizard->scrollerUid();
    for (const QString &number : numbers)
        QVERIFY(addGel(number.right(3), number));
    // Connected after the frames are added, so what it counts comes from "Done" alone.
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    QTRY_VERIFY(m_wizard.isNull());
    // The frames and the channel sets arrive as one change to the fixture, however many rows are
    // written.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(storedWheel(), wheel);
    QCOMPARE(storedSets(uid), sets);
    // The main window shows the scroller's new sets, in frame order.
    const ListTable &list = doc().ListBoxChannelSets();
    QStringList shown;
    for (int row = 0; row < list.rowCount(); ++row) {
        // Put together in the same "name|from-to" form as storedSets(), so one expected list
        // serves both the database and the screen.
        shown << list.cellText(row, SetColumn::Label) + u'|'
                + list.cellText(row, SetColumn::DmxFrom) + u'-'
                + list.cellText(row, SetColumn::DmxTo);
    }
    QCOMPARE(shown, sets);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowScollerWizard::doneWithoutFramesOnlyCloses()
{
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    QTRY_VERIFY(m_wizard.isNull());
    // No signal at all: an empty frame list is not stored as an empty gel string, so the fixture
    // does not count as changed.
    QCOMPARE(changed.count(), 0);
    // Whole tables can be counted here, because the fixture holds nothing but the new scroller.
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM wheel_table"_s), u"0"_s);
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s), u"0"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowScollerWizard::reopeningShowsTheStoredFrames()
{
    for (const QString &number : {u"G105"_s, u"R02"_s, u"106"_s})
        QVERIFY(addGel(number.right(3), number));
    // Renamed and moved before "Done": the stored string is the list as it stands.
    m_wizard->frames().setCellText(2, 1, u"Tom's Red"_s);
    QMimeData *dragged = m_wizard->frames().mimeData({m_wizard->frames().index(2, 0)});
    // Dropped at position 0, the renamed frame goes to the front and the other two move down by
    // one.
    m_wizard->frames().dropMimeData(dragged, Qt::MoveAction, 0, 0, QModelIndex());
    delete dragged;
    QTRY_COMPARE(m_wizard->frames().cellText(0, 1), u"Tom's Red"_s);
    // Copied before "Done" destroys the wizard, to be compared with what the next one reads back.
    const QList<GelString::Frame> chosen = m_wizard->frameRows();
    QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    QTRY_VERIFY(m_wizard.isNull());

    // The scroller is still the current channel, so its button opens a new wizard, filled this
    // time from the stored string.
    m_wizard = openWizard();
    QVERIFY(m_wizard);
    QCOMPARE(m_wizard->frameRows(), chosen);
    QCOMPARE(columnTexts(m_wizard->frames(), 0), QStringList({u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(columnTexts(m_wizard->frames(), 1), QStringList({u"Tom's Red"_s, u"G105"_s, u"R2"_s}));
    // A closed wizard forgets what was never stored.
    QVERIFY(addGel(u"02"_s, u"R02"_s));
    m_wizard->close();
    QTRY_VERIFY(m_wizard.isNull());
    m_wizard = openWizard();
    QVERIFY(m_wizard);
    // Still the three stored frames: the R02 added last went with the window that was closed
    // without "Done".
    QCOMPARE(m_wizard->frames().rowCount(), 3);
}

void TestWindowScollerWizard::doneStoresIntoTheScrollerItWasOpenedFor()
{
    // A dimmer beside the scroller, clicked while the wizard is open.
    AddedChannel added;
    // The channel is added first, which supplies the uid that saveChannel() then needs to fill it
    // in.
    QVERIFY(ChannelCommands(m_editor->edits()).addChannel(&added).ok);
    ChannelInput input;
    input.coarse = u"5"_s;
    input.attribute = u"DIM"_s;
    input.uid = added.uid;
    input.newChannel = true;
    QVERIFY(ChannelCommands(m_editor->edits()).saveChannel(input).ok);
    // Kept as the state to compare with, so the test holds whatever sets a dimmer gets when it is
    // saved.
    const QStringList dimmerSets = storedSets(added.uid);
    const QString scroller = m_wizard->scrollerUid();
    QVERIFY(scroller != added.uid);
    QVERIFY(addGel(u"106"_s, u"106"_s));
    QVERIFY(addGel(u"02"_s, u"R02"_s));
    // Row 0 is the scroller and row 1 the dimmer. The click changes the current channel, but not
    // the uid the wizard holds.
    clickCell(m_window->ListBoxDMXChannels(), 1, DmxColumn::Attribute);
    QCOMPARE(doc().mUIDCurrent, added.uid);

    QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    QTRY_VERIFY(m_wizard.isNull());
    // Two frames are both end frames, so they share the range equally with 128 values each.
    QCOMPARE(storedSets(scroller), QStringList({u"L106|0-127"_s, u"R2|128-255"_s}));
    QCOMPARE(storedSets(added.uid), dimmerSets);
    // Storing makes the scroller current again, so the main window shows the sets that were just
    // written and not the dimmer's.
    QCOMPARE(doc().mUIDCurrent, scroller);
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::Label), u"L106"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowScollerWizard::doneForAGoneScrollerSaysSoAndStoresNothing()
{
    QVERIFY(addGel(u"106"_s, u"106"_s));
    // The scroller goes while the wizard is open: "New FixtureType" empties everything.
    m_editor->app().action(u"FileNewFixtureType"_s)->trigger();
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    // Created after the fixture was emptied, so that change is not counted.
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    // Compared at once, without waiting: the message comes within the click, and the wizard is
    // meant to stay open.
    QCOMPARE(m_editor->platform().messages,
        QStringList {u"The scroller channel this gel string was made for is no longer in the "
                     "fixture type. The gel string was not stored."_s});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM wheel_table"_s), u"0"_s);
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s), u"0"_s);
    // The frames stay for a scroller made anew: its button hands them over.
    QVERIFY(m_wizard && m_wizard->isVisible());
    QCOMPARE(columnTexts(m_wizard->frames(), 1), QStringList {u"L106"_s});
    const QString again = makeScroller();
    QVERIFY(!again.isEmpty());
    // The button gives back the same wizard object and not a new one, which is why its frames are
    // still there.
    QCOMPARE(openWizard(), m_wizard.data());
    // The open wizard has taken on the uid of the new scroller. Without that, the next "Done"
    // would be refused again.
    QCOMPARE(m_wizard->scrollerUid(), again);
    QCOMPARE(columnTexts(m_wizard->frames(), 1), QStringList {u"L106"_s});
    QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    QTRY_VERIFY(m_wizard.isNull());
    QCOMPARE(storedSets(again), QStringList {u"L106|0-255"_s});
}

void TestWindowScollerWizard::oneModelessWizard()
{
    QVERIFY(addGel(u"106"_s, u"106"_s));
    // The button again brings the same wizard forward, frames and all.
    QCOMPARE(openWizard(), m_wizard.data());
    QCOMPARE(m_wizard->frames().rowCount(), 1);
    // Counting the children would also reveal a second wizard that was created but is not the
    // registered instance.
    QCOMPARE(m_window->findChildren<WindowScollerWizard *>().size(), 1);
    // The main window stays usable meanwhile.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_window->isEnabled());
    auto *add = m_window->findChild<QPushButton *>(u"PushButtonAddRowChannelset"_s);
    QVERIFY(add->isEnabled());
    // Closing it stores nothing.
    m_wizard->close();
    QTRY_VERIFY(m_wizard.isNull());
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM wheel_table"_s), u"0"_s);
}

// QTEST_MAIN starts the tests with a QApplication, which widgets need. The .moc file is included
// below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestWindowScollerWizard)
#include "tst_windowscollerwizard.moc"
