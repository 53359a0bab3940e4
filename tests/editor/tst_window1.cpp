/*
 * Drives the fixture editor's main window through its widgets, with real key and mouse events, and
 * checks the result in the document, the database and the exported XML. Window and editor come
 * from the base class. The platform behind them is scripted: a test queues the answers to
 * questions beforehand and afterwards reads back the questions and messages that were raised.
 * Control flows both ways, from an event in a widget to the document, and from a change in the
 * document back to lists, fields, panel and range strip. Slots ending in _data supply the rows
 * that the slot of the same name fetches.
 */
#include "FixtureXml.h"
#include "MainWindowTest.h"
#include "channelset/WindowChannelsetAdd.h"
#include "core/WindowPlacement.h"
#include "db/DBAccessController.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/ChecksPanel.h"
#include "editor/RangeStrip.h"
#include "editor/Window1.h"
#include "import/ImportCommand.h"
#include "widgets/ListBoxView.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Where the check box of a cell is drawn, as the view's style lays it out.
QPoint checkBoxCentre(QAbstractItemView *view, const QModelIndex &index)
{
    // The result is in viewport coordinates, because visualRect() gives them, so it can be passed
    // straight to a mouse click on the view's viewport. The style works it out, so the clicks hit
    // the box whatever style the tests run under.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    // The style reserves room for a check box only when this feature is set; without it there
    // would be no indicator rectangle to take the centre of.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = view;
    return view->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view)
        .center();
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared. The helpers below them stay out
// of the slots section so that they are not taken for tests.
class TestWindow1 : public MainWindowTest
{
    Q_OBJECT

protected:
    // Sets m_platform, so a test that reads messages or questions, or queues answers, relies on
    // this having run first.
    void prepared() override;

private slots:
    void controls_data();
    void controls();
    void resizeAnchoring_data();
    void resizeAnchoring();
    void lists();
    void headerFields();
    void intensitySlider();
    void fileValuesOutsideTheControls();
    void zoomMessage_data();
    void zoomMessage();
    void moveSetsDialogPosition();
    void placementOnScreens_data();
    void placementOnScreens();
    void closeQuestion_data();
    void closeQuestion();
    void selectingAChannelShowsItsSets();
    void newFixtureResetsThePanelTitleAndSize();
    void listCommandsFromTheWindow();
    void clickingAFindingChoosesItsChannelAndSet();
    void clickingASegmentChoosesItsSet();

private:
    // Finds a child by object name and type. The result is null when either does not match, and
    // the callers use it unchecked, so renaming a widget or changing its class stops these tests
    // with a crash, not with a failed comparison.
    template <typename T> T *control(const char *name)
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    // Stores the channel `uid` of `attribute` with a set from 0 to 255 for each name in `sets`.
    void commitChannel(const QString &uid, const QString &attribute, const QStringList &sets);

    // Not owned: it points at the platform object that belongs to the editor, and is valid only as
    // long as that editor lives.
    ScriptedPlatform *m_platform = nullptr;
};

void TestWindow1::prepared()
{
    m_platform = &m_editor->platform();
}

void TestWindow1::commitChannel(
    const QString &uid, const QString &attribute, const QStringList &sets)
{
    // Commits once for each set, with a new controller each time, so a channel is a group of
    // records sharing ACTUAL_UID. An empty list of sets therefore stores nothing at all.
    for (const QString &set : sets) {
        DBAccessController db(m_editor->connection());
        db.ACTUAL_UID = uid.toLongLong();
        db.CHANNELTYPE_ATTRIBUTE_NAME = attribute;
        db.CHANNELFUNCTION_ATTRIBUTE_NAME = attribute;
        db.CHANNELFUNCTION_SUBATTRIBUTE = attribute;
        db.CHANNELSET_NAME = set;
        // The index is the position of the first equal name, so the names in one call have to
        // differ; two equal ones would get the same index.
        db.CHANNELSET_INDEX = int(sets.indexOf(set));
        db.CHANNELSET_FROM_DMX = GivenNumber(0);
        db.CHANNELSET_TO_DMX = GivenNumber(255);
        db.CommitToDB();
    }
}

void TestWindow1::controls_data()
{
    // Columns come before the first row, and the values of a row are streamed in the order of the
    // columns. The names are the ones QFETCH asks for in the test.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Geometry is relative to the widget's parent, at the size the window opens with. The text is
    // the placeholder for an input field and the caption for a label or button.
    QTest::newRow("name label") << "Label1" << QRect(8, 30, 133, 20) << "FixtureType Name:";
    QTest::newRow("name") << "TextFieldFixTypeName" << QRect(145, 29, 166, 22) << "name";
    QTest::newRow("short name") << "TextFieldFixTypeShortName" << QRect(464, 30, 91, 22) << "name";
    QTest::newRow("mode") << "TextFieldFixTypeMode" << QRect(619, 29, 137, 22) << "00";
    QTest::newRow("manufacturer") << "TextFieldManufacturer" << QRect(145, 65, 166, 22)
                                  << "manufacturer";
    QTest::newRow("short manufacturer")
        << "TextFieldShortManufacturer" << QRect(464, 64, 91, 22) << "manu";
    QTest::newRow("beam angle") << "TextFieldFixTypeBeamAngle" << QRect(619, 66, 45, 22) << "19";
    QTest::newRow("degrees") << "Label12" << QRect(671, 66, 60, 20) << "(degrees)";
    QTest::newRow("short manufacturer label")
        << "Label4" << QRect(323, 66, 137, 20) << "Short Manufacturer:";
    QTest::newRow("intensity label") << "Label8" << QRect(619, 96, 196, 20) << "Vizora Intensity:";
    QTest::newRow("slider label") << "SliderBeamIntLabel" << QRect(835, 120, 129, 15) << "12000";
    QTest::newRow("dmx heading") << "Label13" << QRect(23, 122, 114, 20) << "Dmx Channels";
    QTest::newRow("functions heading")
        << "LabelFunctions" << QRect(400, 122, 402, 20) << "Functions";
    QTest::newRow("add row") << "PushButtonAddRow" << QRect(20, 547, 30, 30) << "+";
    QTest::newRow("start again") << "PushButtonDeleteAllRows" << QRect(146, 547, 30, 30)
                                 << QStringLiteral("↩︎");
    QTest::newRow("delete set") << "PushButtonDeleteRowChannelset" << QRect(482, 389, 30, 30)
                                << "-";
    QTest::newRow("gel string") << "PushButtonScrollerGelstring" << QRect(834, 393, 142, 30)
                                << "Scroller Gelstring...";
    // The range strip directly below the set list; everything below it stands 28 lower.
    QTest::newRow("range strip") << "RangeStrip" << QRect(398, 357, 578, 24) << QString();
}

void TestWindow1::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    // Looked up as a plain QWidget, since the rows name widgets of several classes; the casts
    // below then choose which text to compare.
    QWidget *widget = m_window->findChild<QWidget *>(name);
    // Names the missing widget in the failure message and stops before the null pointer is used.
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(field->placeholderText(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        QCOMPARE(button->text(), text);
}

void TestWindow1::resizeAnchoring_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("after");
    // The content grows by 100 × 50.
    QTest::newRow("header field stays") << "TextFieldFixTypeName" << QRect(145, 29, 166, 22);
    QTest::newRow("dmx list stretches down") << "ListBoxDMXChannels" << QRect(20, 144, 355, 441);
    QTest::newRow("set list stretches both ways")
        << "ListBoxChannelSets" << QRect(398, 144, 678, 259);
    QTest::newRow("group box widens and follows the bottom")
        << "GroupBox1" << QRect(398, 485, 678, 170);
    // From 398, 357 and 578 wide at the opening size: the top moves by 50 to 407, the width grows
    // by 100 to 678, and left edge and height stay.
    QTest::newRow("range strip widens and follows the bottom")
        << "RangeStrip" << QRect(398, 407, 678, 24);
    QTest::newRow("panel follows the bottom")
        << "ContainerControlSubAtts1" << QRect(402, 504, 561, 156);
    QTest::newRow("list button follows the bottom")
        << "PushButtonEditRow" << QRect(62, 597, 30, 30);
    QTest::newRow("set button follows the bottom")
        << "PushButtonAddRowChannelset" << QRect(398, 439, 30, 30);
    // Keeps its size and moves by the whole growth: 834 + 100 = 934 and 393 + 50 = 443.
    QTest::newRow("gel string follows bottom right")
        << "PushButtonScrollerGelstring" << QRect(934, 443, 142, 30);
}

void TestWindow1::resizeAnchoring()
{
    QFETCH(QString, name);
    QFETCH(QRect, after);
    // What the window needs around its content, such as menu bar and docks. Added to the wanted
    // content size, it makes the central widget come out at 1096 × 677 however large those parts
    // are.
    const QSize frame = m_window->size() - m_window->centralWidget()->size();
    m_window->resize(QSize(1096, 677) + frame);
    // The layout may follow a resize only after events have been handled, so this waits for the
    // content to reach its size before any geometry is compared.
    QTRY_COMPARE(m_window->centralWidget()->size(), QSize(1096, 677));
    QCOMPARE(m_window->findChild<QWidget *>(name)->geometry(), after);
}

void TestWindow1::lists()
{
    ListBoxView *dmx = m_window->ListBoxDMXChannels();
    ListBoxView *sets = m_window->ListBoxChannelSets();
    // The views' models keep Qt's item-model contract through every list change below.
    QAbstractItemModelTester dmxTester(
        dmx->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester setTester(
        sets->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(dmx->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("StartAddr"));
    // Column 3 carries the channel's uid, which the program needs and the user does not; the tests
    // below fill it by hand.
    QVERIFY(dmx->isColumnHidden(3));
    QVERIFY(sets->isColumnHidden(7));
    QVERIFY(!sets->isColumnHidden(6));
    QCOMPARE(dmx->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(sets->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!dmx->isSortingEnabled());
    // Relative widths: "Attribute" (1.5*) is three times "Coarse" (0.5*).
    QVERIFY(qAbs(dmx->columnWidth(2) - 3 * dmx->columnWidth(0)) <= 3);

    // Rows are changed in the document's table and read back through the view's model, so each
    // check also proves that the change reached the view.
    ListTable &table = m_window->document().ListBoxDMXChannels();
    table.addRow(QStringLiteral("1"));
    table.setCellType(0, 4, ListTable::CellType::CheckBox);
    table.setCellCheck(0, 4, true);
    QCOMPARE(dmx->model()->data(dmx->model()->index(0, 4), Qt::CheckStateRole).toInt(),
        int(Qt::Checked));
    // Only a cell of type CheckBox has a check state. The others give an invalid value, which is
    // what keeps a view from drawing a box in them.
    QVERIFY(!dmx->model()->data(dmx->model()->index(0, 0), Qt::CheckStateRole).isValid());
    // "Start again" needs channels; deleting and editing need a selected one.
    QVERIFY(control<QPushButton>("PushButtonDeleteAllRows")->isEnabled());
    // Adding a row does not select it, so the button is still disabled here and becomes enabled
    // with setListIndex() below.
    QVERIFY(!control<QPushButton>("PushButtonDeleteRow")->isEnabled());
    table.setListIndex(0);
    QVERIFY(control<QPushButton>("PushButtonDeleteRow")->isEnabled());
    QVERIFY(control<QPushButton>("PushButtonEditRow")->isEnabled());
    for (const char *coarse : {"2", "3", "4"})
        table.addRow(QString::fromLatin1(coarse));
    // The target is the row's index after the move. From 1, 2, 3, 4 the first move gives 2, 3, 1,
    // 4 and the second, taking the last row to index 1, gives 2, 4, 3, 1.
    table.moveRow(0, 2);
    table.moveRow(3, 1);
    QCOMPARE(dmx->model()->data(dmx->model()->index(1, 0)).toString(), QStringLiteral("4"));
    QCOMPARE(dmx->model()->data(dmx->model()->index(3, 0)).toString(), QStringLiteral("1"));
    table.removeRow(1);
    QCOMPARE(dmx->model()->rowCount(), 3);
    m_window->document().ListBoxChannelSets().addRow(QStringLiteral("DIM"));
    // Inserting at 0 puts the row ahead of the existing one, so PAN comes first although it was
    // added second.
    m_window->document().ListBoxChannelSets().insertRow(0, QStringLiteral("PAN"));
    QCOMPARE(sets->model()->data(sets->model()->index(0, 0)).toString(), QStringLiteral("PAN"));
    // Emptying the table also drops the selection, which must disable the button again.
    table.removeAllRows();
    QVERIFY(!control<QPushButton>("PushButtonDeleteRow")->isEnabled());
}

void TestWindow1::headerFields()
{
    auto *name = control<QLineEdit>("TextFieldFixTypeName");
    auto *shortName = control<QLineEdit>("TextFieldFixTypeShortName");
    QLabel *caption = control<QLabel>("LabelFilename1");
    QVERIFY(!caption->isVisible());
    name->setFocus();
    // The slash and the full stop are refused while typing and the space is kept. The short name
    // follows the name without its spaces, cut to eight characters: "SuperSpo".
    QTest::keyClicks(name, QStringLiteral("Super/Spot 2000."));
    QCOMPARE(name->text(), QStringLiteral("SuperSpot 2000"));
    QCOMPARE(shortName->text(), QStringLiteral("SuperSpo"));
    // The file name caption is hidden until the fixture has a name. In the file name, the space
    // becomes an underscore, and the manufacturer and mode left blank are filled with their
    // placeholders, "manufacturer" and "00".
    QVERIFY(caption->isVisible());
    QCOMPARE(control<QLabel>("LabelFilename")->text(),
        QStringLiteral("manufacturer@SuperSpot_2000@00.xml"));
    QCOMPARE(m_window->document().headerText(HeaderField::Name), QStringLiteral("SuperSpot 2000"));

    // The document drives the fields (as an import does), and popups select by name.
    m_window->document().setHeaderText(HeaderField::Manufacturer, QStringLiteral("Acme Lights"));
    // "Acme Lights" loses its space and is cut after eight characters. The short name follows a
    // value set in the document just as it follows typing.
    QCOMPARE(control<QLineEdit>("TextFieldShortManufacturer")->text(), QStringLiteral("AcmeLigh"));
    m_window->document().setHeaderText(HeaderField::BeamType, QStringLiteral("Fibre"));
    QCOMPARE(control<QComboBox>("PopupMenuModuleBeam")->currentText(), QStringLiteral("Fibre"));
    control<QComboBox>("PopupMenuModuleClass")->setCurrentIndex(3);
    QCOMPARE(m_window->document().headerText(HeaderField::FixtureClass), QStringLiteral("LED"));

    auto *beamAngle = control<QLineEdit>("TextFieldFixTypeBeamAngle");
    beamAngle->setFocus();
    // The beam angle takes digits only, so the letter and the full stop are dropped and "25"
    // remains.
    QTest::keyClicks(beamAngle, QStringLiteral("2a5."));
    QCOMPARE(beamAngle->text(), QStringLiteral("25"));
}

void TestWindow1::intensitySlider()
{
    auto *slider = control<QSlider>("SliderBeamInt");
    QLabel *label = control<QLabel>("SliderBeamIntLabel");
    QCOMPARE(slider->value(), 12000);
    // The slider snaps to the nearest thousand, halves upwards: 14499 goes down to 14000 and 14500
    // up to 15000. Label and document must get the snapped value, not the one that was set.
    slider->setValue(14499);
    QCOMPARE(slider->value(), 14000);
    QCOMPARE(label->text(), QStringLiteral("14000"));
    QCOMPARE(m_window->document().beamIntensity(), 14000);
    slider->setValue(14500);
    QCOMPARE(slider->value(), 15000);
    QCOMPARE(m_window->document().beamIntensity(), 15000);
}

void TestWindow1::fileValuesOutsideTheControls()
{
    // A file's class and beam type that are none of the entries, and an intensity below the
    // slider's range: shown as they are, and written back until the technician changes them.
    QVERIFY(importFixture(m_editor->workspace(),
        R"(<ORVO><FixtureType name="F" mode="1"><Modules><Module class="None" beamtype="none"
           beam_intensity="1000"><ChannelType attribute="DIM" coarse="1"/></Module></Modules>
           </FixtureType></ORVO>)")
                .ok);
    auto *moduleClass = control<QComboBox>("PopupMenuModuleClass");
    QCOMPARE(moduleClass->currentText(), u"None"_s);
    // The four entries of the control plus the one taken from the file. The extra entry lasts only
    // while it is the value shown, so the count is back to 4 once another is chosen.
    QCOMPARE(moduleClass->count(), 5);
    QCOMPARE(control<QComboBox>("PopupMenuModuleBeam")->currentText(), u"none"_s);
    QCOMPARE(control<QLabel>("SliderBeamIntLabel")->text(), u"1000"_s);
    // The file gives no beam angle, so the export writes 19, the number the empty field shows as
    // its placeholder.
    QVERIFY(m_editor->exported().contains(
        R"(class="None" beamtype="none" beam_angle="19" beam_intensity="1000")"));

    // The technician's choices are the controls' own; undo brings the file's back.
    moduleClass->setCurrentIndex(1);
    QCOMPARE(moduleClass->count(), 4);
    control<QSlider>("SliderBeamInt")->setValue(9000);
    QCOMPARE(m_window->document().beamIntensity(), 9000);
    // Only the two values changed by hand differ in the export; the beam type was not touched and
    // is still the file's "none".
    QVERIFY(m_editor->exported().contains(
        R"(class="Conventional" beamtype="none" beam_angle="19" beam_intensity="9000")"));
    // Each choice is a step of its own: the first undo takes back the intensity, the second the
    // class.
    m_editor->edits().history().undo();
    m_editor->edits().history().undo();
    QCOMPARE(moduleClass->currentText(), u"None"_s);
    QCOMPARE(control<QLabel>("SliderBeamIntLabel")->text(), u"1000"_s);
}

void TestWindow1::zoomMessage_data()
{
    QTest::addColumn<bool>("zoom");
    QTest::newRow("with a ZOOM channel") << true;
    QTest::newRow("without") << false;
}

void TestWindow1::zoomMessage()
{
    QFETCH(bool, zoom);
    // Whether a message appears depends on the channels stored, so the channel has to be in the
    // database before the first key is typed.
    commitChannel(QStringLiteral("1001"), zoom ? QStringLiteral("ZOOM") : QStringLiteral("DIM"),
        {QStringLiteral("Open")});
    auto *beamAngle = control<QLineEdit>("TextFieldFixTypeBeamAngle");
    beamAngle->setFocus();
    // Taken before typing, because the single undo below must take back both digits at once.
    const QString before = beamAngle->text();
    QTest::keyClicks(beamAngle, QStringLiteral("21"));
    // Each key typed is answered, so "21" gives two messages when there is a ZOOM channel. The
    // message does not block the input: the text is "21" either way.
    QCOMPARE(m_platform->messages.size(), zoom ? 2 : 0);
    if (zoom) {
        QCOMPARE(m_platform->messages.first(),
            QStringLiteral("The Physical From To values of the ZOOM subattribtue will "
                           "determine the beam angle, please enter '1' in this field."));
    }
    QCOMPARE(beamAngle->text(), QStringLiteral("21"));

    // The value put back by undo is no typing to answer.
    m_editor->edits().history().undo();
    QCOMPARE(beamAngle->text(), before);
    QCOMPARE(m_platform->messages.size(), zoom ? 2 : 0);
}

void TestWindow1::moveSetsDialogPosition()
{
    m_window->move(120, 80);
    // The expected place is computed from where the window really is, since a window manager may
    // shift a requested position. The move is reported through events, hence the wait; y belongs
    // to the same move and needs none.
    QTRY_COMPARE(m_editor->workspace().dialogPosition.x(), m_window->x() + 300);
    QCOMPARE(m_editor->workspace().dialogPosition.y(), m_window->y() - 10);
}

void TestWindow1::placementOnScreens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("position");
    const QSize window(1000, 700);
    // The wanted place is a quarter of the screen's size from its corner: 1920 / 4 = 480 and 1080
    // / 4 = 270. The window then ends at 1480 and 970, inside the available 1920 × 1040, so
    // nothing is moved.
    QTest::newRow("fits at a quarter")
        << QSize(1920, 1080) << QRect(0, 0, 1920, 1040) << window << QPoint(480, 270);
    // A quarter would be 256, 192, and the window would end at 1256, 892. It is moved back until
    // it ends at the edges: 1024 - 1000 = 24 and 768 - 700 = 68.
    QTest::newRow("1024 x 768: moved back as far as needed")
        << QSize(1024, 768) << QRect(0, 0, 1024, 768) << window << QPoint(24, 68);
    // The limits are the edges of the available area, not its size: right at 60 + 1220 = 1280 and
    // bottom at 760, which gives 280 and 60 in place of 320 and 200.
    QTest::newRow("panel on the left and at the bottom")
        << QSize(1280, 800) << QRect(60, 0, 1220, 760) << window << QPoint(280, 60);
    // Moving back would give -200, -100. The top left corner of the available area wins, so the
    // window starts at 0, 24 and runs over on the right and at the bottom.
    QTest::newRow("screen smaller than the window")
        << QSize(800, 600) << QRect(0, 24, 800, 576) << window << QPoint(0, 24);
}

void TestWindow1::placementOnScreens()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(QPoint, position);
    QCOMPARE(mainWindowPosition(screen, available, frame), position);
}

void TestWindow1::closeQuestion_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel keeps everything") << true << Answer::Cancel << false;
    QTest::newRow("Close empties the working tables") << true << Answer::Action << true;
    // Nothing changed since the last export or import: nothing to lose, nothing asked.
    QTest::newRow("unchanged closes at once") << false << Answer::Closed << true;
}

void TestWindow1::closeQuestion()
{
    QFETCH(bool, changed);
    QFETCH(Answer, answer);
    QFETCH(bool, closes);
    // Neither the stored record nor the row added to the list counts as a change. The header edit
    // below, made through the edits, does, and it alone decides whether closing asks.
    commitChannel(QStringLiteral("1001"), QStringLiteral("DIM"), {QStringLiteral("Open")});
    m_window->document().ListBoxDMXChannels().addRow(QStringLiteral("1"));
    if (changed)
        m_editor->edits().setHeaderText(HeaderField::Mode, QStringLiteral("2"));
    // Queued before close(), because the question is asked and answered inside that call.
    if (answer != Answer::Closed)
        m_platform->answers = {answer};
    m_window->close();
    if (!changed) {
        QVERIFY(m_platform->questions.isEmpty());
        // The window is deleted after closing, and later than close() returns. The guarded pointer
        // turns null then, so it must not be used in this branch.
        QTRY_VERIFY(m_window.isNull());
        return;
    }
    QCOMPARE(m_platform->questions.size(), 1);
    const ScriptedPlatform::Question question = m_platform->questions.first();
    QCOMPARE(
        question.message, QStringLiteral("Any changes made since the last export will be lost."));
    QCOMPARE(question.actionCaption, QStringLiteral("Close"));
    QCOMPARE(question.cancelCaption, QStringLiteral("Cancel"));
    QVERIFY(!question.showAlternate);
    // One set was committed, so the table holds one record: it stays after Cancel and is gone
    // after Close.
    QCOMPARE(
        m_editor->connection().column(QStringLiteral("SELECT count(*) FROM channeltype_table")),
        QStringList {closes ? QStringLiteral("0") : QStringLiteral("1")});
    // Read through the editor and not through the window, which may already be gone when the
    // answer was Close.
    QCOMPARE(m_editor->document().ListBoxDMXChannels().rowCount(), closes ? 0 : 1);
    if (closes)
        QTRY_VERIFY(m_window.isNull());
    else
        QVERIFY(m_window->isVisible());
}

void TestWindow1::selectingAChannelShowsItsSets()
{
    commitChannel(QStringLiteral("1001"), QStringLiteral("DIM"), {QStringLiteral("Open")});
    commitChannel(QStringLiteral("1002"), QStringLiteral("GOBO1"),
        {QStringLiteral("Open"), QStringLiteral("Rosco's Dots")});
    // The list is filled by hand to match the records: column 3 holds the uid that ties a row to
    // its channel in the database, column 2 the attribute.
    ListTable &table = m_window->document().ListBoxDMXChannels();
    for (const char *uid : {"1001", "1002"}) {
        table.addRow(QStringLiteral("1"));
        table.setCellText(table.lastAddedRowIndex(), 3, QString::fromLatin1(uid));
        table.setCellText(table.lastAddedRowIndex(), 2,
            QLatin1String(uid) == QLatin1String("1001") ? QStringLiteral("DIM")
                                                        : QStringLiteral("GOBO1"));
    }
    ListBoxView *dmx = m_window->ListBoxDMXChannels();
    // A click on the attribute cell of the second row. Row, column, uid and attribute kept in the
    // document must then all describe that one cell.
    const QRect cell = dmx->visualRect(dmx->model()->index(1, 2));
    QTest::mouseClick(dmx->viewport(), Qt::LeftButton, {}, cell.center());
    FixtureDocument &doc = m_window->document();
    QCOMPARE(doc.mRowDmxChannels, 1);
    QCOMPARE(doc.mColumnDmxChannels, 2);
    QCOMPARE(doc.mUIDCurrent, QStringLiteral("1002"));
    QCOMPARE(doc.mAttributeNameDmxChannels, QStringLiteral("GOBO1"));
    QCOMPARE(table.listIndex(), 1);
    const ListTable &sets = doc.ListBoxChannelSets();
    QCOMPARE(sets.rowCount(), 2);
    // The apostrophe is SQL's own string delimiter, so this name shows that a set's text comes
    // through storing and reading unaltered.
    QCOMPARE(sets.cellText(1, 1), QStringLiteral("Rosco's Dots"));
    QCOMPARE(m_window->ListBoxChannelSets()->model()->rowCount(), 2);
    QVERIFY(m_platform->messages.isEmpty());

    // The arrows do not move the selection of a list of two or more rows, so the sets shown
    // stay those of the selected channel.
    dmx->setFocus();
    QTest::keyClick(dmx, Qt::Key_Up);
    QCOMPARE(table.listIndex(), 1);
    QCOMPARE(doc.mUIDCurrent, QStringLiteral("1002"));

    // Whatever moves the selection moves the sets, the panel and its title with it.
    table.setListIndex(0);
    QCOMPARE(doc.mUIDCurrent, QStringLiteral("1001"));
    QCOMPARE(sets.rowCount(), 1);
    QCOMPARE(sets.cellText(0, 0), QStringLiteral("DIM"));
    QCOMPARE(control<QGroupBox>("GroupBox1")->title(), QStringLiteral("Subattribute: DIM"));

    // A box ticked in the view only asks; the start-address command ticks it and stamps the
    // channel's records.
    table.setCellType(0, 4, ListTable::CellType::CheckBox);
    QSignalSpy asked(&table, &ListTable::checkToggleRequested);
    QTest::mouseClick(
        dmx->viewport(), Qt::LeftButton, {}, checkBoxCentre(dmx, dmx->model()->index(0, 4)));
    QCOMPARE(asked.count(), 1);
    QVERIFY(table.cellCheck(0, 4));
    // DISTINCT over the records of this channel returns a single "yes", so none of them was left
    // without the mark.
    QCOMPARE(m_editor->connection().column(u"SELECT DISTINCT DMX_BREAK_FLAG FROM channeltype_table "
                                           "WHERE ACTUAL_UID = 1001"_s),
        QStringList {u"yes"_s});
}

void TestWindow1::newFixtureResetsThePanelTitleAndSize()
{
    commitChannel(QStringLiteral("1001"), QStringLiteral("DIM"), {QStringLiteral("Open")});
    ListTable &table = m_window->document().ListBoxDMXChannels();
    table.addRow(QStringLiteral("1"));
    table.setCellText(0, 2, QStringLiteral("DIM"));
    table.setCellText(0, 3, QStringLiteral("1001"));
    // Selecting the row is what sets the panel's title, so there is something for the new fixture
    // to reset.
    table.setListIndex(0);
    auto *group = control<QGroupBox>("GroupBox1");
    QCOMPARE(group->title(), QStringLiteral("Subattribute: DIM"));
    // report() hands the command's outcome to the platform; the empty message list below shows
    // that it had nothing to tell.
    m_editor->edits().newFixtureType().report(m_editor->platform());
    QCOMPARE(group->title(), QStringLiteral("Sub Attributes"));
    QVERIFY(m_platform->messages.isEmpty());

    // The design size is the smallest the window gets.
    m_window->resize(400, 300);
    // A request for 400 × 300 is held at the minimum, which is measured on the content: 996 × 627,
    // whatever the window adds around it.
    QTRY_VERIFY(m_window->centralWidget()->width() >= 996);
    QVERIFY(m_window->centralWidget()->height() >= 627);
}

void TestWindow1::listCommandsFromTheWindow()
{
    QVERIFY(importFixture(m_editor->workspace(),
        FixtureXml(u"W"_s).channel(u"DIM"_s, 1).channel(u"PAN"_s, 2).channel(u"TILT"_s, 3))
                .ok);
    ListTable &table = m_window->document().ListBoxDMXChannels();
    ListBoxView *dmx = m_window->ListBoxDMXChannels();

    // A tick through the view reaches the start-address command.
    QTest::mouseClick(
        dmx->viewport(), Qt::LeftButton, {}, checkBoxCentre(dmx, dmx->model()->index(2, 4)));
    QTRY_VERIFY(table.cellCheck(2, 4));
    QCOMPARE(table.cellTag(2, 4), u"2"_s);

    // A drop asks; the move follows on DragReorderTimer.
    auto *reorder = m_window->findChild<QTimer *>(u"DragReorderTimer"_s);
    QVERIFY(reorder);
    QCOMPARE(reorder->interval(), 25);
    QVERIFY(reorder->isSingleShot());
    QMimeData *dragged = table.mimeData({table.index(0, 0)});
    // Returning false tells the view that no move took place, so it does not remove the dragged
    // row itself. The table's own command does the move later; both together would lose the row.
    QVERIFY(!table.dropMimeData(dragged, Qt::MoveAction, 3, 0, QModelIndex()));
    // mimeData() returns a new object that belongs to the caller. The reorder still to come works
    // without it.
    delete dragged;
    QCOMPARE(table.cellText(0, 2), u"DIM"_s); // not yet
    // Waiting runs the event loop, and so lets the timer fire. Dropping row 0 at position 3,
    // behind the last row, turns DIM, PAN, TILT into PAN, TILT, DIM.
    QTRY_COMPARE(table.cellText(2, 2), u"DIM"_s);
    QCOMPARE(table.cellText(0, 2), u"PAN"_s);

    // "Start again" asks; "No" keeps everything, "Delete All" empties the fixture.
    auto *startAgain = control<QPushButton>("PushButtonDeleteAllRows");
    QVERIFY(startAgain->isEnabled());
    // The answer has to be queued before each click, since the question is settled within click().
    m_platform->answers = {Answer::Cancel};
    startAgain->click();
    QCOMPARE(m_platform->questions.size(), 1);
    QCOMPARE(m_platform->questions.first().message,
        u"Do you really want to delete everything and start again?"_s);
    QCOMPARE(m_platform->questions.first().actionCaption, u"Delete All"_s);
    QCOMPARE(m_platform->questions.first().cancelCaption, u"No"_s);
    QVERIFY(!m_platform->questions.first().showAlternate);
    QCOMPARE(table.rowCount(), 3);
    m_platform->answers = {Answer::Action};
    startAgain->click();
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(!startAgain->isEnabled());
    QVERIFY(m_platform->messages.isEmpty());
}

namespace {

// A dimmer whose "Open" overlaps "Closed", and a gobo wheel channel with a gap and two functions.
const QByteArray kFlawed = R"(<ORVO><FixtureType name="F" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM"
     min_dmx_24="0" max_dmx_24="16777215"><ChannelSet index="0" name="Closed" from_dmx="0" to_dmx="10"/>
     <ChannelSet index="1" name="Open" from_dmx="5" to_dmx="255"/></ChannelFunction></ChannelType>
   <ChannelType attribute="GOBO1" coarse="2"><ChannelFunction subattribute="GOBO1" attribute="GOBO1"
     min_dmx_24="0" max_dmx_24="8388607"><ChannelSet index="0" name="Open" from_dmx="0" to_dmx="9"/>
     <ChannelSet index="1" name="Dots" from_dmx="10" to_dmx="19"/></ChannelFunction>
     <ChannelFunction subattribute="GOBO1_SPIN" attribute="GOBO1" min_dmx_24="8388608" max_dmx_24="16777215">
     <ChannelSet index="0" name="Spin" from_dmx="128" to_dmx="255"/></ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// The line of the first finding whose place is `where`.
QTreeWidgetItem *findingLine(QTreeWidget *list, const QString &where)
{
    // Column 2 holds the place of a finding, column 0 its severity and column 1 its text. The
    // result is null when no line matches, and it should not be kept across an import, which may
    // fill the list anew.
    for (int line = 0; line < list->topLevelItemCount(); ++line) {
        if (list->topLevelItem(line)->text(2) == where)
            return list->topLevelItem(line);
    }
    return nullptr;
}

} // namespace

void TestWindow1::clickingAFindingChoosesItsChannelAndSet()
{
    ChecksPanel *panel = m_window->checksPanel();
    QTreeWidget *list = panel->list();
    // With nothing to say, one line says so.
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(1), u"No findings"_s);
    // The line that says there is nothing to report is not counted in the title.
    QCOMPARE(panel->windowTitle(), u"Checks (0)"_s);

    QVERIFY(importFixture(m_editor->workspace(), kFlawed).ok);
    // The two findings are DMX 5 to 10, claimed by both "Closed" and "Open", and the gap in the
    // first gobo function: its sets end at 19, but the function runs to 8388607, just below DMX
    // 128.
    QCOMPARE(panel->windowTitle(), u"Checks (2)"_s);
    QTreeWidgetItem *overlap = findingLine(list, u"DIM \u203a DIM \u203a set 'Open'"_s);
    QVERIFY(overlap);
    QCOMPARE(overlap->text(0), u"warning"_s);
    QVERIFY(findingLine(list, u"GOBO1 \u203a GOBO1"_s));

    // The file's last channel is shown after the import; a click on the finding chooses the
    // dimmer and its set "Open".
    FixtureDocument &doc = m_window->document();
    QCOMPARE(doc.mAttributeNameDmxChannels, u"GOBO1"_s);
    // The item must lie within the viewport, or the click on its rectangle would miss it.
    list->scrollToItem(overlap);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(overlap).center());
    QCOMPARE(doc.ListBoxDMXChannels().listIndex(), 0);
    QCOMPARE(doc.mAttributeNameDmxChannels, u"DIM"_s);
    const ListTable &sets = doc.ListBoxChannelSets();
    QCOMPARE(sets.cellText(sets.listIndex(), SetColumn::Label), u"Open"_s);
    // The set's row is kept in the document as well as in the list's selection, and the two must
    // agree.
    QCOMPARE(doc.mRowChannelset, sets.listIndex());

    // A double click opens the set's dialog on it.
    QTest::mouseDClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(overlap).center());
    // The dialog may appear only after further events, hence the wait. It is reached through the
    // class, which hands out the instance that exists, if any.
    QTRY_VERIFY(WindowChannelsetAdd::existingInstance()
        && WindowChannelsetAdd::existingInstance()->isVisible());
    auto *name
        = WindowChannelsetAdd::existingInstance()->findChild<QLineEdit *>(u"TextFieldName"_s);
    QVERIFY(name);
    QCOMPARE(name->text(), u"Open"_s);
    // Closes the dialog without taking anything over, so that it is not left open over the imports
    // that follow.
    WindowChannelsetAdd::cancelIfOpen();
    // The finding chosen stays chosen while it is found, wherever its line goes.
    QTreeWidgetItem *gap = findingLine(list, u"GOBO1 \u203a GOBO1"_s);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(gap).center());
    // "Open" now starts at 11, right after "Closed" ends at 10, which removes the overlap and
    // leaves the gap. The replacement works on a copy, so the constant stays as it is for the
    // other tests.
    QVERIFY(importFixture(
        m_editor->workspace(), QByteArray(kFlawed).replace("from_dmx=\"5\"", "from_dmx=\"11\""))
                .ok);
    QCOMPARE(panel->windowTitle(), u"Checks (1)"_s);
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->text(2), u"GOBO1 \u203a GOBO1"_s);

    // The fix empties the list again, and an undo brings the gap back.
    m_editor->edits().history().clear();
    // Closes the gap by moving the border between the gobo functions to DMX 20. In 24 bits that is
    // 20 × 65793 = 1315860, so the first function ends one below, at 1315859, and "Spin" starts at
    // 20, right after "Dots" ends at 19.
    QVERIFY(importFixture(m_editor->workspace(),
        QByteArray(kFlawed)
            .replace("from_dmx=\"5\"", "from_dmx=\"11\"")
            .replace("max_dmx_24=\"8388607\"", "max_dmx_24=\"1315859\"")
            .replace("min_dmx_24=\"8388608\"", "min_dmx_24=\"1315860\"")
            .replace("from_dmx=\"128\"", "from_dmx=\"20\""))
                .ok);
    QCOMPARE(panel->windowTitle(), u"Checks (0)"_s);
    QCOMPARE(list->topLevelItem(0)->text(1), u"No findings"_s);
    m_editor->edits().history().undo();
    QCOMPARE(panel->windowTitle(), u"Checks (1)"_s);
    QCOMPARE(list->topLevelItem(0)->text(2), u"GOBO1 \u203a GOBO1"_s);
}

void TestWindow1::clickingASegmentChoosesItsSet()
{
    QVERIFY(importFixture(m_editor->workspace(), kFlawed).ok);
    FixtureDocument &doc = m_window->document();
    QCOMPARE(doc.mAttributeNameDmxChannels, u"GOBO1"_s);
    RangeStrip *strip = m_window->rangeStrip();
    QVERIFY(strip->isVisible());
    // "Spin" is the spin function's only set: 128-255, the right half of the strip.
    const QRect spin = strip->segmentRect(1, 0);
    QVERIFY(spin.isValid());
    QVERIFY(qAbs(spin.left() - strip->width() / 2) <= 2);
    QCOMPARE(strip->setAt(spin.center()), qMakePair(1, 0));
    // The gap between "Dots" and the spin holds no set.
    QCOMPARE(strip->setAt(QPoint(strip->width() / 4, spin.center().y())), qMakePair(-1, -1));

    QTest::mouseClick(strip, Qt::LeftButton, {}, spin.center());
    const ListTable &sets = doc.ListBoxChannelSets();
    QCOMPARE(sets.cellText(sets.listIndex(), SetColumn::Label), u"Spin"_s);
    // The click chooses the function along with the set: the subattribute changes to that of the
    // spin.
    QCOMPARE(doc.mSubAttributeChannelSets, u"GOBO1_SPIN"_s);
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->segmentRect(0, 1).center());
    QCOMPARE(sets.cellText(sets.listIndex(), SetColumn::Label), u"Dots"_s);
    QCOMPARE(strip->markedSet(), qMakePair(0, 1));

    // The strip follows the channel chosen in the list: the dimmer's "Open" overlaps "Closed".
    doc.ListBoxDMXChannels().setListIndex(0);
    // The middle of "Open", which runs from 5 to 255, is near DMX 130 and far from "Closed", so
    // the answer is not ambiguous in spite of the overlap.
    QCOMPARE(strip->setAt(strip->segmentRect(0, 1).center()), qMakePair(0, 1));
    QVERIFY(strip->segmentRect(0, 0).right() >= strip->segmentRect(0, 1).left());

    // A shutter open before and after its strobe: the second SHUTTER function is the list's
    // second run of SHUTTER rows, whichever of its sets is meant.
    QVERIFY(importFixture(
        m_editor->workspace(), R"(<ORVO><FixtureType name="S" mode="1"><Modules><Module>
   <ChannelType attribute="SHUTTER" coarse="1">
   <ChannelFunction subattribute="SHUTTER" attribute="SHUTTER" min_dmx_24="0" max_dmx_24="4210751">
     <ChannelSet index="0" name="Closed" from_dmx="0" to_dmx="31"/><ChannelSet index="1" name="Open" from_dmx="32" to_dmx="63"/></ChannelFunction>
   <ChannelFunction subattribute="STROBE" attribute="SHUTTER" min_dmx_24="4210752" max_dmx_24="12632255">
     <ChannelSet index="0" name="Strobe" from_dmx="64" to_dmx="191"/></ChannelFunction>
   <ChannelFunction subattribute="SHUTTER" attribute="SHUTTER" min_dmx_24="12632256" max_dmx_24="16777215">
     <ChannelSet index="0" name="Open" from_dmx="192" to_dmx="255"/></ChannelFunction>
   </ChannelType></Module></Modules></FixtureType></ORVO>)")
                .ok);
    // One row per set in file order: "Closed", "Open", "Strobe", "Open". Rows 1 and 3 agree in
    // subattribute and name, so only the position of the function tells them apart.
    QCOMPARE(sets.rowCount(), 4);
    Checks::Finding second;
    second.channelUid = doc.mUIDCurrent.toLongLong();
    // Functions count from 0, so 2 is the third, the second one of SHUTTER. No set is given, and
    // the selection goes to row 3, the only row of that function.
    second.function = 2;
    m_window->selectFinding(second);
    QCOMPARE(sets.listIndex(), 3);
    // The strip outlines the second SHUTTER function's set, not the first one's.
    QCOMPARE(strip->markedSet(), qMakePair(2, 0));
    QCOMPARE(sets.cellText(3, SetColumn::DmxFrom), u"192"_s);
    // The opposite case: the segment of the first function's "Open" must lead to row 1 and not to
    // row 3, which has the same name.
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->segmentRect(0, 1).center());
    QCOMPARE(sets.listIndex(), 1);
}

// Supplies main() with an application object, which widgets need. The include after it brings in
// the meta-object code for the Q_OBJECT class, which is declared in a source file and so has to be
// complete at that point.
QTEST_MAIN(TestWindow1)
#include "tst_window1.moc"
