/*
 * Drives the channel-set dialog through the real main window and checks it against the list, the
 * database and the exported fixture. Every test starts from an imported fixture whose dimmer
 * channel is already clicked, presses a button or key that opens the dialog, types into its fields
 * and then ends the visit by saving, cancelling or another route. The dialog, the slot editor and
 * the split dialog are looked up by object name, so renaming a widget breaks the tests at run time
 * and not at compile time. State is shared through the editor's document: the current channel, the
 * selected set and the flag that another window is open. Messages to the user are read from a list
 * kept by the test platform, and an empty list is how success is told.
 */
#include "ListLookups.h"
#include "MainWindowTest.h"
#include "app/App.h"
#include "channel/WindowDmxAdd.h"
#include "channelset/WindowChannelsetAdd.h"
#include "channelset/WindowSlotEditor.h"
#include "channelset/WindowSplitSet.h"
#include "channelset/commands/SetCommands.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "import/ImportCommand.h"
#include "widgets/ListBoxView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An 8-bit dimmer whose second function drives a gobo spin (a sub-attribute of another preset
// type), a 16-bit pan with a rotation function, and a gobo wheel with one set.
const QByteArray kFixture = R"(<ORVO><FixtureType name="Spot" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1" default="0">
     <ChannelFunction subattribute="DIM" attribute="DIM" min_dmx_24="0" max_dmx_24="8388607">
     <ChannelSet index="0" name="Closed" from_dmx="0" to_dmx="0"/>
     <ChannelSet index="1" name="Open" from_dmx="255" to_dmx="255"/></ChannelFunction>
     <ChannelFunction subattribute="GOBO1_SPIN" attribute="DIM" min_dmx_24="8388608" max_dmx_24="16777215">
     <ChannelSet index="0" name="Wobble" from_dmx="100" to_dmx="200"/></ChannelFunction></ChannelType>
   <ChannelType attribute="PAN" coarse="2" fine="3" default="32768">
     <ChannelFunction subattribute="PAN" attribute="PAN" min_dmx_24="0" max_dmx_24="8388607">
     <ChannelSet index="0" name="min" from_dmx="0" to_dmx="0"/>
     <ChannelSet index="1" name="centre" from_dmx="32768" to_dmx="32768"/></ChannelFunction>
     <ChannelFunction subattribute="PAN_ROTATE" attribute="PAN" min_dmx_24="8388608" max_dmx_24="16777215">
     <ChannelSet index="0" name="Spin" from_dmx="40000" to_dmx="50000"/></ChannelFunction></ChannelType>
   <ChannelType attribute="GOBO1" coarse="4"><ChannelFunction subattribute="GOBO1" attribute="GOBO1">
     <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="9"/></ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// Rows of the channel list, in the order of the ChannelType elements in kFixture, so reordering
// the XML means reordering these. The enum is unscoped on purpose of use: its values pass directly
// as int row numbers.
enum Channel { Dim = 0, Pan = 1, Gobo = 2 };

// Compared whole with the message the platform received. units() also tests against this text to
// decide which of the two fields must have the focus, so the two constants have to stay different.
const QString kFromOutOfRange
    = u"Dmx From value is out of range for the units selected by the radio button."_s;
const QString kToOutOfRange
    = u"Dmx To value is out of range for the units selected by the radio button."_s;

// Builds the tail that the pop-up shows after its sub-attributes, in the order of the types below.
// A null `except` equals none of them and gives all nine entries; "GOBO" gives eight, because a
// list already widened to a type does not offer that type again.
QStringList moreOfType(const QString &except = QString())
{
    QStringList entries;
    for (const char *type :
        {"DIMMER", "POSITION", "GOBO", "COLOR", "BEAM", "FOCUS", "CONTROL", "SHAPERS", "VIDEO"}) {
        if (except != QLatin1String(type))
            entries << u"More of type "_s + QLatin1String(type) + u"..."_s;
    }
    return entries;
}

// Reads the item texts in pop-up order, so a comparison catches a wrong order or a duplicate as
// well as a missing entry.
QStringList entries(const QComboBox *popup)
{
    QStringList texts;
    for (int i = 0; i < popup->count(); ++i)
        texts << popup->itemText(i);
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, once per row. The helpers under the plain `private:` are not slots and are therefore not
// run. Test bodies act on the widgets as a user would and fall back on direct calls where an event
// would depend on timing or on the window system.
class TestWindowChannelsetAdd : public MainWindowTest
{
    Q_OBJECT

protected:
    // Kept out of the private slots, otherwise Qt Test would take it for a test of its own.
    void prepared() override;

private slots:
    void controls_data();
    void controls();
    void layoutLeavesEveryControlWhole();
    void addOpensTheDialog_data();
    void addOpensTheDialog();
    void typedSetIsSaved();
    void units_data();
    void units();
    void moreOfTypeWidensTheList_data();
    void moreOfTypeWidensTheList();
    void whatsThis();
    void editShowsTheSetItself_data();
    void editShowsTheSetItself();
    void saveAndAddCarriesTheSubattribute_data();
    void saveAndAddCarriesTheSubattribute();
    void theDialogKeepsItsSet_data();
    void theDialogKeepsItsSet();
    void deletingTheOnlySetOpensTheDialog_data();
    void deletingTheOnlySetOpensTheDialog();
    void doubleClickEdits();
    void setButtonsFollowFocusAndSelection();
    void wheelMediaGivesTheSetASlot();
    void keysOfTheListsAndDialogs();

private:
    // Finds a dialog widget by object name and type; a wrong name or type gives null, which most
    // callers dereference at once. It goes through instance(), unlike openedDialog(), so it says
    // nothing about whether the dialog is open.
    template <typename T> T *control(const char *name) const
    {
        return WindowChannelsetAdd::instance(*m_window)->findChild<T *>(QLatin1String(name));
    }
    // Looks in the main window for the buttons beside the lists. Some names differ from the
    // dialog's only by a suffix such as RowChannelset, so pick between this and control() with
    // care.
    QPushButton *mainButton(const char *name) const
    {
        return m_window->findChild<QPushButton *>(QLatin1String(name));
    }
    FixtureDocument &doc() { return m_editor->document(); }
    // The sets of the channel `uid` as stored, in the order of their first value: "sub name
    // from to auto|manual" each.
    QStringList storedSets(const QString &uid);
    // The description the catalogue gives `subattribute`.
    QString description(const QString &subattribute);
    ListTable &sets() { return doc().ListBoxChannelSets(); }
    // The UID is read from the list when asked for, so the row must still be the same channel;
    // tests that delete channels must not keep using the enum rows afterwards.
    QString uidOf(int row) { return doc().ListBoxDMXChannels().cellText(row, DmxColumn::UID); }
    // Gives the dialog only while it is visible. The object outlives a close, so
    // existingInstance() alone would not tell a closed dialog from an open one; the tests rely on
    // null here to prove that a save or cancel went through.
    WindowChannelsetAdd *openedDialog()
    {
        WindowChannelsetAdd *dialog = WindowChannelsetAdd::existingInstance();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    // Clicks with a real mouse event so that selection and its side effects run as for a user.
    // visualRect() is in viewport coordinates, which is why the viewport gets the click and not
    // the view. The row must exist. Both lists are clicked in the column SetColumn::Label.
    void clickCell(ListBoxView *view, int row)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            view->visualRect(view->model()->index(row, SetColumn::Label)).center());
    }
    void clickChannel(int row) { clickCell(m_window->ListBoxDMXChannels(), row); }
    void clickSet(int row) { clickCell(m_window->ListBoxChannelSets(), row); }
    // Gives -1 when no set has that label. Looking for an empty label finds the unsaved row of an
    // add, which is how a test proves that a cancel removed it.
    int setRow(const QString &name) { return rowWithText(sets(), SetColumn::Label, name); }
    // Types key by key, because setting the text from code would pass by the field's input filter.
    // The field is cleared first, so an empty `text` leaves it empty, which the "empty fields" row
    // of units_data() needs.
    void typeInto(const char *field, const QString &text)
    {
        auto *edit = control<QLineEdit>(field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

QStringList TestWindowChannelsetAdd::storedSets(const QString &uid)
{
    // Reads the table itself and not the list, so a test sees what was really written. The first
    // value is cast to an integer because text order would put 100 before 7; the name settles
    // ties. Anything but 'false' in the auto-create column, null included, counts as auto.
    const SqlRows rows = guardedRead(m_editor->connection(),
        u"SELECT CHANNELFUNCTION_SUBATTRIBUTE, CHANNELSET_NAME, CHANNELSET_FROM_DMX, "
        "CHANNELSET_TO_DMX, CASE CHANNELSET_AUTO_CREATE WHEN 'false' THEN 'manual' ELSE 'auto' "
        "END FROM channeltype_table WHERE ACTUAL_UID = ? "
        "ORDER BY CAST(CHANNELSET_FROM_DMX AS INTEGER), CHANNELSET_NAME"_s,
        {uid.toLongLong()});
    // One string per set makes a failed comparison readable: the HalfOpen set of typedSetIsSaved()
    // becomes "DIM HalfOpen 128 190 manual". A name with a space in it would blur the columns, so
    // the test names have none.
    QStringList sets;
    for (const QStringList &row : rows.rows)
        sets << row.join(u' ');
    return sets;
}

QString TestWindowChannelsetAdd::description(const QString &subattribute)
{
    // Asking the catalogue keeps the expected text in step with the database, so the tests check
    // that the dialog shows the right entry and not how it is worded. Only the first match is
    // used.
    return guardedRead(m_editor->connection(),
        u"SELECT FEATURE_DESCRIPTION FROM featuredescriptions_table WHERE "
        "FEATURE_NAME_ORVO = ?"_s,
        {subattribute})
        .value(0, u"FEATURE_DESCRIPTION"_s);
}

void TestWindowChannelsetAdd::prepared()
{
    // A failed check here returns from this function alone, so the import is checked before the
    // click that depends on its rows.
    QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    // Leaves the dimmer current. controls(), typedSetIsSaved(), whatsThis() and others press Add
    // without choosing a channel and count on this.
    clickChannel(Dim);
    QCOMPARE(doc().mUIDCurrent, uidOf(Dim));
}

void TestWindowChannelsetAdd::controls_data()
{
    // One row per widget of the dialog as it stands after Add on the dimmer: object name, text,
    // tool tip and whether it is visible. For the pop-up the text is its current entry.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("shown");

    QTest::newRow("sub-attribute caption")
        << u"Label1"_s << u"3D SubAttribute:"_s << QString() << true;
    QTest::newRow("sub-attribute pop-up") << u"PopupMenu1"_s << u"DIM"_s << QString() << true;
    // Empty because the label has text only while the pointer is over it or over the pop-up;
    // whatsThis() covers that.
    QTest::newRow("what's this") << u"LabelWhatsThis"_s << QString() << QString() << true;
    // The wording is spelled out here, while the other tests fetch it with description(); this row
    // would notice a change in the catalogue's text for DIM.
    QTest::newRow("description") << u"LabelSubattributeDescription"_s
                                 << u"Intensity of the light output"_s << QString() << true;
    QTest::newRow("name caption") << u"Label2"_s << u"Function Name:"_s << QString() << true;
    QTest::newRow("name") << u"TextFieldName"_s << QString() << QString() << true;
    QTest::newRow("auto-create") << u"CheckBoxAutoCreate"_s << u"Auto-Create"_s << QString()
                                 << true;
    QTest::newRow("from caption") << u"Label3"_s << u"Dmx From:"_s << QString() << true;
    QTest::newRow("from") << u"TextFieldDmxFrom"_s << QString()
                          << u"The first Dmx Value that is used by this function"_s << true;
    // The dimmer has a coarse byte only, so the dialog starts in 8-bit units. A 16-bit channel
    // shows (0-65535), see addOpensTheDialog_data().
    QTest::newRow("from units") << u"LabelUnits1"_s << u"(0-255)"_s << QString() << true;
    QTest::newRow("to caption") << u"Label4"_s << u"Dmx To:"_s << QString() << true;
    QTest::newRow("to") << u"TextFieldDmxTo"_s << QString()
                        << u"The last Dmx Value that is used by this function (it might be the "
                           "same as the DMX From value)"_s
                        << true;
    QTest::newRow("to units") << u"LabelUnits2"_s << u"(0-255)"_s << QString() << true;
    QTest::newRow("units caption") << u"Label7"_s << u"Entry units:"_s << QString() << true;
    QTest::newRow("percent") << u"RadioButtonFeaturePercent"_s << u"%"_s << u"Percent"_s << true;
    QTest::newRow("8 bit") << u"RadioButtonFeatureDecimal"_s << u"8Bit"_s << u"Decimal"_s << true;
    QTest::newRow("16 bit") << u"RadioButtonFeature16Bit"_s << u"16Bit"_s << u"16Bit"_s << true;
    // The three wheel media widgets are hidden here because DIM selects no wheel slots.
    // wheelMediaGivesTheSetASlot() shows them on a colour wheel and on a gobo wheel.
    QTest::newRow("wheel media caption") << u"Label5"_s << u"Wheel Media:"_s << QString() << false;
    QTest::newRow("wheel media button")
        << u"PushButtonWheelMedia"_s << u"…"_s << u"Edit selected row"_s << false;
    QTest::newRow("wheel media name")
        << u"LabelWheelMedia"_s << u"set wheel media name"_s << QString() << false;
    QTest::newRow("split") << u"PushButtonSplitInto"_s << u"Split into…"_s
                           << u"Replace the set by sets of equal width across its range"_s << true;
    QTest::newRow("cancel") << u"PushButtonCancel"_s << u"Cancel"_s << QString() << true;
    QTest::newRow("save") << u"PushButtonUpdate"_s << u"Save"_s << QString() << true;
    QTest::newRow("save and add") << u"PushButtonUpdateNew"_s << u"Save and Add"_s << QString()
                                  << true;
    // Hidden but still carrying the UID of the channel the dialog was opened for. It is the one
    // hidden widget that stays enabled, hence its exception in controls().
    QTest::newRow("uid") << u"LabelUID"_s << u"1001"_s << QString() << false;
}

void TestWindowChannelsetAdd::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, help);
    QFETCH(bool, shown);
    // Opened afresh for each row, so no row sees what another one left in the dialog.
    mainButton("PushButtonAddRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // Looked up as a plain QWidget since the row does not give a type; the casts further down find
    // out which text to compare.
    QWidget *widget = dialog->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->isVisible(), shown);
    // The hidden placeholders cannot be reached by the keyboard either.
    QCOMPARE(widget->isEnabled(), shown || name == QLatin1String("LabelUID"));
    QCOMPARE(widget->toolTip(), help);
    // QAbstractButton covers push buttons, radio buttons and check boxes alike. A widget of a type
    // not named in this chain would have its text unchecked, so a new kind of control needs a
    // branch of its own.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *field = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(field->text(), text);
    else if (auto *popup = qobject_cast<QComboBox *>(widget))
        QCOMPARE(popup->currentText(), text);
}

void TestWindowChannelsetAdd::layoutLeavesEveryControlWhole()
{
    mainButton("PushButtonAddRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    QList<QWidget *> shown;
    // Direct children only, because geometry() is relative to the parent and can be compared with
    // the dialog's rect() only for those. Children that are windows, such as further dialogs, have
    // their own place on the screen and are left out.
    for (QWidget *child : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            shown << child;
    }
    // Guards against an empty loop that would pass without checking anything. controls_data()
    // lists 21 visible widgets, so the bound leaves room for one to go.
    QVERIFY(shown.size() >= 20);
    for (QWidget *child : std::as_const(shown)) {
        // A control that sticks out by a single pixel fails, since contains() wants the whole
        // rectangle inside.
        QVERIFY2(dialog->rect().contains(child->geometry()), qPrintable(child->objectName()));
        // Captions fit their labels and buttons.
        if (auto *label = qobject_cast<QLabel *>(child); label && !label->wordWrap()) {
            // Labels that wrap are skipped: their size hint does not tell whether the text fits in
            // the width. The result depends on the font in use, so a longer caption may pass on
            // one platform and fail on another.
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(child->objectName()));
        } else if (auto *button = qobject_cast<QAbstractButton *>(child)) {
            QVERIFY2(
                button->sizeHint().width() <= button->width(), qPrintable(child->objectName()));
        }
        for (QWidget *other : std::as_const(shown)) {
            if (other != child) {
                // Rectangles that merely touch do not intersect; one shared pixel is enough to
                // fail. Each pair is met twice, once from either side, which costs little at this
                // size.
                QVERIFY2(!child->geometry().intersects(other->geometry()),
                    qPrintable(child->objectName() + u" / "_s + other->objectName()));
            }
        }
    }
}

void TestWindowChannelsetAdd::addOpensTheDialog_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("unitsButton");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("popup");
    // GOBO1_SPIN is missing from the expected pop-up although the fixture has such a set on the
    // dimmer: an add offers the sub-attributes of the channel's attribute, not those its sets
    // happen to use.
    QTest::newRow("8-bit dimmer") << int(Dim) << u"RadioButtonFeatureDecimal"_s << u"(0-255)"_s
                                  << (QStringList {u"DIM"_s} + moreOfType());
    // Pan has a fine byte, so the dialog must choose the 16-bit units by itself and show the wider
    // range at both fields.
    QTest::newRow("16-bit pan") << int(Pan) << u"RadioButtonFeature16Bit"_s << u"(0-65535)"_s
                                << (QStringList {u"PAN"_s, u"PAN_ROTATE"_s} + moreOfType());
}

void TestWindowChannelsetAdd::addOpensTheDialog()
{
    QFETCH(int, channel);
    QFETCH(QString, unitsButton);
    QFETCH(QString, range);
    QFETCH(QStringList, popup);
    // The channel comes before the set, because clicking a channel refills the set list.
    clickChannel(channel);
    clickSet(0);
    // Set before the dialog opens, since the stored position is what it is placed by. A position
    // unlike the one it is moved to later keeps the two checks apart.
    m_editor->workspace().dialogPosition = QPoint(150, 120);
    mainButton("PushButtonAddRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"Add Function"_s);
    QCOMPARE(dialog->pos(), QPoint(150, 120));
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->ButtonAddedNewChanSet());
    QCOMPARE(dialog->UnitsAre16Bit(), channel == Pan);
    // The column holds a QString while control() takes a C string. The temporary byte array lives
    // until the end of the full expression, so the pointer stays valid for the lookup.
    QVERIFY(control<QRadioButton>(unitsButton.toLatin1().constData())->isChecked());
    QCOMPARE(control<QLabel>("LabelUnits1")->text(), range);
    QCOMPARE(control<QLabel>("LabelUnits2")->text(), range);
    QCOMPARE(control<QLabel>("LabelUID")->text(), uidOf(channel));
    auto *box = control<QComboBox>("PopupMenu1");
    QCOMPARE(entries(box), popup);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(control<QLabel>("LabelSubattributeDescription")->text(), description(popup.at(0)));
    for (const char *field : {"TextFieldName", "TextFieldDmxFrom", "TextFieldDmxTo"})
        QVERIFY(control<QLineEdit>(field)->text().isEmpty());
    QVERIFY(control<QCheckBox>("CheckBoxAutoCreate")->isChecked());
    QVERIFY(control<QPushButton>("PushButtonUpdateNew")->isVisible());
    // Return in a field presses the default button, so in add mode it saves and goes on to a
    // further set, while in edit mode it only saves; editShowsTheSetItself() checks the other
    // half.
    QVERIFY(control<QPushButton>("PushButtonUpdateNew")->isDefault());
    QVERIFY(!control<QPushButton>("PushButtonUpdate")->isDefault());
    // The new empty row stands below the clicked set, the only one selected.
    QCOMPARE(sets().selectedRows(), QList<int> {1});
    QVERIFY(sets().cellText(1, SetColumn::Label).isEmpty());
    // While it is open the list commands wait.
    QVERIFY(doc().isOpenOtherWindow);
    for (const char *name : {"PushButtonAddRow", "PushButtonEditRow", "PushButtonDeleteRow",
             "PushButtonDeleteAllRows", "PushButtonAddRowChannelset", "PushButtonEditRowChannelset",
             "PushButtonDeleteRowChannelset"})
        QVERIFY2(!mainButton(name)->isEnabled(), name);

    // Moved away from where it opened, so that the position found after the cancel can only have
    // been written by closing the dialog.
    dialog->move(210, 190);
    control<QPushButton>("PushButtonCancel")->click();
    QVERIFY(!openedDialog());
    QVERIFY(!doc().isOpenOtherWindow);
    QVERIFY(mainButton("PushButtonAddRowChannelset")->isEnabled());
    QCOMPARE(m_editor->workspace().dialogPosition, QPoint(210, 190));
    // The dimmer's own three sets, Closed, Wobble and Open, without the empty row that the add had
    // put in.
    QCOMPARE(sets().rowCount(), 3);
    QCOMPARE(setRow(QString()), -1);
}

void TestWindowChannelsetAdd::typedSetIsSaved()
{
    // The set is found by name because row numbers follow the list's order and not the order of
    // the XML.
    clickSet(setRow(u"Open"_s));
    mainButton("PushButtonAddRowChannelset")->click();
    QVERIFY(openedDialog());
    // The fields refuse what their filters refuse.
    typeInto("TextFieldName", u"Half.Open!"_s);
    // The letter and the minus are dropped as they are typed, so "1x2-8" arrives as 128. Likewise
    // the spaces vanish from "1 9 0", and the name loses its full stop and exclamation mark.
    typeInto("TextFieldDmxFrom", u"1x2-8"_s);
    typeInto("TextFieldDmxTo", u"1 9 0"_s);
    QCOMPARE(control<QLineEdit>("TextFieldName")->text(), u"HalfOpen"_s);
    QCOMPARE(control<QLineEdit>("TextFieldDmxFrom")->text(), u"128"_s);
    QCOMPARE(control<QLineEdit>("TextFieldDmxTo")->text(), u"190"_s);
    // The box is checked when an add opens, so one click clears it and the set must be stored as
    // manual.
    control<QCheckBox>("CheckBoxAutoCreate")->click();
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    // HalfOpen lands between Wobble at 100 and Open at 255 because storedSets() sorts by the first
    // value. The other three are listed too, to show that the save left them as they were.
    QCOMPARE(storedSets(uidOf(Dim)),
        (QStringList {u"DIM Closed 0 0 auto"_s, u"GOBO1_SPIN Wobble 100 200 auto"_s,
            u"DIM HalfOpen 128 190 manual"_s, u"DIM Open 255 255 auto"_s}));
    // After the save the document's current set row must point at the new set, wherever the order
    // of the list has put it.
    QCOMPARE(sets().cellText(doc().mRowChannelset, SetColumn::Label), u"HalfOpen"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowChannelsetAdd::units_data()
{
    // Each row gives what is typed and either the stored values or the expected message; an empty
    // message means the save must succeed. The stored values are in the channel's own resolution,
    // whatever the entry units were.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("unitsButton");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    const QString decimal = u"RadioButtonFeatureDecimal"_s;
    const QString percent = u"RadioButtonFeaturePercent"_s;
    const QString sixteen = u"RadioButtonFeature16Bit"_s;
    QTest::newRow("8-bit channel, 8Bit, full range")
        << int(Dim) << decimal << u"0"_s << u"255"_s << u"0 255"_s << QString();
    // 255 is the last value that fits the 8-bit units, so 256 is the nearest one that must be
    // refused.
    QTest::newRow("8-bit channel, 8Bit, to 256")
        << int(Dim) << decimal << u"0"_s << u"256"_s << QString() << kToOutOfRange;
    // The last value is not looked at while the first is out of range.
    QTest::newRow("8-bit channel, 8Bit, from 256")
        << int(Dim) << decimal << u"256"_s << u"999"_s << QString() << kFromOutOfRange;
    // Half of 255 is 127.5 and is stored as 127: the fraction is dropped, not rounded up. The
    // 16-bit row below does the same, 32767.5 becoming 32767.
    QTest::newRow("8-bit channel, %, 50")
        << int(Dim) << percent << u"50"_s << u"50"_s << u"127 127"_s << QString();
    // Both values are too large, yet only the message for the first is expected, as in the row
    // above for 8-bit units.
    QTest::newRow("8-bit channel, %, 101")
        << int(Dim) << percent << u"101"_s << u"101"_s << QString() << kFromOutOfRange;
    // Entry units finer than the channel are scaled down: the top of the 16-bit range becomes 255,
    // the top of the 8-bit one.
    QTest::newRow("8-bit channel, 16Bit, 65535")
        << int(Dim) << sixteen << u"0"_s << u"65535"_s << u"0 255"_s << QString();
    // Going from 8 to 16 bits multiplies by 257, so 1 becomes 257 and 255 becomes 65535.
    // Multiplying by 256 would leave the top at 65280 and never reach full.
    QTest::newRow("16-bit channel, 8Bit, 255")
        << int(Pan) << decimal << u"1"_s << u"255"_s << u"257 65535"_s << QString();
    QTest::newRow("16-bit channel, %, 50")
        << int(Pan) << percent << u"50"_s << u"50"_s << u"32767 32767"_s << QString();
    QTest::newRow("16-bit channel, 16Bit, 65536")
        << int(Pan) << sixteen << u"0"_s << u"65536"_s << QString() << kToOutOfRange;
    // Empty numbers are read as 0 and are no error.
    QTest::newRow("empty fields") << int(Dim) << decimal << QString() << QString() << u"0 0"_s
                                  << QString();
}

void TestWindowChannelsetAdd::units()
{
    QFETCH(int, channel);
    QFETCH(QString, unitsButton);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    clickChannel(channel);
    // Taken before Add is pressed, so it serves both outcomes: one set more after a save, exactly
    // the same sets after a refusal.
    const QStringList before = storedSets(uidOf(channel));
    mainButton("PushButtonAddRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // The units are chosen before typing, so that the numbers are entered in the units under test.
    control<QRadioButton>(unitsButton.toLatin1().constData())->click();
    typeInto("TextFieldName", u"Typed"_s);
    typeInto("TextFieldDmxFrom", from);
    typeInto("TextFieldDmxTo", to);
    control<QPushButton>("PushButtonUpdate")->click();
    if (message.isEmpty()) {
        QVERIFY(!openedDialog());
        QVERIFY(m_editor->platform().messages.isEmpty());
        const int row = setRow(u"Typed"_s);
        QVERIFY(row >= 0);
        // The list is read here and the table just below, which shows that both took the new set.
        QCOMPARE(sets().cellText(row, SetColumn::DmxFrom) + u' '
                + sets().cellText(row, SetColumn::DmxTo),
            stored);
        QCOMPARE(storedSets(uidOf(channel)).size(), before.size() + 1);
        return;
    }
    QCOMPARE(m_editor->platform().messages, QStringList {message});
    // Nothing written; the dialog keeps the entries and points at the value.
    QVERIFY(openedDialog());
    QCOMPARE(control<QLineEdit>("TextFieldDmxFrom")->text(), from);
    QCOMPARE(control<QLineEdit>("TextFieldDmxTo")->text(), to);
    QCOMPARE(storedSets(uidOf(channel)), before);
    const char *field = message == kFromOutOfRange ? "TextFieldDmxFrom" : "TextFieldDmxTo";
    // Retried, because the focus may arrive only once the event loop has run after the message.
    QTRY_VERIFY(control<QLineEdit>(field)->hasFocus());
}

void TestWindowChannelsetAdd::moreOfTypeWidensTheList_data()
{
    // A row for DIMMER would not work: the test widens to that type in between, which needs its
    // entry to be in the list left by the row's own type.
    QTest::addColumn<QString>("presetType");
    QTest::addColumn<QStringList>("subattributes");
    QTest::newRow("GOBO") << u"GOBO"_s
                          << QStringList {u"ANIMATIONWHEEL"_s, u"ANIMATIONWHEEL_POS"_s,
                                 u"ANIMATIONWHEEL_POSROT"_s, u"ANIMATIONWHEEL_SPIN"_s, u"GOBO1"_s,
                                 u"GOBO1_POS"_s, u"GOBO1_POSROT"_s, u"GOBO1_SHAKE"_s,
                                 u"GOBO1_SPIN"_s, u"GOBO2"_s, u"GOBO2_POS"_s, u"GOBO2_POSROT"_s,
                                 u"GOBO2_SHAKE"_s, u"GOBO2_SPIN"_s, u"GOBO3"_s, u"GOBO3_SPIN"_s,
                                 u"MEDIASERVERINPUTDIRECTORYSELECT"_s,
                                 u"MEDIASERVERINPUTFILESELECT"_s};
    QTest::newRow("VIDEO") << u"VIDEO"_s
                           << QStringList {u"CAMERA_1"_s, u"VIDEOEFFECT1TYPE"_s, u"VIDEOOUTPUT"_s};
}

void TestWindowChannelsetAdd::moreOfTypeWidensTheList()
{
    QFETCH(QString, presetType);
    QFETCH(QStringList, subattributes);
    // The dimmer is the current channel, so neither GOBO nor VIDEO is the type the pop-up begins
    // with.
    mainButton("PushButtonAddRowChannelset")->click();
    QVERIFY(openedDialog());
    auto *box = control<QComboBox>("PopupMenu1");
    auto *label = control<QLabel>("LabelSubattributeDescription");
    // Choosing a "More of type" entry is a command and not a value: the list is replaced by the
    // sub-attributes of that type and its first one becomes current.
    box->setCurrentIndex(box->findText(u"More of type "_s + presetType + u"..."_s));
    QCOMPARE(entries(box), subattributes + moreOfType(presetType));
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(label->text(), description(subattributes.first()));
    // Another type from the widened list widens it again.
    box->setCurrentIndex(box->findText(u"More of type DIMMER..."_s));
    // DIMCURVE appears only now. It belongs to the preset type DIMMER, but the plain list for the
    // dimmer's attribute holds DIM alone.
    QCOMPARE(entries(box), (QStringList {u"DIM"_s, u"DIMCURVE"_s} + moreOfType(u"DIMMER"_s)));
    // A sub-attribute of any type can be saved for the channel.
    box->setCurrentIndex(box->findText(u"More of type "_s + presetType + u"..."_s));
    // The sub-attributes stand before the "More of type" entries, so size() - 1 is the last of
    // them; for GOBO that is index 17 out of 18. One further on would widen the list again instead
    // of choosing a value.
    box->setCurrentIndex(subattributes.size() - 1);
    QCOMPARE(label->text(), description(subattributes.last()));
    typeInto("TextFieldName", u"Other"_s);
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    // The numbers were left empty; only the sub-attribute is of interest. It is read from the
    // saved row, so the choice has reached the set and not just the pop-up.
    QCOMPARE(sets().cellText(setRow(u"Other"_s), SetColumn::SubAttribute), subattributes.last());
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowChannelsetAdd::whatsThis()
{
    mainButton("PushButtonAddRowChannelset")->click();
    QVERIFY(openedDialog());
    auto *help = control<QLabel>("LabelWhatsThis");
    QVERIFY(help->text().isEmpty());
    // The pop-up and the label itself must both show the hint. The casts give the two a common
    // type, which the braced list needs.
    for (QWidget *hovered :
        {static_cast<QWidget *>(control<QComboBox>("PopupMenu1")), static_cast<QWidget *>(help)}) {
        // Enter and leave are sent straight to the widget, so this part does not depend on where
        // the real pointer is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(hovered, &enter);
        QCOMPARE(help->text(), u"What's this?"_s);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hovered, &leave);
        QVERIFY(help->text().isEmpty());
    }
    // A choice from the open list ends with the pointer off the pop-up: the label goes.
    auto *box = control<QComboBox>("PopupMenu1");
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(box, &enter);
    // Four heights below the top of the pop-up is well outside it, about where an entry of an open
    // list would be clicked.
    QCursor::setPos(box->mapToGlobal(QPoint(box->width() / 2, box->height() * 4)));
    // Emitted by hand in place of opening the list. No leave event is sent, so the label can only
    // be cleared by the dialog looking at the pointer's position when a choice is made.
    emit box->activated(1);
    QVERIFY(help->text().isEmpty());
    // The label was just cleared, so it has to be brought back before the opposite case: with the
    // pointer still on the pop-up, a choice must leave the hint standing.
    QCoreApplication::sendEvent(box, &enter);
    QCursor::setPos(box->mapToGlobal(box->rect().center()));
    emit box->activated(0);
    QCOMPARE(help->text(), u"What's this?"_s);

    // The label acts as a link: clicking it sends one message, which is compared whole.
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(m_editor->platform().messages,
        QStringList {u"This is where you select the sort of visualisation that this attribute "
                     "performs in Vizora"_s});
}

void TestWindowChannelsetAdd::editShowsTheSetItself_data()
{
    // The last column is the name and the two numbers joined by spaces, in the order of the
    // fields.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("autoCreate");
    QTest::addColumn<QStringList>("popup");
    QTest::addColumn<QString>("fields");
    // PAN_ROTATE belongs to the channel's attribute, so it keeps its place as the second entry and
    // is made current there.
    QTest::newRow("second sub-attribute of the attribute")
        << int(Pan) << u"Spin"_s << true << (QStringList {u"PAN"_s, u"PAN_ROTATE"_s} + moreOfType())
        << u"Spin 40000 50000"_s;
    // A sub-attribute of another preset type is listed first, once.
    QTest::newRow("sub-attribute of another preset type")
        << int(Dim) << u"Wobble"_s << true
        << (QStringList {u"GOBO1_SPIN"_s, u"DIM"_s} + moreOfType()) << u"Wobble 100 200"_s;
    QTest::newRow("Auto-Create cleared")
        << int(Dim) << u"Open"_s << false << (QStringList {u"DIM"_s} + moreOfType())
        << u"Open 255 255"_s;
}

void TestWindowChannelsetAdd::editShowsTheSetItself()
{
    QFETCH(int, channel);
    QFETCH(QString, set);
    QFETCH(bool, autoCreate);
    QFETCH(QStringList, popup);
    QFETCH(QString, fields);
    clickChannel(channel);
    // An import gives sets with Auto-Create on, so the cleared case has to be made first. It is
    // written through the same command the edit layer offers, with all other values copied from
    // the row, so only the flag changes.
    if (!autoCreate) {
        // Stored with Auto-Create clear, as an earlier edit would leave it.
        SetInput input;
        // Tells the save which stored set it replaces. It must be taken while the row still shows
        // that set, before anything is written.
        input.opened = SetCommands(m_editor->edits()).openedSet(setRow(set));
        input.subattribute = sets().cellText(setRow(set), SetColumn::SubAttribute);
        input.name = set;
        input.dmxFrom = sets().cellText(setRow(set), SetColumn::DmxFrom);
        input.dmxTo = sets().cellText(setRow(set), SetColumn::DmxTo);
        input.autoCreate = false;
        QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);
    }
    // Read after the preparation above, so that it already holds "manual" for the case with the
    // flag cleared.
    const QStringList before = storedSets(uidOf(channel));
    const QString subattribute = sets().cellText(setRow(set), SetColumn::SubAttribute);
    // The row is looked up again by name and not kept, because the save above may have rebuilt the
    // list.
    clickSet(setRow(set));
    mainButton("PushButtonEditRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // The title is the same for an add and an edit. What tells them apart is
    // ButtonAddedNewChanSet() and the missing "Save and Add" button.
    QCOMPARE(dialog->windowTitle(), u"Add Function"_s);
    QVERIFY(!dialog->ButtonAddedNewChanSet());
    QVERIFY(!control<QPushButton>("PushButtonUpdateNew")->isVisible());
    QVERIFY(control<QPushButton>("PushButtonUpdate")->isDefault());
    auto *box = control<QComboBox>("PopupMenu1");
    QCOMPARE(entries(box), popup);
    QCOMPARE(box->currentText(), subattribute);
    QCOMPARE(control<QLabel>("LabelSubattributeDescription")->text(), description(subattribute));
    QCOMPARE(control<QCheckBox>("CheckBoxAutoCreate")->isChecked(), autoCreate);
    QCOMPARE(QStringList({control<QLineEdit>("TextFieldName")->text(),
                             control<QLineEdit>("TextFieldDmxFrom")->text(),
                             control<QLineEdit>("TextFieldDmxTo")->text()})
                 .join(u' '),
        fields);
    // Saving what the dialog shows changes nothing.
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    QCOMPARE(storedSets(uidOf(channel)), before);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowChannelsetAdd::saveAndAddCarriesTheSubattribute_data()
{
    // `widen` is the "More of type" entry to choose first, or empty when the sub-attribute is
    // already listed for the channel.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("widen");
    QTest::addColumn<QString>("subattribute");
    QTest::addColumn<QStringList>("popup");
    QTest::newRow("listed for the attribute")
        << int(Pan) << QString() << u"PAN_ROTATE"_s
        << (QStringList {u"PAN"_s, u"PAN_ROTATE"_s} + moreOfType());
    // After the save the pop-up is back to the channel's own short list, with the carried
    // sub-attribute put in front because it would otherwise not be there.
    QTest::newRow("from another preset type")
        << int(Dim) << u"More of type GOBO..."_s << u"GOBO1_SPIN"_s
        << (QStringList {u"GOBO1_SPIN"_s, u"DIM"_s} + moreOfType());
}

void TestWindowChannelsetAdd::saveAndAddCarriesTheSubattribute()
{
    QFETCH(int, channel);
    QFETCH(QString, widen);
    QFETCH(QString, subattribute);
    QFETCH(QStringList, popup);
    clickChannel(channel);
    clickSet(0);
    mainButton("PushButtonAddRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    auto *box = control<QComboBox>("PopupMenu1");
    // Must come before the next line: without the widening findText() would not find GOBO1_SPIN
    // and would give -1.
    if (!widen.isEmpty())
        box->setCurrentIndex(box->findText(widen));
    box->setCurrentIndex(box->findText(subattribute));
    typeInto("TextFieldName", u"First"_s);
    typeInto("TextFieldDmxFrom", u"7"_s);
    control<QPushButton>("PushButtonUpdateNew")->click();

    // Saved, and open again in add mode for a new row below it, on the same sub-attribute.
    QVERIFY(openedDialog());
    // The same dialog object is used again after "Save and Add", so the pointer taken above still
    // holds. The sub-attribute is carried over by the dialog itself, while the name is cleared.
    QCOMPARE(dialog->PersistantSubAttPopup(), subattribute);
    QVERIFY(dialog->ButtonAddedNewChanSet());
    QCOMPARE(entries(box), popup);
    QCOMPARE(box->currentText(), subattribute);
    QCOMPARE(control<QLabel>("LabelSubattributeDescription")->text(), description(subattribute));
    QVERIFY(control<QLineEdit>("TextFieldName")->text().isEmpty());
    const int first = setRow(u"First"_s);
    QVERIFY(first >= 0);
    // The new empty row goes directly below the set just saved, not at the end of the list.
    QCOMPARE(sets().selectedRows(), QList<int> {first + 1});
    QVERIFY(doc().isOpenOtherWindow);

    typeInto("TextFieldName", u"Second"_s);
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    QCOMPARE(sets().cellText(setRow(u"Second"_s), SetColumn::SubAttribute), subattribute);
    // Checks the first set as well, since carrying the choice over must not change what was
    // already stored.
    QCOMPARE(sets().cellText(setRow(u"First"_s), SetColumn::SubAttribute), subattribute);
}

void TestWindowChannelsetAdd::theDialogKeepsItsSet_data()
{
    using End = EditorFixture::VisitEnd;
    // The type of the second column must be known to Qt's meta-type system for addColumn() and
    // QFETCH to work with it.
    QTest::addColumn<bool>("edit");
    QTest::addColumn<End>("end");
    // Takes every way of ending a visit from the shared editor fixture, so a way added there is
    // tried here for an add without a change to this function.
    for (const auto &[name, end] : EditorFixture::visitEnds())
        QTest::addRow("add, %s", name) << false << end;
    QTest::newRow("edit, Save") << true << End::Save;
}

void TestWindowChannelsetAdd::theDialogKeepsItsSet()
{
    using End = EditorFixture::VisitEnd;
    QFETCH(bool, edit);
    QFETCH(End, end);
    // The sets of the dimmer before anything happens; they must be untouched at the end although
    // the dimmer is the current channel when the dialog is saved.
    const QStringList dimBefore = storedSets(uidOf(Dim));
    clickChannel(Pan);
    clickSet(0);
    mainButton(edit ? "PushButtonEditRowChannelset" : "PushButtonAddRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // The dialog remembers the channel it was opened for. That, and not the document's current
    // channel, decides where the set is stored.
    QCOMPARE(dialog->openedFor().uid, uidOf(Pan));
    typeInto("TextFieldName", u"Kept"_s);
    // Pan opens in 16-bit units, so 100 and 200 are stored as typed; in 8-bit units they would be
    // multiplied.
    typeInto("TextFieldDmxFrom", u"100"_s);
    typeInto("TextFieldDmxTo", u"200"_s);

    // The user clicks the dimmer meanwhile, and one of its sets.
    clickChannel(Dim);
    // Makes sure that the click really changed the current channel while the dialog was open;
    // otherwise the rest would pass without testing anything.
    QCOMPARE(doc().mUIDCurrent, uidOf(Dim));
    clickSet(1);

    // Ends the visit in the way the row names, so one body serves saving, cancelling and the other
    // ends.
    m_editor->endVisit(*dialog, end);

    QVERIFY(!openedDialog());
    QVERIFY(!doc().isOpenOtherWindow);
    QVERIFY(m_editor->platform().messages.isEmpty());
    // Only after these two is the stored content compared. For the other ends it is enough that no
    // set called Kept is listed.
    if (end == End::Save || end == End::Cancel) {
        QCOMPARE(storedSets(uidOf(Dim)), dimBefore);
        QStringList pan = {u"PAN min 0 0 auto"_s, u"PAN centre 32768 32768 auto"_s,
            u"PAN_ROTATE Spin 40000 50000 auto"_s};
        if (end == End::Save) {
            // Stored in the pan channel, which is shown again; an edit replaced the first set.
            if (edit)
                pan.removeFirst();
            // At 100 the new set sorts after "min" at 0 and before "centre" at 32768, hence index
            // 1. In the edit case "min" itself was replaced, so Kept comes first.
            pan.insert(edit ? 0 : 1, u"PAN Kept 100 200 auto"_s);
            QCOMPARE(doc().ListBoxDMXChannels().listIndex(), int(Pan));
            QCOMPARE(doc().mUIDCurrent, uidOf(Pan));
        }
        QCOMPARE(storedSets(uidOf(Pan)), pan);
    } else {
        QCOMPARE(setRow(u"Kept"_s), -1);
    }
}

void TestWindowChannelsetAdd::deletingTheOnlySetOpensTheDialog_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel restores the starting sets") << true;
    QTest::newRow("Save stores the replacement") << false;
}

void TestWindowChannelsetAdd::deletingTheOnlySetOpensTheDialog()
{
    QFETCH(bool, cancel);
    // The gobo channel is the one in the fixture with a single set, which the check on the next
    // line confirms.
    clickChannel(Gobo);
    QCOMPARE(sets().rowCount(), 1);
    clickSet(0);
    mainButton("PushButtonDeleteRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->ButtonAddedNewChanSet());
    QVERIFY(doc().userHasDeletedLastChannelSet);
    // The deletion is written at once, before the dialog is answered, so the channel has no stored
    // set while the dialog is open. The one row in the list is the empty one of the add.
    QVERIFY(storedSets(uidOf(Gobo)).isEmpty());
    QCOMPARE(sets().rowCount(), 1);
    QVERIFY(sets().cellText(0, SetColumn::Label).isEmpty());

    if (cancel) {
        control<QPushButton>("PushButtonCancel")->click();
        // The deleted set, Open from 0 to 9, does not come back. The channel gets a "min" and a
        // "max" at the two ends of its range, so that it is not left without sets.
        QCOMPARE(storedSets(uidOf(Gobo)),
            (QStringList {u"GOBO1 min 0 0 auto"_s, u"GOBO1 max 255 255 auto"_s}));
    } else {
        typeInto("TextFieldName", u"Only"_s);
        // The first value is left empty and is stored as 0, as in the "empty fields" row of
        // units_data().
        typeInto("TextFieldDmxTo", u"255"_s);
        control<QPushButton>("PushButtonUpdate")->click();
        QCOMPARE(storedSets(uidOf(Gobo)), QStringList {u"GOBO1 Only 0 255 auto"_s});
    }
    QVERIFY(!openedDialog());
    // The flag must be cleared on both ways out; left standing, it would carry this special case
    // over to a later visit.
    QVERIFY(!doc().userHasDeletedLastChannelSet);
    QCOMPARE(sets().rowCount(), cancel ? 2 : 1);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowChannelsetAdd::doubleClickEdits()
{
    ListBoxView *view = m_window->ListBoxChannelSets();
    const int row = setRow(u"Wobble"_s);
    const QPoint cell = view->visualRect(view->model()->index(row, SetColumn::Label)).center();
    // A real double click starts with a press and release that select the row;
    // QTest::mouseDClick() is preceded by that click here for the same reason.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->ButtonAddedNewChanSet());
    QCOMPARE(control<QLineEdit>("TextFieldName")->text(), u"Wobble"_s);
    // While the dialog is open, a double click on another set waits.
    const int other = setRow(u"Closed"_s);
    const QPoint otherCell
        = view->visualRect(view->model()->index(other, SetColumn::Label)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, otherCell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, otherCell);
    QCOMPARE(control<QLineEdit>("TextFieldName")->text(), u"Wobble"_s);
    // The second double click changes the selection at most. The row the dialog was opened for has
    // to stay, since the save goes by it.
    QCOMPARE(dialog->openedFor().row, row);
}

void TestWindowChannelsetAdd::setButtonsFollowFocusAndSelection()
{
    QPushButton *add = mainButton("PushButtonAddRowChannelset");
    QPushButton *edit = mainButton("PushButtonEditRowChannelset");
    QPushButton *remove = mainButton("PushButtonDeleteRowChannelset");
    ListBoxView *view = m_window->ListBoxChannelSets();
    // Reads the three buttons anew on each call, in the order add, edit, delete, which is also
    // what lets QTRY_COMPARE() wait for a change.
    const auto states = [&] {
        return QList<bool> {add->isEnabled(), edit->isEnabled(), remove->isEnabled()};
    };
    // With no set selected there is nothing to edit or delete, so only adding stays possible.
    sets().setListIndex(-1);
    // Runs the upkeep directly, so the first check need not wait for the timer. Further down,
    // QTRY_COMPARE() waits for the timer to do the same by itself.
    m_window->WarningTimerAction();
    QCOMPARE(states(), (QList<bool> {true, false, false}));

    // The list's focus enables all three at once and its loss disables them, until the
    // upkeep sets them by the selection again.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent to the view by hand, so the handler runs even when the window system has not made the
    // window active.
    QCoreApplication::sendEvent(view, &focusIn);
    QCOMPARE(states(), (QList<bool> {true, true, true}));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(view, &focusOut);
    QCOMPARE(states(), (QList<bool> {false, false, false}));
    QTRY_COMPARE(states(), (QList<bool> {true, false, false}));

    // A click on a set button leaves the focus on the list, so the click is not lost.
    m_window->activateWindow();
    // From here on real focus is used, and a widget gets it only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    clickSet(0);
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTRY_COMPARE(states(), (QList<bool> {true, true, true}));
    // A real mouse click and not click(), because the question is whether pressing the button
    // takes the focus away, disables the button and so swallows its own click.
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(openedDialog());
    QCOMPARE(states(), (QList<bool> {false, false, false}));
    // While the dialog is open the list's focus enables nothing.
    QCoreApplication::sendEvent(view, &focusIn);
    QCOMPARE(states(), (QList<bool> {false, false, false}));
}

void TestWindowChannelsetAdd::wheelMediaGivesTheSetASlot()
{
    // A colour wheel with its spin, and a gobo wheel.
    QVERIFY(importFixture(
        m_editor->workspace(), R"(<ORVO><FixtureType name="W" mode="1"><Modules><Module>
   <ChannelType attribute="COLOR1" coarse="1">
     <ChannelFunction subattribute="COLOR1" attribute="COLOR1" min_dmx_24="0" max_dmx_24="8421504">
     <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="9"/></ChannelFunction>
     <ChannelFunction subattribute="COLOR1_SPIN" attribute="COLOR1" min_dmx_24="8487297" max_dmx_24="16777215">
     <ChannelSet index="0" name="Spin" from_dmx="129" to_dmx="255"/></ChannelFunction></ChannelType>
   <ChannelType attribute="GOBO1" coarse="2"><ChannelFunction subattribute="GOBO1" attribute="GOBO1">
     <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="9"/></ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)")
                .ok);
    // The import has replaced the fixture, so the upkeep is run at once before the rows of the new
    // one are clicked.
    m_window->WarningTimerAction();
    clickChannel(0);
    clickSet(0);
    mainButton("PushButtonAddRowChannelset")->click();
    WindowChannelsetAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // Fetched once and used through all the visits below, which works because the dialog object is
    // kept and only shown again. The same goes for the slot editor's widgets.
    auto *wheelMedia = control<QPushButton>("PushButtonWheelMedia");
    auto *mediaName = control<QLabel>("LabelWheelMedia");
    // The row is there for the sub-attribute that selects the wheel's slots only.
    QVERIFY(wheelMedia->isVisible() && wheelMedia->isEnabled());
    QCOMPARE(mediaName->text(), u"set wheel media name"_s);
    auto *popup = control<QComboBox>("PopupMenu1");
    // COLOR1_SPIN turns the wheel and picks no slot, so the button must go and then come back with
    // COLOR1.
    popup->setCurrentIndex(popup->findText(u"COLOR1_SPIN"_s));
    QVERIFY(!wheelMedia->isVisible());
    popup->setCurrentIndex(popup->findText(u"COLOR1"_s));
    QVERIFY(wheelMedia->isVisible());

    // The slot editor starts on the wheel's first slot; a gel found by its name gives the
    // medium its name and colour.
    wheelMedia->click();
    WindowSlotEditor *editor = dialog->slotEditor();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->findChild<QSpinBox *>(u"SpinBoxSlot"_s)->value(), 1);
    QVERIFY(editor->findChild<QWidget *>(u"PushButtonColour"_s)->isVisible());
    // Typed in lower case to show that the search ignores case; the entry found reads "Primary
    // Red".
    QTest::keyClicks(editor->findChild<QLineEdit *>(u"TextFieldGelSearch"_s), u"primary red"_s);
    auto *gels = editor->findChild<QComboBox *>(u"PopupMenuGels"_s);
    QVERIFY(gels->count() >= 1);
    QVERIFY(gels->itemText(0).contains(u"Primary Red"_s));
    // Takes the first match found. The gel gives the medium a short name and a colour, and the
    // colour is shown as red, green and blue.
    editor->takeGel(0);
    QCOMPARE(editor->findChild<QLineEdit *>(u"TextFieldMediaName"_s)->text(), u"L106"_s);
    QCOMPARE(editor->findChild<QLabel *>(u"LabelColourText"_s)->text(), u"240 0 50"_s);
    editor->findChild<QPushButton *>(u"PushButtonSave"_s)->click();
    QVERIFY(!editor->isVisible());
    QCOMPARE(mediaName->text(), u"Slot 1: L106"_s);
    // The set, named after nothing yet, takes its medium's name.
    QCOMPARE(control<QLineEdit>("TextFieldName")->text(), u"L106"_s);
    // Continues after Open, which ends at 9, so the two sets do not overlap.
    typeInto("TextFieldDmxFrom", u"10"_s);
    typeInto("TextFieldDmxTo", u"19"_s);
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    const int red = setRow(u"L106"_s);
    // Slots are shown from 1 but exported from 0, so slot 1 here is index="0" in the XML below.
    // The cell's tag holds the slot's colour.
    QCOMPARE(sets().cellText(red, SetColumn::Slot), u"1"_s);
    QCOMPARE(sets().cellTag(red, SetColumn::Slot), u"240 0 50"_s);
    QVERIFY(m_editor->exported().contains(
        R"(<Slot index="0" media_name="L106" r="240" g="0" b="50"/>)"));

    // Edited again, the set shows its slot, and the editor starts on it.
    clickSet(red);
    mainButton("PushButtonEditRowChannelset")->click();
    QVERIFY(openedDialog());
    QCOMPARE(mediaName->text(), u"Slot 1: L106"_s);
    wheelMedia->click();
    QCOMPARE(editor->findChild<QLineEdit *>(u"TextFieldMediaName"_s)->text(), u"L106"_s);
    // The colour is optional, and for a gobo it is empty. Here it has to be there, read back from
    // the wheel and not left over from the first visit.
    QCOMPARE(editor->slot().colour->blue, 50);
    // Renames the medium only. The set already has a name and keeps L106, which is why it is still
    // found by that name at the end of this step.
    editor->findChild<QLineEdit *>(u"TextFieldMediaName"_s)->setText(u"Deep red"_s);
    editor->save();
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(m_editor->exported().contains(
        R"(<Slot index="0" media_name="Deep red" r="240" g="0" b="50"/>)"));
    QCOMPARE(sets().cellText(setRow(u"L106"_s), SetColumn::Slot), u"1"_s);

    // A new set's editor starts on the next slot; turned to a slot the wheel has, it shows
    // that slot's medium, so that saving keeps it; turned back, what it was given.
    clickSet(setRow(u"L106"_s));
    mainButton("PushButtonAddRowChannelset")->click();
    QVERIFY(openedDialog());
    // Typed before the editor opens, because the editor proposes the set's name for a medium that
    // has none yet.
    typeInto("TextFieldName", u"Amber"_s);
    wheelMedia->click();
    auto *number = editor->findChild<QSpinBox *>(u"SpinBoxSlot"_s);
    auto *medium = editor->findChild<QLineEdit *>(u"TextFieldMediaName"_s);
    // Slot 1 is taken by Deep red, so the editor proposes 2.
    QCOMPARE(number->value(), 2);
    QCOMPARE(medium->text(), u"Amber"_s);
    // Merely looking at another slot must neither lose what was entered for slot 2 nor overwrite
    // what slot 1 holds.
    number->setValue(1);
    QCOMPARE(medium->text(), u"Deep red"_s);
    QCOMPARE(editor->findChild<QLabel *>(u"LabelColourText"_s)->text(), u"240 0 50"_s);
    number->setValue(2);
    QCOMPARE(medium->text(), u"Amber"_s);
    editor->save();
    QVERIFY(dialog->slotGiven());
    // The slot was given for COLOR1: another sub-attribute's set does not take it.
    popup->setCurrentIndex(popup->findText(u"COLOR1_SPIN"_s));
    QVERIFY(!dialog->slotGiven());
    popup->setCurrentIndex(popup->findText(u"COLOR1"_s));
    // The number counts from 0, so 1 stands for the slot shown as 2. The slot was set aside and
    // not thrown away while another sub-attribute was chosen.
    QCOMPARE(dialog->slotGiven()->number, 1);
    control<QPushButton>("PushButtonCancel")->click();
    QVERIFY(!openedDialog());

    // A gobo's medium is its name alone.
    clickChannel(1);
    clickSet(0);
    mainButton("PushButtonAddRowChannelset")->click();
    QVERIFY(openedDialog());
    wheelMedia->click();
    QVERIFY(editor->isVisible());
    QVERIFY(!editor->findChild<QWidget *>(u"PushButtonColour"_s)->isVisible());
    QVERIFY(!editor->slot().colour);
    // Closes the slot editor alone; the set dialog behind it must stay open.
    editor->findChild<QPushButton *>(u"PushButtonCancel"_s)->click();
    QVERIFY(!editor->isVisible() && openedDialog());

    // Split into eight gobos, each on a slot of its own: one step.
    const QByteArray beforeSplit = m_editor->exported();
    typeInto("TextFieldName", u"Gobo"_s);
    typeInto("TextFieldDmxFrom", u"10"_s);
    typeInto("TextFieldDmxTo", u"89"_s);
    control<QPushButton>("PushButtonSplitInto")->click();
    WindowSplitSet *split = dialog->splitDialog();
    QVERIFY(split && split->isVisible());
    // Giving each part its own slot is the default for a sub-attribute that selects slots.
    QVERIFY(split->findChild<QCheckBox *>(u"CheckBoxOwnSlots"_s)->isChecked());
    split->findChild<QSpinBox *>(u"SpinBoxCount"_s)->setValue(8);
    // Two names for eight parts. The others are called after the typed set name and their
    // position, from "Gobo 3" to "Gobo 8"; the line break at the end adds no empty name.
    split->findChild<QPlainTextEdit *>(u"TextNames"_s)->setPlainText(u"Open\nDots\n"_s);
    split->findChild<QPushButton *>(u"PushButtonSplit"_s)->click();
    QVERIFY(!openedDialog());
    for (const QString &name : {u"Open"_s, u"Dots"_s, u"Gobo 3"_s, u"Gobo 8"_s})
        QVERIFY2(setRow(name) >= 0, qPrintable(name));
    QCOMPARE(sets().cellText(setRow(u"Gobo 8"_s), SetColumn::Slot), u"8"_s);
    // The range 10 to 89 has 80 values, so each of the eight parts is 10 wide and the last begins
    // at 10 + 7 * 10 = 80.
    QCOMPARE(sets().cellText(setRow(u"Gobo 8"_s), SetColumn::DmxFrom), u"80"_s);
    // One undo has to take back all eight sets together with their slots; a second step in the
    // history would leave the export different.
    m_editor->edits().history().undo();
    QCOMPARE(m_editor->exported(), beforeSplit);

    // The slot editor goes with the set dialog.
    clickSet(0);
    mainButton("PushButtonAddRowChannelset")->click();
    wheelMedia->click();
    QVERIFY(editor->isVisible());
    // Cancelled from the set dialog while the editor is still open, which must not leave the
    // editor standing without its set.
    control<QPushButton>("PushButtonCancel")->click();
    QVERIFY(!editor->isVisible());
}

void TestWindowChannelsetAdd::keysOfTheListsAndDialogs()
{
    ListBoxView *setList = m_window->ListBoxChannelSets();
    clickChannel(Dim);
    clickSet(setRow(u"Open"_s));
    // Return on the set list edits the set, Return in the dialog saves it.
    QTest::keyClick(setList, Qt::Key_Return);
    QVERIFY(openedDialog());
    QCOMPARE(control<QLineEdit>("TextFieldName")->text(), u"Open"_s);
    typeInto("TextFieldName", u"Full"_s);
    // In edit mode Save is the default button, so Return in the field presses it and the dialog
    // closes.
    QTest::keyClick(control<QLineEdit>("TextFieldName"), Qt::Key_Return);
    QVERIFY(!openedDialog());
    QVERIFY(setRow(u"Full"_s) >= 0);

    // Insert adds a set, Escape cancels the add.
    const int count = sets().rowCount();
    clickSet(setRow(u"Full"_s));
    QTest::keyClick(setList, Qt::Key_Insert);
    QVERIFY(openedDialog());
    QVERIFY(openedDialog()->ButtonAddedNewChanSet());
    // Sent to the field that is being typed in; the key has to reach the dialog from there.
    QTest::keyClick(control<QLineEdit>("TextFieldName"), Qt::Key_Escape);
    QVERIFY(!openedDialog());
    QCOMPARE(sets().rowCount(), count);

    // Delete deletes the current set, as the set "-" does.
    clickSet(setRow(u"Full"_s));
    QTest::keyClick(setList, Qt::Key_Delete);
    // Several sets are left, so no dialog opens here. Deleting the last one takes another way, see
    // deletingTheOnlySetOpensTheDialog().
    QCOMPARE(sets().rowCount(), count - 1);
    QCOMPARE(setRow(u"Full"_s), -1);

    // On the channel list: Return edits the channel, Escape cancels; Delete asks nothing more
    // than the "-" does and deletes the current channel.
    ListBoxView *channels = m_window->ListBoxDMXChannels();
    clickChannel(Pan);
    QTest::keyClick(channels, Qt::Key_Return);
    // The channel dialog is a class of its own, also kept after closing, so visibility is what
    // shows whether it is open.
    WindowDmxAdd *channelDialog = WindowDmxAdd::existingInstance();
    QVERIFY(channelDialog && channelDialog->isVisible());
    QTest::keyClick(channelDialog, Qt::Key_Escape);
    QVERIFY(!channelDialog->isVisible());
    // Return in a number field saves the channel as it stands.
    QTest::keyClick(channels, Qt::Key_Return);
    QVERIFY(channelDialog->isVisible());
    // Nothing was changed, so the channel's own numbers must pass the dialog's checks without a
    // message.
    QTest::keyClick(channelDialog->findChild<QLineEdit *>(u"TextFieldDmxCoarse"_s), Qt::Key_Return);
    QVERIFY(!channelDialog->isVisible());
    QVERIFY(m_editor->platform().messages.isEmpty());
    const int channelCount = doc().ListBoxDMXChannels().rowCount();
    clickChannel(Pan);
    QTest::keyClick(channels, Qt::Key_Delete);
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), channelCount - 1);
    // With a modifier the keys are the list's own.
    QTest::keyClick(channels, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), channelCount - 1);
}

// Makes a main() with a GUI application, which the widgets need. Because the Q_OBJECT class is
// defined in a source file, its moc file has to be included after it.
QTEST_MAIN(TestWindowChannelsetAdd)
#include "tst_windowchannelsetadd.moc"
