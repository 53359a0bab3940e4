#include "FixtureTypeBuilder.h"

#include "XmlDocumentWriter.h"
#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/FunctionRanges.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace {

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

bool writeChannelTree(SqlConnection &db, XmlDocumentWriter &document)
{
    // The catalogue is reference data: one look-up per sub-attribute is enough. A look-up
    // that fails fails the whole document, so no file goes out with names missing.
    DBAccessController catalogue(db);
    QHash<QString, CatalogueNames> catalogueNames;
    bool catalogueFailed = false;
    auto namesOf = [&](const QString &subattribute) -> const CatalogueNames & {
        auto it = catalogueNames.find(subattribute);
        if (it == catalogueNames.end()) {
            SqlErrorScope lookups(db);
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
    return walkFixtureTree(db, steps) && !catalogueFailed;
}

bool writeWheels(SqlConnection &db, XmlDocumentWriter &document)
{
    const SqlRows slotRows = guardedRead(db, kWheelSlots);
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

bool buildFixtureTypeDocument(
    SqlConnection &db, const FixtureHeaderValues &header, XmlDocumentWriter &document)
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
    if (!writeChannelTree(db, document))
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
    if (!writeWheels(db, document))
        return false;
    document.endElement(); // Wheels
    document.endElement(); // FixtureType
    document.endElement(); // ORVO
    return true;
}
