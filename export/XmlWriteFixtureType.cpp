#include "XmlWriteFixtureType.h"

#include "FileReplacement.h"
#include "FixtureTypeBuilder.h"
#include "XmlDocumentWriter.h"
#include "core/FileNames.h"
#include "core/Platform.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTrn2 = QStringLiteral("trn2");
const QString kPyx2 = QStringLiteral("pyx2");
const QString kLibrary = QStringLiteral("library");

bool isConsoleFolderName(const QString &name)
{
    return name.compare(kTrn2, Qt::CaseInsensitive) == 0
        || name.compare(kPyx2, Qt::CaseInsensitive) == 0;
}

QString folderName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString parentFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// A path as a message shows it: a fixture's name can make it longer than any window.
QString shownPath(const QString &path)
{
    return elidedForMessage(QDir::toNativeSeparators(path), 240);
}

void reportExportFailure(Platform &platform, const QString &fileName, const QString &detail)
{
    platform.showMessage(QStringLiteral("Could not export ") + elidedForMessage(fileName)
        + QStringLiteral(": ") + detail + u'.');
}

// Why `path` cannot become a folder, judged from the nearest part of it that exists.
QString folderFailureReason(const QString &path)
{
    QFileInfo existing(path);
    while (!existing.exists() && existing.absolutePath() != existing.absoluteFilePath())
        existing = QFileInfo(existing.absolutePath());
    const QString shown = QDir::toNativeSeparators(existing.absoluteFilePath());
    if (existing.exists() && !existing.isDir())
        return shown + QStringLiteral(" is a file, not a folder");
    if (existing.exists() && !existing.isWritable())
        return shown + QStringLiteral(" is read-only");
    return QStringLiteral("the system refused");
}

// Makes sure `path` is a folder, creating it and any missing folders above it.
bool ensureFolder(
    Platform &platform, const QString &path, const QString &fileName, CreatedFolders &created)
{
    if (QFileInfo(path).isDir() || created.make(path))
        return true;
    reportExportFailure(platform, fileName,
        QStringLiteral("the folder ") + QDir::toNativeSeparators(path)
            + QStringLiteral(" cannot be created (") + folderFailureReason(path) + u')');
    return false;
}

// The child folder `name` of `parent`. A folder of that name in any letter case counts, as it
// does on the consoles' own volumes; a missing one is created in lower case. The empty text
// when it cannot be created (the user has been told).
QString consoleChildFolder(Platform &platform, const QString &parent, const QString &name,
    const QString &fileName, CreatedFolders &created)
{
    const QDir dir(parent);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isDir())
        return exact;
    const QStringList folders
        = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &folder : folders) {
        if (folder.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(folder);
    }
    return ensureFolder(platform, exact, fileName, created) ? exact : QString();
}

} // namespace

XmlWriteFixtureType::XmlWriteFixtureType(Workspace &workspace)
    : m_workspace(workspace)
    , m_document(workspace.document())
{ }

void XmlWriteFixtureType::reportFailure(const QString &detail) const
{
    reportExportFailure(m_workspace.platform(), fileName(), detail);
}

QString XmlWriteFixtureType::baseName() const
{
    return GenerateFileName(m_document.headerText(HeaderField::Manufacturer),
        m_document.headerText(HeaderField::Name), m_document.headerText(HeaderField::Mode));
}

QString XmlWriteFixtureType::fileName() const
{
    return baseName() + QStringLiteral(".xml");
}

namespace {

FixtureHeaderValues headerValues(const FixtureDocument &doc)
{
    return {doc.headerText(HeaderField::Name), doc.headerText(HeaderField::ShortName),
        doc.headerText(HeaderField::Manufacturer), doc.headerText(HeaderField::ShortManufacturer),
        doc.headerText(HeaderField::Mode), doc.headerText(HeaderField::FixtureClass),
        doc.headerText(HeaderField::BeamType), doc.headerText(HeaderField::BeamAngle),
        doc.beamIntensity()};
}

} // namespace

QByteArray fixtureFileText(const FixtureDocument &document, QStringList *failures)
{
    XmlDocumentWriter writer(XmlDocumentWriter::Forms::IndentedOnly);
    SqlErrorScope build(document.connection());
    const bool built
        = buildFixtureTypeDocument(document.connection(), headerValues(document), writer)
        && !build.failed();
    if (failures)
        *failures = build.messages();
    return built ? writer.takeIndented() : QByteArray();
}

void XmlWriteFixtureType::writeFixtureFile()
{
    written = false;
    XmlDocumentWriter document;

    // Any statement that fails while the file is put together (the stamping writes, the walk,
    // a catalogue look-up) would leave a name, a number or a whole channel missing from it:
    // then nothing is written. Each failure is reported once, after the build.
    QStringList failures;
    bool built = false;
    {
        SqlErrorScope build(m_workspace.connection());
        // The records carry the numbers the list gives them; the edit path knows which
        // channels its edits moved.
        m_workspace.edits().settleNumbers();
        built
            = buildFixtureTypeDocument(m_workspace.connection(), headerValues(m_document), document)
            && !build.failed();
        failures = build.messages();
    }
    for (const QString &failure : std::as_const(failures))
        reportSqlFailure(m_workspace.connection(), failure);
    if (!built) {
        m_createdFolders.removeAll();
        return;
    }
    xmlDataToExport = QString::fromUtf8(document.takePlain());
    written = writeExportFiles(document.takeIndented());
    // What was exported is safe: closing loses nothing until the next change, and the
    // recovery copy has done its work.
    if (written)
        m_workspace.edits().markExported();
}

bool XmlWriteFixtureType::chooseExportFolder()
{
    if (m_workspace.exportFolder.isEmpty())
        return false;
    Platform &platform = m_workspace.platform();
    const QString file = fileName();
    const QString volumeFolder
        = QDir::cleanPath(QFileInfo(m_workspace.exportFolder).absoluteFilePath());

    // The folder that holds (or will hold) both console folders. A volume chosen inside a
    // console folder, or as one, leads back to the folder that holds it.
    QString base = volumeFolder;
    if (!QDir(volumeFolder).isRoot()) {
        const QString parent = parentFolder(volumeFolder);
        if (isConsoleFolderName(folderName(parent)))
            base = parentFolder(parent);
        else if (isConsoleFolderName(folderName(volumeFolder)))
            base = parent;
    }
    // A base that is itself a console folder (a volume chosen as …/trn2/trn2/library) would put
    // the other family's folder inside it, and the next run, starting from that folder, would
    // come out elsewhere. The folder that holds it is the base.
    while (!QDir(base).isRoot() && isConsoleFolderName(folderName(base)))
        base = parentFolder(base);

    const QString trn2 = consoleChildFolder(platform, base, kTrn2, file, m_createdFolders);
    const QString trn2Library = trn2.isEmpty()
        ? QString()
        : consoleChildFolder(platform, trn2, kLibrary, file, m_createdFolders);
    if (trn2Library.isEmpty()) {
        m_createdFolders.removeAll();
        return false;
    }
    const QString pyx2 = consoleChildFolder(platform, base, kPyx2, file, m_createdFolders);
    const QString pyx2Library = pyx2.isEmpty()
        ? QString()
        : consoleChildFolder(platform, pyx2, kLibrary, file, m_createdFolders);
    if (pyx2Library.isEmpty()) {
        m_createdFolders.removeAll();
        return false;
    }

    exportLocationTrn2 = trn2Library;
    exportLocationPyx2 = pyx2Library;
    m_workspace.exportFolder = pyx2;
    return true;
}

bool XmlWriteFixtureType::writeExportFiles(const QByteArray &document)
{
    const bool ok = writeFiles(document);
    if (ok)
        m_createdFolders.keep();
    else
        m_createdFolders.removeAll();
    return ok;
}

bool XmlWriteFixtureType::writeFiles(const QByteArray &text)
{
    if (usbExport && !chooseExportFolder())
        return false;
    if (exportLocationTrn2.isEmpty() || exportLocationPyx2.isEmpty())
        return false;

    const QString name = baseName();
    const QString file = name + QStringLiteral(".xml");
    const QString mainTarget = QDir(exportLocationTrn2).filePath(file);

    // A folder export names the same file twice; it is written once.
    QStringList targets {mainTarget};
    const QString secondTarget = QDir(exportLocationPyx2).filePath(file);
    if (QDir::cleanPath(QFileInfo(secondTarget).absoluteFilePath())
        != QDir::cleanPath(QFileInfo(mainTarget).absoluteFilePath()))
        targets << secondTarget;

    // A folder of the file's name cannot be replaced by a file: no question is worth asking.
    for (const QString &target : std::as_const(targets)) {
        const QFileInfo info(target);
        if (info.isDir() && !info.isSymLink()) {
            reportFailure(shownPath(target) + QStringLiteral(" is a folder"));
            return false;
        }
    }
    // A symbolic link of the file's name counts as a file there, even one that leads nowhere:
    // the export replaces the link, so the user is asked first.
    const QFileInfo main(mainTarget);
    if (main.exists() || main.isSymLink()) {
        // Only an explicit "Overwrite" replaces the file; a box closed any other way keeps it.
        const Answer answer
            = m_workspace.platform().askQuestion(QStringLiteral("FixtureType file: ")
                    + elidedForMessage(file) + QStringLiteral(" already exists"),
                QStringLiteral("Overwrite"), QStringLiteral("Cancel"), QStringLiteral("FALSE>>>>"),
                false);
        if (answer != Answer::Action)
            return false;
    }

    // The plain text goes before the written one is made from the bytes: a large fixture's
    // text would otherwise be held twice over.
    xmlDataToExport.clear();
    xmlDataToExport = QString::fromUtf8(text);

    // Each file is written in full beside its target and only then put in its place, so a
    // failure never leaves a cut-off file, and no file is replaced until every one has been
    // written.
    FileReplacement replacement;
    for (const QString &target : std::as_const(targets)) {
        if (!ensureFolder(
                m_workspace.platform(), QFileInfo(target).absolutePath(), file, m_createdFolders))
            return false;
        QString reason;
        if (!replacement.stage(target, text, &reason)) {
            reportFailure(QStringLiteral("cannot write ") + shownPath(target) + QStringLiteral(" (")
                + reason + u')');
            return false;
        }
    }
    QString failedTarget;
    QString reason;
    if (!replacement.commit(&failedTarget, &reason)) {
        reportFailure(QStringLiteral("cannot write ") + shownPath(failedTarget)
            + QStringLiteral(" (") + reason + u')');
        return false;
    }

    m_workspace.platform().showMessage(QStringLiteral("Your fixture file ") + elidedForMessage(name)
        + QStringLiteral(" has been exported"));
    m_workspace.exportFolder.clear();
    return true;
}
