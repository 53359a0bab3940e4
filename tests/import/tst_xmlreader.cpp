/*
 * Feeds fixture XML to the importer and compares the outcome with header texts, list tables and
 * SQL working tables written out by hand. Small builders put together a file's text, which goes
 * either through the whole import command, with its messages and rollback, or straight into the
 * reader when a test wants the values before any renumbering. Every test works on the editor that
 * init() has just built, and the helpers reach document, connection and messages through it. The
 * last tests also export what was imported, read that file back and demand the same fixture and
 * the same text.
 */
#include "EditorFixture.h"
#include "db/GuardedSql.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"
#include "import/XmlReadFixtureTypes.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// missingFileAndCancel() compares this with the shown message as a whole, so a changed wording in
// the program has to be repeated here letter for letter.
const QString kUnknownError = QStringLiteral(
    "An unknown error has occured, please describe what steps you took before this error and "
    "notify support@rigwright.example.");

// A whole fixture file around the given channel types and wheels.
QByteArray fixtureFile(const QString &channelTypes, const QString &wheels = QString(),
    const QString &root = QStringLiteral("ORVO"))
{
    // Several tests edit this text by searching for exact pieces of it: the short_name and
    // manufacturer elements, the closing Body tag, and the run from class to beam_intensity, which
    // has to stay on one line in this order. If a piece changes here, their replace() finds
    // nothing and they test the plain file instead. The root name fills both places of %1, so the
    // start and end tags agree whatever root is passed.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<%1 major_vers="3" minor_vers="0" stream_vers="0">
  <Info datetime="2014-04-05T22:30:00" showfile="rigwright"/>
  <FixtureType index="1" name="Super Spot 2000" mode="Standard">
    <InfoItems>
      <Info>Created using Rigwright version v1.1</Info>
    </InfoItems>
    <short_name>SSP</short_name>
    <manufacturer>Acme Lights</manufacturer>
    <short_manufacturer>ACME</short_manufacturer>
    <Modules index="0">
      <Module index="0" name="Main Module"
          class="Mirror" beamtype="Wash" beam_angle="25" beam_intensity="14000">
        <Body>
          <Size x="0.5" y="0.5" z="0.5"/>
        </Body>
%2
      </Module>
    </Modules>
    <Instances index="1">
      <Instance index="0" module_index="0"/>
    </Instances>
    <Wheels index="2">
%3
    </Wheels>
  </FixtureType>
</%1>
)")
        .arg(root, channelTypes, wheels)
        .toUtf8();
}

// A dimmer without sets and a gobo wheel channel with two sets, and the gobo wheel.
const QString kTwoChannels = QStringLiteral(R"(
        <ChannelType index="0" attribute="DIM" feature="DIMMER" preset="DIMMER" coarse="1">
          <ChannelFunction index="0" from="0" to="100" physfrom="0" physto="1"
              min_dmx_24="0" max_dmx_24="16777215"
              subattribute="DIM" attribute="DIM" feature="DIMMER" preset="DIMMER"/>
        </ChannelType>
        <ChannelType index="1" attribute="GOBO1" feature="GOBO" preset="GOBO"
            coarse="2" fine="3" default="10" highlight_value="255">
          <ChannelFunction index="0" from="0" to="1" physfrom="0" physto="1"
              min_dmx_24="0" max_dmx_24="8388607"
              subattribute="GOBO1_SEL" attribute="GOBO1" feature="GOBO" preset="GOBO">
            <ChannelSet index="0" name="Open" from_dmx="0" to_dmx="9"
                slot_index="0" slot_from="0" slot_to="0.50" auto_create="false"/>
            <ChannelSet index="1" name="Stars" from_dmx="10" to_dmx="19"
                slot_index="1" slot_from="-0.50" slot_to="0"/>
          </ChannelFunction>
        </ChannelType>)");
// Slot 1 is what the set "Stars" of the gobo channel points at. Its colour 10, 20, 30 comes back
// in screenShowsTheLastChannel() as the tag "10 20 30" of that set's slot cell, so the numbers
// here and there belong together.
const QString kGoboWheel = QStringLiteral(R"(
      <Wheel index="0" subattribute="GOBO1_SEL" attribute="GOBO1" feature="GOBO" preset="GOBO">
        <Slot index="0" media_name="Open" r="255" g="255" b="255"/>
        <Slot index="1" media_name="Stars" r="10" g="20" b="30"/>
      </Wheel>)");

// A channel type with one function; `attributes` are added to the channel type.
QString channel(const QString &attributes, const QString &sets = QString())
{
    // The attribute is fixed to DIM and no index is given, so channels built here differ only in
    // what the caller adds. Both texts are filled in by one arg() call, which does not look for
    // placeholders inside the inserted text.
    return QStringLiteral(R"(<ChannelType attribute="DIM" %1>
  <ChannelFunction index="0" subattribute="DIM" attribute="DIM">%2</ChannelFunction>
</ChannelType>)")
        .arg(attributes, sets);
}

// Writes `&`, `<` and `"` as entity references; apostrophes stay literal.
QString escaped(const QString &text)
{
    QString out = text;
    // The ampersand has to be replaced first. Done after the others it would also hit the
    // ampersands they bring in, and "<" would end up as "&amp;lt;" and be read back as the text
    // "&lt;".
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

// Takes the two ends of a column list instead of the container, so that one function serves the
// channel type, function and wheel columns alike.
QStringList columnNames(const char *const *begin, const char *const *end)
{
    QStringList names;
    for (auto it = begin; it != end; ++it)
        names << QString::fromLatin1(*it);
    return names;
}

// The cells of a list; `columns` leaves out those after it (identities, which every import
// gives anew).
QStringList dumpList(const ListTable &list, int columns = -1)
{
    // A cell becomes text/tag/checked/type and a row joins its cells with '|'. The cell
    // "1001//0/0" has the text 1001, no tag, no tick and type 0, while "/1/1/1" is a ticked check
    // box without text whose tag is 1. Tag and tick are part of the comparison because the break
    // of a channel is kept there and not in the text.
    QStringList lines;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList cells;
        // A negative count stands for all columns. Otherwise the value is the first column left
        // out, so passing SetColumn::FunctionId drops that column and the ones after it.
        for (int c = 0; c < (columns < 0 ? list.columnCount() : columns); ++c) {
            const ListTable::Cell cell = list.cell(r, c);
            cells << cell.text + u'/' + cell.tag + u'/' + QString::number(cell.checked) + u'/'
                    + QString::number(int(cell.type));
        }
        lines << cells.join(u'|');
    }
    return lines;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, with init() before and
// cleanup() after each row. A column's name and type in addColumn must match the QFETCH that reads
// it.
class TestXmlReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void breakTicksAndUids_data();
    void breakTicksAndUids();
    void slotIndex_data();
    void slotIndex();
    void functionsSetsAndPlaceholders();
    void wheelSlots();
    void textElements_data();
    void textElements();
    void moduleAttributes_data();
    void moduleAttributes();
    void markupCharactersArriveUnchanged();
    void documentShapes_data();
    void documentShapes();
    void uidsStayAboveImportedOnes_data();
    void uidsStayAboveImportedOnes();
    void malformedFileLeavesFixtureUntouched_data();
    void malformedFileLeavesFixtureUntouched();
    void missingFileAndCancel();
    void importingTwiceGivesTheSameResult();
    void fileWithoutChannelsEmptiesTheFixture();
    void failingInsertLeavesTheFixtureAsItWas();
    void screenShowsTheLastChannel();
    void progressIsReportedWhileReading();
    void errorWhileReadingKeepsWhatWasRead();
    void exportReadsBackUnchanged_data();
    void exportReadsBackUnchanged();

private:
    // Asked from the editor at each use instead of being kept in a member, because the document
    // goes away with its editor after each test and a kept reference would dangle.
    FixtureDocument &doc() { return m_editor->document(); }
    ListTable &dmx() { return doc().ListBoxDMXChannels(); }
    // Every row of a working table, its columns joined by '|', in stored order.
    QStringList dumpTable(const char *table, const QStringList &columns);
    // How many rows a working table holds.
    QString tableCount(const QString &table);
    ImportResult importBytes(const QByteArray &content);
    QString writeFile(const QByteArray &content);
    // The whole visible and stored state of the fixture type.
    QStringList snapshot();
    // The fixture being edited exported into `folder`, as File > Export to Folder... writes it.
    QByteArray exported(const QString &folder);
    // The collision marks and both warnings of the fixture being edited.
    QStringList verdict();

    // Owns everything a test touches: workspace, document, connection and scripted platform are
    // all reached through it.
    std::unique_ptr<EditorFixture> m_editor;
    // Borrowed from m_editor, never deleted here. It is set anew in init() and is valid only until
    // cleanup() drops the editor.
    ScriptedPlatform *m_platform = nullptr;
    // Not reset between tests. Each written file gets the next number, so two files of one test
    // never overwrite each other.
    int m_fileCount = 0;
};

// Runs before each test and each data row, so UIDs, tables and messages left by one cannot reach
// the next. If the editor is not valid, QVERIFY returns before the document is touched and Qt Test
// does not run the test itself.
void TestXmlReader::init()
{
    m_editor = std::make_unique<EditorFixture>();
    m_platform = &m_editor->platform();
    QVERIFY(m_editor->isValid());
    doc().reset();
}

// Called after a failed test as well, so the next init() does not build its editor beside a
// leftover one.
void TestXmlReader::cleanup()
{
    m_editor.reset();
}

QStringList TestXmlReader::dumpTable(const char *table, const QStringList &columns)
{
    // Ordering by rowid gives the rows as they were inserted, which the expected lists rely on;
    // without it the database may choose any order. Table and column names are pasted into the
    // statement as they stand, so pass names from Schema and not text taken from a file.
    const SqlRows rows = guardedRead(m_editor->connection(),
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
            .arg(columns.join(QStringLiteral(", ")), QString::fromLatin1(table)));
    QStringList lines;
    for (const QStringList &row : rows.rows)
        lines << row.join(u'|');
    return lines;
}

QString TestXmlReader::tableCount(const QString &table)
{
    // The count stays text, so callers compare it with "2" and not with 2. Should the query give
    // no row, value(0) returns an empty string, which differs from "0" and makes the comparison
    // fail instead of passing for an empty table.
    return m_editor->connection().column(QStringLiteral("SELECT count(*) FROM ") + table).value(0);
}

QString TestXmlReader::writeFile(const QByteArray &content)
{
    // The counter is raised before use, so the first file is fixture1.xml. The QFile closes when
    // the function returns, which puts the content on disk before a caller opens the path. If the
    // file cannot be created the result is an empty string.
    const QString path = m_editor->filePath(QStringLiteral("fixture%1.xml").arg(++m_fileCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

ImportResult TestXmlReader::importBytes(const QByteArray &content)
{
    // Takes the same way as the menu command once a file has been chosen: messages land in
    // m_platform and a failure brings back the earlier fixture. A test that needs what the reader
    // itself stores calls XmlReadFixtureTypes::parse() instead.
    return openTarn2FixtureTypes(m_editor->workspace(), writeFile(content));
}

QStringList TestXmlReader::snapshot()
{
    // Collects header, lists and tables into one flat list, so a single QCOMPARE tells whether
    // anything moved. Channel UIDs are included, which means that two imports of one file match
    // only if both number their channels from the same start.
    QStringList state;
    for (HeaderField field : {HeaderField::Name, HeaderField::ShortName, HeaderField::Manufacturer,
             HeaderField::ShortManufacturer, HeaderField::Mode, HeaderField::FixtureClass,
             HeaderField::BeamType, HeaderField::BeamAngle})
        state << doc().headerText(field);
    state << QString::number(doc().beamIntensity()) << doc().mUIDCurrent;
    // The set list is cut off before its function identities, since those are new after each
    // import and would make equal fixtures look different.
    state << dumpList(dmx()) << dumpList(doc().ListBoxChannelSets(), SetColumn::FunctionId);
    const auto &ct = Schema::kChannelTypeColumns;
    const auto &cf = Schema::kChannelFunctionColumns;
    const auto &wh = Schema::kWheelColumns;
    state << dumpTable(Schema::kChannelTypeTable, columnNames(ct.begin(), ct.end()));
    state << dumpTable(Schema::kChannelFunctionTable, columnNames(cf.begin(), cf.end()));
    state << dumpTable(Schema::kWheelTable, columnNames(wh.begin(), wh.end()));
    return state;
}

// A channel is ticked when its part differs from that of the channel before it, and the first one
// is ticked as well. After the import a break's number is the count of ticks so far: parts 2, 2, 1
// give ticked, not ticked, ticked, hence the breaks 1, 1, 2.
void TestXmlReader::breakTicksAndUids_data()
{
    QTest::addColumn<QStringList>("parts"); // "-" for an absent attribute
    QTest::addColumn<QList<bool>>("ticks");
    // The breaks the channels have once the import is renumbered, as an export numbers them.
    QTest::addColumn<QStringList>("tags");

    QTest::newRow("absent, absent, 2")
        << QStringList {u"-"_s, u"-"_s, u"2"_s} << QList<bool> {true, false, true}
        << QStringList {u"1"_s, u"1"_s, u"2"_s};
    // An absent part, "1" and an empty part all mean the first break, so nothing changes after the
    // first channel and all three end in break 1.
    QTest::newRow("all in the first break")
        << QStringList {u"-"_s, u"1"_s, u""_s} << QList<bool> {true, false, false}
        << QStringList {u"1"_s, u"1"_s, u"1"_s};
    // The file's own numbers are not kept. The return from 2 to 1 counts as a change and opens a
    // new break, which is numbered 2.
    QTest::newRow("back to an earlier break")
        << QStringList {u"2"_s, u"2"_s, u"1"_s} << QList<bool> {true, false, true}
        << QStringList {u"1"_s, u"1"_s, u"2"_s};
    QTest::newRow("letter case is no change")
        << QStringList {u"b"_s, u"B"_s, u"c"_s} << QList<bool> {true, false, true}
        << QStringList {u"1"_s, u"1"_s, u"2"_s};
}

void TestXmlReader::breakTicksAndUids()
{
    QFETCH(QStringList, parts);
    QFETCH(QList<bool>, ticks);
    QFETCH(QStringList, tags);

    QString channels;
    for (int i = 0; i < parts.size(); ++i) {
        // A dash leaves the attribute out, while an empty string still writes part="". The two are
        // different input even though both have to end in the first break.
        const QString part
            = parts[i] == u'-' ? QString() : QStringLiteral("part=\"%1\"").arg(parts[i]);
        // Channel 0 gets coarse 10, fine 20 and highlight 200. Channel 1 has an empty fine value
        // and channel 2 an empty highlight, each after a channel that had one, so a value carried
        // over from the channel before would show up in the checks below.
        channels += channel(QStringLiteral("coarse=\"%1\" fine=\"%2\" highlight_value=\"%3\" %4")
                                .arg(i + 10)
                                .arg(i == 1 ? QString() : QString::number(i + 20))
                                .arg(i == 2 ? QString() : QString::number(i + 200))
                                .arg(part));
    }
    QCOMPARE(importBytes(fixtureFile(channels)), ImportResult::Imported);
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.join(u'\n')));

    QCOMPARE(dmx().rowCount(), parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        // UIDs start at 1001 in a fresh editor and follow the order of the file.
        const QString uid = QString::number(1001 + i);
        QCOMPARE(dmx().cellText(i, DmxColumn::Coarse), QString::number(i + 10));
        QCOMPARE(dmx().cellText(i, DmxColumn::Fine), i == 1 ? QString() : QString::number(i + 20));
        QCOMPARE(dmx().cellText(i, DmxColumn::Attribute), QStringLiteral("DIM"));
        QCOMPARE(dmx().cellText(i, DmxColumn::UID), uid);
        QCOMPARE(dmx().cellType(i, DmxColumn::StartAddr), ListTable::CellType::CheckBox);
        QCOMPARE(dmx().cellCheck(i, DmxColumn::StartAddr), ticks[i]);
        QCOMPARE(dmx().cellTag(i, DmxColumn::StartAddr), tags[i]);
        QCOMPARE(
            dmx().cellText(i, DmxColumn::Highlight), i == 2 ? QString() : QString::number(i + 200));
        // The channel's records carry the break its row shows.
        QCOMPARE(m_editor->connection().column(
                     QStringLiteral("SELECT CHANNELTYPE_PART FROM channeltype_table "
                                    "WHERE ACTUAL_UID = %1")
                         .arg(uid)),
            QStringList {tags[i]});
    }
}

// The file counts wheel slots from 0 and the table from 1. A missing or empty index is stored as
// "-", so it cannot be confused with the first slot, which a conversion of empty text to 0 would
// give.
void TestXmlReader::slotIndex_data()
{
    QTest::addColumn<QString>("slotAttribute");
    QTest::addColumn<QString>("stored");

    QTest::newRow("0 is slot 1") << QStringLiteral("slot_index=\"0\"") << QStringLiteral("1");
    QTest::newRow("3 is slot 4") << QStringLiteral("slot_index=\"3\"") << QStringLiteral("4");
    QTest::newRow("absent") << QString() << QStringLiteral("-");
    QTest::newRow("empty") << QStringLiteral("slot_index=\"\"") << QStringLiteral("-");
}

void TestXmlReader::slotIndex()
{
    QFETCH(QString, slotAttribute);
    QFETCH(QString, stored);

    const QString set
        = QStringLiteral("<ChannelSet index=\"0\" name=\"Red\" from_dmx=\"0\" to_dmx=\"9\" %1/>")
              .arg(slotAttribute);
    QCOMPARE(importBytes(fixtureFile(channel(QString(), set))), ImportResult::Imported);
    // One channel with one function and one set makes exactly one record, so the whole column is a
    // list with one entry.
    QCOMPARE(m_editor->connection().column(
                 QStringLiteral("SELECT CHANNELSET_SLOT_INDEX FROM channeltype_table")),
        QStringList {stored});
}

void TestXmlReader::functionsSetsAndPlaceholders()
{
    // A function with two sets, then one without: the placeholder of the second must not
    // carry anything of the sets before it.
    const QString channels = QStringLiteral(R"(
<ChannelType index="4" attribute="COLOR1" feature="COLOR" preset="COLOR"
    coarse="5" fine="6" default="7" highlight_value="8" part="1">
  <ChannelFunction index="0" from="0" to="1" physfrom="2" physto="3" min_dmx_24="0"
      max_dmx_24="99" subattribute="COLOR1_SEL" attribute="COLOR1" feature="COLOR" preset="COLOR">
    <ChannelSet index="0" name="Red" from_dmx="0" to_dmx="9"
        slot_index="1" slot_from="-0.50" slot_to="0" auto_create="false"/>
    <ChannelSet index="1" name="Blue" from_dmx="10" to_dmx="19"/>
  </ChannelFunction>
  <ChannelFunction index="1" from="4" to="5" physfrom="6" physto="7" min_dmx_24="100"
      max_dmx_24="199" subattribute="COLOR1_SPIN" attribute="COLOR1" feature="COLOR"
      preset="COLOR" wheel="1"/>
</ChannelType>)");
    // The reader on its own: what it stores before any stamping or renumbering.
    XmlReadFixtureTypes reader(doc());
    QVERIFY(reader.parse(fixtureFile(channels)));

    const auto &cf = Schema::kChannelFunctionColumns;
    // The columns do not follow the attribute order of the file: the DMX limits come before the
    // physical values. In "0|0|1|0|99|2|3" the function number is 0, from and to are 0 and 1, the
    // DMX limits 0 and 99, the physical values 2 and 3.
    QCOMPARE(dumpTable(Schema::kChannelFunctionTable, columnNames(cf.begin(), cf.end())),
        QStringList({u"0|0|1|0|99|2|3|COLOR1_SEL|COLOR1|COLOR|COLOR"_s,
            u"1|4|5|100|199|6|7|COLOR1_SPIN|COLOR1|COLOR|COLOR"_s}));
    // The wheel number is not read.
    QCOMPARE(m_editor->connection().column(
                 QStringLiteral("SELECT count(*) FROM channelfunction_table "
                                "WHERE CFT_CHANNELFUNCTION_WHEEL_NUMBER IS NOT NULL")),
        QStringList {u"0"_s});

    const auto &ct = Schema::kChannelTypeColumns;
    // The index 4 the file gives this channel is not stored; the channel carries 0 after its UID.
    // Highlight 8 stands before default 7 although the file names them the other way round.
    const QStringList channel = {u"1001"_s, u"0"_s, u"COLOR1"_s, u"COLOR"_s, u"COLOR"_s, u"5"_s,
        u"6"_s, u"8"_s, u"7"_s, u"1"_s};
    const QStringList selection = {u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"99"_s, u"2"_s, u"3"_s,
        u"COLOR1_SEL"_s, u"COLOR1"_s, u"COLOR"_s, u"COLOR"_s};
    const QStringList spin = {u"1"_s, u"4"_s, u"5"_s, u"100"_s, u"199"_s, u"6"_s, u"7"_s,
        u"COLOR1_SPIN"_s, u"COLOR1"_s, u"COLOR"_s, u"COLOR"_s};
    // Set columns, then auto-create (the file's "false" clears it; ticked: empty), the break
    // flag and the list position.
    const QStringList red = {
        u"0"_s, u"Red"_s, u"0"_s, u"9"_s, u"2"_s, u"-0.50"_s, u"0"_s, u"false"_s, u"yes"_s, u"0"_s};
    // Blue leaves out what Red had: slot, slot limits and auto_create. It has to show "-" and
    // empty cells here, not Red's values.
    const QStringList blue
        = {u"1"_s, u"Blue"_s, u"10"_s, u"19"_s, u"-"_s, u""_s, u""_s, u""_s, u"yes"_s, u"0"_s};
    const QStringList placeholder
        = {u"0"_s, u"none defined"_s, u""_s, u""_s, u"-"_s, u""_s, u""_s, u""_s, u"yes"_s, u"0"_s};
    // The table holds one record per set, with the values of its channel and function repeated in
    // front. Two sets and one placeholder give three records for this one channel.
    QCOMPARE(dumpTable(Schema::kChannelTypeTable, columnNames(ct.begin(), ct.end())),
        QStringList({(channel + selection + red).join(u'|'),
            (channel + selection + blue).join(u'|'), (channel + spin + placeholder).join(u'|')}));
    QVERIFY(m_platform->messages.isEmpty());
}

void TestXmlReader::wheelSlots()
{
    // A slot before any wheel carries empty wheel values; the others their wheel's.
    const QString wheels = QStringLiteral(R"(
<Slot index="9" media_name="Loose" r="1" g="2" b="3"/>
<Wheel index="0" subattribute="GOBO1_SEL" attribute="GOBO1" feature="GOBO" preset="GOBO">
  <Slot index="0" media_name="Open" r="255" g="255" b="255"/>
  <Slot index="1" media_name="Stars" r="10" g="20" b="30"/>
</Wheel>
<Wheel index="1" subattribute="SCROLLER_SEL" attribute="SCROLLER" feature="COLOR" preset="COLOR">
  <Slot index="0" media_name="L 002" r="255" g="0" b="128"/>
</Wheel>)");
    QCOMPARE(importBytes(fixtureFile(QString(), wheels)), ImportResult::Imported);
    const auto &wh = Schema::kWheelColumns;
    // One record per slot: five wheel values, then slot index, red, green, blue and, last, the
    // media name. The loose slot therefore begins with five empty columns. After the first wheel
    // has ended the second one's slot must carry only its own values.
    QCOMPARE(dumpTable(Schema::kWheelTable, columnNames(wh.begin(), wh.end())),
        QStringList({u"|||||9|1|2|3|Loose"_s, u"0|GOBO1_SEL|GOBO1|GOBO|GOBO|0|255|255|255|Open"_s,
            u"0|GOBO1_SEL|GOBO1|GOBO|GOBO|1|10|20|30|Stars"_s,
            u"1|SCROLLER_SEL|SCROLLER|COLOR|COLOR|0|255|0|128|L 002"_s}));
}

// A text is taken over only if it has at least one letter or digit, and then complete, with blanks
// and punctuation: " 7 " keeps both blanks. Otherwise the field keeps what it had, which for the
// short name is the proposal made from the fixture name and for the manufacturer the empty text of
// a reset document.
void TestXmlReader::textElements_data()
{
    QTest::addColumn<QString>("shortName"); // element content
    QTest::addColumn<QString>("manufacturer"); // element content
    QTest::addColumn<QString>("expectedShort");
    QTest::addColumn<QString>("expectedManufacturer");

    // The name "Super Spot 2000" proposes "SuperSpo"; "Acme Lights" proposes "AcmeLigh".
    // The name "Super Spot 2000" proposes the short name "SuperSpo".
    QTest::newRow("letters and digits")
        << u"ab 12"_s << u"Acme Lights"_s << u"ab 12"_s << u"Acme Lights"_s;
    QTest::newRow("punctuation only is not imported")
        << u"-- !"_s << u"..."_s << u"SuperSpo"_s << u""_s;
    QTest::newRow("empty elements keep the proposal") << u""_s << u""_s << u"SuperSpo"_s << u""_s;
    QTest::newRow("one digit is enough") << u" 7 "_s << u"#1"_s << u" 7 "_s << u"#1"_s;
    // A value arriving in pieces is joined before it is assigned.
    QTest::newRow("entity reference")
        << u"S&amp;P"_s << u"L'Amp &amp; Co"_s << u"S&P"_s << u"L'Amp & Co"_s;
    QTest::newRow("cdata in the middle")
        << u"AB<![CDATA[ <1> ]]>CD"_s << u"L'Amp <![CDATA[&]]> Co"_s << u"AB <1> CD"_s
        << u"L'Amp & Co"_s;
    // The test for letters has to look at the joined text. Piece by piece, "-" would be thrown
    // away as punctuation and the short name would become "X" instead of "-X".
    QTest::newRow("comment in the middle, piece without letters first")
        << u"<![CDATA[-]]>X"_s << u"L'Amp<!-- maker --> &amp; Co"_s << u"-X"_s << u"L'Amp & Co"_s;
}

void TestXmlReader::textElements()
{
    QFETCH(QString, shortName);
    QFETCH(QString, manufacturer);
    QFETCH(QString, expectedShort);
    QFETCH(QString, expectedManufacturer);

    QByteArray file = fixtureFile(QString());
    // The texts go into the file without escaping, because the rows bring their own entity
    // references, CDATA sections and comments.
    file.replace("<short_name>SSP</short_name>",
        QByteArray("<short_name>" + shortName.toUtf8() + "</short_name>"));
    file.replace("<manufacturer>Acme Lights</manufacturer>",
        QByteArray("<manufacturer>" + manufacturer.toUtf8() + "</manufacturer>"));
    QCOMPARE(importBytes(file), ImportResult::Imported);
    QCOMPARE(doc().headerText(HeaderField::ShortName), expectedShort);
    QCOMPARE(doc().headerText(HeaderField::Manufacturer), expectedManufacturer);
    // The file's own short manufacturer has to win over a proposal made from the manufacturer,
    // whatever manufacturer the row gives.
    QCOMPARE(doc().headerText(HeaderField::ShortManufacturer), QStringLiteral("ACME"));
    // The text of other elements (the Info line) never reaches a header field.
    QVERIFY(!doc().headerText(HeaderField::Name).contains(QStringLiteral("Created")));
}

// The four attributes treat missing input differently. Class and beam type keep the earlier choice
// when empty, blank or absent. The beam angle is emptied when absent. The intensity falls to 5000
// both when absent and when it is "x".
void TestXmlReader::moduleAttributes_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("fixtureClass");
    QTest::addColumn<QString>("beamType");
    QTest::addColumn<int>("intensity");
    QTest::addColumn<QString>("beamAngle");

    // Before the import the header holds class "Conventional" and beam type "Effect".
    QTest::newRow("exact names")
        << uR"(class="LED" beamtype="Fibre" beam_intensity="15000" beam_angle="30")"_s << u"LED"_s
        << u"Fibre"_s << 15000 << u"30"_s;
    // A name that matches an entry apart from letter case takes the entry's spelling: "mIRROR"
    // becomes "Mirror".
    QTest::newRow("other letter case")
        << uR"(class="mIRROR" beamtype="fibre" beam_intensity="6000" beam_angle="12.5")"_s
        << u"Mirror"_s << u"Fibre"_s << 6000 << u"12.5"_s;
    // Names that are no entry are kept as the file spells them, for the pop-up to show and the
    // export to write back; empty ones leave the choice.
    QTest::newRow("other names are kept")
        << uR"(class="Scanner" beamtype="Profile" beam_intensity="x" beam_angle="")"_s
        << u"Scanner"_s << u"Profile"_s << 5000 << u""_s;
    QTest::newRow("empty names leave the choice")
        << uR"(class="" beamtype=" " beam_intensity="8000")"_s << u"Conventional"_s << u"Effect"_s
        << 8000 << u""_s;
    QTest::newRow("absent attributes")
        << u""_s << u"Conventional"_s << u"Effect"_s << 5000 << u""_s;
    // A whole number is kept as the file gives it, outside the slider too; anything else is
    // held within the slider as before.
    QTest::newRow("whole-number intensity outside the slider")
        << uR"(class="Headmover" beamtype="Spot" beam_intensity="1000")"_s << u"Headmover"_s
        << u"Spot"_s << 1000 << u""_s;
    QTest::newRow("intensity with text held within the slider")
        << uR"(class="Headmover" beamtype="Spot" beam_intensity="123456 lm")"_s << u"Headmover"_s
        << u"Spot"_s << 20000 << u""_s;
}

void TestXmlReader::moduleAttributes()
{
    QFETCH(QString, attributes);
    QFETCH(QString, fixtureClass);
    QFETCH(QString, beamType);
    QFETCH(int, intensity);
    QFETCH(QString, beamAngle);

    // These values differ from those in the file's skeleton, so a field left alone can be told
    // from one that was read. The angle 40 is expected in no row, which shows that even an absent
    // attribute clears it.
    doc().setHeaderText(HeaderField::FixtureClass, QStringLiteral("Conventional"));
    doc().setHeaderText(HeaderField::BeamType, QStringLiteral("Effect"));
    doc().setHeaderText(HeaderField::BeamAngle, QStringLiteral("40"));
    QByteArray file = fixtureFile(QString());
    file.replace(R"(class="Mirror" beamtype="Wash" beam_angle="25" beam_intensity="14000")",
        attributes.toUtf8());
    QCOMPARE(importBytes(file), ImportResult::Imported);
    QCOMPARE(doc().headerText(HeaderField::FixtureClass), fixtureClass);
    QCOMPARE(doc().headerText(HeaderField::BeamType), beamType);
    QCOMPARE(doc().beamIntensity(), intensity);
    QCOMPARE(doc().headerText(HeaderField::BeamAngle), beamAngle);
}

void TestXmlReader::markupCharactersArriveUnchanged()
{
    // Every text and attribute the reader takes holds quotes, apostrophes and markup; each
    // must reach the document and the tables exactly, and none may change a statement.
    // A QString, not the concatenation: that would point into the lambda's temporaries.
    const auto v = [](const char *field) -> QString {
        // The field's name in front makes each value different, so two attributes swapped on their
        // way to the table fail the comparison. The rest would close a quoted SQL string and start
        // a comment if it were pasted into a statement.
        return QString::fromLatin1(field) + QStringLiteral(" O'Neil & <Sons> \"q\" '); --");
    };
    // The escaped form goes into the file and v() gives the same text as it must come out after
    // parsing.
    const auto a = [&](const char *field) { return escaped(v(field)); };

    // Each arg() call fills the lowest placeholders still open: nine take %1 to %9, the next nine
    // %10 to %18, and so on until the last five take %37 to %41. The order of the arguments is
    // therefore the order of the numbers. The inserted texts must hold no percent sign followed by
    // a digit, or a later call would fill that in as well.
    const QString file
        = QStringLiteral(R"(<?xml version="1.0"?>
<ORVO>
  <FixtureType name="%1" mode="%2">
    <short_name>%3</short_name>
    <manufacturer>%4</manufacturer>
    <short_manufacturer>%5</short_manufacturer>
    <Modules><Module class="LED" beamtype="Spot" beam_intensity="9000" beam_angle="%6">
      <ChannelType attribute="%7" feature="%8" preset="%9" coarse="%10" fine="%11"
          highlight_value="%12" default="%13" part="%14">
        <ChannelFunction index="%15" from="%16" to="%17" physfrom="%18" physto="%19"
            min_dmx_24="%20" max_dmx_24="%21" subattribute="%22" attribute="%23"
            feature="%24" preset="%25">
          <ChannelSet index="%26" name="%27" from_dmx="%28" to_dmx="%29" slot_index="2"
              slot_from="%30" slot_to="%31"/>
        </ChannelFunction>
      </ChannelType>
    </Module></Modules>
    <Wheels><Wheel index="%32" subattribute="%33" attribute="%34" feature="%35" preset="%36">
      <Slot index="%37" media_name="%38" r="%39" g="%40" b="%41"/>
    </Wheel></Wheels>
  </FixtureType>
</ORVO>)")
              .arg(a("name"), a("mode"), a("short"), a("maker"), a("shortmaker"), a("angle"),
                  a("attribute"), a("feature"), a("preset"))
              .arg(a("coarse"), a("fine"), a("highlight"), a("default"), a("part"), a("fnindex"),
                  a("from"), a("to"), a("physfrom"))
              .arg(a("physto"), a("min"), a("max"), a("sub"), a("fnattribute"), a("fnfeature"),
                  a("fnpreset"), a("setindex"), a("setname"))
              .arg(a("fromdmx"), a("todmx"), a("slotfrom"), a("slotto"), a("wheelindex"),
                  a("wheelsub"), a("wheelattribute"), a("wheelfeature"), a("wheelpreset"))
              .arg(a("slotindex"), a("media"), a("r"), a("g"), a("b"));
    // The reader on its own: the texts as it stores them, before any renumbering.
    XmlReadFixtureTypes reader(doc());
    // The reader alone accepts these texts even where a whole number belongs, such as coarse or
    // from_dmx. Through importBytes() the file would be refused, as
    // malformedFileLeavesFixtureUntouched() shows.
    QVERIFY(reader.parse(file.toUtf8()));
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.join(u'\n')));

    QCOMPARE(doc().headerText(HeaderField::Name), v("name"));
    QCOMPARE(doc().headerText(HeaderField::Mode), v("mode"));
    QCOMPARE(doc().headerText(HeaderField::ShortName), v("short"));
    QCOMPARE(doc().headerText(HeaderField::Manufacturer), v("maker"));
    QCOMPARE(doc().headerText(HeaderField::ShortManufacturer), v("shortmaker"));
    QCOMPARE(doc().headerText(HeaderField::BeamAngle), v("angle"));

    QCOMPARE(dmx().rowCount(), 1);
    QCOMPARE(dmx().cellText(0, DmxColumn::Coarse), v("coarse"));
    QCOMPARE(dmx().cellText(0, DmxColumn::Fine), v("fine"));
    QCOMPARE(dmx().cellText(0, DmxColumn::Attribute), v("attribute"));
    // The list keeps the part as the file spells it, whereas the record below already holds the
    // counted break, 1.
    QCOMPARE(dmx().cellTag(0, DmxColumn::StartAddr), v("part"));
    QCOMPARE(dmx().cellText(0, DmxColumn::Highlight), v("highlight"));

    const auto &ct = Schema::kChannelTypeColumns;
    // The position, break, channel, function and set numbers are the program's own, counted
    // as the file brings them: the file's texts are not read.
    const QStringList channelRow = {u"1001"_s, u"0"_s, v("attribute"), v("feature"), v("preset"),
        v("coarse"), v("fine"), v("highlight"), v("default"), u"1"_s, u"0"_s, v("from"), v("to"),
        v("min"), v("max"), v("physfrom"), v("physto"), v("sub"), v("fnattribute"), v("fnfeature"),
        v("fnpreset"), u"0"_s, v("setname"), v("fromdmx"), v("todmx"), u"3"_s, v("slotfrom"),
        v("slotto"), u""_s, u"yes"_s, u"0"_s};
    QCOMPARE(dumpTable(Schema::kChannelTypeTable, columnNames(ct.begin(), ct.end())),
        QStringList {channelRow.join(u'|')});

    const auto &cf = Schema::kChannelFunctionColumns;
    const QStringList functionRow = {u"0"_s, v("from"), v("to"), v("min"), v("max"), v("physfrom"),
        v("physto"), v("sub"), v("fnattribute"), v("fnfeature"), v("fnpreset")};
    QCOMPARE(dumpTable(Schema::kChannelFunctionTable, columnNames(cf.begin(), cf.end())),
        QStringList {functionRow.join(u'|')});

    const auto &wh = Schema::kWheelColumns;
    // Unlike channel, function and set numbers, the indexes of wheels and slots are stored as the
    // file's text.
    const QStringList wheelRow = {v("wheelindex"), v("wheelsub"), v("wheelattribute"),
        v("wheelfeature"), v("wheelpreset"), v("slotindex"), v("r"), v("g"), v("b"), v("media")};
    QCOMPARE(dumpTable(Schema::kWheelTable, columnNames(wh.begin(), wh.end())),
        QStringList {wheelRow.join(u'|')});

    // The channel set list shows the set of the channel read.
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 1);
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::Label), v("setname"));
}

// The outcome must not depend on the root's name, on the letter case of element names or on white
// space between elements. All rows therefore share one set of expected values.
void TestXmlReader::documentShapes_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("elementCase"); // 0 as written, 1 lower case, 2 upper case
    QTest::addColumn<bool>("indented");

    QTest::newRow("as written") << u"ORVO"_s << 0 << true;
    QTest::newRow("another root") << u"FixtureLibrary"_s << 0 << true;
    QTest::newRow("element names in lower case") << u"ORVO"_s << 1 << true;
    QTest::newRow("element names in upper case") << u"orvo"_s << 2 << true;
    QTest::newRow("no indentation") << u"ORVO"_s << 0 << false;
}

void TestXmlReader::documentShapes()
{
    QFETCH(QString, root);
    QFETCH(int, elementCase);
    QFETCH(bool, indented);

    QString text = QString::fromUtf8(fixtureFile(kTwoChannels, kGoboWheel, root));
    // Removes only white space that stands alone between two tags, so texts such as "Super Spot
    // 2000" or the manufacturer keep their blanks.
    if (!indented)
        text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    if (elementCase != 0) {
        // Only element names change; attribute names and values stay as written.
        static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z_]+)"));
        QString changed;
        qsizetype last = 0;
        for (const auto &m : tag.globalMatch(text)) {
            // Copies the text between the previous match and this one unchanged, then the tag with
            // its new name. What follows the last match is added after the loop.
            changed += text.mid(last, m.capturedStart() - last);
            changed += u'<' + m.captured(1)
                + (elementCase == 1 ? m.captured(2).toLower() : m.captured(2).toUpper());
            last = m.capturedEnd();
        }
        text = changed + text.mid(last);
    }
    QCOMPARE(importBytes(text.toUtf8()), ImportResult::Imported);
    QVERIFY2(m_platform->messages.isEmpty(), qPrintable(m_platform->messages.join(u'\n')));

    QCOMPARE(doc().headerText(HeaderField::Name), QStringLiteral("Super Spot 2000"));
    QCOMPARE(doc().headerText(HeaderField::Mode), QStringLiteral("Standard"));
    QCOMPARE(doc().headerText(HeaderField::ShortName), QStringLiteral("SSP"));
    QCOMPARE(doc().headerText(HeaderField::Manufacturer), QStringLiteral("Acme Lights"));
    QCOMPARE(doc().headerText(HeaderField::ShortManufacturer), QStringLiteral("ACME"));
    QCOMPARE(doc().headerText(HeaderField::FixtureClass), QStringLiteral("Mirror"));
    QCOMPARE(doc().headerText(HeaderField::BeamType), QStringLiteral("Wash"));
    QCOMPARE(doc().headerText(HeaderField::BeamAngle), QStringLiteral("25"));
    QCOMPARE(doc().beamIntensity(), 14000);
    // The cells are coarse, fine, attribute, UID, break and highlight. The gobo channel gives no
    // part and so stays in the dimmer's break: tag 1, not ticked.
    QCOMPARE(dumpList(dmx()),
        QStringList({u"1//0/0|//0/0|DIM//0/0|1001//0/0|/1/1/1|//0/0"_s,
            u"2//0/0|3//0/0|GOBO1//0/0|1002//0/0|/1/0/1|255//0/0"_s}));
    QCOMPARE(tableCount(QStringLiteral("channelfunction_table")), QStringLiteral("2"));
    // The dimmer has no sets and is kept through a placeholder record, so two channels give three
    // records. The gobo slots 0 and 1 of the file appear as 1 and 2.
    QCOMPARE(m_editor->connection().column(QStringLiteral(
                 "SELECT ACTUAL_UID || ':' || CHANNELSET_NAME || ':' || CHANNELSET_SLOT_INDEX "
                 "FROM channeltype_table ORDER BY rowid")),
        QStringList({u"1001:none defined:-"_s, u"1002:Open:1"_s, u"1002:Stars:2"_s}));
    QCOMPARE(m_editor->connection().column(
                 QStringLiteral("SELECT WHEEL_SLOT_MEDIA_NAME FROM wheel_table ORDER BY rowid")),
        QStringList({u"Open"_s, u"Stars"_s}));
}

// An import numbers its channels from 1001 whatever the counter says, and afterwards the counter
// is the larger of its old value and the last UID given. From 1001, two channels end at 1002 and
// not at 1003; from 2000, three channels leave it at 2000.
void TestXmlReader::uidsStayAboveImportedOnes_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("after");

    QTest::newRow("fresh start") << 1000 << 3 << 1003;
    QTest::newRow("after earlier additions") << 1001 << 2 << 1002;
    QTest::newRow("counter already higher") << 2000 << 3 << 2000;
    QTest::newRow("no channels") << 1000 << 0 << 1000;
}

void TestXmlReader::uidsStayAboveImportedOnes()
{
    QFETCH(int, before);
    QFETCH(int, channels);
    QFETCH(int, after);

    // Brings the counter to the row's start value, as if that many UIDs had been used. The next
    // line makes sure it took effect, since the expected result depends on it.
    m_editor->workspace().channelUidsUsedUpTo(before);
    QCOMPARE(m_editor->workspace().lastChannelUid(), before);
    QString body;
    for (int i = 0; i < channels; ++i)
        body += channel(QStringLiteral("coarse=\"%1\"").arg(i + 1));
    QCOMPARE(importBytes(fixtureFile(body)), ImportResult::Imported);
    QCOMPARE(m_editor->workspace().lastChannelUid(), after);

    // The next channel added takes a UID that no imported channel has.
    const QString next = m_editor->workspace().newChannelUid();
    for (int r = 0; r < dmx().rowCount(); ++r)
        QVERIFY(dmx().cellText(r, DmxColumn::UID) != next);
    // Goes further than the loop above: no stored UID may be equal to the new one or above it, so
    // the UIDs handed out after this one cannot collide either.
    QCOMPARE(
        m_editor->connection().column(QStringLiteral("SELECT count(*) FROM channeltype_table WHERE "
                                                     "ACTUAL_UID >= ")
            + next),
        QStringList {u"0"_s});
}

void TestXmlReader::malformedFileLeavesFixtureUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QByteArray whole = fixtureFile(kTwoChannels, kGoboWheel);
    // The text searched for is 21 characters long, so 30 ends nine characters later, inside the
    // name "Stars" after its second letter. By then a complete channel and the set "Open" have
    // been read, which gives the import something to undo.
    const qsizetype cut = whole.indexOf("<ChannelSet index=\"1\"") + 30;
    QTest::newRow("cut inside a channel set")
        << whole.left(cut) << QStringLiteral("XML error: Premature end of document.");
    QByteArray mismatched = whole;
    // Changes the end tag alone, so the start tag Body is left without its partner.
    mismatched.replace("</Body>", "</Bodi>");
    QTest::newRow("mismatched tag")
        << mismatched << QStringLiteral("XML error: Opening and ending tag mismatch.");
    QTest::newRow("empty file") << QByteArray()
                                << QStringLiteral("XML error: Premature end of document.");
    // Only the prefix is compared, because the words after it are the parser's own.
    QTest::newRow("bare ampersand") << QByteArray(R"(<ORVO><FixtureType name="A & B"/></ORVO>)")
                                    << QStringLiteral("XML error: ");

    // Where the format wants a whole number, anything else refuses the file: the export would
    // write it back unchanged, or as another number than the checks judged.
    const struct
    {
        const char *row;
        QString channelAttributes;
        QString set;
        QString refused;
    } notWhole[] = {
        {"letters", uR"(coarse="abc")"_s, {}, uR"(coarse="abc" of ChannelType)"_s},
        {"a fraction", uR"(coarse="4.5")"_s, {}, uR"(coarse="4.5" of ChannelType)"_s},
        {"hexadecimal", uR"(coarse="0x7fffffff")"_s, {},
            uR"(coarse="0x7fffffff" of ChannelType)"_s},
        {"beyond 64 bits", uR"(coarse="1" fine="-99999999999999999999")"_s, {},
            uR"(fine="-99999999999999999999" of ChannelType)"_s},
        {"not a number", uR"(coarse="1")"_s,
            uR"(<ChannelSet name="A" from_dmx="NaN" to_dmx="9"/>)"_s,
            uR"(from_dmx="NaN" of ChannelSet)"_s},
        {"infinity", uR"(coarse="1")"_s, uR"(<ChannelSet name="A" from_dmx="0" to_dmx="inf"/>)"_s,
            uR"(to_dmx="inf" of ChannelSet)"_s},
        {"a slot that is no number", uR"(coarse="1")"_s,
            uR"(<ChannelSet name="A" from_dmx="0" to_dmx="9" slot_index="first"/>)"_s,
            uR"(slot_index="first" of ChannelSet)"_s},
    };
    // For the first entry the expected text is: XML error: coarse="abc" of ChannelType is not a
    // whole number. The position in the file follows it and is checked separately.
    for (const auto &c : notWhole) {
        QTest::newRow(c.row) << fixtureFile(channel(c.channelAttributes, c.set))
                             << u"XML error: "_s + c.refused + u" is not a whole number"_s;
    }
    // Once written back as "-Inf", and read again as another order of sets.
    QTest::newRow("an exponent beyond every double")
        << QByteArray(
               R"(<ORVO><FixtureType name="E" mode="1"><Modules><Module><ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM" attribute="DIM"><ChannelSet name="A" from_dmx="-1e309" to_dmx="9"/><ChannelSet name="B" from_dmx="10" to_dmx="19"/></ChannelFunction></ChannelType></Module></Modules></FixtureType></ORVO>)")
        << uR"(XML error: from_dmx="-1e309" of ChannelSet is not a whole number)"_s;
}

void TestXmlReader::malformedFileLeavesFixtureUntouched()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    // A complete fixture is loaded first, so that there is something to lose. The short name is
    // then edited by hand to a value no file contains; bringing back the first file instead of the
    // real earlier state would not restore it.
    QCOMPARE(importBytes(fixtureFile(kTwoChannels, kGoboWheel)), ImportResult::Imported);
    doc().setHeaderText(HeaderField::ShortName, QStringLiteral("Edited"));
    const QStringList before = snapshot();
    QCOMPARE(dmx().rowCount(), 2);

    QCOMPARE(importBytes(content), ImportResult::XmlError);
    QCOMPARE(m_platform->messages.size(), 1);
    const QString shown = m_platform->messages.first();
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    // The message has to end with the place of the error, whose numbers differ from row to row, so
    // only their form is checked.
    QVERIFY2(
        QRegularExpression(QStringLiteral("\\(line \\d+, column \\d+\\)$")).match(shown).hasMatch(),
        qPrintable(shown));
    // Covers header, lists and tables together; the error must not leave behind any part of what
    // was read before it.
    QCOMPARE(snapshot(), before);
}

void TestXmlReader::missingFileAndCancel()
{
    QCOMPARE(importBytes(fixtureFile(kTwoChannels, kGoboWheel)), ImportResult::Imported);
    const QStringList before = snapshot();

    // The menu command asks for the file first; a cancel changes nothing and says nothing.
    QCOMPARE(openTarn2FixtureTypes(m_editor->workspace()), ImportResult::Cancelled);
    QVERIFY(m_platform->messages.isEmpty());

    // The answers are used by the calls without a path. Both failures here show the same message,
    // and as the list is not cleared in between, the second check expects it twice.
    m_platform->fileAnswers << m_editor->filePath(QStringLiteral("gone.xml"));
    QCOMPARE(openTarn2FixtureTypes(m_editor->workspace()), ImportResult::Missing);
    QCOMPARE(m_platform->messages, QStringList {kUnknownError});
    // A folder is no file either.
    QCOMPARE(
        openTarn2FixtureTypes(m_editor->workspace(), m_editor->folder()), ImportResult::Missing);
    QCOMPARE(m_platform->messages, QStringList({kUnknownError, kUnknownError}));
    QCOMPARE(snapshot(), before);

    // A chosen file that is there replaces the fixture.
    m_platform->fileAnswers << writeFile(fixtureFile(channel(QStringLiteral("coarse=\"9\""))));
    QCOMPARE(openTarn2FixtureTypes(m_editor->workspace()), ImportResult::Imported);
    QCOMPARE(dmx().rowCount(), 1);
    QCOMPARE(dmx().cellText(0, DmxColumn::Coarse), QStringLiteral("9"));
}

void TestXmlReader::importingTwiceGivesTheSameResult()
{
    const QString path = writeFile(fixtureFile(kTwoChannels, kGoboWheel));
    QCOMPARE(openTarn2FixtureTypes(m_editor->workspace(), path), ImportResult::Imported);
    const QStringList first = snapshot();
    QCOMPARE(dmx().rowCount(), 2);
    // One placeholder for the dimmer and two gobo sets. If the second import added to the tables
    // instead of replacing them, there would be six records and the snapshots would differ.
    QCOMPARE(tableCount(QStringLiteral("channeltype_table")), QStringLiteral("3"));

    QCOMPARE(openTarn2FixtureTypes(m_editor->workspace(), path), ImportResult::Imported);
    QCOMPARE(snapshot(), first);
    QVERIFY(m_platform->messages.isEmpty());
}

void TestXmlReader::fileWithoutChannelsEmptiesTheFixture()
{
    QCOMPARE(importBytes(fixtureFile(kTwoChannels, kGoboWheel)), ImportResult::Imported);
    // The file below has no short manufacturer, so this hand-set value must survive the import,
    // just as the manufacturer of the first file does.
    doc().setHeaderText(HeaderField::ShortManufacturer, QStringLiteral("OLD"));

    // Only a name: the short name is proposed from it, the texts not in the file stay.
    const QByteArray file = R"(<?xml version="1.0"?>
<ORVO><FixtureType name="Par 64" mode=""><Modules><Module class="Conventional"/></Modules>
<Wheels index="2"/></FixtureType></ORVO>)";
    QCOMPARE(importBytes(file), ImportResult::Imported);
    QCOMPARE(dmx().rowCount(), 0);
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 0);
    // The wheels go as well: the first file brought two slots, and the new one has a Wheels
    // element with nothing in it.
    for (const char *table : Schema::kWorkingTables)
        QCOMPARE(tableCount(QString::fromLatin1(table)), QStringLiteral("0"));
    QCOMPARE(doc().headerText(HeaderField::Name), QStringLiteral("Par 64"));
    QCOMPARE(doc().headerText(HeaderField::ShortName), QStringLiteral("Par64"));
    // The mode is present but empty and is taken over as empty, in contrast to the absent texts,
    // which stay.
    QCOMPARE(doc().headerText(HeaderField::Mode), QString());
    QCOMPARE(doc().headerText(HeaderField::Manufacturer), QStringLiteral("Acme Lights"));
    QCOMPARE(doc().headerText(HeaderField::ShortManufacturer), QStringLiteral("OLD"));
    QCOMPARE(doc().headerText(HeaderField::FixtureClass), QStringLiteral("Conventional"));
    QCOMPARE(doc().headerText(HeaderField::BeamType), QStringLiteral("Wash"));
    QCOMPARE(doc().beamIntensity(), 5000); // the slider's least
    QCOMPARE(doc().mUIDCurrent, QString());
}

void TestXmlReader::failingInsertLeavesTheFixtureAsItWas()
{
    // RAISE(ABORT) makes the insert of exactly this set fail with the text "set refused". The
    // trigger can be in place from the start because the first import has no set of that name.
    QVERIFY(m_editor->connection().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON channeltype_table "
        "WHEN NEW.CHANNELSET_NAME = 'Refused' BEGIN SELECT RAISE(ABORT, 'set refused'); END")));
    // The refused set stands between two valid ones, so an import that skipped it and went on
    // would leave "Open" and "Closed" behind instead of the earlier names.
    const QString sets = QStringLiteral(
        R"(<ChannelSet index="0" name="Open"/><ChannelSet index="1" name="Refused"/>)"
        R"(<ChannelSet index="2" name="Closed"/>)");
    QCOMPARE(importBytes(fixtureFile(kTwoChannels, kGoboWheel)), ImportResult::Imported);
    const QStringList before = m_editor->connection().column(
        QStringLiteral("SELECT CHANNELSET_NAME FROM channeltype_table ORDER BY rowid"));
    const int rows = doc().ListBoxDMXChannels().rowCount();
    // Leaves just what the failing import says, so the count of one below is its own.
    m_platform->messages.clear();

    // An import is whole or nothing: the set the database refuses ends it, and the fixture
    // from before stays, in the tables and on screen.
    importBytes(fixtureFile(channel(QString(), sets), kGoboWheel));
    QCOMPARE(m_platform->messages.size(), 1);
    QVERIFY2(m_platform->messages.constFirst().endsWith(
                 QStringLiteral(" could not be imported: set refused.")),
        qPrintable(m_platform->messages.constFirst()));
    QCOMPARE(m_editor->connection().column(
                 QStringLiteral("SELECT CHANNELSET_NAME FROM channeltype_table ORDER BY rowid")),
        before);
    QCOMPARE(doc().ListBoxDMXChannels().rowCount(), rows);
    QCOMPARE(tableCount(QStringLiteral("wheel_table")), QStringLiteral("2"));
    // The failed import must also end its transaction; one left open would take later changes with
    // it.
    QVERIFY(!m_editor->connection().inTransaction());
}

void TestXmlReader::screenShowsTheLastChannel()
{
    // The sub-attribute panel follows the function the editor had chosen.
    doc().mSubAttributeChannelSets = QStringLiteral("GOBO1_SEL");
    doc().mAttributeNameDmxChannels = QStringLiteral("GOBO1");
    QCOMPARE(importBytes(fixtureFile(kTwoChannels, kGoboWheel)), ImportResult::Imported);

    QCOMPARE(doc().mUIDCurrent, QStringLiteral("1002"));
    const ListTable &sets = doc().ListBoxChannelSets();
    QCOMPARE(sets.rowCount(), 2);
    QCOMPARE(sets.cellText(0, SetColumn::Label), QStringLiteral("Open"));
    QCOMPARE(sets.cellText(1, SetColumn::Label), QStringLiteral("Stars"));
    // The set's slot_index 1 is shown as slot 2, and the tag holds the colour of the wheel slot
    // with index 1. Sets and wheels stand in different parts of the file, so this also shows that
    // the two were brought together.
    QCOMPARE(sets.cellText(1, SetColumn::Slot), QStringLiteral("2"));
    QCOMPARE(sets.cellTag(1, SetColumn::Slot), QStringLiteral("10 20 30"));
    QCOMPARE(doc().panelText(PanelField::DmxRangeTo), QStringLiteral("8388607"));
    QCOMPARE(doc().subAttributeCurrent(), QStringLiteral("GOBO1_SEL"));
}

void TestXmlReader::progressIsReportedWhileReading()
{
    // Twelve channels with one set each, named "Set 0" to "Set 11". The UIDs run from 1001 to
    // 1012, so the set belonging to a UID is found by subtracting 1001: channel 1005 has "Set 4".
    QString body;
    for (int i = 0; i < 12; ++i)
        body += channel(QStringLiteral("coarse=\"%1\"").arg(i + 1),
            QStringLiteral("<ChannelSet index=\"0\" name=\"Set %1\"/>").arg(i));
    const QByteArray file = fixtureFile(body);

    QList<qint64> positions;
    QList<int> shownChannels;
    XmlReadFixtureTypes reader(doc());
    reader.setProgressCallback(
        [&](qint64 bytesRead, qint64 totalBytes) {
            // A failed QCOMPARE in here leaves only the lambda. The reader goes on, but the test
            // is still recorded as failed.
            QCOMPARE(totalBytes, qint64(file.size()));
            positions << bytesRead;
            // Once the first channel has been read, the screen shows a channel read so far,
            // with that channel's set.
            if (doc().mUIDCurrent.isEmpty())
                return;
            const int uid = doc().mUIDCurrent.toInt();
            shownChannels << uid;
            QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::Label),
                QStringLiteral("Set %1").arg(uid - 1001));
        },
        10);
    QVERIFY(reader.parse(file));

    // Several reports must come, the positions may not go back, and the last one is the full size
    // of the file, so a progress display ends complete.
    QVERIFY(positions.size() >= 4);
    QCOMPARE(positions.last(), qint64(file.size()));
    QVERIFY(std::is_sorted(positions.cbegin(), positions.cend()));
    // While reading, the screen follows the file; at the end it shows the last channel.
    QVERIFY(std::is_sorted(shownChannels.cbegin(), shownChannels.cend()));
    QVERIFY(shownChannels.size() >= 3);
    // The first channel shown has to lie before 1012. Were the screen filled only at the end, the
    // first and last entry would both be 1012.
    QVERIFY(shownChannels.first() > 1000 && shownChannels.first() < 1012);
    QCOMPARE(shownChannels.last(), 1012);
    QCOMPARE(doc().ListBoxChannelSets().cellText(0, SetColumn::Label), QStringLiteral("Set 11"));
    QCOMPARE(dmx().rowCount(), 12);
}

void TestXmlReader::errorWhileReadingKeepsWhatWasRead()
{
    // The reader on its own: a parse error stops it and everything before the error stays.
    // The file ends just after the second channel has started, so the screen still shows the
    // first one, whose element was the last to end.
    const QByteArray whole = fixtureFile(kTwoChannels, kGoboWheel);
    // The first "GOBO1" in the file is the attribute of the second channel, so the search from
    // there finds that channel's function. The cut leaves the function out but keeps the channel's
    // complete start tag.
    const QByteArray cut = whole.left(whole.indexOf("<ChannelFunction", whole.indexOf("GOBO1")));
    XmlReadFixtureTypes reader(doc());
    QVERIFY(!reader.parse(cut));
    QVERIFY2(reader.errorString().startsWith(QStringLiteral("Premature end of document.")),
        qPrintable(reader.errorString()));
    QVERIFY(reader.errorString().contains(QStringLiteral("(line ")));
    // The second channel has its row in the list from its start tag on, but no record yet, because
    // the records come with its functions and sets. The list therefore shows two channels while
    // the table knows one.
    QCOMPARE(dmx().rowCount(), 2);
    QCOMPARE(m_editor->connection().column(QStringLiteral(
                 "SELECT ACTUAL_UID || ':' || CHANNELSET_NAME FROM channeltype_table")),
        QStringList {u"1001:none defined"_s});
    QCOMPARE(doc().mUIDCurrent, QStringLiteral("1001"));
    QCOMPARE(doc().ListBoxChannelSets().rowCount(), 1);
    // The UID of the second channel has been used already, although nothing is stored under it.
    QCOMPARE(reader.actualUIDCounter, 1002);
    QVERIFY(!m_editor->connection().inTransaction());
}

QByteArray TestXmlReader::exported(const QString &folder)
{
    XmlWriteFixtureType writer(m_editor->workspace());
    // Both export locations point to the same folder inside the editor's own one. The text is
    // taken from the writer and not read from disk; an empty result means that nothing was
    // written, which the caller has to check.
    writer.exportLocationTrn2 = m_editor->filePath(folder);
    writer.exportLocationPyx2 = writer.exportLocationTrn2;
    writer.writeFixtureFile();
    if (!writer.written)
        return QByteArray();
    return writer.xmlDataToExport.toUtf8();
}

QStringList TestXmlReader::verdict()
{
    // One line per collision with row, column, channel and break, followed by the two warnings as
    // numbers. The two texts are inserted last and in one call, so a percent sign in them is not
    // taken for a placeholder.
    QStringList marks;
    for (const ChannelCollision &c : markedCollisions(doc()))
        marks << u"%1 %2 %3 %4"_s.arg(c.row).arg(c.column).arg(c.channel, c.part);
    marks << QString::number(doc().WarningDuplicateChannel())
          << QString::number(doc().WarningDuplicateAttribute());
    return marks;
}

void TestXmlReader::exportReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("channelTypes");

    // Channels and sets in places the format does not put them. Whatever they come to, the
    // export is the fixture: it keeps every channel of the list, and reading it back and
    // exporting again gives the same file.
    QTest::newRow("a channel without functions inside another channel") << uR"(
        <ChannelType attribute="COLORRGB1" coarse="5">
          <ChannelType attribute="DIM" part="2" coarse="1"/>
          <ChannelFunction subattribute="TILT" attribute="TILT"/>
        </ChannelType>)"_s;
    QTest::newRow("sets after a channel without functions has ended") << uR"(
        <ChannelType attribute="PAN" coarse="1">
          <ChannelFunction subattribute="PAN" attribute="PAN">
            <ChannelType attribute="ZOOM" coarse="2"/>
            <ChannelSet name="min" from_dmx="0" to_dmx="0"/>
            <ChannelSet name="max" from_dmx="25" to_dmx="255"/>
          </ChannelFunction>
        </ChannelType>)"_s;
    QTest::newRow("sets after their function has ended") << uR"(
        <ChannelType attribute="TILT" coarse="1">
          <ChannelFunction attribute="TILT"/>
          <ChannelSet name="Open"/>
          <ChannelSet name="Dots" from_dmx="10" to_dmx="19"/>
        </ChannelType>)"_s;
    QTest::newRow("a function without values or sets before another") << uR"(
        <ChannelType attribute="PAN" coarse="1">
          <ChannelFunction/>
          <ChannelFunction subattribute="PAN" attribute="PAN"/>
        </ChannelType>)"_s;
    QTest::newRow("two functions of a channel at one sub-attribute and minimum") << uR"(
        <ChannelType attribute="SHUTTER" coarse="1">
          <ChannelFunction min_dmx_24="100" attribute="SHUTTER">
            <ChannelSet name="Open" from_dmx="20"/>
          </ChannelFunction>
          <ChannelFunction min_dmx_24="100" attribute="DUMMY"/>
        </ChannelType>)"_s;
    QTest::newRow("a function with a feature and preset only, after another") << uR"(
        <ChannelType coarse="5">
          <ChannelFunction subattribute="COLOR1_SEL" attribute="COLOR1">
            <ChannelSet name="Red" from_dmx="0" to_dmx="9"/>
          </ChannelFunction>
          <ChannelFunction feature="COLOR" preset="COLOR"/>
        </ChannelType>)"_s;
    QTest::newRow("a function with a minimum only, before one without values") << uR"(
        <ChannelType feature="BEAM" coarse="1">
          <ChannelFunction min_dmx_24="100"/>
          <ChannelFunction/>
        </ChannelType>)"_s;
    QTest::newRow("a set before the first channel") << uR"(
        <ChannelSet name="min" from_dmx="0" to_dmx="0"/>
        <ChannelType attribute="DIM" coarse="1"/>)"_s;
    QTest::newRow("sets without a range in a channel without functions or attribute") << uR"(
        <ChannelType coarse="1">
          <ChannelSet name="Open"/>
          <ChannelSet name="Dots" to="19"/>
        </ChannelType>)"_s;
    // Functions without names keep their own values, whatever another nameless function saved.
    QTest::newRow("functions without names in two channels") << uR"(
        <ChannelType coarse="1">
          <ChannelFunction min_dmx_24="0" max_dmx_24="8388607">
            <ChannelSet name="Open" from_dmx="0" to_dmx="9"/>
          </ChannelFunction>
          <ChannelFunction subattribute="GOBO1_SPIN" attribute="GOBO1" min_dmx_24="8388608"
            max_dmx_24="16777215"/>
        </ChannelType>
        <ChannelType attribute="TILT" coarse="2">
          <ChannelFunction feature="BEAM" preset="BEAM" min_dmx_24="60000215"/>
          <ChannelFunction feature="COLOR" preset="COLOR"/>
        </ChannelType>)"_s;
    // A channel number too long for 64 bits is the largest one, in the list as in the export.
    QTest::newRow("a fine channel beyond every number") << uR"(
        <ChannelType attribute="DIM" coarse="5" fine="2"/>
        <ChannelType attribute="PAN" coarse="2" fine="2147483999999999999"/>)"_s;
    // Blanks around a whole number, or nothing but blanks, are no part of it: kept as text, the
    // value sorted after every number while the export wrote the number.
    QTest::newRow("blanks around DMX values") << uR"(
        <ChannelType attribute="TILT" coarse=" 4 ">
          <ChannelFunction subattribute="TILT" attribute="TILT" min_dmx_24=" 0">
            <ChannelSet name="min" from_dmx=" " to_dmx="0"/>
            <ChannelSet name="home" from_dmx=" 128" to_dmx="128 "/>
            <ChannelSet name="max" from_dmx="255" to_dmx="255"/>
          </ChannelFunction>
        </ChannelType>)"_s;
    // A byte-order mark is a character like any other inside an attribute value.
    QTest::newRow("an attribute that starts with an invisible character") << uR"(
        <ChannelType attribute="&#xFEFF;GOBO1" coarse="1">
          <ChannelFunction subattribute="&#xFEFF;GOBO1" attribute="GOBO1" min_dmx_24="0"/>
        </ChannelType>)"_s;
}

void TestXmlReader::exportReadsBackUnchanged()
{
    QFETCH(QString, channelTypes);
    QCOMPARE(importBytes(fixtureFile(channelTypes)), ImportResult::Imported);
    // Row count, collision marks and attributes are noted before the export, because the second
    // half of the test compares the fixture read back with them.
    const int channels = dmx().rowCount();
    const QStringList marks = verdict();
    const auto attributes = [this] {
        QStringList texts;
        for (int row = 0; row < dmx().rowCount(); ++row)
            texts << dmx().cellText(row, DmxColumn::Attribute);
        return texts;
    };
    const QStringList listed = attributes();
    const QByteArray first = exported(u"first"_s);
    QVERIFY(!first.isEmpty());
    // The blank after the name limits the count to start tags of exactly this element. A channel
    // lost or written twice changes the number.
    QCOMPARE(first.count("<ChannelType "), channels);

    // Empties the document first. Otherwise a value missing from the exported file could still be
    // there from the first import and hide the loss.
    doc().reset();
    QCOMPARE(importBytes(first), ImportResult::Imported);
    QCOMPARE(dmx().rowCount(), channels);
    QCOMPARE(verdict(), marks);
    QCOMPARE(attributes(), listed);
    // Compares export with export, not with the file of the data row: the first pass may put
    // misplaced channels and sets in order, but a second pass must find nothing left to change.
    QCOMPARE(QString::fromUtf8(exported(u"second"_s)), QString::fromUtf8(first));
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestXmlReader)
#include "tst_xmlreader.moc"
