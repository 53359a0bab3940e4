#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A fixture definition of the lighting controller QLC+ (a ".qxf" file), as far as a fixture
// type needs it. The reader keeps the file's words (group names, preset names, colours) as they
// stand: what they become here is decided by the conversion, in one place.
namespace Qxf {

// One DMX range of a channel with its meaning ("Red", "Gobo 3", "Strobe slow to fast").
struct Capability
{
    int min = 0;
    int max = 0;
    QString name;
    QString preset;
    // Preset arguments: a colour "#rrggbb" for a colour macro, a picture for a gobo.
    QString res1;
    QString res2;
    // The older form of a capability's colour and picture.
    QString colour;
    QString colour2;
    QString resource;
};

struct Channel
{
    QString name;
    QString preset;
    // The older description: a group ("Intensity", "Pan", "Gobo", ...) and the byte it drives,
    // 0 for the coarse and 1 for the fine byte, and for an intensity the colour it mixes.
    QString group;
    int groupByte = 0;
    QString colour;
    // The channel's value at rest, when the file gives one.
    bool hasDefault = false;
    int defaultValue = 0;
    QList<Capability> capabilities;
};

struct Physical
{
    // The lens's beam angles in degrees; 0 when not given.
    double lensDegreesMin = 0;
    double lensDegreesMax = 0;
    // The total pan and tilt range in degrees; 0 when not given.
    int panMax = 0;
    int tiltMax = 0;
};

struct Mode
{
    QString name;
    // The channel names in DMX order, one per slot of the mode.
    QStringList channels;
    // The heads of a fixture with several (pixel bars, multi-cell washes): positions in
    // `channels` of each head's channels, first head first.
    QList<QList<int>> heads;
    // The mode's own physical description, where it has one; the fixture's otherwise.
    Physical physical;
};

struct Definition
{
    QString manufacturer;
    QString model;
    QString type;
    QList<Channel> channels;
    QList<Mode> modes;

    // The channel named `name`, or nullptr.
    const Channel *channel(const QString &name) const;
    // The mode named `name`, or nullptr.
    const Mode *mode(const QString &name) const;
};

struct ReadResult
{
    bool ok = false;
    // "XML error: <message> (line L, column C)" when not ok.
    QString error;
    Definition definition;
};

// Reads a whole definition. Elements this program has no use for are skipped, and so are
// attributes it does not know; a file that is not well-formed XML, or whose document element is
// not a fixture definition, is refused.
ReadResult readDefinition(const QByteArray &data);
// Reads the file at `path`; a file that cannot be read is refused with the reason.
ReadResult readDefinitionFile(const QString &path);

} // namespace Qxf
