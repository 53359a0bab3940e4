#include "ImportCommand.h"

#include "app/Platform.h"
#include "editor/FixtureEdits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// The parser's message for a file that is not well-formed, with its place; the empty text
// when the whole file parses.
QString wellFormednessError(const QByteArray &data)
{
    // Read through a device, the parser decodes the bytes a piece at a time; handed the bytes
    // themselves, it would decode the whole file into text at once.
    QBuffer device;
    device.setData(data);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    while (!xml.atEnd())
        xml.readNext();
    if (!xml.hasError())
        return QString();
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(xml.errorString())
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

} // namespace

QString importUnknownErrorMessage()
{
    return QStringLiteral("An unknown error has occured, please describe what steps you took "
                          "before this error and notify support@rigwright.example.");
}

CheckedFixtureFile readFixtureFile(const QString &path)
{
    CheckedFixtureFile checked;
    // The file is read once; the check and the reader both work on these bytes, so the file
    // cannot change between them.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        checked.message = importUnknownErrorMessage();
        return checked;
    }
    checked.data = file.readAll();
    file.close();
    // The fixture being edited stays as it is unless the whole file is well-formed.
    const QString xmlError = wellFormednessError(checked.data);
    if (!xmlError.isEmpty()) {
        checked.result = ImportResult::XmlError;
        checked.message = QStringLiteral("XML error: ") + xmlError;
        checked.data.clear();
        return checked;
    }
    checked.result = ImportResult::Imported;
    return checked;
}

QString chooseFixtureFile()
{
    return platform().chooseOpenFile(
        QStringLiteral("Import FixtureType"), QStringLiteral("XML File Type (*.xml)"));
}

ImportResult openTarn2FixtureTypes(FixtureEdits &edits)
{
    return openTarn2FixtureTypes(edits, chooseFixtureFile());
}

ImportResult openTarn2FixtureTypes(FixtureEdits &edits, const QString &path)
{
    if (path.isEmpty())
        return ImportResult::Cancelled;
    const CheckedFixtureFile file = readFixtureFile(path);
    if (file.result != ImportResult::Imported) {
        platform().showMessage(file.message);
        return file.result;
    }
    QString readError;
    const EditResult result = edits.importFixture(file.data, {}, &readError);
    result.report();
    // The check passed, so only a fault of the parser itself ends up as a read error. What
    // was read stays; the editor remains usable.
    return readError.isEmpty() ? ImportResult::Imported : ImportResult::ReadFailed;
}
