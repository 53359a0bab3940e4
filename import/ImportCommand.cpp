#include "ImportCommand.h"

#include "XmlReadFixtureTypes.h"
#include "app/Platform.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "editor/FixtureDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// The parser's message for a file that is not well-formed, with its place; the empty text
// when the whole file parses.
QString wellFormednessError(const QByteArray &data)
{
    QXmlStreamReader xml(data);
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

ImportResult openTarn2FixtureTypes(const XmlReadFixtureTypes::ProgressCallback &progress)
{
    const QString path = platform().chooseOpenFile(QStringLiteral("Import FixtureType"),
                                                   QStringLiteral("XML File Type (*.xml)"));
    return openTarn2FixtureTypes(fixtureDocument(), path, progress);
}

ImportResult openTarn2FixtureTypes(FixtureDocument &document, const QString &path,
                                   const XmlReadFixtureTypes::ProgressCallback &progress)
{
    if (path.isEmpty())
        return ImportResult::Cancelled;

    // The file is read once; the check and the reader both work on these bytes, so the file
    // cannot change between them.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        platform().showMessage(importUnknownErrorMessage());
        return ImportResult::Missing;
    }
    const QByteArray data = file.readAll();
    file.close();

    // The fixture being edited stays as it is unless the whole file is well-formed.
    const QString xmlError = wellFormednessError(data);
    if (!xmlError.isEmpty()) {
        platform().showMessage(QStringLiteral("XML error: ") + xmlError);
        return ImportResult::XmlError;
    }

    QString readError;
    {
        // Clearing and reading are one transaction: one commit for the whole file.
        SqlTransaction transaction;
        DBAccessController(document).DeleteAllDBRows();
        XmlReadFixtureTypes reader(document);
        reader.Output = &document.ListBoxDMXChannels();
        if (progress)
            reader.setProgressCallback(progress);
        if (!reader.parse(data))
            readError = reader.errorString();
    }
    // The check passed, so only a fault of the parser itself ends up here. What was read
    // stays; the editor remains usable.
    if (!readError.isEmpty()) {
        platform().showMessage(QStringLiteral("XML error: ") + readError);
        return ImportResult::ReadFailed;
    }
    return ImportResult::Imported;
}
