/*
 * Drives the add, save, delete and cancel commands for channel sets and compares the set list, the
 * document's current-row fields and the rows stored in channeltype_table. A test selects one of
 * the imported channels, then lets addChannelSet or openedSet fill an OpenedSet, which the later
 * save or cancel is given back. That handle ties a dialog to its channel and set while the
 * selection moves underneath it, and several tests move the selection in between for this reason.
 * Deleting the last set adds a document flag that changes what the next cancel does.
 */
#include "EditorFixture.h"
#include "FixtureXml.h"
#include "ListLookups.h"
#include "channelset/commands/SetCommands.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A dimmer with its starting sets, a 16-bit pan whose middle set is not the starting "home" and
// a gobo wheel whose second set sits on wheel slot 3.
const QByteArray kThreeChannels
    = FixtureXml()
          .channel(u"DIM"_s, 1, uR"(default="0")"_s)
          .function(u"DIM"_s)
          .set(u"Closed"_s, 0, 0)
          .set(u"Open"_s, 255, 255)
          .channel(u"PAN"_s, 2, uR"(fine="3" default="32768")"_s)
          .function(u"PAN"_s)
          .set(u"min"_s, 0, 0)
          .set(u"centre"_s, 32768, 32768)
          .set(u"max"_s, 65535, 65535)
          .channel(u"GOBO1"_s, 4, uR"(default="5")"_s)
          .function(u"GOBO1"_s)
          .set(u"Open"_s, 0, 9)
          .set(u"Dots"_s, 10, 19, uR"(slot_index="2" slot_from="10" slot_to="19")"_s);

// Rows of the DMX channel list, so they must follow the order of the channel() calls above. Test
// data casts them with int(), because QTest checks a value's type against its column's.
enum Channel { Dim = 0, Pan = 1, Gobo = 2 };

} // namespace

// The channel set commands run as the dialog runs them, without any window.
class TestSetCommands : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and again before each data row, so no row sees
    // sets that another row stored.
    void init();
    void cleanup() { m_editor.reset(); }

    void addPlacesAnEmptyRow_data();
    void addPlacesAnEmptyRow();
    void addNeedsAChannel();
    void saveStoresTheAddedSet();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void editKeepsWhatTheDialogDoesNotShow();
    void saveWritesTheSetItWasOpenedFor_data();
    void saveWritesTheSetItWasOpenedFor();
    void firstSetOfASubattributeGetsItsFunction_data();
    void firstSetOfASubattributeGetsItsFunction();
    void cancelRemovesOnlyTheAddedRow_data();
    void cancelRemovesOnlyTheAddedRow();
    void deleteStoresTheRest_data();
    void deleteStoresTheRest();
    void deletingTheOnlySetAndCancelling();
    void theRestoreIsOnlyForTheDialogTheDeletionOpened_data();
    void theRestoreIsOnlyForTheDialogTheDeletionOpened();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    ListTable &sets() { return doc().ListBoxChannelSets(); }
    QString uidOf(int row) { return doc().ListBoxDMXChannels().cellText(row, DmxColumn::UID); }
    void select(int row) { selectAfresh(doc().ListBoxDMXChannels(), row); }
    // The set row whose label is `name`, -1 when the list shows none.
    int setRow(const QString &name) { return rowWithText(sets(), SetColumn::Label, name); }
    // Add, then Save with the given fields at the channel's own resolution.
    EditResult addAndSave(const QString &subattribute, const QString &name, const QString &from,
        const QString &to, bool autoCreate = true)
    {
        SetInput input;
        SetCommands(m_editor->edits()).addChannelSet(&input.opened);
        input.subattribute = subattribute;
        input.name = name;
        input.dmxFrom = from;
        input.dmxTo = to;
        input.autoCreate = autoCreate;
        // Chosen for the channel selected at this moment: PAN with its fine channel gives
        // SixteenBit, DIM and GOBO1 give Decimal.
        input.units = sixteenBitChannel() ? DmxNotation::SixteenBit : DmxNotation::Decimal;
        return SetCommands(m_editor->edits()).saveChannelSet(input);
    }
    // Judged by the document's fine channels, which belong to the selected channel, so the answer
    // changes with select().
    bool sixteenBitChannel() { return !doc().mAttributeFineDmxChannels.isEmpty(); }
    // The sets of the channel `uid` as stored, in the order of their first value: "sub name
    // from to slot auto|manual default" each.
    QStringList storedSets(const QString &uid);

    std::unique_ptr<EditorFixture> m_editor;
};

QStringList TestSetCommands::storedSets(const QString &uid)
{
    // Read from the database and not from the list, so a test can tell a stored set from a row
    // that is merely shown. CASE turns anything but the text 'false', NULL included, into 'auto'.
    // The CAST sorts by number: as text, 255 would come before 30. The name settles equal first
    // values.
    const SqlRows rows = guardedRead(m_editor->connection(),
        u"SELECT CHANNELFUNCTION_SUBATTRIBUTE, CHANNELSET_NAME, CHANNELSET_FROM_DMX, "
        "CHANNELSET_TO_DMX, CHANNELSET_SLOT_INDEX, "
        "CASE CHANNELSET_AUTO_CREATE WHEN 'false' THEN 'manual' ELSE 'auto' END, "
        "CHANNELTYPE_DEFAULT "
        "FROM channeltype_table WHERE ACTUAL_UID = ? "
        "ORDER BY CAST(CHANNELSET_FROM_DMX AS INTEGER), CHANNELSET_NAME"_s,
        {uid.toLongLong()});
    QStringList sets;
    // Gives lines such as "PAN min 0 0 - auto 32768", where "-" is a set without a wheel slot.
    // deleteStoresTheRest() cuts the name out by position, so the set names used there must be
    // single words.
    for (const QStringList &row : rows.rows)
        sets << row.join(u' ');
    return sets;
}

void TestSetCommands::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    QVERIFY(importFixture(m_editor->workspace(), kThreeChannels).ok);
}

void TestSetCommands::addPlacesAnEmptyRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("placed");
    // The pan channel shows min, centre and max.
    QTest::newRow("below the first set") << 0 << 1;
    QTest::newRow("below the middle set") << 1 << 2;
    QTest::newRow("below the last set") << 2 << 3;
    // From here on the current row names no set. Current + 1 would give 4, 8 and 0, but the new
    // row has to land at 3, the end of the list, each time.
    QTest::newRow("current row is the row count") << 3 << 3;
    QTest::newRow("stale row past the end") << 7 << 3;
    QTest::newRow("no current row") << -1 << 3;
}

void TestSetCommands::addPlacesAnEmptyRow()
{
    QFETCH(int, current);
    QFETCH(int, placed);
    select(Pan);
    const QStringList before = storedSets(uidOf(Pan));
    // Set directly and after select(), which lets the test hand over values such as 7 or -1 that
    // match no row of the list.
    doc().mRowChannelset = current;
    OpenedSet added;
    QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&added).ok);
    QCOMPARE(added.row, placed);
    QVERIFY(added.added);
    QCOMPARE(added.uid, uidOf(Pan));
    QCOMPARE(sets().rowCount(), 4);
    for (int column = 0; column < sets().columnCount(); ++column)
        QVERIFY(sets().cellText(placed, column).isEmpty());
    // The list's selection and the document's current row are kept apart, so both have to move to
    // the new row.
    QCOMPARE(sets().selectedRows(), QList<int> {placed});
    QCOMPARE(doc().mRowChannelset, placed);
    // The row is the dialog's until it saves: nothing is stored yet.
    QCOMPARE(storedSets(uidOf(Pan)), before);
}

void TestSetCommands::addNeedsAChannel()
{
    QVERIFY(m_editor->edits().newFixtureType().ok);
    OpenedSet added;
    // Without a channel the command still reports ok and tells the outcome through the row alone:
    // -1 and an empty list. A caller that looks only at ok would take this for an added row.
    QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&added).ok);
    QCOMPARE(added.row, -1);
    QCOMPARE(sets().rowCount(), 0);
}

void TestSetCommands::saveStoresTheAddedSet()
{
    select(Gobo);
    // The new row opens at row 1, between Open and Dots, while its values 20 to 29 belong last.
    // The save has to move it, and the checks below expect it at row 2.
    doc().mRowChannelset = 0;
    QVERIFY(addAndSave(u"GOBO1"_s, u"Star"_s, u"20"_s, u"29"_s, false).ok);
    // Stored with the channel's default and no wheel slot, and shown in the list in set order
    // with the saved set selected.
    QCOMPARE(storedSets(uidOf(Gobo)),
        (QStringList {u"GOBO1 Open 0 9 - auto 5"_s, u"GOBO1 Dots 10 19 3 auto 5"_s,
            u"GOBO1 Star 20 29 - manual 5"_s}));
    QCOMPARE(
        columnTexts(sets(), SetColumn::Label), (QStringList {u"Open"_s, u"Dots"_s, u"Star"_s}));
    QCOMPARE(sets().selectedRows(), QList<int> {2});
    QCOMPARE(doc().mRowChannelset, 2);
    QVERIFY(!sets().cellCheck(2, SetColumn::AutoCreate));
    QCOMPARE(doc().mSubAttributeChannelSets, u"GOBO1"_s);
    QCOMPARE(doc().subAttributeCurrent(), u"GOBO1"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestSetCommands::refusedSaveWritesNothing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    const QString fromMessage
        = u"Dmx From value is out of range for the units selected by the radio button."_s;
    const QString toMessage
        = u"Dmx To value is out of range for the units selected by the radio button."_s;
    QTest::newRow("to above 255") << u"0"_s << u"256"_s << int(SetField::DmxTo) << toMessage;
    // The last value is not looked at while the first is out of range.
    QTest::newRow("both above 255")
        << u"256"_s << u"300"_s << int(SetField::DmxFrom) << fromMessage;
    // QString::toInt() returns 0 for a number this large, and 0 is a valid first value, so the
    // refusal depends on the conversion's ok flag or a wider type.
    QTest::newRow("from beyond 32 bits")
        << u"99999999999"_s << u"1"_s << int(SetField::DmxFrom) << fromMessage;
    // Key filters keep "-" out of the fields, pasted text does not.
    QTest::newRow("pasted negative") << u"5"_s << u"-5"_s << int(SetField::DmxTo) << toMessage;
}

void TestSetCommands::refusedSaveWritesNothing()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, field);
    QFETCH(QString, message);
    select(Dim);
    const QStringList before = storedSets(uidOf(Dim));
    SetInput input;
    QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&input.opened).ok);
    input.subattribute = u"DIM"_s;
    input.name = u"Half"_s;
    input.dmxFrom = from;
    input.dmxTo = to;
    // Created after the add, so a signal from the add cannot count; from here on the refused save
    // must emit nothing.
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    SetField refused = SetField::None;
    const EditResult result = SetCommands(m_editor->edits()).saveChannelSet(input, &refused);
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QStringList {message});
    QCOMPARE(int(refused), field);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(storedSets(uidOf(Dim)), before);
    // The added row is still the dialog's, empty, for the user to correct the value.
    QCOMPARE(sets().rowCount(), 3);
    QVERIFY(sets().cellText(input.opened.row, SetColumn::Label).isEmpty());
}

void TestSetCommands::editKeepsWhatTheDialogDoesNotShow()
{
    select(Gobo);
    const int row = setRow(u"Dots"_s);
    QVERIFY(row >= 0);
    SetInput input;
    // openedSet() makes the same kind of handle as an add, but for a row that already holds a set.
    input.opened = SetCommands(m_editor->edits()).openedSet(row);
    input.subattribute = u"GOBO1"_s;
    input.name = u"Dots2"_s;
    // Moves the first value from 10 to 12 while the slot's own range has to stay at 10 to 19, so
    // the two must not be coupled.
    input.dmxFrom = u"12"_s;
    input.dmxTo = u"19"_s;
    input.autoCreate = false;
    QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);
    // The wheel slot, its own range and the default stay; the other set is untouched.
    QCOMPARE(storedSets(uidOf(Gobo)),
        (QStringList {u"GOBO1 Open 0 9 - auto 5"_s, u"GOBO1 Dots2 12 19 3 manual 5"_s}));
    const int edited = setRow(u"Dots2"_s);
    // The slot range sits in the tags of the two DMX cells. The cell text is 12 by now, so a tag
    // of 10 can come only from the kept slot_from.
    QCOMPARE(sets().cellTag(edited, SetColumn::DmxFrom), u"10"_s);
    QCOMPARE(sets().cellTag(edited, SetColumn::DmxTo), u"19"_s);
}

void TestSetCommands::saveWritesTheSetItWasOpenedFor_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("meanwhile");
    // What the user does while the dialog is open.
    QTest::newRow("add, another channel clicked") << true << u"channel"_s;
    QTest::newRow("add, another set clicked") << true << u"set"_s;
    QTest::newRow("add, a default set") << true << u"default"_s;
    // Back on pan the channel matches again, but the reloaded list no longer has the added row, so
    // the save has to work without it.
    QTest::newRow("add, channel clicked away and back") << true << u"away and back"_s;
    QTest::newRow("edit, another channel clicked") << false << u"channel"_s;
    QTest::newRow("edit, another set clicked") << false << u"set"_s;
    QTest::newRow("edit, a default set") << false << u"default"_s;
}

void TestSetCommands::saveWritesTheSetItWasOpenedFor()
{
    QFETCH(bool, add);
    QFETCH(QString, meanwhile);
    select(Pan);
    const QStringList dimBefore = storedSets(uidOf(Dim));
    doc().mRowChannelset = 0;
    SetInput input;
    if (add)
        QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&input.opened).ok);
    else
        input.opened = SetCommands(m_editor->edits()).openedSet(setRow(u"centre"_s));
    input.subattribute = u"PAN"_s;
    input.name = u"left"_s;
    input.dmxFrom = u"16384"_s;
    input.dmxTo = u"16384"_s;
    input.units = DmxNotation::SixteenBit;

    if (meanwhile == QLatin1String("channel")) {
        select(Dim);
    } else if (meanwhile == QLatin1String("set")) {
        // Max is row 3 if a row was added and row 2 otherwise, hence the lookup by name.
        doc().mRowChannelset = setRow(u"max"_s);
        sets().setListIndex(doc().mRowChannelset);
    } else if (meanwhile == QLatin1String("default")) {
        // This command stores to the channel on its own while the dialog is open. The new default,
        // max's first value 65535, must survive the save.
        QVERIFY(SetCommands(m_editor->edits()).setChannelDefault(setRow(u"max"_s)).ok);
    } else {
        select(Dim);
        select(Pan);
    }
    QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);

    const QString defaultValue = meanwhile == QLatin1String("default") ? u"65535"_s : u"32768"_s;
    QStringList expected = {u"PAN min 0 0 - auto "_s + defaultValue,
        u"PAN left 16384 16384 - auto "_s + defaultValue,
        u"PAN max 65535 65535 - auto "_s + defaultValue};
    // An add leaves centre in place, third after min and left, so four lines are expected. An edit
    // has turned centre into left, so three remain.
    if (add)
        expected.insert(2, u"PAN centre 32768 32768 - auto "_s + defaultValue);
    QCOMPARE(storedSets(uidOf(Pan)), expected);
    QCOMPARE(storedSets(uidOf(Dim)), dimBefore);
    // The channel written is the channel shown, and the list shows what is stored.
    QCOMPARE(doc().ListBoxDMXChannels().listIndex(), int(Pan));
    // After a click on the dimmer this holds only if the save went back to pan; a save to the
    // current channel would have put the set on the dimmer.
    QCOMPARE(doc().mUIDCurrent, uidOf(Pan));
    QCOMPARE(sets().rowCount(), expected.size());
    QCOMPARE(sets().cellText(doc().mRowChannelset, SetColumn::Label), u"left"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestSetCommands::firstSetOfASubattributeGetsItsFunction_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("subattribute");
    // Six numbers in the order the query below joins them: function from and to, physical from and
    // to, first and last DMX value on a 24-bit scale. 16777215 is 2^24 - 1, so the starting
    // function covers the whole channel.
    QTest::addColumn<QString>("ranges");
    // The starting function of a sub-attribute the attribute has none for; the functions the
    // channel dialog stored stay as they are.
    QTest::newRow("second sub-attribute of pan")
        << int(Pan) << u"PAN_ROTATE"_s << u"0 100 0 1 0 16777215"_s;
    QTest::newRow("a gobo's spin") << int(Gobo) << u"GOBO1_SPIN"_s << u"0 100 0 1 0 16777215"_s;
}

void TestSetCommands::firstSetOfASubattributeGetsItsFunction()
{
    QFETCH(int, channel);
    QFETCH(QString, subattribute);
    QFETCH(QString, ranges);
    // Searches by sub-attribute without regard to the channel and returns a list, so a function
    // made twice shows as two entries. In SQL one NULL operand makes the whole || result NULL, so
    // a missing range cannot pass for a match.
    const auto functions = [this](const QString &sub) {
        const SqlRows rows = guardedRead(m_editor->connection(),
            u"SELECT CFT_CHANNELFUNCTION_FROM || ' ' || CFT_CHANNELFUNCTION_TO || ' ' || "
            "CFT_CHANNELFUNCTION_PHYSFROM || ' ' || CFT_CHANNELFUNCTION_PHYSTO || ' ' || "
            "CFT_CHANNELFUNCTION_MIN_DMX_24 || ' ' || CFT_CHANNELFUNCTION_MAX_DMX_24 "
            "FROM channelfunction_table WHERE CFT_CHANNELFUNCTION_SUBATTRIBUTE = ?"_s,
            {sub});
        QStringList found;
        for (const QStringList &row : rows.rows)
            found << row.value(0);
        return found;
    };
    select(channel);
    // Without this check the test could pass on a function that came with the import.
    QVERIFY(functions(subattribute).isEmpty());
    QVERIFY(addAndSave(subattribute, u"Turn"_s, u"1"_s, u"2"_s).ok);
    QCOMPARE(functions(subattribute), QStringList {ranges});
    // The panel shows the function just made.
    QCOMPARE(doc().subAttributeCurrent(), subattribute);
    QCOMPARE(doc().panelText(PanelField::EncoderTo), u"100"_s);
    QCOMPARE(doc().panelText(PanelField::DmxRangeTo), u"16777215"_s);

    // A second set of the same sub-attribute finds its function and leaves it alone.
    QVERIFY(addAndSave(subattribute, u"Turn2"_s, u"3"_s, u"4"_s).ok);
    QCOMPARE(functions(subattribute), QStringList {ranges});
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestSetCommands::cancelRemovesOnlyTheAddedRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("reloaded");
    // Rows selected after the cancel: the set that was current before the add, or none if the list
    // was reloaded meanwhile.
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("added below the first set") << 0 << false << QList<int> {0};
    QTest::newRow("added at the end") << 2 << false << QList<int> {2};
    // The list was loaded again while the dialog was open: the added row is gone already, and
    // no set of the channel may go in its place.
    QTest::newRow("list reloaded meanwhile") << 0 << true << QList<int>();
}

void TestSetCommands::cancelRemovesOnlyTheAddedRow()
{
    QFETCH(int, current);
    QFETCH(bool, reloaded);
    QFETCH(QList<int>, selected);
    select(Pan);
    const QStringList before = storedSets(uidOf(Pan));
    const QStringList listed = columnTexts(sets(), SetColumn::Label);
    doc().mRowChannelset = current;
    OpenedSet added;
    QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&added).ok);
    // The handle of the add at row 1 is now out of date, because after the reload row 1 is centre.
    // A cancel that went by the row number alone would take centre out of the list.
    if (reloaded) {
        select(Dim);
        select(Pan);
    }
    QVERIFY(SetCommands(m_editor->edits()).cancelChannelSet(added).ok);
    QCOMPARE(columnTexts(sets(), SetColumn::Label), listed);
    QCOMPARE(sets().selectedRows(), selected);
    QCOMPARE(storedSets(uidOf(Pan)), before);
}

void TestSetCommands::deleteStoresTheRest_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QList<int>>("alsoSelected");
    QTest::addColumn<QStringList>("left");
    // The set that becomes current afterwards: the one above the deleted row, or the new first row
    // if row 0 went. Deleting centre at row 1 selects min; deleting min selects centre.
    QTest::addColumn<QString>("selected");
    QTest::newRow("first") << u"min"_s << QList<int>() << QStringList {u"centre"_s, u"max"_s}
                           << u"centre"_s;
    QTest::newRow("middle") << u"centre"_s << QList<int>() << QStringList {u"min"_s, u"max"_s}
                            << u"min"_s;
    QTest::newRow("last") << u"max"_s << QList<int>() << QStringList {u"min"_s, u"centre"_s}
                          << u"centre"_s;
    // Only the current set goes, however many are selected.
    QTest::newRow("several selected")
        << u"centre"_s << QList<int> {0, 2} << QStringList {u"min"_s, u"max"_s} << u"min"_s;
}

void TestSetCommands::deleteStoresTheRest()
{
    QFETCH(QString, deleted);
    QFETCH(QList<int>, alsoSelected);
    QFETCH(QStringList, left);
    QFETCH(QString, selected);
    select(Pan);
    // The command takes its target from this field and not from the list's selection, which the
    // data row with several selected sets puts to the test.
    doc().mRowChannelset = setRow(deleted);
    for (int row : alsoSelected)
        sets().setSelected(row, true);
    // Starts with the opposite of the expected value, so a flag the command left untouched fails
    // the check.
    bool lastSetDeleted = true;
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet(&lastSetDeleted).ok);
    QVERIFY(!lastSetDeleted);
    QCOMPARE(columnTexts(sets(), SetColumn::Label), left);
    QCOMPARE(sets().selectedRows(), QList<int> {setRow(selected)});
    QCOMPARE(doc().mRowChannelset, setRow(selected));
    QStringList stored;
    for (const QString &set : storedSets(uidOf(Pan)))
        stored << set.section(u' ', 1, 1);
    QCOMPARE(stored, left);
    QVERIFY(!doc().userHasDeletedLastChannelSet);
}

void TestSetCommands::deletingTheOnlySetAndCancelling()
{
    // The pan channel is saved last, so the starting sets must not take its UID.
    select(Dim);
    const QStringList panBefore = storedSets(uidOf(Pan));
    doc().mUID = uidOf(Pan).toInt();
    doc().mRowChannelset = 0;
    // The out parameter may be left out. Closed goes and Open becomes current, so the second
    // delete needs no new row set.
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    QCOMPARE(sets().rowCount(), 1);

    bool lastSetDeleted = false;
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet(&lastSetDeleted).ok);
    QVERIFY(lastSetDeleted);
    // The document keeps this flag while the replacement dialog is open; the cancel below restores
    // the starting sets and clears it.
    QVERIFY(doc().userHasDeletedLastChannelSet);
    QCOMPARE(sets().rowCount(), 0);
    QVERIFY(storedSets(uidOf(Dim)).isEmpty());

    // The window opens the dialog to add a replacement; the user clicks the pan channel and
    // then cancels.
    OpenedSet added;
    QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&added).ok);
    QCOMPARE(added.row, 0);
    select(Pan);
    // Unlike a plain cancel this one stores: it returns to the dimmer the handle was made for and
    // writes Closed and Open there, though pan is selected and mUID names pan.
    QVERIFY(SetCommands(m_editor->edits()).cancelChannelSet(added).ok);
    QVERIFY(!doc().userHasDeletedLastChannelSet);
    QCOMPARE(storedSets(uidOf(Dim)),
        (QStringList {u"DIM Closed 0 0 - auto 0"_s, u"DIM Open 255 255 - auto 0"_s}));
    QCOMPARE(storedSets(uidOf(Pan)), panBefore);
    QCOMPARE(doc().mUIDCurrent, uidOf(Dim));
    QCOMPARE(columnTexts(sets(), SetColumn::Label), (QStringList {u"Closed"_s, u"Open"_s}));
    for (int row = 0; row < sets().rowCount(); ++row)
        QCOMPARE(sets().cellText(row, SetColumn::UID), uidOf(Dim));
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestSetCommands::theRestoreIsOnlyForTheDialogTheDeletionOpened_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("replacement saved") << true;
    QTest::newRow("starting sets restored") << false;
}

void TestSetCommands::theRestoreIsOnlyForTheDialogTheDeletionOpened()
{
    QFETCH(bool, saved);
    select(Gobo);
    doc().mRowChannelset = 1;
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    bool lastSetDeleted = false;
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet(&lastSetDeleted).ok);
    QVERIFY(lastSetDeleted);
    SetInput input;
    QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&input.opened).ok);
    // Two ways to close the dialog that the deletion opened. Both must clear the flag, which is
    // checked after the branch.
    if (saved) {
        input.subattribute = u"GOBO1"_s;
        input.name = u"Only"_s;
        input.dmxFrom = u"0"_s;
        input.dmxTo = u"255"_s;
        QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);
    } else {
        QVERIFY(SetCommands(m_editor->edits()).cancelChannelSet(input.opened).ok);
    }
    QVERIFY(!doc().userHasDeletedLastChannelSet);
    const QStringList gobo = storedSets(uidOf(Gobo));
    const QStringList pan = storedSets(uidOf(Pan));

    // A later add cancelled, on this channel or another, removes only its own row.
    for (const Channel channel : {Gobo, Pan}) {
        // If the flag outlived its dialog, a cancel here would bring starting sets back over what
        // these channels hold.
        select(channel);
        OpenedSet added;
        QVERIFY(SetCommands(m_editor->edits()).addChannelSet(&added).ok);
        QVERIFY(SetCommands(m_editor->edits()).cancelChannelSet(added).ok);
    }
    QCOMPARE(storedSets(uidOf(Gobo)), gobo);
    QCOMPARE(storedSets(uidOf(Pan)), pan);
    // One set if the replacement was saved, the two starting sets if it was cancelled.
    QCOMPARE(gobo.size(), saved ? 1 : 2);
}

// Runs on a QCoreApplication, so the tests need no display. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSetCommands)
#include "tst_setcommands.moc"
