// rigwright-cli: imports, checks and re-exports fixture-type files without the editor's
// windows, on a working copy of its own.
//
//   rigwright-cli import FILE.xml --export-folder DIR [--overwrite] [--force]
//   rigwright-cli import FILE.qxf [--mode NAME] --export-folder DIR [--overwrite] [--force]
//   rigwright-cli modes FILE.qxf
//   rigwright-cli check FILE.xml
//   rigwright-cli --help | --version
//
// Exit status: 0 done, 1 refused (collisions found, overwrite declined, a mode to choose), 2
// failed (missing file, XML error, database or file error).

#include "CliPlatform.h"
#include "core/FileNames.h"
#include "db/SqlConnection.h"
#include "db/WorkingCopy.h"
#include "edit/CheckedFixtureReader.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "export/FileReplacement.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"
#include "qxf/QxfImport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

enum Exit { Done = 0, Refused = 1, Failed = 2 };

const char kUsage[] = "usage: rigwright-cli import FILE.xml --export-folder DIR [--overwrite] "
                      "[--force]\n"
                      "       rigwright-cli import FILE.qxf [--mode NAME] --export-folder DIR "
                      "[--overwrite] [--force]\n"
                      "       rigwright-cli modes FILE.qxf\n"
                      "       rigwright-cli check FILE.xml [--strict]\n"
                      "       rigwright-cli --help | --version\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return Failed;
}

int help()
{
    std::fputs(kUsage, stdout);
    std::fputs("\n"
               "Imports, checks and re-exports fixture-type files as the Rigwright editor does,\n"
               "on a working copy of the reference database of its own.\n"
               "\n"
               "  import FILE.xml --export-folder DIR  read FILE and export it into DIR\n"
               "                                       (created when missing); prints the\n"
               "                                       written file's path\n"
               "    --overwrite                        replace an existing file of that name\n"
               "    --force                            export even when channels collide, as\n"
               "                                       the editor would refuse (for repairing\n"
               "                                       libraries)\n"
               "  import FILE.qxf --export-folder DIR  turn a QLC+ fixture definition into a\n"
               "                                       fixture type and export it into DIR;\n"
               "                                       prints what became of every channel\n"
               "                                       on standard error\n"
               "    --mode NAME                        the definition's mode to use (needed\n"
               "                                       when it has more than one)\n"
               "  modes FILE.qxf                       list the modes of a QLC+ definition:\n"
               "                                       name and channel count, tab-separated\n"
               "  check FILE.xml                       list the DMX channel collisions of FILE,\n"
               "                                       then its warnings and notes (sets that\n"
               "                                       overlap, channels above 512, ...)\n"
               "    --strict                           a warning refuses the file as a\n"
               "                                       collision does\n"
               "  -h, --help                           show this text\n"
               "  --version                            show the version\n"
               "\n"
               "Exit status: 0 done, 1 refused (collisions found, a warning with --strict,\n"
               "overwrite declined, a mode to choose, a file the editor would not export),\n"
               "2 failed (wrong arguments, missing file, "
               "XML error, database or file\n"
               "error).\n",
        stdout);
    return Done;
}

// A working copy of the shipped database in a folder of the tool's own, so that a running
// editor's copy is never touched.
std::unique_ptr<SqlConnection> connectOwnWorkingCopy(
    const QTemporaryDir &dir, CliPlatform &platform)
{
    const QString shipped = shippedDatabasePath(QCoreApplication::applicationFilePath());
    const QString working = dir.filePath(QStringLiteral("rigwrightdata.sqlite"));
    QFile source(shipped);
    if (!source.copy(working)) {
        platform.showMessage(QStringLiteral("Cannot copy the reference database into ")
            + QDir::toNativeSeparators(dir.path()) + QStringLiteral(": ") + source.errorString());
        return nullptr;
    }
    QFile::setPermissions(working, QFile::permissions(working) | QFileDevice::WriteOwner);
    QString error;
    std::unique_ptr<SqlConnection> connection = connectWorkingDatabase(working, &error);
    if (!connection)
        platform.showMessage(QStringLiteral("Connection error: ") + error);
    return connection;
}

// Each run works in "rigwright-cli-XXXXXX" under the temporary folder, with its 24 MB copy of
// the reference database, and holds a lock on the folder's ".lock" for as long as it runs. A
// run that was killed leaves its folder behind with the lock released.
const QString kLockName = QStringLiteral(".lock");

// Holds the lock of `folder` until the run ends (the system releases it with the process).
void holdWorkingFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(kLockName)).constData(),
        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
}

// Removes the working folders of runs that are over: this user's, named as this tool names
// them, whose lock nobody holds. A folder without a lock is left a minute for its run to take
// it.
void removeLeftoverWorkingFolders(const QString &temporaryFolder)
{
    const QDir temporary(temporaryFolder,
        QCoreApplication::applicationName() + QStringLiteral("-??????"), QDir::NoSort,
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : temporary.entryInfoList()) {
        if (entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        const QString lockPath = QDir(entry.absoluteFilePath()).filePath(kLockName);
        bool stale = false;
        const int fd
            = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            stale = entry.lastModified().secsTo(QDateTime::currentDateTime()) > 60;
        }
        if (stale)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

// Reads FILE as File > Import... does; false when anything failed (the user has been told).
bool importFile(Workspace &workspace, const QString &file)
{
    Platform &platform = workspace.platform();
    // The editor's own words for a file that is gone ask the user to notify support; here the
    // user typed the path and is told what is wrong with it.
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        platform.showMessage(QStringLiteral("Cannot read ")
            + QDir::toNativeSeparators(elidedForMessage(file))
            + (!info.exists()        ? QStringLiteral(": no such file")
                    : !info.isFile() ? QStringLiteral(": not a file")
                                     : QStringLiteral(": permission denied")));
        return false;
    }
    const CheckedFixtureFile checked = readFixtureFile(info.absoluteFilePath());
    if (checked.result != ImportResult::Imported) {
        platform.showMessage(checked.message);
        return false;
    }
    const EditResult result
        = importFixture(workspace, checked.data, {}, nullptr, {}, checked.fileName);
    result.report(platform);
    return result.ok;
}

bool isQxfFile(const QString &file)
{
    return file.endsWith(QLatin1String(".qxf"), Qt::CaseInsensitive);
}

// Lists the modes of a QLC+ definition, one per line: name and channel count.
int runModes(Platform &platform, const QString &file)
{
    const Qxf::ReadResult read = Qxf::readDefinitionFile(file);
    if (!read.ok) {
        platform.showMessage(read.error);
        return Failed;
    }
    for (const Qxf::ModeSummary &mode : Qxf::modeSummaries(read.definition))
        std::printf("%s\t%d\n", mode.name.toLocal8Bit().constData(), mode.channelCount);
    return Done;
}

// Reads a QLC+ definition and imports one of its modes, printing the mapping report on
// standard error. Refused when the mode is left open and there is more than one.
int importQxfFile(
    Workspace &workspace, const QString &file, const std::optional<QString> &requestedMode)
{
    Platform &platform = workspace.platform();
    const Qxf::ReadResult read = Qxf::readDefinitionFile(file);
    if (!read.ok) {
        platform.showMessage(read.error);
        return Failed;
    }
    const Qxf::ModeChoice choice = Qxf::chooseMode(read.definition, requestedMode);
    // A mode may be nameless; only an error says no mode was chosen.
    if (!choice.error.isEmpty()) {
        platform.showMessage(choice.error);
        // Several modes and none asked for is a choice left to the user, not a fault.
        return !requestedMode && read.definition.modes.size() > 1 ? Refused : Failed;
    }
    const Qxf::ImportOutcome outcome = Qxf::importMode(workspace, read.definition, choice.mode);
    for (const QString &line : outcome.conversion.report)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return outcome.ok ? Done : Failed;
}

int runImport(Workspace &workspace, const QString &file, const std::optional<QString> &mode,
    const QString &folder, bool force, CliPlatform &platform)
{
    FixtureDocument &document = workspace.document();
    if (isQxfFile(file)) {
        const int imported = importQxfFile(workspace, file, mode);
        if (imported != Done)
            return imported;
    } else if (!importFile(workspace, file)) {
        return Failed;
    }
    // What the editor would refuse to export is refused here too, unless asked for.
    if (!force && !exportAllowed(document, platform))
        return Refused;
    // A failed export leaves no trace: the folders made for it go again.
    CreatedFolders created;
    if (!QFileInfo(folder).isDir() && !created.make(folder)) {
        created.removeAll();
        platform.showMessage(QStringLiteral("Cannot create the folder ") + folder);
        return Failed;
    }
    XmlWriteFixtureType writer(workspace);
    writer.exportLocationTrn2 = QDir(folder).absolutePath();
    writer.exportLocationPyx2 = writer.exportLocationTrn2;
    writer.writeFixtureFile();
    if (!writer.written)
        created.removeAll();
    if (platform.declined())
        return Refused;
    if (!writer.written)
        return Failed;
    const QString target = QDir(folder).absoluteFilePath(
        GenerateFileName(document.headerText(HeaderField::Manufacturer),
            document.headerText(HeaderField::Name), document.headerText(HeaderField::Mode))
        + QStringLiteral(".xml"));
    std::printf("%s\n", QDir::toNativeSeparators(target).toLocal8Bit().constData());
    return Done;
}

int runCheck(Workspace &workspace, const QString &file, bool strict)
{
    // The import runs the editor's own pass after every change: the records are stamped and
    // renumbered and every row shows its DMX break before the collision check, exactly as
    // before an export, so the verdict is the one the exported file would get.
    if (!importFile(workspace, file))
        return Failed;
    const QList<ChannelCollision> collisions = markedCollisions(workspace.document());
    for (const ChannelCollision &c : collisions) {
        std::printf("%s: row %d (%s): %s channel %s collides in DMX break %s\n",
            QDir::toNativeSeparators(file).toLocal8Bit().constData(), c.row + 1,
            c.attribute.toLocal8Bit().constData(),
            c.column == DmxColumn::Coarse ? "coarse" : "fine", c.channel.toLocal8Bit().constData(),
            c.part.toLocal8Bit().constData());
    }
    // The mistakes a console accepts: told, and refusing the file only when asked to.
    const std::optional<Checks::Fixture> checked = readCheckedFixture(
        workspace.connection(), workspace.document().headerText(HeaderField::BeamAngle));
    if (!checked)
        return Failed;
    bool warned = false;
    for (const Checks::Finding &finding : Checks::checkFixture(*checked)) {
        warned = warned || finding.severity == Checks::Severity::Warning;
        std::printf("%s: %s: %s: %s\n", QDir::toNativeSeparators(file).toLocal8Bit().constData(),
            Checks::severityText(finding.severity).toLocal8Bit().constData(),
            finding.where.toLocal8Bit().constData(), finding.text.toLocal8Bit().constData());
    }
    return collisions.isEmpty() && !(strict && warned) ? Done : Refused;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rigwright-cli"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h")))
        return help();
    if (args.contains(QLatin1String("--version"))) {
        std::printf("rigwright-cli %s\n", RIGWRIGHT_VERSION);
        return Done;
    }
    const QString command = args.takeFirst();

    QString file;
    QString folder;
    std::optional<QString> mode;
    bool overwrite = false;
    bool strict = false;
    bool force = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--overwrite")) {
            overwrite = true;
        } else if (arg == QLatin1String("--strict")) {
            strict = true;
        } else if (arg == QLatin1String("--force")) {
            force = true;
        } else if (arg == QLatin1String("--export-folder") && i + 1 < args.size()) {
            folder = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--export-folder="))) {
            folder = arg.section(u'=', 1);
        } else if (arg == QLatin1String("--mode") && i + 1 < args.size()) {
            mode = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--mode="))) {
            mode = arg.section(u'=', 1);
        } else if (file.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            file = arg;
        } else {
            return usage();
        }
    }
    const bool importCommand = command == QLatin1String("import");
    const bool modesCommand = command == QLatin1String("modes");
    if (file.isEmpty() || (importCommand && folder.isEmpty())
        || (!importCommand
            && ((command != QLatin1String("check") && !modesCommand) || !folder.isEmpty()
                || overwrite))
        || (mode && !(importCommand && isQxfFile(file)))
        || (strict && command != QLatin1String("check")) || (force && !importCommand))
        return usage();
    // "out/../out2/./x/.." is the folder out2: no folder on the way is made for nothing.
    if (!folder.isEmpty())
        folder = QDir::cleanPath(folder);
    if (modesCommand) {
        // Reading a definition needs no working copy.
        CliPlatform platform(QString(), false);
        return runModes(platform, file);
    }

    // The folder TMPDIR names, as it is given: one that does not exist is an error to tell,
    // not a reason to work somewhere else.
    const QString given = qEnvironmentVariable("TMPDIR");
    const QString temporaryFolder = given.isEmpty() ? QDir::tempPath() : given;
    removeLeftoverWorkingFolders(temporaryFolder);
    QTemporaryDir dir(
        QDir(temporaryFolder)
            .filePath(QCoreApplication::applicationName() + QStringLiteral("-XXXXXX")));
    if (dir.isValid())
        holdWorkingFolder(dir.path());
    CliPlatform platform(dir.path(), overwrite);
    int status = Failed;
    if (!dir.isValid()) {
        platform.showMessage(QStringLiteral("Cannot make a working folder in ")
            + QDir::toNativeSeparators(elidedForMessage(temporaryFolder)) + QStringLiteral(": ")
            + (QFileInfo(temporaryFolder).isDir() ? dir.errorString()
                                                  : QStringLiteral("no such folder")));
    } else if (std::unique_ptr<SqlConnection> connection = connectOwnWorkingCopy(dir, platform)) {
        Workspace workspace(platform, std::move(connection));
        // One command per run: nothing is ever undone, so no history is kept.
        workspace.edits().setHistoryKept(false);
        workspace.edits().setLiveChecksKept(false);
        status = importCommand ? runImport(workspace, file, mode, folder, force, platform)
                               : runCheck(workspace, file, strict);
    }
    return status;
}
