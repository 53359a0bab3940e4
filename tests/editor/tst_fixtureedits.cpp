/*
 * Drives the fixture editing operations through fixtureEdits() and checks that the list rows, the
 * database records and the warning flags agree afterwards. A test usually imports a small XML
 * fixture, selects a row, runs one edit and then reads the outcome back from doc() and through
 * SQL. The edits work on the selected channel, so the order of setListIndex() and the edit call
 * matters. Errors are expected in the returned EditResult, not on the platform's message list. The
 * editor behind doc() is rebuilt for every test function, so no test relies on another's edits.
 */
#include "EditorFixture.h"
#include "app/Module1.h"
#include "db/DBAccessController.h"
#include "db/SqlConnection.h"
#include "editor/ChannelFlush.h"
#include "editor/FixtureEdits.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// DIM and PAN form the first break, and TILT opens the second through part 2. Channel 1 is used
// three times, by DIM's coarse, PAN's fine and TILT's coarse, but only the first two collide
// because TILT counts in its own break. Several tests rely on the row order DIM 0, PAN 1, TILT 2.
const QByteArray kTwoBreaks = R"(<ORVO><FixtureType name="Spot" mode="1"><Modules><Module>
   <ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM">
     <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="255"/></ChannelFunction></ChannelType>
   <ChannelType attribute="PAN" coarse="2" fine="1"><ChannelFunction subattribute="PAN" attribute="PAN"/></ChannelType>
   <ChannelType attribute="TILT" part="2" coarse="1"><ChannelFunction subattribute="TILT" attribute="TILT"/></ChannelType>
</Module></Modules></FixtureType></ORVO>)";

// Returns the first value of the query's result. With no rows, value(0) yields an empty QString
// instead of failing, so a comparison with "0" still tells a real count from an empty result.
QString one(const char *sql)
{
    return Module1::myDB->column(QLatin1String(sql)).value(0);
}

} // namespace

// The edit path run as the command-line tool and the tests run it: without any window.
class TestFixtureEdits : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function. A failed QVERIFY here makes Qt Test skip the function, so
    // the tests can use m_editor without checking it.
    void init()
    {
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
    }
    // Destroys the old editor before init() builds the next. Without the reset, make_unique would
    // construct the new one while the old one was still alive, as the assignment releases the old
    // object last.
    void cleanup() { m_editor.reset(); }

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

private:
    // The reference points into m_editor, so it is valid only between init() and cleanup().
    FixtureDocument &doc() { return m_editor->document(); }
    std::unique_ptr<EditorFixture> m_editor;
};

void TestFixtureEdits::importRunsTheDerivedPassOnce()
{
    // Both spies must be connected before the import, as they only count signals emitted after
    // their construction.
    QSignalSpy changed(&fixtureEdits(), &FixtureEdits::fixtureChanged);
    QSignalSpy warnings(&doc(), &FixtureDocument::warningsChanged);
    const EditResult result = fixtureEdits().importFixture(kTwoBreaks);
    QVERIFY(result.ok);
    // One import has to announce itself once, however many channels it loads; a pass run per
    // channel would give 3 here.
    QCOMPARE(changed.count(), 1);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QCOMPARE(dmx.rowCount(), 3);
    // Stamped, renumbered and checked: the rows show their breaks, PAN's fine 1 collides with
    // DIM's coarse 1, and the flag is up.
    QCOMPARE(dmx.cellTag(2, DmxColumn::StartAddr), QStringLiteral("2"));
    QCOMPARE(dmx.cellTag(0, DmxColumn::Coarse), QStringLiteral("Duplicate"));
    QCOMPARE(dmx.cellTag(1, DmxColumn::Fine), QStringLiteral("Duplicate"));
    QVERIFY(doc().WarningDuplicateChannel());
    QCOMPARE(warnings.count(), 1);
    // The double line is drawn above row 2, the first row of the second break.
    QCOMPARE(dmx.cellBorderTop(2, 0), int(ListTable::BorderDoubleThin));
    // A channel can own several records, one per channel set, so DISTINCT counts channels, not
    // records. Three different indexes also show that no two channels share a position.
    QCOMPARE(one("SELECT count(DISTINCT CHANNELTYPE_INDEX) FROM channeltype_table"),
        QStringLiteral("3"));
    // The channel shown is the one selected.
    QCOMPARE(dmx.listIndex(), 2);
    QCOMPARE(doc().mUIDCurrent, dmx.cellText(2, DmxColumn::UID));
    QCOMPARE(
        doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute), QStringLiteral("TILT"));
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestFixtureEdits::newFixtureTypeEmptiesEverything()
{
    // Importing first gives the reset something to clear: three channels, their records and a
    // raised duplicate warning.
    QVERIFY(fixtureEdits().importFixture(kTwoBreaks).ok);
    QSignalSpy changed(&fixtureEdits(), &FixtureEdits::fixtureChanged);
    QVERIFY(fixtureEdits().newFixtureType().ok);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    QCOMPARE(one("SELECT count(*) FROM channeltype_table"), QStringLiteral("0"));
    QVERIFY(!doc().WarningDuplicateChannel());
    QVERIFY(doc().subAttributeCurrent().isEmpty());
    QVERIFY(doc().headerText(HeaderField::Name).isEmpty());
    // The short name is the exception to the clearing: it still reads Spot, the same text as the
    // name in the imported file.
    QCOMPARE(doc().headerText(HeaderField::ShortName), QStringLiteral("Spot"));
}

void TestFixtureEdits::failuresComeBackInTheResult()
{
    // Removing a table the operation needs forces a genuine SQL error, so the message checked
    // below is the database's own text behind an "Error: " prefix.
    QVERIFY(Module1::myDB->exec(QStringLiteral("DROP TABLE wheel_table")));
    const EditResult result = fixtureEdits().newFixtureType();
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QStringList {QStringLiteral("Error: no such table: wheel_table")});
    // Nothing is shown until the edge reports it.
    QVERIFY(m_editor->platform().messages.isEmpty());
    // report() is the step that hands the collected messages to the platform, unchanged and in the
    // same order.
    result.report();
    QCOMPARE(m_editor->platform().messages, result.messages);
}

void TestFixtureEdits::defaultValueCalculator_data()
{
    // The expected value is the middle of the range, with halves rounded up: 0 to 255 gives 127.5
    // and so 128, and 0 to 1 gives 0.5 and so 1. Swapping the two ends must not change the result,
    // which is what the reversed row checks.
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
// The two channels differ only in their coarse number. An update that found its records by
// attribute, function or set name would hit both of them.
const QByteArray kTwoDummies = R"(<ORVO><FixtureType name="D" mode="1"><Modules><Module>
   <ChannelType attribute="DUMMY" coarse="1" default="0"><ChannelFunction subattribute="DUMMY" attribute="DUMMY">
     <ChannelSet index="0" name="Low" from_dmx="10" to_dmx="20"/></ChannelFunction></ChannelType>
   <ChannelType attribute="DUMMY" coarse="2" default="0"><ChannelFunction subattribute="DUMMY" attribute="DUMMY">
     <ChannelSet index="0" name="Low" from_dmx="10" to_dmx="20"/></ChannelFunction></ChannelType>
</Module></Modules></FixtureType></ORVO>)";
} // namespace

void TestFixtureEdits::channelDefaultBelongsToItsChannel()
{
    QVERIFY(fixtureEdits().importFixture(kTwoDummies).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    // An import leaves the last channel selected, so the first one has to be chosen before its
    // default is set.
    dmx.setListIndex(0);
    QVERIFY(fixtureEdits().setChannelDefault(0).ok);
    // 15 is the middle of the set's range 10 to 20.
    QCOMPARE(doc().ListBoxChannelSets().cellTag(0, SetColumn::Default), u"15"_s);
    QVERIFY(doc().ListBoxChannelSets().cellCheck(0, SetColumn::Default));
    const QStringList defaults = Module1::myDB->column(
        u"SELECT CHANNELTYPE_DEFAULT FROM channeltype_table ORDER BY ACTUAL_UID"_s);
    // Only the first channel's record takes the 15. The second keeps the 0 from the file although
    // its set has the same name and range.
    QCOMPARE(defaults, (QStringList {u"15"_s, u"0"_s}));
}

void TestFixtureEdits::deleteChecksAgain()
{
    QVERIFY(fixtureEdits().importFixture(kTwoBreaks).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QVERIFY(doc().WarningDuplicateChannel());
    // PAN's fine 1 collided with DIM's coarse 1; once PAN is gone, DIM is clean again.
    dmx.setListIndex(1);
    QVERIFY(fixtureEdits().deleteChannel().ok);
    QCOMPARE(dmx.rowCount(), 2);
    // The remaining TILT also uses coarse 1, but in the second break, so DIM's mark goes and the
    // flag drops.
    QVERIFY(dmx.cellTag(0, DmxColumn::Coarse).isEmpty());
    QVERIFY(!doc().WarningDuplicateChannel());
    QCOMPARE(one("SELECT count(*) FROM channeltype_table WHERE CHANNELTYPE_ATTRIBUTE_NAME = 'PAN'"),
        u"0"_s);
    // The channel above is selected and shown.
    QCOMPARE(dmx.listIndex(), 0);
    QCOMPARE(doc().mUIDCurrent, dmx.cellText(0, DmxColumn::UID));

    // Deleting row 0 keeps row 0 (the former row 1) selected; it starts the first break now.
    QVERIFY(fixtureEdits().deleteChannel().ok);
    QCOMPARE(dmx.rowCount(), 1);
    QCOMPARE(dmx.cellText(0, DmxColumn::Attribute), u"TILT"_s);
    QVERIFY(dmx.cellCheck(0, DmxColumn::StartAddr));
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute), u"TILT"_s);

    // Deleting the last channel must leave both lists and the table empty, with no row left to
    // select.
    QVERIFY(fixtureEdits().deleteChannel().ok);
    QCOMPARE(dmx.rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    QCOMPARE(one("SELECT count(*) FROM channeltype_table"), u"0"_s);
}

void TestFixtureEdits::fifthStartAddressIsRefused()
{
    // Four breaks from a file, and a fifth channel: ticking it would make a fifth break.
    QByteArray file = "<ORVO><FixtureType name=\"B\" mode=\"1\"><Modules><Module>";
    // The parts come out as 1, 2, 3, 4, 4, so rows 0 to 3 each start a break and row 4 joins row 3
    // in the fourth.
    for (int part = 1; part <= 5; ++part) {
        file += "<ChannelType attribute=\"DUMMY\" coarse=\"1\" part=\""
            + QByteArray::number(part == 5 ? 4 : part) + "\"/>";
    }
    file += "</Module></Modules></FixtureType></ORVO>";
    QVERIFY(fixtureEdits().importFixture(file).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QVERIFY(!dmx.cellCheck(4, DmxColumn::StartAddr));
    const EditResult refused = fixtureEdits().toggleStartAddress(4, true);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.messages,
        QStringList {u"It is not possible to add a fifth start address (Dmx Break).  4 is "
                     "the highest amount permitted."_s});
    // A refusal has to leave the box as it was, or the list would show a break the fixture does
    // not have.
    QVERIFY(!dmx.cellCheck(4, DmxColumn::StartAddr));

    // Clearing one makes room, and the breaks follow the boxes.
    QVERIFY(fixtureEdits().toggleStartAddress(1, false).ok);
    QCOMPARE(dmx.cellTag(1, DmxColumn::StartAddr), u"1"_s);
    QVERIFY(fixtureEdits().toggleStartAddress(4, true).ok);
    QCOMPARE(dmx.cellTag(4, DmxColumn::StartAddr), u"4"_s);
    QCOMPARE(doc().BiggestBreakNumber, 4);
    QCOMPARE(dmx.listIndex(), 4);
}

void TestFixtureEdits::movedChannelsTakeTheirBreaks()
{
    QVERIFY(fixtureEdits().importFixture(kTwoBreaks).ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    // TILT (the second break's start) moved to the top: it starts the first break, and DIM and
    // PAN follow in the second.
    QVERIFY(fixtureEdits().moveChannel(2, 0).ok);
    QStringList order;
    QStringList breaks;
    for (int row = 0; row < dmx.rowCount(); ++row) {
        order << dmx.cellText(row, DmxColumn::Attribute);
        breaks << dmx.cellTag(row, DmxColumn::StartAddr);
    }
    QCOMPARE(order, (QStringList {u"TILT"_s, u"DIM"_s, u"PAN"_s}));
    QCOMPARE(breaks, (QStringList {u"1"_s, u"2"_s, u"2"_s}));
    QVERIFY(doc().WarningDuplicateChannel()); // DIM and PAN still share channel 1
    // The stored position has to follow the move as well: TILT was imported at index 2 and now
    // stands at 0.
    QCOMPARE(one("SELECT CHANNELTYPE_INDEX FROM channeltype_table "
                 "WHERE CHANNELTYPE_ATTRIBUTE_NAME = 'TILT'"),
        u"0"_s);
}

void TestFixtureEdits::newScrollerChannelHasAUid()
{
    QVERIFY(fixtureEdits().newScrollerFixtureType().ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    QCOMPARE(dmx.rowCount(), 1);
    QCOMPARE(dmx.cellText(0, DmxColumn::Attribute), u"SCROLLER"_s);
    // UIDs start at 1001 in a new fixture. The flush test below counts on the same numbering for
    // its two imported channels.
    QCOMPARE(dmx.cellText(0, DmxColumn::UID), u"1001"_s);
    QCOMPARE(doc().headerText(HeaderField::Name), u"Great Scroller"_s);
    QCOMPARE(doc().headerText(HeaderField::FixtureClass), u"Conventional"_s);
    QCOMPARE(doc().beamIntensity(), 10000);
    // Stamping a channel that has no records yet is no error.
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestFixtureEdits::flushKeepsWhatItDoesNotKnow()
{
    // A shutter whose functions carry their own attribute and ranges, two of them on one
    // sub-attribute, and a channel without functions.
    QVERIFY(fixtureEdits()
                .importFixture(R"(<ORVO><FixtureType name="S" mode="1"><Modules><Module>
   <ChannelType attribute="SHUTTER" coarse="1">
    <ChannelFunction from="1" to="2" physfrom="3" physto="4" min_dmx_24="100" max_dmx_24="200" subattribute="SHUTTER_OPEN" attribute="STROBE">
     <ChannelSet name="Open" from_dmx="0" to_dmx="9"/></ChannelFunction>
    <ChannelFunction from="5" to="6" physfrom="7" physto="8" min_dmx_24="300" max_dmx_24="400" subattribute="SHUTTER_OPEN" attribute="STROBE">
     <ChannelSet name="Open again" from_dmx="200" to_dmx="255"/></ChannelFunction>
   </ChannelType>
   <ChannelType attribute="ZOOM" coarse="2"/>
</Module></Modules></FixtureType></ORVO>)")
                .ok);
    // Joins the compared columns into one text per record, so a single list comparison covers
    // values and order. In SQL one NULL operand makes the whole joined text NULL.
    const auto functions = [](const char *uid) {
        return Module1::myDB->column(
            u"SELECT CHANNELFUNCTION_SUBATTRIBUTE || '/' || CHANNELFUNCTION_ATTRIBUTE_NAME || '/' "
            "|| CHANNELFUNCTION_FROM || '/' || CHANNELFUNCTION_MIN_DMX_24 || '/' || "
            "CHANNELSET_NAME FROM channeltype_table WHERE ACTUAL_UID = "_s
            + QLatin1String(uid) + u" ORDER BY CHANNELFUNCTION_INDEX, CHANNELSET_INDEX"_s);
    };
    const QStringList shutter = functions("1001");
    const QStringList zoom = functions("1002");
    // Both functions share the sub-attribute SHUTTER_OPEN, so two records prove that they were not
    // merged on import. It also keeps the later comparison from passing on two empty lists.
    QCOMPARE(shutter.size(), 2);

    ListTable &dmx = doc().ListBoxDMXChannels();
    // Selecting the row makes its channel the current one, whose records the call rewrites. With
    // nothing edited in between, the rewrite must give back the same records.
    for (int row : {0, 1}) {
        dmx.setListIndex(row);
        fixtureEdits().replaceCurrentChannelRecords();
    }
    QCOMPARE(functions("1001"), shutter);
    QCOMPARE(functions("1002"), zoom);

    // A set of a function the channel did not have gets the starting ranges.
    dmx.setListIndex(0);
    ListTable &sets = doc().ListBoxChannelSets();
    // The new row carries UID 1001 in its last cell, matching the SHUTTER channel selected above.
    // Its sub-attribute STROBE belongs to none of that channel's functions.
    sets.appendRows(
        {{{u"STROBE"_s}, {u"Fast"_s}, {u"10"_s}, {u"99"_s}, {u"-"_s}, {}, {}, {u"1001"_s}}});
    fixtureEdits().replaceCurrentChannelRecords();
    // The function starts at 0 to 100 with a 24-bit maximum of 16777215, which is 2 to the power
    // of 24 minus 1. The set's own range of 10 to 99 does not feed into these values.
    QCOMPARE(
        one("SELECT CHANNELFUNCTION_FROM || '/' || CHANNELFUNCTION_TO || '/' || "
            "CHANNELFUNCTION_MAX_DMX_24 FROM channeltype_table WHERE CHANNELSET_NAME = 'Fast'"),
        u"0/100/16777215"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestFixtureEdits::sharedAttributesRaiseTheWarning()
{
    QVERIFY(fixtureEdits()
                .importFixture(R"(<ORVO><FixtureType name="P" mode="1"><Modules><Module>
   <ChannelType attribute="PAN" coarse="1"/><ChannelType attribute="PAN" coarse="2"/>
   <ChannelType attribute="DUMMY" coarse="3"/><ChannelType attribute="DUMMY" coarse="4"/>
</Module></Modules></FixtureType></ORVO>)")
                .ok);
    ListTable &dmx = doc().ListBoxDMXChannels();
    // All four coarse numbers differ, so only the attribute warning may be raised, not the channel
    // one.
    QVERIFY(doc().WarningDuplicateAttribute());
    QVERIFY(!doc().WarningDuplicateChannel());
    QStringList marks;
    for (int row = 0; row < dmx.rowCount(); ++row)
        marks << dmx.cellTag(row, DmxColumn::Attribute);
    // Two PAN channels count as duplicates, while DUMMY may repeat without a mark.
    QCOMPARE(marks, (QStringList {u"Duplicate"_s, u"Duplicate"_s, QString(), QString()}));
    dmx.setListIndex(1);
    // Removing one PAN leaves the other alone, so the check run after the delete must lower the
    // flag, even with both DUMMY channels still there.
    QVERIFY(fixtureEdits().deleteChannel().ok);
    QVERIFY(!doc().WarningDuplicateAttribute());
}

// The guiless main creates a QCoreApplication, so the tests need no display. The moc file has to
// be included after the class, because Q_OBJECT is used in a source file and the generated code
// needs the full definition.
QTEST_GUILESS_MAIN(TestFixtureEdits)
#include "tst_fixtureedits.moc"
