/*
 * Tests that parts of a fixture type file the editor has no model for survive import, editing,
 * undo and export. Before each test a fresh editor reads the kButterfly text, and a test then
 * edits it or imports another file over it. Results are judged in three ways: the exported XML
 * flattened to text lines, the rows of kept_table, and the findings of the checks. Two helpers
 * outside the class do the flattening and the line search, so an expected value can be written as
 * plain strings.
 */
#include "EditorFixture.h"
#include "ListLookups.h"
#include "channelset/commands/SetCommands.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A fixture type as a console, a maker and a converter write them, with one of each thing the
// editor does not model: revision notes, the user names of functions, a function's own name,
// channel flags, a set's colour hint, a wheel's user name and a slot's filter, RDM
// notifications, a 3D model, the module's own name and body, and the maker's macros.
const QByteArray kButterfly = R"(<?xml version="1.0" encoding="UTF-8"?>
<ORVO major_vers="3" minor_vers="0" stream_vers="0" vendor_tool="hand">
  <Info datetime="2021-01-01T00:00:00" showfile="console"/>
  <FixtureType index="1" name="Butterfly" mode="Std" fixture_id="77">
    <InfoItems>
      <Info type="Revision" date="2020-02-02">First release</Info>
      <Info type="Revision" date="2021-03-03">Strobe fixed</Info>
    </InfoItems>
    <short_name>Fly</short_name>
    <manufacturer>Acme</manufacturer>
    <short_manufacturer>ACM</short_manufacturer>
    <RdmNotifications><Notification pid="0x1001" text="Lamp hours"/></RdmNotifications>
    <Modules index="0">
      <Module index="0" name="LED Mini Butterfly" class="LED" beamtype="Wash" beam_angle="25" beam_intensity="8000">
        <Body><Size x="0.3" y="0.2" z="0.4"/></Body>
        <Model name="body"><Geometry type="cube"><Vertex x="1" y="2" z="3"/></Geometry><Material colour="black"/></Model>
        <ChannelType index="0" attribute="DIM" feature="DIMMER" preset="DIMMER" coarse="1" snap="yes" mib_disable="true">
          <ChannelFunction index="0" from="0" to="100" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="16777215" subattribute="DIM" attribute="DIM" feature="DIMMER" preset="DIMMER" subattribute_user_name="Intensity" name="Main dimmer">
            <ChannelSet index="0" name="Closed" from_dmx="0" to_dmx="0" colour_hint="black"/>
            <ChannelSet index="1" name="Open" from_dmx="1" to_dmx="255"/>
          </ChannelFunction>
        </ChannelType>
        <ChannelType index="1" attribute="SHUTTER" feature="BEAM" preset="BEAM" coarse="2" color="#ff0000" react_to_master="false">
          <ChannelFunction index="0" from="0" to="0" physfrom="0" physto="0" min_dmx_24="0" max_dmx_24="16777215" subattribute="STROBE" attribute="SHUTTER" feature="BEAM" preset="BEAM" subattribute_user_name="Strobe" preset_user_name="Macro">
            <ChannelSet index="0" name="Slow" from_dmx="10" to_dmx="100" auto_create="false"/>
          </ChannelFunction>
        </ChannelType>
        <ChannelType index="2" attribute="COLOR1" feature="COLOR" preset="COLOR" coarse="3">
          <ChannelFunction index="0" from="0" to="0" physfrom="0" physto="0" min_dmx_24="0" max_dmx_24="16777215" wheel="1" subattribute="COLOR1" attribute="COLOR1" feature="COLOR" preset="COLOR">
            <ChannelSet index="0" name="Red" from_dmx="0" to_dmx="9" slot_index="0" slot_from="0" slot_to="0" auto_create="false"/>
          </ChannelFunction>
        </ChannelType>
      </Module>
    </Modules>
    <Instances index="1"><Instance index="0" module_index="0"/></Instances>
    <Wheels index="2">
      <Wheel index="0" subattribute="COLOR1" attribute="COLOR1" feature="COLOR" preset="COLOR" wheel_user_name="Colours">
        <Slot index="0" media_name="Red" r="255" g="0" b="0" filter="L106"/>
      </Wheel>
    </Wheels>
    <FixtureMacroCollect><Macro name="Lamp on"><Step attribute="SHUTTER" value="255"/></Macro></FixtureMacroCollect>
  </FixtureType>
</ORVO>
)";

// A file as one line per element: its depth, name and attributes in their order, and its
// text. What the file keeps must stand in it as it came.
QStringList outline(const QByteArray &file)
{
    // The nesting shows only as two spaces per level: Module sits at depth 3 under ORVO,
    // FixtureType and Modules, so its line starts with six spaces. Comparing whole lines therefore
    // checks the parent level too.
    QStringList lines;
    QXmlStreamReader xml(file);
    int depth = 0;
    // atEnd() also turns true after a parse error, so malformed XML ends the loop as well and is
    // sorted out at the return.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            QString line = QString(depth * 2, u' ') + xml.qualifiedName().toString();
            // The attributes come in document order, which makes a changed order show up as a
            // difference. The values are unescaped and put in bare quotes, so the lines are for
            // comparing and not for parsing again.
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                line += u' ' + attribute.qualifiedName().toString() + u"=\""_s
                    + attribute.value().toString() + u'"';
            }
            // Append before going deeper, so the element's own text finds its line as the last
            // one.
            lines << line;
            ++depth;
            break;
        }
        // The closing tag leaves no line; it only brings the depth back for the next sibling.
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::Characters:
            // Indentation between elements arrives as characters too and is skipped. Other text
            // goes to the latest started element, so text that follows a child element lands on
            // the child's line, not on the parent's.
            if (!xml.isWhitespace())
                lines.last() += u" text=" + xml.text().toString();
            break;
        default: break;
        }
    }
    // On a parse error the partial lines are dropped and the message becomes the single entry, so
    // a failed QCOMPARE against expected lines prints the reason.
    return xml.hasError() ? QStringList {xml.errorString()} : lines;
}

// The lines of `outline` that name `needle`.
QStringList linesWith(const QStringList &outline, const QString &needle)
{
    // The search is a case-sensitive substring match over the whole line, so a needle also hits
    // attribute names, values and text. The hits are trimmed, which means their depth is not
    // checked; use the untrimmed outline where the place matters.
    QStringList found;
    for (const QString &line : outline) {
        if (line.contains(needle))
            found << line.trimmed();
    }
    return found;
}

} // namespace

// Each test gets its own editor through init() and cleanup(), so no test depends on the order or
// on the edits of another.
class TestKeptFromFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this pair around every test function, and around each data row of a
    // data-driven one.
    void init();
    void cleanup();

    void roundTripKeepsWhatIsNotModelled();
    void editsChangeOnlyWhatTheyName();
    void undoBringsBackWhatADeletionTook();
    void nothingIsKeptForWhatTheReaderDrops();
    void checksSayWhatIsKept();
    // Qt Test finds the data function by its name: that of the test plus _data.
    void secondReadKeepsWhatTheFirstKept_data();
    void secondReadKeepsWhatTheFirstKept();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    // Rows shift when channels are moved or deleted, so the row is looked up by attribute at every
    // use instead of being remembered.
    int rowOf(const QString &attribute)
    {
        return rowWithText(doc().ListBoxDMXChannels(), DmxColumn::Attribute, attribute);
    }
    // The edits used here, such as deleteChannel(), take no channel argument and work on the
    // selection, so this has to come right before them.
    void select(const QString &attribute)
    {
        selectAfresh(doc().ListBoxDMXChannels(), rowOf(attribute));
    }

    // What the working copy keeps, "owner|kind|name|value" each, without the identities.
    QStringList kept()
    {
        // The second field is 1 where KEPT_ANCHOR is null and 0 where it is set. In the expected
        // rows 1 goes with an attribute and 0 with a whole element stored as XML: "1|1|tag|second"
        // against "5|0|Note|<Note>...".
        QStringList items = column(m_editor->connection(),
            u"SELECT KEPT_OWNER || '|' || (KEPT_ANCHOR IS NULL) || '|' || KEPT_NAME || '|' || "
            "KEPT_VALUE FROM kept_table"_s);
        // The query gives no order, so sorting makes the list comparable. Expected lists must be
        // written in the same string order.
        items.sort();
        return items;
    }

    // Made in init() and destroyed in cleanup(); the helpers above dereference it unchecked, so
    // they work only between the two.
    std::unique_ptr<EditorFixture> m_editor;
};

// A QVERIFY that fails here makes Qt Test skip the test function itself, so the tests may rely on
// a valid editor with kButterfly loaded.
void TestKeptFromFile::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    QVERIFY(importFixture(m_editor->workspace(), kButterfly).ok);
}

void TestKeptFromFile::cleanup()
{
    m_editor.reset();
}

// Exports the untouched import and compares it piece by piece, then imports that export and
// expects the same outline once more.
void TestKeptFromFile::roundTripKeepsWhatIsNotModelled()
{
    const QByteArray first = m_editor->exported();
    const QStringList lines = outline(first);
    // Each thing kept, with its values and in its place, the editor's own values beside it.
    const QStringList expected = {
        u"ORVO major_vers=\"3\" minor_vers=\"0\" stream_vers=\"0\" vendor_tool=\"hand\""_s,
        u"  Info datetime=\"2014-04-05T22:30:00\" showfile=\"rigwright\""_s,
        u"  FixtureType index=\"1\" name=\"Butterfly\" mode=\"Std\" fixture_id=\"77\""_s,
        u"    InfoItems"_s,
        u"      Info type=\"Revision\" date=\"2020-02-02\" text=First release"_s,
        u"      Info type=\"Revision\" date=\"2021-03-03\" text=Strobe fixed"_s,
        u"      Info text=Created using Rigwright version v1.1"_s,
        u"    short_name text=Fly"_s,
        u"    manufacturer text=Acme"_s,
        u"    short_manufacturer text=ACM"_s,
        u"    RdmNotifications"_s,
        u"      Notification pid=\"0x1001\" text=\"Lamp hours\""_s,
        u"    Modules index=\"0\""_s,
        u"      Module index=\"0\" name=\"LED Mini Butterfly\" class=\"LED\" beamtype=\"Wash\" "
        u"beam_angle=\"25\" beam_intensity=\"8000\""_s,
        u"        Body"_s,
        u"          Size x=\"0.3\" y=\"0.2\" z=\"0.4\""_s,
        u"        Model name=\"body\""_s,
        u"          Geometry type=\"cube\""_s,
        u"            Vertex x=\"1\" y=\"2\" z=\"3\""_s,
        u"          Material colour=\"black\""_s,
    };
    // The head is compared as one run, so a line added or moved in it fails. The first Info is the
    // editor's own: the file's "console" and its 2021 date are replaced, and the expected time is
    // a constant, so the export must not write the current time here.
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // The flags the file had after coarse, such as snap and react_to_master, must follow the
    // attributes the editor writes itself.
    QCOMPARE(linesWith(lines, u"ChannelType"_s),
        QStringList({u"ChannelType index=\"0\" attribute=\"DIM\" feature=\"DIMMER\" "
                     u"preset=\"DIMMER\" coarse=\"1\" snap=\"yes\" mib_disable=\"true\""_s,
            u"ChannelType index=\"1\" attribute=\"SHUTTER\" feature=\"BEAM\" preset=\"BEAM\" "
            u"coarse=\"2\" color=\"#ff0000\" react_to_master=\"false\""_s,
            u"ChannelType index=\"2\" attribute=\"COLOR1\" feature=\"COLOR\" preset=\"COLOR\" "
            u"coarse=\"3\""_s}));
    // Three lines for four names: the shutter's function carries both subattribute_user_name and
    // preset_user_name on one line, the dimmer's function and the wheel carry one each.
    QCOMPARE(linesWith(lines, u"user_name"_s).size(), 3);
    // Searched in the untrimmed lines: the ten spaces place the function at depth 5, inside its
    // ChannelType.
    QVERIFY(lines.contains(u"          ChannelFunction index=\"0\" from=\"0\" to=\"100\" "
                           u"physfrom=\"0\" physto=\"1\" min_dmx_24=\"0\" max_dmx_24=\"16777215\" "
                           u"subattribute=\"DIM\" attribute=\"DIM\" feature=\"DIMMER\" "
                           u"preset=\"DIMMER\" subattribute_user_name=\"Intensity\" "
                           u"name=\"Main dimmer\""_s));
    // The sets come in channel order, so index starts again at 0 for each channel's function.
    QCOMPARE(linesWith(lines, u"ChannelSet"_s),
        QStringList({u"ChannelSet index=\"0\" name=\"Closed\" from_dmx=\"0\" to_dmx=\"0\" "
                     u"colour_hint=\"black\""_s,
            u"ChannelSet index=\"1\" name=\"Open\" from_dmx=\"1\" to_dmx=\"255\""_s,
            // A set on no slot keeps its own auto_create; one on a slot has the editor's.
            u"ChannelSet index=\"0\" name=\"Slow\" from_dmx=\"10\" to_dmx=\"100\" "
            u"auto_create=\"false\""_s,
            u"ChannelSet index=\"0\" name=\"Red\" from_dmx=\"0\" to_dmx=\"9\" slot_index=\"0\" "
            u"slot_from=\"0\" slot_to=\"0\" auto_create=\"false\""_s}));
    // Only the colour function refers to the wheel by number; the Wheel element itself has
    // wheel_user_name, which this needle does not match.
    QVERIFY(linesWith(lines, u"wheel=\"1\""_s).size() == 1);
    const QStringList tail = {
        u"    Instances index=\"1\""_s,
        u"      Instance index=\"0\" module_index=\"0\""_s,
        u"    Wheels index=\"2\""_s,
        u"      Wheel index=\"0\" subattribute=\"COLOR1\" attribute=\"COLOR1\" feature=\"COLOR\" "
        u"preset=\"COLOR\" wheel_user_name=\"Colours\""_s,
        u"        Slot index=\"0\" media_name=\"Red\" r=\"255\" g=\"0\" b=\"0\" filter=\"L106\""_s,
        u"    FixtureMacroCollect"_s,
        u"      Macro name=\"Lamp on\""_s,
        u"        Step attribute=\"SHUTTER\" value=\"255\""_s,
    };
    // Taken from the end, so the kept macros must be the last thing in the file, after the wheels.
    QCOMPARE(lines.mid(lines.size() - tail.size()), tail);

    // Read again and written again, the file is the same: nothing kept is kept twice (the
    // editor's own note included) and nothing is lost.
    QVERIFY(importFixture(m_editor->workspace(), first).ok);
    // Importing over the loaded fixture has to replace what was kept before; if it added to it,
    // the revision notes would appear twice.
    QCOMPARE(outline(m_editor->exported()), lines);
}

// Makes three edits in a row and exports once, so it also shows that kept values follow their
// channel when its row and its index change. The channels go from DIM, SHUTTER, COLOR1 to COLOR1,
// DIM, SHUTTER and end as COLOR1, SHUTTER.
void TestKeptFromFile::editsChangeOnlyWhatTheyName()
{
    FixtureEdits &edits = m_editor->edits();
    // A channel moved: the colour wheel channel to the top.
    QVERIFY(edits.moveChannel(rowOf(u"COLOR1"_s), 0).ok);
    // A set renamed: the shutter's "Slow" becomes "Crawl".
    select(u"SHUTTER"_s);
    // The input describes the whole set, not just the change, so range and autoCreate repeat the
    // file's values and only the name differs. openedSet(0) names the set being edited and is read
    // after the shutter has been selected.
    SetInput input;
    input.opened = SetCommands(edits).openedSet(0);
    input.subattribute = u"STROBE"_s;
    input.name = u"Crawl"_s;
    input.dmxFrom = u"10"_s;
    input.dmxTo = u"100"_s;
    input.autoCreate = false;
    QVERIFY(SetCommands(edits).saveChannelSet(input).ok);
    // A channel deleted: the dimmer, with everything the file kept for it.
    select(u"DIM"_s);
    QVERIFY(edits.deleteChannel().ok);

    const QStringList lines = outline(m_editor->exported());
    QCOMPARE(linesWith(lines, u"ChannelType"_s),
        QStringList({u"ChannelType index=\"0\" attribute=\"COLOR1\" feature=\"COLOR\" "
                     u"preset=\"COLOR\" coarse=\"3\""_s,
            u"ChannelType index=\"1\" attribute=\"SHUTTER\" feature=\"BEAM\" preset=\"BEAM\" "
            u"coarse=\"2\" color=\"#ff0000\" react_to_master=\"false\""_s}));
    // The renamed set keeps what the file gave it; the dimmer's sets and names went with it.
    QCOMPARE(linesWith(lines, u"ChannelSet"_s),
        QStringList({u"ChannelSet index=\"0\" name=\"Red\" from_dmx=\"0\" to_dmx=\"9\" "
                     u"slot_index=\"0\" slot_from=\"0\" slot_to=\"0\" auto_create=\"false\""_s,
            u"ChannelSet index=\"0\" name=\"Crawl\" from_dmx=\"10\" to_dmx=\"100\" "
            u"auto_create=\"false\""_s}));
    // Saving the set leaves the function with feature SHUTTER where the file had BEAM, while its
    // ChannelType keeps BEAM. Both user names stay on the function.
    QCOMPARE(linesWith(lines, u"user_name"_s),
        QStringList({u"ChannelFunction index=\"0\" from=\"0\" to=\"0\" physfrom=\"0\" "
                     u"physto=\"0\" min_dmx_24=\"0\" max_dmx_24=\"16777215\" "
                     u"subattribute=\"STROBE\" attribute=\"SHUTTER\" feature=\"SHUTTER\" "
                     u"preset=\"BEAM\" subattribute_user_name=\"Strobe\" "
                     u"preset_user_name=\"Macro\""_s,
            u"Wheel index=\"0\" subattribute=\"COLOR1\" attribute=\"COLOR1\" feature=\"COLOR\" "
            u"preset=\"COLOR\" wheel_user_name=\"Colours\""_s}));
    // These two values stood only in the dimmer's function and in its "Closed" set, so they show
    // that the deletion reached below the channel itself.
    QVERIFY(linesWith(lines, u"Main dimmer"_s).isEmpty());
    QVERIFY(linesWith(lines, u"colour_hint"_s).isEmpty());
    // What belongs to the fixture stays.
    QCOMPARE(linesWith(lines, u"Model"_s), QStringList {u"Model name=\"body\""_s});
    // The needle includes "name=" because "Macro" alone would also hit FixtureMacroCollect and the
    // shutter's preset_user_name.
    QCOMPARE(linesWith(lines, u"Macro name="_s).size(), 1);
    QCOMPARE(linesWith(lines, u"Revision"_s).size(), 2);
}

// Compares whole outlines, so an undo must restore kept values in their old place and order and
// not merely bring them back somewhere.
void TestKeptFromFile::undoBringsBackWhatADeletionTook()
{
    const QStringList before = outline(m_editor->exported());
    select(u"DIM"_s);
    QVERIFY(m_editor->edits().deleteChannel().ok);
    // Only the dimmer has a snap attribute, so its absence shows that the kept flags left with the
    // channel.
    QVERIFY(linesWith(outline(m_editor->exported()), u"snap"_s).isEmpty());
    // A single undo has to restore the channel together with its kept values; they must not be
    // separate steps.
    m_editor->edits().history().undo();
    QCOMPARE(outline(m_editor->exported()), before);
    // New FixtureType drops what the file kept; its undo puts it back.
    QVERIFY(m_editor->edits().newFixtureType().ok);
    QVERIFY(linesWith(outline(m_editor->exported()), u"Macro name="_s).isEmpty());
    m_editor->edits().history().undo();
    QCOMPARE(outline(m_editor->exported()), before);
}

void TestKeptFromFile::checksSayWhatIsKept()
{
    // Reads the findings anew at each call and leaves out the other kinds, so unrelated checks on
    // this fixture do not disturb the comparison.
    const auto keptFindings = [this] {
        QStringList texts;
        for (const Checks::Finding &finding : m_editor->edits().checks().findings()) {
            if (finding.kind == Checks::Kind::KeptFromFile
                || finding.kind == Checks::Kind::KeptNamesMissingAttribute)
                texts << finding.text;
        }
        return texts;
    };
    // The summary counts what belongs to the fixture: two revision notes, one model, one macro.
    // Kept attributes such as snap or colour_hint, and the module's Body, are not mentioned in it.
    const QStringList onImport = {u"kept from the file: 2 revision notes, RDM notifications, "
                                  "1 3D model, 1 fixture macro"_s};
    QCOMPARE(keptFindings(), onImport);
    // The lamp-on macro's step is for the shutter: deleting that channel is warned of.
    select(u"SHUTTER"_s);
    QVERIFY(m_editor->edits().deleteChannel().ok);
    // The summary stays as it was and the warning follows it, because the macro is still kept
    // although its step names an attribute that is gone.
    QCOMPARE(keptFindings(),
        onImport
            + QStringList {
                u"Fixture macros kept from the file name SHUTTER, which no channel has."_s});
    m_editor->edits().history().undo();
    QCOMPARE(keptFindings(), onImport);
    QVERIFY(m_editor->edits().newFixtureType().ok);
    // With a new fixture type nothing is kept, so the summary is absent altogether rather than
    // shown with zeros.
    QCOMPARE(keptFindings(), QStringList {});
}

// Imports a small file over kButterfly whose only function has just a user name and whose only set
// has just a name and a hint.
void TestKeptFromFile::nothingIsKeptForWhatTheReaderDrops()
{
    // A function with neither sets nor values is no function, and a set without a range in it
    // no set: what they carried has nothing to be written with.
    QVERIFY(importFixture(m_editor->workspace(), R"(<ORVO><FixtureType name="D" mode="1">
        <Modules><Module><ChannelType attribute="DIM" coarse="1">
          <ChannelFunction subattribute_user_name="Ghost"><ChannelSet name="x" hint="y"/>
          </ChannelFunction></ChannelType></Module></Modules></FixtureType></ORVO>)")
                .ok);
    // The count is limited to owners 6 and 7, so rows kept for other owners do not matter. A row
    // left there would have no written element to return to.
    QCOMPARE(one(m_editor->connection(),
                 u"SELECT count(*) FROM kept_table WHERE KEPT_OWNER IN (6, 7)"_s),
        u"0"_s);
    QVERIFY(linesWith(outline(m_editor->exported()), u"Ghost"_s).isEmpty());
}

void TestKeptFromFile::secondReadKeepsWhatTheFirstKept_data()
{
    // The column names and types must match the QFETCH calls in the test.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("kept");
    // Wraps the given XML in one module, for the rows that are only about what stands inside a
    // module.
    const auto fixture = [](const char *inside) -> QByteArray {
        return QByteArray(R"(<ORVO><FixtureType name="K" mode="1"><Modules><Module>)") + inside
            + "</Module></Modules></FixtureType></ORVO>";
    };
    // Both types carry tag, and one row remains with the value "second".
    QTest::newRow("two fixture types give the one their attributes, the last value winning")
        << QByteArray(R"(<ORVO><FixtureType name="A" mode="1" tag="first"/>
               <FixtureType name="B" mode="1" tag="second"/></ORVO>)")
        << QStringList {u"1|1|tag|second"_s};
    // The index cannot serve as the wheel's identity: both have index 0, and each must still keep
    // its own note.
    QTest::newRow("two wheels of one index stay two") << QByteArray(
        R"(<ORVO><FixtureType name="W" mode="1"><Wheels>
               <Wheel index="0" subattribute="GOBO1" note="a"><Slot index="0"/></Wheel>
               <Wheel index="0" subattribute="GOBO1" note="b"><Slot index="1"/></Wheel>
               </Wheels></FixtureType></ORVO>)") << QStringList {u"9|1|note|a"_s, u"9|1|note|b"_s};
    // The kept element is stored as XML text. The CDATA part comes out escaped, so <d> becomes
    // &lt;d&gt;; the second read sees the same characters and stores the same text.
    QTest::newRow("mixed content and character data")
        << fixture(
               R"(<ChannelType attribute="DIM" coarse="1"><Note>a &amp; <b>b</b> c<![CDATA[<d>]]></Note></ChannelType>)")
        << QStringList {u"5|0|Note|<Note>a &amp; <b>b</b> c&lt;d&gt;</Note>"_s};
    // Here the function has a DMX range and is written; only the set lacks from_dmx and to_dmx, so
    // its hint must not be kept.
    QTest::newRow("a set without a range is not written, nor what it kept") << fixture(
        R"(<ChannelType attribute="DIM" coarse="1"><ChannelFunction subattribute="DIM"
               attribute="DIM" min_dmx_24="0" max_dmx_24="16777215"><ChannelSet name="none" hint="x"/>
               </ChannelFunction></ChannelType>)") << QStringList {};
    // The declaration xmlns:x is kept as an attribute of ORVO. Without it in the export, the
    // prefix of x:tag and x:Extra would be undeclared and the second read would fail.
    QTest::newRow("namespaced attributes and elements")
        << QByteArray(R"(<ORVO xmlns:x="urn:x"><FixtureType name="N" mode="1" x:tag="t">
               <x:Extra x:a="1"/></FixtureType></ORVO>)")
        << QStringList {
               u"0|1|xmlns:x|urn:x"_s, u"1|0|x:Extra|<x:Extra x:a=\"1\"/>"_s, u"1|1|x:tag|t"_s};
}

// Runs once per data row: import, compare the kept rows, export, import the export, then compare
// rows and bytes again. It shows that one round settles the file.
void TestKeptFromFile::secondReadKeepsWhatTheFirstKept()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, kept);
    QVERIFY(importFixture(m_editor->workspace(), file).ok);
    // The local variable made by QFETCH hides the method of the same name, hence this->. The exact
    // comparison also proves that nothing of kButterfly from init() is left.
    QCOMPARE(this->kept(), kept);
    const QByteArray first = m_editor->exported();
    QVERIFY(importFixture(m_editor->workspace(), first).ok);
    // The export writes a body and instances where the file had none: those are kept too now.
    QStringList second = this->kept();
    // Only these two elements are taken out, matched by owner, kind and name; any other row gained
    // in the second read still fails the comparison.
    second.removeIf([](const QString &item) {
        return item.startsWith(u"4|0|Body|"_s) || item.startsWith(u"1|0|Instances|"_s);
    });
    QCOMPARE(second, kept);
    // This compares bytes and not outlines, so whitespace and escaping must be stable too.
    QCOMPARE(m_editor->exported(), first);
}

// Runs the tests under a QCoreApplication, without a GUI. As the Q_OBJECT class is defined in a
// .cpp file, the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestKeptFromFile)
#include "tst_keptfromfile.moc"
