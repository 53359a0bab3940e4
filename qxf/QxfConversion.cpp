#include "QxfConversion.h"

#include "core/FileNames.h"
#include "core/Platform.h"
#include "db/GuardedSql.h"
#include "edit/ChannelDefaults.h"
#include "edit/FixtureDocument.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace Qxf {

namespace {

const QString kDummy = QStringLiteral("DUMMY");

// What the catalogue says of one attribute: its first sub-attribute and the names the file
// carries with it.
struct CatalogueEntry
{
    QString subattribute;
    QString feature;
    QString preset;
};
using Catalogue = QHash<QString, CatalogueEntry>;

std::optional<Catalogue> readCatalogue(SqlConnection &db)
{
    // The first sub-attribute of an attribute sorts first ("True" before "False").
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT ATTRIBUTE_NAME, SUBATTRIBUTE_NAME, FEATURE_NAME, PRESETTYPE_NAME "
                       "FROM presettypes_table ORDER BY FIRSTSUBATTRIBUTE DESC"));
    if (!rows.ok)
        return std::nullopt;
    Catalogue catalogue;
    for (const QStringList &row : rows.rows) {
        if (!catalogue.contains(row.at(0)))
            catalogue.insert(row.at(0), {row.at(1), row.at(2), row.at(3)});
    }
    return catalogue;
}

// The attributes a channel may become, best first: when one is taken by an earlier channel the
// next is used. `why` says what in the definition led there.
struct Candidates
{
    QStringList attributes;
    QString why;
    // A subtractive colour (cyan, magenta, yellow): its function reads downwards and it rests
    // at zero.
    bool subtractive = false;
};

Candidates candidates(std::initializer_list<const char *> names, const QString &why)
{
    Candidates result;
    for (const char *name : names)
        result.attributes << QLatin1String(name);
    result.why = why;
    return result;
}

const Candidates kNoAttribute;

// A preset of a fine byte names its coarse preset with "Fine" added.
QString coarsePreset(const QString &preset)
{
    return preset.endsWith(QLatin1String("Fine")) ? preset.chopped(4) : preset;
}

bool isFine(const Channel &channel)
{
    if (!channel.preset.isEmpty())
        return channel.preset.endsWith(QLatin1String("Fine"));
    return channel.groupByte == 1;
}

// The additive and subtractive primaries by colour word, for presets, groups and names alike.
std::optional<Candidates> colourCandidates(const QString &colour, const QString &why)
{
    const QString c = colour.toLower();
    Candidates result;
    if (c == QLatin1String("red") || c == QLatin1String("cyan"))
        result = candidates({"COLORRGB1"}, why);
    else if (c == QLatin1String("green") || c == QLatin1String("magenta"))
        result = candidates({"COLORRGB2"}, why);
    else if (c == QLatin1String("blue") || c == QLatin1String("yellow"))
        result = candidates({"COLORRGB3"}, why);
    else if (c == QLatin1String("amber"))
        result = candidates({"COLORRGB4"}, why);
    else if (c == QLatin1String("white"))
        result = candidates({"COLORRGB5"}, why);
    else if (c == QLatin1String("uv") || c == QLatin1String("lime") || c == QLatin1String("indigo"))
        result = Candidates {{}, why};
    else
        return std::nullopt;
    result.subtractive = c == QLatin1String("cyan") || c == QLatin1String("magenta")
        || c == QLatin1String("yellow");
    return result;
}

// The one table that places a QLC+ preset. Fine presets are looked up by their coarse name.
std::optional<Candidates> presetCandidates(const QString &fullPreset)
{
    const QString preset = coarsePreset(fullPreset);
    const QString why = QStringLiteral("preset ") + fullPreset;
    const auto starts
        = [&preset](const char *prefix) { return preset.startsWith(QLatin1String(prefix)); };
    if (preset == QLatin1String("IntensityMasterDimmer")
        || preset == QLatin1String("IntensityDimmer"))
        return candidates({"DIM"}, why);
    if (preset == QLatin1String("IntensityHue"))
        return candidates({"HUE"}, why);
    if (preset == QLatin1String("IntensitySaturation"))
        return candidates({"SATURATION"}, why);
    if (preset == QLatin1String("IntensityValue") || preset == QLatin1String("IntensityLightness"))
        return candidates({"BRIGHTNESS"}, why);
    if (starts("Intensity"))
        return colourCandidates(preset.mid(int(qstrlen("Intensity"))), why);
    if (preset == QLatin1String("PositionPan"))
        return candidates({"PAN"}, why);
    if (preset == QLatin1String("PositionTilt"))
        return candidates({"TILT"}, why);
    if (preset == QLatin1String("PositionXAxis"))
        return candidates({"XYZ_X"}, why);
    if (preset == QLatin1String("PositionYAxis"))
        return candidates({"XYZ_Y"}, why);
    if (starts("SpeedPan") || starts("SpeedTilt"))
        return candidates({"POSITIONMSPEED", "GLOBALMSPEED"}, why);
    if (starts("ShutterStrobe"))
        return candidates({"SHUTTER"}, why);
    if (starts("ShutterIris"))
        return candidates({"IRIS"}, why);
    if (starts("BeamFocus"))
        return candidates({"FOCUS", "FOCUSADJUST"}, why);
    if (starts("BeamZoom"))
        return candidates({"ZOOM"}, why);
    if (preset == QLatin1String("ColorMacro") || preset == QLatin1String("ColorWheel"))
        return candidates({"COLOR1", "COLOR2"}, why);
    if (preset == QLatin1String("ColorCTOMixer"))
        return candidates({"CTO"}, why);
    if (preset == QLatin1String("ColorCTCMixer"))
        return candidates({"CTC"}, why);
    if (preset == QLatin1String("ColorCTBMixer"))
        return candidates({"CTB"}, why);
    if (preset == QLatin1String("ColorRGBMixer"))
        return candidates({"COLORMIXER"}, why);
    if (preset == QLatin1String("GoboWheel"))
        return candidates({"GOBO1", "GOBO2", "GOBO3"}, why);
    if (preset == QLatin1String("GoboIndex"))
        return candidates({"GOBO1_POS", "GOBO2_POS"}, why);
    if (starts("PrismRotation"))
        return candidates({"PRISMA1_POS", "PRISMA2_POS"}, why);
    if (preset == QLatin1String("NoFunction"))
        return candidates({"DUMMY"}, why);
    return std::nullopt;
}

struct RgbColour
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// "#rrggbb" as three decimal components; nothing for anything else.
std::optional<RgbColour> colourOf(const QString &text)
{
    if (text.size() != 7 || !text.startsWith(u'#'))
        return std::nullopt;
    bool ok = false;
    const uint value = QStringView(text).mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return RgbColour {int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff)};
}

std::optional<RgbColour> capabilityColour(const Capability &capability)
{
    if (auto colour = colourOf(capability.res1))
        return colour;
    return colourOf(capability.colour);
}

// A capability that selects one gobo: the gobo macro of newer files, a picture in older ones.
// A gobo shaking or rotating is a use of a gobo, not a slot of its own.
bool isGoboCapability(const Capability &capability)
{
    if (capability.preset == QLatin1String("GoboMacro"))
        return true;
    return capability.preset.isEmpty() && !capability.resource.isEmpty()
        && !capabilityColour(capability);
}

// Places a channel by its group and, within the group, by words of its name.
Candidates groupCandidates(const Channel &channel)
{
    const QString group = channel.group.toLower();
    const QString name = channel.name.toLower();
    const QString why = QStringLiteral("group ") + channel.group;
    // The reason names the word of the channel's name that decided.
    QString byName;
    const auto has = [&](const char *word) {
        if (!name.contains(QLatin1String(word)))
            return false;
        byName = why + QStringLiteral(", name \"%1\"").arg(QLatin1String(word));
        return true;
    };

    if (group == QLatin1String("intensity")) {
        if (!channel.colour.isEmpty()) {
            if (auto colour = colourCandidates(
                    channel.colour, why + QStringLiteral(", colour ") + channel.colour))
                return *colour;
        }
        for (const char *word :
            {"red", "green", "blue", "amber", "white", "cyan", "magenta", "yellow", "uv"}) {
            if (has(word))
                return *colourCandidates(QLatin1String(word), byName);
        }
        return candidates({"DIM"}, why);
    }
    if (group == QLatin1String("pan"))
        return candidates({"PAN"}, why);
    if (group == QLatin1String("tilt"))
        return candidates({"TILT"}, why);
    if (group == QLatin1String("colour") || group == QLatin1String("color")) {
        if (has("cto"))
            return candidates({"CTO"}, byName);
        if (has("ctb"))
            return candidates({"CTB"}, byName);
        if (has("ctc") || has("temperature"))
            return candidates({"CTC"}, byName);
        if (has("hue"))
            return candidates({"HUE"}, byName);
        if (has("saturation"))
            return candidates({"SATURATION"}, byName);
        if (has("scroll"))
            return candidates({"SCROLLER"}, byName);
        for (const char *word : {"cyan", "magenta", "yellow"}) {
            if (has(word))
                return *colourCandidates(QLatin1String(word), byName);
        }
        return candidates({"COLOR1", "COLOR2"}, why);
    }
    if (group == QLatin1String("gobo")) {
        // A channel that selects gobos is a gobo wheel, whatever else its name says.
        for (const Capability &capability : channel.capabilities) {
            if (isGoboCapability(capability))
                return candidates({"GOBO1", "GOBO2", "GOBO3"}, why + QStringLiteral(", gobos"));
        }
        if (has("anim"))
            return candidates({"ANIMATIONWHEEL"}, byName);
        if (has("rot") || has("index") || has("spin"))
            return candidates({"GOBO1_POS", "GOBO2_POS"}, byName);
        return candidates({"GOBO1", "GOBO2", "GOBO3"}, why);
    }
    if (group == QLatin1String("shutter")) {
        if (has("iris"))
            return candidates({"IRIS"}, byName);
        return candidates({"SHUTTER"}, why);
    }
    if (group == QLatin1String("prism")) {
        if (has("rot") || has("index"))
            return candidates({"PRISMA1_POS", "PRISMA2_POS"}, byName);
        return candidates({"PRISMA1", "PRISMA2"}, why);
    }
    if (group == QLatin1String("beam")) {
        if (has("zoom"))
            return candidates({"ZOOM"}, byName);
        if (has("focus"))
            return candidates({"FOCUS", "FOCUSADJUST"}, byName);
        if (has("iris"))
            return candidates({"IRIS"}, byName);
        if (has("frost"))
            return candidates({"FROST"}, byName);
        if (has("shaper") && has("rot"))
            return candidates({"BEAMSHAPER_POS"}, byName);
        if (has("shaper"))
            return candidates({"BEAMSHAPER"}, byName);
        return Candidates {{},
            why
                + QStringLiteral(": the name says no zoom, focus, iris or "
                                 "frost")};
    }
    if (group == QLatin1String("speed")) {
        for (const char *word : {"pan", "tilt", "p/t", "move", "position", "vector"}) {
            if (has(word))
                return candidates({"POSITIONMSPEED", "GLOBALMSPEED"}, byName);
        }
        return candidates({"EFFECTSPEED", "GLOBALMSPEED"}, why);
    }
    if (group == QLatin1String("maintenance")) {
        if (has("lamp"))
            return candidates({"LAMPCONTROL"}, byName);
        if (has("fan"))
            return candidates({"FANMODE"}, byName);
        if (has("curve"))
            return candidates({"DIMCURVE"}, byName);
        if (has("reset"))
            return candidates({"FIXTUREGLOBALRESET"}, byName);
        return candidates({"FIXTUREGLOBALRESET", "MODE"}, why);
    }
    if (group == QLatin1String("effect")) {
        if (has("speed"))
            return candidates({"EFFECTSPEED", "GLOBALMSPEED"}, byName);
        if (has("macro"))
            return candidates({"MACROS", "MACROS2", "EFFECTMACROS"}, byName);
        if (has("mode"))
            return candidates({"MODE", "EFFECTMACROS"}, byName);
        if (has("curve"))
            return candidates({"DIMCURVE"}, byName);
        if (has("fan"))
            return candidates({"FANMODE"}, byName);
        return candidates({"EFFECTMACROS", "MACROS", "MACROS2", "MODE"}, why);
    }
    if (group == QLatin1String("nothing"))
        return candidates({"DUMMY"}, why);
    if (group.isEmpty())
        return Candidates {{}, QStringLiteral("neither a preset nor a group")};
    return Candidates {{}, QStringLiteral("unknown group ") + channel.group};
}

Candidates candidatesOf(const Channel &channel)
{
    if (!channel.preset.isEmpty()) {
        if (auto placed = presetCandidates(channel.preset))
            return *placed;
        // A preset this table does not know: the group, where there is one, still places it.
        Candidates byGroup = groupCandidates(channel);
        if (!channel.group.isEmpty())
            return byGroup;
        return Candidates {{}, QStringLiteral("unknown preset ") + channel.preset};
    }
    return groupCandidates(channel);
}

// Channels that may pair as coarse and fine: those the table places first on the same attribute.
// Files often name the two differently (a "Color" channel with only a group beside a
// "ColorWheelFine" preset, "BeamZoomFine" beside "BeamZoomSmallBig"); the attribute both would
// take is what makes them one control. Channels the table cannot place pair by preset or group.
QString pairingKey(const Channel &channel)
{
    const Candidates wanted = candidatesOf(channel);
    if (!wanted.attributes.isEmpty())
        return QStringLiteral("attribute:") + wanted.attributes.constFirst();
    if (!channel.preset.isEmpty())
        return QStringLiteral("preset:") + coarsePreset(channel.preset);
    return QStringLiteral("group:") + channel.group.toLower() + u':' + channel.colour.toLower();
}

QString moduleClassOf(const QString &type, QString *why)
{
    const QString t = type.toLower();
    QString moduleClass = QStringLiteral("Headmover");
    if (t == QLatin1String("scanner"))
        moduleClass = QStringLiteral("Mirror");
    else if (t == QLatin1String("dimmer"))
        moduleClass = QStringLiteral("Conventional");
    else if (t == QLatin1String("color changer") || t.startsWith(QLatin1String("led bar")))
        moduleClass = QStringLiteral("LED");
    else if (t != QLatin1String("moving head"))
        *why = type.isEmpty() ? QStringLiteral("the definition gives no type")
                              : QStringLiteral("type %1 has no class of its own").arg(type);
    return moduleClass;
}

QString degreesText(double degrees)
{
    return QString::number(qRound(degrees));
}

// One channel of the mode as it becomes a channel of the fixture type.
struct Placed
{
    const Channel *channel = nullptr;
    QString name;
    int head = -1;
    bool fine = false;
    // For a fine channel: the position of its coarse channel; for a coarse channel: of its fine
    // channel. -1 when there is none.
    int partner = -1;
    QString attribute;
    QString reportText;
    bool subtractive = false;
};

// The channels of `mode` in DMX order, each with its definition's channel and its head.
QList<Placed> placeChannels(const Definition &definition, const Mode &mode)
{
    const int count = int(mode.channels.size());
    QHash<QString, const Channel *> channelsByName;
    channelsByName.reserve(definition.channels.size());
    // The first of two channels with one name is the one the mode means, as a look-up finds it.
    for (auto it = definition.channels.crbegin(); it != definition.channels.crend(); ++it)
        channelsByName.insert(it->name, &*it);
    QList<Placed> placed(count);
    for (int position = 0; position < count; ++position) {
        placed[position].name = mode.channels.at(position);
        placed[position].channel = channelsByName.value(placed[position].name);
    }
    for (int head = 0; head < mode.heads.size(); ++head) {
        for (const int position : mode.heads.at(head)) {
            if (placed[position].head < 0)
                placed[position].head = head;
        }
    }
    return placed;
}

// A fine channel joins the nearest free coarse channel of its kind before it in the same head,
// or else the nearest after it. The free coarse channels are kept by kind and head, so a mode
// of any length pairs in one pass.
void pairFineChannels(QList<Placed> &placed)
{
    const int count = int(placed.size());
    std::map<std::pair<QString, int>, std::set<int>> freeCoarse;
    QList<QString> keys(count);
    for (int position = 0; position < count; ++position) {
        const Placed &p = placed.at(position);
        if (!p.channel)
            continue;
        keys[position] = pairingKey(*p.channel);
        if (!isFine(*p.channel))
            freeCoarse[{keys.at(position), p.head}].insert(position);
    }
    for (int position = 0; position < count; ++position) {
        Placed &fine = placed[position];
        if (!fine.channel || !isFine(*fine.channel))
            continue;
        const auto kind = freeCoarse.find({keys.at(position), fine.head});
        if (kind == freeCoarse.end() || kind->second.empty())
            continue;
        std::set<int> &free = kind->second;
        auto after = free.lower_bound(position);
        const auto chosen = after != free.begin() ? std::prev(after) : after;
        const int partner = *chosen;
        free.erase(chosen);
        fine.fine = true;
        fine.partner = partner;
        placed[partner].partner = position;
    }
}

// Gives each coarse channel its attribute and its line of the report. Attributes go to the
// channels in DMX order: an earlier channel keeps its first choice. The attributes taken.
QSet<QString> chooseAttributes(QList<Placed> &placed, const Catalogue &catalogue, int headCount)
{
    const int count = int(placed.size());
    QSet<QString> taken;
    for (int position = 0; position < count; ++position) {
        Placed &p = placed[position];
        if (p.fine) {
            p.reportText = QStringLiteral("fine channel of %1 \"%2\"")
                               .arg(p.partner + 1)
                               .arg(placed.at(p.partner).name);
            continue;
        }
        p.attribute = kDummy;
        if (!p.channel) {
            p.reportText = QStringLiteral("DUMMY: the definition has no channel of this name");
            continue;
        }
        if (p.head > 0) {
            p.reportText = QStringLiteral("DUMMY: head %1 of %2; a fixture type here holds one "
                                          "module, the first head's")
                               .arg(p.head + 1)
                               .arg(headCount);
            continue;
        }
        const Candidates wanted = candidatesOf(*p.channel);
        p.subtractive = wanted.subtractive;
        QStringList takenBefore;
        QString chosen;
        for (const QString &attribute : wanted.attributes) {
            if (attribute == kDummy) {
                chosen = kDummy;
                break;
            }
            if (!catalogue.contains(attribute))
                continue;
            if (!taken.contains(attribute)) {
                chosen = attribute;
                break;
            }
            takenBefore << attribute;
        }
        if (wanted.attributes.isEmpty()) {
            p.reportText = QStringLiteral("DUMMY: no attribute for %1").arg(wanted.why);
        } else if (chosen.isEmpty()) {
            p.reportText = QStringLiteral("DUMMY: %1 (%2 already taken)")
                               .arg(wanted.why, takenBefore.join(QStringLiteral(", ")));
        } else {
            p.attribute = chosen;
            p.reportText = chosen + QStringLiteral(" (") + wanted.why;
            if (!takenBefore.isEmpty())
                p.reportText += QStringLiteral("; %1 already taken").arg(takenBefore.join(u", "));
            p.reportText += u')';
            if (chosen != kDummy)
                taken.insert(chosen);
        }
        if (isFine(*p.channel))
            p.reportText += QStringLiteral(", a fine channel without its coarse channel");
    }
    return taken;
}

// What the module's header and the channels' starting ranges take from the definition.
struct HeaderChoice
{
    QString moduleClass;
    // Why the class is the editor's choice; empty when the definition's type gave it.
    QString classWhy;
    QString beamAngle;
    // The report's line on the beam angle; empty when there is nothing to say.
    QString beamNote;
    // The pan, tilt and zoom ranges a channel's starting function reads.
    ChannelDefaultsInput ranges;
};

HeaderChoice chooseHeader(
    const Definition &definition, const Mode &mode, const QList<Placed> &placed)
{
    HeaderChoice header;
    header.moduleClass = moduleClassOf(definition.type, &header.classWhy);
    const Physical &physical = mode.physical;
    bool hasZoom = false;
    for (const Placed &p : placed)
        hasZoom = hasZoom || p.attribute == QLatin1String("ZOOM");
    QString &beamAngle = header.beamAngle;
    QString &beamNote = header.beamNote;
    beamAngle = QStringLiteral("19");
    const double lensMin = physical.lensDegreesMin;
    const double lensMax = physical.lensDegreesMax;
    if (hasZoom) {
        beamAngle = QStringLiteral("1");
        if (lensMin > 0 && lensMax > 0)
            beamNote = QStringLiteral("Beam angle: 1, as a zoom channel asks; the zoom runs %1 "
                                      "to %2 degrees (lens).")
                           .arg(degreesText(lensMin), degreesText(lensMax));
        else if (lensMin > 0 || lensMax > 0)
            beamNote = QStringLiteral("Beam angle: 1, as a zoom channel asks; the zoom keeps the "
                                      "editor's 14 to 55 degrees (the lens gives one angle, %1 "
                                      "degrees).")
                           .arg(degreesText(std::max(lensMin, lensMax)));
        else
            beamNote = QStringLiteral("Beam angle: 1, as a zoom channel asks; the zoom keeps the "
                                      "editor's 14 to 55 degrees (the definition gives no lens "
                                      "angles).");
    } else if (lensMin > 0 || lensMax > 0) {
        // A lens without a zoom channel has one angle; where the file gives two, the narrower
        // one is the beam the rig sees at rest.
        const double angle = lensMin > 0 ? lensMin : lensMax;
        beamAngle = degreesText(angle);
        if (lensMin > 0 && lensMax > 0 && qRound(lensMin) != qRound(lensMax))
            beamNote = QStringLiteral("Beam angle: %1 degrees, the narrower lens angle (the "
                                      "lens gives %1 to %2 degrees and no channel zooms).")
                           .arg(degreesText(lensMin), degreesText(lensMax));
    } else {
        beamNote = QStringLiteral("Beam angle: 19 degrees, the editor's default (the definition "
                                  "gives no lens angles).");
    }

    ChannelDefaultsInput &ranges = header.ranges;
    ranges.panRange = physical.panMax;
    ranges.tiltRange = physical.tiltMax;
    // A zoom that narrows as its value rises reads its angles the other way round.
    bool zoomNarrows = false;
    for (const Placed &p : placed) {
        if (p.attribute == QLatin1String("ZOOM") && p.channel)
            zoomNarrows = p.channel->preset.startsWith(QLatin1String("BeamZoomBigSmall"));
    }
    // A zoom range needs both ends; with one angle the editor's own range stands, as the report
    // says.
    if (lensMin > 0 && lensMax > 0) {
        ranges.zoomMin = qRound(zoomNarrows ? lensMax : lensMin);
        ranges.zoomMax = qRound(zoomNarrows ? lensMin : lensMax);
    }
    return header;
}

// A wheel the conversion makes: its attribute, and its slots' media names and colours.
struct ConvertedWheel
{
    QString attribute;
    QList<QPair<QString, std::optional<RgbColour>>> media;
};

// Writes the sets of the channel `p` (its capabilities, or where it has none the sets a new
// channel of the sub-attribute starts with); its colours or gobos become a wheel of `wheels`.
// The report's note on the wheel, or the empty text.
QString writeSets(QXmlStreamWriter &xml, const Placed &p, const QString &subattribute,
    bool sixteenBit, QList<ConvertedWheel> &wheels)
{
    const int scale = sixteenBit ? 256 : 1;
    const int full = sixteenBit ? 65535 : 255;
    const QList<Capability> capabilities
        = p.channel ? p.channel->capabilities : QList<Capability>();
    // A wheel only where the channel has an attribute of its own: DUMMY channels are many,
    // and a wheel belongs to one sub-attribute.
    const bool wheelChannel = p.attribute != kDummy;
    int colourSlots = 0;
    int goboSlots = 0;
    for (const Capability &capability : capabilities) {
        if (capabilityColour(capability))
            ++colourSlots;
        else if (isGoboCapability(capability))
            ++goboSlots;
    }
    const bool colourWheel = wheelChannel && colourSlots > 0;
    const bool goboWheel = wheelChannel && !colourWheel && goboSlots > 0
        && QStringList({QStringLiteral("GOBO1"), QStringLiteral("GOBO2"), QStringLiteral("GOBO3")})
               .contains(p.attribute);
    const int slotCount = colourWheel ? colourSlots : goboWheel ? goboSlots : 0;
    ConvertedWheel wheel;
    wheel.attribute = p.attribute;

    int setIndex = 0;
    const auto writeSet = [&](const QString &name, qint64 from, qint64 to) {
        xml.writeEmptyElement(QStringLiteral("ChannelSet"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(setIndex++));
        xml.writeAttribute(QStringLiteral("name"), name);
        xml.writeAttribute(QStringLiteral("from_dmx"), QString::number(from));
        xml.writeAttribute(QStringLiteral("to_dmx"), QString::number(to));
    };
    if (capabilities.isEmpty()) {
        // No capabilities: the sets a new channel of the attribute starts with.
        const QString &sub = subattribute;
        const int half = sixteenBit ? 32768 : 128;
        if (sub == QLatin1String("DIM")) {
            writeSet(QStringLiteral("Closed"), 0, 0);
            writeSet(QStringLiteral("Open"), full, full);
        } else if (sub == QLatin1String("PAN") || sub == QLatin1String("TILT")) {
            writeSet(QStringLiteral("min"), 0, 0);
            writeSet(QStringLiteral("home"), half, half);
            writeSet(QStringLiteral("max"), full, full);
        } else {
            writeSet(QStringLiteral("min"), 0, 0);
            writeSet(QStringLiteral("max"), full, full);
        }
    }
    for (const Capability &capability : capabilities) {
        // A file's out-of-range values stay as they are, for the user to see and correct;
        // 64 bits hold them at the 16-bit scale.
        const qint64 from = qint64(capability.min) * scale;
        const qint64 to = qint64(capability.max) * scale + (scale - 1);
        writeSet(capability.name, from, to);
        const std::optional<RgbColour> colour = capabilityColour(capability);
        const bool onWheel = (colourWheel && colour) || (goboWheel && isGoboCapability(capability));
        if (!onWheel)
            continue;
        const int slot = int(wheel.media.size());
        wheel.media.append({capability.name, colour});
        // Each slot reaches half a slot towards its neighbours; the first starts and the
        // last ends at its centre.
        xml.writeAttribute(QStringLiteral("slot_index"), QString::number(slot));
        xml.writeAttribute(
            QStringLiteral("slot_from"), slot == 0 ? QStringLiteral("0") : QStringLiteral("-0.50"));
        xml.writeAttribute(QStringLiteral("slot_to"),
            slot + 1 == slotCount ? QStringLiteral("0") : QStringLiteral("0.50"));
    }
    if (wheel.media.isEmpty())
        return QString();
    wheels.append(wheel);
    return QStringLiteral(", %1 %2 on wheel %3")
        .arg(wheel.media.size())
        .arg(colourWheel ? QStringLiteral("colours") : QStringLiteral("gobos"))
        .arg(wheels.size());
}

// Writes the coarse channel at `position` as a ChannelType with its one function and its sets;
// a wheel of its colours or gobos joins `wheels`. The report's line for it, without its start.
QString writeChannel(QXmlStreamWriter &xml, const QList<Placed> &placed, int position,
    int channelIndex, const Catalogue &catalogue, const ChannelDefaultsInput &ranges,
    QList<ConvertedWheel> &wheels)
{
    const Placed &p = placed.at(position);
    QString line;
    const CatalogueEntry entry = catalogue.value(
        p.attribute, {kDummy, QStringLiteral("CONTROL"), QStringLiteral("CONTROL")});
    const bool sixteenBit = p.partner >= 0;
    const int scale = sixteenBit ? 256 : 1;

    // The value at rest: the file's, with the fine byte's where it has one.
    QString defaultValue;
    const bool fileDefault = p.channel && p.channel->hasDefault;
    if (fileDefault) {
        qint64 value = qint64(p.channel->defaultValue) * scale;
        const Channel *fine = sixteenBit ? placed.at(p.partner).channel : nullptr;
        if (fine && fine->hasDefault)
            value += fine->defaultValue;
        defaultValue = QString::number(value);
    } else {
        defaultValue = startingDefaultValue(entry.subattribute, sixteenBit, p.subtractive);
    }
    line += p.reportText;
    if (sixteenBit)
        line += QStringLiteral(", fine channel %1").arg(p.partner + 1);
    if (!fileDefault && defaultValue != QLatin1String("0"))
        line += QStringLiteral(", rests at %1 (the editor's default)").arg(defaultValue);

    xml.writeStartElement(QStringLiteral("ChannelType"));
    xml.writeAttribute(QStringLiteral("index"), QString::number(channelIndex));
    xml.writeAttribute(QStringLiteral("attribute"), p.attribute);
    xml.writeAttribute(QStringLiteral("feature"), entry.feature);
    xml.writeAttribute(QStringLiteral("preset"), entry.preset);
    xml.writeAttribute(QStringLiteral("coarse"), QString::number(position + 1));
    if (sixteenBit)
        xml.writeAttribute(QStringLiteral("fine"), QString::number(p.partner + 1));
    if (defaultValue != QLatin1String("0"))
        xml.writeAttribute(QStringLiteral("default"), defaultValue);

    ChannelDefaultsInput input = ranges;
    input.subtractive = p.subtractive;
    const StartingRanges function = startingFunctionRanges(entry.subattribute, input);
    xml.writeStartElement(QStringLiteral("ChannelFunction"));
    xml.writeAttribute(QStringLiteral("index"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("from"), QString::number(function.encoderFrom));
    xml.writeAttribute(QStringLiteral("to"), QString::number(function.encoderTo));
    xml.writeAttribute(QStringLiteral("physfrom"), QString::number(function.physicalFrom));
    xml.writeAttribute(QStringLiteral("physto"), QString::number(function.physicalTo));
    xml.writeAttribute(QStringLiteral("min_dmx_24"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("max_dmx_24"), QStringLiteral("16777215"));
    xml.writeAttribute(QStringLiteral("subattribute"), entry.subattribute);
    xml.writeAttribute(QStringLiteral("attribute"), p.attribute);
    xml.writeAttribute(QStringLiteral("feature"), entry.feature);
    xml.writeAttribute(QStringLiteral("preset"), entry.preset);

    line += writeSets(xml, p, entry.subattribute, sixteenBit, wheels);
    xml.writeEndElement(); // ChannelFunction
    xml.writeEndElement(); // ChannelType
    return line;
}

void writeWheels(
    QXmlStreamWriter &xml, const QList<ConvertedWheel> &wheels, const Catalogue &catalogue)
{
    xml.writeStartElement(QStringLiteral("Wheels"));
    for (int index = 0; index < wheels.size(); ++index) {
        const ConvertedWheel &wheel = wheels.at(index);
        const CatalogueEntry entry = catalogue.value(wheel.attribute);
        xml.writeStartElement(QStringLiteral("Wheel"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(index));
        xml.writeAttribute(QStringLiteral("subattribute"), entry.subattribute);
        xml.writeAttribute(QStringLiteral("attribute"), wheel.attribute);
        xml.writeAttribute(QStringLiteral("feature"), entry.feature);
        xml.writeAttribute(QStringLiteral("preset"), entry.preset);
        for (int slot = 0; slot < wheel.media.size(); ++slot) {
            const auto &[name, colour] = wheel.media.at(slot);
            xml.writeEmptyElement(QStringLiteral("Slot"));
            xml.writeAttribute(QStringLiteral("index"), QString::number(slot));
            xml.writeAttribute(QStringLiteral("media_name"), name);
            // A gobo's picture has no colour here; none is made up for it.
            xml.writeAttribute(
                QStringLiteral("r"), colour ? QString::number(colour->red) : QString());
            xml.writeAttribute(
                QStringLiteral("g"), colour ? QString::number(colour->green) : QString());
            xml.writeAttribute(
                QStringLiteral("b"), colour ? QString::number(colour->blue) : QString());
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Wheels
}

// What the definition does not give keeps the editor's value, and the report says so.
void reportEditorChoices(Conversion &conversion, const HeaderChoice &header,
    const Physical &physical, const QSet<QString> &taken)
{
    if (!header.classWhy.isEmpty())
        conversion.report << QStringLiteral("Class: %1, the editor's choice (%2).")
                                 .arg(header.moduleClass, header.classWhy);
    if (!header.beamNote.isEmpty())
        conversion.report << header.beamNote;
    conversion.report << QStringLiteral("Beam type: %1 and beam intensity: %2, the editor's "
                                        "defaults (not in the definition).")
                             .arg(FixtureDocument::beamTypes().constFirst())
                             .arg(FixtureDocument::kBeamIntensityDefault);
    const auto rangeNote
        = [&](const char *attribute, const char *caption, int range, int fallback) {
              if (!taken.contains(QLatin1String(attribute)))
                  return;
              conversion.report << (range > 0
                      ? QStringLiteral("%1 range: %2 degrees (definition).")
                            .arg(QLatin1String(caption))
                            .arg(range)
                      : QStringLiteral("%1 range: %2 degrees, the editor's default (not in the "
                                       "definition).")
                            .arg(QLatin1String(caption))
                            .arg(fallback));
          };
    rangeNote("PAN", "Pan", physical.panMax, 540);
    rangeNote("TILT", "Tilt", physical.tiltMax, 270);
}

} // namespace

QList<ModeSummary> modeSummaries(const Definition &definition)
{
    QList<ModeSummary> summaries;
    for (const Mode &mode : definition.modes)
        summaries.append({mode.name, int(mode.channels.size())});
    return summaries;
}

QString modeCaption(const ModeSummary &mode)
{
    return QStringLiteral("%1 (%2 channel%3)")
        .arg(mode.name)
        .arg(mode.channelCount)
        .arg(mode.channelCount == 1 ? QString() : QStringLiteral("s"));
}

ModeChoice chooseMode(const Definition &definition, const std::optional<QString> &requested)
{
    QStringList names;
    for (const ModeSummary &mode : modeSummaries(definition))
        names << modeCaption(mode);
    const QString list = names.join(QStringLiteral(", "));
    // A mode asked for by name, the empty name of a nameless mode included.
    if (requested) {
        if (definition.mode(*requested))
            return {*requested, QString()};
        return {QString(),
            QStringLiteral("The definition has no mode \"%1\". Its modes: %2.")
                .arg(elidedForMessage(*requested), list)};
    }
    if (definition.modes.size() == 1)
        return {definition.modes.constFirst().name, QString()};
    if (definition.modes.isEmpty())
        return {QString(), QStringLiteral("The definition has no modes.")};
    return {QString(),
        QStringLiteral("The definition has %1 modes; choose one with --mode: %2.")
            .arg(definition.modes.size())
            .arg(list)};
}

Conversion convert(SqlConnection &db, const Definition &definition, const QString &modeName)
{
    if (const Mode *mode = definition.mode(modeName))
        return convert(db, definition, *mode);
    Conversion conversion;
    conversion.error = chooseMode(definition, modeName).error;
    return conversion;
}

Conversion convert(SqlConnection &db, const Definition &definition, const Mode &mode)
{
    Conversion conversion;
    const std::optional<Catalogue> catalogue = readCatalogue(db);
    if (!catalogue) {
        conversion.error = QStringLiteral("The attribute catalogue could not be read.");
        return conversion;
    }

    QList<Placed> placed = placeChannels(definition, mode);
    pairFineChannels(placed);
    const QSet<QString> taken = chooseAttributes(placed, *catalogue, int(mode.heads.size()));
    const HeaderChoice header = chooseHeader(definition, mode, placed);

    QByteArray file;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ORVO"));
    xml.writeAttribute(QStringLiteral("major_vers"), QStringLiteral("3"));
    xml.writeAttribute(QStringLiteral("minor_vers"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("stream_vers"), QStringLiteral("0"));
    xml.writeStartElement(QStringLiteral("FixtureType"));
    xml.writeAttribute(QStringLiteral("index"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), definition.model);
    xml.writeAttribute(QStringLiteral("mode"), mode.name);
    xml.writeTextElement(QStringLiteral("short_name"), ShortNameGenerator(definition.model));
    xml.writeTextElement(QStringLiteral("manufacturer"), definition.manufacturer);
    xml.writeTextElement(
        QStringLiteral("short_manufacturer"), ShortNameGenerator(definition.manufacturer));
    xml.writeStartElement(QStringLiteral("Modules"));
    xml.writeStartElement(QStringLiteral("Module"));
    xml.writeAttribute(QStringLiteral("index"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Main Module"));
    xml.writeAttribute(QStringLiteral("class"), header.moduleClass);
    xml.writeAttribute(QStringLiteral("beamtype"), FixtureDocument::beamTypes().constFirst());
    xml.writeAttribute(QStringLiteral("beam_angle"), header.beamAngle);
    xml.writeAttribute(
        QStringLiteral("beam_intensity"), QString::number(FixtureDocument::kBeamIntensityDefault));

    QList<ConvertedWheel> wheels;
    int channelIndex = 0;
    for (int position = 0; position < placed.size(); ++position) {
        const Placed &p = placed.at(position);
        const QString line = QStringLiteral("%1 \"%2\" → ").arg(position + 1).arg(p.name);
        ++conversion.channels;
        if (p.fine) {
            ++conversion.fineChannels;
            conversion.report << line + p.reportText;
            continue;
        }
        if (p.head > 0)
            ++conversion.laterHeadChannels;
        else if (p.attribute == kDummy)
            ++conversion.dummyChannels;
        else
            ++conversion.mappedChannels;
        conversion.report << line
                + writeChannel(
                    xml, placed, position, channelIndex++, *catalogue, header.ranges, wheels);
    }
    xml.writeEndElement(); // Module
    xml.writeEndElement(); // Modules
    writeWheels(xml, wheels, *catalogue);
    xml.writeEndElement(); // FixtureType
    xml.writeEndElement(); // ORVO
    xml.writeEndDocument();

    reportEditorChoices(conversion, header, mode.physical, taken);
    conversion.fixtureFile = file;
    conversion.ok = true;
    return conversion;
}

} // namespace Qxf
