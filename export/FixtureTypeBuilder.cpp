/*
 * Streams the fixture-type XML from the working tables into an XmlDocumentWriter, in document
 * order. buildFixtureTypeDocument() writes the frame and calls writeChannelTree() and
 * writeWheels() while the element they fill is open. The three share one KeptOutput, which
 * remembers what it has written, so the order of calls matters: attributes() before the element
 * has a child, elementsAfter() once the anchoring child has ended, remaining() just before the
 * parent ends. A failure is returned as false and may leave elements open in the writer.
 */
#include "FixtureTypeBuilder.h"

#include "XmlDocumentWriter.h"
#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/FunctionRanges.h"
#include "db/GuardedSql.h"
#include "db/KeptFromFile.h"
#include "db/SqlConnection.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QXmlStreamReader>

#include <utility>

namespace {

// Positions in the SELECT list of kWheelSlots, from 0 (WheelIndex) to 11 (WheelSlotId). A column
// added or moved in one must be added or moved in the other.
enum WheelColumn : int {
    WheelIndex,
    WheelSubattribute,
    WheelAttribute,
    WheelFeature,
    WheelPreset,
    WheelSlotIndex,
    WheelMediaName,
    WheelRed,
    WheelGreen,
    WheelBlue,
    WheelId,
    WheelSlotId,
};

// In the order the slots were stored.
const QString kWheelSlots = QStringLiteral(
    "SELECT WHEEL_INDEX, WHEEL_SUBATTRIBUTE, WHEEL_ATTRIBUTE_NAME, WHEEL_FEATURE_NAME, "
    "WHEEL_PRESETTYPE_NAME, WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_NAME, WHEEL_SLOT_MEDIA_RED, "
    "WHEEL_SLOT_MEDIA_GREEN, WHEEL_SLOT_MEDIA_BLUE, WHEEL_ID, WHEEL_SLOT_ID FROM wheel_table "
    "ORDER BY rowid");

// The catalogue's names for a sub-attribute.
struct CatalogueNames
{
    // Empty when the catalogue has no entry for the sub-attribute; namesOf() then leaves the other
    // two empty as well.
    QString attribute;
    QString feature;
    QString preset;
};

// Leaves the attribute out for zero and below, so a fine value of 0 writes nothing while 2 writes
// fine="2".
void setIfPositive(XmlDocumentWriter &element, const QString &name, const GivenNumber &value)
{
    if (value.value() > 0)
        element.setAttribute(name, value.integerText());
}

// A function's own names; records that never had them take the channel's.
CatalogueNames storedNames(const ChannelRecord &r)
{
    // The attribute name alone decides for all three, so a function's names are never mixed with
    // its channel's.
    if (r.CHANNELFUNCTION_ATTRIBUTE_NAME.isEmpty())
        return {r.CHANNELTYPE_ATTRIBUTE_NAME, r.CHANNELTYPE_FEATURE_NAME,
            r.CHANNELTYPE_PRESETTYPE_NAME};
    return {r.CHANNELFUNCTION_ATTRIBUTE_NAME, r.CHANNELFUNCTION_FEATURE_NAME,
        r.CHANNELFUNCTION_PRESETTYPE_NAME};
}

// Writes back what a file carried that the editor does not model: each element's kept
// attributes after the ones the editor writes (one of the same name takes its value in its
// place), and each kept element after the written child it followed in the file.
class KeptOutput
{
public:
    // Both references are borrowed and must outlive this object.
    KeptOutput(SqlConnection &db, XmlDocumentWriter &document)
        : m_db(db)
        , m_document(document)
    { }

    // Has to succeed before the other methods are used, since they find their items through this
    // index.
    bool load() { return m_index.load(m_db); }
    const Kept::Index &index() const { return m_index; }

    void attributes(Kept::Owner owner, qint64 id)
    {
        // The writer ignores attributes once a start tag is out, so this must run after
        // startElement() and before the first child.
        for (const Kept::Item &item : m_index.attributes(owner, id))
            m_document.setAttribute(item.name, item.value);
    }
    // The elements the owner kept after its written child `anchor` (empty: before the first).
    bool elementsAfter(Kept::Owner owner, qint64 id, const QString &anchor)
    {
        // Items already written are skipped, so asking twice for the same anchor does not put an
        // element out twice.
        for (const Kept::Item &item : m_index.elements(owner, id)) {
            if (item.anchor == anchor && !m_written.contains(item.rowId) && !write(item))
                return false;
        }
        // Also the result when nothing was kept at this place; false means only that an element
        // could not be read.
        return true;
    }
    // For children known by their row id: id 12 looks for the anchor "12". An id of 0 looks for
    // "0", which is not the empty anchor that stands before the first child.
    bool elementsAfter(Kept::Owner owner, qint64 id, qint64 anchor)
    {
        return elementsAfter(owner, id, QString::number(anchor));
    }
    // The elements the owner kept that are not written yet: the child they followed is gone.
    bool remaining(Kept::Owner owner, qint64 id)
    {
        // Takes every unwritten element whatever its anchor, so it must come after the
        // elementsAfter() calls for this owner, or elements would be pulled ahead of their place.
        // It must also come before the owner's endElement(), as write() adds to whichever element
        // is open.
        for (const Kept::Item &item : m_index.elements(owner, id)) {
            if (!m_written.contains(item.rowId) && !write(item))
                return false;
        }
        return true;
    }

private:
    // Writes the element's XML through the document writer, so that it is indented as the
    // rest.
    bool write(const Kept::Item &item)
    {
        // Marked before the read, so an element whose read fails is not tried again; the failure
        // travels in the return value alone.
        m_written.insert(item.rowId);
        // The text by itself does not tell a failed query from an empty result, so the error scope
        // is asked before the text is used.
        SqlErrorScope read(m_db);
        const QString xml = Kept::elementXml(m_db, item.rowId);
        if (read.passOn())
            return false;
        QXmlStreamReader reader(xml);
        // The names are written as they were read, prefixes and all.
        reader.setNamespaceProcessing(false);
        // Neighbouring Characters tokens are joined here, because the reader may split one text
        // into several and setText() replaces the text of a pending element instead of adding to
        // it.
        QString run;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            // Text goes out before the token that ends it is handled, so it lands in the right
            // element. With <a>x<b/>y</a>, "x" becomes the text of the pending a before b starts,
            // and "y" is written after b, before a is closed.
            if (token != QXmlStreamReader::Characters && !run.isEmpty())
                m_document.setText(std::exchange(run, {}));
            switch (token) {
            case QXmlStreamReader::StartElement:
                m_document.startElement(reader.qualifiedName().toString());
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    m_document.setAttribute(
                        attribute.qualifiedName().toString(), attribute.value().toString());
                }
                break;
            case QXmlStreamReader::EndElement: m_document.endElement(); break;
            case QXmlStreamReader::Characters: run += reader.text(); break;
            // Other tokens, such as the document's start and end, comments and processing
            // instructions, are not passed to the writer.
            default: break;
            }
        }
        return true;
    }

    SqlConnection &m_db;
    XmlDocumentWriter &m_document;
    Kept::Index m_index;
    // Row ids of the kept elements already written, for all owners together; this is what lets
    // remaining() find what elementsAfter() left over.
    QSet<qint64> m_written;
};

} // namespace

namespace {

// Writes the channels, functions and sets into the open Module element by handing
// walkFixtureTree() one callback for each step. The channel and function steps can return false;
// the others return nothing, so they note a failure in keptWritten, which is checked after the
// walk.
bool writeChannelTree(SqlConnection &db, XmlDocumentWriter &document, KeptOutput &kept)
{
    // The catalogue is reference data: one look-up per sub-attribute is enough. A look-up
    // that fails fails the whole document, so no file goes out with names missing.
    DBAccessController catalogue(db);
    // Unknown sub-attributes are cached too, with empty names, so they are not looked up again for
    // each function that uses them.
    QHash<QString, CatalogueNames> catalogueNames;
    bool catalogueFailed = false;
    // The returned reference points into the hash and may dangle after a later call inserts
    // another entry, so use it before the next look-up.
    auto namesOf = [&](const QString &subattribute) -> const CatalogueNames & {
        auto it = catalogueNames.find(subattribute);
        if (it == catalogueNames.end()) {
            SqlErrorScope lookups(db);
            CatalogueNames names;
            names.attribute = catalogue.FindAttributeName(subattribute);
            // Feature and preset are found through the attribute name; without one there is
            // nothing to look them up by.
            if (!names.attribute.isEmpty()) {
                names.feature = catalogue.FindFeatureName(names.attribute);
                names.preset = catalogue.FindPresetTypeName(names.attribute);
            }
            // passOn() stands on the left so that it runs for each look-up; on the right it would
            // be skipped once an earlier one had failed.
            catalogueFailed = lookups.passOn() || catalogueFailed;
            it = catalogueNames.insert(subattribute, names);
        }
        return *it;
    };

    // The callbacks capture the locals here by reference, so they must not be kept beyond this
    // function.
    FixtureTreeSteps steps;
    // The channel and function open now, for what they keep after their children.
    qint64 channel = 0;
    qint64 function = 0;
    bool keptWritten = true;
    // Leaves ChannelType open for the functions that follow; endChannel closes it. The id is
    // stored first because the closing step is not given the record.
    steps.channel = [&](const ChannelRecord &r) {
        channel = r.ACTUAL_UID;
        document.startElement(QStringLiteral("ChannelType"))
            .setAttribute(QStringLiteral("index"), QString::number(r.CHANNELTYPE_INDEX))
            .setAttribute(QStringLiteral("attribute"), r.CHANNELTYPE_ATTRIBUTE_NAME)
            .setAttribute(QStringLiteral("feature"), r.CHANNELTYPE_FEATURE_NAME)
            .setAttribute(QStringLiteral("preset"), r.CHANNELTYPE_PRESETTYPE_NAME);
        // Break 1 is where every fixture starts; only later breaks are named.
        if (r.CHANNELTYPE_DMX_BREAK > 1)
            document.setAttribute(QStringLiteral("part"), QString::number(r.CHANNELTYPE_DMX_BREAK));
        // The coarse value is written even when it is zero, unlike the three after it.
        document.setAttribute(QStringLiteral("coarse"), r.CHANNELTYPE_COARSE_VALUE.integerText());
        setIfPositive(document, QStringLiteral("fine"), r.CHANNELTYPE_FINE_VALUE);
        setIfPositive(document, QStringLiteral("default"), r.CHANNELTYPE_DEFAULT);
        setIfPositive(document, QStringLiteral("highlight_value"), r.CHANNELTYPE_HIGHLIGHT_VALUE);
        kept.attributes(Kept::Owner::Channel, channel);
        return kept.elementsAfter(Kept::Owner::Channel, channel, QString());
    };
    steps.function = [&](const ChannelRecord &r, const FunctionRanges &ranges) {
        // A sub-attribute the catalogue does not know (from an imported file) keeps the
        // names it was stored with rather than losing them.
        const CatalogueNames stored = storedNames(r);
        const CatalogueNames &known = namesOf(r.CHANNELFUNCTION_SUBATTRIBUTE);
        // Checked before anything is written: names left empty by a failed query would otherwise
        // pass for an unknown sub-attribute and the stored ones would be used.
        if (catalogueFailed)
            return false;
        // Where the catalogue knows the sub-attribute its names win over the stored ones, and all
        // three come from the same source.
        const CatalogueNames &names = known.attribute.isEmpty() ? stored : known;
        document.startElement(QStringLiteral("ChannelFunction"))
            .setAttribute(QStringLiteral("index"), QString::number(r.CHANNELFUNCTION_INDEX))
            .setAttribute(QStringLiteral("from"), ranges.from)
            .setAttribute(QStringLiteral("to"), ranges.to)
            .setAttribute(QStringLiteral("physfrom"), ranges.physFrom)
            .setAttribute(QStringLiteral("physto"), ranges.physTo)
            .setAttribute(QStringLiteral("min_dmx_24"), ranges.minDmx24.integerText())
            .setAttribute(QStringLiteral("max_dmx_24"), ranges.maxDmx24.integerText());
        // No wheel and wheel 0 both leave the attribute out; 2 writes wheel="2".
        if (ranges.wheel.value_or(0) > 0)
            document.setAttribute(QStringLiteral("wheel"), QString::number(*ranges.wheel));
        document.setAttribute(QStringLiteral("subattribute"), r.CHANNELFUNCTION_SUBATTRIBUTE)
            .setAttribute(QStringLiteral("attribute"), names.attribute)
            .setAttribute(QStringLiteral("feature"), names.feature)
            .setAttribute(QStringLiteral("preset"), names.preset);
        // Set here for the set and endFunction steps, which look up what the function kept. A
        // record without an id counts as 0.
        function = r.CHANNELFUNCTION_ID.value_or(0);
        kept.attributes(Kept::Owner::Function, function);
        return kept.elementsAfter(Kept::Owner::Function, function, QString());
    };
    steps.set = [&](const ChannelRecord &r) {
        document.startElement(QStringLiteral("ChannelSet"))
            .setAttribute(QStringLiteral("index"), QString::number(r.CHANNELSET_INDEX))
            .setAttribute(QStringLiteral("name"), r.CHANNELSET_NAME)
            .setAttribute(QStringLiteral("from_dmx"), r.CHANNELSET_FROM_DMX.integerText())
            .setAttribute(QStringLiteral("to_dmx"), r.CHANNELSET_TO_DMX.integerText());
        // The table counts wheel slots from 1, the file from 0.
        const qint64 slot = r.CHANNELSET_SLOT_INDEX.value_or(0);
        // A missing or zero slot index leaves out all four slot attributes; an index of 3 writes
        // slot_index="2". When they are written, auto_create is always among them, empty for true
        // and "false" otherwise.
        if (slot > 0) {
            document.setAttribute(QStringLiteral("slot_index"), QString::number(slot - 1))
                .setAttribute(QStringLiteral("slot_from"), r.CHANNELSET_SLOT_FROM)
                .setAttribute(QStringLiteral("slot_to"), r.CHANNELSET_SLOT_TO)
                .setAttribute(QStringLiteral("auto_create"),
                    r.CHANNELSET_AUTO_CREATE ? QString() : QStringLiteral("false"));
        }
        const qint64 set = r.CHANNELSET_ID.value_or(0);
        kept.attributes(Kept::Owner::Set, set);
        // The call stands left of && so that it runs even after an earlier failure, and the flag,
        // once false, stays false. The same holds in the steps below.
        keptWritten = kept.remaining(Kept::Owner::Set, set) && keptWritten;
        document.endElement();
        // After the end tag the function is the open element again, so what it kept behind this
        // set goes here: for set id 7, the items anchored at "7".
        keptWritten = kept.elementsAfter(Kept::Owner::Function, function, set) && keptWritten;
    };
    steps.endFunction = [&] {
        // Elements whose anchoring set no longer exists are put at the end of the function, while
        // it is still open.
        keptWritten = kept.remaining(Kept::Owner::Function, function) && keptWritten;
        document.endElement();
        keptWritten = kept.elementsAfter(Kept::Owner::Channel, channel, function) && keptWritten;
    };
    steps.endChannel = [&] {
        keptWritten = kept.remaining(Kept::Owner::Channel, channel) && keptWritten;
        document.endElement();
        // The document has one module, so its kept items are stored under id 0.
        keptWritten = kept.elementsAfter(Kept::Owner::Module, 0, channel) && keptWritten;
    };
    // The walk has to be the first operand, because the callbacks set the two flags while it runs.
    return walkFixtureTree(db, steps) && !catalogueFailed && keptWritten;
}

// Fills the open Wheels element. The rows are flat, one per slot, and a Wheel element is opened
// and closed wherever a row differs from the one before it.
bool writeWheels(SqlConnection &db, XmlDocumentWriter &document, KeptOutput &kept)
{
    const SqlRows slotRows = guardedRead(db, kWheelSlots);
    if (!slotRows.ok)
        return false;
    // Points at the last row handled, inside slotRows, which outlives the loop. Null means that no
    // wheel is open yet.
    const QStringList *previous = nullptr;
    qint64 wheel = 0;
    // Closes the open wheel using its id in `wheel`, so it must run before that is set to the next
    // wheel's id.
    const auto endWheel = [&] {
        if (!kept.remaining(Kept::Owner::Wheel, wheel))
            return false;
        document.endElement();
        return kept.elementsAfter(Kept::Owner::Wheels, 0, wheel);
    };
    for (const QStringList &row : slotRows.rows) {
        // A wheel is the run of slots stored under one wheel index and sub-attribute. Slot
        // numbers say nothing about where a wheel begins: a file may number its slots from 1,
        // or not at all.
        // Two wheels read from a file stay two, whatever their indexes.
        const bool otherWheel = previous && !row.at(WheelId).isEmpty()
            && !previous->at(WheelId).isEmpty() && row.at(WheelId) != previous->at(WheelId);
        // Wheel ids are compared only when both rows have one. Rows with ids 5, 5, 6 and the same
        // index and sub-attribute give two wheels; without ids they give one. Only neighbours are
        // compared, so the result depends on the ORDER BY of the query.
        if (!previous || otherWheel || row.at(WheelIndex) != previous->at(WheelIndex)
            || row.at(WheelSubattribute) != previous->at(WheelSubattribute)) {
            if (previous && !endWheel())
                return false;
            // An empty id becomes 0.
            wheel = row.at(WheelId).toLongLong();
            document.startElement(QStringLiteral("Wheel"))
                .setAttribute(QStringLiteral("index"), row.at(WheelIndex))
                .setAttribute(QStringLiteral("subattribute"), row.at(WheelSubattribute))
                .setAttribute(QStringLiteral("attribute"), row.at(WheelAttribute))
                .setAttribute(QStringLiteral("feature"), row.at(WheelFeature))
                .setAttribute(QStringLiteral("preset"), row.at(WheelPreset));
            kept.attributes(Kept::Owner::Wheel, wheel);
            if (!kept.elementsAfter(Kept::Owner::Wheel, wheel, QString()))
                return false;
        }
        previous = &row;
        const qint64 slot = row.at(WheelSlotId).toLongLong();
        document.startElement(QStringLiteral("Slot"))
            .setAttribute(QStringLiteral("index"), row.at(WheelSlotIndex))
            .setAttribute(QStringLiteral("media_name"), row.at(WheelMediaName))
            .setAttribute(QStringLiteral("r"), row.at(WheelRed))
            .setAttribute(QStringLiteral("g"), row.at(WheelGreen))
            .setAttribute(QStringLiteral("b"), row.at(WheelBlue));
        kept.attributes(Kept::Owner::Slot, slot);
        // A slot has no children written by the editor, so there are no anchors to follow and all
        // it kept goes out at once.
        if (!kept.remaining(Kept::Owner::Slot, slot))
            return false;
        document.endElement();
        if (!kept.elementsAfter(Kept::Owner::Wheel, wheel, slot))
            return false;
    }
    // The loop closes a wheel only when the next one begins, so the last is closed here. With no
    // rows nothing was opened, and that is a success.
    return !previous || endWheel();
}

} // namespace

bool buildFixtureTypeDocument(
    SqlConnection &db, const FixtureHeaderValues &header, XmlDocumentWriter &document)
{
    KeptOutput kept(db, document);
    if (!kept.load())
        return false;
    using Kept::Owner;
    // For the owners that occur once, stored under id 0. The anchor is a fixed word for the child
    // just closed, and "" equals the null string used elsewhere, because Qt compares the two as
    // equal.
    const auto after = [&kept](Owner owner, const char *anchor) {
        return kept.elementsAfter(owner, 0, QLatin1String(anchor));
    };

    // Stays open until the end of the function, like FixtureType, Modules, Module and Wheels
    // below; each endElement() closes the innermost open one.
    document.startElement(QStringLiteral("ORVO"))
        .setAttribute(QStringLiteral("major_vers"), QStringLiteral("3"))
        .setAttribute(QStringLiteral("minor_vers"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("stream_vers"), QStringLiteral("0"));
    kept.attributes(Owner::Document, 0);
    if (!after(Owner::Document, ""))
        return false;
    // The date is a constant, so exporting the same data again does not change this element.
    document.startElement(QStringLiteral("Info"))
        .setAttribute(QStringLiteral("datetime"), QStringLiteral("2014-04-05T22:30:00"))
        .setAttribute(QStringLiteral("showfile"), QStringLiteral("rigwright"))
        .endElement();
    if (!after(Owner::Document, "info"))
        return false;

    document.startElement(QStringLiteral("FixtureType"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("1"))
        .setAttribute(QStringLiteral("name"), header.name)
        .setAttribute(QStringLiteral("mode"), header.mode);
    kept.attributes(Owner::FixtureType, 0);
    if (!after(Owner::FixtureType, ""))
        return false;
    // The file's notes (its revision history) first, then the editor's own line.
    document.startElement(QStringLiteral("InfoItems"));
    kept.attributes(Owner::InfoItems, 0);
    if (!kept.remaining(Owner::InfoItems, 0))
        return false;
    // The first endElement() closes Info, the second InfoItems.
    document.startElement(QStringLiteral("Info"))
        .setText(QStringLiteral("Created using Rigwright version v1.1"))
        .endElement()
        .endElement();
    if (!after(Owner::FixtureType, "infoitems"))
        return false;
    document.startElement(QStringLiteral("short_name")).setText(header.shortName).endElement();
    if (!after(Owner::FixtureType, "short_name"))
        return false;
    document.startElement(QStringLiteral("manufacturer")).setText(header.manufacturer).endElement();
    if (!after(Owner::FixtureType, "manufacturer"))
        return false;
    document.startElement(QStringLiteral("short_manufacturer"))
        .setText(header.shortManufacturer)
        .endElement();
    if (!after(Owner::FixtureType, "short_manufacturer"))
        return false;

    // A zoom channel tells the visualiser the beam angle itself.
    QString beamAngle = header.beamAngle;
    {
        // A failed query must not pass for "no zoom", so the scope is asked before the answer is
        // used. With a zoom channel the angle is "1" even if the header says "25"; without one
        // "25" stays, and an empty angle becomes "19".
        SqlErrorScope lookup(db);
        const bool zoom = DBAccessController(db).LookupZoomExists();
        if (lookup.passOn())
            return false;
        if (zoom)
            beamAngle = QStringLiteral("1");
        else if (beamAngle.isEmpty())
            beamAngle = QStringLiteral("19");
    }

    document.startElement(QStringLiteral("Modules"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("0"));
    kept.attributes(Owner::Modules, 0);
    if (!after(Owner::Modules, ""))
        return false;
    document.startElement(QStringLiteral("Module"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("name"), QStringLiteral("Main Module"))
        .setAttribute(QStringLiteral("class"), header.fixtureClass)
        .setAttribute(QStringLiteral("beamtype"), header.beamType)
        .setAttribute(QStringLiteral("beam_angle"), beamAngle)
        .setAttribute(QStringLiteral("beam_intensity"), QString::number(header.beamIntensity));
    kept.attributes(Owner::Module, 0);
    if (!after(Owner::Module, ""))
        return false;
    // A file's own body (its sizes) stands where the file had it; without one, the default.
    if (!kept.index().hasElement(Owner::Module, 0, QStringLiteral("Body"))) {
        // Starting Size writes out Body's start tag; the two endElement() calls then close Size
        // and Body. This comes before the channel tree, so the default body precedes the first
        // channel.
        document.startElement(QStringLiteral("Body"))
            .startElement(QStringLiteral("Size"))
            .setAttribute(QStringLiteral("x"), QStringLiteral("0.5"))
            .setAttribute(QStringLiteral("y"), QStringLiteral("0.5"))
            .setAttribute(QStringLiteral("z"), QStringLiteral("0.5"))
            .endElement()
            .endElement();
    }
    // The tree comes first, so that only elements whose channel is gone are left for the end of
    // the module.
    if (!writeChannelTree(db, document, kept) || !kept.remaining(Owner::Module, 0))
        return false;
    document.endElement(); // Module
    if (!after(Owner::Modules, "module") || !kept.remaining(Owner::Modules, 0))
        return false;
    document.endElement(); // Modules
    if (!after(Owner::FixtureType, "modules"))
        return false;

    // A file's own instances stand where the file had them; without them, the one instance of
    // the one module.
    if (!kept.index().hasElement(Owner::FixtureType, 0, QStringLiteral("Instances"))) {
        // Skipped when the file kept its own Instances, as the document would otherwise hold two.
        document.startElement(QStringLiteral("Instances"))
            .setAttribute(QStringLiteral("index"), QStringLiteral("1"));
        document.startElement(QStringLiteral("Instance"))
            .setAttribute(QStringLiteral("index"), QStringLiteral("0"))
            .setAttribute(QStringLiteral("module_index"), QStringLiteral("0"))
            .endElement()
            .endElement();
    }

    document.startElement(QStringLiteral("Wheels"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("2"));
    kept.attributes(Owner::Wheels, 0);
    // Runs left to right and stops at the first failure. With no slots in the table the Wheels
    // element is still written.
    if (!after(Owner::Wheels, "") || !writeWheels(db, document, kept)
        || !kept.remaining(Owner::Wheels, 0))
        return false;
    document.endElement(); // Wheels
    if (!after(Owner::FixtureType, "wheels") || !kept.remaining(Owner::FixtureType, 0))
        return false;
    document.endElement(); // FixtureType
    // Leftovers of the document must go out before the root closes, since XML allows only one root
    // element.
    if (!after(Owner::Document, "fixturetype") || !kept.remaining(Owner::Document, 0))
        return false;
    document.endElement(); // ORVO
    return true;
}
