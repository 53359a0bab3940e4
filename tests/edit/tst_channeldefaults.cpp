/*
 * Tests the two steps that give a channel its starting values. generateMaxMinChannelsets looks up
 * the attribute's first sub-attribute in the catalogue and fills the document's list of sets;
 * UpdateSubattributeDefaults then stores the ranges of the channel function in the database. The
 * link between them is mSubAttributeChannelSets in the document, which the first step writes and
 * which tests of the second step alone set by hand. Results are read from the list, from the
 * tables and from the messages the fixture's platform collects, and the failure cases also check
 * that the earlier sets stay as they were.
 */
#include "EditorFixture.h"
#include "ListLookups.h"
#include "db/ChannelRecord.h"
#include "db/SqlConnection.h"
#include "edit/ChannelDefaults.h"
#include "edit/FixtureDocument.h"
#include "edit/Workspace.h"

#include <QtTest>

#include <initializer_list>

// Lets a QTest data column carry the struct and QFETCH read it back. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ChannelDefaultsInput)

namespace {

// The query in functionRecordsOfTheChannelTakeTheRanges spells this number out, so the two have to
// change together.
constexpr int kUid = 1007;

enum class Mix { Additive, Subtractive };

// Degrees as entered for a channel, where 0 means that nothing was entered. The helpers below fill
// it by position, so a change in the order of the fields would put values in the wrong place
// without a compile error.
struct Ranges
{
    int pan = 0;
    int tilt = 0;
    int zoomMin = 0;
    int zoomMax = 0;
};

Ranges pan(int degrees)
{
    return {degrees, 0, 0, 0};
}

Ranges tilt(int degrees)
{
    return {0, degrees, 0, 0};
}

// The angles belong to the two ends of the channel, not to the smaller and larger angle: zoom(40,
// 10) is a zoom that narrows as the value rises.
Ranges zoom(int atMinimum, int atMaximum)
{
    return {0, 0, atMinimum, atMaximum};
}

ChannelDefaultsInput channel(
    const char *attribute, int bits, Mix mix = Mix::Additive, Ranges ranges = {})
{
    ChannelDefaultsInput input;
    input.attribute = QLatin1String(attribute);
    // Only 16 selects the fine resolution; another number counts as 8-bit.
    input.sixteenBit = bits == 16;
    input.uid = kUid;
    input.subtractive = mix == Mix::Subtractive;
    input.panRange = ranges.pan;
    input.tiltRange = ranges.tilt;
    input.zoomMin = ranges.zoomMin;
    input.zoomMax = ranges.zoomMax;
    return input;
}

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QLatin1String(item);
    return list;
}

QStringList query(SqlConnection &db, const char *sql)
{
    return db.column(QLatin1String(sql));
}

// Every stored default of a function as "attribute sub from to physfrom physto min max".
QStringList storedFunctions(SqlConnection &db)
{
    // In SQL, joining text with a NULL gives NULL, so one column left unset spoils the whole line
    // and the comparison fails instead of hiding the gap. P_KEY puts the lines in the order they
    // were stored.
    return query(db,
        "SELECT CFT_CHANNELFUNCTION_ATTRIBUTE_NAME || ' ' || "
        "CFT_CHANNELFUNCTION_SUBATTRIBUTE || ' ' || CFT_CHANNELFUNCTION_FROM || ' ' || "
        "CFT_CHANNELFUNCTION_TO || ' ' || CFT_CHANNELFUNCTION_PHYSFROM || ' ' || "
        "CFT_CHANNELFUNCTION_PHYSTO || ' ' || CFT_CHANNELFUNCTION_MIN_DMX_24 || ' ' || "
        "CFT_CHANNELFUNCTION_MAX_DMX_24 FROM channelfunction_table ORDER BY P_KEY");
}

// The cells generateRowChannelSets writes for `set` ("name from to default").
QStringList expectedCells(const QString &sub, const QString &set)
{
    // The parts are split at single spaces, so a set name in these tests can't contain one, and
    // all four parts must be there. For PAN, "home 128 128 128" gives the cells "PAN||plain",
    // "home||plain", "128||plain" twice, and "|128|clear" for the default.
    const QStringList part = set.split(u' ');
    const QString plain = QStringLiteral("||plain");
    return {sub + plain, part.at(0) + plain, part.at(1) + plain, part.at(2) + plain,
        QStringLiteral("-") + plain, QStringLiteral("||ticked"),
        QStringLiteral("|") + part.at(3) + QStringLiteral("|clear"), QString::number(kUid) + plain,
        // No identities until the flush gives them.
        plain, plain};
}

} // namespace

// The starting sets and channel function of a channel, made without any window.
class TestChannelDefaults : public EditorTest
{
    Q_OBJECT

private slots:
    void defaultsOfTheFirstSubattribute_data();
    void defaultsOfTheFirstSubattribute();
    void firstSubattributeWinsWhateverTheCatalogueOrder();
    void attributeWithoutCatalogueRowsLeavesTheSets_data();
    void attributeWithoutCatalogueRowsLeavesTheSets();
    void unreadableCatalogueLeavesTheSets();
    void functionRecordsOfTheChannelTakeTheRanges();
    void storeFailureComesBackAndReachesTheUser();
    void inputFromTheCurrentChannel_data();
    void inputFromTheCurrentChannel();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    // One set row the tests expect to survive a refused replacement.
    void addKeptRow()
    {
        // The sub-attribute and the uid differ from those the tests ask for, so a row kept or
        // replaced by mistake is easy to tell. The document's current sub-attribute is set to
        // match, because a refused replacement must leave both alone.
        generateRowChannelSets(doc(), QStringLiteral("GOBO1"), QStringLiteral("Open"),
            QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("0"), 1002);
        doc().mSubAttributeChannelSets = QStringLiteral("GOBO1");
    }
};

void TestChannelDefaults::defaultsOfTheFirstSubattribute_data()
{
    QTest::addColumn<ChannelDefaultsInput>("input");
    QTest::addColumn<QString>("sub");
    // "name from to default", in list order.
    QTest::addColumn<QStringList>("sets");
    // "from to physfrom physto" of the stored function.
    QTest::addColumn<QString>("ranges");

    // Pan and tilt get a third set in the middle, 128 of 255 or 32768 of 65535, and all of their
    // sets default to that middle.
    const QStringList pan8 = texts({"min 0 0 128", "home 128 128 128", "max 255 255 128"});
    const QStringList pan16
        = texts({"min 0 0 32768", "home 32768 32768 32768", "max 65535 65535 32768"});
    // The other attributes get just the two ends, here with a default of 0.
    const QStringList generic8 = texts({"min 0 0 0", "max 255 255 0"});
    const QStringList generic16 = texts({"min 0 0 0", "max 65535 65535 0"});
    // Keeps the order of the values equal to that of the columns above. `sub` and `ranges` are
    // both strings, so QTest's type check wouldn't notice if they were swapped.
    const auto row = [](const char *name, const ChannelDefaultsInput &input, const char *sub,
                         const QStringList &sets, const char *ranges) {
        QTest::newRow(name) << input << QString::fromLatin1(sub) << sets
                            << QString::fromLatin1(ranges);
    };

    // A pan range of 0 falls back to 540 degrees, laid evenly around the centre: -270 to 270.
    row("PAN 8-bit, pan range 0", channel("PAN", 8), "PAN", pan8, "-270 270 -270 270");
    row("PAN 16-bit, pan range 0", channel("PAN", 16), "PAN", pan16, "-270 270 -270 270");
    row("PAN 8-bit, pan range 360", channel("PAN", 8, Mix::Additive, pan(360)), "PAN", pan8,
        "-180 180 -180 180");
    // Half of 361 is 180.5, and whole-number division leaves 180 on each side.
    row("PAN range 361 drops the half degree", channel("PAN", 8, Mix::Additive, pan(361)), "PAN",
        pan8, "-180 180 -180 180");
    // The tilt range of 90 has no effect; the pan range is still 0, so the fallback applies.
    row("PAN ignores the tilt range", channel("PAN", 8, Mix::Additive, tilt(90)), "PAN", pan8,
        "-270 270 -270 270");
    // Tilt has its own fallback of 270 degrees, hence -135 to 135.
    row("TILT, tilt range 0", channel("TILT", 8), "TILT", pan8, "-135 135 -135 135");
    row("TILT 16-bit, tilt range 200", channel("TILT", 16, Mix::Additive, tilt(200)), "TILT", pan16,
        "-100 100 -100 100");
    // When the angle falls along the channel, from and to are turned round to 100 and 0, while the
    // physical values keep the order they were entered in.
    row("ZOOM 40 narrowing to 10", channel("ZOOM", 8, Mix::Additive, zoom(40, 10)), "ZOOM",
        generic8, "100 0 40 10");
    // With no angles entered, 14 and 55 stand in for the minimum and the maximum.
    row("ZOOM without angles", channel("ZOOM", 8, Mix::Additive, zoom(0, 0)), "ZOOM", generic8,
        "0 100 14 55");
    row("ZOOM 10 widening to 40", channel("ZOOM", 16, Mix::Additive, zoom(10, 40)), "ZOOM",
        generic16, "0 100 10 40");
    row("ZOOM maximum only, below the minimum's stand-in",
        channel("ZOOM", 8, Mix::Additive, zoom(0, 10)), "ZOOM", generic8, "100 0 14 10");
    // Subtractive mixing runs backwards, 100 to 0 and 1 to 0, with a default of 0. The additive
    // row below runs forwards and defaults to the top value, 255 here and 65535 in 16-bit.
    row("COLORRGB2 subtractive", channel("COLORRGB2", 8, Mix::Subtractive), "COLORRGB2", generic8,
        "100 0 1 0");
    row("COLORRGB2 additive", channel("COLORRGB2", 8), "COLORRGB2",
        texts({"min 0 0 255", "max 255 255 255"}), "0 100 0 1");
    row("COLORRGB1 16-bit subtractive", channel("COLORRGB1", 16, Mix::Subtractive), "COLORRGB1",
        generic16, "100 0 1 0");
    row("COLORRGB3 16-bit additive", channel("COLORRGB3", 16), "COLORRGB3",
        texts({"min 0 0 65535", "max 65535 65535 65535"}), "0 100 0 1");
    // The dimmer differs from the generic sets in its names alone: Closed and Open instead of min
    // and max, with the same values and ranges.
    row("DIM 8-bit", channel("DIM", 8), "DIM", texts({"Closed 0 0 0", "Open 255 255 0"}),
        "0 100 0 1");
    row("DIM 16-bit", channel("DIM", 16), "DIM", texts({"Closed 0 0 0", "Open 65535 65535 0"}),
        "0 100 0 1");
    row("DIM ignores the colour-mix shortcut", channel("DIM", 8, Mix::Subtractive), "DIM",
        texts({"Closed 0 0 0", "Open 255 255 0"}), "0 100 0 1");
    // The colour-mix treatment covers COLORRGB1 to COLORRGB3 in these rows; the next two numbers
    // get generic sets whichever way the colours mix.
    row("COLORRGB4 subtractive is generic", channel("COLORRGB4", 8, Mix::Subtractive), "COLORRGB4",
        generic8, "0 100 0 1");
    row("COLORRGB5 additive is generic", channel("COLORRGB5", 16), "COLORRGB5", generic16,
        "0 100 0 1");
    // The sets and the stored function carry the sub-attribute found in the catalogue, while the
    // function also keeps the attribute asked for: "MACROS MACROSELECT 0 100 0 1 0 16777215".
    row("first sub-attribute other than the attribute", channel("MACROS", 8), "MACROSELECT",
        generic8, "0 100 0 1");
}

void TestChannelDefaults::defaultsOfTheFirstSubattribute()
{
    QFETCH(ChannelDefaultsInput, input);
    QFETCH(QString, sub);
    QFETCH(QStringList, sets);
    QFETCH(QString, ranges);

    // The sets of an earlier attribute go.
    addKeptRow();
    // Has to run before UpdateSubattributeDefaults, which takes the sub-attribute from the
    // document and not from the input.
    QVERIFY(generateMaxMinChannelsets(doc(), input));
    QCOMPARE(doc().mSubAttributeChannelSets, sub);
    const ListTable &list = doc().ListBoxChannelSets();
    // The row from addKeptRow would make the count one too high if it were still there. Checking
    // the count first also keeps the loop below within the list.
    QCOMPARE(list.rowCount(), sets.size());
    for (int row = 0; row < sets.size(); ++row)
        QCOMPARE(rowCells(list, row), expectedCells(sub, sets.at(row)));

    // Without a function id there are no channel records to update, and the check is on the stored
    // default alone.
    const SqlResult stored = UpdateSubattributeDefaults(doc(), input, std::nullopt);
    QVERIFY(stored.ok);
    // The last two numbers span the whole 24-bit range, 0 to 2^24 - 1, whether the channel has 8
    // or 16 bits.
    QCOMPARE(storedFunctions(m_editor->connection()),
        QStringList {input.attribute + u' ' + sub + u' ' + ranges + QStringLiteral(" 0 16777215")});
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestChannelDefaults::firstSubattributeWinsWhateverTheCatalogueOrder()
{
    // PAN's first sub-attribute moves behind PAN_ROTATE in the catalogue's own order.
    QVERIFY(m_editor->connection().exec(
        QStringLiteral("DELETE FROM presettypes_table WHERE ATTRIBUTE_NAME = 'PAN' AND "
                       "FIRSTSUBATTRIBUTE = 'True'; INSERT INTO presettypes_table VALUES "
                       "('POSITION', 'PAN', 'POSITION', 'PAN', 'True', 100)")));
    // Confirms the setup: a lookup that took the first row it met would now find PAN_ROTATE.
    QCOMPARE(query(m_editor->connection(),
                 "SELECT SUBATTRIBUTE_NAME FROM presettypes_table WHERE ATTRIBUTE_NAME = 'PAN' "
                 "ORDER BY rowid"),
        texts({"PAN_ROTATE", "PAN"}));
    QVERIFY(generateMaxMinChannelsets(doc(), channel("PAN", 8)));
    QCOMPARE(doc().mSubAttributeChannelSets, QStringLiteral("PAN"));
    // Row 1 is the middle set, which generic sets don't have, so the label also shows that the PAN
    // sets were chosen.
    QCOMPARE(doc().ListBoxChannelSets().cellText(1, SetColumn::Label), QStringLiteral("home"));
}

void TestChannelDefaults::attributeWithoutCatalogueRowsLeavesTheSets_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::newRow("unknown") << QStringLiteral("NOSUCHATTRIBUTE");
    QTest::newRow("empty") << QString();
    // Bound, not spliced: the quote is part of the name looked up.
    QTest::newRow("quote in the name") << QStringLiteral("PAN' OR '1'='1");
}

void TestChannelDefaults::attributeWithoutCatalogueRowsLeavesTheSets()
{
    QFETCH(QString, attribute);
    addKeptRow();
    const QStringList before = rowCells(doc().ListBoxChannelSets(), 0);
    // Starts from an input that works and replaces only the name, so the refusal can have no other
    // cause.
    ChannelDefaultsInput input = channel("PAN", 8);
    input.attribute = attribute;
    QVERIFY(!generateMaxMinChannelsets(doc(), input));
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 1);
    QCOMPARE(rowCells(doc().ListBoxChannelSets(), 0), before);
    QCOMPARE(doc().mSubAttributeChannelSets, QStringLiteral("GOBO1"));
    // An attribute the catalogue doesn't know is reported through the return value alone. A
    // catalogue that can't be read, as in the next test, gives the user a message as well.
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestChannelDefaults::unreadableCatalogueLeavesTheSets()
{
    addKeptRow();
    // Makes the lookup itself fail, as opposed to finding no rows.
    QVERIFY(m_editor->connection().exec(QStringLiteral("DROP TABLE presettypes_table")));
    QVERIFY(!generateMaxMinChannelsets(doc(), channel("PAN", 8)));
    QCOMPARE(m_editor->platform().messages,
        QStringList {QStringLiteral("DB Error: no such table: presettypes_table")});
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 1);
    QCOMPARE(
        doc().ListBoxChannelSets().cellText(0, SetColumn::SubAttribute), QStringLiteral("GOBO1"));
    QCOMPARE(doc().mSubAttributeChannelSets, QStringLiteral("GOBO1"));
}

void TestChannelDefaults::functionRecordsOfTheChannelTakeTheRanges()
{
    // The channel dialog stores the function after flushing the sets: the records of the
    // function it names carry the new ranges; another PAN function, or another channel's
    // function, keeps its own.
    ChannelRecord panRecord;
    // The id handed to UpdateSubattributeDefaults below, which selects the records to change.
    panRecord.CHANNELFUNCTION_ID = 7;
    panRecord.ACTUAL_UID = kUid;
    panRecord.CHANNELTYPE_ATTRIBUTE_NAME = QStringLiteral("PAN");
    panRecord.CHANNELFUNCTION_ATTRIBUTE_NAME = QStringLiteral("PAN");
    panRecord.CHANNELFUNCTION_SUBATTRIBUTE = QStringLiteral("PAN");
    ChannelRecord tiltRecord = panRecord;
    tiltRecord.ACTUAL_UID = 1008;
    tiltRecord.CHANNELTYPE_ATTRIBUTE_NAME = QStringLiteral("TILT");
    tiltRecord.CHANNELFUNCTION_ATTRIBUTE_NAME = QStringLiteral("TILT");
    tiltRecord.CHANNELFUNCTION_SUBATTRIBUTE = QStringLiteral("TILT");
    tiltRecord.CHANNELFUNCTION_ID = 8;
    // Same attribute as panRecord but with its own channel and function id, so an update that went
    // by attribute name would wrongly reach it.
    ChannelRecord otherPan = panRecord;
    otherPan.ACTUAL_UID = 1009;
    otherPan.CHANNELFUNCTION_ID = 9;
    QVERIFY(panRecord.insert(m_editor->connection()).ok);
    // The same record goes in twice on purpose: a function can have several records, and all of
    // them must take the new ranges.
    QVERIFY(panRecord.insert(m_editor->connection()).ok);
    QVERIFY(tiltRecord.insert(m_editor->connection()).ok);
    QVERIFY(otherPan.insert(m_editor->connection()).ok);

    // Set by hand because no sets are generated in this test.
    doc().mSubAttributeChannelSets = QStringLiteral("PAN");
    // Half of 500 is 250, so both records of function 7 must read -250 to 250, along with the full
    // 24-bit range.
    QVERIFY(UpdateSubattributeDefaults(doc(), channel("PAN", 16, Mix::Additive, pan(500)), 7).ok);
    QCOMPARE(query(m_editor->connection(),
                 "SELECT CHANNELFUNCTION_FROM || ' ' || CHANNELFUNCTION_TO || ' ' || "
                 "CHANNELFUNCTION_PHYSFROM || ' ' || CHANNELFUNCTION_PHYSTO || ' ' || "
                 "CHANNELFUNCTION_MIN_DMX_24 || ' ' || CHANNELFUNCTION_MAX_DMX_24 FROM "
                 "channeltype_table WHERE ACTUAL_UID = 1007"),
        texts({"-250 250 -250 250 0 16777215", "-250 250 -250 250 0 16777215"}));
    // Untouched ranges may be NULL, which would turn the whole joined text into NULL; ifnull makes
    // them empty, so "/" means that neither value was written.
    QCOMPARE(query(m_editor->connection(),
                 "SELECT ifnull(CHANNELFUNCTION_FROM, '') || '/' || "
                 "ifnull(CHANNELFUNCTION_PHYSTO, '') FROM channeltype_table "
                 "WHERE ACTUAL_UID IN (1008, 1009)"),
        texts({"/", "/"}));
}

void TestChannelDefaults::storeFailureComesBackAndReachesTheUser()
{
    QVERIFY(m_editor->connection().exec(QStringLiteral("DROP TABLE channelfunction_table")));
    doc().mSubAttributeChannelSets = QStringLiteral("DIM");
    // The same failure is provoked twice. The inner block ends the error scope before the second
    // call, so that call runs with nothing collecting its errors.
    const QString failure = QStringLiteral("Error: no such table: channelfunction_table");
    {
        // Inside a command the failure is collected for the command's report.
        SqlErrorScope command(m_editor->connection());
        const SqlResult result = UpdateSubattributeDefaults(doc(), channel("DIM", 8), std::nullopt);
        QVERIFY(!result.ok);
        QCOMPARE(result.message, failure);
        QCOMPARE(command.messages(), QStringList {failure});
        // While the scope is open the message is held back from the user, although the caller
        // already has it in the result.
        QVERIFY(m_editor->platform().messages.isEmpty());
    }
    // Outside one it is shown at once.
    const SqlResult result = UpdateSubattributeDefaults(doc(), channel("DIM", 8), std::nullopt);
    QVERIFY(!result.ok);
    // Exactly one message, from the second call: the end of the scope didn't show the collected
    // one as well.
    QCOMPARE(m_editor->platform().messages, QStringList {failure});
}

void TestChannelDefaults::inputFromTheCurrentChannel_data()
{
    QTest::addColumn<QString>("fine");
    QTest::addColumn<bool>("sixteenBit");
    // Only a fine channel number above 0 makes the channel 16-bit. Empty text and text that isn't
    // a number count as having none.
    QTest::newRow("no fine channel") << QString() << false;
    QTest::newRow("fine 0") << QStringLiteral("0") << false;
    QTest::newRow("fine 2") << QStringLiteral("2") << true;
    QTest::newRow("fine not a number") << QStringLiteral("x") << false;
}

void TestChannelDefaults::inputFromTheCurrentChannel()
{
    QFETCH(QString, fine);
    QFETCH(bool, sixteenBit);
    doc().mAttributeNameDmxChannels = QStringLiteral("ZOOM");
    doc().mAttributeFineDmxChannels = fine;
    // Differs from kUid, so the uid checked below can only have come from the document.
    doc().mUID = 1012;

    // The second argument becomes `subtractive`; the other values checked here follow from the
    // document.
    const ChannelDefaultsInput input = ChannelDefaultsInput::fromDocument(doc(), true);
    QCOMPARE(input.attribute, QStringLiteral("ZOOM"));
    QCOMPARE(input.sixteenBit, sixteenBit);
    QCOMPARE(input.uid, 1012);
    QVERIFY(input.subtractive);
    // No range is entered: each channel's own comes with its save.
    QCOMPARE(input.panRange, 0);
    QCOMPARE(input.tiltRange, 0);
    QCOMPARE(input.zoomMin, 0);
    QCOMPARE(input.zoomMax, 0);
}

QTEST_GUILESS_MAIN(TestChannelDefaults)
#include "tst_channeldefaults.moc"
