#include "FixtureTypeBuilder.h"

#include "XmlDocumentWriter.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/FunctionRanges.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "db/TextNumber.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace {

// Every record of every numbered channel, in file order. Only channels with a UID above 0 are
// written: the renumbering numbers exactly those, and a record outside that set keeps whatever
// channel index it last had, which may be a live channel's, so it would be written into that
// channel. The UID and the sub-attribute break ties, so that even a half-finished renumbering
// never interleaves the records of two channels or two functions.
const QString kChannelWalk = QStringLiteral(
    "SELECT ACTUAL_UID, CHANNELTYPE_INDEX, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_FEATURE_NAME, "
    "CHANNELTYPE_PRESETTYPE_NAME, CHANNELTYPE_PART, CHANNELTYPE_COARSE_VALUE, "
    "CHANNELTYPE_FINE_VALUE, CHANNELTYPE_DEFAULT, CHANNELTYPE_HIGHLIGHT_VALUE, "
    "CHANNELFUNCTION_INDEX, CHANNELFUNCTION_FROM, CHANNELFUNCTION_TO, CHANNELFUNCTION_PHYSFROM, "
    "CHANNELFUNCTION_PHYSTO, CHANNELFUNCTION_MIN_DMX_24, CHANNELFUNCTION_MAX_DMX_24, "
    "CHANNELFUNCTION_WHEEL_NUMBER, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ATTRIBUTE_NAME, "
    "CHANNELFUNCTION_FEATURE_NAME, CHANNELFUNCTION_PRESETTYPE_NAME, CHANNELSET_INDEX, "
    "CHANNELSET_NAME, CHANNELSET_FROM_DMX, CHANNELSET_TO_DMX, CHANNELSET_SLOT_INDEX, "
    "CHANNELSET_SLOT_FROM, CHANNELSET_SLOT_TO, CHANNELSET_AUTO_CREATE, CHANNELFUNCTION_ID, "
    "CHANNELSET_ID "
    "FROM channeltype_table WHERE ACTUAL_UID > 0%1 "
    "ORDER BY CHANNELTYPE_INDEX, ACTUAL_UID, CHANNELFUNCTION_INDEX, CHANNELFUNCTION_SUBATTRIBUTE, "
    "CHANNELFUNCTION_ID, CHANNELSET_INDEX, rowid");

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
};

// In the order the slots were stored.
const QString kWheelSlots = QStringLiteral(
    "SELECT WHEEL_INDEX, WHEEL_SUBATTRIBUTE, WHEEL_ATTRIBUTE_NAME, WHEEL_FEATURE_NAME, "
    "WHEEL_PRESETTYPE_NAME, WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_NAME, WHEEL_SLOT_MEDIA_RED, "
    "WHEEL_SLOT_MEDIA_GREEN, WHEEL_SLOT_MEDIA_BLUE FROM wheel_table ORDER BY rowid");

// The catalogue's names for a sub-attribute.
struct CatalogueNames
{
    QString attribute;
    QString feature;
    QString preset;
};

// The record the reader makes for a function without sets, or for a channel without
// functions, carries no DMX range of a set. Every real set has one, whatever it is called: a
// set may well be named like the placeholder.
bool isPlaceholderSet(const ChannelRecord &r)
{
    return r.CHANNELSET_FROM_DMX.isEmpty() && r.CHANNELSET_TO_DMX.isEmpty();
}

bool isChannelWithoutFunctions(const ChannelRecord &r)
{
    if (r.CHANNELFUNCTION_WHEEL_NUMBER || !r.CHANNELFUNCTION_MIN_DMX_24.isEmpty()
        || !r.CHANNELFUNCTION_MAX_DMX_24.isEmpty())
        return false;
    for (const QString *value : {&r.CHANNELFUNCTION_FROM, &r.CHANNELFUNCTION_TO,
             &r.CHANNELFUNCTION_PHYSFROM, &r.CHANNELFUNCTION_PHYSTO,
             &r.CHANNELFUNCTION_SUBATTRIBUTE, &r.CHANNELFUNCTION_ATTRIBUTE_NAME,
             &r.CHANNELFUNCTION_FEATURE_NAME, &r.CHANNELFUNCTION_PRESETTYPE_NAME}) {
        if (!value->isEmpty())
            return false;
    }
    return isPlaceholderSet(r);
}

void setIfPositive(XmlDocumentWriter &element, const QString &name, const GivenNumber &value)
{
    if (value.value() > 0)
        element.setAttribute(name, value.integerText());
}

// A function's own names; records that never had them take the channel's.
CatalogueNames storedNames(const ChannelRecord &r)
{
    if (r.CHANNELFUNCTION_ATTRIBUTE_NAME.isEmpty())
        return {r.CHANNELTYPE_ATTRIBUTE_NAME, r.CHANNELTYPE_FEATURE_NAME,
            r.CHANNELTYPE_PRESETTYPE_NAME};
    return {r.CHANNELFUNCTION_ATTRIBUTE_NAME, r.CHANNELFUNCTION_FEATURE_NAME,
        r.CHANNELFUNCTION_PRESETTYPE_NAME};
}

} // namespace

namespace {

// " AND|WHERE column IN (?, …)" for `values`, each bound in turn.
QString inList(const QString &column, int values)
{
    QStringList marks;
    for (int i = 0; i < values; ++i)
        marks << QStringLiteral("?");
    return column + QStringLiteral(" IN (") + marks.join(u',') + u')';
}

} // namespace

bool walkFixtureTree(const FixtureTreeSteps &steps, const FixtureTreeScope *scope)
{
    // The walk of some channels names them as bound values.
    QString onlyChannels;
    SqlValues channelValues;
    if (scope) {
        if (scope->channels.isEmpty())
            return true;
        for (const qint64 uid : scope->channels)
            channelValues << uid;
        onlyChannels = QStringLiteral(" AND ")
            + inList(QStringLiteral("ACTUAL_UID"), int(channelValues.size()));
    }

    // The records stream past in file order: a channel or function stays open until a record
    // of another one arrives.
    bool channelOpen = false;
    bool functionOpen = false;
    qint32 channelIndex = 0;
    qint32 functionIndex = 0;
    qint64 channelUid = 0;
    QString functionSubattribute;
    std::optional<qint64> functionId;
    ChannelRecord::Reader reader;
    // The record being walked. A channel's or a function's first record is read whole; the
    // records of its further sets only as far as they differ from it, the keys and the set.
    ChannelRecord r;
    const SqlResult walked = guardedReadEach(
        kChannelWalk.arg(onlyChannels), channelValues, [&](const SqlStatement &row) {
            reader.readKeys(row, r);
            const qint32 typeIndex = r.CHANNELTYPE_INDEX;
            const qint32 recordFunctionIndex = r.CHANNELFUNCTION_INDEX;

            // A channel opens with its first record and a function with its first record in that
            // channel, whatever their set numbers: a function whose sets were all deleted, or
            // whose first set is a placeholder, must still appear in its own channel.
            const bool opensChannel
                = !channelOpen || typeIndex != channelIndex || r.ACTUAL_UID != channelUid;
            // A function is its identity: two functions of one sub-attribute (a shutter open
            // before and after its strobe) stay two, whatever their numbers say.
            const bool opensFunction = opensChannel || !functionOpen
                || recordFunctionIndex != functionIndex
                || r.CHANNELFUNCTION_SUBATTRIBUTE != functionSubattribute
                || r.CHANNELFUNCTION_ID != functionId;
            if (opensFunction)
                r = reader.read(row);
            else
                reader.readSet(row, r);
            const qint32 setIndex = r.CHANNELSET_INDEX;

            if (opensChannel) {
                if (functionOpen)
                    steps.endFunction();
                if (channelOpen)
                    steps.endChannel();
                functionOpen = false;
                channelOpen = true;
                channelIndex = typeIndex;
                channelUid = r.ACTUAL_UID;
                if (!steps.channel(r))
                    return false;
            }

            // A channel read from a file without any function is one record that carries the
            // channel only: the channel has no functions.
            if (opensChannel && isChannelWithoutFunctions(r))
                return true;

            if (opensFunction) {
                functionIndex = recordFunctionIndex;
                functionSubattribute = r.CHANNELFUNCTION_SUBATTRIBUTE;
                functionId = r.CHANNELFUNCTION_ID;
                // A function exports the ranges its own records carry: what is saved for its
                // sub-attribute only proposes ranges for functions yet to be made.
                if (functionOpen)
                    steps.endFunction();
                functionOpen = true;
                if (!steps.function(r, FunctionRanges::ofRecord(r)))
                    return false;
            }

            // The placeholder record of a function without sets, and records not numbered as a
            // set, are no sets.
            if (setIndex < 0 || isPlaceholderSet(r))
                return true;
            steps.set(r);
            return true;
        });
    if (!walked.ok)
        return false;
    if (functionOpen)
        steps.endFunction();
    if (channelOpen)
        steps.endChannel();
    return true;
}

namespace {

bool writeChannelTree(XmlDocumentWriter &document)
{
    // The catalogue is reference data: one look-up per sub-attribute is enough. A look-up
    // that fails fails the whole document, so no file goes out with names missing.
    DBAccessController catalogue;
    QHash<QString, CatalogueNames> catalogueNames;
    bool catalogueFailed = false;
    auto namesOf = [&](const QString &subattribute) -> const CatalogueNames & {
        auto it = catalogueNames.find(subattribute);
        if (it == catalogueNames.end()) {
            SqlErrorScope lookups;
            CatalogueNames names;
            names.attribute = catalogue.FindAttributeName(subattribute);
            if (!names.attribute.isEmpty()) {
                names.feature = catalogue.FindFeatureName(names.attribute);
                names.preset = catalogue.FindPresetTypeName(names.attribute);
            }
            catalogueFailed = lookups.passOn() || catalogueFailed;
            it = catalogueNames.insert(subattribute, names);
        }
        return *it;
    };

    FixtureTreeSteps steps;
    steps.channel = [&document](const ChannelRecord &r) {
        document.startElement(QStringLiteral("ChannelType"))
            .setAttribute(QStringLiteral("index"), QString::number(r.CHANNELTYPE_INDEX))
            .setAttribute(QStringLiteral("attribute"), r.CHANNELTYPE_ATTRIBUTE_NAME)
            .setAttribute(QStringLiteral("feature"), r.CHANNELTYPE_FEATURE_NAME)
            .setAttribute(QStringLiteral("preset"), r.CHANNELTYPE_PRESETTYPE_NAME);
        // Break 1 is where every fixture starts; only later breaks are named.
        if (r.CHANNELTYPE_DMX_BREAK > 1)
            document.setAttribute(QStringLiteral("part"), QString::number(r.CHANNELTYPE_DMX_BREAK));
        document.setAttribute(QStringLiteral("coarse"), r.CHANNELTYPE_COARSE_VALUE.integerText());
        setIfPositive(document, QStringLiteral("fine"), r.CHANNELTYPE_FINE_VALUE);
        setIfPositive(document, QStringLiteral("default"), r.CHANNELTYPE_DEFAULT);
        setIfPositive(document, QStringLiteral("highlight_value"), r.CHANNELTYPE_HIGHLIGHT_VALUE);
        return true;
    };
    steps.function = [&](const ChannelRecord &r, const FunctionRanges &ranges) {
        // A sub-attribute the catalogue does not know (from an imported file) keeps the
        // names it was stored with rather than losing them.
        const CatalogueNames stored = storedNames(r);
        const CatalogueNames &known = namesOf(r.CHANNELFUNCTION_SUBATTRIBUTE);
        if (catalogueFailed)
            return false;
        const CatalogueNames &names = known.attribute.isEmpty() ? stored : known;
        document.startElement(QStringLiteral("ChannelFunction"))
            .setAttribute(QStringLiteral("index"), QString::number(r.CHANNELFUNCTION_INDEX))
            .setAttribute(QStringLiteral("from"), ranges.from)
            .setAttribute(QStringLiteral("to"), ranges.to)
            .setAttribute(QStringLiteral("physfrom"), ranges.physFrom)
            .setAttribute(QStringLiteral("physto"), ranges.physTo)
            .setAttribute(QStringLiteral("min_dmx_24"), ranges.minDmx24.integerText())
            .setAttribute(QStringLiteral("max_dmx_24"), ranges.maxDmx24.integerText());
        if (ranges.wheel.value_or(0) > 0)
            document.setAttribute(QStringLiteral("wheel"), QString::number(*ranges.wheel));
        document.setAttribute(QStringLiteral("subattribute"), r.CHANNELFUNCTION_SUBATTRIBUTE)
            .setAttribute(QStringLiteral("attribute"), names.attribute)
            .setAttribute(QStringLiteral("feature"), names.feature)
            .setAttribute(QStringLiteral("preset"), names.preset);
        return true;
    };
    steps.set = [&document](const ChannelRecord &r) {
        document.startElement(QStringLiteral("ChannelSet"))
            .setAttribute(QStringLiteral("index"), QString::number(r.CHANNELSET_INDEX))
            .setAttribute(QStringLiteral("name"), r.CHANNELSET_NAME)
            .setAttribute(QStringLiteral("from_dmx"), r.CHANNELSET_FROM_DMX.integerText())
            .setAttribute(QStringLiteral("to_dmx"), r.CHANNELSET_TO_DMX.integerText());
        // The table counts wheel slots from 1, the file from 0.
        const qint64 slot = r.CHANNELSET_SLOT_INDEX.value_or(0);
        if (slot > 0) {
            document.setAttribute(QStringLiteral("slot_index"), QString::number(slot - 1))
                .setAttribute(QStringLiteral("slot_from"), r.CHANNELSET_SLOT_FROM)
                .setAttribute(QStringLiteral("slot_to"), r.CHANNELSET_SLOT_TO)
                .setAttribute(QStringLiteral("auto_create"),
                    r.CHANNELSET_AUTO_CREATE ? QString() : QStringLiteral("false"));
        }
        document.endElement();
    };
    steps.endFunction = [&document] { document.endElement(); };
    steps.endChannel = [&document] { document.endElement(); };
    return walkFixtureTree(steps) && !catalogueFailed;
}

bool writeWheels(XmlDocumentWriter &document)
{
    const SqlRows slotRows = guardedRead(kWheelSlots);
    if (!slotRows.ok)
        return false;
    const QStringList *previous = nullptr;
    for (const QStringList &row : slotRows.rows) {
        // A wheel is the run of slots stored under one wheel index and sub-attribute. Slot
        // numbers say nothing about where a wheel begins: a file may number its slots from 1,
        // or not at all.
        if (!previous || row.at(WheelIndex) != previous->at(WheelIndex)
            || row.at(WheelSubattribute) != previous->at(WheelSubattribute)) {
            if (previous)
                document.endElement();
            document.startElement(QStringLiteral("Wheel"))
                .setAttribute(QStringLiteral("index"), row.at(WheelIndex))
                .setAttribute(QStringLiteral("subattribute"), row.at(WheelSubattribute))
                .setAttribute(QStringLiteral("attribute"), row.at(WheelAttribute))
                .setAttribute(QStringLiteral("feature"), row.at(WheelFeature))
                .setAttribute(QStringLiteral("preset"), row.at(WheelPreset));
        }
        previous = &row;
        document.startElement(QStringLiteral("Slot"))
            .setAttribute(QStringLiteral("index"), row.at(WheelSlotIndex))
            .setAttribute(QStringLiteral("media_name"), row.at(WheelMediaName))
            .setAttribute(QStringLiteral("r"), row.at(WheelRed))
            .setAttribute(QStringLiteral("g"), row.at(WheelGreen))
            .setAttribute(QStringLiteral("b"), row.at(WheelBlue))
            .endElement();
    }
    if (previous)
        document.endElement();
    return true;
}

} // namespace

bool buildFixtureTypeDocument(const FixtureHeaderValues &header, XmlDocumentWriter &document)
{
    document.startElement(QStringLiteral("ORVO"))
        .setAttribute(QStringLiteral("major_vers"), QStringLiteral("3"))
        .setAttribute(QStringLiteral("minor_vers"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("stream_vers"), QStringLiteral("0"));
    document.startElement(QStringLiteral("Info"))
        .setAttribute(QStringLiteral("datetime"), QStringLiteral("2014-04-05T22:30:00"))
        .setAttribute(QStringLiteral("showfile"), QStringLiteral("rigwright"))
        .endElement();

    document.startElement(QStringLiteral("FixtureType"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("1"))
        .setAttribute(QStringLiteral("name"), header.name)
        .setAttribute(QStringLiteral("mode"), header.mode);
    document.startElement(QStringLiteral("InfoItems"))
        .startElement(QStringLiteral("Info"))
        .setText(QStringLiteral("Created using Rigwright version v1.1"))
        .endElement()
        .endElement();
    document.startElement(QStringLiteral("short_name")).setText(header.shortName).endElement();
    document.startElement(QStringLiteral("manufacturer")).setText(header.manufacturer).endElement();
    document.startElement(QStringLiteral("short_manufacturer"))
        .setText(header.shortManufacturer)
        .endElement();

    // A zoom channel tells the visualiser the beam angle itself.
    QString beamAngle = header.beamAngle;
    {
        SqlErrorScope lookup;
        const bool zoom = DBAccessController().LookupZoomExists();
        if (lookup.passOn())
            return false;
        if (zoom)
            beamAngle = QStringLiteral("1");
        else if (beamAngle.isEmpty())
            beamAngle = QStringLiteral("19");
    }

    document.startElement(QStringLiteral("Modules"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("0"));
    document.startElement(QStringLiteral("Module"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("name"), QStringLiteral("Main Module"))
        .setAttribute(QStringLiteral("class"), header.fixtureClass)
        .setAttribute(QStringLiteral("beamtype"), header.beamType)
        .setAttribute(QStringLiteral("beam_angle"), beamAngle)
        .setAttribute(QStringLiteral("beam_intensity"), QString::number(header.beamIntensity));
    document.startElement(QStringLiteral("Body"))
        .startElement(QStringLiteral("Size"))
        .setAttribute(QStringLiteral("x"), QStringLiteral("0.5"))
        .setAttribute(QStringLiteral("y"), QStringLiteral("0.5"))
        .setAttribute(QStringLiteral("z"), QStringLiteral("0.5"))
        .endElement()
        .endElement();
    if (!writeChannelTree(document))
        return false;
    document.endElement(); // Module
    document.endElement(); // Modules

    document.startElement(QStringLiteral("Instances"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("1"));
    document.startElement(QStringLiteral("Instance"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("0"))
        .setAttribute(QStringLiteral("module_index"), QStringLiteral("0"))
        .endElement()
        .endElement();

    document.startElement(QStringLiteral("Wheels"))
        .setAttribute(QStringLiteral("index"), QStringLiteral("2"));
    if (!writeWheels(document))
        return false;
    document.endElement(); // Wheels
    document.endElement(); // FixtureType
    document.endElement(); // ORVO
    return true;
}
