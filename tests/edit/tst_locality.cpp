#include "EditorFixture.h"
#include "ListLookups.h"
#include "channel/commands/ChannelCommands.h"
#include "channelset/commands/SetCommands.h"
#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "edit/ChannelSetList.h"
#include "edit/FixtureEdits.h"
#include "edit/WheelStore.h"
#include "import/ImportCommand.h"
#include "wizard/commands/GelStringCommands.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Everything that shares a name or a sub-attribute with something else: two DUMMY channels, a
// shutter that is open before and after its strobe, a colour wheel with its spin and slots, a
// 16-bit pan, and (made by the test) a scroller's gel string.
const QByteArray kFixture
    = R"(<ORVO><FixtureType name="Locality" manufacturer="Acme" mode="1"><Modules><Module>
   <ChannelType attribute="DUMMY" coarse="1"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
     from="0" to="10" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet name="Low" from_dmx="0" to_dmx="127"/><ChannelSet name="High" from_dmx="128" to_dmx="255"/>
     </ChannelFunction></ChannelType>
   <ChannelType attribute="DUMMY" coarse="2"><ChannelFunction subattribute="DUMMY" attribute="DUMMY"
     from="0" to="20" physfrom="0" physto="2" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet name="Low" from_dmx="0" to_dmx="127"/><ChannelSet name="High" from_dmx="128" to_dmx="255"/>
     </ChannelFunction></ChannelType>
   <ChannelType attribute="SHUTTER" coarse="3"><ChannelFunction subattribute="SHUTTER" attribute="SHUTTER"
     from="0" to="1" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="2039583">
     <ChannelSet name="Closed" from_dmx="0" to_dmx="15"/><ChannelSet name="Open" from_dmx="16" to_dmx="31"/>
     </ChannelFunction>
     <ChannelFunction subattribute="STROBE" attribute="SHUTTER" from="1" to="25" physfrom="1" physto="25"
     min_dmx_24="2105376" max_dmx_24="14737631"><ChannelSet name="Strobe" from_dmx="32" to_dmx="223"/>
     </ChannelFunction>
     <ChannelFunction subattribute="SHUTTER" attribute="SHUTTER" from="0" to="1" physfrom="0" physto="1"
     min_dmx_24="14737632" max_dmx_24="16777215"><ChannelSet name="Open" from_dmx="224" to_dmx="255"/>
     </ChannelFunction></ChannelType>
   <ChannelType attribute="COLOR1" coarse="4"><ChannelFunction subattribute="COLOR1" attribute="COLOR1"
     from="0" to="1" physfrom="0" physto="1" min_dmx_24="0" max_dmx_24="8388607" wheel="1">
     <ChannelSet name="White" from_dmx="0" to_dmx="9" slot_index="0" slot_from="0" slot_to="0"/>
     <ChannelSet name="Red" from_dmx="10" to_dmx="19" slot_index="1" slot_from="0" slot_to="0"/>
     <ChannelSet name="Blue" from_dmx="20" to_dmx="29" slot_index="2" slot_from="0" slot_to="0"/>
     </ChannelFunction>
     <ChannelFunction subattribute="COLOR1_SPIN" attribute="COLOR1" from="-100" to="100" physfrom="-1"
     physto="1" min_dmx_24="8388608" max_dmx_24="16777215">
     <ChannelSet name="Spin" from_dmx="128" to_dmx="255"/></ChannelFunction></ChannelType>
   <ChannelType attribute="PAN" coarse="5" fine="6"><ChannelFunction subattribute="PAN" attribute="PAN"
     from="-270" to="270" physfrom="-270" physto="270" min_dmx_24="0" max_dmx_24="16777215">
     <ChannelSet name="min" from_dmx="0" to_dmx="0"/><ChannelSet name="home" from_dmx="32768" to_dmx="32768"/>
     <ChannelSet name="max" from_dmx="65535" to_dmx="65535"/></ChannelFunction></ChannelType>
</Module></Modules><Wheels><Wheel index="0" subattribute="COLOR1" attribute="COLOR1" feature="COLOR1" preset="COLOR">
   <Slot index="0" media_name="White" r="255" g="255" b="255"/><Slot index="1" media_name="Red" r="255" g="0" b="0"/>
   <Slot index="2" media_name="Blue" r="0" g="0" b="255"/></Wheel></Wheels></FixtureType></ORVO>)";

// One element of the exported file as a console reads it: its name and attributes, less the
// numbers the renumbering of any command may move (indexes, the DMX break).
struct Element
{
    QString line;
    QList<Element> children;

    bool operator==(const Element &other) const
    {
        return line == other.line && children == other.children;
    }
};

// The channels and the wheels of an exported file.
struct Tree
{
    QList<Element> channels;
    QList<Element> wheels;
};

QString lineOf(const QXmlStreamReader &xml)
{
    QStringList parts {xml.name().toString()};
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() != "index"_L1 && a.name() != "part"_L1)
            parts << a.name().toString() + u'=' + a.value().toString();
    }
    return parts.join(u' ');
}

Element readElement(QXmlStreamReader &xml)
{
    Element element {lineOf(xml), {}};
    while (xml.readNextStartElement())
        element.children << readElement(xml);
    return element;
}

Tree treeOf(const QByteArray &file)
{
    Tree tree;
    QXmlStreamReader xml(file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == "ChannelType"_L1)
            tree.channels << readElement(xml);
        else if (xml.name() == "Wheel"_L1)
            tree.wheels << readElement(xml);
    }
    return tree;
}

// "name=… from_dmx=… to_dmx=…" of a set element: how a set is known across one command in the
// file (its slot and other values are what an edit may change).
QString setOf(const Element &set)
{
    QStringList key;
    for (const QString &part : set.line.split(u' ')) {
        if (part.startsWith(u"name="_s) || part.startsWith(u"from_dmx="_s)
            || part.startsWith(u"to_dmx="_s))
            key << part;
    }
    return key.join(u' ');
}

bool holdsAnySet(const Element &function, const QStringList &sets)
{
    for (const Element &set : function.children) {
        if (sets.contains(setOf(set)))
            return true;
    }
    return false;
}

QStringList setsOf(const Element &function)
{
    QStringList sets;
    for (const Element &set : function.children)
        sets << setOf(set);
    return sets;
}

// What a command names: a channel (by its list position before and after the command), and
// within it a function (by its sets) and a set.
struct Named
{
    QString command;
    int channelBefore = -1;
    int channelAfter = -1;
    // The function's sets before the command (a panel edit's function, a set edit's function).
    QStringList functionSets;
    // The set before and after ("name from..to" as the file writes it); empty for none.
    QString setBefore;
    QString setAfter;
    // The command makes a function or changes the function's own values.
    bool functionChanges = false;
    bool wheelsChange = false;
    // A slot was stored: the named channel's functions of that wheel may point at it.
    bool wheelLinks = false;
    bool whole = false;
};

// The element with the `wheel` attribute taken off its functions.
Element withoutWheelLinks(const Element &channel)
{
    static const QRegularExpression link(u" wheel=\"[^\"]*\""_s);
    Element stripped = channel;
    for (Element &function : stripped.children)
        function.line.remove(link);
    return stripped;
}

// What one command changed beyond what it names; empty when nothing.
QString straying(const Tree &before, const Tree &after, const Named &named)
{
    if (named.whole)
        return QString();
    if (!named.wheelsChange && before.wheels != after.wheels)
        return u"the wheels changed"_s;
    // Every channel but the named one, in order.
    QList<Element> restBefore = before.channels;
    QList<Element> restAfter = after.channels;
    if (named.channelBefore >= 0 && named.channelBefore < restBefore.size())
        restBefore.removeAt(named.channelBefore);
    if (named.channelAfter >= 0 && named.channelAfter < restAfter.size())
        restAfter.removeAt(named.channelAfter);
    if (restBefore != restAfter)
        return u"a channel it does not name changed"_s;
    if (named.functionSets.isEmpty() && named.setBefore.isEmpty() && named.setAfter.isEmpty())
        return QString();

    // Within the named channel: the channel itself and every function but the named one.
    const Element was = named.wheelLinks
        ? withoutWheelLinks(before.channels.value(named.channelBefore))
        : before.channels.value(named.channelBefore);
    const Element is = named.wheelLinks
        ? withoutWheelLinks(after.channels.value(named.channelAfter))
        : after.channels.value(named.channelAfter);
    if (was.line != is.line)
        return u"the channel's own values changed: "_s + was.line + u" -> "_s + is.line;
    // The named function before holds the named set or the sets it had; after, the set it
    // now holds or the sets it is to have.
    QStringList setsWere = named.functionSets;
    setsWere.sort();
    QStringList setsAreToBe = named.functionSets;
    setsAreToBe.removeOne(named.setBefore);
    if (!named.setAfter.isEmpty())
        setsAreToBe << named.setAfter;
    setsAreToBe.sort();
    const auto sortedSets = [](const Element &function) {
        QStringList sets = setsOf(function);
        sets.sort();
        return sets;
    };
    QList<Element> othersBefore;
    const Element *functionBefore = nullptr;
    for (const Element &function : was.children) {
        if ((!setsWere.isEmpty() && sortedSets(function) == setsWere)
            || (!named.setBefore.isEmpty() && holdsAnySet(function, {named.setBefore})))
            functionBefore = &function;
        else
            othersBefore << function;
    }
    QList<Element> othersAfter;
    const Element *functionAfter = nullptr;
    for (const Element &function : is.children) {
        if ((!setsAreToBe.isEmpty() && sortedSets(function) == setsAreToBe)
            || (!named.setAfter.isEmpty() && holdsAnySet(function, {named.setAfter})))
            functionAfter = &function;
        else
            othersAfter << function;
    }
    for (const Element &function : std::as_const(othersBefore)) {
        if (!othersAfter.removeOne(function))
            return u"a function it does not name changed: "_s + function.line;
    }
    if (!othersAfter.isEmpty())
        return u"a function it does not name appeared: "_s + othersAfter.first().line;
    // Within the named function: its own values, unless the command is about them, and every
    // set but the named one.
    if (functionBefore && functionAfter) {
        if (!named.functionChanges && functionBefore->line != functionAfter->line)
            return u"the function's own values changed: "_s + functionBefore->line + u" -> "_s
                + functionAfter->line;
        QStringList setsBefore;
        for (const Element &set : functionBefore->children) {
            if (setOf(set) != named.setBefore)
                setsBefore << set.line;
        }
        QStringList setsAfter;
        for (const Element &set : functionAfter->children) {
            if (setOf(set) != named.setAfter)
                setsAfter << set.line;
        }
        setsBefore.sort();
        setsAfter.sort();
        if (setsBefore != setsAfter)
            return u"a set it does not name changed in "_s + functionBefore->line;
    }
    return QString();
}

// The random numbers of one step, drawn before the step runs: a step left out when a failure is
// made shorter takes its numbers with it, and every other step keeps its own.
class Draws
{
public:
    explicit Draws(QRandomGenerator &random)
    {
        for (quint32 &value : m_values)
            value = random.generate();
    }
    // The next number below `count` (0 when count is 0).
    int below(int count)
    {
        const quint32 value = m_values[m_next++ % m_values.size()];
        return count > 0 ? int(value % quint32(count)) : 0;
    }

private:
    std::array<quint32, 8> m_values {};
    std::size_t m_next = 0;
};

QString setLine(const ListTable &sets, int row)
{
    return u"name=%1 from_dmx=%2 to_dmx=%3"_s.arg(sets.cellText(row, SetColumn::Label),
        sets.cellText(row, SetColumn::DmxFrom), sets.cellText(row, SetColumn::DmxTo));
}

} // namespace

// A seeded walk of random edits over a fixture full of shared names: after every command, the
// export differs from the one before only in what the command named.
class TestLocality : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_editor = std::make_unique<EditorFixture>();
        QVERIFY(m_editor->isValid());
        QVERIFY(importFixture(m_editor->workspace(), kFixture).ok);
    }
    void cleanup() { m_editor.reset(); }

    void everyCommandChangesOnlyWhatItNames();

private:
    FixtureDocument &doc() { return m_editor->document(); }
    QByteArray exported();
    // Runs one random command; what it names, or nothing when it could not run here.
    std::optional<Named> step(Draws draws);
    // Runs the steps of `plan` (all but those left out) from the imported fixture; the first
    // fault, with the commands that led to it, or nothing.
    QString run(const QList<Draws> &plan, const QList<bool> &leftOut, QStringList *done,
        int *failedAt = nullptr);
    void selectRow(int row);

    std::unique_ptr<EditorFixture> m_editor;
};

QByteArray TestLocality::exported()
{
    return m_editor->exported();
}

void TestLocality::selectRow(int row)
{
    selectAfresh(doc().ListBoxDMXChannels(), row);
}

std::optional<Named> TestLocality::step(Draws draws)
{
    FixtureEdits &edits = m_editor->edits();
    ListTable &dmx = doc().ListBoxDMXChannels();
    ListTable &sets = doc().ListBoxChannelSets();
    const int channels = dmx.rowCount();
    Named named;
    const auto pick = [&draws](int count) { return draws.below(count); };
    const int kind = pick(13);
    if (channels == 0 && kind != 0)
        return std::nullopt;
    const int row = pick(channels);
    selectRow(row);
    named.channelBefore = row;
    named.channelAfter = row;

    const auto setRowOfFunction = [&](bool withSets) {
        QList<int> rows;
        for (int r = 0; r < sets.rowCount(); ++r) {
            if (!withSets || !sets.cellText(r, SetColumn::DmxFrom).isEmpty())
                rows << r;
        }
        return rows.isEmpty() ? -1 : rows.at(pick(int(rows.size())));
    };
    const auto functionSetsOf = [&](int setRow) {
        QStringList lines;
        const QString function = sets.cellText(setRow, SetColumn::FunctionId);
        for (int r = 0; r < sets.rowCount(); ++r) {
            if (sets.cellText(r, SetColumn::FunctionId) == function)
                lines << setLine(sets, r);
        }
        return lines;
    };

    switch (kind) {
    case 0: { // channel add
        static const QStringList attributes {
            u"TILT"_s, u"ZOOM"_s, u"FOCUS"_s, u"IRIS"_s, u"DIM"_s, u"DUMMY"_s};
        const QString attribute = attributes.at(pick(int(attributes.size())));
        for (int r = 0; r < channels; ++r) {
            if (dmx.cellText(r, DmxColumn::Attribute) == attribute && attribute != u"DUMMY"_s)
                return std::nullopt;
        }
        named.command = u"add channel "_s + attribute;
        edits.beginStep();
        AddedChannel added;
        ChannelCommands(edits).addChannel(&added);
        ChannelInput input;
        input.coarse = QString::number(100 + pick(300));
        input.attribute = attribute;
        input.uid = added.uid;
        input.newChannel = true;
        ChannelCommands(edits).saveChannel(input);
        edits.endStep();
        named.channelBefore = -1;
        named.channelAfter = edits.rowOfChannel(added.uid);
        return named;
    }
    case 1: { // channel save: a new highlight, sometimes a new resolution
        ChannelInput input;
        input.uid = dmx.cellText(row, DmxColumn::UID);
        input.coarse = dmx.cellText(row, DmxColumn::Coarse);
        input.fine = dmx.cellText(row, DmxColumn::Fine);
        input.wasSixteenBit = !input.fine.isEmpty();
        input.sixteenBit = input.wasSixteenBit;
        if (pick(3) == 0 && !input.sixteenBit) {
            input.sixteenBit = true;
            input.fine = QString::number(numberFromText(input.coarse) + 400);
        }
        input.attribute = dmx.cellText(row, DmxColumn::Attribute);
        input.highlight = QString::number(pick(255));
        input.startAddress = dmx.cellCheck(row, DmxColumn::StartAddr);
        named.command = u"save channel "_s + input.attribute;
        ChannelCommands(edits).saveChannel(input);
        return named;
    }
    case 2: // channel delete
        named.command = u"delete channel "_s + dmx.cellText(row, DmxColumn::Attribute);
        edits.deleteChannel();
        named.channelAfter = -1;
        return named;
    case 3: { // drag
        const int to = pick(channels);
        named.command = u"drag %1 to %2"_s.arg(row).arg(to);
        const QString uid = dmx.cellText(row, DmxColumn::UID);
        edits.moveChannel(row, to);
        named.channelAfter = edits.rowOfChannel(uid);
        return named;
    }
    case 4: // start-address toggle (the breaks of the channels after it are renumbered)
        if (row == 0)
            return std::nullopt;
        named.command = u"toggle start address of "_s + dmx.cellText(row, DmxColumn::Attribute);
        if (!edits.toggleStartAddress(row, !dmx.cellCheck(row, DmxColumn::StartAddr)).ok)
            return std::nullopt;
        return named;
    case 5: { // default toggle
        const int setRow = setRowOfFunction(true);
        if (setRow < 0)
            return std::nullopt;
        named.command = u"default of "_s + dmx.cellText(row, DmxColumn::Attribute);
        SetCommands(edits).setChannelDefault(setRow);
        return named;
    }
    case 6: { // set add, into the function of a set or as a new function
        const int below = setRowOfFunction(true);
        if (below < 0)
            return std::nullopt;
        ListBoxChannelSets_CellClick(doc(), below, SetColumn::Label);
        const QString sub = sets.cellText(below, SetColumn::SubAttribute);
        const bool newFunction = pick(4) == 0;
        named.functionSets = newFunction ? QStringList() : functionSetsOf(below);
        const QString functionId = sets.cellText(below, SetColumn::FunctionId);
        edits.beginStep();
        OpenedSet opened;
        SetCommands(edits).addChannelSet(&opened);
        SetInput input;
        input.opened = opened;
        input.subattribute = sub;
        input.name = u"Added%1"_s.arg(pick(1000));
        const int from = pick(200);
        input.dmxFrom = QString::number(from);
        input.dmxTo = QString::number(from + pick(50));
        input.newFunction = newFunction;
        input.functionId = newFunction ? std::nullopt : ChannelRecord::optionalNumber(functionId);
        input.units = numberFromText(dmx.cellText(row, DmxColumn::Fine)) > 0
            ? DmxNotation::SixteenBit
            : DmxNotation::Decimal;
        named.command = u"add set "_s + input.name + (newFunction ? u" new function"_s : QString());
        const EditResult saved = SetCommands(edits).saveChannelSet(input);
        edits.endStep();
        if (!saved.ok)
            return std::nullopt;
        named.setAfter
            = u"name=%1 from_dmx=%2 to_dmx=%3"_s.arg(input.name, input.dmxFrom, input.dmxTo);
        named.functionChanges = newFunction;
        return named;
    }
    case 7: { // set save: renamed, moved within its range
        const int setRow = setRowOfFunction(true);
        if (setRow < 0)
            return std::nullopt;
        named.functionSets = functionSetsOf(setRow);
        named.setBefore = setLine(sets, setRow);
        SetInput input;
        input.opened = SetCommands(edits).openedSet(setRow);
        input.subattribute = sets.cellText(setRow, SetColumn::SubAttribute);
        input.name = sets.cellText(setRow, SetColumn::Label) + u'x';
        const qint64 top = numberFromText(dmx.cellText(row, DmxColumn::Fine)) > 0 ? 65535 : 255;
        const qint64 from = qMin(
            top, numberFromText(sets.cellText(setRow, SetColumn::DmxFrom)) + qint64(pick(3)));
        input.dmxFrom = QString::number(from);
        input.dmxTo = QString::number(
            qMin(top, qMax(from, numberFromText(sets.cellText(setRow, SetColumn::DmxTo)))));
        input.units = top > 255 ? DmxNotation::SixteenBit : DmxNotation::Decimal;
        named.command = u"save set "_s + named.setBefore;
        // On a wheel, sometimes with a slot: its own again with another medium, or another.
        if (!WheelStore::wheelAttributeSelectedBy(m_editor->connection(), input.subattribute)
                 .isEmpty()
            && pick(2) == 0) {
            input.slot = WheelStore::Slot {
                pick(5), u"Medium%1"_s.arg(pick(100)), RgbColour {pick(256), pick(256), pick(256)}};
            named.command += u" on slot %1"_s.arg(input.slot->number);
            named.wheelsChange = true;
            named.wheelLinks = true;
        }
        if (!SetCommands(edits).saveChannelSet(input).ok)
            return std::nullopt;
        named.setAfter
            = u"name=%1 from_dmx=%2 to_dmx=%3"_s.arg(input.name, input.dmxFrom, input.dmxTo);
        return named;
    }
    case 8: { // set delete (not the last: that one opens the dialog)
        if (sets.rowCount() < 2)
            return std::nullopt;
        const int setRow = setRowOfFunction(true);
        if (setRow < 0)
            return std::nullopt;
        named.functionSets = functionSetsOf(setRow);
        named.setBefore = setLine(sets, setRow);
        named.command = u"delete set "_s + named.setBefore;
        // The last set of a wheel slot takes the slot with it.
        named.wheelsChange = !sets.cellText(setRow, SetColumn::Slot).isEmpty();
        doc().mRowChannelset = setRow;
        SetCommands(edits).deleteChannelSet();
        return named;
    }
    case 9: { // panel edit of the chosen set's function: a range or a user name
        const int setRow = setRowOfFunction(true);
        if (setRow < 0)
            return std::nullopt;
        ListBoxChannelSets_CellClick(doc(), setRow, SetColumn::Label);
        named.functionSets = functionSetsOf(setRow);
        named.functionChanges = true;
        static const PanelField fields[]
            = {PanelField::EncoderFrom, PanelField::EncoderTo, PanelField::PhysicalFrom,
                PanelField::PhysicalTo, PanelField::DmxRangeFrom, PanelField::DmxRangeTo};
        const int chosen = pick(8);
        if (chosen >= 6) {
            // One of the names the console shows: given, changed or emptied.
            const int which = pick(4);
            const QString name = pick(3) == 0 ? QString() : u"Name%1"_s.arg(pick(100));
            named.command = u"user name %1 = '%2' on %3"_s.arg(which).arg(name).arg(
                named.functionSets.join(u", "_s));
            ChannelCommands(edits).setFunctionUserName(which, name);
            return named;
        }
        const PanelField field = fields[chosen];
        const QString value = QString::number(pick(255));
        named.command = u"panel field %1 = %2 on %3"_s.arg(int(field))
                            .arg(value)
                            .arg(named.functionSets.join(u", "_s));
        ChannelCommands(edits).setFunctionRange(field, value);
        return named;
    }
    case 10: { // gel string Done on the scroller (made when there is none)
        int scroller = -1;
        for (int r = 0; r < channels; ++r) {
            if (dmx.cellText(r, DmxColumn::Attribute) == u"SCROLLER"_s)
                scroller = r;
        }
        named.wheelsChange = true;
        const QList<GelString::Frame> frames
            = {{u"R%1"_s.arg(pick(100)), u"255 0 0"_s}, {u"B%1"_s.arg(pick(100)), u"0 0 255"_s}};
        if (scroller < 0) {
            // The header changes too; the scroller gets its gel string at once, so that every
            // channel of the list is one of the file.
            named.command = u"new scroller with a gel string"_s;
            edits.beginStep();
            edits.newScrollerFixtureType();
            storeGelString(edits, doc().mUIDCurrent, frames);
            edits.endStep();
            named.whole = true;
            return named;
        }
        named.channelBefore = named.channelAfter = scroller;
        named.command = u"gel string"_s;
        storeGelString(edits, dmx.cellText(scroller, DmxColumn::UID), frames);
        return named;
    }
    default: { // undo or redo: the step goes back or forth whole
        QUndoStack &history = edits.history();
        const bool undo = kind == 11;
        if (undo ? !history.canUndo() : !history.canRedo())
            return std::nullopt;
        named.command = undo ? u"undo"_s : u"redo"_s;
        named.whole = true;
        undo ? history.undo() : history.redo();
        return named;
    }
    }
}

QString TestLocality::run(
    const QList<Draws> &plan, const QList<bool> &leftOut, QStringList *done, int *failedAt)
{
    // The file after each step of the history, by its place in the history: an undo or redo
    // must lead back to exactly that file.
    QHash<int, Tree> atHistoryIndex;
    Tree before = treeOf(exported());
    atHistoryIndex.insert(m_editor->edits().history().index(), before);
    for (int i = 0; i < plan.size(); ++i) {
        if (leftOut.value(i))
            continue;
        const std::optional<Named> named = step(plan.at(i));
        if (!named)
            continue;
        *done << named->command;
        const Tree after = treeOf(exported());
        const int index = m_editor->edits().history().index();
        QString fault;
        if (named->command == u"undo"_s || named->command == u"redo"_s) {
            const auto expected = atHistoryIndex.constFind(index);
            if (expected != atHistoryIndex.constEnd()
                && !(expected->channels == after.channels && expected->wheels == after.wheels))
                fault = u"the file is not the one of the step it leads to"_s;
        } else {
            fault = straying(before, after, *named);
        }
        if (!fault.isEmpty()) {
            if (failedAt)
                *failedAt = i;
            return fault;
        }
        atHistoryIndex.insert(index, after);
        before = after;
    }
    return QString();
}

void TestLocality::everyCommandChangesOnlyWhatItNames()
{
    const quint32 seed = qEnvironmentVariableIsSet("RIGWRIGHT_PROPERTY_SEED")
        ? quint32(qEnvironmentVariableIntValue("RIGWRIGHT_PROPERTY_SEED"))
        : 20261213u;
    const int steps = qEnvironmentVariableIsSet("RIGWRIGHT_PROPERTY_STEPS")
        ? qEnvironmentVariableIntValue("RIGWRIGHT_PROPERTY_STEPS")
        : 300;
    QRandomGenerator random(seed);
    QList<Draws> plan;
    for (int i = 0; i < steps; ++i)
        plan << Draws(random);

    QStringList done;
    int failing = 0;
    QString fault = run(plan, {}, &done, &failing);
    if (fault.isEmpty()) {
        QVERIFY2(done.size() > steps / 3, "too few commands could run");
        return;
    }

    // Shorter: the steps after the failing one go, then runs of earlier steps are left out
    // while the fixture still fails, halving the runs down to single steps.
    plan = plan.mid(0, failing + 1);
    QList<bool> leftOut(plan.size(), false);
    QStringList shortest = done;
    int replays = 0;
    for (int chunk = int(plan.size()) / 2; chunk >= 1 && replays < 60; chunk /= 2) {
        for (int start = 0; start + chunk < plan.size() && replays < 60; start += chunk) {
            QList<bool> trial = leftOut;
            for (int i = start; i < start + chunk; ++i)
                trial[i] = true;
            cleanup();
            init();
            QStringList trialDone;
            ++replays;
            const QString trialFault = run(plan, trial, &trialDone);
            if (!trialFault.isEmpty()) {
                leftOut = trial;
                shortest = trialDone;
                fault = trialFault;
            }
        }
    }
    QFAIL(qPrintable(u"seed %1 (RIGWRIGHT_PROPERTY_SEED=%1 RIGWRIGHT_PROPERTY_STEPS=%2): %3 "
                     u"after these %4 commands:\n  %5"_s.arg(seed)
                         .arg(steps)
                         .arg(fault)
                         .arg(shortest.size())
                         .arg(shortest.join(u"\n  "_s))));
}

QTEST_MAIN(TestLocality)
#include "tst_locality.moc"
