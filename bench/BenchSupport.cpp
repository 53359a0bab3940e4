/*
 * Builds synthetic fixture files and runs the registered benchmarks against their floors. Both
 * generateFixtureFile() overloads end in writeFixtureFile(), which streams the XML to a device in
 * one forward pass, so sizes and shares are settled as it goes. On the timing side,
 * runWithRatios() hands the library a reporter that prints as usual while collecting times by
 * name, then looks up its pairs there. intOption() edits the argument list in place, so a
 * program's own options can be taken out before the library parses the rest.
 */
#include "BenchSupport.h"

#include <QBuffer>
#include <QMap>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Lives for one runWithRatios() call. The console output stays the library's own; the map is
// filled alongside it.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Seconds per iteration, keyed by the benchmark's name up to its first slash. A later run with
    // the same key overwrites the earlier one.
    QMap<QString, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Aggregate rows such as a mean or deviation over repetitions would otherwise
            // overwrite a measured time under the same key.
            if (run.run_type != Run::RT_Iteration)
                continue;
            // The library appends settings to the name: "BM_PassWhole/min_time:2.000" is stored as
            // "BM_PassWhole", the form the pairs use. The adjusted time is in the run's own unit,
            // so 6 ms divided by the multiplier 1000 gives 0.006.
            const QString name = QString::fromStdString(run.benchmark_name()).section(u'/', 0, 0);
            seconds[name]
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
};

} // namespace

int runWithRatios(int argc, char **argv, const QList<QPair<QString, QString>> &pairs,
    QMap<QString, double> *seconds)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\n%-30s %10s   %-16s %10s   %s\n", "operation", "seconds", "floor", "seconds", "ratio");
    for (const auto &[operation, floorName] : pairs) {
        const double time = reporter.seconds.value(operation);
        const double floor = reporter.seconds.value(floorName);
        // value() gives 0 for a name that did not run, for instance one left out by a benchmark
        // filter. Such a pair gets no row, which also keeps the division below from a zero floor.
        if (time <= 0 || floor <= 0)
            continue;
        std::printf("%-30s %10.4f   %-16s %10.4f   %.2fx\n", qPrintable(operation), time,
            qPrintable(floorName), floor, time / floor);
    }
    // The whole map is handed over, including benchmarks that appear in no pair.
    if (seconds)
        *seconds = reporter.seconds;
    return 0;
}

// `name` includes its dashes. Matches are removed and the others moved down: with "--sets", the
// arguments {prog, --sets=60, --x} become {prog, --x} and *argc drops from 3 to 2. If the option
// is repeated the last one wins, and text that is not a number reads as 0.
int intOption(int *argc, char **argv, const char *name, int fallback)
{
    const std::size_t length = std::strlen(name);
    int value = fallback;
    int out = 1;
    for (int in = 1; in < *argc; ++in) {
        // A matching prefix means the argument has at least `length` characters, so the next index
        // is at worst its terminator. Requiring '=' there keeps "--sets" from taking
        // "--setsize=3".
        if (std::strncmp(argv[in], name, length) == 0 && argv[in][length] == '=')
            value = std::atoi(argv[in] + length + 1);
        else
            argv[out++] = argv[in];
    }
    *argc = out;
    return value;
}

void BenchPlatform::showMessage(const QString &text)
{
    // Recognised by its opening words alone, so this prefix must stay in step with the text of the
    // success message.
    if (text.startsWith(QLatin1String("Your fixture file ")))
        return;
    std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    std::abort();
}

// Four wheels of twenty slots, on the first sub-attributes of the first channels.
static void writeWheels(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("Wheels"));
    for (int w = 0; w < kBenchWheels; ++w) {
        xml.writeStartElement(QStringLiteral("Wheel"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(w));
        // The same pattern writeFixtureFile() uses for function 0 of channel w; the two must
        // change together.
        xml.writeAttribute(QStringLiteral("subattribute"), QStringLiteral("SUB%1_0").arg(w));
        xml.writeAttribute(QStringLiteral("attribute"), QStringLiteral("ATTR%1").arg(w));
        xml.writeAttribute(QStringLiteral("feature"), QStringLiteral("FEATURE"));
        xml.writeAttribute(QStringLiteral("preset"), QStringLiteral("CONTROL"));
        for (int s = 0; s < kBenchSlotsPerWheel; ++s) {
            xml.writeStartElement(QStringLiteral("Slot"));
            xml.writeAttribute(QStringLiteral("index"), QString::number(s));
            xml.writeAttribute(QStringLiteral("media_name"), QStringLiteral("Gel %1").arg(s));
            // Red climbs from 0 to 190 and green falls from 255 to 65 over the twenty slots, so
            // both stay within a byte and no two slots share a colour.
            xml.writeAttribute(QStringLiteral("r"), QString::number(s * 10));
            xml.writeAttribute(QStringLiteral("g"), QString::number(255 - s * 10));
            xml.writeAttribute(QStringLiteral("b"), QStringLiteral("128"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Wheels
}

void writeFixtureFile(QIODevice *device, const BenchFixture &shape)
{
    const int channels = shape.channels;
    const int totalSets = shape.totalSets;
    QXmlStreamWriter xml(device);
    xml.setAutoFormatting(shape.indented);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ORVO"));
    xml.writeStartElement(QStringLiteral("FixtureType"));
    xml.writeAttribute(QStringLiteral("index"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Bench Spot"));
    xml.writeAttribute(QStringLiteral("mode"), QStringLiteral("Extended"));
    xml.writeTextElement(QStringLiteral("short_name"), QStringLiteral("BenchSpo"));
    xml.writeTextElement(QStringLiteral("manufacturer"), QStringLiteral("Bench Lights"));
    xml.writeTextElement(QStringLiteral("short_manufacturer"), QStringLiteral("BenchLig"));
    xml.writeStartElement(QStringLiteral("Modules"));
    xml.writeStartElement(QStringLiteral("Module"));
    xml.writeAttribute(QStringLiteral("class"), QStringLiteral("Headmover"));
    xml.writeAttribute(QStringLiteral("beamtype"), QStringLiteral("Spot"));
    xml.writeAttribute(QStringLiteral("beam_intensity"), QStringLiteral("12000"));
    if (shape.modelBytes > 0) {
        xml.writeStartElement(QStringLiteral("Model"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("body"));
        xml.writeStartElement(QStringLiteral("Mesh"));
        // The model's size is measured by the device's position, so the device must be one whose
        // position advances with writing, as a QBuffer's does. Indentation counts too, and the
        // last vertex may overshoot the requested size.
        const qint64 start = device->pos();
        for (qint64 v = 0; device->pos() - start < shape.modelBytes; ++v) {
            xml.writeStartElement(QStringLiteral("Vertex"));
            // The three moduli share no factor, so a full x, y, z triple does not recur until all
            // of them have cycled together.
            xml.writeAttribute(QStringLiteral("x"), QString::number(v % 1000 * 0.001));
            xml.writeAttribute(QStringLiteral("y"), QString::number(v % 997 * 0.002));
            xml.writeAttribute(QStringLiteral("z"), QString::number(v % 991 * 0.003));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    int setsWritten = 0;
    for (int c = 0; c < channels; ++c) {
        // Each channel takes an equal share of what is left, so rounding never loses a set: 10
        // sets over 3 channels give 3, 3 and 4. The last channel divides by 1 and takes the
        // remainder.
        const int setsHere = (totalSets - setsWritten) / (channels - c);
        const QString attribute
            = c == shape.catalogueChannel ? QStringLiteral("DIM") : QStringLiteral("ATTR%1").arg(c);
        xml.writeStartElement(QStringLiteral("ChannelType"));
        xml.writeAttribute(QStringLiteral("attribute"), attribute);
        xml.writeAttribute(QStringLiteral("feature"), QStringLiteral("FEATURE"));
        xml.writeAttribute(QStringLiteral("preset"), QStringLiteral("CONTROL"));
        // Addresses restart in each break: channel 127 gets coarse 255 and fine 256, while channel
        // 128 gets part 2, coarse 1 and fine 2. The first break carries no part attribute.
        const int part = c / kBenchChannelsPerBreak;
        const int inPart = c % kBenchChannelsPerBreak;
        if (part > 0)
            xml.writeAttribute(QStringLiteral("part"), QString::number(part + 1));
        xml.writeAttribute(QStringLiteral("coarse"), QString::number(2 * inPart + 1));
        xml.writeAttribute(QStringLiteral("fine"), QString::number(2 * inPart + 2));
        for (int f = 0; f < 2; ++f) {
            xml.writeStartElement(QStringLiteral("ChannelFunction"));
            xml.writeAttribute(QStringLiteral("index"), QString::number(f));
            xml.writeAttribute(QStringLiteral("from"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("to"), QStringLiteral("100"));
            xml.writeAttribute(QStringLiteral("physfrom"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("physto"), QStringLiteral("100"));
            // The two functions halve the 24-bit range: 0 to 8388607 and 8388608 to 16777215.
            xml.writeAttribute(QStringLiteral("min_dmx_24"), QString::number(f * 8388608));
            xml.writeAttribute(
                QStringLiteral("max_dmx_24"), QString::number(f * 8388608 + 8388607));
            xml.writeAttribute(
                QStringLiteral("subattribute"), QStringLiteral("SUB%1_%2").arg(c).arg(f));
            xml.writeAttribute(QStringLiteral("attribute"), attribute);
            xml.writeAttribute(QStringLiteral("feature"), QStringLiteral("FEATURE"));
            xml.writeAttribute(QStringLiteral("preset"), QStringLiteral("CONTROL"));
            // An odd share gives its extra set to the second function: 7 sets split into 3 and 4.
            const int setsOfFunction = f == 0 ? setsHere / 2 : setsHere - setsHere / 2;
            for (int s = 0; s < setsOfFunction; ++s) {
                xml.writeStartElement(QStringLiteral("ChannelSet"));
                xml.writeAttribute(QStringLiteral("index"), QString::number(s));
                xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Set %1").arg(s));
                // Sets count in 16 bits, where the second function starts at 32768, the same
                // boundary as 8388608 in 24 bits. Each set is 100 values wide, so set 2 of
                // function 1 covers 32968 to 33067. A half has room for 327 whole sets; more would
                // run past the function's end.
                xml.writeAttribute(
                    QStringLiteral("from_dmx"), QString::number(f * 32768 + s * 100));
                xml.writeAttribute(
                    QStringLiteral("to_dmx"), QString::number(f * 32768 + s * 100 + 99));
                // Slot indices exist only up to the wheel's last slot, so later sets of a function
                // select none.
                if (shape.wheels && s < kBenchSlotsPerWheel) {
                    xml.writeAttribute(QStringLiteral("slot_index"), QString::number(s));
                    xml.writeAttribute(QStringLiteral("slot_from"), QStringLiteral("0"));
                    xml.writeAttribute(QStringLiteral("slot_to"), QStringLiteral("0"));
                    xml.writeAttribute(QStringLiteral("auto_create"), QString());
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        // Added only after the channel is written, as the next share is worked out from what
        // remains.
        setsWritten += setsHere;
    }
    xml.writeEndElement(); // Module
    xml.writeEndElement(); // Modules
    if (shape.wheels)
        writeWheels(xml);
    xml.writeEndElement(); // FixtureType
    xml.writeEndElement(); // ORVO
    xml.writeEndDocument();
}

QByteArray generateFixtureFile(const BenchFixture &shape)
{
    QByteArray data;
    QBuffer buffer(&data);
    // Opened before writing, since the writer needs an open device; the bytes land directly in
    // `data`.
    buffer.open(QIODevice::WriteOnly);
    writeFixtureFile(&buffer, shape);
    return data;
}

QByteArray generateFixtureFile(int channels, int totalSets)
{
    // The other fields keep their defaults: wheels, indentation, no catalogue channel and no
    // model.
    BenchFixture shape;
    shape.channels = channels;
    shape.totalSets = totalSets;
    return generateFixtureFile(shape);
}
