/*
 * Checks that channel sets and wheel slots stay in step when sets are saved, edited, deleted or
 * split through SetCommands. The tests read the outcome mostly from the exported file, with the
 * set list as second witness. Two countings meet here: WheelStore::Slot and the file's index
 * attributes start at 0, the list's Slot column and a function's wheel attribute start at 1. Where
 * whole exports are compared around an undo, they show that an edit, a deletion or a split is one
 * step of history and takes its slots along.
 */
#include "EditorFixture.h"
#include "FixtureXml.h"
#include "ListLookups.h"
#include "channelset/commands/SetCommands.h"
#include "db/GuardedSql.h"
#include "edit/FixtureEdits.h"
#include "edit/WheelStore.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A colour wheel channel with its index function and its spin, a gobo wheel channel and a
// second colour wheel, none of them with slots yet.
const QByteArray kWheels
    = FixtureXml()
          .channel(u"COLOR1"_s, 1)
          .function(u"COLOR1"_s, uR"(min_dmx_24="0" max_dmx_24="8421504")"_s)
          .set(u"Open"_s, 0, 9)
          .function(u"COLOR1_SPIN"_s, uR"(min_dmx_24="8487297" max_dmx_24="16777215")"_s)
          .set(u"Spin"_s, 129, 255)
          .channel(u"GOBO1"_s, 2)
          .function(u"GOBO1"_s)
          .set(u"Open"_s, 0, 9)
          .channel(u"COLOR2"_s, 3)
          .function(u"COLOR2"_s)
          .set(u"Open"_s, 0, 9);

// Rows of the channel list in import order. The gobo channel sits between the two colour wheels,
// which matters where the order of the exported wheels is checked.
enum Channel { Colour = 0, Gobo = 1, SecondColour = 2 };

// The lines of an exported file that hold `element` elements, trimmed.
QStringList elementLines(const QByteArray &file, const QString &element)
{
    // Works line by line, so it relies on the export starting each element on its own line. The
    // space after the name keeps "ChannelSet" from matching a longer name that begins the same
    // way; an element without attributes is not found.
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file).split(u'\n')) {
        if (line.trimmed().startsWith(u'<' + element + u' '))
            lines << line.trimmed();
    }
    return lines;
}

} // namespace

// Wheels built by hand: a set's slot goes onto the wheel of its sub-attribute, the wheel's
// functions point at it, and the file has its slots in order.
class TestWheelSlots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_editor.reset(); }

    void wheelSubattributesComeFromTheCatalogue_data();
    void wheelSubattributesComeFromTheCatalogue();
    void setsBuildAWheelInSlotOrder();
    void eachWheelSubattributeHasItsOwnWheel();
    void aSlotEditChangesThatSlotOnly();
    void deletingTheLastSetOfASlotRemovesIt();
    void aSlotTakesTheBoxsAutoCreate();
    void aSetMovedToAnotherWheelLetsGoOfItsOwnSlot();
    void splitKeepsTheSetsSlotAndSpansANewFunction();
    void splitMakesEqualSetsInOneStep_data();
    void splitMakesEqualSetsInOneStep();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    ListTable &sets() { return doc().ListBoxChannelSets(); }
    void select(int row) { selectAfresh(doc().ListBoxDMXChannels(), row); }
    int setRow(const QString &name) { return rowWithText(sets(), SetColumn::Label, name); }
    // Adds a set of `subattribute` on the current channel with the slot given.
    EditResult addSlotSet(const QString &subattribute, const QString &name, int from, int to,
        const std::optional<WheelStore::Slot> &slot)
    {
        SetInput input;
        SetCommands(m_editor->edits()).addChannelSet(&input.opened);
        input.subattribute = subattribute;
        input.name = name;
        input.dmxFrom = QString::number(from);
        input.dmxTo = QString::number(to);
        input.slot = slot;
        return SetCommands(m_editor->edits()).saveChannelSet(input);
    }
    // Opens set `name` of the current channel and saves it with `slot`.
    EditResult editSlot(const QString &name, const WheelStore::Slot &slot)
    {
        SetInput input;
        // Sub-attribute and range are read back from the list as shown, so the slot is the one
        // thing the caller varies. The name has to be one that the current channel's list shows.
        input.opened = SetCommands(m_editor->edits()).openedSet(setRow(name));
        input.subattribute = sets().cellText(input.opened.row, SetColumn::SubAttribute);
        input.name = name;
        input.dmxFrom = sets().cellText(input.opened.row, SetColumn::DmxFrom);
        input.dmxTo = sets().cellText(input.opened.row, SetColumn::DmxTo);
        input.slot = slot;
        return SetCommands(m_editor->edits()).saveChannelSet(input);
    }

    std::unique_ptr<EditorFixture> m_editor;
};

void TestWheelSlots::init()
{
    m_editor = std::make_unique<EditorFixture>();
    QVERIFY(m_editor->isValid());
    QVERIFY(importFixture(m_editor->workspace(), kWheels).ok);
}

void TestWheelSlots::wheelSubattributesComeFromTheCatalogue_data()
{
    QTest::addColumn<QString>("subattribute");
    // The attribute on whose wheel this sub-attribute picks a slot, empty if it picks none.
    QTest::addColumn<QString>("selects");
    // The attribute whose wheel it acts on at all. COLOR1_SPIN works on the COLOR1 wheel without
    // choosing a slot, so this is filled where selects is empty; GOBO1_POS has neither.
    QTest::addColumn<QString>("worksOn");
    // Rows with an empty worksOn give false merely to fill the column, as the test then has no
    // wheel to ask about.
    QTest::addColumn<bool>("colours");
    QTest::newRow("colour wheel") << u"COLOR1"_s << u"COLOR1"_s << u"COLOR1"_s << true;
    QTest::newRow("its spin") << u"COLOR1_SPIN"_s << QString() << u"COLOR1"_s << true;
    QTest::newRow("gobo wheel") << u"GOBO2"_s << u"GOBO2"_s << u"GOBO2"_s << false;
    QTest::newRow("gobo index") << u"GOBO1_POS"_s << QString() << QString() << false;
    QTest::newRow("prism") << u"PRISMA1"_s << u"PRISMA1"_s << u"PRISMA1"_s << false;
    QTest::newRow("scroller") << u"SCROLLERSELECT"_s << u"SCROLLER"_s << u"SCROLLER"_s << true;
    QTest::newRow("dimmer") << u"DIM"_s << QString() << QString() << false;
}

void TestWheelSlots::wheelSubattributesComeFromTheCatalogue()
{
    QFETCH(QString, subattribute);
    QFETCH(QString, selects);
    QFETCH(QString, worksOn);
    QFETCH(bool, colours);
    SqlConnection &db = m_editor->connection();
    QCOMPARE(WheelStore::wheelAttributeSelectedBy(db, subattribute), selects);
    QCOMPARE(WheelStore::wheelAttributeOf(db, subattribute), worksOn);
    if (!worksOn.isEmpty())
        QCOMPARE(WheelStore::wheelHasColours(db, worksOn), colours);
}

void TestWheelSlots::setsBuildAWheelInSlotOrder()
{
    select(Colour);
    // Given out of order, as a technician fills in what the wheel shows.
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Blue"_s, 30, 39, WheelStore::Slot {2, u"Blue"_s, RgbColour {0, 0, 255}})
                .ok);
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Red"_s, 10, 19, WheelStore::Slot {0, u"Red"_s, RgbColour {255, 0, 0}})
                .ok);
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Green"_s, 20, 29, WheelStore::Slot {1, u"L139"_s, RgbColour {0, 128, 0}})
                .ok);

    // The list shows each set's slot, counted from 1, with its colour.
    const int green = setRow(u"Green"_s);
    // Index 1 in WheelStore::Slot shows as 2, and the colour travels in the cell's tag as three
    // numbers.
    QCOMPARE(sets().cellText(green, SetColumn::Slot), u"2"_s);
    QCOMPARE(sets().cellTag(green, SetColumn::Slot), u"0 128 0"_s);

    const QByteArray file = m_editor->exported();
    QCOMPARE(elementLines(file, u"Wheel"_s),
        QStringList {u"<Wheel index=\"0\" subattribute=\"COLOR1\" attribute=\"COLOR1\" "
                     "feature=\"COLOR1\" preset=\"COLOR\">"_s});
    // Blue was saved first and still comes last, because the file goes by slot index and not by
    // order of entry. L139 shows that a slot's medium name is separate from the name of its set,
    // Green.
    QCOMPARE(elementLines(file, u"Slot"_s),
        QStringList({u"<Slot index=\"0\" media_name=\"Red\" r=\"255\" g=\"0\" b=\"0\"/>"_s,
            u"<Slot index=\"1\" media_name=\"L139\" r=\"0\" g=\"128\" b=\"0\"/>"_s,
            u"<Slot index=\"2\" media_name=\"Blue\" r=\"0\" g=\"0\" b=\"255\"/>"_s}));
    // Both functions of the colour wheel point at it; the other channels have no wheel.
    const QStringList functions = elementLines(file, u"ChannelFunction"_s);
    // A function counts wheels from 1, so wheel="1" means the wheel with index="0". The spin
    // function gets the link too, although no set was added to it.
    QCOMPARE(functions.filter(u"wheel=\"1\""_s).size(), 2);
    QVERIFY(functions.filter(u"wheel=\"1\""_s).first().contains(u"subattribute=\"COLOR1\""_s));
    QVERIFY(functions.filter(u"wheel=\"1\""_s).last().contains(u"subattribute=\"COLOR1_SPIN\""_s));
    // Blue is the fourth set of its function after Open, Red and Green, hence index 3 counted from
    // 0. Its slot_index of 2 is the number given above, which the list would show as 3.
    QVERIFY(elementLines(file, u"ChannelSet"_s)
                .contains(u"<ChannelSet index=\"3\" name=\"Blue\" from_dmx=\"30\" to_dmx=\"39\" "
                          "slot_index=\"2\" slot_from=\"0\" slot_to=\"0\" auto_create=\"\"/>"_s));
}

void TestWheelSlots::eachWheelSubattributeHasItsOwnWheel()
{
    select(Colour);
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Red"_s, 10, 19, WheelStore::Slot {0, u"Red"_s, RgbColour {255, 0, 0}})
                .ok);
    // Slot 0 is used again here: slot numbers count within one wheel, so this save must not touch
    // COLOR1's red.
    select(SecondColour);
    QVERIFY(addSlotSet(
        u"COLOR2"_s, u"CTO"_s, 10, 19, WheelStore::Slot {0, u"CTO"_s, RgbColour {255, 160, 60}})
                .ok);
    // A gobo is a picture: its slot has no colour.
    select(Gobo);
    QVERIFY(addSlotSet(u"GOBO1"_s, u"Dots"_s, 10, 19, WheelStore::Slot {0, u"Dots"_s, std::nullopt})
                .ok);
    QCOMPARE(sets().cellText(setRow(u"Dots"_s), SetColumn::Slot), u"1"_s);

    const QByteArray file = m_editor->exported();
    const QStringList wheels = elementLines(file, u"Wheel"_s);
    // Three slots numbered 0 make three wheels. They come out as COLOR1, COLOR2, GOBO1, although
    // GOBO1 is the second channel in the list.
    QCOMPARE(wheels.size(), 3);
    QVERIFY(wheels.at(0).contains(u"index=\"0\" subattribute=\"COLOR1\""_s));
    QVERIFY(wheels.at(1).contains(u"index=\"1\" subattribute=\"COLOR2\""_s));
    QVERIFY(wheels.at(2).contains(u"index=\"2\" subattribute=\"GOBO1\""_s));
    QVERIFY(elementLines(file, u"Slot"_s)
                .contains(u"<Slot index=\"0\" media_name=\"Dots\" r=\"\" g=\"\" b=\"\"/>"_s));
    const QStringList functions = elementLines(file, u"ChannelFunction"_s);
    QVERIFY(functions.filter(u"subattribute=\"COLOR2\""_s).first().contains(u"wheel=\"2\""_s));
    QVERIFY(functions.filter(u"subattribute=\"GOBO1\""_s).first().contains(u"wheel=\"3\""_s));
}

void TestWheelSlots::aSlotEditChangesThatSlotOnly()
{
    select(Colour);
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Red"_s, 10, 19, WheelStore::Slot {0, u"Red"_s, RgbColour {255, 0, 0}})
                .ok);
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Green"_s, 20, 29, WheelStore::Slot {1, u"Green"_s, RgbColour {0, 255, 0}})
                .ok);
    const QByteArray before = m_editor->exported();

    // The same slot number with another medium and colour: the existing slot is overwritten, not
    // joined by a second one.
    QVERIFY(editSlot(u"Green"_s, WheelStore::Slot {1, u"L139"_s, RgbColour {0, 128, 0}}).ok);
    const QByteArray after = m_editor->exported();
    QCOMPARE(elementLines(after, u"Slot"_s),
        QStringList({u"<Slot index=\"0\" media_name=\"Red\" r=\"255\" g=\"0\" b=\"0\"/>"_s,
            u"<Slot index=\"1\" media_name=\"L139\" r=\"0\" g=\"128\" b=\"0\"/>"_s}));
    // Nothing but that slot changed.
    QString expected = QString::fromUtf8(before);
    expected.replace(
        u"media_name=\"Green\" r=\"0\" g=\"255\""_s, u"media_name=\"L139\" r=\"0\" g=\"128\""_s);
    QCOMPARE(QString::fromUtf8(after), expected);

    // A single undo has to take back everything the save wrote, the slot's medium and colour
    // included.
    m_editor->edits().history().undo();
    QCOMPARE(m_editor->exported(), before);
    m_editor->edits().history().redo();
    QCOMPARE(m_editor->exported(), after);
}

void TestWheelSlots::deletingTheLastSetOfASlotRemovesIt()
{
    select(Colour);
    // Slot n gets DMX values 10 + 10n to 19 + 10n and a red part of 100n: Green, slot 1, takes 20
    // to 29 and colour 100 0 0. The extra set below repeats that medium and colour, so saving it
    // leaves the slot as it was.
    for (const auto &[name, slot] :
        {std::pair {u"Red"_s, 0}, std::pair {u"Green"_s, 1}, std::pair {u"Blue"_s, 2}}) {
        QVERIFY(addSlotSet(u"COLOR1"_s, name, 10 + slot * 10, 19 + slot * 10,
            WheelStore::Slot {slot, name, RgbColour {slot * 100, 0, 0}})
                    .ok);
    }
    // A second set on the green slot (a half-way "Green flash").
    QVERIFY(addSlotSet(u"COLOR1"_s, u"Green again"_s, 40, 49,
        WheelStore::Slot {1, u"Green"_s, RgbColour {100, 0, 0}})
                .ok);
    const QByteArray before = m_editor->exported();
    // The text between the first two quotes of a Slot line is its index. Each call makes a fresh
    // export, so the result follows the latest command.
    const auto slotNumbers = [this] {
        QStringList numbers;
        for (const QString &line : elementLines(m_editor->exported(), u"Slot"_s))
            numbers << line.section(u'"', 1, 1);
        return numbers;
    };

    // Green keeps its slot while another set selects it; red's slot goes with red, and the
    // others keep their numbers.
    doc().mRowChannelset = setRow(u"Green"_s);
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    QCOMPARE(slotNumbers(), QStringList({u"0"_s, u"1"_s, u"2"_s}));
    doc().mRowChannelset = setRow(u"Red"_s);
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    // The gap at 0 has to stay. Sets refer to slots by number, so moving the others down would
    // leave Blue pointing at the wrong slot.
    QCOMPARE(slotNumbers(), QStringList({u"1"_s, u"2"_s}));
    QCOMPARE(sets().cellText(setRow(u"Blue"_s), SetColumn::Slot), u"3"_s);

    // One undo for each deletion. The comparison of whole exports shows that red's slot returns
    // together with its set.
    m_editor->edits().history().undo();
    m_editor->edits().history().undo();
    QCOMPARE(m_editor->exported(), before);
}

void TestWheelSlots::aSlotTakesTheBoxsAutoCreate()
{
    // A set on no slot keeps the file's auto_create; once it has a slot the box says.
    QVERIFY(importFixture(m_editor->workspace(),
        FixtureXml()
            .channel(u"COLOR1"_s, 1)
            .function(u"COLOR1"_s)
            .set(u"Red"_s, 0, 9, uR"(auto_create="false")"_s)
            .bytes())
                .ok);
    // This import has a single channel, so the rows named in the enum do not apply.
    select(0);
    QVERIFY(
        m_editor->exported().contains(R"(name="Red" from_dmx="0" to_dmx="9" auto_create="false")"));
    SetInput input;
    input.opened = SetCommands(m_editor->edits()).openedSet(setRow(u"Red"_s));
    input.subattribute = u"COLOR1"_s;
    input.name = u"Red"_s;
    input.dmxFrom = u"0"_s;
    input.dmxTo = u"9"_s;
    // The box is on, contrary to the file's "false". In the export a set with the box on is
    // written with an empty auto_create.
    input.autoCreate = true;
    input.slot = WheelStore::Slot {0, u"Red"_s, RgbColour {255, 0, 0}};
    QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);
    QVERIFY(
        elementLines(m_editor->exported(), u"ChannelSet"_s)
            .contains(
                uR"(<ChannelSet index="0" name="Red" from_dmx="0" to_dmx="9" slot_index="0" slot_from="0" slot_to="0" auto_create=""/>)"_s));
}

void TestWheelSlots::aSetMovedToAnotherWheelLetsGoOfItsOwnSlot()
{
    // COLOR2's wheel has a slot 1 no set selects any more; COLOR1's green moves to COLOR2 on
    // a slot 2 of its own. Green's old slot goes; COLOR2's slot 1 stays.
    select(Colour);
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Red"_s, 10, 19, WheelStore::Slot {0, u"Red"_s, RgbColour {255, 0, 0}})
                .ok);
    QVERIFY(addSlotSet(
        u"COLOR1"_s, u"Green"_s, 20, 29, WheelStore::Slot {1, u"Green"_s, RgbColour {0, 255, 0}})
                .ok);
    select(SecondColour);
    QVERIFY(addSlotSet(
        u"COLOR2"_s, u"Spare"_s, 10, 19, WheelStore::Slot {1, u"Spare"_s, RgbColour {9, 9, 9}})
                .ok);
    QVERIFY(addSlotSet(
        u"COLOR2"_s, u"Other"_s, 20, 29, WheelStore::Slot {1, u"Spare"_s, RgbColour {9, 9, 9}})
                .ok);
    doc().mRowChannelset = setRow(u"Spare"_s);
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    doc().mRowChannelset = setRow(u"Other"_s);
    QVERIFY(SetCommands(m_editor->edits()).deleteChannelSet().ok);
    // Written straight to the wheel without a set. Deleting Other, the last set on slot 1, has
    // just taken that slot away, and a save would bring a set along with it.
    QVERIFY(WheelStore::storeSlot(m_editor->connection(), 1, u"COLOR2"_s,
        WheelStore::Slot {1, u"Spare"_s, RgbColour {9, 9, 9}}));

    select(Colour);
    SetInput input;
    input.opened = SetCommands(m_editor->edits()).openedSet(setRow(u"Green"_s));
    // The set stays on the COLOR1 channel; what changes is its sub-attribute, and with it the
    // wheel its slot belongs to.
    input.subattribute = u"COLOR2"_s;
    input.name = u"Green"_s;
    input.dmxFrom = u"20"_s;
    input.dmxTo = u"29"_s;
    input.slot = WheelStore::Slot {2, u"Green"_s, RgbColour {0, 255, 0}};
    QVERIFY(SetCommands(m_editor->edits()).saveChannelSet(input).ok);
    QStringList stored;
    for (const QString &line : elementLines(m_editor->exported(), u"Slot"_s))
        stored << line.section(u'"', 3, 3);
    // COLOR1's wheel comes first with Red alone, then COLOR2's Spare and Green. Had the old slot
    // stayed behind, Green would be listed twice.
    QCOMPARE(stored, QStringList({u"Red"_s, u"Spare"_s, u"Green"_s}));
}

void TestWheelSlots::splitKeepsTheSetsSlotAndSpansANewFunction()
{
    select(Gobo);
    QVERIFY(addSlotSet(u"GOBO1"_s, u"Star"_s, 10, 29, WheelStore::Slot {0, u"Star"_s, std::nullopt})
                .ok);
    // Star keeps its slot and medium, the new parts take the next slots.
    SetInput input;
    // input.slot is left empty, so the slot has to come from the opened set itself.
    input.opened = SetCommands(m_editor->edits()).openedSet(setRow(u"Star"_s));
    input.subattribute = u"GOBO1"_s;
    input.name = u"Star"_s;
    input.dmxFrom = u"10"_s;
    input.dmxTo = u"29"_s;
    // 10 to 29 makes two parts of ten values. No names are passed, so the parts are called after
    // the set, Star 1 and Star 2.
    QVERIFY(SetCommands(m_editor->edits()).splitChannelSet(input, 2, {}, true).ok);
    QStringList stored;
    for (const QString &line : elementLines(m_editor->exported(), u"Slot"_s))
        stored << line.section(u'"', 1, 1) + u' ' + line.section(u'"', 3, 3);
    // The first slot keeps its medium Star though its set is now called Star 1; the added slot is
    // named after its set.
    QCOMPARE(stored, QStringList({u"0 Star"_s, u"1 Star 2"_s}));
    QCOMPARE(sets().cellText(setRow(u"Star 1"_s), SetColumn::Slot), u"1"_s);

    // A split into a new function of its own: the function spans every part.
    SetInput fresh;
    SetCommands(m_editor->edits()).addChannelSet(&fresh.opened);
    fresh.subattribute = u"GOBO1"_s;
    fresh.name = u"Shake"_s;
    fresh.dmxFrom = u"100"_s;
    fresh.dmxTo = u"199"_s;
    fresh.newFunction = true;
    QVERIFY(SetCommands(m_editor->edits()).splitChannelSet(fresh, 4, {}, false).ok);
    QStringList outside;
    // The fixture may have other findings; kind and name pick out those about these parts.
    // Gathering the texts makes a failure print them.
    for (const Checks::Finding &finding : m_editor->edits().checks().findings()) {
        if (finding.kind == Checks::Kind::SetOutsideFunction && finding.text.contains(u"Shake"_s))
            outside << finding.text;
    }
    QCOMPARE(outside, QStringList {});
    // The function's range is on the 24-bit scale, where an 8-bit value is multiplied by 65793,
    // which repeats its byte three times. 100 gives 6579300 and 199 gives 13092807, so the
    // function runs from the start of the first part to the end of the fourth.
    QVERIFY(elementLines(m_editor->exported(), u"ChannelFunction"_s)
                .filter(u"min_dmx_24=\"6579300\" max_dmx_24=\"13092807\""_s)
                .size()
        == 1);
}

void TestWheelSlots::splitMakesEqualSetsInOneStep_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("subattribute");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The number of parts. 10 to 89 is 80 values, so eight parts take ten each; 100 to 109 is ten
    // values, so of three parts the first takes four and the others three.
    QTest::addColumn<int>("count");
    // Names for the first parts. Parts beyond this list are called after the set and numbered by
    // position, so with two names given the third part is Gobo 3, not Gobo 1.
    QTest::addColumn<QStringList>("names");
    // What the list shows for each part: name, first and last value, then the slot or "-" for
    // none.
    QTest::addColumn<QStringList>("sets");
    // What the file holds: slot index and medium name. Dots is therefore slot 2 in the list and "1
    // Dots" here.
    QTest::addColumn<QStringList>("wheelSlots");
    // A gobo wheel of eight, the first two named: each its own slot, named as its set.
    QTest::newRow("gobo wheel of eight")
        << int(Gobo) << u"GOBO1"_s << 10 << 89 << 8 << QStringList {u"Open"_s, u"Dots"_s}
        << QStringList {u"Open 10-19 1"_s, u"Dots 20-29 2"_s, u"Gobo 3 30-39 3"_s,
               u"Gobo 4 40-49 4"_s, u"Gobo 5 50-59 5"_s, u"Gobo 6 60-69 6"_s, u"Gobo 7 70-79 7"_s,
               u"Gobo 8 80-89 8"_s}
        << QStringList {u"0 Open"_s, u"1 Dots"_s, u"2 Gobo 3"_s, u"3 Gobo 4"_s, u"4 Gobo 5"_s,
               u"5 Gobo 6"_s, u"6 Gobo 7"_s, u"7 Gobo 8"_s};
    // Values left over go one each to the first sets; given backwards, the range is the same.
    QTest::newRow("uneven, backwards")
        << int(Gobo) << u"GOBO1"_s << 109 << 100 << 3 << QStringList {}
        << QStringList {u"Gobo 1 100-103 1"_s, u"Gobo 2 104-106 2"_s, u"Gobo 3 107-109 3"_s}
        << QStringList {u"0 Gobo 1"_s, u"1 Gobo 2"_s, u"2 Gobo 3"_s};
    // Not a wheel: plain steps, no slots.
    QTest::newRow("macro steps") << int(Colour) << u"COLOR1_SPIN"_s << 130 << 139 << 2
                                 << QStringList {}
                                 << QStringList {u"Gobo 1 130-134 -"_s, u"Gobo 2 135-139 -"_s}
                                 << QStringList {};
}

void TestWheelSlots::splitMakesEqualSetsInOneStep()
{
    QFETCH(int, channel);
    QFETCH(QString, subattribute);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, count);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, wheelSlots);
    select(channel);
    // Taken before the add as well, so the undo at the end has to lead back to the untouched
    // fixture.
    const QByteArray before = m_editor->exported();
    SetInput input;
    SetCommands(m_editor->edits()).addChannelSet(&input.opened);
    input.subattribute = subattribute;
    input.name = u"Gobo"_s;
    input.dmxFrom = QString::number(from);
    input.dmxTo = QString::number(to);
    QVERIFY(SetCommands(m_editor->edits()).splitChannelSet(input, count, names, true).ok);

    QStringList shown;
    // The fetched list named sets hides the member function, hence this-> here and below.
    for (int row = 0; row < this->sets().rowCount(); ++row) {
        // The sets the split made, not the channel's others.
        const int first = this->sets().cellText(row, SetColumn::DmxFrom).toInt();
        // The gobo channel's imported Open starts at 0, below 10, and is passed over, so it cannot
        // be mixed up with the new Open at 10. The bounds are sorted because one data row gives
        // 109 before 100.
        if (this->sets().cellText(row, SetColumn::SubAttribute) != subattribute
            || first < qMin(from, to) || first > qMax(from, to))
            continue;
        shown << u"%1 %2-%3 %4"_s.arg(this->sets().cellText(row, SetColumn::Label),
            this->sets().cellText(row, SetColumn::DmxFrom),
            this->sets().cellText(row, SetColumn::DmxTo),
            this->sets().cellText(row, SetColumn::Slot));
    }
    QCOMPARE(shown, sets);
    QStringList stored;
    for (const QString &line : elementLines(m_editor->exported(), u"Slot"_s))
        stored << line.section(u'"', 1, 1) + u' ' + line.section(u'"', 3, 3);
    QCOMPARE(stored, wheelSlots);

    // The split is one step.
    m_editor->edits().history().undo();
    // Up to eight sets with their eight slots are gone after a single undo.
    QCOMPARE(m_editor->exported(), before);
}

// Unlike QTEST_GUILESS_MAIN this creates a GUI application when Qt Gui is linked, so the test then
// needs a platform plugin; offscreen serves on a machine without a display.
QTEST_MAIN(TestWheelSlots)
#include "tst_wheelslots.moc"
