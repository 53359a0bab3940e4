/*
 * Opens the channel dialog from the main window's buttons and list, fills in its picker and checks
 * what saving, cancelling or another way of closing leaves in the document. The add button puts a
 * row into the list at once, and the dialog works on that row by its UID: a save stores the
 * picker's values there, a cancel takes the row out again. While the dialog is open,
 * isOpenOtherWindow is set and the add button is disabled. The dialog is not modal, so the list
 * selection can move meanwhile and must not decide which row is saved.
 */
#include "ListLookups.h"
#include "MainWindowTest.h"
#include "app/App.h"
#include "channel/ContainerControlAttributePicker.h"
#include "channel/WindowDmxAdd.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "editor/Window1.h"
#include "widgets/ListBoxView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWindowDmxAdd : public MainWindowTest
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void addOpensTheDialogAndSaveStores();
    // The edit button and a double click in the list are two ways in, and the same checks run for
    // both.
    void editOpensTheChannel_data();
    void editOpensTheChannel();
    void saveAndAddOpensTheNextChannel();
    void refusedSaveKeepsTheDialog();
    void typedPhysicalRangesReachTheFunction_data();
    void typedPhysicalRangesReachTheFunction();
    void colourShortcuts_data();
    void colourShortcuts();
    void startAddressAndHelp();
    void theDialogKeepsItsChannel_data();
    void theDialogKeepsItsChannel();

private:
    template <typename T> T *control(const char *name) const
    {
        // Both the object name and the type have to match, otherwise findChild() gives null. The
        // tests call this after the dialog has opened.
        return WindowDmxAdd::instance(*m_window)->findChild<T *>(QLatin1String(name));
    }
    QPushButton *mainButton(const char *name) const
    {
        return m_window->findChild<QPushButton *>(QLatin1String(name));
    }
    FixtureDocument &doc() { return m_editor->document(); }
    WindowDmxAdd *openedDialog()
    {
        // The dialog object can outlive its closing, so visibility is checked as well. A null
        // result therefore means either never made or currently hidden.
        WindowDmxAdd *dialog = WindowDmxAdd::existingInstance();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
};

void TestWindowDmxAdd::controls_data()
{
    // Columns are fetched by name and type in controls(), so a change here needs the same change
    // there. The geometry is relative to each widget's own parent.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    QTest::newRow("start address") << u"CheckBoxDmxBreak"_s << QRect(24, 12, 240, 22)
                                   << u"DMX Channel is a Start Address"_s << true;
    // The help label is visible but empty; its text comes while the mouse is over it or over the
    // check box.
    QTest::newRow("what's this") << u"LabelWhatsThis"_s << QRect(270, 12, 120, 22) << QString()
                                 << true;
    // An empty text stands for nothing to compare here: the test reads captions from buttons and
    // labels only.
    QTest::newRow("tabs") << u"TabPanel1"_s << QRect(12, 44, 556, 246) << QString() << true;
    QTest::newRow("picker") << u"ContainerControlAttributePicker1"_s << QRect(30, 80, 440, 196)
                            << QString() << true;
    // The colour buttons and the swatch exist from the start but are hidden, because a new channel
    // opens on the first tab and they belong to the Colour tab.
    QTest::newRow("cyan") << u"PushButton1"_s << QRect(146, 214, 52, 24) << u"Cyan"_s << false;
    QTest::newRow("red") << u"PushButton4"_s << QRect(314, 214, 52, 24) << u"Red"_s << false;
    QTest::newRow("white") << u"PushButton8"_s << QRect(314, 242, 52, 24) << u"White"_s << false;
    QTest::newRow("swatch") << u"RectangleColorDisplay"_s << QRect(380, 214, 52, 52) << QString()
                            << false;
    // The first channel of an empty fixture gets UID 1001. The label carries it without being
    // shown.
    QTest::newRow("uid") << u"LabelUID"_s << QRect(12, 300, 60, 20) << u"1001"_s << false;
    QTest::newRow("cancel") << u"PushButtonCancel"_s << QRect(256, 300, 90, 30) << u"Cancel"_s
                            << true;
    QTest::newRow("save") << u"PushButtonUpdate"_s << QRect(352, 300, 90, 30) << u"Save"_s << true;
    QTest::newRow("save and add") << u"PushButtonUpdateNew"_s << QRect(448, 300, 120, 30)
                                  << u"Save and Add"_s << true;
}

void TestWindowDmxAdd::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    // The dialog has to be open before visibility is read, since isVisible() is false for a child
    // of a hidden window.
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    QWidget *widget = dialog->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->isVisible(), shown);
    // QAbstractButton covers the check box as well as the push buttons, so one branch compares
    // both kinds.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
}

void TestWindowDmxAdd::addOpensTheDialogAndSaveStores()
{
    // Set before the dialog opens, because that is when the remembered position is applied. The
    // save further down writes the new position back to the same place.
    m_editor->workspace().dialogPosition = QPoint(150, 120);
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"Add Dmx Channel"_s);
    QCOMPARE(dialog->size(), WindowDmxAdd::kDesignSize);
    QCOMPARE(dialog->pos(), QPoint(150, 120));
    // The main window stays usable behind the dialog; the test that clicks another channel
    // meanwhile depends on this.
    QVERIFY(!dialog->isModal());
    // The title bar has no close button, so ending the visit goes through the dialog's own Cancel
    // and Save buttons, which also deal with the added row.
    QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    // Marks that the row was added for this visit. It is false when an existing channel is edited,
    // where Cancel must leave the row in place.
    QVERIFY(dialog->ButtonAddedNewRow());
    auto *tabs = control<QTabWidget>("TabPanel1");
    QStringList captions;
    for (int tab = 0; tab < tabs->count(); ++tab)
        captions << tabs->tabText(tab);
    // The order matters beyond the captions: other tests expect Position at index 1, Colour at 3
    // and Beam at 4.
    QCOMPARE(captions,
        (QStringList {u"Dimmer"_s, u"Position"_s, u"Gobo"_s, u"Colour"_s, u"Beam"_s, u"Focus"_s,
            u"Control"_s, u"Shapers"_s}));
    // The new channel has no attribute yet, and the main window says none.
    QVERIFY(!m_window->findChild<QLabel *>(u"LabelFunctions"_s)->text().contains(u"notSet"_s));
    // Every tab can be reached: the last one lies within the tab bar.
    QVERIFY(tabs->tabBar()->tabRect(tabs->count() - 1).right() < tabs->tabBar()->width());
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(control<QPushButton>("PushButtonUpdateNew")->isDefault());
    // The list was empty, so the first free DMX channel, 1, is offered.
    QCOMPARE(dialog->picker()->coarseText(), u"1"_s);
    // While it is open the list commands wait.
    QVERIFY(doc().isOpenOtherWindow);
    QVERIFY(!mainButton("PushButtonAddRow")->isEnabled());

    // Typed in lower case on purpose: the list below has to show DIM.
    dialog->picker()->setAttributeText(u"dim"_s);
    // Moved before saving, so the position remembered afterwards can be told from the one it
    // opened at.
    dialog->move(210, 190);
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    const ListTable &dmx = doc().ListBoxDMXChannels();
    QCOMPARE(columnTexts(dmx, DmxColumn::Attribute), QStringList {u"DIM"_s});
    QCOMPARE(dmx.cellText(0, DmxColumn::UID), u"1001"_s);
    // Saving also makes channel sets for the new channel, two in this case.
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 2);
    // Both the flag and the button have to be released when the dialog closes, or no further
    // channel could be added.
    QVERIFY(!doc().isOpenOtherWindow);
    QVERIFY(mainButton("PushButtonAddRow")->isEnabled());
    QCOMPARE(m_editor->workspace().dialogPosition, QPoint(210, 190));
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowDmxAdd::editOpensTheChannel_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("edit button") << false;
    QTest::newRow("double click") << true;
}

void TestWindowDmxAdd::editOpensTheChannel()
{
    QFETCH(bool, doubleClick);
    QVERIFY(!m_editor->storeChannel(u"DIM"_s).isEmpty());
    // Stored as 16 bit. DIM has taken channel 1, so PAN gets coarse 2 and fine 3, the numbers the
    // picker must show below.
    const QString pan = m_editor->storeChannel(u"PAN"_s, true);
    QVERIFY(!pan.isEmpty());
    ListTable &dmx = doc().ListBoxDMXChannels();
    // A value put straight into the list row; the picker must show it, which proves that it reads
    // the row that was opened.
    dmx.setCellText(1, DmxColumn::Highlight, u"77"_s);
    // The edit button works on the selected row, so PAN is selected first.
    dmx.setListIndex(1);
    if (doubleClick) {
        ListBoxView *view = m_window->ListBoxDMXChannels();
        // visualRect() gives a position within the viewport, so the mouse events go to the
        // viewport and not to the view itself.
        const QPoint cell = view->visualRect(view->model()->index(1, 2)).center();
        // A double click is a press that the second press of the pair follows.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    } else {
        mainButton("PushButtonEditRow")->click();
    }
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"Edit Dmx Channel"_s);
    QCOMPARE(dialog->mode(), DialogMode::Edit);
    QVERIFY(!dialog->ButtonAddedNewRow());
    // Tells the resolution the channel had when it was opened, here two DMX channels wide.
    QVERIFY(dialog->UnitsWere16Bit());
    QCOMPARE(dialog->channelUid(), pan);
    // The dialog opens on the tab that suits the channel's attribute: PAN leads to Position, index
    // 1. The workspace keeps a name for the tab that is not its caption.
    QCOMPARE(m_editor->workspace().channelDialogTab, u"POSITION"_s);
    QCOMPARE(control<QTabWidget>("TabPanel1")->currentIndex(), 1);
    ContainerControlAttributePicker *picker = dialog->picker();
    QCOMPARE(picker->attributeText(), u"PAN"_s);
    QCOMPARE(picker->coarseText(), u"2"_s);
    QCOMPARE(picker->fineText(), u"3"_s);
    QVERIFY(picker->is16Bit());
    QCOMPARE(picker->highlightText(), u"77"_s);
    // Save and Add is hidden when an existing channel is edited, so Save takes over as the default
    // button.
    QVERIFY(!control<QPushButton>("PushButtonUpdateNew")->isVisible());
    QVERIFY(control<QPushButton>("PushButtonUpdate")->isDefault());
    QVERIFY(!control<QCheckBox>("CheckBoxDmxBreak")->isChecked());

    // Cancel changes nothing and ends the edit.
    control<QPushButton>("PushButtonCancel")->click();
    QVERIFY(!openedDialog());
    // The row stays, as it was there before the dialog opened. In add mode the same button would
    // remove it.
    QCOMPARE(columnTexts(dmx, DmxColumn::Attribute), (QStringList {u"DIM"_s, u"PAN"_s}));
    QCOMPARE(dmx.cellText(1, DmxColumn::Fine), u"3"_s);
}

void TestWindowDmxAdd::saveAndAddOpensTheNextChannel()
{
    QVERIFY(!m_editor->storeChannel(u"PAN"_s, true).isEmpty());
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // The 16-bit PAN takes channels 1 and 2, so the next free one is 3.
    QCOMPARE(dialog->picker()->coarseText(), u"3"_s);
    dialog->picker()->setAttributeText(u"TILT"_s);
    control<QPushButton>("PushButtonUpdateNew")->click();

    // Saved, and open again in add mode for a new row below it.
    QVERIFY(openedDialog());
    // The pointer from before the save is still used here, so the test counts on the same dialog
    // object being opened again for the next row.
    QVERIFY(dialog->ButtonAddedNewRow());
    QCOMPARE(dialog->windowTitle(), u"Add Dmx Channel"_s);
    // TILT was saved on 3 with one DMX channel, so the next row is offered 4.
    QCOMPARE(dialog->picker()->coarseText(), u"4"_s);
    QVERIFY(dialog->picker()->attributeText().isEmpty());
    const ListTable &dmx = doc().ListBoxDMXChannels();
    // The row for the next channel is already in the list, without an attribute until it is saved.
    QCOMPARE(
        columnTexts(dmx, DmxColumn::Attribute), (QStringList {u"PAN"_s, u"TILT"_s, QString()}));
    QCOMPARE(dmx.listIndex(), 2);
    // The dialog must have moved on to the new row; if it kept the UID of TILT, the next save
    // would overwrite that channel.
    QCOMPARE(dialog->channelUid(), dmx.cellText(2, DmxColumn::UID));
    QVERIFY(doc().isOpenOtherWindow);
}

void TestWindowDmxAdd::refusedSaveKeepsTheDialog()
{
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // 0 is not a DMX channel number, so the save has to be refused even though the attribute is
    // valid.
    dialog->picker()->setCoarseText(u"0"_s);
    dialog->picker()->setAttributeText(u"DIM"_s);
    control<QPushButton>("PushButtonUpdate")->click();
    QCOMPARE(m_editor->platform().messages, QStringList {u"A Coarse Channel is required."_s});
    QVERIFY(openedDialog());
    QCOMPARE(dialog->picker()->attributeText(), u"DIM"_s);
    // The focus may arrive only after pending events have run, so this check is repeated for a
    // while instead of being made once.
    QTRY_VERIFY(dialog->picker()->findChild<QLineEdit *>(u"TextFieldDmxCoarse"_s)->hasFocus());
    // The refusal comes before anything is written: the row has no attribute yet, while the picker
    // still holds the typed DIM for another try.
    QVERIFY(doc().ListBoxDMXChannels().cellText(0, DmxColumn::Attribute).isEmpty());
}

void TestWindowDmxAdd::typedPhysicalRangesReachTheFunction_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("entry1");
    QTest::addColumn<QString>("entry2");
    QTest::addColumn<QString>("physical");
    // An empty entry takes the cue text's value; a typed one replaces it.
    QTest::newRow("PAN typed") << u"PAN"_s << u"360"_s << QString() << u"-180 180"_s;
    QTest::newRow("PAN empty") << u"PAN"_s << QString() << QString() << u"-270 270"_s;
    // PAN and TILT take one entry for the whole travel, split evenly around zero: 200 becomes -100
    // to 100, just as 360 becomes -180 to 180.
    QTest::newRow("TILT typed") << u"TILT"_s << u"200"_s << QString() << u"-100 100"_s;
    // ZOOM takes its two ends separately, and they are stored as typed, without halving.
    QTest::newRow("ZOOM typed") << u"ZOOM"_s << u"8"_s << u"42"_s << u"8 42"_s;
}

void TestWindowDmxAdd::typedPhysicalRangesReachTheFunction()
{
    QFETCH(QString, attribute);
    QFETCH(QString, entry1);
    QFETCH(QString, entry2);
    QFETCH(QString, physical);
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // The attribute comes first, because it decides which physical entries the picker offers; the
    // loop checks that the one it needs is visible.
    dialog->picker()->setAttributeText(attribute);
    for (const auto &[name, text] :
        {std::pair {"TextFieldPhysEntry1", entry1}, std::pair {"TextFieldPhysEntry2", entry2}}) {
        // An empty text means that the user leaves the entry alone, so it is not touched and its
        // cue text still counts.
        if (text.isEmpty())
            continue;
        auto *field = control<QLineEdit>(name);
        QVERIFY(field && field->isVisible());
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    // The channel's starting function, as the export takes it.
    const QStringList ranges = m_editor->connection().column(
        u"SELECT DISTINCT CFT_CHANNELFUNCTION_PHYSFROM || ' ' || CFT_CHANNELFUNCTION_PHYSTO "
        "FROM channelfunction_table"_s);
    // Both ends are joined with a space, so one string checks the pair. A second, different range
    // in the table would add a line and fail the comparison.
    QCOMPARE(ranges, QStringList {physical});
}

void TestWindowDmxAdd::colourShortcuts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QColor>("swatch");
    QTest::addColumn<QString>("defaultValue");
    QTest::newRow("cyan mixes subtractively")
        << u"PushButton1"_s << u"COLORRGB1"_s << QColor(0, 255, 255) << u"0"_s;
    // Red and cyan both set COLORRGB1 but differ in the default value: 255 for red, 0 for cyan.
    // The button that was pressed therefore has to be remembered until the save, as the attribute
    // alone cannot tell them apart.
    QTest::newRow("red mixes additively")
        << u"PushButton4"_s << u"COLORRGB1"_s << QColor(255, 0, 0) << u"255"_s;
    QTest::newRow("amber") << u"PushButton7"_s << u"COLORRGB4"_s << QColor(255, 255, 150) << u"0"_s;
}

void TestWindowDmxAdd::colourShortcuts()
{
    QFETCH(QString, button);
    QFETCH(QString, attribute);
    QFETCH(QColor, swatch);
    QFETCH(QString, defaultValue);
    // Stored before the dialog opens, so that its two shortcuts, one for each way of mixing, are
    // already taken.
    QVERIFY(!m_editor->storeChannel(u"COLORRGB2"_s).isEmpty());
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    auto *tabs = control<QTabWidget>("TabPanel1");
    auto *pressed = control<QPushButton>(button.toLatin1().constData());
    // The dialog starts on the Dimmer tab, where the shortcuts are hidden; index 3 is Colour.
    QVERIFY(!pressed->isVisible());
    tabs->setCurrentIndex(3);
    QCOMPARE(m_editor->workspace().channelDialogTab, u"COLOR"_s);
    QVERIFY(pressed->isVisible());
    // The mix already stored has its buttons disabled and says why.
    for (const char *used : {"PushButton2", "PushButton5"}) {
        QVERIFY(!control<QPushButton>(used)->isEnabled());
        QCOMPARE(
            control<QPushButton>(used)->toolTip(), u"You have already used attribute COLORRGB2"_s);
    }
    QVERIFY(pressed->isEnabled());

    pressed->click();
    QCOMPARE(dialog->picker()->attributeText(), attribute);
    auto *rectangle = control<QFrame>("RectangleColorDisplay");
    QVERIFY(rectangle->isVisible());
    // The swatch shows its colour through the palette's window role, so that is where it is read.
    QCOMPARE(rectangle->palette().color(QPalette::Window), swatch);
    // Another tab hides the shortcuts and the swatch but keeps the shortcut pressed.
    tabs->setCurrentIndex(4);
    QVERIFY(!pressed->isVisible());
    QVERIFY(!rectangle->isVisible());
    // The shortcut is remembered by the button's caption, so changing a caption also changes the
    // value kept here.
    QCOMPARE(dialog->mLastColourButtonPressed(), pressed->text());
    QCOMPARE(m_editor->workspace().channelDialogTab, u"BEAM"_s);

    // The attribute is set again after the tab change, so the save does not depend on what that
    // change left in the picker.
    dialog->picker()->setAttributeText(attribute);
    control<QPushButton>("PushButtonUpdate")->click();
    QVERIFY(!openedDialog());
    const ListTable &sets = doc().ListBoxChannelSets();
    // Two channels are stored by now, yet the list holds two rows, as it does after saving a
    // single channel: it shows the sets of the current channel, not those of the whole fixture.
    QCOMPARE(sets.rowCount(), 2);
    // The default value is read from the cell's tag, not from its visible text.
    QCOMPARE(sets.cellTag(0, SetColumn::Default), defaultValue);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestWindowDmxAdd::startAddressAndHelp()
{
    QVERIFY(!m_editor->storeChannel(u"DIM"_s).isEmpty());
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    auto *box = control<QCheckBox>("CheckBoxDmxBreak");
    auto *help = control<QLabel>("LabelWhatsThis");
    QCOMPARE(box->toolTip(), u"Check this when you start a new DMX Break"_s);
    QVERIFY(help->text().isEmpty());
    // DIM has channel 1, so 2 is offered at first. This is the number that ticking the box has to
    // replace.
    QCOMPARE(dialog->picker()->coarseText(), u"2"_s);

    // The check box and the label both bring up the same hint. The casts give the two pointers one
    // common type for the list.
    for (QWidget *hovered : {static_cast<QWidget *>(box), static_cast<QWidget *>(help)}) {
        // Enter and leave events are sent directly, so the result does not depend on where the
        // real mouse pointer is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(hovered, &enter);
        QCOMPARE(help->text(), u"What's this?"_s);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hovered, &leave);
        QVERIFY(help->text().isEmpty());
    }
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(m_editor->platform().messages,
        QStringList {u"If you have a fixture that has 2 start addresses, e.g., a Dimmer and a "
                     "Scroller, check this box for the first Dmx channel of each portion."_s});

    // A new DMX break numbers from 1, and the saved row starts it.
    box->click();
    // The number goes from 2 to 1 as soon as the box is clicked, before anything is saved.
    QCOMPARE(dialog->picker()->coarseText(), u"1"_s);
    dialog->picker()->setAttributeText(u"PAN"_s);
    control<QPushButton>("PushButtonUpdate")->click();
    const ListTable &dmx = doc().ListBoxDMXChannels();
    // The break ends up in three places: the check and the tag of the saved row, and a flag in the
    // document.
    QVERIFY(dmx.cellCheck(1, DmxColumn::StartAddr));
    QCOMPARE(dmx.cellTag(1, DmxColumn::StartAddr), u"2"_s);
    QVERIFY(doc().mIsDmxBreak);
}

void TestWindowDmxAdd::theDialogKeepsItsChannel_data()
{
    using End = EditorFixture::VisitEnd;
    // The way of ending is a typed column, so the test gets the enum value itself and can branch
    // on it.
    QTest::addColumn<End>("end");
    QTest::addColumn<QStringList>("left");
    // What each way of ending the visit leaves in the list.
    const QMap<End, QStringList> left {{End::Save, {u"DIM"_s, u"TILT"_s, u"PAN"_s}},
        {End::Cancel, {u"DIM"_s, u"PAN"_s}}, {End::Import, {u"ZOOM"_s}}, {End::NewFixtureType, {}},
        {End::StartAgain, {}}};
    // The rows come from the shared list of endings, while the expected lists come from the map
    // above. An ending added there but not here would get an empty list as its expectation.
    for (const auto &[name, end] : EditorFixture::visitEnds())
        QTest::newRow(name) << end << left.value(end);
}

void TestWindowDmxAdd::theDialogKeepsItsChannel()
{
    using End = EditorFixture::VisitEnd;
    QFETCH(End, end);
    QFETCH(QStringList, left);
    QVERIFY(!m_editor->storeChannel(u"DIM"_s).isEmpty());
    const QString pan = m_editor->storeChannel(u"PAN"_s);
    QVERIFY(!pan.isEmpty());
    ListTable &dmx = doc().ListBoxDMXChannels();
    // The new row goes in below the selected one, so with DIM selected the order becomes DIM, the
    // new row, PAN.
    dmx.setListIndex(0);
    mainButton("PushButtonAddRow")->click();
    WindowDmxAdd *dialog = openedDialog();
    QVERIFY(dialog);
    // Noted now, because the click below moves the selection and the row can later be recognised
    // only by its UID.
    const QString added = dialog->channelUid();
    QCOMPARE(dmx.cellText(1, DmxColumn::UID), added);
    dialog->picker()->setAttributeText(u"TILT"_s);

    // The user clicks PAN in the list meanwhile.
    ListBoxView *view = m_window->ListBoxDMXChannels();
    // The added row has pushed PAN down from row 1 to row 2, so that is where the click has to go.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(2, 2)).center());
    // From here on the document's current channel is PAN while the dialog still belongs to the
    // added row. A save or cancel that went by the selection would hit the wrong channel.
    QCOMPARE(doc().mUIDCurrent, pan);

    m_editor->endVisit(*dialog, end);

    QVERIFY(!openedDialog());
    QVERIFY(!doc().isOpenOtherWindow);
    // Saving keeps all three channels, cancelling drops just TILT, and an import or a fresh start
    // replaces the old list altogether.
    QCOMPARE(columnTexts(dmx, DmxColumn::Attribute), left);
    if (end == End::Save) {
        QCOMPARE(dmx.cellText(1, DmxColumn::UID), added);
        QCOMPARE(dmx.cellText(2, DmxColumn::UID), pan);
        // The list alone is not proof enough: the stored records of PAN are read as well, to see
        // that TILT was not written over them.
        const SqlRows panRecords = guardedRead(m_editor->connection(),
            u"SELECT DISTINCT CHANNELTYPE_ATTRIBUTE_NAME FROM channeltype_table "
            "WHERE ACTUAL_UID = ?"_s,
            {pan.toLongLong()});
        QCOMPARE(panRecords.rows, QList<QStringList> {QStringList {u"PAN"_s}});
    } else if (end == End::Cancel) {
        // Exactly the added row went, and the row it was added below is selected.
        QCOMPARE(dmx.cellText(1, DmxColumn::UID), pan);
        // The selection goes back to DIM although PAN was clicked last.
        QCOMPARE(dmx.listIndex(), 0);
    }
    QVERIFY(m_editor->platform().messages.isEmpty());
}

// The tests build windows and widgets, which need a QApplication; with the Qt Widgets module in
// use, this macro creates one before it runs them.
QTEST_MAIN(TestWindowDmxAdd)
#include "tst_windowdmxadd.moc"
