/*
 * Turns the XML of a fixture definition into plain structs in one forward pass with a pull parser.
 * Each element has a read method that starts on the element's start tag and leaves the parser on
 * its end tag, so the loops nest without further bookkeeping. Errors are not passed back by these
 * methods: they stay in the shared stream reader, end the loops, and are looked at once, after the
 * whole document has been walked. A mode's channels are kept as names, while its heads are turned
 * into positions among those names.
 */
#include "QxfDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace Qxf {

namespace {

bool is(QStringView name, const char *wanted)
{
    return name == QLatin1String(wanted);
}

QString attributeText(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString().trimmed();
}

// Missing text and text that is no whole number both give 0. The flag tells that 0 from a written
// one: Default="0" sets it to true, an absent Default to false.
int attributeInt(const QXmlStreamReader &xml, const char *name, bool *given = nullptr)
{
    bool ok = false;
    const int value = attributeText(xml, name).toInt(&ok);
    if (given)
        *given = ok;
    return ok ? value : 0;
}

// An angle in degrees; one that no lens has (negative, beyond a full turn, not a number) counts
// as not given.
double attributeDegrees(const QXmlStreamReader &xml, const char *name)
{
    bool ok = false;
    const double value = attributeText(xml, name).toDouble(&ok);
    // A text such as "nan" converts successfully, but fails both comparisons and so ends as 0.
    return ok && value >= 0 && value <= 360 ? value : 0;
}

// The element's own text; child elements (a capability's aliases) are passed over.
QString elementText(QXmlStreamReader &xml)
{
    // Reading the text moves the parser to the end tag, which is where the callers' loops expect
    // it.
    return xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
}

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_xml(data)
    { }

    ReadResult read()
    {
        ReadResult result;
        if (m_xml.readNextStartElement()) {
            if (!is(m_xml.name(), "FixtureDefinition")) {
                // Raised in the parser itself, so that a wrong document element leaves by the same
                // way as malformed XML, with its line and column.
                m_xml.raiseError(QStringLiteral("the document is a <%1>, not a QLC+ fixture "
                                                "definition")
                                     .arg(m_xml.name()));
            } else {
                readDefinition(result.definition);
            }
        }
        // The rest of the file must be well-formed too: a definition cut short is refused
        // rather than read in part.
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
        // Empty data ends here as well: the parser reports a premature end of the document.
        if (m_xml.hasError()) {
            result.error = QStringLiteral("XML error: %1 (line %2, column %3)")
                               .arg(m_xml.errorString())
                               .arg(m_xml.lineNumber())
                               .arg(m_xml.columnNumber());
            // What was read before the error is dropped, so a failed result carries an empty
            // definition.
            result.definition = Definition();
            return result;
        }
        result.ok = true;
        return result;
    }

private:
    void readDefinition(Definition &definition)
    {
        Physical physical;
        bool modeHasPhysical = false;
        // Runs parallel to the definition's modes, one entry appended for each mode. It is needed
        // because a mode's own physical description may hold nothing but zeros, which its values
        // could not tell from none.
        QList<bool> modesWithPhysical;
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (is(name, "Manufacturer")) {
                definition.manufacturer = elementText(m_xml);
            } else if (is(name, "Model")) {
                definition.model = elementText(m_xml);
            } else if (is(name, "Type")) {
                definition.type = elementText(m_xml);
            } else if (is(name, "Channel")) {
                definition.channels.append(readChannel());
            } else if (is(name, "Mode")) {
                definition.modes.append(readMode(&modeHasPhysical));
                modesWithPhysical.append(modeHasPhysical);
            } else if (is(name, "Physical")) {
                // A second description replaces the first one whole, since each starts from blank
                // values.
                physical = readPhysical(Physical());
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // The fixture's physical description stands for every mode that has none of its own,
        // wherever in the file it comes.
        for (int i = 0; i < definition.modes.size(); ++i) {
            if (!modesWithPhysical.at(i))
                definition.modes[i].physical = physical;
        }
    }

    Channel readChannel()
    {
        Channel channel;
        channel.name = attributeText(m_xml, "Name");
        channel.preset = attributeText(m_xml, "Preset");
        channel.defaultValue = attributeInt(m_xml, "Default", &channel.hasDefault);
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (is(name, "Group")) {
                channel.groupByte = attributeInt(m_xml, "Byte");
                channel.group = elementText(m_xml);
            } else if (is(name, "Colour")) {
                channel.colour = elementText(m_xml);
            } else if (is(name, "Capability")) {
                Capability capability;
                capability.min = attributeInt(m_xml, "Min");
                capability.max = attributeInt(m_xml, "Max");
                capability.preset = attributeText(m_xml, "Preset");
                capability.res1 = attributeText(m_xml, "Res1");
                capability.res2 = attributeText(m_xml, "Res2");
                capability.colour = attributeText(m_xml, "Color");
                capability.colour2 = attributeText(m_xml, "Color2");
                capability.resource = attributeText(m_xml, "Res");
                // Has to come after the attributes: once the text is read the parser stands on the
                // end tag, which has none.
                capability.name = elementText(m_xml);
                channel.capabilities.append(capability);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return channel;
    }

    // Gathers channels and heads as the file gives them and matches them only after the loop,
    // because a head may stand before the channels it names. The flag is set on each call, so the
    // caller can reuse one variable.
    Mode readMode(bool *hasPhysical)
    {
        Mode mode;
        mode.name = attributeText(m_xml, "Name");
        *hasPhysical = false;
        // Channels are placed by their number; the file usually lists them in order.
        QList<QPair<int, QString>> numbered;
        QList<QList<int>> headNumbers;
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (is(name, "Channel")) {
                bool given = false;
                const int number = attributeInt(m_xml, "Number", &given);
                // A channel without a usable number takes the count of those before it: the third
                // one gets 2.
                numbered.append({given ? number : int(numbered.size()), elementText(m_xml)});
            } else if (is(name, "Head")) {
                QList<int> head;
                while (m_xml.readNextStartElement()) {
                    if (is(m_xml.name(), "Channel")) {
                        bool ok = false;
                        // An entry that is no number is dropped. Taken as 0 it would name a
                        // channel.
                        const int number = elementText(m_xml).toInt(&ok);
                        if (ok)
                            head.append(number);
                    } else {
                        m_xml.skipCurrentElement();
                    }
                }
                headNumbers.append(head);
            } else if (is(name, "Physical")) {
                mode.physical = readPhysical(Physical());
                *hasPhysical = true;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // Stable, so that channels sharing a number keep their order in the file. The numbers
        // serve only to sort: 0, 2 and 5 become the positions 0, 1 and 2, without gaps.
        std::stable_sort(numbered.begin(), numbered.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[number, channelName] : numbered)
            mode.channels.append(channelName);
        // A head names channels by their number in the mode; here they are positions. Where
        // two channels share a number, the head means the first of them.
        QHash<int, int> positionOfNumber;
        positionOfNumber.reserve(numbered.size());
        // Runs backwards so that the first of several equal numbers is inserted last and
        // overwrites the others. Numbers 0, 1, 1 at positions 0, 1, 2 leave number 1 at position
        // 1.
        for (int position = int(numbered.size()) - 1; position >= 0; --position)
            positionOfNumber.insert(numbered.at(position).first, position);
        for (const QList<int> &numbers : headNumbers) {
            QList<int> head;
            for (const int number : numbers) {
                // A number that no channel of the mode has is left out of the head.
                const auto found = positionOfNumber.constFind(number);
                if (found != positionOfNumber.constEnd())
                    head.append(*found);
            }
            // Appended even when nothing was found for it, so that the heads after it keep their
            // place in the order.
            mode.heads.append(head);
        }
        return mode;
    }

    Physical readPhysical(Physical physical)
    {
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (is(name, "Lens")) {
                physical.lensDegreesMin = attributeDegrees(m_xml, "DegreesMin");
                physical.lensDegreesMax = attributeDegrees(m_xml, "DegreesMax");
            } else if (is(name, "Focus")) {
                physical.panMax = attributeInt(m_xml, "PanMax");
                physical.tiltMax = attributeInt(m_xml, "TiltMax");
            }
            // Runs for Lens and Focus too, of which only the attributes were read. Without it the
            // next round would meet their end tag and the loop would stop early.
            m_xml.skipCurrentElement();
        }
        return physical;
    }

    QXmlStreamReader m_xml;
};

} // namespace

const Channel *Definition::channel(const QString &name) const
{
    // The first of several channels of one name wins. The pointer leads into the list, so it must
    // not outlive the definition or a change to its channels.
    for (const Channel &candidate : channels) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

const Mode *Definition::mode(const QString &name) const
{
    // Of two modes with the same name only the first can be found this way; the pointer has the
    // same limits as a channel's.
    for (const Mode &candidate : modes) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

ReadResult readDefinition(const QByteArray &data)
{
    return Reader(data).read();
}

ReadResult readDefinitionFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        ReadResult result;
        // The file's own error text means something only after a failed open, so a path that is no
        // file, a folder included, gets fixed words instead.
        result.error = QStringLiteral("Could not read %1: %2.")
                           .arg(QFileInfo(path).fileName(),
                               QFileInfo(path).isFile() ? file.errorString()
                                                        : QStringLiteral("no such file"));
        return result;
    }
    return readDefinition(file.readAll());
}

} // namespace Qxf
