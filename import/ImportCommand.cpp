#include "ImportCommand.h"

#include "XmlReadFixtureTypes.h"
#include "core/Platform.h"
#include "core/TextNumber.h"
#include "edit/Workspace.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// The attributes the format gives as whole numbers and the export writes back as they came, by
// element: DMX channels, values and ranges, the wheel a function selects, the slot of a set.
// (The break and the intensity are numbered and written afresh.)
struct IntegerAttributes
{
    QLatin1String element;
    std::initializer_list<QLatin1String> attributes;
};
const IntegerAttributes kIntegerAttributes[] = {
    {QLatin1String("ChannelType"),
        {QLatin1String("coarse"), QLatin1String("fine"), QLatin1String("default"),
            QLatin1String("highlight_value")}},
    {QLatin1String("ChannelFunction"),
        {QLatin1String("min_dmx_24"), QLatin1String("max_dmx_24"), QLatin1String("wheel")}},
    {QLatin1String("ChannelSet"),
        {QLatin1String("from_dmx"), QLatin1String("to_dmx"), QLatin1String("slot_index")}},
};

// The first attribute of `attributes` that should be a whole number and is not, as the
// message names it; the empty text when there is none.
QString notAWholeNumber(QStringView element, const QXmlStreamAttributes &attributes)
{
    for (const IntegerAttributes &entry : kIntegerAttributes) {
        if (element.compare(entry.element, Qt::CaseInsensitive) != 0)
            continue;
        for (const QLatin1String name : entry.attributes) {
            for (const QXmlStreamAttribute &attribute : attributes) {
                if (attribute.name().compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                const QStringView value = attribute.value();
                if (value.trimmed().isEmpty() || isIntegerLiteral(value.trimmed()))
                    continue;
                return QStringLiteral("%1=\"%2\" of %3 is not a whole number")
                    .arg(attribute.name().toString(), elidedForMessage(value.toString(), 40),
                        element.toString());
            }
        }
    }
    return QString();
}

// The parser's message for a file that is not well-formed or gives something other than a
// whole number where the format wants one, with its place; the empty text when the whole
// file can be read.
QString fileError(const QByteArray &data)
{
    // Read through a device, the parser decodes the bytes a piece at a time; handed the bytes
    // themselves, it would decode the whole file into text at once.
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    QString error;
    while (!xml.atEnd() && error.isEmpty()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            error = notAWholeNumber(xml.name(), xml.attributes());
    }
    if (error.isEmpty() && !xml.hasError())
        return QString();
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(error.isEmpty() ? xml.errorString() : error)
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

} // namespace

EditResult importFixture(Workspace &workspace, const QByteArray &data,
    const ImportProgress &progress, QString *readError, const QString &stepName,
    const QString &fileName)
{
    return workspace.edits().replaceFixture(
        [&](FixtureDocument &document) {
            XmlReadFixtureTypes reader(document);
            if (progress)
                reader.setProgressCallback(progress);
            const bool read = reader.parse(data);
            workspace.channelUidsUsedUpTo(reader.actualUIDCounter);
            return read ? QString() : reader.errorString();
        },
        readError, stepName, fileName);
}

QString importUnknownErrorMessage()
{
    return QStringLiteral("An unknown error has occured, please describe what steps you took "
                          "before this error and notify support@rigwright.example.");
}

CheckedFixtureFile readFixtureFile(const QString &path)
{
    CheckedFixtureFile checked;
    checked.fileName = QFileInfo(path).fileName();
    // The file is read once; the check and the reader both work on these bytes, so the file
    // cannot change between them.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        checked.message = importUnknownErrorMessage();
        return checked;
    }
    checked.data = file.readAll();
    file.close();
    // The fixture being edited stays as it is unless the whole file is well-formed and gives
    // whole numbers where the format wants them.
    const QString xmlError = fileError(checked.data);
    if (!xmlError.isEmpty()) {
        checked.result = ImportResult::XmlError;
        checked.message = QStringLiteral("XML error: ") + xmlError;
        checked.data.clear();
        return checked;
    }
    checked.result = ImportResult::Imported;
    return checked;
}

QString chooseFixtureFile(Platform &platform)
{
    return platform.chooseOpenFile(
        QStringLiteral("Import FixtureType"), QStringLiteral("XML File Type (*.xml)"));
}

ImportResult openTarn2FixtureTypes(Workspace &workspace)
{
    return openTarn2FixtureTypes(workspace, chooseFixtureFile(workspace.platform()));
}

ImportResult openTarn2FixtureTypes(Workspace &workspace, const QString &path)
{
    if (path.isEmpty())
        return ImportResult::Cancelled;
    const CheckedFixtureFile file = readFixtureFile(path);
    if (file.result != ImportResult::Imported) {
        workspace.platform().showMessage(file.message);
        return file.result;
    }
    QString readError;
    const EditResult result
        = importFixture(workspace, file.data, {}, &readError, {}, file.fileName);
    result.report(workspace.platform());
    // The check passed, so only a fault of the parser itself ends up as a read error. What
    // was read stays; the editor remains usable.
    return readError.isEmpty() ? ImportResult::Imported : ImportResult::ReadFailed;
}
