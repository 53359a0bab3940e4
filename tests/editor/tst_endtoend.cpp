/*
 * Builds fixture types by driving the main window and its dialogs with clicks, key presses and
 * menu actions, then checks the exported XML against kept files. Each press helper opens or closes
 * one dialog and reports whether that happened, so a test reads as a list of user steps. A
 * scripted platform stands in for the user's side of the system: tests queue folder, file and
 * colour answers before the action that needs them, and read back the messages that were shown.
 * State lives in the window's document, and the list tables, the panel fields and the export are
 * all checked as views of it. The tests depend on order, since a click on a channel or set row
 * decides what the next dialog or panel field works on.
 */
#include "ListLookups.h"
#include "MainWindowTest.h"
#include "app/App.h"
#include "channel/ContainerControlAttributePicker.h"
#include "channel/WindowDmxAdd.h"
#include "channelset/WindowChannelsetAdd.h"
#include "channelset/WindowSlotEditor.h"
#include "channelset/WindowSplitSet.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "widgets/ListBoxView.h"
#include "wizard/ColourRowList.h"
#include "wizard/WindowScollerWizard.h"
#include "wizard/genericSearch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Where the check box of a cell is drawn, as the view's style lays it out.
QPoint checkBoxCentre(QAbstractItemView *view, const QModelIndex &index)
{
    // The rectangle is asked of the style instead of being guessed, so the click lands on the box
    // whatever style is running. The option starts from the viewport and takes the cell's visual
    // rectangle, which makes the returned point a viewport coordinate that can go straight into a
    // mouse click.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    // Without this feature flag the style lays the item out as one with no check box and gives no
    // usable rectangle for it.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = view;
    return view->style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view)
        .center();
}

// Replaces a field's text the way the user does: focus, select everything, type.
void typeInto(QLineEdit *field, const QString &text)
{
    // A failed check here leaves only this helper, not the test that called it. The failure is
    // still recorded, and callers that can't go on afterwards ask QTest::currentTestFailed().
    QVERIFY(field);
    QVERIFY(field->isVisible());
    field->setFocus();
    field->selectAll();
    // The selection is deleted with its own key press because typing an empty text sends no keys
    // at all: without it, asking for "" would leave the old contents in place.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    // Catches a field that drops or rewrites characters, for instance through a validator or a
    // length limit, before the wrong value travels on into the document.
    QCOMPARE(field->text(), text);
}

// Carriage returns are dropped so that the line endings of a checkout don't matter. Splitting
// keeps the empty piece after a final newline, so "a\n" gives two entries and a lost last newline
// still shows up as a different count.
QStringList lines(const QByteArray &text)
{
    return QString::fromUtf8(text).remove(u'\r').split(u'\n');
}

// A dimmer and a colour wheel of three slots: white, red and a deep blue.
const QByteArray kColourWheelFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<ORVO major_vers="3" minor_vers="0" stream_vers="0">
  <FixtureType index="1" name="Colour Spot" mode="Std">
    <short_name>ColourSp</short_name>
    <manufacturer>Wheelworks</manufacturer>
    <short_manufacturer>Wheelwor</short_manufacturer>
    <Modules index="0">
      <Module index="0" name="Main Module" class="Headmover" beamtype="Spot" beam_angle="19" beam_intensity="12000">
        <ChannelType index="0" attribute="DIM" feature="DIMMER" preset="DIMMER" coarse="1">
          <ChannelFunction index="0" from="0" to="100" physfrom="0" physto="1" min_dmx_24="8388608" max_dmx_24="16777215" subattribute="DIM" attribute="DIM" feature="DIMMER" preset="DIMMER">
            <ChannelSet index="0" name="Open" from_dmx="128" to_dmx="255"/>
          </ChannelFunction>
        </ChannelType>
        <ChannelType index="1" attribute="COLOR1" feature="COLOR1" preset="COLOR" coarse="2" fine="3">
          <ChannelFunction index="0" from="0" to="3" physfrom="0" physto="3" min_dmx_24="0" max_dmx_24="12582911" wheel="1" subattribute="COLOR1" attribute="COLOR1" feature="COLOR1" preset="COLOR">
            <ChannelSet index="0" name="White" from_dmx="0" to_dmx="16383" slot_index="0"/>
            <ChannelSet index="1" name="Red" from_dmx="16384" to_dmx="32767" slot_index="1"/>
            <ChannelSet index="2" name="Blue" from_dmx="32768" to_dmx="49151" slot_index="2"/>
          </ChannelFunction>
          <ChannelFunction index="1" from="0" to="100" physfrom="0" physto="100" min_dmx_24="12582912" max_dmx_24="16777215" subattribute="COLOR1_SPIN" attribute="COLOR1" feature="COLOR1" preset="COLOR">
            <ChannelSet index="0" name="Spin" from_dmx="49152" to_dmx="65535"/>
          </ChannelFunction>
        </ChannelType>
      </Module>
    </Modules>
    <Wheels index="1">
      <Wheel index="0" subattribute="COLOR1" attribute="COLOR1" feature="COLOR1" preset="COLOR">
        <Slot index="0" media_name="White" r="255" g="255" b="255"/>
        <Slot index="1" media_name="Red" r="255" g="0" b="0"/>
        <Slot index="2" media_name="Deep Blue" r="16" g="32" b="192"/>
      </Wheel>
    </Wheels>
  </FixtureType>
</ORVO>
)";

} // namespace

// One fixture type made from nothing through the windows the user sees, and exported.
class TestEndToEnd : public MainWindowTest
{
    Q_OBJECT

protected:
    // Sets m_platform, which the helpers and tests dereference without a check; it has to run
    // before any of them.
    void prepared() override;

private slots:
    void fromEmptyWindowToExportedFile();
    void colourWheelFromAFile();
    void scrollerFromTheWizard();
    void realShutterThroughTheDialogs();
    void wheelsBuiltByHand();

private:
    // Looks a child up by its object name in the channel dialog, at whatever depth it sits. The
    // dialog is fetched anew on each call, and a missing dialog and a missing child both give
    // null, so callers that need a clear failure check the pointer first.
    template <typename T> T *inDialog(const char *name) const
    {
        WindowDmxAdd *dialog = WindowDmxAdd::existingInstance();
        return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    template <typename T> T *inWindow(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    // A dialog that exists but is hidden counts as closed. pressSave() relies on this: it tells an
    // accepted save from a refused one by the dialog's visibility alone.
    WindowDmxAdd *openedDialog() const
    {
        WindowDmxAdd *dialog = WindowDmxAdd::existingInstance();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    FixtureDocument &doc() { return m_window->document(); }
    QStringList column(int which) { return columnTexts(doc().ListBoxDMXChannels(), which); }
    // The break number of a row is kept in the tag of its start address cell, not in the cell's
    // text, so it can't be read with column(). A break reaches from the row that starts it over
    // the rows below: with the fourth of five rows ticked this gives 1, 1, 1, 2, 2.
    QStringList breaks()
    {
        QStringList parts;
        const ListTable &dmx = doc().ListBoxDMXChannels();
        for (int row = 0; row < dmx.rowCount(); ++row)
            parts << dmx.cellTag(row, DmxColumn::StartAddr);
        return parts;
    }
    // "+" in the main window: the channel dialog in add mode.
    WindowDmxAdd *pressAdd();
    // A click on the channel's row in the list, then "…": the channel dialog in edit mode.
    WindowDmxAdd *pressEdit(int row);
    void pressSave();
    template <typename T> T *inSetDialog(const char *name) const
    {
        WindowChannelsetAdd *dialog = WindowChannelsetAdd::existingInstance();
        return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    // The set "+" in the main window: the channel set dialog in add mode.
    WindowChannelsetAdd *pressAddSet();
    void pressSaveSet();
    // Types into a field and leaves it for the next one, as the user does.
    void typeAndLeave(QLineEdit *field, const QString &text)
    {
        typeInto(field, text);
        // Leaving the field is what hands its value on in the panel; text that is typed but not
        // left has not reached the document yet.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Compares a written file with the one kept under tests/editor/data, line by line first so
    // that a difference names its line.
    void compareWithKept(const QByteArray &actual, const QString &keptName);
    // The file File > Export to Folder... writes now for the fixture `fileName`, into a folder
    // of its own; its message of success is taken off the messages.
    QByteArray exportNow(const QString &fileName);
    // For windows that are neither the main window nor one of the two dialogs with lookups of
    // their own, such as the scroller wizard. A null window gives null.
    template <typename T> static T *inWindowOf(QWidget *window, const char *name)
    {
        return window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    // Not owned: it points at the platform held by the editor fixture.
    ScriptedPlatform *m_platform = nullptr;
};

// Returns null when the button is missing or disabled, when no dialog shows, or when the dialog
// shows in another mode. Add and edit share one dialog class, so the window title is what tells
// them apart.
WindowDmxAdd *TestEndToEnd::pressAdd()
{
    auto *add = inWindow<QPushButton>("PushButtonAddRow");
    if (!add || !add->isEnabled())
        return nullptr;
    add->click();
    WindowDmxAdd *dialog = openedDialog();
    return dialog && dialog->windowTitle() == u"Add Dmx Channel"_s ? dialog : nullptr;
}

WindowDmxAdd *TestEndToEnd::pressEdit(int row)
{
    ListBoxView *view = m_window->ListBoxDMXChannels();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(row, DmxColumn::Attribute)).center());
    // The edit button works on the current row, so the click must have made `row` current first.
    // Otherwise the dialog would open on a different channel and the test would go on to change
    // that one.
    if (doc().ListBoxDMXChannels().listIndex() != row)
        return nullptr;
    inWindow<QPushButton>("PushButtonEditRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    return dialog && dialog->windowTitle() == u"Edit Dmx Channel"_s ? dialog : nullptr;
}

void TestEndToEnd::prepared()
{
    m_platform = &m_editor->platform();
}

void TestEndToEnd::pressSave()
{
    auto *save = inDialog<QPushButton>("PushButtonUpdate");
    QVERIFY(save);
    save->click();
    // A refused save keeps the dialog open, and the reason is then in the platform's messages,
    // which are printed with the failure.
    QVERIFY2(!openedDialog(), qPrintable(m_platform->messages.join(u'\n')));
}

WindowChannelsetAdd *TestEndToEnd::pressAddSet()
{
    auto *add = inWindow<QPushButton>("PushButtonAddRowChannelset");
    if (!add || !add->isEnabled())
        return nullptr;
    add->click();
    WindowChannelsetAdd *dialog = WindowChannelsetAdd::existingInstance();
    // The dialog itself says which mode it is in; a dialog left open for editing a set is not
    // accepted as the result of "+".
    return dialog && dialog->isVisible() && dialog->ButtonAddedNewChanSet() ? dialog : nullptr;
}

void TestEndToEnd::pressSaveSet()
{
    auto *save = inSetDialog<QPushButton>("PushButtonUpdate");
    QVERIFY(save);
    save->click();
    WindowChannelsetAdd *dialog = WindowChannelsetAdd::existingInstance();
    // Unlike the channel dialog, this one may be gone altogether after saving, so both a missing
    // instance and a hidden one count as saved.
    QVERIFY2(!dialog || !dialog->isVisible(), qPrintable(m_platform->messages.join(u'\n')));
}

void TestEndToEnd::compareWithKept(const QByteArray &actual, const QString &keptName)
{
    // The checks below return from this function only. A test with further steps that build on an
    // equal file has to ask QTest::currentTestFailed() after the call.
    QFile expectedFile(QStringLiteral(RIGWRIGHT_TEST_DATA) + u'/' + keptName);
    QVERIFY2(expectedFile.open(QIODevice::ReadOnly), qPrintable(expectedFile.fileName()));
    const QStringList expected = lines(expectedFile.readAll());
    const QStringList got = lines(actual);
    // Both sides carry the line number, counted from 1, so the failure text shows the place as
    // well as the two contents. The loop stops at the shorter text; a file that is a mere
    // beginning of the other passes it and is caught by the size comparison at the end.
    for (int line = 0; line < qMin(expected.size(), got.size()); ++line)
        QCOMPARE(u"%1: %2"_s.arg(line + 1).arg(got.at(line)),
            u"%1: %2"_s.arg(line + 1).arg(expected.at(line)));
    QCOMPARE(got.size(), expected.size());
}

QByteArray TestEndToEnd::exportNow(const QString &fileName)
{
    // The folder is emptied before each export. The file has the same name every time, so a
    // leftover from an earlier call could otherwise be read as the result of an export that wrote
    // nothing.
    const QString folder = m_editor->filePath(u"exported"_s);
    if (!QDir(folder).removeRecursively() || !QDir().mkpath(folder))
        return {};
    m_platform->folderAnswers = {folder};
    m_editor->app().action(u"FileExportToFolder"_s)->trigger();
    const QString success = u"Your fixture file "_s + QFileInfo(fileName).completeBaseName()
        + u" has been exported"_s;
    // Exactly one message is removed, and its absence makes the result empty. Anything else that
    // was shown stays in the list, so a later check for an empty list still notices a warning
    // raised during the export.
    if (!m_platform->messages.removeOne(success))
        return {};
    QFile written(QDir(folder).filePath(fileName));
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

void TestEndToEnd::fromEmptyWindowToExportedFile()
{
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    QVERIFY(!inWindow<QPushButton>("PushButtonDeleteAllRows")->isEnabled());

    // The header names the file the export writes.
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeName"), u"Endtoend Spot"_s);
    typeInto(inWindow<QLineEdit>("TextFieldManufacturer"), u"Testworks"_s);
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeMode"), u"Std"_s);

    // DIM on the first channel.
    WindowDmxAdd *dialog = pressAdd();
    QVERIFY(dialog);
    // Taken once and used for the later dialogs too, so the test counts on the same dialog
    // instance being shown again after each save.
    ContainerControlAttributePicker *picker = dialog->picker();
    QCOMPARE(picker->coarseText(), u"1"_s);
    picker->setAttributeText(u"DIM"_s);
    pressSave();

    // PAN, 16 bit, over 540 degrees.
    dialog = pressAdd();
    QVERIFY(dialog);
    // The dialog proposes the channel after the last one in use. DIM took 1, so PAN is offered 2;
    // PAN then takes 2 and 3 as a 16-bit channel, which is why TILT is offered 4 further down.
    QCOMPARE(picker->coarseText(), u"2"_s);
    picker->setAttributeText(u"PAN"_s);
    inDialog<QCheckBox>("CheckBox16Bit")->click();
    QVERIFY(picker->is16Bit());
    QCOMPARE(picker->fineText(), u"3"_s);
    typeInto(inDialog<QLineEdit>("TextFieldPhysEntry1"), u"540"_s);
    QCOMPARE(picker->physicalEntry1Text(), u"540"_s);
    pressSave();

    // TILT, 8 bit.
    dialog = pressAdd();
    QVERIFY(dialog);
    QCOMPARE(picker->coarseText(), u"4"_s);
    picker->setAttributeText(u"TILT"_s);
    pressSave();

    // COLORRGB1 through the cyan shortcut of the colour tab, which mixes subtractively.
    dialog = pressAdd();
    QVERIFY(dialog);
    QCOMPARE(picker->coarseText(), u"5"_s);
    // The tab has to be brought to the front first: a button on a tab that is not current is not
    // visible, and the checks below would fail.
    inDialog<QTabWidget>("TabPanel1")->setCurrentIndex(3);
    auto *cyan = inDialog<QPushButton>("PushButton1");
    QVERIFY(cyan);
    QCOMPARE(cyan->text(), u"Cyan"_s);
    QVERIFY(cyan->isVisible());
    QVERIFY(cyan->isEnabled());
    cyan->click();
    QCOMPARE(picker->attributeText(), u"COLORRGB1"_s);
    pressSave();

    // DUMMY from the control tab.
    dialog = pressAdd();
    QVERIFY(dialog);
    QCOMPARE(picker->coarseText(), u"6"_s);
    inDialog<QTabWidget>("TabPanel1")->setCurrentIndex(6);
    picker->setAttributeText(u"DUMMY"_s);
    pressSave();

    QCOMPARE(column(DmxColumn::Attribute),
        (QStringList {u"DIM"_s, u"PAN"_s, u"TILT"_s, u"COLORRGB1"_s, u"DUMMY"_s}));
    QCOMPARE(column(DmxColumn::Coarse), (QStringList {u"1"_s, u"2"_s, u"4"_s, u"5"_s, u"6"_s}));
    QCOMPARE(column(DmxColumn::Fine), (QStringList {QString(), u"3"_s, {}, {}, {}}));
    QCOMPARE(breaks(), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    QVERIFY(m_platform->messages.isEmpty());

    // TILT's highlight, through "…".
    dialog = pressEdit(2);
    QVERIFY(dialog);
    QCOMPARE(picker->attributeText(), u"TILT"_s);
    QCOMPARE(picker->coarseText(), u"4"_s);
    QVERIFY(picker->highlightText().isEmpty());
    typeInto(inDialog<QLineEdit>("TextFieldHighlight"), u"200"_s);
    pressSave();
    QCOMPARE(doc().ListBoxDMXChannels().cellText(2, DmxColumn::Highlight), u"200"_s);

    // DUMMY dragged above COLORRGB1: the drop asks, the move follows on the timer.
    ListTable &dmx = doc().ListBoxDMXChannels();
    // The caller owns the object that mimeData() returns, hence the delete after the drop.
    QMimeData *dragged = dmx.mimeData({dmx.index(4, 0)});
    QVERIFY(dragged);
    // Row 3 means "before the row now at 3", where COLORRGB1 stands. The drop answers false
    // although the row will move, because the model does the move itself later; the order is
    // therefore waited for, not compared at once.
    QVERIFY(!dmx.dropMimeData(dragged, Qt::MoveAction, 3, 0, QModelIndex()));
    delete dragged;
    QTRY_COMPARE(column(DmxColumn::Attribute),
        (QStringList {u"DIM"_s, u"PAN"_s, u"TILT"_s, u"DUMMY"_s, u"COLORRGB1"_s}));
    // The addresses travel with their rows. Dragging changes the order of the list and renumbers
    // nothing, so 6 now stands before 5.
    QCOMPARE(column(DmxColumn::Coarse), (QStringList {u"1"_s, u"2"_s, u"4"_s, u"6"_s, u"5"_s}));

    // DUMMY starts the second DMX break: ticked in the view.
    ListBoxView *view = m_window->ListBoxDMXChannels();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        checkBoxCentre(view, view->model()->index(3, DmxColumn::StartAddr)));
    QTRY_VERIFY(dmx.cellCheck(3, DmxColumn::StartAddr));
    // One tick changes two rows: COLORRGB1 below DUMMY falls into the second break as well,
    // without a tick of its own.
    QCOMPARE(breaks(), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s}));

    // The second break counts from 1 again; DIM's 1 is in the other break, so no collision.
    dialog = pressEdit(3);
    QVERIFY(dialog);
    QCOMPARE(picker->attributeText(), u"DUMMY"_s);
    QVERIFY(inDialog<QCheckBox>("CheckBoxDmxBreak")->isChecked());
    typeInto(inDialog<QLineEdit>("TextFieldDmxCoarse"), u"1"_s);
    pressSave();
    QVERIFY(dmx.cellCheck(3, DmxColumn::StartAddr));
    QVERIFY(!doc().WarningDuplicateChannel());

    // COLORRGB1 on DUMMY's channel in the same break collides.
    dialog = pressEdit(4);
    QVERIFY(dialog);
    QCOMPARE(picker->attributeText(), u"COLORRGB1"_s);
    // Only the row that starts a break has the box checked. COLORRGB1 belongs to break 2 but is
    // unchecked, and saving it like this must not open or close a break.
    QVERIFY(!inDialog<QCheckBox>("CheckBoxDmxBreak")->isChecked());
    typeInto(inDialog<QLineEdit>("TextFieldDmxCoarse"), u"1"_s);
    pressSave();
    QVERIFY(doc().WarningDuplicateChannel());
    // Both partners of the collision are marked, not just the one edited last. DIM also has coarse
    // channel 1 but stands in break 1, so it stays unmarked.
    QVERIFY(dmx.cellDuplicate(3, DmxColumn::Coarse));
    QVERIFY(dmx.cellDuplicate(4, DmxColumn::Coarse));
    QVERIFY(!dmx.cellDuplicate(0, DmxColumn::Coarse));

    // The export is refused and no folder is asked for.
    const QString out = m_editor->filePath(u"out"_s);
    QVERIFY(QDir().mkpath(out));
    m_platform->folderAnswers = {out};
    m_editor->app().action(u"FileExportToFolder"_s)->trigger();
    QCOMPARE(m_platform->messages,
        QStringList {u"Please fix warnings before trying to create a fixturetype"_s});
    // An answer is used up when a folder is asked for. That it is still queued proves the export
    // stopped before the question, not merely before writing.
    QCOMPARE(m_platform->folderAnswers, QStringList {out});
    QVERIFY(QDir(out).isEmpty());
    m_platform->messages.clear();

    // Resolved by moving COLORRGB1 on to the next channel.
    dialog = pressEdit(4);
    QVERIFY(dialog);
    typeInto(inDialog<QLineEdit>("TextFieldDmxCoarse"), u"2"_s);
    pressSave();
    QVERIFY(!doc().WarningDuplicateChannel());
    QVERIFY(!dmx.cellDuplicate(3, DmxColumn::Coarse));
    QVERIFY(!dmx.cellDuplicate(4, DmxColumn::Coarse));
    QCOMPARE(column(DmxColumn::Coarse), (QStringList {u"1"_s, u"2"_s, u"4"_s, u"1"_s, u"2"_s}));
    QCOMPARE(breaks(), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s}));

    // No new answer is queued here: the one left over from the refused export serves this one.
    // Clearing the queue above would leave this export without a folder.
    m_editor->app().action(u"FileExportToFolder"_s)->trigger();
    QVERIFY(m_platform->folderAnswers.isEmpty());
    QCOMPARE(m_platform->messages,
        QStringList {u"Your fixture file Testworks@Endtoend_Spot@Std has been exported"_s});
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList {u"Testworks@Endtoend_Spot@Std.xml"_s});

    QFile written(QDir(out).filePath(u"Testworks@Endtoend_Spot@Std.xml"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    compareWithKept(written.readAll(), u"endtoend_expected.xml"_s);
    // The rest compares later exports with this one, so a difference here would only repeat itself
    // in every step below.
    if (QTest::currentTestFailed())
        return;
    written.close();
    m_platform->messages.clear();

    // --- Functions, sets and defaults ---
    // From here on the fixture after each step is kept, for undo and redo to come back to.
    const QString fileName = u"Testworks@Endtoend_Spot@Std.xml"_s;
    QUndoStack &history = m_editor->edits().history();
    // The undo stack already holds the commands that built the channels. Its position now is the
    // zero point for the steps kept below: steps[n] belongs to position firstKept + n.
    const int firstKept = history.index();
    QList<QByteArray> steps {exportNow(fileName)};
    compareWithKept(steps.first(), u"endtoend_expected.xml"_s);
    const auto keepStep = [&] {
        // Checked before the new export is appended. With one entry kept, the position must be
        // firstKept + 1, so each call proves that the actions since the last one pushed exactly
        // one command. An action that pushes none, or two, fails here and not later as a puzzling
        // undo.
        QCOMPARE(history.index(), firstKept + steps.size());
        steps << exportNow(fileName);
        QVERIFY(!steps.last().isEmpty());
    };

    // PAN gets a second function: a PAN_ROTATE set over the upper half, through the set "+".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(1, DmxColumn::Attribute)).center());
    // The set "+" adds to the current channel, so PAN must be current before the dialog opens.
    QCOMPARE(doc().mUIDCurrent, dmx.cellText(1, DmxColumn::UID));
    WindowChannelsetAdd *sets = pressAddSet();
    QVERIFY(sets);
    // The dialog starts in the unit of the channel, and PAN is 16 bit. The range typed below is
    // read in that unit: 32768 to 65535 is the upper half.
    QVERIFY(inSetDialog<QRadioButton>("RadioButtonFeature16Bit")->isChecked());
    auto *popup = inSetDialog<QComboBox>("PopupMenu1");
    popup->setCurrentIndex(popup->findText(u"PAN_ROTATE"_s));
    QCOMPARE(popup->currentText(), u"PAN_ROTATE"_s);
    typeInto(inSetDialog<QLineEdit>("TextFieldName"), u"Spin"_s);
    typeInto(inSetDialog<QLineEdit>("TextFieldDmxFrom"), u"32768"_s);
    typeInto(inSetDialog<QLineEdit>("TextFieldDmxTo"), u"65535"_s);
    pressSaveSet();
    const ListTable &setList = doc().ListBoxChannelSets();
    // Rows are looked up by label because a new set need not land at the end of the list. Gives -1
    // when no row has the label, and the first row when several do.
    const auto rowLabelled = [&setList](const QString &label) {
        for (int row = 0; row < setList.rowCount(); ++row) {
            if (setList.cellText(row, SetColumn::Label) == label)
                return row;
        }
        return -1;
    };
    QCOMPARE(setList.rowCount(), 4);
    const int spin = rowLabelled(u"Spin"_s);
    QVERIFY(spin >= 0);
    QCOMPARE(setList.cellText(spin, SetColumn::SubAttribute), u"PAN_ROTATE"_s);

    keepStep();

    // Its own ranges, typed into the panel once editing is allowed.
    ListBoxView *setView = m_window->ListBoxChannelSets();
    QTest::mouseClick(setView->viewport(), Qt::LeftButton, {},
        setView->visualRect(setView->model()->index(spin, SetColumn::Label)).center());
    QCOMPARE(doc().subAttributeCurrent(), u"PAN_ROTATE"_s);
    inWindow<QCheckBox>("CheckBox1")->click();
    // The set dialog was the active window; the panel's fields lose focus only in an active one.
    m_window->activateWindow();
    // The fields hand their value over on losing focus, and focus only moves in an active window.
    // Without the wait the Tab presses could come too early and leave no step on the undo stack.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureFrom"), u"-100"_s);
    keepStep();
    // 100 is what the function holds already: no step.
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureTo"), u"100"_s);
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureDmxRangeFrom"), u"32768"_s);
    // Two fields were left since the last step but only one step is expected. This is the proof
    // that leaving a field with its old value, 100, pushes no command.
    keepStep();
    QCOMPARE(inWindow<QLineEdit>("TextFieldFeatureDmxRangeFrom")->text(), u"32768"_s);
    inWindow<QCheckBox>("CheckBox1")->click();

    // DIM gets a set typed in percent: 50 % to 100 % of an 8-bit channel is 127 to 255.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(0, DmxColumn::Attribute)).center());
    QCOMPARE(doc().mAttributeNameDmxChannels, u"DIM"_s);
    sets = pressAddSet();
    QVERIFY(sets);
    // The unit must be switched before typing, since the numbers are read in the unit chosen. In
    // the channel's own 8-bit unit, 50 and 100 would be taken as DMX values.
    inSetDialog<QRadioButton>("RadioButtonFeaturePercent")->click();
    QCOMPARE(inSetDialog<QLabel>("LabelUnits1")->text(), u"(0-100)"_s);
    typeInto(inSetDialog<QLineEdit>("TextFieldName"), u"Half"_s);
    typeInto(inSetDialog<QLineEdit>("TextFieldDmxFrom"), u"50"_s);
    typeInto(inSetDialog<QLineEdit>("TextFieldDmxTo"), u"100"_s);
    pressSaveSet();
    const int half = rowLabelled(u"Half"_s);
    QVERIFY(half >= 0);
    // Half of 255 is 127.5 and the fraction is dropped, so the range starts at 127 and not at 128.
    QCOMPARE(setList.cellText(half, SetColumn::DmxFrom), u"127"_s);
    QCOMPARE(setList.cellText(half, SetColumn::DmxTo), u"255"_s);
    keepStep();

    // Its Default box ticked in the view: the middle of 127-255 becomes DIM's default.
    QTest::mouseClick(setView->viewport(), Qt::LeftButton, {},
        checkBoxCentre(setView, setView->model()->index(half, SetColumn::Default)));
    // (127 + 255) / 2 is 191. The value sits in the tag of the ticked cell and is waited for,
    // since it need not be there when the click returns.
    QTRY_COMPARE(setList.cellTag(half, SetColumn::Default), u"191"_s);
    QVERIFY(m_platform->messages.isEmpty());
    keepStep();
    // keepStep is a lambda, so a failed check in it returns from the lambda alone. Without this
    // stop the undo loop would run over an incomplete list of steps.
    if (QTest::currentTestFailed())
        return;

    // Empties the folder that holds the first exported file. The new one has the same name, and
    // the old contents must not pass for it.
    QVERIFY(QDir(out).removeRecursively() && QDir().mkpath(out));
    m_platform->folderAnswers = {out};
    m_editor->app().action(u"FileExportToFolder"_s)->trigger();
    QFile functions(QDir(out).filePath(fileName));
    QVERIFY(functions.open(QIODevice::ReadOnly));
    const QByteArray exported = functions.readAll();
    compareWithKept(exported, u"endtoend_functions_expected.xml"_s);
    if (QTest::currentTestFailed())
        return;
    m_platform->messages.clear();

    // --- The last five steps undone through the Edit menu, one at a time, and redone ---
    QAction *undo = m_editor->app().action(u"EditUndo"_s);
    QAction *redo = m_editor->app().action(u"EditRedo"_s);
    // The starting state and five kept steps. The loops below take their bounds from this list, so
    // a missing entry would quietly test less.
    QCOMPARE(steps.size(), 6);
    QCOMPARE(undo->text(), u"&Undo Set Default Half"_s);
    // Undoing step n must bring back the file kept before it: the first round undoes step 5 and
    // compares with steps[4], the last undoes step 1 and compares with steps[0]. Comparing whole
    // files also finds a command that restores what the lists show but not all that is exported.
    for (int step = steps.size() - 1; step > 0; --step) {
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(exportNow(fileName), steps.at(step - 1));
    }
    // Five steps earlier: the fixture as first exported, before PAN had its Spin set.
    QCOMPARE(history.index(), firstKept);
    // The redo entry names the step undone last, which is the earliest one made, while the undo
    // entry started with the latest.
    QCOMPARE(redo->text(), u"&Redo Add Set Spin"_s);
    for (int step = 1; step < steps.size(); ++step) {
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QCOMPARE(exportNow(fileName), steps.at(step));
    }
    QVERIFY(!redo->isEnabled());
    QCOMPARE(exportNow(fileName), exported);
    QVERIFY(m_platform->messages.isEmpty());
}

void TestEndToEnd::colourWheelFromAFile()
{
    // A colour wheel comes from a file: the set list shows each slot's colour.
    const QString file = m_editor->filePath(u"wheel.xml"_s);
    {
        // The inner block closes the file before the import opens it; text still buffered in an
        // open QFile could be missing from what the import reads.
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(kColourWheelFixture);
    }
    m_platform->fileAnswers = {file};
    m_editor->app().action(u"FileImport"_s)->trigger();
    // The import may finish after the action returns, so the rows are waited for.
    QTRY_COMPARE(doc().ListBoxDMXChannels().rowCount(), 2);
    ListBoxView *view = m_window->ListBoxDMXChannels();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(1, DmxColumn::Attribute)).center());
    QCOMPARE(doc().mAttributeNameDmxChannels, u"COLOR1"_s);
    const ListTable &sets = doc().ListBoxChannelSets();
    // The spin function's set stands on no slot.
    QCOMPARE(sets.rowCount(), 4);
    QStringList slotTexts;
    QList<QVariant> colours;
    for (int row = 0; row < sets.rowCount(); ++row) {
        slotTexts << sets.cellText(row, SetColumn::Slot);
        colours << sets.index(row, SetColumn::Slot).data(ListTable::SlotColourRole);
    }
    // The file counts slots from 0 and the list from 1: slot_index 0, 1 and 2 become 1, 2 and 3. A
    // set without a slot index shows a dash.
    QCOMPARE(slotTexts, (QStringList {u"1"_s, u"2"_s, u"3"_s, u"-"_s}));
    // White, red and a deep blue; each painted from 20 points into the cell.
    QCOMPARE(colours, (QList<QVariant> {0xFFFFFFu, 0xFF0000u, 0x1020C0u, QVariant()}));
    ListBoxView *setView = m_window->ListBoxChannelSets();
    // The viewport is grabbed and not the whole view, so the cell rectangles, which are viewport
    // coordinates, fit the picture.
    const QImage shot = setView->viewport()->grab().toImage();
    const QRect redCell = setView->visualRect(setView->model()->index(1, SetColumn::Slot));
    // The pixel is taken near the right edge, clear of the slot number at the left, where a stroke
    // of the text could be hit instead of the swatch.
    QCOMPARE(shot.pixelColor(redCell.right() - 3, redCell.center().y()), QColor(255, 0, 0));

    const QString out = m_editor->filePath(u"out"_s);
    // Hides the member function of the same name in this test. Unlike that one it leaves the
    // success message in the list and gives empty bytes on failure.
    const auto exportNow = [&]() -> QByteArray {
        if (!QDir(out).removeRecursively() || !QDir().mkpath(out))
            return {};
        m_platform->folderAnswers = {out};
        m_editor->app().action(u"FileExportToFolder"_s)->trigger();
        QFile written(QDir(out).filePath(u"Wheelworks@Colour_Spot@Std.xml"_s));
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };
    const QByteArray first = exportNow();
    // Makes sure the first export has real contents. Two failed exports would both be empty, and
    // the comparison at the end would then pass without having tested anything.
    QVERIFY(first.contains("<Wheel "));

    // Through every field of the panel, for every function of both channels, without typing:
    // the next file is the same, byte for byte.
    inWindow<QCheckBox>("CheckBox1")->click();
    for (int channel = 0; channel < 2; ++channel) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            view->visualRect(view->model()->index(channel, DmxColumn::Attribute)).center());
        // The row count is read again for each channel, because the click on the channel refills
        // the set list.
        for (int row = 0; row < sets.rowCount(); ++row) {
            QTest::mouseClick(setView->viewport(), Qt::LeftButton, {},
                setView->visualRect(setView->model()->index(row, SetColumn::Label)).center());
            for (const char *name : {"TextFieldFeatureFrom", "TextFieldFeatureTo",
                     "TextFieldFeaturePhysicalFrom", "TextFieldFeaturePhysicalTo",
                     "TextFieldFeatureDmxRangeFrom", "TextFieldFeatureDmxRangeTo"}) {
                auto *field = inWindow<QLineEdit>(name);
                // Leaving a disabled field would hand nothing over and the round trip would prove
                // nothing; the box ticked before the loop is what enables them.
                QVERIFY(field->isEnabled());
                field->setFocus();
                // Leaving a field passes its shown text on. A value that is rounded for display
                // and then read back would change the file here, although nobody typed.
                QTest::keyClick(field, Qt::Key_Tab);
            }
        }
    }
    QCOMPARE(exportNow(), first);
}

void TestEndToEnd::scrollerFromTheWizard()
{
    // "New Scroller", its row clicked: the set list offers the gel string.
    m_editor->app().action(u"FileNewScroller"_s)->trigger();
    ListBoxView *view = m_window->ListBoxDMXChannels();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(0, DmxColumn::Attribute)).center());
    QCOMPARE(doc().mAttributeNameDmxChannels, u"SCROLLER"_s);
    auto *gelString = inWindow<QPushButton>("PushButtonScrollerGelstring");
    QTRY_VERIFY(gelString->isVisible());
    gelString->click();
    // A guarded pointer, since the wizard is destroyed after it closes. It turns null by itself,
    // which is how the test later sees that the wizard is gone.
    QPointer<WindowScollerWizard> wizard = WindowScollerWizard::existingInstance();
    QVERIFY(wizard && QTest::qWaitForWindowExposed(wizard));

    // Adds one gel to the frames by double click. The search text may leave several gels in the
    // list, as "02" does for both R02 and 002, so the row is chosen by its exact number. Returns
    // false when no row has it.
    const auto addGel = [&wizard](const QString &search, const QString &number) {
        wizard->search()->setText(search);
        const ColourRowList &gels = wizard->gels();
        for (int row = 0; row < gels.rowCount(); ++row) {
            if (gels.cellText(row, 1) != number)
                continue;
            ListBoxView *list = wizard->gelList();
            // A row outside the visible part has a rectangle outside the viewport, and a click
            // there would miss it.
            list->scrollTo(gels.index(row, 0));
            const QPoint cell = list->visualRect(gels.index(row, 2)).center();
            // A double click by hand begins with a single one, so the view gets both, on the same
            // cell.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
            return true;
        }
        return false;
    };
    QVERIFY(addGel(u"02"_s, u"R02"_s));
    QVERIFY(addGel(u"02"_s, u"002"_s));
    QVERIFY(addGel(u"105"_s, u"G105"_s));
    ColourRowList &frames = wizard->frames();
    const auto framesColumn = [&frames](int column) {
        QStringList texts;
        for (int row = 0; row < frames.rowCount(); ++row)
            texts << frames.cellText(row, column);
        return texts;
    };
    // The frames bear names of their own, not the numbers searched for: R02 is listed as R2, and
    // 002 as L002.
    QCOMPARE(framesColumn(1), (QStringList {u"R2"_s, u"L002"_s, u"G105"_s}));

    // The Lee frame renamed in place, the GamColor frame recoloured, the first frame dragged
    // to the end.
    wizard->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(wizard));
    ListBoxView *frameList = wizard->frameList();
    QTest::mouseClick(frameList->viewport(), Qt::LeftButton, {},
        frameList->visualRect(frames.index(1, 1)).center());
    // The click opens an editor inside the list, and it is found through the focus, which needs
    // the wizard to be the active window. The ancestor check makes sure the typing goes into this
    // list and not into a field that happened to keep the focus.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && frameList->isAncestorOf(editor));
    editor->selectAll();
    QTest::keyClicks(editor, u"Rose"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(frames.cellText(1, 1), u"Rose"_s);
    // Queued before the click, because the colour is asked for during it; the comparison that
    // follows does not wait.
    m_platform->colourAnswers << RgbColour {0, 0, 40};
    QTest::mouseClick(frameList->viewport(), Qt::LeftButton, {},
        frameList->visualRect(frames.index(2, 2)).center());
    QCOMPARE(frames.cellText(2, 2), u"0 0 40"_s);
    QMimeData *dragged = frames.mimeData({frames.index(0, 0)});
    QVERIFY(dragged);
    // Row 3 is one past the last of three frames, which means the end of the list. As with the
    // channels, the drop answers false and the move comes later.
    QVERIFY(!frames.dropMimeData(dragged, Qt::MoveAction, 3, 0, QModelIndex()));
    delete dragged;
    QTRY_COMPARE(framesColumn(1), (QStringList {u"Rose"_s, u"G105"_s, u"R2"_s}));
    // The first column is the position, not part of the frame: after the move it still reads 1, 2,
    // 3 while names and colours have changed places.
    QCOMPARE(framesColumn(0), (QStringList {u"1"_s, u"2"_s, u"3"_s}));
    const QStringList colours = framesColumn(2);

    inWindowOf<QPushButton>(wizard, "PushButton1")->click();
    // "Done" closes the wizard, and a closed wizard goes.
    QTRY_VERIFY(wizard.isNull());
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.join(u'\n')));

    // The set list shows the three frames in order, each on its slot and colour.
    const ListTable &sets = doc().ListBoxChannelSets();
    QCOMPARE(sets.rowCount(), 3);
    QStringList names;
    QStringList slotTexts;
    QList<QVariant> slotColours;
    for (int row = 0; row < sets.rowCount(); ++row) {
        names << sets.cellText(row, SetColumn::Label);
        slotTexts << sets.cellText(row, SetColumn::Slot);
        slotColours << sets.index(row, SetColumn::Slot).data(ListTable::SlotColourRole);
    }
    QCOMPARE(names, (QStringList {u"Rose"_s, u"G105"_s, u"R2"_s}));
    QCOMPARE(slotTexts, (QStringList {u"1"_s, u"2"_s, u"3"_s}));
    // Renaming left Rose its gel's colour, and recolouring left G105 its name. 0 0 40 appears as
    // 0x000028, since 40 is 28 in hexadecimal.
    QCOMPARE(slotColours, (QList<QVariant> {0xFF78DCu, 0x000028u, 0xFFD1ACu}));

    const QString out = m_editor->filePath(u"out"_s);
    QVERIFY(QDir().mkpath(out));
    m_platform->folderAnswers = {out};
    m_editor->app().action(u"FileExportToFolder"_s)->trigger();
    const QStringList written = QDir(out).entryList(QDir::Files);
    // The test doesn't know the name in advance, so it takes the only file there is. A second file
    // would make the choice below arbitrary.
    QCOMPARE(written.size(), 1);
    QFile file(QDir(out).filePath(written.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    compareWithKept(file.readAll(), u"endtoend_scroller_expected.xml"_s);

    // Opened again, the wizard shows the same frames in the same order.
    gelString->click();
    wizard = WindowScollerWizard::existingInstance();
    QVERIFY(wizard && QTest::qWaitForWindowExposed(wizard));
    const ColourRowList &reopened = wizard->frames();
    QStringList reopenedNames;
    QStringList reopenedColours;
    for (int row = 0; row < reopened.rowCount(); ++row) {
        reopenedNames << reopened.cellText(row, 1);
        reopenedColours << reopened.cellText(row, 2);
    }
    QCOMPARE(reopenedNames, (QStringList {u"Rose"_s, u"G105"_s, u"R2"_s}));
    // Compared with the colours noted before "Done", so the frames must have come back from the
    // document unchanged, the recoloured one included.
    QCOMPARE(reopenedColours, colours);
    wizard->close();
    QTRY_VERIFY(wizard.isNull());
}

void TestEndToEnd::realShutterThroughTheDialogs()
{
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeName"), u"Shutter"_s);
    typeInto(inWindow<QLineEdit>("TextFieldManufacturer"), u"Testworks"_s);
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeMode"), u"Std"_s);
    WindowDmxAdd *dialog = pressAdd();
    QVERIFY(dialog);
    dialog->picker()->setAttributeText(u"SHUTTER"_s);
    pressSave();

    const ListTable &setList = doc().ListBoxChannelSets();
    ListBoxView *setView = m_window->ListBoxChannelSets();
    // `nth` skips that many matches. It is counted down only on rows whose label fits, since the
    // right side of && runs only then: with "Open" and 1, the first Open lowers it to 0 and the
    // second is returned.
    const auto rowLabelled = [&setList](const QString &label, int nth = 0) {
        for (int row = 0; row < setList.rowCount(); ++row) {
            if (setList.cellText(row, SetColumn::Label) == label && nth-- == 0)
                return row;
        }
        return -1;
    };
    const auto clickSet = [&](int row) {
        QTest::mouseClick(setView->viewport(), Qt::LeftButton, {},
            setView->visualRect(setView->model()->index(row, SetColumn::Label)).center());
    };
    // Closed 0-15 / Open 16-31 / Strobe 32-223 / Open 224-255, each through the set "+" below
    // the set before it; the last Open is a new function of SHUTTER.
    const auto addSet = [&](const QString &sub, const QString &name, const QString &from,
                            const QString &to, const QString &function) {
        QVERIFY(pressAddSet());
        auto *popup = inSetDialog<QComboBox>("PopupMenu1");
        popup->setCurrentIndex(popup->findText(sub));
        QCOMPARE(popup->currentText(), sub);
        auto *functions = inSetDialog<QComboBox>("PopupMenuFunction");
        QVERIFY(functions && functions->isVisible());
        // Matched by its beginning, so the test need not know what else the entry says. A missing
        // entry gives -1 and is reported by name in the next check.
        const int entry = functions->findText(function, Qt::MatchStartsWith);
        QVERIFY2(entry >= 0, qPrintable(function));
        functions->setCurrentIndex(entry);
        typeInto(inSetDialog<QLineEdit>("TextFieldName"), name);
        typeInto(inSetDialog<QLineEdit>("TextFieldDmxFrom"), from);
        typeInto(inSetDialog<QLineEdit>("TextFieldDmxTo"), to);
        pressSaveSet();
        QVERIFY(rowLabelled(name) >= 0);
    };
    // New sets go below the current one. Starting from the last set the channel came with keeps
    // the four new ones together and in order.
    clickSet(rowLabelled(u"max"_s));
    addSet(u"SHUTTER"_s, u"Closed"_s, u"0"_s, u"15"_s, u"SHUTTER (1)"_s);
    addSet(u"SHUTTER"_s, u"Open"_s, u"16"_s, u"31"_s, u"SHUTTER (1)"_s);
    addSet(u"STROBE"_s, u"Strobe"_s, u"32"_s, u"223"_s, u"New function"_s);
    addSet(u"SHUTTER"_s, u"Open"_s, u"224"_s, u"255"_s, u"New function"_s);
    // The checks in addSet leave only the lambda. With a set missing, the deletions and row
    // lookups below would work on the wrong rows.
    if (QTest::currentTestFailed())
        return;
    // The starting sets go, with the "-" of the list.
    for (const QString &starting : {u"min"_s, u"max"_s}) {
        // The row is looked up again for each label, as the first deletion moves the rows below
        // it.
        clickSet(rowLabelled(starting));
        inWindow<QPushButton>("PushButtonDeleteRowChannelset")->click();
    }
    QCOMPARE(setList.rowCount(), 4);
    // Read as the view displays it: two functions share the name SHUTTER, and the number tells the
    // later Open, at 224-255, from the first function with Closed and the Open at 16-31.
    QCOMPARE(setView->model()->index(rowLabelled(u"Open"_s, 1), SetColumn::SubAttribute).data(),
        QVariant(u"SHUTTER (2)"_s));

    // The DMX ranges of the first SHUTTER function and of the strobe, in the panel.
    inWindow<QCheckBox>("CheckBox1")->click();
    // Clicking a set makes its function the one the panel edits. The first function holds Closed
    // and the first Open, so its range has to end at 31, where the second of them ends.
    clickSet(rowLabelled(u"Closed"_s));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureDmxRangeTo"), u"31"_s);
    clickSet(rowLabelled(u"Strobe"_s));
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureDmxRangeFrom"), u"32"_s);
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureDmxRangeTo"), u"223"_s);
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureTo"), u"25"_s);
    inWindow<QCheckBox>("CheckBox1")->click();
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.join(u'\n')));

    compareWithKept(exportNow(u"Testworks@Shutter@Std.xml"_s), u"endtoend_shutter_expected.xml"_s);
}

// A colour wheel of six gels with its spin, and a gobo wheel of eight made by "Split into…",
// all through the dialogs.
void TestEndToEnd::wheelsBuiltByHand()
{
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeName"), u"Wheels"_s);
    typeInto(inWindow<QLineEdit>("TextFieldManufacturer"), u"Testworks"_s);
    typeInto(inWindow<QLineEdit>("TextFieldFixTypeMode"), u"Std"_s);
    const ListTable &setList = doc().ListBoxChannelSets();
    ListBoxView *setView = m_window->ListBoxChannelSets();
    const auto clickSet = [&](int row) {
        QTest::mouseClick(setView->viewport(), Qt::LeftButton, {},
            setView->visualRect(setView->model()->index(row, SetColumn::Label)).center());
    };
    // Read anew on each call, so the result fits the list after every insertion or deletion.
    const auto labels = [&setList] { return columnTexts(setList, SetColumn::Label); };
    // The channel's starting sets go once the channel has its own.
    const auto deleteSets = [&](const QStringList &names) {
        for (const QString &name : names) {
            clickSet(labels().indexOf(name));
            inWindow<QPushButton>("PushButtonDeleteRowChannelset")->click();
        }
    };
    // Opens the set dialog below the last set, on `sub` and `function`, with the range.
    const auto openSet
        = [&](const QString &sub, const QString &function, const QString &name, int from, int to) {
              // Makes the last set current so that the new one goes below it. The dialog is left
              // open with its fields filled in, because the callers go on differently: some save,
              // one opens the slot editor first and one splits the range.
              clickSet(setList.rowCount() - 1);
              WindowChannelsetAdd *dialog = pressAddSet();
              if (!dialog)
                  return static_cast<WindowChannelsetAdd *>(nullptr);
              auto *popup = inSetDialog<QComboBox>("PopupMenu1");
              popup->setCurrentIndex(popup->findText(sub));
              auto *functions = inSetDialog<QComboBox>("PopupMenuFunction");
              functions->setCurrentIndex(functions->findText(function, Qt::MatchStartsWith));
              typeInto(inSetDialog<QLineEdit>("TextFieldName"), name);
              typeInto(inSetDialog<QLineEdit>("TextFieldDmxFrom"), QString::number(from));
              typeInto(inSetDialog<QLineEdit>("TextFieldDmxTo"), QString::number(to));
              return dialog;
          };

    WindowDmxAdd *channel = pressAdd();
    QVERIFY(channel);
    channel->picker()->setAttributeText(u"COLOR1"_s);
    pressSave();
    // Noted before any set is added, since afterwards the starting sets could no longer be told
    // from the new ones. They are deleted only when the channel has sets of its own.
    const QStringList colourStart = labels();
    // Six colours, each a gel looked up by its number, on slots 1 to 6 in the order given.
    const QStringList gels {u"130"_s, u"106"_s, u"139"_s, u"119"_s, u"101"_s, u"126"_s};
    for (int i = 0; i < gels.size(); ++i) {
        // The ranges are ten values wide: 0-9 for the first gel up to 50-59 for the sixth. The
        // name is left empty so that the gel can supply it; the set is later found as L130.
        WindowChannelsetAdd *dialog
            = openSet(u"COLOR1"_s, u"COLOR1"_s, QString(), i * 10, i * 10 + 9);
        QVERIFY(dialog);
        inSetDialog<QPushButton>("PushButtonWheelMedia")->click();
        WindowSlotEditor *editor = dialog->slotEditor();
        QVERIFY(editor && editor->isVisible());
        // The editor proposes the next free slot of the wheel, so six gels taken in turn land on
        // slots 1 to 6 without a slot being typed.
        QCOMPARE(editor->findChild<QSpinBox *>(u"SpinBoxSlot"_s)->value(), i + 1);
        typeInto(editor->findChild<QLineEdit *>(u"TextFieldGelSearch"_s), gels.at(i));
        editor->takeGel(0);
        // This closes the slot editor's part only. The set itself is stored by the save of the set
        // dialog that follows.
        editor->findChild<QPushButton *>(u"PushButtonSave"_s)->click();
        pressSaveSet();
    }
    // The spin turns the same wheel.
    QVERIFY(openSet(u"COLOR1_SPIN"_s, u"New function"_s, u"Spin"_s, 128, 255));
    pressSaveSet();
    deleteSets(colourStart);
    // The slots take the first half of the channel, the spin the second, set in the panel.
    inWindow<QCheckBox>("CheckBox1")->click();
    // Any set of the colour function would do, as the range belongs to the function. The six sets
    // end at 59 while their function is stretched to 127, up to where the spin begins.
    clickSet(labels().indexOf(u"L130"_s));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureDmxRangeTo"), u"127"_s);
    clickSet(labels().indexOf(u"Spin"_s));
    typeAndLeave(inWindow<QLineEdit>("TextFieldFeatureDmxRangeFrom"), u"128"_s);
    inWindow<QCheckBox>("CheckBox1")->click();

    channel = pressAdd();
    QVERIFY(channel);
    channel->picker()->setAttributeText(u"GOBO1"_s);
    pressSave();
    const QStringList goboStart = labels();
    WindowChannelsetAdd *dialog = openSet(u"GOBO1"_s, u"GOBO1"_s, u"Gobo"_s, 0, 127);
    QVERIFY(dialog);
    inSetDialog<QPushButton>("PushButtonSplitInto")->click();
    WindowSplitSet *split = dialog->splitDialog();
    QVERIFY(split && split->isVisible());
    // Eight parts of 0-127 are sixteen values each.
    split->findChild<QSpinBox *>(u"SpinBoxCount"_s)->setValue(8);
    // Three names for eight parts: the text may be shorter than the count, and the five parts left
    // over still have to come out as the kept file has them.
    split->findChild<QPlainTextEdit *>(u"TextNames"_s)->setPlainText(u"Open\nDots\nStar"_s);
    split->findChild<QPushButton *>(u"PushButtonSplit"_s)->click();
    // Splitting also finishes the set dialog, so no pressSaveSet() follows here.
    QVERIFY(!dialog->isVisible());
    deleteSets(goboStart);
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.join(u'\n')));

    compareWithKept(exportNow(u"Testworks@Wheels@Std.xml"_s), u"endtoend_wheels_expected.xml"_s);
}

// These tests show windows and need a full QApplication, which this form of main creates; the
// guiless one would not do.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
