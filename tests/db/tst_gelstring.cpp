/*
 * Checks how a list of gel frames becomes a gel string on a scroller channel, and the text, colour
 * and search helpers that feed it. The helper tests call GelString directly with rows from their
 * _data slots. The storing tests make a scroller through the editor's edit path, keep its UID,
 * pass that UID with the frames to storeGelString, and then read the working tables back with SQL.
 * The UID, not the current selection, decides where a gel string goes, and several tests change
 * the selection or the channel in between to hold that rule. The last tests follow a stored gel
 * string into the exported XML and compare the derived data after the edit with a full refresh.
 */
#include "EditorFixture.h"
#include "ListLookups.h"
#include "channel/commands/ChannelCommands.h"
#include "db/GelString.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"
#include "wizard/commands/GelStringCommands.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets a list of frames be a column of test data: addColumn and QFETCH pass values through Qt's
// meta-type system.
Q_DECLARE_METATYPE(QList<GelString::Frame>)

namespace {

// A fixture type as a file holds it: `channels` inside its module, `wheels` inside its wheels.
QByteArray fixtureFile(const QString &channels, const QString &wheels = QString())
{
    // With both arguments empty this is still a complete document with an empty module, which
    // gives the scroller tests a fixture type without other wheels. The index on Wheels stays 2
    // whatever wheels are passed in.
    return (uR"(<ORVO><FixtureType name="Wash" mode="1"><Modules><Module>)"_s + channels
        + uR"(</Module></Modules><Wheels index="2">)"_s + wheels
        + uR"(</Wheels></FixtureType></ORVO>)"_s)
        .toUtf8();
}

// A gobo channel whose function uses wheel `index`, with that wheel's two slots.
QString goboChannel(const QString &attribute, int coarse)
{
    // Each arg call fills the lowest-numbered marker left, so the three %1 take the attribute
    // before %2 takes coarse. The function's range is in 24-bit values, 0 to 16777215, while its
    // two sets split the channel in 8-bit values, 0-127 and 128-255.
    return uR"(<ChannelType attribute="%1" coarse="%2"><ChannelFunction subattribute="%1"
        attribute="%1" min_dmx_24="0" max_dmx_24="16777215"><ChannelSet name="Open" from_dmx="0"
        to_dmx="127" slot_index="0"/><ChannelSet name="Stars" from_dmx="128" to_dmx="255"
        slot_index="1"/></ChannelFunction></ChannelType>)"_s.arg(attribute)
        .arg(coarse);
}
// Pairs with goboChannel through the shared attribute, and both texts use slot 0 for Open and slot
// 1 for Stars. The caller picks the index, so a test can occupy chosen wheel indexes before the
// gel string takes one.
QString goboWheel(const QString &attribute, int index)
{
    return uR"(<Wheel index="%2" subattribute="%1" attribute="%1" feature="GOBO" preset="GOBO">
        <Slot index="0" media_name="Open" r="255" g="255" b="255"/>
        <Slot index="1" media_name="Stars" r="10" g="20" b="30"/></Wheel>)"_s.arg(attribute)
        .arg(index);
}

// Three frames are the fewest that give a first, a middle and a last one, and these get different
// DMX and slot ranges when stored. Each colour is red, green and blue as text, separated by single
// spaces.
const QList<GelString::Frame> kThreeFrames
    = {{u"R2"_s, u"255 209 172"_s}, {u"L106"_s, u"240 0 50"_s}, {u"Deep Blue"_s, u"0 0 40"_s}};

// The stored gel string as "slot|name|r g b|wheel index" in stored order.
QStringList storedWheel(SqlConnection &db)
{
    // Gobo wheels are left out by the attribute filter, so a test that must notice them needs a
    // query of its own. In SQLite a NULL operand makes the whole || result NULL, so a column that
    // was not filled spoils its entry instead of passing unnoticed.
    return column(db,
        u"SELECT WHEEL_SLOT_INDEX || '|' || WHEEL_SLOT_MEDIA_NAME || '|' || "
        "WHEEL_SLOT_MEDIA_RED || ' ' || WHEEL_SLOT_MEDIA_GREEN || ' ' || "
        "WHEEL_SLOT_MEDIA_BLUE || '|' || WHEEL_INDEX FROM wheel_table "
        "WHERE WHEEL_ATTRIBUTE_NAME = 'SCROLLER' ORDER BY rowid"_s);
}

// The stored sets of the channel `uid` as "name|from-to|slot|slot from|slot to", in set order.
QStringList storedSets(SqlConnection &db, const QString &uid)
{
    // The cast makes set 10 sort after set 2 even where the index is held as text. The UID goes
    // into the SQL without quotes, so it has to be a non-empty number.
    return column(db,
        u"SELECT CHANNELSET_NAME || '|' || CHANNELSET_FROM_DMX || '-' || "
        "CHANNELSET_TO_DMX || '|' || CHANNELSET_SLOT_INDEX || '|' || "
        "CHANNELSET_SLOT_FROM || '|' || CHANNELSET_SLOT_TO FROM channeltype_table "
        "WHERE ACTUAL_UID = %1 ORDER BY CAST(CHANNELSET_INDEX AS INTEGER)"_s.arg(uid));
}

// Everything the derived pass writes or marks, to compare the pass that followed the edit with
// the whole one.
QStringList passResult(const FixtureDocument &document)
{
    // quote() turns NULL into the word NULL, so one empty column does not wipe out the row's whole
    // text. It also keeps the number 1 apart from the text '1', so a pass that stores another type
    // shows as a difference.
    QStringList result = column(document.connection(),
        u"SELECT quote(ACTUAL_UID) || ' ' || quote(LISTBOX_INDEX) || ' ' || quote(DMX_BREAK_FLAG) "
        "|| ' ' || quote(CHANNELTYPE_INDEX) || ' ' || quote(CHANNELTYPE_PART) || ' ' || "
        "quote(CHANNELFUNCTION_INDEX) || ' ' || quote(CHANNELSET_INDEX) || ' ' || "
        "quote(CHANNELSET_FROM_DMX) FROM channeltype_table ORDER BY rowid"_s);
    // The list is compared cell by cell with text, tag and check state, because the derived pass
    // leaves marks there that the tables do not hold.
    const ListTable &dmx = document.ListBoxDMXChannels();
    for (int row = 0; row < dmx.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < dmx.columnCount(); ++c) {
            cells << dmx.cellText(row, c) + u'/' + dmx.cellTag(row, c) + u'/'
                    + QString::number(dmx.cellCheck(row, c));
        }
        result << cells.join(u' ');
    }
    // The warnings and the break number are state of the document itself. Without them, a pass
    // that left a stale warning beside correct tables would compare as equal.
    result << QString::number(document.WarningDuplicateChannel())
            + QString::number(document.WarningDuplicateAttribute())
            + QString::number(document.BiggestBreakNumber);
    return result;
}

} // namespace

// The gel string without a window: the names frames take, the colour texts, the gels a search
// finds, and "Done" through the edit path.
class TestGelString : public EditorTest
{
    Q_OBJECT

private slots:
    // QtTest runs each private slot as a test and takes its rows from the slot of the same name
    // ending in _data, so the two names must change together. The helpers below are not slots and
    // are not run.
    void stripLettersAndZeros_data();
    void stripLettersAndZeros();
    void individualRgbValue_data();
    void individualRgbValue();
    void frameName_data();
    void frameName();
    void colourAndTextColour_data();
    void colourAndTextColour();
    void searchUsesTheDigitsOnly_data();
    void searchUsesTheDigitsOnly();

    void storesWheelAndSetsInFrameOrder_data();
    void storesWheelAndSetsInFrameOrder();
    void storingAgainReplacesTheGelString();
    void noFramesStoreNothing();
    void storesIntoTheChannelItWasMadeFor();
    void refusedWhenTheChannelIsGone_data();
    void refusedWhenTheChannelIsGone();
    void gelStringTakesAWheelOfItsOwn_data();
    void gelStringTakesAWheelOfItsOwn();
    void exportWritesTwoWheels();
    void passFollowingTheEditMatchesTheWholePass();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    // "New Scroller", its channel made current: its UID.
    QString newScroller();
    // A scroller channel made with the channel dialog, which also saves its function's
    // defaults: its UID.
    QString dialogScroller();
};

// Gives an empty string when the edit fails, which callers can check before they use the UID in
// SQL.
QString TestGelString::newScroller()
{
    if (!m_editor->edits().newScrollerFixtureType().ok)
        return {};
    // The new channel is read from the last row of the DMX list, so this relies on new channels
    // being appended. Selecting the row matters to later steps that work on the current channel,
    // such as deleteChannel.
    ListTable &dmx = doc().ListBoxDMXChannels();
    dmx.setListIndex(dmx.rowCount() - 1);
    return dmx.cellText(dmx.rowCount() - 1, DmxColumn::UID);
}

QString TestGelString::dialogScroller()
{
    // Two edits in a fixed order: addChannel supplies the UID and a suggested coarse value, and
    // saveChannel then fills that same channel in as a scroller. A failure in either one gives an
    // empty UID.
    AddedChannel added;
    if (!ChannelCommands(m_editor->edits()).addChannel(&added).ok)
        return {};
    ChannelInput input;
    input.coarse = added.suggestedCoarse;
    input.attribute = u"SCROLLER"_s;
    input.uid = added.uid;
    input.newChannel = true;
    return ChannelCommands(m_editor->edits()).saveChannel(input).ok ? added.uid : QString();
}

void TestGelString::stripLettersAndZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QString>("result");
    // Non-digits go first and then at most one leading zero. S-0a2b becomes 02 and then 2, 00
    // keeps its second zero, and R0 is left empty. With the flag off the zero stays, so G0105
    // gives 0105.
    QTest::newRow("R02") << u"R02"_s << true << u"2"_s;
    QTest::newRow("00 loses one zero only") << u"00"_s << true << u"0"_s;
    QTest::newRow("342 stays") << u"342"_s << true << u"342"_s;
    QTest::newRow("G105 without stripping") << u"G105"_s << false << u"105"_s;
    QTest::newRow("leading zero kept without the flag") << u"G0105"_s << false << u"0105"_s;
    QTest::newRow("letters between digits") << u"S-0a2b"_s << true << u"2"_s;
    QTest::newRow("a lone zero goes") << u"R0"_s << true << QString();
    QTest::newRow("no digits") << u"Rosco"_s << true << QString();
    QTest::newRow("empty") << QString() << true << QString();
}

void TestGelString::stripLettersAndZeros()
{
    QFETCH(QString, text);
    QFETCH(bool, strip);
    QFETCH(QString, result);
    QCOMPARE(GelString::StripLettersAndZeros(text, strip), result);
}

void TestGelString::individualRgbValue_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("value");
    QTest::newRow("red") << u"255 0 40"_s << u"Red"_s << u"255"_s;
    QTest::newRow("green") << u"255 0 40"_s << u"Green"_s << u"0"_s;
    QTest::newRow("blue") << u"255 0 40"_s << u"Blue"_s << u"40"_s;
    QTest::newRow("any letter case") << u"255 0 40"_s << u"bLUE"_s << u"40"_s;
    // An unknown component gives an empty text, which a caller can tell from a component whose
    // value is 0.
    QTest::newRow("other component") << u"255 0 40"_s << u"Alpha"_s << QString();
    QTest::newRow("missing part") << u"255 0"_s << u"Blue"_s << u"0"_s;
    // A part counts as the number it starts with: 12abc reads as 12, while x has no leading number
    // and reads as 0, the same as a part that is absent.
    QTest::newRow("leading number") << u"12abc 7 x"_s << u"Red"_s << u"12"_s;
    QTest::newRow("no number") << u"12abc 7 x"_s << u"Blue"_s << u"0"_s;
    // Single spaces separate the fields: a doubled one leaves an empty field between.
    QTest::newRow("double space") << u"1  2 3"_s << u"Green"_s << u"0"_s;
}

void TestGelString::individualRgbValue()
{
    QFETCH(QString, colour);
    QFETCH(QString, component);
    QFETCH(QString, value);
    QCOMPARE(GelString::GetIndividualRgbValue(colour, component), value);
}

void TestGelString::frameName_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("frame");
    // A known book gives a letter followed by the digits of the gel number. Roscolux and Supergel
    // also lose one leading zero, so S02 goes to 02, to 2, to R2, and R00 ends as R0. GamColor and
    // Lee keep their zeros, and another book falls back to the gel's own name.
    QTest::newRow("Roscolux R02") << u"Roscolux"_s << u"R02"_s << u"Bastard Amber"_s << u"R2"_s;
    QTest::newRow("Roscolux R00") << u"Roscolux"_s << u"R00"_s << u"Open White"_s << u"R0"_s;
    QTest::newRow("Supergel takes R") << u"Supergel"_s << u"S02"_s << u"Bastard Amber"_s << u"R2"_s;
    QTest::newRow("GamColor G105") << u"GamColor"_s << u"G105"_s << u"Antique Rose"_s << u"G105"_s;
    QTest::newRow("GamColor keeps its zero") << u"GamColor"_s << u"G0105"_s << u"X"_s << u"G0105"_s;
    QTest::newRow("Lee 106") << u"Lee"_s << u"106"_s << u"Primary Red"_s << u"L106"_s;
    QTest::newRow("Lee number unchanged") << u"Lee"_s << u"002"_s << u"Rose Pink"_s << u"L002"_s;
    QTest::newRow("book in other letter case") << u"roscolux"_s << u"R02"_s << u"B"_s << u"R2"_s;
    QTest::newRow("other book") << u"Apollo"_s << u"AP1100"_s << u"Deep Blue"_s << u"Deep Blue"_s;
}

void TestGelString::frameName()
{
    QFETCH(QString, book);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, frame);
    // The colour is only there to complete the gel; the expected names do not depend on it.
    QCOMPARE(GelString::frameName({book, number, name, u"1 2 3"_s}), frame);
}

void TestGelString::colourAndTextColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("light");
    // Text is light when red plus green, or green plus blue, stays below 50. 30 + 19 and 10 + 39
    // are both 49 and give light text, while 25 25 25 makes each pair exactly 50 and does not.
    QTest::newRow("dark gel") << u"0 0 40"_s << u"0 0 40"_s << true;
    QTest::newRow("pale gel") << u"250 250 210"_s << u"250 250 210"_s << false;
    QTest::newRow("red and green below 50") << u"30 19 200"_s << u"30 19 200"_s << true;
    QTest::newRow("green and blue below 50") << u"200 10 39"_s << u"200 10 39"_s << true;
    QTest::newRow("every pair at 50") << u"25 25 25"_s << u"25 25 25"_s << false;
    QTest::newRow("black") << u"0 0 0"_s << u"0 0 0"_s << true;
    QTest::newRow("missing parts are 0") << u"255"_s << u"255 0 0"_s << true;
    // Values are clamped to 0-255 after reading: 300 becomes 255, -5 becomes 0, and 12abc reads as
    // 12. Green plus blue is then 12, so the text is light.
    QTest::newRow("out of range kept within") << u"300 -5 12abc"_s << u"255 0 12"_s << true;
}

void TestGelString::colourAndTextColour()
{
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(bool, light);
    // The text is parsed once and written back, so a row checks both directions, and the text
    // choice is made from the clamped colour.
    const RgbColour read = GelString::colourFromText(text);
    QCOMPARE(GelString::colourText(read), colour);
    QCOMPARE(GelString::wantsLightText(read), light);
}

void TestGelString::searchUsesTheDigitsOnly_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("digits");
    // The search keeps its digits, leading zero included, so R02 looks for 02 and not for 2.
    // Dropping the rest also means that %, _ and quotes in the search have no meaning in SQL.
    QTest::newRow("02") << u"02"_s << u"02"_s;
    QTest::newRow("letters dropped") << u"R02"_s << u"02"_s;
    QTest::newRow("wildcards dropped") << u"0_2%"_s << u"02"_s;
    QTest::newRow("quote dropped") << u"0'2"_s << u"02"_s;
    QTest::newRow("empty lists all") << QString() << QString();
    QTest::newRow("letters only list all") << u"abc"_s << QString();
}

void TestGelString::searchUsesTheDigitsOnly()
{
    QFETCH(QString, search);
    QFETCH(QString, digits);
    // gelsMatching reports success through this flag, so a failed query can be told from a search
    // without hits.
    bool ok = false;
    const QList<GelString::Gel> gels = GelString::gelsMatching(m_editor->connection(), search, &ok);
    QVERIFY(ok);
    // Every gel whose key holds the digits, in table order, and nothing else.
    const QStringList expected = column(m_editor->connection(),
        u"SELECT GEL_KEY FROM swatchbook_table WHERE instr(GEL_KEY, '%1') > 0 "
        "ORDER BY rowid"_s.arg(digits));
    QStringList keys;
    for (const GelString::Gel &gel : gels)
        keys << gel.number;
    QCOMPARE(keys, expected);
    // An empty result would let the comparison above pass without showing anything, and constFirst
    // below needs at least one gel.
    QVERIFY(!gels.isEmpty());
    // instr returns 1 for an empty text, so the query above then lists each row that has a key.
    // The plain count adds that no gel was left out, even one with a NULL key.
    if (digits.isEmpty())
        QCOMPARE(gels.size(),
            one(m_editor->connection(), u"SELECT count(*) FROM swatchbook_table"_s).toInt());
    // The table keeps the colour in three columns; a gel carries them joined by single spaces, the
    // form GetIndividualRgbValue splits again.
    const GelString::Gel &first = gels.constFirst();
    QCOMPARE(first.colour,
        one(m_editor->connection(),
            u"SELECT RED || ' ' || GREEN || ' ' || BLUE FROM swatchbook_table WHERE GEL_KEY = '%1'"_s
                .arg(first.number)));
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestGelString::storesWheelAndSetsInFrameOrder_data()
{
    QTest::addColumn<QList<GelString::Frame>>("frames");
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<QStringList>("sets");

    // The outer frames get half the width of a middle one. 256 values over two full widths make
    // 128 each, so R2 takes 0-63, L106 takes 64-191 and Deep Blue takes 192-255. The slot limits
    // follow: R2 has only the half from 0 to 0.50, L106 runs from -0.50 to 0.50, and Deep Blue has
    // -0.50 to 0.
    QTest::newRow("three frames") << kThreeFrames << false
                                  << QStringList {u"R2|0-63|1|0|0.50"_s,
                                         u"L106|64-191|2|-0.50|0.50"_s,
                                         u"Deep Blue|192-255|3|-0.50|0"_s};
    // One frame is a whole wheel: its slot takes the channel's whole range.
    QTest::newRow("one frame") << QList<GelString::Frame> {{u"Only"_s, u"1 2 3"_s}} << false
                               << QStringList {u"Only|0-255|1|0|0"_s};
    // With a fine channel the range ends at 256 * 256 - 1 = 65535 instead of 255.
    QTest::newRow("one frame at 16 bit") << QList<GelString::Frame> {{u"Only"_s, u"1 2 3"_s}}
                                         << true << QStringList {u"Only|0-65535|1|0|0"_s};
    // The quote must arrive in both tables as typed, neither ending the SQL text early nor stored
    // doubled. Two frames are both outer ones, so each takes half of the 256 values.
    QTest::newRow("a quote in a name")
        << QList<GelString::Frame> {{u"Tom's Blue"_s, u"0 0 255"_s}, {u"Open"_s, u"255 255 255"_s}}
        << false << QStringList {u"Tom's Blue|0-127|1|0|0.50"_s, u"Open|128-255|2|-0.50|0"_s};
}

void TestGelString::storesWheelAndSetsInFrameOrder()
{
    QFETCH(QList<GelString::Frame>, frames);
    QFETCH(bool, sixteenBit);
    QFETCH(QStringList, sets);
    const QString uid = newScroller();
    QVERIFY(!uid.isEmpty());
    // The scroller is the only channel here, so it is row 0. The cell is changed directly and not
    // through an edit, so followDmxSelection has to run for the document to take the new value up
    // before the store.
    if (sixteenBit) {
        doc().ListBoxDMXChannels().setCellText(0, DmxColumn::Fine, u"2"_s);
        doc().followDmxSelection();
    }
    // Created after the scroller, so its signals are not counted: storing wheel and sets together
    // must announce a single change.
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    const EditResult result = storeGelString(m_editor->edits(), uid, frames);
    QVERIFY(result.ok);
    QCOMPARE(changed.count(), 1);

    // Wheel slots count from 0, while the sets refer to them from 1. The first of the three frames
    // is therefore expected as 0|R2|255 209 172|0 here and with slot 1 in the sets. The last field
    // is wheel index 0, free because there is no other wheel.
    QStringList wheel;
    for (int i = 0; i < frames.size(); ++i)
        wheel << u"%1|%2|%3|0"_s.arg(i).arg(frames.at(i).name, frames.at(i).colour);
    QCOMPARE(storedWheel(m_editor->connection()), wheel);
    QCOMPARE(storedSets(m_editor->connection(), uid), sets);
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT count(DISTINCT CHANNELFUNCTION_SUBATTRIBUTE) || '|' || "
                 "group_concat(DISTINCT CHANNELFUNCTION_SUBATTRIBUTE) FROM channeltype_table"_s),
        u"1|SCROLLERSELECT"_s);
    // The set list shows them too, with the frames' colours beside their slot numbers.
    const ListTable &list = doc().ListBoxChannelSets();
    QCOMPARE(list.rowCount(), frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(list.cellText(i, SetColumn::Label), frames.at(i).name);
        QCOMPARE(list.cellTag(i, SetColumn::Slot), frames.at(i).colour);
        QCOMPARE(list.cellText(i, SetColumn::UID), uid);
    }
    QCOMPARE(doc().subAttributeCurrent(), u"SCROLLERSELECT"_s);
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestGelString::storingAgainReplacesTheGelString()
{
    const QString uid = newScroller();
    QVERIFY(storeGelString(m_editor->edits(), uid, kThreeFrames).ok);
    // The second gel string is shorter on purpose: an old slot or set that survived would show up
    // in the exact lists below.
    QVERIFY(storeGelString(m_editor->edits(), uid, {{u"Open"_s, u"255 255 255"_s}}).ok);
    QCOMPARE(storedWheel(m_editor->connection()), QStringList {u"0|Open|255 255 255|0"_s});
    QCOMPARE(storedSets(m_editor->connection(), uid), QStringList {u"Open|0-255|1|0|0"_s});
    // storedFrames turns the wheel back into the list it was stored from, so names, colours and
    // order have to survive the round trip.
    QCOMPARE(GelString::storedFrames(m_editor->connection()),
        (QList<GelString::Frame> {{u"Open"_s, u"255 255 255"_s}}));
}

void TestGelString::noFramesStoreNothing()
{
    const QString uid = newScroller();
    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    // An empty list counts as success, not as a refusal, yet it announces no change.
    QVERIFY(storeGelString(m_editor->edits(), uid, {}).ok);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM wheel_table"_s), u"0"_s);
    // This counts the whole table: the new scroller has no row of its own there at this point
    // either.
    QCOMPARE(one(m_editor->connection(), u"SELECT count(*) FROM channeltype_table"_s), u"0"_s);
}

void TestGelString::storesIntoTheChannelItWasMadeFor()
{
    QVERIFY(importFixture(m_editor->workspace(), fixtureFile(goboChannel(u"GOBO1"_s, 5))).ok);
    // The scroller is added to the imported fixture type and does not replace it, so the gobo
    // channel is row 0 and the scroller row 1.
    const QString scroller = newScroller();
    ListTable &dmx = doc().ListBoxDMXChannels();
    const QString gobo = dmx.cellText(0, DmxColumn::UID);
    // Taken before the store, to compare the gobo channel's sets with afterwards.
    const QStringList goboSets = storedSets(m_editor->connection(), gobo);
    // The user clicks the gobo channel while the wizard is open.
    dmx.setListIndex(0);
    // Makes sure the selection really moved. If the scroller were still current, the test could
    // not tell storing by UID from storing into the current channel.
    QCOMPARE(doc().mUIDCurrent, gobo);

    QVERIFY(storeGelString(m_editor->edits(), scroller, kThreeFrames).ok);
    QCOMPARE(storedSets(m_editor->connection(), scroller).size(), 3);
    QCOMPARE(storedSets(m_editor->connection(), gobo), goboSets);
    // storedSets does not show the subattribute, so a gobo function switched to the scroller's
    // would pass the comparison above; this query would catch it.
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT count(*) FROM channeltype_table WHERE ACTUAL_UID = %1 AND "
                 "CHANNELFUNCTION_SUBATTRIBUTE = 'SCROLLERSELECT'"_s.arg(gobo)),
        u"0"_s);
    // The scroller is current again, showing its new sets.
    QCOMPARE(doc().mUIDCurrent, scroller);
    QCOMPARE(dmx.listIndex(), 1);
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::UID), scroller);
}

void TestGelString::refusedWhenTheChannelIsGone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    const QString gone = u"The scroller channel this gel string was made for is no longer in the "
                         "fixture type. The gel string was not stored."_s;
    QTest::newRow("deleted") << u"delete"_s << gone;
    QTest::newRow("new fixture type") << u"new"_s << gone;
    QTest::newRow("made a dimmer") << u"dimmer"_s
                                   << u"The channel this gel string was made for is no longer a "
                                      "scroller channel. The gel string was not stored."_s;
}

void TestGelString::refusedWhenTheChannelIsGone()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    // The gobo channel leaves the fixture type with another channel after the scroller is deleted,
    // one a misplaced store could write into.
    QVERIFY(importFixture(m_editor->workspace(), fixtureFile(goboChannel(u"GOBO1"_s, 5))).ok);
    const QString scroller = newScroller();
    // An earlier gel string that must survive the refusal.
    QVERIFY(storeGelString(m_editor->edits(), scroller, {{u"Old"_s, u"1 2 3"_s}}).ok);
    if (change == u"delete") {
        // deleteChannel takes no UID and works on the current channel, which is the scroller
        // because the store just above made it current.
        QVERIFY(m_editor->edits().deleteChannel().ok);
    } else if (change == u"new") {
        QVERIFY(m_editor->edits().newFixtureType().ok);
    } else {
        // The existing UID is saved again with another attribute, so the channel is still found
        // but is no scroller any more. That is why this case expects a message of its own.
        ChannelInput input;
        input.coarse = u"1"_s;
        input.attribute = u"DIM"_s;
        input.uid = scroller;
        QVERIFY(ChannelCommands(m_editor->edits()).saveChannel(input).ok);
    }
    // Taken after the change and before the refused store, so only what the store does can make a
    // difference. The row ids are included so that rows written again under new ids would show as
    // well.
    const QString channels = one(m_editor->connection(),
        u"SELECT group_concat(rowid || ACTUAL_UID || CHANNELSET_NAME) "
        "FROM channeltype_table"_s);
    // storedWheel looks at SCROLLER rows only. The second list has no filter, so a wheel stored
    // under another attribute would be noticed too.
    const QStringList wheel = storedWheel(m_editor->connection());
    const QStringList allWheels
        = column(m_editor->connection(), u"SELECT WHEEL_SLOT_MEDIA_NAME FROM wheel_table"_s);

    QSignalSpy changed(&m_editor->edits(), &FixtureEdits::fixtureChanged);
    const EditResult result = storeGelString(m_editor->edits(), scroller, kThreeFrames);
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QStringList {message});
    QCOMPARE(changed.count(), 0);
    // Nothing was stored anywhere: no wheel, no sets on whichever channel is current.
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT group_concat(rowid || ACTUAL_UID || CHANNELSET_NAME) FROM "
                 "channeltype_table"_s),
        channels);
    QCOMPARE(storedWheel(m_editor->connection()), wheel);
    QCOMPARE(column(m_editor->connection(), u"SELECT WHEEL_SLOT_MEDIA_NAME FROM wheel_table"_s),
        allWheels);
    QVERIFY(!column(m_editor->connection(), u"SELECT CHANNELSET_NAME FROM channeltype_table"_s)
                 .contains(u"R2"_s));
}

void TestGelString::gelStringTakesAWheelOfItsOwn_data()
{
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("wheels");
    QTest::addColumn<bool>("throughTheDialog");
    // The expected index is the lowest one no other wheel holds: with 0 and 2 taken it is 1, with
    // 0 and 1 taken it is 2. An earlier gel string does not count as taken, so one on 3 gives way
    // to 0.
    QTest::addColumn<int>("index");

    QTest::newRow("no other wheel") << QString() << QString() << false << 0;
    QTest::newRow("a gobo wheel on 0")
        << goboChannel(u"GOBO1"_s, 5) << goboWheel(u"GOBO1"_s, 0) << false << 1;
    QTest::newRow("gobo wheels on 0 and 2")
        << goboChannel(u"GOBO1"_s, 5) + goboChannel(u"GOBO2"_s, 6)
        << goboWheel(u"GOBO1"_s, 0) + goboWheel(u"GOBO2"_s, 2) << false << 1;
    QTest::newRow("gobo wheels on 0 and 1")
        << goboChannel(u"GOBO1"_s, 5) + goboChannel(u"GOBO2"_s, 6)
        << goboWheel(u"GOBO1"_s, 0) + goboWheel(u"GOBO2"_s, 1) << false << 2;
    // A gel string read from a file is replaced, and its wheel index with it.
    QTest::newRow("an earlier gel string on 3")
        << QString() << uR"(<Wheel index="3" subattribute="SCROLLERSELECT" attribute="SCROLLER"
               feature="COLORALL" preset="COLOR"><Slot index="0" media_name="Old" r="1" g="2"
               b="3"/></Wheel>)"_s
        << false << 0;
    // The same expectation as with newScroller, but this scroller's function defaults have been
    // saved, which matters for the check on channelfunction_table.
    QTest::newRow("dialog scroller beside a gobo wheel on 0")
        << goboChannel(u"GOBO1"_s, 5) << goboWheel(u"GOBO1"_s, 0) << true << 1;
}

void TestGelString::gelStringTakesAWheelOfItsOwn()
{
    QFETCH(QString, channels);
    QFETCH(QString, wheels);
    QFETCH(bool, throughTheDialog);
    QFETCH(int, index);
    QVERIFY(importFixture(m_editor->workspace(), fixtureFile(channels, wheels)).ok);
    const QString uid = throughTheDialog ? dialogScroller() : newScroller();
    QVERIFY(!uid.isEmpty());
    // IS NOT also returns rows whose attribute is NULL, which <> would silently drop, so such
    // wheels are watched too. The list is taken before the store to compare with afterwards.
    const QStringList otherWheels = column(m_editor->connection(),
        u"SELECT WHEEL_INDEX || WHEEL_SUBATTRIBUTE || WHEEL_SLOT_INDEX FROM wheel_table "
        "WHERE WHEEL_ATTRIBUTE_NAME IS NOT 'SCROLLER' ORDER BY rowid"_s);

    QVERIFY(storeGelString(m_editor->edits(), uid, kThreeFrames).ok);
    // The function refers to its wheel twice, by an index from 0 and by a number from 1, so wheel
    // index 1 is expected as 2/1.
    const QString wheelIndex = QString::number(index);
    const QString wheelNumber = QString::number(index + 1);
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT DISTINCT WHEEL_INDEX FROM wheel_table WHERE "
                 "WHEEL_SUBATTRIBUTE = 'SCROLLERSELECT'"_s),
        QStringList {wheelIndex});
    // The other wheels are untouched.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT WHEEL_INDEX || WHEEL_SUBATTRIBUTE || WHEEL_SLOT_INDEX FROM "
                 "wheel_table WHERE WHEEL_ATTRIBUTE_NAME IS NOT 'SCROLLER' ORDER BY rowid"_s),
        otherWheels);
    // The scroller function follows its wheel in both working tables.
    QCOMPARE(
        column(m_editor->connection(),
            u"SELECT DISTINCT CHANNELFUNCTION_WHEEL_NUMBER || '/' || "
            "CHANNELFUNCTION_WHEEL_INDEX FROM channeltype_table WHERE ACTUAL_UID = %1"_s.arg(uid)),
        QStringList {wheelNumber + u'/' + wheelIndex});
    // The wheel is the function's own: no saved version, which a new scroller function would
    // start from, carries it to another.
    QCOMPARE(column(m_editor->connection(),
                 u"SELECT COUNT(*) FROM channelfunction_table WHERE "
                 "CFT_CHANNELFUNCTION_WHEEL_NUMBER IS NOT NULL"_s),
        QStringList {u"0"_s});
    QVERIFY(m_editor->platform().messages.isEmpty());
}

void TestGelString::exportWritesTwoWheels()
{
    QVERIFY(importFixture(
        m_editor->workspace(), fixtureFile(goboChannel(u"GOBO1"_s, 5), goboWheel(u"GOBO1"_s, 0)))
                .ok);
    const QString uid = newScroller();
    QVERIFY(storeGelString(m_editor->edits(), uid, kThreeFrames).ok);

    // Both export folders are created before the writer runs, although only the file in trn2 is
    // read back.
    const QString trn2 = m_editor->filePath(u"trn2"_s);
    const QString pyx2 = m_editor->filePath(u"pyx2"_s);
    QVERIFY(QDir().mkpath(trn2) && QDir().mkpath(pyx2));
    XmlWriteFixtureType writer(m_editor->workspace());
    writer.exportLocationTrn2 = trn2;
    writer.exportLocationPyx2 = pyx2;
    writer.writeFixtureFile();
    QVERIFY(writer.written);
    const QStringList files = QDir(trn2).entryList(QDir::Files);
    // Exactly one file may be there, since the next step opens the first entry without looking at
    // its name.
    QCOMPARE(files.size(), 1);
    QFile file(QDir(trn2).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));

    // Each wheel as "index subattribute: slot names", and the wheel each function names.
    QStringList wheels;
    QStringList functions;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"Wheel") {
            // A Wheel element starts a new entry and the Slot elements after it add their names to
            // the last one, so this relies on slots being nested in their wheel. The isEmpty check
            // keeps last() from being called before the first wheel.
            wheels << a.value("index"_L1).toString() + u' ' + a.value("subattribute"_L1).toString()
                    + u':';
        } else if (xml.name() == u"Slot" && !wheels.isEmpty()) {
            wheels.last() += u' ' + a.value("media_name"_L1).toString();
        } else if (xml.name() == u"ChannelFunction") {
            functions << a.value("subattribute"_L1).toString() + u'='
                    + a.value("wheel"_L1).toString();
        }
    }
    // The loop also ends on a parse error, because atEnd is then true. Checking this first reports
    // a broken file as such and not as missing wheels.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(
        wheels, QStringList({u"0 GOBO1: Open Stars"_s, u"1 SCROLLERSELECT: R2 L106 Deep Blue"_s}));
    // The exported function names its wheel by number, counted from 1, so 2 means the wheel
    // written with index 1.
    QVERIFY(functions.contains(u"SCROLLERSELECT=2"_s));
}

void TestGelString::passFollowingTheEditMatchesTheWholePass()
{
    // The dimmer uses coarse 1 as well but sits in part 2, so the fixture type has channels in two
    // parts before the scroller is added and the pass has breaks to keep apart.
    QVERIFY(importFixture(m_editor->workspace(),
        fixtureFile(goboChannel(u"GOBO1"_s, 1)
            + uR"(<ChannelType attribute="DIM" part="2" coarse="1"/>)"_s))
                .ok);
    const QString uid = newScroller();
    // Coarse 1 collides with the gobo channel of the first break.
    const EditResult result = storeGelString(m_editor->edits(), uid, kThreeFrames);
    QVERIFY(result.ok);
    // Without this the comparison could pass trivially, with the whole pass having run both times.
    QVERIFY(m_editor->edits().lastPassFollowedTheEdit());
    // Must be read before refresh, which derives the same data again in place.
    const QStringList followed = passResult(doc());
    QVERIFY(m_editor->edits().refresh().ok);
    QVERIFY(!m_editor->edits().lastPassFollowedTheEdit());
    // The break tags and collision marks are worked out again from the refreshed document, so both
    // sides of the comparison include them.
    refreshBreakTags(doc());
    markCollisions(doc());
    QCOMPARE(passResult(doc()), followed);
    // Shows that the case really contains a collision; otherwise equal results could simply mean
    // that neither pass had anything to mark.
    QVERIFY(doc().WarningDuplicateChannel());
}

// Runs the tests under a QCoreApplication, so no window system is needed and no test here may
// create a widget. The .moc include that follows is required because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(TestGelString)
#include "tst_gelstring.moc"
