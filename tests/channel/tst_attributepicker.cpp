/*
 * Drives a real, shown attribute picker with simulated keys and mouse clicks, and compares what
 * its widgets, accessors and change signal report with fixed expectations. Qt Test pairs a slot
 * with the slot of the same name ending in _data and runs it for each row, with init() and
 * cleanup() around each run, so a run starts with a new editor and no picker. A test first calls
 * openPicker(), which writes the preset type into the workspace before building the picker;
 * control() and its helpers dereference that picker, so they may not be used earlier. List
 * contents are also checked against AttributeCatalogue and the fixture's database, and database
 * errors are read back from the messages the fixture's platform collects.
 */
#include "EditorFixture.h"
#include "channel/ContainerControlAttributePicker.h"
#include "db/AttributeCatalogue.h"
#include "db/GuardedSql.h"
#include "edit/Workspace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestAttributePicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void captionsOverTheNumberFields();
    void listPerTab_data();
    void listPerTab();
    void tabChangeRefillsTheList();
    void typedTextFilters_data();
    void typedTextFilters();
    void containsPattern_data();
    void containsPattern();
    void typingTiltShowsItsRange();
    void physicalRows_data();
    void physicalRows();
    void typingPastZoomHidesAndEmptiesBothRows();
    void pressingTheBoxStartsAfresh();
    void choosingAnEntry();
    void databaseErrorKeepsTheList();
    void numberFieldsRefuseLetters_data();
    void numberFieldsRefuseLetters();
    void sixteenBitBox_data();
    void sixteenBitBox();
    void accessors();

private:
    // A shown picker on the tab of `presetType`.
    ContainerControlAttributePicker *openPicker(const QString &presetType);
    // Looks widgets up by object name, so renaming one in the picker breaks the tests. The result
    // is null when no child has both the name and the type T; asking for QWidget finds a control
    // of whatever widget class.
    template <typename T> T *control(const QString &name) { return m_picker->findChild<T *>(name); }
    QComboBox *attributeBox() { return control<QComboBox>(u"ComboBox1"_s); }
    QStringList listed();
    // Types `text` into the attribute box as the user would, over what it holds.
    void typeAttribute(const QString &text);

    // The picker is built on the workspace of this editor, so the editor must outlive it. Members
    // are destroyed in reverse order of declaration, which keeps that true even without cleanup().
    std::unique_ptr<EditorFixture> m_editor;
    std::unique_ptr<ContainerControlAttributePicker> m_picker;
};

namespace {

// The order counts in these lists: they are compared as whole QStringLists, so a right set of
// names in another order fails.
const QStringList kPosition {u"PAN"_s, u"TILT"_s, u"XYZ_X"_s, u"XYZ_Y"_s, u"XYZ_Z"_s};
const QStringList kGobo {u"GOBO1"_s, u"GOBO1_POS"_s, u"GOBO2"_s, u"GOBO2_POS"_s,
    u"ANIMATIONWHEEL"_s, u"ANIMATIONWHEEL_POS"_s, u"GOBO3"_s, u"MEDIASERVERINPUT"_s,
    u"MEDIASERVERINPUTDIRECTORY"_s};
const QStringList kFocus {u"ZOOM"_s, u"FOCUS"_s, u"FOCUSADJUST"_s};

// Replaces a field's text by typing, as the user would; an empty text deletes it.
void typeOver(QLineEdit *field, const QString &text)
{
    // With everything selected, the first key replaces the old text. QTest::keyClicks() with an
    // empty string sends no key at all, so deleting needs the Backspace below, which removes the
    // selection.
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

} // namespace

void TestAttributePicker::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
}

void TestAttributePicker::cleanup()
{
    // The picker goes first because it was built on the editor's workspace. A test that returned
    // early from a failed check is cleaned up here as well.
    m_picker.reset();
    m_editor.reset();
}

ContainerControlAttributePicker *TestAttributePicker::openPicker(const QString &presetType)
{
    // The tab has to be set before the picker is built: tests read the list straight after
    // opening, without any call that would refill it.
    m_editor->workspace().channelDialogTab = presetType;
    m_picker = std::make_unique<ContainerControlAttributePicker>(m_editor->workspace());
    m_picker->show();
    // QVERIFY returns without a value and cannot be used in a function that returns a pointer. A
    // window that does not appear in time is therefore reported as null, and the callers wrap the
    // call in QVERIFY.
    if (!QTest::qWaitForWindowExposed(m_picker.get()))
        return nullptr;
    return m_picker.get();
}

QStringList TestAttributePicker::listed()
{
    QStringList names;
    QComboBox *box = attributeBox();
    for (int i = 0; i < box->count(); ++i)
        names.append(box->itemText(i));
    return names;
}

void TestAttributePicker::typeAttribute(const QString &text)
{
    // Sends one key event per character, so the picker reacts to each intermediate text: "foc"
    // passes through "f" and "fo" first.
    typeOver(attributeBox()->lineEdit(), text);
}

void TestAttributePicker::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // True for controls that must start hidden. Those are the two physical range rows, which
    // DIMMER with an empty attribute box gives no reason to show.
    QTest::addColumn<bool>("hidden");

    QTest::newRow("attribute caption") << u"Label1"_s << u"QLabel"_s << u"Attribute:"_s << false;
    QTest::newRow("attribute box") << u"ComboBox1"_s << u"QComboBox"_s << QString() << false;
    QTest::newRow("channel caption") << u"Label2"_s << u"QLabel"_s << u"DMX Channel:"_s << false;
    QTest::newRow("coarse caption") << u"LabelDmxCoarse"_s << u"QLabel"_s << u"Coarse"_s << false;
    QTest::newRow("fine caption") << u"LabelDmxFine"_s << u"QLabel"_s << u"Fine"_s << false;
    QTest::newRow("coarse field") << u"TextFieldDmxCoarse"_s << u"QLineEdit"_s << QString()
                                  << false;
    QTest::newRow("fine field") << u"TextFieldDmxFine"_s << u"QLineEdit"_s << QString() << false;
    QTest::newRow("16-bit box") << u"CheckBox16Bit"_s << u"QCheckBox"_s << QString() << false;
    QTest::newRow("highlight caption") << u"Label3"_s << u"QLabel"_s << u"Highlight:"_s << false;
    QTest::newRow("highlight field")
        << u"TextFieldHighlight"_s << u"QLineEdit"_s << QString() << false;
    QTest::newRow("separator") << u"Separator1"_s << u"QFrame"_s << QString() << false;
    QTest::newRow("first range caption") << u"LabelPhys1"_s << u"QLabel"_s << QString() << true;
    QTest::newRow("first range field")
        << u"TextFieldPhysEntry1"_s << u"QLineEdit"_s << QString() << true;
    QTest::newRow("first range units") << u"LabelPhysUnits1"_s << u"QLabel"_s << QString() << true;
    QTest::newRow("second range caption") << u"LabelPhys2"_s << u"QLabel"_s << QString() << true;
    QTest::newRow("second range field")
        << u"TextFieldPhysEntry2"_s << u"QLineEdit"_s << QString() << true;
    QTest::newRow("second range units") << u"LabelPhysUnits2"_s << u"QLabel"_s << QString() << true;
}

void TestAttributePicker::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, hidden);

    QVERIFY(openPicker(u"DIMMER"_s));
    // Fetched as plain QWidget so that one test body serves all kinds; the casts below pick the
    // checks that suit the widget.
    auto *widget = control<QWidget>(name);
    QVERIFY2(widget, qPrintable(name));
    // className() gives the exact class, so a subclass with its own Q_OBJECT would fail here
    // although qobject_cast would accept it.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        QCOMPARE(box->text(), text);
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(field->text(), text);
    if (auto *box = qobject_cast<QComboBox *>(widget)) {
        QCOMPARE(box->currentText(), text);
        QVERIFY(box->isEditable());
        // An editable QComboBox has a completer by default, which would complete typed text inline
        // and disturb the filtering, where the text must stay exactly as typed.
        QCOMPARE(box->completer(), nullptr);
        // With the default policy, pressing Enter would add the typed text to the list as an entry
        // of its own.
        QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
    }
    // isHidden() tells whether the widget itself was hidden, independent of whether its window is
    // on screen.
    QCOMPARE(widget->isHidden(), hidden);
    // The channel dialog embeds the panel at its design size: nothing may stick out.
    QVERIFY2(QRect(QPoint(0, 0), ContainerControlAttributePicker::kDesignSize)
                 .contains(widget->geometry()),
        qPrintable(name));
    QCOMPARE(m_picker->size(), ContainerControlAttributePicker::kDesignSize);
}

void TestAttributePicker::captionsOverTheNumberFields()
{
    QVERIFY(openPicker(u"DIMMER"_s));
    for (const QString &name : {u"LabelDmxCoarse"_s, u"LabelDmxFine"_s}) {
        auto *label = control<QLabel>(name);
        QVERIFY(label);
        QCOMPARE(label->font().pointSize(), 9);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(75, 75, 75));
    }
    // Each caption sits right above its field.
    QCOMPARE(control<QLabel>(u"LabelDmxCoarse"_s)->geometry().left(),
        control<QLineEdit>(u"TextFieldDmxCoarse"_s)->geometry().left());
    QCOMPARE(control<QLabel>(u"LabelDmxFine"_s)->geometry().left(),
        control<QLineEdit>(u"TextFieldDmxFine"_s)->geometry().left());
    // bottom() is the last pixel row inside the label, so a label ending at 20 over a field
    // starting at 21 passes: touching is allowed, overlapping is not.
    QVERIFY(control<QLabel>(u"LabelDmxFine"_s)->geometry().bottom()
        < control<QLineEdit>(u"TextFieldDmxFine"_s)->geometry().top());
}

// Every attribute of the tab's preset type, once, most common first; the file lists some of
// them in another order.
void TestAttributePicker::listPerTab_data()
{
    QTest::addColumn<QString>("presetType");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Dimmer") << u"DIMMER"_s << QStringList {u"DIM"_s, u"DIMCURVE"_s};
    QTest::newRow("Position") << u"POSITION"_s << kPosition;
    QTest::newRow("Gobo") << u"GOBO"_s << kGobo;
    QTest::newRow("Colour") << u"COLOR"_s
                            << QStringList {u"COLORRGB1"_s, u"COLORRGB2"_s, u"COLORRGB3"_s,
                                   u"COLORRGB4"_s, u"COLORRGB5"_s, u"COLOR1"_s, u"COLOR2"_s,
                                   u"CTO"_s, u"CTC"_s, u"CTB"_s, u"COLORMIXER"_s,
                                   u"COLORMIXMACRORATE"_s, u"HUE"_s, u"SATURATION"_s,
                                   u"BRIGHTNESS"_s, u"SCROLLER"_s};
    QTest::newRow("Beam") << u"BEAM"_s
                          << QStringList {u"SHUTTER"_s, u"IRIS"_s, u"FROST"_s, u"PRISMA1"_s,
                                 u"PRISMA1_POS"_s, u"PRISMA2"_s, u"PRISMA2_POS"_s, u"EFFECTWHEEL"_s,
                                 u"BEAMSHAPER"_s, u"BEAMSHAPER_POS"_s};
    QTest::newRow("Focus") << u"FOCUS"_s << kFocus;
    QTest::newRow("Control") << u"CONTROL"_s
                             << QStringList {u"LAMPCONTROL"_s, u"FIXTUREGLOBALRESET"_s, u"DUMMY"_s,
                                    u"MODE"_s, u"POSITIONMSPEED"_s, u"GLOBALMSPEED"_s, u"MACROS"_s,
                                    u"MACROS2"_s, u"EFFECTSPEED"_s, u"EFFECTMACROS"_s,
                                    u"FANMODE"_s};
    QTest::newRow("Shapers") << u"SHAPERS"_s
                             << QStringList {u"BLADE1A"_s, u"BLADE1B"_s, u"BLADE2A"_s, u"BLADE2B"_s,
                                    u"BLADE3A"_s, u"BLADE3B"_s, u"BLADE4A"_s, u"BLADE4B"_s,
                                    u"SHAPER_ROT"_s, u"SHAPER_MACROS"_s};
    // A preset type without rows gives an empty list and, as the test checks at its end, no
    // message; it is not treated as an error.
    QTest::newRow("unknown preset type") << u"NOSUCHTYPE"_s << QStringList();
}

void TestAttributePicker::listPerTab()
{
    QFETCH(QString, presetType);
    QFETCH(QStringList, expected);

    QVERIFY(openPicker(presetType));
    QCOMPARE(listed(), expected);
    // Filling the list chooses nothing.
    QCOMPARE(attributeBox()->currentText(), QString());
    // QComboBox makes the first entry current when entries are added to an empty box, so filling
    // has to leave the index at -1 deliberately. Otherwise opening the DIMMER tab would already
    // choose DIM.
    QCOMPARE(attributeBox()->currentIndex(), -1);

    // One entry per attribute of that preset type, however many sub-attributes it has.
    const SqlRows distinct = guardedRead(m_editor->connection(),
        u"SELECT COUNT(DISTINCT ATTRIBUTE_NAME) AS n "
        "FROM presettypes_table WHERE PRESETTYPE_NAME = ?"_s,
        {presetType});
    QVERIFY(distinct.ok);
    QCOMPARE(listed().size(), distinct.value(0, u"n"_s).toInt());
    // Asks the catalogue directly as well, which tells a wrong query apart from a picker that
    // fills its box wrongly.
    QCOMPARE(AttributeCatalogue::attributesOf(m_editor->connection(), presetType).names, expected);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

// The dialog empties the box when its tab changes; the list follows the new preset type even
// when the box was empty already.
void TestAttributePicker::tabChangeRefillsTheList()
{
    QVERIFY(openPicker(u"POSITION"_s));
    QCOMPARE(listed(), kPosition);

    m_editor->workspace().channelDialogTab = u"FOCUS"_s;
    // The box is already empty here, so clearing it changes no text. A refill that relied on a
    // text change alone would leave the POSITION names in place.
    m_picker->clearAttribute();
    QCOMPARE(listed(), kFocus);

    // Now the box holds text and a narrowed list when the tab changes, so clearing must both empty
    // the text and drop the filter. ZOOM is missing because it does not contain "foc".
    typeAttribute(u"foc"_s);
    QCOMPARE(listed(), (QStringList {u"FOCUS"_s, u"FOCUSADJUST"_s}));
    m_editor->workspace().channelDialogTab = u"GOBO"_s;
    m_picker->clearAttribute();
    QCOMPARE(attributeBox()->currentText(), QString());
    QCOMPARE(listed(), kGobo);
}

// Typed text narrows the list to the names containing it, in any letter case. The text is
// taken literally: wildcards and quotes match only themselves.
void TestAttributePicker::typedTextFilters_data()
{
    QTest::addColumn<QString>("presetType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    // These keep their relative order from kGobo: filtering removes names but does not re-sort
    // them.
    const QStringList goboPositions {u"GOBO1_POS"_s, u"GOBO2_POS"_s, u"ANIMATIONWHEEL_POS"_s};
    QTest::newRow("lower case ti on Position")
        << u"POSITION"_s << u"ti"_s << QStringList {u"TILT"_s};
    QTest::newRow("upper case TI on Position")
        << u"POSITION"_s << u"TI"_s << QStringList {u"TILT"_s};
    QTest::newRow("mixed case on Gobo, most common first")
        << u"GOBO"_s << u"PoS"_s << goboPositions;
    // The letters must be adjacent: SCROLLER holds both C and O but not "CO", and CTO is left out
    // for the same reason.
    QTest::newRow("several matches on Colour")
        << u"COLOR"_s << u"co"_s
        << QStringList {u"COLORRGB1"_s, u"COLORRGB2"_s, u"COLORRGB3"_s, u"COLORRGB4"_s,
               u"COLORRGB5"_s, u"COLOR1"_s, u"COLOR2"_s, u"COLORMIXER"_s, u"COLORMIXMACRORATE"_s};
    QTest::newRow("whole name") << u"FOCUS"_s << u"zoom"_s << QStringList {u"ZOOM"_s};
    QTest::newRow("name of another tab") << u"DIMMER"_s << u"pan"_s << QStringList();
    // As a wildcard the underscore would match any one character and list all five names, PAN and
    // TILT included.
    QTest::newRow("underscore alone is no wildcard")
        << u"POSITION"_s << u"_"_s << QStringList {u"XYZ_X"_s, u"XYZ_Y"_s, u"XYZ_Z"_s};
    // As a wildcard this would mean any character followed by P, and would also find the "NP" in
    // MEDIASERVERINPUT and MEDIASERVERINPUTDIRECTORY.
    QTest::newRow("underscore before a letter is no wildcard")
        << u"GOBO"_s << u"_p"_s << goboPositions;
    QTest::newRow("percent alone is no wildcard") << u"POSITION"_s << u"%"_s << QStringList();
    // As a wildcard the percent sign would let "1%pos" match GOBO1_POS.
    QTest::newRow("percent inside is no wildcard") << u"GOBO"_s << u"1%pos"_s << QStringList();
    QTest::newRow("backslash") << u"CONTROL"_s << u"\\"_s << QStringList();
    // A backslash passed on unescaped would act as the escape character, leaving a plain X that
    // the XYZ names contain.
    QTest::newRow("backslash before a letter") << u"POSITION"_s << u"\\X"_s << QStringList();
    QTest::newRow("apostrophe alone") << u"POSITION"_s << u"'"_s << QStringList();
    QTest::newRow("apostrophe after a name") << u"POSITION"_s << u"pan'"_s << QStringList();
    // Must be searched for as ordinary text. If it ended the string inside the SQL, the condition
    // would hold for each row and names would be listed.
    QTest::newRow("quoted condition") << u"POSITION"_s << u"' OR '1'='1"_s << QStringList();
}

void TestAttributePicker::typedTextFilters()
{
    QFETCH(QString, presetType);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    QVERIFY(openPicker(presetType));
    // Attached only after opening, so signals sent while the picker is built do not upset the
    // count below.
    QSignalSpy changed(m_picker.get(), &ContainerControlAttributePicker::attributeTextChanged);
    typeAttribute(typed);
    QCOMPARE(listed(), expected);
    // The typed text stays as typed, nothing chosen, the cursor after the last key.
    QCOMPARE(attributeBox()->currentText(), typed);
    QCOMPARE(m_picker->attributeText(), typed);
    QCOMPARE(attributeBox()->currentIndex(), -1);
    QCOMPARE(attributeBox()->lineEdit()->cursorPosition(), typed.size());
    // Every key refilled the list and told the dialog.
    QCOMPARE(changed.size(), typed.size());
    QCOMPARE(changed.last().at(0).toString(), typed);
    QCOMPARE(AttributeCatalogue::attributesOf(m_editor->connection(), presetType, typed).names,
        expected);
    // Comparing with an empty list, rather than testing isEmpty(), makes a failure print the
    // differing contents.
    QCOMPARE(m_editor->platform().messages, QStringList());

    // Deleting the text lists the whole tab again.
    typeAttribute(QString());
    QCOMPARE(listed(), AttributeCatalogue::attributesOf(m_editor->connection(), presetType).names);
}

void TestAttributePicker::containsPattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");

    // The outer percent signs are real wildcards that allow any text before and after; only those
    // within the typed text are escaped.
    QTest::newRow("plain") << u"TI"_s << u"%TI%"_s;
    // The text 50% becomes %50\%%: the escaped sign is literal and the last one is the closing
    // wildcard.
    QTest::newRow("percent") << u"50%"_s << u"%50\\%%"_s;
    QTest::newRow("underscore") << u"GOBO1_POS"_s << u"%GOBO1\\_POS%"_s;
    QTest::newRow("backslash") << u"A\\B"_s << u"%A\\\\B%"_s;
    QTest::newRow("backslash before percent") << u"\\%"_s << u"%\\\\\\%%"_s;
    // An apostrophe has no meaning within a pattern, so it is neither doubled nor escaped here.
    QTest::newRow("apostrophe") << u"O'K"_s << u"%O'K%"_s;
}

void TestAttributePicker::containsPattern()
{
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QCOMPARE(AttributeCatalogue::containsPattern(typed), pattern);
}

void TestAttributePicker::typingTiltShowsItsRange()
{
    QVERIFY(openPicker(u"POSITION"_s));
    auto *caption = control<QLabel>(u"LabelPhys1"_s);
    auto *entry = control<QLineEdit>(u"TextFieldPhysEntry1"_s);

    // Uses keyClicks() directly instead of typeAttribute(), because the next keys have to continue
    // this text rather than replace it.
    QTest::keyClicks(attributeBox()->lineEdit(), u"ti"_s);
    QCOMPARE(listed(), QStringList {u"TILT"_s});
    // A single remaining match is not enough to show a range row; the box must hold the whole
    // name.
    QVERIFY(entry->isHidden());

    QTest::keyClicks(attributeBox()->lineEdit(), u"lt"_s);
    QCOMPARE(m_picker->attributeText(), u"tilt"_s);
    QVERIFY(!entry->isHidden());
    QVERIFY(!caption->isHidden());
    QCOMPARE(caption->text(), u"Total physical range of Tilt:"_s);
    // The default is only a placeholder. The entry's text stays empty until the user types, so
    // callers can tell an untouched default from an entered value.
    QCOMPARE(entry->placeholderText(), u"270"_s);
    QCOMPARE(entry->text(), QString());
    QVERIFY(control<QLineEdit>(u"TextFieldPhysEntry2"_s)->isHidden());
}

// The rows an attribute shows, starting from the rows another attribute left. A text the table
// does not name hides both rows and empties them; PAN and TILT leave the second row alone.
void TestAttributePicker::physicalRows_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QStringList>("row1"); // caption, units, cue, entry; empty when hidden
    QTest::addColumn<QStringList>("row2");

    const QString degrees = u"(degrees)"_s;
    // Caption, units and cue; each test row appends the expected entry text as the fourth item,
    // which depends on what was typed before.
    const QStringList pan {u"Total physical range of Pan:"_s, degrees, u"540"_s};
    const QStringList tilt {u"Total physical range of Tilt:"_s, degrees, u"270"_s};
    const QStringList zoomMin {u"Zoom angle when Dmx value is minimum:"_s, degrees, u"14"_s};
    const QStringList zoomMax {u"Zoom angle when Dmx value is maximum:"_s, degrees, u"55"_s};
    const QStringList hidden;

    QTest::newRow("PAN") << QString() << u"PAN"_s << pan + QStringList {QString()} << hidden;
    QTest::newRow("pan in lower case")
        << QString() << u"pan"_s << pan + QStringList {QString()} << hidden;
    QTest::newRow("Tilt") << QString() << u"Tilt"_s << tilt + QStringList {QString()} << hidden;
    QTest::newRow("ZOOM") << QString() << u"ZOOM"_s << zoomMin + QStringList {QString()}
                          << zoomMax + QStringList {QString()};
    QTest::newRow("other attribute") << QString() << u"DIM"_s << hidden << hidden;
    // TILT and PAN share the first row, so the 90 entered for TILT survives while caption and cue
    // switch to Pan and 540.
    QTest::newRow("PAN keeps what was typed for TILT")
        << u"TILT"_s << u"PAN"_s << pan + QStringList {u"90"_s} << hidden;
    // ZOOM fills both rows, with 90 and 45. PAN rewrites only the first one, so the second still
    // shows the caption for the maximum zoom angle and its 45.
    QTest::newRow("PAN after ZOOM leaves the second row")
        << u"ZOOM"_s << u"PAN"_s << pan + QStringList {u"90"_s} << zoomMax + QStringList {u"45"_s};
    QTest::newRow("other attribute after ZOOM") << u"ZOOM"_s << u"FOCUS"_s << hidden << hidden;
    // Rows are chosen by the whole name, so a text that merely contains PAN counts as unknown and
    // clears them.
    QTest::newRow("a name containing PAN after PAN") << u"PAN"_s << u"PANX"_s << hidden << hidden;
    QTest::newRow("empty text after TILT") << u"TILT"_s << QString() << hidden << hidden;
}

void TestAttributePicker::physicalRows()
{
    QFETCH(QString, before);
    QFETCH(QString, attribute);
    QFETCH(QStringList, row1);
    QFETCH(QStringList, row2);

    QVERIFY(openPicker(u"POSITION"_s));
    QLineEdit *entries[2] = {
        control<QLineEdit>(u"TextFieldPhysEntry1"_s), control<QLineEdit>(u"TextFieldPhysEntry2"_s)};
    if (!before.isEmpty()) {
        m_picker->setAttributeText(before);
        // The user fills in the rows the first attribute showed.
        const QString typed[2] = {u"90"_s, u"45"_s};
        for (int row = 0; row < 2; ++row) {
            // Only a visible row can receive typing. After TILT the first entry gets 90 and the
            // second stays empty; after ZOOM both are filled.
            if (!entries[row]->isHidden())
                QTest::keyClicks(entries[row], typed[row]);
        }
    }

    m_picker->setAttributeText(attribute);
    const QStringList expected[2] = {row1, row2};
    for (int row = 0; row < 2; ++row) {
        const QString n = QString::number(row + 1);
        auto *caption = control<QLabel>(u"LabelPhys"_s + n);
        auto *units = control<QLabel>(u"LabelPhysUnits"_s + n);
        const QStringList &want = expected[row];
        // An empty expectation stands for a hidden row, whose caption, units and entry must then
        // be empty too. The items of such a list must not be read, hence the conditions below.
        const bool shown = !want.isEmpty();
        QCOMPARE(caption->isHidden(), !shown);
        QCOMPARE(entries[row]->isHidden(), !shown);
        QCOMPARE(units->isHidden(), !shown);
        QCOMPARE(caption->text(), shown ? want.at(0) : QString());
        QCOMPARE(units->text(), shown ? want.at(1) : QString());
        if (shown)
            QCOMPARE(entries[row]->placeholderText(), want.at(2));
        QCOMPARE(entries[row]->text(), shown ? want.at(3) : QString());
    }
    // The accessors must report what the entries hold, including empty text for a hidden row.
    QCOMPARE(m_picker->physicalEntry1Text(), entries[0]->text());
    QCOMPARE(m_picker->physicalEntry2Text(), entries[1]->text());
}

void TestAttributePicker::typingPastZoomHidesAndEmptiesBothRows()
{
    QVERIFY(openPicker(u"FOCUS"_s));
    typeAttribute(u"ZOOM"_s);
    auto *minimum = control<QLineEdit>(u"TextFieldPhysEntry1"_s);
    auto *maximum = control<QLineEdit>(u"TextFieldPhysEntry2"_s);
    QVERIFY(!minimum->isHidden());
    QVERIFY(!maximum->isHidden());
    QCOMPARE(minimum->placeholderText(), u"14"_s);
    QCOMPARE(maximum->placeholderText(), u"55"_s);
    QTest::keyClicks(minimum, u"10"_s);
    QTest::keyClicks(maximum, u"40"_s);
    QCOMPARE(m_picker->physicalEntry1Text(), u"10"_s);
    QCOMPARE(m_picker->physicalEntry2Text(), u"40"_s);

    // The cursor still stands after ZOOM, so this makes ZOOMX, which matches no name: the list
    // runs empty and both rows must go.
    QTest::keyClicks(attributeBox()->lineEdit(), u"X"_s);
    QCOMPARE(listed(), QStringList());
    for (const char *name : {"LabelPhys1", "TextFieldPhysEntry1", "LabelPhysUnits1", "LabelPhys2",
             "TextFieldPhysEntry2", "LabelPhysUnits2"}) {
        QVERIFY2(control<QWidget>(QLatin1String(name))->isHidden(), name);
    }
    QCOMPARE(m_picker->physicalEntry1Text(), QString());
    QCOMPARE(m_picker->physicalEntry2Text(), QString());
    QCOMPARE(control<QLabel>(u"LabelPhys2"_s)->text(), QString());
    QCOMPARE(control<QLabel>(u"LabelPhysUnits2"_s)->text(), QString());

    // Back to ZOOM: the rows come back empty, showing the defaults as cues.
    QTest::keyClick(attributeBox()->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!maximum->isHidden());
    QCOMPARE(minimum->text(), QString());
    QCOMPARE(maximum->text(), QString());
}

// A press into the attribute box empties it: the whole list of the tab, no range rows.
void TestAttributePicker::pressingTheBoxStartsAfresh()
{
    QVERIFY(openPicker(u"POSITION"_s));
    typeAttribute(u"tilt"_s);
    QTest::keyClicks(control<QLineEdit>(u"TextFieldPhysEntry1"_s), u"300"_s);
    // Created after the typing, so only the signals caused by the press are counted.
    QSignalSpy changed(m_picker.get(), &ContainerControlAttributePicker::attributeTextChanged);

    QTest::mouseClick(attributeBox()->lineEdit(), Qt::LeftButton);
    QCOMPARE(m_picker->attributeText(), QString());
    QCOMPARE(listed(), kPosition);
    QVERIFY(control<QLineEdit>(u"TextFieldPhysEntry1"_s)->isHidden());
    QCOMPARE(m_picker->physicalEntry1Text(), QString());
    // The dialog hears of the press with the text it found, then of the emptied text.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), u"tilt"_s);
    QCOMPARE(changed.at(1).at(0).toString(), QString());

    // A press on an empty box after a tab change also lists the new tab.
    m_editor->workspace().channelDialogTab = u"FOCUS"_s;
    // There is no text to clear this time and clearAttribute() is not called, so the press itself
    // must trigger the refill from the new tab.
    QTest::mouseClick(attributeBox()->lineEdit(), Qt::LeftButton);
    QCOMPARE(listed(), kFocus);
}

// Choosing from the list puts the name into the box, which narrows the list to it.
void TestAttributePicker::choosingAnEntry()
{
    QVERIFY(openPicker(u"FOCUS"_s));
    QSignalSpy changed(m_picker.get(), &ContainerControlAttributePicker::attributeTextChanged);
    QComboBox *box = attributeBox();
    box->showPopup();
    QAbstractItemView *view = box->view();
    // The popup may appear and close with a delay, so its state is polled instead of checked once.
    QTRY_VERIFY(view->isVisible());
    const QModelIndex zoom = view->model()->index(0, 0);
    QCOMPARE(zoom.data().toString(), u"ZOOM"_s);
    // Item views take mouse events on their viewport, and visualRect() is in viewport coordinates,
    // so the centre can be passed on directly.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(zoom).center());
    QTRY_VERIFY(!view->isVisible());

    QCOMPARE(m_picker->attributeText(), u"ZOOM"_s);
    QCOMPARE(listed(), QStringList {u"ZOOM"_s});
    QVERIFY(!control<QLineEdit>(u"TextFieldPhysEntry2"_s)->isHidden());
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toString(), u"ZOOM"_s);

    // Choosing the entry the box already reads changes no text, yet the dialog hears of it.
    changed.clear();
    box->showPopup();
    QTRY_VERIFY(view->isVisible());
    // The index has to be fetched again, since choosing ZOOM refilled the list and model indexes
    // do not outlive such changes. ZOOM is now the only entry.
    const QModelIndex only = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(only).center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(m_picker->attributeText(), u"ZOOM"_s);
    QVERIFY(!changed.isEmpty());
    // The number of signals is left open; what matters is that none of them carries another text,
    // such as an empty one from a refill.
    for (const QList<QVariant> &emitted : std::as_const(changed))
        QCOMPARE(emitted.at(0).toString(), u"ZOOM"_s);
}

// A failing query is shown and changes nothing: the list and the range rows stay.
void TestAttributePicker::databaseErrorKeepsTheList()
{
    QVERIFY(openPicker(u"FOCUS"_s));
    typeAttribute(u"zoom"_s);
    // Renaming the table makes the picker's next query fail while the connection itself keeps
    // working. It must come after "zoom" was typed, so that there is a list and a pair of rows to
    // preserve.
    QVERIFY(guardedWrite(
        m_editor->connection(), u"ALTER TABLE presettypes_table RENAME TO presettypes_moved"_s)
                .ok);
    QSignalSpy changed(m_picker.get(), &ContainerControlAttributePicker::attributeTextChanged);

    // With a working query, "zoomx" would match nothing, empty the list and hide the rows. Their
    // staying as they were shows that the failed read stopped the update.
    QTest::keyClicks(attributeBox()->lineEdit(), u"x"_s);
    QCOMPARE(m_editor->platform().messages,
        QStringList {u"DB Error: no such table: presettypes_table"_s});
    QCOMPARE(m_picker->attributeText(), u"zoomx"_s);
    QCOMPARE(listed(), QStringList {u"ZOOM"_s});
    QVERIFY(!control<QLineEdit>(u"TextFieldPhysEntry2"_s)->isHidden());
    // The box does read "zoomx", but the change is not announced after a failed query, unlike the
    // one signal per key seen when filtering succeeds.
    QCOMPARE(changed.size(), 0);
}

void TestAttributePicker::numberFieldsRefuseLetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("coarse") << u"TextFieldDmxCoarse"_s;
    QTest::newRow("fine") << u"TextFieldDmxFine"_s;
    QTest::newRow("highlight") << u"TextFieldHighlight"_s;
    QTest::newRow("first range") << u"TextFieldPhysEntry1"_s;
    QTest::newRow("second range") << u"TextFieldPhysEntry2"_s;
}

void TestAttributePicker::numberFieldsRefuseLetters()
{
    QFETCH(QString, name);
    QVERIFY(openPicker(u"FOCUS"_s));
    // ZOOM is the attribute that shows both range rows, so all five fields are visible and can
    // take keys.
    m_picker->setAttributeText(u"ZOOM"_s);
    auto *field = control<QLineEdit>(name);
    QVERIFY(field);
    QVERIFY(!field->isHidden());

    // Each unwanted key is dropped on its own and the digits around it are kept, leaving 1234. The
    // Backspace that follows shows that editing keys still get through.
    QTest::keyClicks(field, u"1a2B.3-x 4'%"_s);
    QCOMPARE(field->text(), u"1234"_s);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), u"123"_s);
}

// Steps: "coarse=N", "fine=N" and "highlight=N" type into the field (an empty value deletes
// its text), "tick" and "untick" click the 16-bit box.
void TestAttributePicker::sixteenBitBox_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("fine");
    QTest::addColumn<bool>("ticked");

    // The fine channel is the one after the coarse channel: 12 + 1 = 13.
    QTest::newRow("ticking derives the fine channel")
        << QStringList {u"coarse=12"_s, u"tick"_s} << u"13"_s << true;
    QTest::newRow("a new coarse channel re-derives it")
        << QStringList {u"coarse=12"_s, u"tick"_s, u"coarse=20"_s} << u"21"_s << true;
    // Typing 30 ticks the box by itself. The highlight value then triggers the derivation again,
    // which replaces the 30 with 12 + 1 = 13.
    QTest::newRow("a highlight value re-derives a typed fine channel")
        << QStringList {u"coarse=12"_s, u"fine=30"_s, u"highlight=5"_s} << u"13"_s << true;
    // With the box clear, neither the highlight value nor the new coarse channel may fill in a
    // fine channel.
    QTest::newRow("a coarse channel while clear leaves fine alone")
        << QStringList {u"coarse=12"_s, u"highlight=5"_s, u"coarse=40"_s} << QString() << false;
    // Typing 0 while the box is clear does not tick it, or the check before the "tick" step would
    // fail. The 0 still counts as text already there, so ticking does not replace it with 13.
    QTest::newRow("ticking keeps a fine channel already there")
        << QStringList {u"coarse=12"_s, u"fine=0"_s, u"tick"_s} << u"0"_s << true;
    QTest::newRow("ticking without a coarse channel")
        << QStringList {u"tick"_s} << QString() << true;
    // Coarse 0 is treated like a missing channel: the box stays ticked, but no fine channel 1 is
    // derived.
    QTest::newRow("ticking with coarse 0")
        << QStringList {u"coarse=0"_s, u"tick"_s} << QString() << true;
    QTest::newRow("clearing empties the fine channel")
        << QStringList {u"coarse=12"_s, u"tick"_s, u"untick"_s} << QString() << false;
    QTest::newRow("emptying the fine channel clears the box")
        << QStringList {u"coarse=12"_s, u"tick"_s, u"fine="_s} << QString() << false;
    QTest::newRow("typing a fine channel ticks the box")
        << QStringList {u"fine=7"_s} << u"7"_s << true;
    // Ticking gives 13, and typing 0 over it clears the box, which in turn empties the field. The
    // same 0 typed while the box is clear stays, as in the earlier row with fine 0.
    QTest::newRow("fine 0 while ticked clears the box and empties it")
        << QStringList {u"coarse=12"_s, u"tick"_s, u"fine=0"_s} << QString() << false;
}

void TestAttributePicker::sixteenBitBox()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, fine);
    QFETCH(bool, ticked);

    QVERIFY(openPicker(u"DIMMER"_s));
    auto *box = control<QCheckBox>(u"CheckBox16Bit"_s);
    for (const QString &step : std::as_const(steps)) {
        if (step == u"tick" || step == u"untick") {
            // click() only toggles, so the state is checked first. A wrong row, or an earlier step
            // that changed the box unexpectedly, then fails here instead of giving a misleading
            // end result.
            QCOMPARE(box->isChecked(), step == u"untick");
            box->click();
            continue;
        }
        const qsizetype equals = step.indexOf(u'=');
        // Rejects both a step without an equals sign (-1) and one without a field name (0).
        QVERIFY2(equals > 0, qPrintable(step));
        const QString field = step.left(equals);
        // For "fine=" this is an empty string, which typeOver() turns into deleting the field's
        // text.
        const QString value = step.mid(equals + 1);
        // Whatever is neither coarse nor fine goes to the highlight field, so a misspelt field
        // name in a row would not be noticed here.
        const QString name = field == u"coarse" ? u"TextFieldDmxCoarse"_s
            : field == u"fine"                  ? u"TextFieldDmxFine"_s
                                                : u"TextFieldHighlight"_s;
        typeOver(control<QLineEdit>(name), value);
    }
    QCOMPARE(m_picker->fineText(), fine);
    QCOMPARE(box->isChecked(), ticked);
    QCOMPARE(m_picker->is16Bit(), ticked);
}

// What the channel dialog and its opener use.
void TestAttributePicker::accessors()
{
    QVERIFY(openPicker(u"POSITION"_s));
    m_picker->setCoarseText(u"12"_s);
    QCOMPARE(control<QLineEdit>(u"TextFieldDmxCoarse"_s)->text(), u"12"_s);
    m_picker->setHighlightText(u"200"_s);
    QCOMPARE(m_picker->highlightText(), u"200"_s);
    // An opener editing a 16-bit channel sets its fine channel: the box follows.
    m_picker->setFineText(u"30"_s);
    QCOMPARE(m_picker->fineText(), u"30"_s);
    QVERIFY(m_picker->is16Bit());
    QCOMPARE(m_picker->coarseText(), u"12"_s);
    // Clearing the box through the accessor behaves like a click: it drops the 30, so setting it
    // again finds an empty field and derives 12 + 1 = 13 instead of bringing the 30 back.
    m_picker->set16Bit(false);
    QCOMPARE(m_picker->fineText(), QString());
    m_picker->set16Bit(true);
    QCOMPARE(m_picker->fineText(), u"13"_s);

    m_picker->setAttributeText(u"PAN"_s);
    QCOMPARE(m_picker->attributeText(), u"PAN"_s);
    QCOMPARE(control<QComboBox>(u"ComboBox1"_s)->currentText(), u"PAN"_s);
    QTest::keyClicks(control<QLineEdit>(u"TextFieldPhysEntry1"_s), u"360"_s);
    QCOMPARE(m_picker->physicalEntry1Text(), u"360"_s);

    // QApplication::focusWidget() reports a widget only while a window of the application is
    // active, so being shown is not enough for the focus checks.
    m_picker->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_picker.get()));
    // Fine comes before coarse so that each call has to move the focus; either field could
    // otherwise pass by already having it.
    m_picker->focusFine();
    QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(u"TextFieldDmxFine"_s));
    m_picker->focusCoarse();
    QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(u"TextFieldDmxCoarse"_s));
}

// Defines main() with the QApplication that widgets need and runs the private slots. The moc
// output is included below because the Q_OBJECT class is declared in this source file rather than
// in a header.
QTEST_MAIN(TestAttributePicker)
#include "tst_attributepicker.moc"
