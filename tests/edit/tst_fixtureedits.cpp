/*
 * Runs the editing commands against an SQLite store and checks their outcome in the EditResult, in
 * the document's list tables and in the records of channeltype_table. A typical test imports or
 * stores a few channels, selects a row and runs a command. A derived pass then brings breaks,
 * numbers, collision marks and warnings up to date, and the last test shows that the short pass
 * following an edit ends where the whole pass does. Channel numbers in the records can lag behind
 * the list until settleNumbers is called.
 */
#include "EditorFixture.h"
#include "FixtureXml.h"
#include "ListLookups.h"
#include "channel/commands/ChannelCommands.h"
#include "channelset/commands/SetCommands.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/ChannelFlush.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// DIM takes channel 1, PAN takes 2 with fine 1, and TILT takes 1 again but in part 2. PAN's fine
// collides with DIM, while TILT does not, because numbers are compared within one break. Tests
// below count on the row order, on one record for each channel and on this single collision.
const QByteArray kTwoBreaks = FixtureXml()
                                  .channel(u"DIM"_s, 1)
                                  .function(u"DIM"_s)
                                  .set(u"Open"_s, 0, 255)
                                  .channel(u"PAN"_s, 2, uR"(fine="1")"_s)
                                  .function(u"PAN"_s)
                                  .channel(u"TILT"_s, 1, uR"(part="2")"_s)
                                  .function(u"TILT"_s);

} // namespace

// The edit path run as the command-line tool and the tests run it: without any window.
class TestFixtureEdits : public EditorTest
{
    Q_OBJECT

private slots:
    void importRunsTheDerivedPassOnce();
    void newFixtureTypeEmptiesEverything();
    void failuresComeBackInTheResult();
    void defaultValueCalculator_data();
    void defaultValueCalculator();
    void channelDefaultBelongsToItsChannel();
    void deleteChecksAgain();
    void fifthStartAddressIsRefused();
    void movedChannelsTakeTheirBreaks();
    void newScrollerChannelHasAUid();
    void flushKeepsWhatItDoesNotKnow();
    void sharedAttributesRaiseTheWarning();
    void addChannelSuggestsTheNextCoarse_data();
    void addChannelSuggestsTheNextCoarse();
    void saveChannelRefuses_data();
    void saveChannelRefuses();
    void saveChannelStoresANewChannel_data();
    void saveChannelStoresANewChannel();
    void typedRangeStaysWithItsChannel();
    void saveChannelConvertsOnce_data();
    void saveChannelConvertsOnce();
    void failedConversionConvertsNothing();
    void saveEditsTheChannelItWasOpenedFor();
    void cancelRemovesTheAddedRow_data();
    void cancelRemovesTheAddedRow();
    void passFollowingTheEditMatchesTheWholePass();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    // One column of the records of the channel `uid`, in set order, joined by spaces.
    QString stored(const QString &uid, const QString &column);
    // "+" and Save: the UID of the channel stored, empty when either failed.
};

// The UID is bound as an integer, but the column text is spliced into the statement, which lets
// callers pass an SQL expression such as DISTINCT CHANNELTYPE_FINE_VALUE or two columns joined
// with ||. No record and a single empty value both give an empty string, so an empty result does
// not prove that the channel has records.
QString TestFixtureEdits::stored(const QString &uid, const QString &column)
{
    const SqlRows rows = guardedRead(m_editor->connection(),
        u"SELECT "_s + column
            + u" FROM channeltype_table WHERE ACTUAL_UID = ? ORDER BY CHANNELSET_FROM_DMX"_s,
        {uid.toLongLong()});
    QStringList values;
    for (const QStringList &row : rows.rows)
        values << row.at(0);
    return values.join(u' ');
}

// An import makes many writes but has to end in one pass and one fixtureChanged, so listeners
// rebuild once. The count of warningsChanged also catches a warning that is raised, cleared and
// raised again on the way.
void TestFixtureEdits::importRunsTheDerivedPassOnce()
{
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    QSignalSpy warnings(&doc(), &FixtureDocument::warningsChanged);
    const EditResult result = importFixture(m_editor->workspace(), kTwoBreaks);
    QVERIFY(result.ok);
    QCOMPARE(changed.count(), 1);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QCOMPARE(dmx.rowCount(), 3);
    // Stamped, renumbered and checked: the rows show their breaks, PAN's fine 1 collides with
    // DIM's coarse 1, and the flag is up.
    QCOMPARE(dmx.cellTag(2, DmxColumn::StartAddr), QStringLiteral("2"));
    QVERIFY(dmx.cellDuplicate(0, DmxColumn::Coarse));
    QVERIFY(dmx.cellDuplicate(1, DmxColumn::Fine));
    QVERIFY(doc().WarningDuplicateChannel());
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(dmx.cellBorderTop(2, 0), int(ListTable::BorderDoubleThin));
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT count(DISTINCT CHANNELTYPE_INDEX) FROM channeltype_table"_s),
        QStringLiteral("3"));
    // The channel shown is the one selected.
    QCOMPARE(dmx.listIndex(), 2);
    // Import leaves the last channel selected, so the list index, mUIDCurrent and the set list
    // must agree on TILT.
    QCOMPARE(doc().mUIDCurrent, dmx.cellText(2, DmxColumn::UID));
    QCOMPARE(
        doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute), QStringLiteral("TILT"));
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestFixtureEdits::newFixtureTypeEmptiesEverything()
{
    QVERIFY(importFixture(m_editor->workspace(), kTwoBreaks).ok);
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    QVERIFY(m_editor->edits().newFixtureType().ok);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s),
        QStringLiteral("0"));
    QVERIFY(!doc().WarningDuplicateChannel());
    QVERIFY(doc().subAttributeCurrent().isEmpty());
    QVERIFY(doc().headerText(HeaderField::Name).isEmpty());
    // The short name does not go blank with the name; a new fixture type starts with Spot.
    QCOMPARE(doc().headerText(HeaderField::ShortName), QStringLiteral("Spot"));
}

void TestFixtureEdits::failuresComeBackInTheResult()
{
    QVERIFY(importFixture(m_editor->workspace(), kTwoBreaks).ok);
    // newFixtureType needs wheel_table, so dropping it makes the command fail with SQLite's own
    // message. The other tables are intact, and writes to them made before the failure have to be
    // taken back.
    QVERIFY(m_editor->connection().exec(QStringLiteral("DROP TABLE wheel_table")));
    const EditResult result = m_editor->edits().newFixtureType();
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QStringList {QStringLiteral("Error: no such table: wheel_table")});
    // A command whose write failed is undone whole: the fixture is still there.
    QVERIFY(result.undone);
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 3);
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s),
        QStringLiteral("3"));
    // Nothing is shown until the edge reports it.
    QVERIFY(m_editor->platform().messages.isEmpty());
    // This call is what brings the message to the platform, so a caller that drops the result
    // drops the error with it.
    result.report(m_editor->platform());
    QCOMPARE(m_editor->platform().messages, result.messages);
}

// The default is the middle of the range with a half rounded up: 0 to 255 gives 127.5 and so 128,
// and 0 to 1 gives 1. The order of the ends does not matter. The values are wrapped in qint64
// because QtTest checks at run time that an item has the type of its column, and a plain int would
// fail.
void TestFixtureEdits::defaultValueCalculator_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<qint64>("value");
    QTest::newRow("whole range") << qint64(0) << qint64(255) << qint64(128);
    QTest::newRow("ten to twenty") << qint64(10) << qint64(20) << qint64(15);
    QTest::newRow("reversed") << qint64(20) << qint64(10) << qint64(15);
    QTest::newRow("two values") << qint64(0) << qint64(1) << qint64(1);
    QTest::newRow("one value") << qint64(7) << qint64(7) << qint64(7);
    QTest::newRow("16 bit") << qint64(0) << qint64(65535) << qint64(32768);
}

void TestFixtureEdits::defaultValueCalculator()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(qint64, value);
    QCOMPARE(DefaultValueCalculator(from, to), value);
}

namespace {
// Two channels with the same attribute, set name, range and default. An update that picked its
// records by attribute or by set would change both, so the pair shows whether the UID is used.
const QByteArray kTwoDummies = FixtureXml(u"D"_s)
                                   .channel(u"DUMMY"_s, 1, uR"(default="0")"_s)
                                   .function(u"DUMMY"_s)
                                   .set(u"Low"_s, 10, 20)
                                   .channel(u"DUMMY"_s, 2, uR"(default="0")"_s)
                                   .function(u"DUMMY"_s)
                                   .set(u"Low"_s, 10, 20);
} // namespace

// setChannelDefault takes a row of the set list, which shows the sets of the selected channel, so
// the channel has to be selected first. The set runs from 10 to 20, and its middle, 15, becomes
// the default.
void TestFixtureEdits::channelDefaultBelongsToItsChannel()
{
    QVERIFY(importFixture(m_editor->workspace(), kTwoDummies).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    dmx.setListIndex(0);
    QVERIFY(SetCommands(m_editor->edits()).setChannelDefault(0).ok);
    QCOMPARE(doc().ListBoxChannelSets().cellTag(0, SetColumn::Default), u"15"_s);
    QVERIFY(doc().ListBoxChannelSets().cellCheck(0, SetColumn::Default));
    const QStringList defaults = m_editor->connection().column(
        u"SELECT CHANNELTYPE_DEFAULT FROM channeltype_table ORDER BY ACTUAL_UID"_s);
    QCOMPARE(defaults, (QStringList {u"15"_s, u"0"_s}));
}

// Deletes the middle channel, then the first, then the one that remains. After the first deletion
// no row is selected by hand, since deleteChannel works on the current channel and leaves a
// neighbour selected.
void TestFixtureEdits::deleteChecksAgain()
{
    QVERIFY(importFixture(m_editor->workspace(), kTwoBreaks).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QVERIFY(doc().WarningDuplicateChannel());
    // PAN's fine 1 collided with DIM's coarse 1; once PAN is gone, DIM is clean again.
    dmx.setListIndex(1);
    QVERIFY(m_editor->edits().deleteChannel().ok);
    QCOMPARE(dmx.rowCount(), 2);
    QVERIFY(!dmx.cellDuplicate(0, DmxColumn::Coarse));
    QVERIFY(!doc().WarningDuplicateChannel());
    QCOMPARE(
        one(m_editor->connection(),
            u"SELECT count(*) FROM channeltype_table WHERE CHANNELTYPE_ATTRIBUTE_NAME = 'PAN'"_s),
        u"0"_s);
    // The channel above is selected and shown.
    QCOMPARE(dmx.listIndex(), 0);
    QCOMPARE(doc().mUIDCurrent, dmx.cellText(0, DmxColumn::UID));

    // Deleting row 0 keeps row 0 (the former row 1) selected; it starts the first break now.
    QVERIFY(m_editor->edits().deleteChannel().ok);
    QCOMPARE(dmx.rowCount(), 1);
    QCOMPARE(dmx.cellText(0, DmxColumn::Attribute), u"TILT"_s);
    // TILT began the second break before. As the first row it now starts break 1, and its box is
    // ticked.
    QVERIFY(dmx.cellCheck(0, DmxColumn::StartAddr));
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute), u"TILT"_s);

    QVERIFY(m_editor->edits().deleteChannel().ok);
    QCOMPARE(dmx.rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s), u"0"_s);
}

void TestFixtureEdits::fifthStartAddressIsRefused()
{
    // Four breaks from a file, and a fifth channel: ticking it would make a fifth break.
    FixtureXml file(u"B"_s);
    // The parts are 1, 2, 3, 4 and 4, so rows 0 to 3 start a break each and row 4 shares the
    // fourth.
    for (int part = 1; part <= 5; ++part)
        file.channel(u"DUMMY"_s, 1, uR"(part="%1")"_s.arg(part == 5 ? 4 : part));
    QVERIFY(importFixture(m_editor->workspace(), file).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QVERIFY(!dmx.cellCheck(4, DmxColumn::StartAddr));
    const EditResult refused = m_editor->edits().toggleStartAddress(4, true);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.messages,
        QStringList {u"It is not possible to add a fifth start address (Dmx Break).  4 is "
                     "the highest amount permitted."_s});
    QVERIFY(!dmx.cellCheck(4, DmxColumn::StartAddr));

    // Clearing one makes room, and the breaks follow the boxes.
    QVERIFY(m_editor->edits().toggleStartAddress(1, false).ok);
    // Row 1 no longer starts a break and joins that of row 0. The tags are now 1, 1, 2, 3, 3,
    // which leaves room for row 4 to start the fourth.
    QCOMPARE(dmx.cellTag(1, DmxColumn::StartAddr), u"1"_s);
    QVERIFY(m_editor->edits().toggleStartAddress(4, true).ok);
    QCOMPARE(dmx.cellTag(4, DmxColumn::StartAddr), u"4"_s);
    QCOMPARE(doc().BiggestBreakNumber, 4);
    QCOMPARE(dmx.listIndex(), 4);
}

// A move changes breaks as well as order, since a break number counts the ticked rows from the top
// down. TILT is then the first start and DIM the second; PAN starts none and takes DIM's number.
void TestFixtureEdits::movedChannelsTakeTheirBreaks()
{
    QVERIFY(importFixture(m_editor->workspace(), kTwoBreaks).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    // TILT (the second break's start) moved to the top: it starts the first break, and DIM and
    // PAN follow in the second.
    QVERIFY(m_editor->edits().moveChannel(2, 0).ok);
    QStringList order;
    QStringList breaks;
    for (int row = 0; row < dmx.rowCount(); ++row) {
        order << dmx.cellText(row, DmxColumn::Attribute);
        breaks << dmx.cellTag(row, DmxColumn::StartAddr);
    }
    QCOMPARE(order, (QStringList {u"TILT"_s, u"DIM"_s, u"PAN"_s}));
    QCOMPARE(breaks, (QStringList {u"1"_s, u"2"_s, u"2"_s}));
    QVERIFY(doc().WarningDuplicateChannel()); // DIM and PAN still share channel 1
    // The records take their new numbers when the whole table is read.
    m_editor->edits().settleNumbers();
    // Each channel is written as name, index and part. The index counts from 0 in list order, and
    // the inner DISTINCT folds the records of a channel with several sets into one entry.
    QCOMPARE(
        one(m_editor->connection(),
            u"SELECT group_concat(CHANNELTYPE_ATTRIBUTE_NAME || ':' || CHANNELTYPE_INDEX || ':' "
            "|| CHANNELTYPE_PART) FROM (SELECT DISTINCT CHANNELTYPE_ATTRIBUTE_NAME, "
            "CHANNELTYPE_INDEX, CHANNELTYPE_PART FROM channeltype_table "
            "ORDER BY CHANNELTYPE_INDEX)"_s),
        u"TILT:0:1,DIM:1:2,PAN:2:2"_s);
}

void TestFixtureEdits::newScrollerChannelHasAUid()
{
    QVERIFY(m_editor->edits().newScrollerFixtureType().ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QCOMPARE(dmx.rowCount(), 1);
    QCOMPARE(dmx.cellText(0, DmxColumn::Attribute), u"SCROLLER"_s);
    QCOMPARE(dmx.cellText(0, DmxColumn::UID), u"1001"_s);
    // It is the current channel straight away.
    QCOMPARE(dmx.listIndex(), 0);
    QCOMPARE(doc().mUIDCurrent, u"1001"_s);
    QCOMPARE(doc().mAttributeNameDmxChannels, u"SCROLLER"_s);
    QCOMPARE(doc().headerText(HeaderField::Name), u"Great Scroller"_s);
    QCOMPARE(doc().headerText(HeaderField::FixtureClass), u"Conventional"_s);
    QCOMPARE(doc().beamIntensity(), 10000);
    // Stamping a channel that has no records yet is no error.
    QVERIFY(m_editor->platform().messages.isEmpty());
}

// replaceChannelRecords rebuilds a channel's records from the set list, which has no columns for
// the function's attribute, physical range or 24-bit range. Those values have to be carried over
// from the old records, or a flush would lose them.
void TestFixtureEdits::flushKeepsWhatItDoesNotKnow()
{
    // A shutter whose functions carry their own attribute and ranges, two of them on one
    // sub-attribute, and a channel without functions.
    QVERIFY(importFixture(
        m_editor->workspace(), R"(<ORVO><FixtureType name="S" mode="1"><Modules><Module>
   <ChannelType attribute="SHUTTER" coarse="1">
    <ChannelFunction from="1" to="2" physfrom="3" physto="4" min_dmx_24="100" max_dmx_24="200" subattribute="SHUTTER_OPEN" attribute="STROBE">
     <ChannelSet name="Open" from_dmx="0" to_dmx="9"/></ChannelFunction>
    <ChannelFunction from="5" to="6" physfrom="7" physto="8" min_dmx_24="300" max_dmx_24="400" subattribute="SHUTTER_OPEN" attribute="STROBE">
     <ChannelSet name="Open again" from_dmx="200" to_dmx="255"/></ChannelFunction>
   </ChannelType>
   <ChannelType attribute="ZOOM" coarse="2"/>
</Module></Modules></FixtureType></ORVO>)")
                .ok);
    // Joins function values and the set name into one line for each record, in function and set
    // order, so that two snapshots can be compared as plain lists.
    const auto functions = [this](const char *uid) {
        return m_editor->connection().column(
            u"SELECT CHANNELFUNCTION_SUBATTRIBUTE || '/' || CHANNELFUNCTION_ATTRIBUTE_NAME || '/' "
            "|| CHANNELFUNCTION_FROM || '/' || CHANNELFUNCTION_MIN_DMX_24 || '/' || "
            "CHANNELSET_NAME FROM channeltype_table WHERE ACTUAL_UID = "_s
            + QLatin1String(uid) + u" ORDER BY CHANNELFUNCTION_INDEX, CHANNELSET_INDEX"_s);
    };
    const QStringList shutter = functions("1001");
    const QStringList zoom = functions("1002");
    // Both functions carry the sub-attribute SHUTTER_OPEN, so matching by that name alone would
    // give both records the ranges of one. Their from values 1 and 5 and their minimums 100 and
    // 300 tell them apart.
    QCOMPARE(shutter.size(), 2);

    ListTable &dmx = doc().ListBoxDMXChannels();
    for (int row : {0, 1}) {
        // The set list must show the channel being flushed, because the new records are made from
        // its rows. ZOOM has no function in the file and covers a channel with no function values
        // to carry over.
        dmx.setListIndex(row);
        m_editor->edits().replaceChannelRecords(doc().mUIDCurrent);
    }
    QCOMPARE(functions("1001"), shutter);
    QCOMPARE(functions("1002"), zoom);

    // A set of a function the channel did not have gets the starting ranges.
    dmx.setListIndex(0);
    ListTable &sets = doc().ListBoxChannelSets();
    // The cells follow the SetColumn order: sub-attribute, label, from, to, slot, two cells left
    // empty, then the UID. The function and set ids are left out, as this set is not stored yet.
    sets.appendRows(
        {{{u"STROBE"_s}, {u"Fast"_s}, {u"10"_s}, {u"99"_s}, {u"-"_s}, {}, {}, {u"1001"_s}}});
    m_editor->edits().replaceChannelRecords(doc().mUIDCurrent);
    // With no old function to copy from, the new one gets 0 to 100 as its physical range and
    // 16777215, the largest 24-bit value, as its upper DMX end.
    QCOMPARE(
        one(m_editor->connection(),
            u"SELECT CHANNELFUNCTION_FROM || '/' || CHANNELFUNCTION_TO || '/' || "
            "CHANNELFUNCTION_MAX_DMX_24 FROM channeltype_table WHERE CHANNELSET_NAME = 'Fast'"_s),
        u"0/100/16777215"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

// Two PAN channels count as a clash, while DUMMY may be used more than once. The coarse numbers 1
// to 4 differ, so the attribute warning goes up without the channel warning.
void TestFixtureEdits::sharedAttributesRaiseTheWarning()
{
    QVERIFY(importFixture(m_editor->workspace(),
        FixtureXml(u"P"_s)
            .channel(u"PAN"_s, 1)
            .channel(u"PAN"_s, 2)
            .channel(u"DUMMY"_s, 3)
            .channel(u"DUMMY"_s, 4))
                .ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QVERIFY(doc().WarningDuplicateAttribute());
    QVERIFY(!doc().WarningDuplicateChannel());
    QList<bool> marks;
    for (int row = 0; row < dmx.rowCount(); ++row)
        marks << dmx.cellDuplicate(row, DmxColumn::Attribute);
    QCOMPARE(marks, (QList<bool> {true, true, false, false}));
    dmx.setListIndex(1);
    QVERIFY(m_editor->edits().deleteChannel().ok);
    QVERIFY(!doc().WarningDuplicateAttribute());
}

// The suggestion is one more than the fine number of the selected channel, or than its coarse
// number when it has no fine: coarse 5 with fine 6 gives 7, coarse 5 alone gives 6. A current of
// -1 means that the test selects no row.
void TestFixtureEdits::addChannelSuggestsTheNextCoarse_data()
{
    QTest::addColumn<QByteArray>("channels");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("suggestion");
    const auto file = [](const QByteArray &types) -> QByteArray {
        return FixtureXml(u"A"_s).moduleText(QString::fromUtf8(types)).bytes();
    };
    QTest::newRow("first channel") << QByteArray() << -1 << 0 << u"1"_s;
    QTest::newRow("below a 16-bit channel") << file(R"(<ChannelType attribute="DIM" coarse="1"/>
                   <ChannelType attribute="PAN" coarse="5" fine="6"/>)")
                                            << 1 << 2 << u"7"_s;
    QTest::newRow("below an 8-bit channel")
        << file(R"(<ChannelType attribute="DIM" coarse="5"/>)") << 0 << 1 << u"6"_s;
    // The suggestion 4 comes from the selected TILT on 3, even though ZOOM already uses 4. No free
    // number is searched for.
    QTest::newRow("inserted below row 2 of 5") << file(
        R"(<ChannelType attribute="DIM" coarse="1"/><ChannelType attribute="PAN" coarse="2"/>
                   <ChannelType attribute="TILT" coarse="3"/><ChannelType attribute="ZOOM" coarse="4"/>
                   <ChannelType attribute="IRIS" coarse="5"/>)")
                                               << 2 << 3 << u"4"_s;
}

void TestFixtureEdits::addChannelSuggestsTheNextCoarse()
{
    QFETCH(QByteArray, channels);
    QFETCH(int, current);
    QFETCH(int, row);
    QFETCH(QString, suggestion);
    if (!channels.isEmpty())
        QVERIFY(importFixture(m_editor->workspace(), channels).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    if (current >= 0)
        dmx.setListIndex(current);
    const int before = dmx.rowCount();
    // addChannel fills this with the row, the UID and the suggestion. The suggestion is meant for
    // the dialog, and the Coarse cell of the new row stays empty.
    AddedChannel added;
    QVERIFY(ChannelCommands(m_editor->edits()).addChannel(&added).ok);
    QCOMPARE(dmx.rowCount(), before + 1);
    QCOMPARE(added.row, row);
    QCOMPARE(added.suggestedCoarse, suggestion);
    QCOMPARE(added.uid, QString::number(m_editor->workspace().lastChannelUid()));
    // The new row is selected and current, empty but for its UID, and shows no sets.
    QCOMPARE(dmx.listIndex(), row);
    QCOMPARE(dmx.cellText(row, DmxColumn::UID), added.uid);
    QVERIFY(dmx.cellText(row, DmxColumn::Attribute).isEmpty());
    QVERIFY(dmx.cellText(row, DmxColumn::Coarse).isEmpty());
    QCOMPARE(doc().mUIDCurrent, added.uid);
    // It has no attribute until the dialog saves it.
    QVERIFY(doc().mAttributeNameDmxChannels.isEmpty());
    QVERIFY(doc().mChannelAwaitingSave);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
}

// Each row breaks one rule and gives the message and the field that should take the focus. 0, an
// empty text and x2 all count as no coarse number, so a text with a digit in it is not read in
// part.
void TestFixtureEdits::saveChannelRefuses_data()
{
    QTest::addColumn<QString>("coarse");
    QTest::addColumn<QString>("fine");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    const QString noCoarse = u"A Coarse Channel is required."_s;
    QTest::newRow("coarse 0") << u"0"_s << QString() << u"DIM"_s << noCoarse
                              << int(ChannelField::Coarse);
    QTest::newRow("coarse empty") << QString() << QString() << u"DIM"_s << noCoarse
                                  << int(ChannelField::Coarse);
    QTest::newRow("coarse not a number")
        << u"x2"_s << QString() << u"DIM"_s << noCoarse << int(ChannelField::Coarse);
    QTest::newRow("fine equals coarse")
        << u"3"_s << u"3"_s << u"DIM"_s
        << u"The Fine Channel cannot be the same as the Coarse Channel."_s
        << int(ChannelField::Fine);
    QTest::newRow("not an attribute")
        << u"3"_s << QString() << u"PANORAMA"_s
        << u"Please check you have chosen an attribute from the drop down list."_s
        << int(ChannelField::Attribute);
    // The test stores PAN beforehand, and pan is refused because attribute names are compared
    // without regard to case.
    QTest::newRow("attribute used already")
        << u"3"_s << QString() << u"pan"_s
        << u"You have already used this attribute, please choose another."_s
        << int(ChannelField::Attribute);
}

void TestFixtureEdits::saveChannelRefuses()
{
    QFETCH(QString, coarse);
    QFETCH(QString, fine);
    QFETCH(QString, attribute);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QVERIFY(!m_editor->storeChannel(u"PAN"_s).isEmpty());
    AddedChannel added;
    QVERIFY(ChannelCommands(m_editor->edits()).addChannel(&added).ok);
    ChannelInput input = EditorFixture::newChannelInput(added, attribute, !fine.isEmpty());
    input.coarse = coarse;
    input.fine = fine;
    const QString records
        = one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s);

    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    // saveChannel sets this to the input that was refused, so that a dialog can put the focus
    // there. The argument is optional, and other tests leave it out.
    ChannelField field = ChannelField::None;
    const EditResult result = ChannelCommands(m_editor->edits()).saveChannel(input, &field);
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QStringList {message});
    QCOMPARE(int(field), focus);
    // Nothing was written: the row is still empty and the records are those of PAN.
    QCOMPARE(changed.count(), 0);
    QVERIFY(doc().ListBoxDMXChannels().cellText(added.row, DmxColumn::Attribute).isEmpty());
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s), records);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

// The first columns hold the channel stored before and what is typed, the others what should come
// of it. The sets and defaults columns list one value for each record in set order, so three sets
// with a default of 128 read 128 128 128.
void TestFixtureEdits::saveChannelStoresANewChannel_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("physical");
    QTest::addColumn<bool>("subtractive");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("sets");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("defaults");

    QTest::newRow("pan typed in lower case, no range")
        << u"DIM"_s << u"pan"_s << QString() << false << u"PAN"_s << u"0 128 255"_s << u"-270/270"_s
        << u"128 128 128"_s;
    // A typed range of 360 degrees is laid evenly around zero, from -180 to 180. With nothing
    // typed, PAN starts from -270 to 270.
    QTest::newRow("pan of 360 degrees") << u"DIM"_s << u"PAN"_s << u"360"_s << false << u"PAN"_s
                                        << u"0 128 255"_s << u"-180/180"_s << u"128 128 128"_s;
    // Subtractive mixing turns the physical range round, from 100 down to 0, and puts the default
    // at 0. The same attribute mixed additively runs from 0 to 100 with a default of 255.
    QTest::newRow("cyan mixes subtractively")
        << u"DIM"_s << u"COLORRGB1"_s << QString() << true << u"COLORRGB1"_s << u"0 255"_s
        << u"100/0"_s << u"0 0"_s;
    QTest::newRow("red mixes additively")
        << u"DIM"_s << u"COLORRGB1"_s << QString() << false << u"COLORRGB1"_s << u"0 255"_s
        << u"0/100"_s << u"255 255"_s;
    // DUMMY is exempt from the rule against using an attribute twice, so this save succeeds and
    // raises no warning.
    QTest::newRow("a second dummy") << u"DUMMY"_s << u"dummy"_s << QString() << false << u"DUMMY"_s
                                    << u"0 255"_s << u"0/100"_s << u"0 0"_s;
}

void TestFixtureEdits::saveChannelStoresANewChannel()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, physical);
    QFETCH(bool, subtractive);
    QFETCH(QString, attribute);
    QFETCH(QString, sets);
    QFETCH(QString, function);
    QFETCH(QString, defaults);
    QVERIFY(!m_editor->storeChannel(before).isEmpty());
    AddedChannel added;
    QVERIFY(ChannelCommands(m_editor->edits()).addChannel(&added).ok);
    ChannelInput input = EditorFixture::newChannelInput(added, typed);
    input.physical1 = physical;
    input.subtractive = subtractive;
    input.highlight = u"200"_s;

    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    const EditResult result = ChannelCommands(m_editor->edits()).saveChannel(input);
    QVERIFY2(result.ok, qPrintable(result.messages.join(u'\n')));
    QCOMPARE(changed.count(), 1);
    const ListTable &dmx = doc().ListBoxDMXChannels();
    QCOMPARE(dmx.cellText(1, DmxColumn::Coarse), u"2"_s);
    QCOMPARE(dmx.cellText(1, DmxColumn::Attribute), attribute);
    QCOMPARE(dmx.cellText(1, DmxColumn::UID), added.uid);
    QCOMPARE(dmx.cellText(1, DmxColumn::Highlight), u"200"_s);
    QCOMPARE(dmx.cellType(1, DmxColumn::StartAddr), ListTable::CellType::CheckBox);
    QVERIFY(!dmx.cellCheck(1, DmxColumn::StartAddr));
    QCOMPARE(dmx.listIndex(), 1);
    QCOMPARE(doc().mUID, added.uid.toInt());

    QCOMPARE(stored(added.uid, u"CHANNELSET_FROM_DMX"_s), sets);
    // The starting channel function stored for the attribute.
    const SqlRows newest = guardedRead(m_editor->connection(),
        u"SELECT CFT_CHANNELFUNCTION_FROM || '/' || CFT_CHANNELFUNCTION_TO FROM "
        "channelfunction_table WHERE CFT_CHANNELFUNCTION_ATTRIBUTE_NAME = ? ORDER BY P_KEY DESC"_s,
        {attribute});
    // The query puts the highest P_KEY first, so the newest function of the attribute is the one
    // compared. value(0) gives an empty text instead of failing an index check when nothing was
    // stored.
    QCOMPARE(newest.rows.value(0).value(0), function);
    QCOMPARE(stored(added.uid, u"CHANNELTYPE_DEFAULT"_s), defaults);
    QCOMPARE(stored(added.uid, u"DISTINCT CHANNELTYPE_ATTRIBUTE_NAME"_s), attribute);
    // The set list shows the new channel's sets.
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), sets.count(u' ') + 1);
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::UID), added.uid);
    QVERIFY(!doc().WarningDuplicateAttribute());
    QVERIFY(m_editor->platform().messages.isEmpty());
}

// The physical range typed into a channel gives that channel's starting sets only: once its
// save is undone, the next channel of the attribute starts from the catalogue's range again.
void TestFixtureEdits::typedRangeStaysWithItsChannel()
{
    QVERIFY(!m_editor->storeChannel(u"DIM"_s).isEmpty());
    // Returns false on failure instead of using QVERIFY, which expands to a plain return and
    // cannot be used in a lambda that returns a value.
    const auto addPan = [this](const QString &physical) {
        AddedChannel added;
        if (!ChannelCommands(m_editor->edits()).addChannel(&added).ok)
            return false;
        ChannelInput input = EditorFixture::newChannelInput(added, u"PAN"_s);
        input.physical1 = physical;
        return ChannelCommands(m_editor->edits()).saveChannel(input).ok;
    };
    const auto newestPanFunction = [this] {
        return guardedRead(m_editor->connection(),
            u"SELECT CFT_CHANNELFUNCTION_FROM || '/' || CFT_CHANNELFUNCTION_TO "
            "FROM channelfunction_table WHERE CFT_CHANNELFUNCTION_ATTRIBUTE_NAME "
            "= 'PAN' ORDER BY P_KEY DESC"_s)
            .rows.value(0)
            .value(0);
    };

    // beginStep and endStep join the add and the save into one history entry, so the single undo
    // takes away both and DIM is the one row left.
    m_editor->edits().beginStep();
    QVERIFY(addPan(u"360"_s));
    m_editor->edits().endStep();
    QCOMPARE(newestPanFunction(), u"-180/180"_s);
    m_editor->edits().history().undo();
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 1);

    // PAN is free again after the undo, so this save is accepted. With no range typed it has to
    // give -270 to 270; -180 to 180 would mean that the undone 360 was still remembered.
    QVERIFY(addPan(QString()));
    QCOMPARE(newestPanFunction(), u"-270/270"_s);
}
// Converting and rebuilding give different middle values, which shows which one ran. Going to 16
// bit multiplies by 257, so 128 becomes 32896 and 255 becomes 65535, while a set made at 16 bit
// has its middle at 32768. Going back, 32768 divided by 257 is about 127.5 and is cut to 127,
// while a set made at 8 bit has 128.
void TestFixtureEdits::saveChannelConvertsOnce_data()
{
    QTest::addColumn<bool>("wasSixteenBit");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<QString>("sets");
    QTest::addColumn<QString>("defaults");

    // The stored sets change resolution...
    QTest::newRow("8 to 16 bit") << false << u"PAN"_s << true << u"0 32896 65535"_s
                                 << u"32896 32896 32896"_s;
    QTest::newRow("16 to 8 bit") << true << u"PAN"_s << false << u"0 127 255"_s << u"127 127 127"_s;
    // ...but sets rebuilt for a new attribute are made at the new resolution, and stay so.
    QTest::newRow("8 to 16 bit with a new attribute")
        << false << u"TILT"_s << true << u"0 32768 65535"_s << u"32768 32768 32768"_s;
    QTest::newRow("16 to 8 bit with a new attribute")
        << true << u"TILT"_s << false << u"0 128 255"_s << u"128 128 128"_s;
}

void TestFixtureEdits::saveChannelConvertsOnce()
{
    QFETCH(bool, wasSixteenBit);
    QFETCH(QString, attribute);
    QFETCH(bool, sixteenBit);
    QFETCH(QString, sets);
    QFETCH(QString, defaults);
    const QString uid = m_editor->storeChannel(u"PAN"_s, wasSixteenBit);
    QVERIFY(!uid.isEmpty());

    ChannelInput input;
    input.uid = uid;
    input.coarse = u"1"_s;
    input.fine = sixteenBit ? u"2"_s : QString();
    // sixteenBit is the resolution wanted and wasSixteenBit the one the stored sets have. A
    // conversion is due when they differ and the attribute stays the same.
    input.sixteenBit = sixteenBit;
    input.wasSixteenBit = wasSixteenBit;
    input.attribute = attribute;
    const EditResult result = ChannelCommands(m_editor->edits()).saveChannel(input);
    QVERIFY2(result.ok, qPrintable(result.messages.join(u'\n')));
    QCOMPARE(stored(uid, u"CHANNELSET_FROM_DMX"_s), sets);
    QCOMPARE(stored(uid, u"CHANNELTYPE_DEFAULT"_s), defaults);
    QCOMPARE(stored(uid, u"DISTINCT CHANNELTYPE_FINE_VALUE"_s), input.fine);
    // The set list shows what is stored.
    QCOMPARE(doc().ListBoxChannelSets().cellText(2, SetColumn::DmxFrom), sets.section(u' ', 2));
}

// RAISE(ABORT) takes back just the statement that hit the trigger. Changes made by earlier
// statements of the save stay in the table until the command as a whole is rolled back, and that
// rollback is what this test is about.
void TestFixtureEdits::failedConversionConvertsNothing()
{
    const QString uid = m_editor->storeChannel(u"PAN"_s);
    QVERIFY(!uid.isEmpty());
    QCOMPARE(stored(uid, u"CHANNELSET_FROM_DMX"_s), u"0 128 255"_s);
    // The last set refuses to change, after the two before it were converted.
    QVERIFY(m_editor->connection().exec(
        u"CREATE TEMP TRIGGER refuse BEFORE UPDATE OF CHANNELSET_FROM_DMX ON channeltype_table "
        "WHEN OLD.CHANNELSET_FROM_DMX = 255 BEGIN SELECT RAISE(ABORT, 'set refused'); END"_s));
    ChannelInput input;
    input.uid = uid;
    input.coarse = u"1"_s;
    input.fine = u"2"_s;
    input.sixteenBit = true;
    input.attribute = u"PAN"_s;
    const EditResult failed = ChannelCommands(m_editor->edits()).saveChannel(input);
    QVERIFY(!failed.ok);
    QCOMPARE(failed.messages, QStringList {u"Error: set refused"_s});
    // Nothing of the save is kept: the channel and its sets are still 8 bit, in the tables and
    // in the list.
    QVERIFY(failed.undone);
    QCOMPARE(stored(uid, u"DISTINCT CHANNELTYPE_FINE_VALUE"_s), QString());
    // Had 32896 stayed in the table, the next save would convert it a second time, far past 65535.
    QCOMPARE(stored(uid, u"CHANNELSET_FROM_DMX"_s), u"0 128 255"_s);
    QCOMPARE(doc().ListBoxDMXChannels().cellText(0, DmxColumn::Fine), QString());

    // Saved again once the store accepts it, each set is converted once.
    QVERIFY(m_editor->connection().exec(u"DROP TRIGGER refuse"_s));
    QVERIFY(ChannelCommands(m_editor->edits()).saveChannel(input).ok);
    QCOMPARE(stored(uid, u"CHANNELSET_FROM_DMX"_s), u"0 32896 65535"_s);
}

// The save has to find its channel by input.uid and not by the current selection, as the selection
// can change while a dialog is open.
void TestFixtureEdits::saveEditsTheChannelItWasOpenedFor()
{
    const QString dim = m_editor->storeChannel(u"DIM"_s);
    const QString pan = m_editor->storeChannel(u"PAN"_s);
    // Set name and coarse number are joined into one word for each record, so one comparison
    // covers both. The snapshot is taken before the save to show that PAN is left untouched.
    const QString panSets = stored(pan, u"CHANNELSET_NAME || CHANNELTYPE_COARSE_VALUE"_s);
    ListTable &dmx = doc().ListBoxDMXChannels();
    // The dialog was opened for DIM; the user then clicked PAN in the list.
    dmx.setListIndex(1);
    QCOMPARE(doc().mUIDCurrent, pan);
    ChannelInput input;
    input.uid = dim;
    input.coarse = u"3"_s;
    input.attribute = u"DIM"_s;
    input.highlight = u"180"_s;
    QVERIFY(ChannelCommands(m_editor->edits()).saveChannel(input).ok);

    QCOMPARE(dmx.cellText(0, DmxColumn::Coarse), u"3"_s);
    QCOMPARE(dmx.cellText(0, DmxColumn::Highlight), u"180"_s);
    QCOMPARE(dmx.cellText(1, DmxColumn::Coarse), u"2"_s);
    QCOMPARE(dmx.cellText(1, DmxColumn::Attribute), u"PAN"_s);
    QCOMPARE(stored(dim, u"CHANNELSET_NAME || CHANNELTYPE_COARSE_VALUE"_s), u"Closed3 Open3"_s);
    QCOMPARE(stored(pan, u"CHANNELSET_NAME || CHANNELTYPE_COARSE_VALUE"_s), panSets);
    // The channel saved is the one shown.
    QCOMPARE(dmx.listIndex(), 0);
    QCOMPARE(doc().mUIDCurrent, dim);
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute), u"DIM"_s);
}

// current is the row selected before the add and clickedMeanwhile a row chosen while the new
// channel is open; -1 stands for none.
void TestFixtureEdits::cancelRemovesTheAddedRow_data()
{
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("clickedMeanwhile");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");

    QTest::newRow("first channel of an empty list")
        << QStringList() << -1 << -1 << QStringList() << -1;
    QTest::newRow("below the first of two")
        << QStringList {u"DIM"_s, u"PAN"_s} << 0 << -1 << QStringList {u"DIM"_s, u"PAN"_s} << 0;
    // The added row sits at 1 and pushes PAN down to 2, so the click lands on PAN. Cancelling
    // still returns to DIM, the channel selected before the add.
    QTest::newRow("another channel clicked meanwhile")
        << QStringList {u"DIM"_s, u"PAN"_s} << 0 << 2 << QStringList {u"DIM"_s, u"PAN"_s} << 0;
}

// cancelChannel is given the UID because the added row may no longer be the selected one. Its
// second argument says whether the channel is new: true removes the row, false leaves the list as
// it is.
void TestFixtureEdits::cancelRemovesTheAddedRow()
{
    QFETCH(QStringList, channels);
    QFETCH(int, current);
    QFETCH(int, clickedMeanwhile);
    QFETCH(QStringList, left);
    QFETCH(int, selected);
    for (const QString &attribute : channels)
        QVERIFY(!m_editor->storeChannel(attribute).isEmpty());
    ListTable &dmx = doc().ListBoxDMXChannels();
    if (current >= 0)
        dmx.setListIndex(current);
    AddedChannel added;
    QVERIFY(ChannelCommands(m_editor->edits()).addChannel(&added).ok);
    if (clickedMeanwhile >= 0)
        dmx.setListIndex(clickedMeanwhile);

    QVERIFY(ChannelCommands(m_editor->edits()).cancelChannel(added.uid, true).ok);
    QStringList attributes;
    for (int row = 0; row < dmx.rowCount(); ++row)
        attributes << dmx.cellText(row, DmxColumn::Attribute);
    QCOMPARE(attributes, left);
    QCOMPARE(m_editor->edits().rowOfChannel(added.uid), -1);
    QCOMPARE(dmx.listIndex(), selected);
    if (selected >= 0) {
        QCOMPARE(doc().mUIDCurrent, dmx.cellText(selected, DmxColumn::UID));
        QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::UID), doc().mUIDCurrent);
    } else {
        QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    }
    // An edit's Cancel changes nothing.
    const int rows = dmx.rowCount();
    QVERIFY(ChannelCommands(m_editor->edits())
                .cancelChannel(dmx.cellText(0, DmxColumn::UID), false)
                .ok);
    QCOMPARE(dmx.rowCount(), rows);
}

namespace {
// Everything the derived pass writes or marks: every record, the DMX list's tags, boxes and
// borders, both warnings and the last break number.
QStringList passResult(const FixtureDocument &document)
{
    // quote() writes NULL as a word and puts text in quotes, so NULL, an empty text, 1 and '1'
    // stay distinct. Without it a single NULL would turn the whole joined line into NULL and hide
    // the other values.
    QStringList result = document.connection().column(
        u"SELECT quote(ACTUAL_UID) || ' ' || quote(LISTBOX_INDEX) || ' ' || quote(DMX_BREAK_FLAG) "
        "|| ' ' || quote(CHANNELTYPE_INDEX) || ' ' || quote(CHANNELTYPE_PART) || ' ' || "
        "quote(CHANNELFUNCTION_INDEX) || ' ' || quote(CHANNELSET_INDEX) || ' ' || "
        "quote(CHANNELTYPE_COARSE_VALUE) || ' ' || quote(CHANNELTYPE_FINE_VALUE) || ' ' || "
        "quote(CHANNELTYPE_DEFAULT) || ' ' || quote(CHANNELSET_FROM_DMX) "
        "FROM channeltype_table ORDER BY rowid"_s);
    const ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < dmx.columnCount(); ++column) {
            cells << dmx.cellText(row, column) + u'/' + dmx.cellTag(row, column) + u'/'
                    + QString::number(dmx.cellDuplicate(row, column)) + u'/'
                    + QString::number(dmx.cellCheck(row, column)) + u'/'
                    + QString::number(dmx.cellBorderTop(row, column));
        }
        result << cells.join(u' ');
    }
    result << QString::number(document.WarningDuplicateChannel())
            + QString::number(document.WarningDuplicateAttribute())
            + QString::number(document.BiggestBreakNumber);
    return result;
}
} // namespace

// Each step runs once with the short pass that follows the edit. Its outcome is captured, then the
// whole pass runs on the same state and the two captures are compared. The steps build on each
// other, so their order matters, and a later step starts from what the whole pass left.
void TestFixtureEdits::passFollowingTheEditMatchesTheWholePass()
{
    FixtureEdits &edits = m_editor->edits();
    // Two breaks, functions with several sets, GOBO1 colliding with DIM, COLORRGB1 twice, and a
    // channel whose fine is its coarse (one channel, no collision).
    QVERIFY(importFixture(m_editor->workspace(),
        FixtureXml(u"P"_s)
            .channel(u"DIM"_s, 1)
            .function(u"DIM"_s, uR"(min_dmx_24="0" max_dmx_24="16777215")"_s)
            .set(u"Closed"_s, 0, 0)
            .set(u"Open"_s, 255, 255)
            .channel(u"PAN"_s, 2, uR"(fine="3")"_s)
            .function(u"PAN"_s)
            .channel(u"GOBO1"_s, 1)
            .function(u"GOBO1"_s, uR"(min_dmx_24="0" max_dmx_24="8388607")"_s)
            .set(u"Open"_s, 0, 9)
            .set(u"Dots"_s, 10, 19)
            .function(u"GOBO1_SPIN"_s, uR"(min_dmx_24="8388608" max_dmx_24="16777215")"_s)
            .set(u"Spin"_s, 128, 255)
            .channel(u"COLORRGB1"_s, 5)
            .function(u"COLORRGB1"_s)
            .channel(u"TILT"_s, 1, uR"(part="2" fine="2")"_s)
            .function(u"TILT"_s)
            .channel(u"COLORRGB1"_s, 3, uR"(part="2")"_s)
            .function(u"COLORRGB1"_s)
            .channel(u"DUMMY"_s, 4, uR"(part="2")"_s)
            .channel(u"DUMMY"_s, 6, uR"(part="2" fine="6")"_s))
                .ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    // Clearing the selection first makes the next call a real change even when the row is already
    // selected.
    const auto select = [&dmx](int row) {
        dmx.setListIndex(-1);
        dmx.setListIndex(row);
    };
    AddedChannel added;
    // The set commands work on the channel of an attribute, wherever the steps before left it.
    const auto selectAttribute = [&dmx, &select](const QString &attribute) {
        // Takes the first match from the top, which matters for COLORRGB1, as it occurs twice.
        // Returning false lets the step fail under its name instead of working on the wrong
        // channel.
        for (int row = 0; row < dmx.rowCount(); ++row) {
            if (dmx.cellText(row, DmxColumn::Attribute) == attribute) {
                select(row);
                return true;
            }
        }
        return false;
    };
    // A step must return an EditResult, so a missing precondition is turned into a failed one,
    // which the loop reports under the name of the step.
    const auto missing = [](const QString &what) {
        EditResult result;
        result.ok = false;
        result.messages << u"no "_s + what;
        return result;
    };
    // "+" and Save in the channel set dialog, at 8 bit.
    const auto saveNewSet = [&edits](const QString &subattribute, const QString &name,
                                const QString &from, const QString &to) {
        SetInput input;
        SetCommands(edits).addChannelSet(&input.opened);
        input.subattribute = subattribute;
        input.name = name;
        input.dmxFrom = from;
        input.dmxTo = to;
        return SetCommands(edits).saveChannelSet(input);
    };
    // Row numbers refer to the list as the steps before left it. Ticking row 2, GOBO1, splits the
    // first break, and the two drags then carry PAN and DIM into a later break.
    const QList<std::pair<const char *, std::function<EditResult()>>> steps = {
        {"tick a start address", [&edits] { return edits.toggleStartAddress(2, true); }},
        {"drag down", [&edits] { return edits.moveChannel(1, 4); }},
        {"drag the first channel away", [&edits] { return edits.moveChannel(0, 3); }},
        {"clear a start address", [&edits] { return edits.toggleStartAddress(2, false); }},
        {"delete",
            [&] {
                // Row 3 is DIM by now, after both drags. Its deletion leaves row 2, TILT,
                // selected, so the next step adds its channel below that one.
                select(3);
                return edits.deleteChannel();
            }},
        {"add", [&] { return ChannelCommands(edits).addChannel(&added); }},
        {"save the added channel onto a used number",
            [&] {
                // The number 2 is already the coarse of PAN and the fine of TILT, so this save has
                // to set collision marks. The next step moves the channel to 7 and 8, which are
                // free, and has to clear them again.
                ChannelInput input = EditorFixture::newChannelInput(added, u"ZOOM"_s);
                input.coarse = u"2"_s;
                return ChannelCommands(edits).saveChannel(input);
            }},
        {"save it at 16 bit",
            [&] {
                ChannelInput input = EditorFixture::newChannelInput(added, u"ZOOM"_s, true);
                input.newChannel = false;
                input.coarse = u"7"_s;
                input.fine = u"8"_s;
                return ChannelCommands(edits).saveChannel(input);
            }},
        {"default from a set",
            [&] {
                // Row 0 is GOBO1, as DIM has been dragged away and deleted. Set row 1 is its Dots,
                // from 10 to 19.
                select(0);
                return SetCommands(edits).setChannelDefault(1);
            }},
        {"add and cancel",
            [&] {
                ChannelCommands(edits).addChannel(&added);
                return ChannelCommands(edits).cancelChannel(added.uid, true);
            }},
        {"delete the first channel",
            [&] {
                // The row below moves up to the top and has to start the first break, whether or
                // not it was ticked before.
                select(0);
                return edits.deleteChannel();
            }},
        {"add a set and save it",
            [&] {
                if (!selectAttribute(u"ZOOM"_s))
                    return missing(u"ZOOM"_s);
                // mRowChannelset is the set row the command works from. It is set by hand because
                // no click on the set list has done so.
                doc().mRowChannelset = 0;
                return saveNewSet(u"ZOOM"_s, u"Wide"_s, u"20"_s, u"29"_s);
            }},
        {"save the first set of a new sub-attribute",
            [&] {
                if (!selectAttribute(u"PAN"_s))
                    return missing(u"PAN"_s);
                // PAN has no function for PAN_ROTATE in the file, so this save has to add one to
                // the channel and number it.
                return saveNewSet(u"PAN_ROTATE"_s, u"Turn"_s, u"30"_s, u"39"_s);
            }},
        {"edit a set after clicking another channel",
            [&] {
                SetInput input;
                // The set is remembered while its own channel is still current. select(0) then
                // moves to another channel, and the save has to go by what was opened.
                input.opened = SetCommands(edits).openedSet(0);
                input.subattribute
                    = doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute);
                input.name = u"Near"_s;
                input.dmxFrom = u"0"_s;
                input.dmxTo = u"5"_s;
                select(0);
                return SetCommands(edits).saveChannelSet(input);
            }},
        {"delete a set",
            [&] {
                if (!selectAttribute(u"ZOOM"_s))
                    return missing(u"ZOOM"_s);
                doc().mRowChannelset = 1;
                return SetCommands(edits).deleteChannelSet();
            }},
        {"delete the only set",
            [&] {
                if (!selectAttribute(u"COLORRGB1"_s))
                    return missing(u"COLORRGB1"_s);
                // deleteChannelSet reports through last whether it removed the channel's only set.
                // The step insists on that, because the next one needs a channel without sets.
                bool last = false;
                EditResult result = SetCommands(edits).deleteChannelSet(&last);
                if (!last)
                    return missing(u"a channel with one set"_s);
                return result;
            }},
        {"cancel puts the starting sets back",
            [&] {
                // With no set left, the replacement opened here is the first. Cancelling it does
                // not leave the channel empty but brings back its starting sets.
                OpenedSet replacement;
                SetCommands(edits).addChannelSet(&replacement);
                return SetCommands(edits).cancelChannelSet(replacement);
            }},
    };
    for (const auto &[name, step] : steps) {
        const EditResult result = step();
        QVERIFY2(result.ok, name);
        // Without this check the comparison could pass for the wrong reason: if the command had
        // fallen back to the whole pass, two whole passes would be compared.
        QVERIFY2(edits.lastPassFollowedTheEdit(), name);
        // The channels the edit moved take their numbers when the whole table is read.
        edits.settleNumbers();
        const QStringList followed = passResult(doc());
        // The reference: the whole pass, with the marks and tags worked out by the queries over
        // the tables rather than from memory.
        QVERIFY(edits.refresh().ok);
        QVERIFY(!edits.lastPassFollowedTheEdit());
        // These two calls work the tags and marks out from the tables once more, so a mistake held
        // in memory cannot slip into both captures.
        refreshBreakTags(doc());
        markCollisions(doc());
        if (passResult(doc()) != followed) {
            // Both captures are printed because the step name alone does not tell which record or
            // cell differs. QFAIL then ends the test, as later steps would start from a doubtful
            // state.
            qWarning().noquote() << name << "\nfollowed:\n"
                                 << followed.join(u'\n') << "\nwhole:\n"
                                 << passResult(doc()).join(u'\n');
            QFAIL(name);
        }
    }
    // A command that writes the records of a channel it did not name is not followed: the
    // whole pass looks at what it wrote.
    const QString current = doc().mUIDCurrent;
    // An empty list says that no channel is touched, yet records are written, so the short pass
    // would miss them and has to give way to the whole one. Naming the channel in the second call
    // makes the same write one that can be followed.
    QVERIFY(edits.runOnChannels({}, [&] { edits.replaceChannelRecords(current); }).ok);
    QVERIFY(!edits.lastPassFollowedTheEdit());
    QVERIFY(edits.runOnChannels({current}, [&] { edits.replaceChannelRecords(current); }).ok);
    QVERIFY(edits.lastPassFollowedTheEdit());
    // Both warnings are still there to be seen after all that.
    QVERIFY(doc().WarningDuplicateAttribute());
    QVERIFY(m_editor->platform().messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestFixtureEdits)
#include "tst_fixtureedits.moc"
