// Coverage-guided fuzzing of the fixture-file round trip. Every input goes through what
// `rigwright-cli import` and `rigwright-cli check` do: read as File > Import... reads it, the
// collision check, the export to a folder. One working copy, connected once and held in
// memory, serves the whole run; before every run of the tool its working tables are emptied, as
// a fresh copy of the shipped database has them, and the document and the program's globals go
// back to their state at start. Files (the input, the exports) live on tmpfs.
//
// An input that is exported is read back and exported again. The second file must be the
// first byte for byte, under the same name, and the check must give the same verdict on the
// input and on its export: an export is the normal form of a fixture, so reading it changes
// nothing. What the first read kept of what the editor does not model must be kept again
// after the second. Any other outcome ends the run with abort() and a report on standard error.
//
// An input whose document element is a QLC+ fixture definition goes in as a ".qxf" file, as
// `rigwright-cli import FILE.qxf` reads it, with its first mode. Its conversion must check clean
// (no collision, no shared attribute), and its export must read back as any export does.

#include "core/FileNames.h"
#include "core/RecordingPlatform.h"
#include "core/TextNumber.h"
#include "db/GuardedSql.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "db/WorkingCopy.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"
#include "qxf/QxfImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// What one run of the tool on one file came to.
struct Outcome
{
    // The file was read without a message: `check` would give a verdict and `import` export.
    bool imported = false;
    // `check`'s lines without the file name, each channel and DMX break as the number it
    // stands for, then the two warnings that keep the editor from exporting. The list shows a
    // channel number as the file spells it ("01", "+1"); the tables, and so the export, hold
    // the number.
    QStringList verdict;
    // The export wrote its file, with this name and these bytes.
    bool written = false;
    QString fileName;
    QByteArray file;
    QStringList messages;
    // What the read kept that the editor does not model, "owner|kind|name|value" each: an
    // element's value is its XML. The identities it was kept under are left out: they are
    // given afresh by every read.
    QStringList kept;
};

// The items of `inner` that `outer` lacks, as many times as it lacks them.
QStringList missingFrom(const QStringList &outer, const QStringList &inner)
{
    QHash<QString, int> counts;
    for (const QString &item : outer)
        ++counts[item];
    QStringList missing;
    for (const QString &item : inner) {
        if (--counts[item] < 0)
            missing << item;
    }
    return missing;
}

// The session's folder on tmpfs, removed also when a failed round trip ends the run.
QTemporaryDir *sessionFolder = nullptr;

QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

[[noreturn]] void fail(const char *what, const QByteArray &input, const Outcome &first,
    const Outcome *second = nullptr)
{
    std::fprintf(stderr, "\n*** round trip failed: %s\n", what);
    const auto print = [](const char *title, const Outcome &outcome) {
        std::fprintf(stderr, "--- %s: imported %d, written %d, file name %s\n", title,
            outcome.imported, outcome.written, local(outcome.fileName).constData());
        for (const QString &line : outcome.verdict)
            std::fprintf(stderr, "    check: %s\n", local(line).constData());
        for (const QString &message : outcome.messages)
            std::fprintf(stderr, "    message: %s\n", local(message).constData());
    };
    print("input", first);
    if (second)
        print("its export read back", *second);
    std::fprintf(stderr, "--- input (%lld bytes):\n%s\n", static_cast<long long>(input.size()),
        input.left(4000).constData());
    if (second && !first.file.isEmpty() && first.file != second->file) {
        const QList<QByteArray> a = first.file.split('\n');
        const QList<QByteArray> b = second->file.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray lineA = a.value(i);
            const QByteArray lineB = b.value(i);
            if (lineA != lineB) {
                std::fprintf(stderr,
                    "--- first difference, line %lld:\n  first : %s\n  second: %s\n",
                    static_cast<long long>(i + 1), lineA.constData(), lineB.constData());
                break;
            }
        }
    }
    if (second)
        std::fprintf(stderr, "--- first export:\n%s\n", first.file.left(8000).constData());
    std::fflush(stderr);
    if (sessionFolder)
        sessionFolder->remove();
    std::abort();
}

class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Checks one input; returns only when the round trip holds.
    void check(const QByteArray &input);

private:
    void startLikeTheTool();
    Outcome run(const QString &file, const QString &folder);
    void checkExportFolder(const QString &folder, Outcome *outcome);

    QTemporaryDir m_dir;
    // Messages are kept, not printed: most inputs are refused on purpose, and printing every
    // message would cost more than reading the file. They are printed when a round trip fails.
    RecordingPlatform m_platform;
    // The fixture type each input is read into, on a working copy held in memory.
    std::unique_ptr<Workspace> m_workspace;
    QByteArray m_current;
    QString m_input;
    QString m_definitionInput;
    QString m_firstFolder;
    QString m_secondFolder;
};

// tmpfs, where the exports' file replacement costs no disk flush.
QString temporaryTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base
        = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return base + QStringLiteral("/rigwright-fuzz-XXXXXX");
}

Session::Session()
    : m_dir(temporaryTemplate())
{
    if (!m_dir.isValid()) {
        std::fprintf(
            stderr, "cannot make a temporary folder: %s\n", local(m_dir.errorString()).constData());
        std::exit(1);
    }
    sessionFolder = &m_dir;
    m_input = m_dir.filePath(QStringLiteral("input.xml"));
    m_definitionInput = m_dir.filePath(QStringLiteral("input.qxf"));
    m_firstFolder = m_dir.filePath(QStringLiteral("first"));
    m_secondFolder = m_dir.filePath(QStringLiteral("second"));
    QDir().mkpath(m_firstFolder);
    QDir().mkpath(m_secondFolder);

    QString error;
    const QString shipped = shippedDatabasePath(QCoreApplication::applicationFilePath());
    std::unique_ptr<SqlConnection> connection = connectWorkingCopyInMemory(shipped, &error);
    if (!connection) {
        std::fprintf(stderr, "Connection error: %s (shipped database %s)\n",
            local(error).constData(), local(shipped).constData());
        m_dir.remove();
        std::exit(1);
    }
    m_workspace = std::make_unique<Workspace>(m_platform, std::move(connection));
    // As in the command-line tool: nothing is undone, so no history is kept.
    m_workspace->edits().setHistoryKept(false);
    m_workspace->edits().setLiveChecksKept(false);
}

Session::~Session()
{
    sessionFolder = nullptr;
}

// The state a fresh run of the tool starts in, on the connection already open. Each run leaves
// it behind, so that every input frees what it allocated: a run whose allocations outnumber its
// frees makes libFuzzer look for a leak.
void Session::startLikeTheTool()
{
    m_workspace->startAfresh();
    m_platform.messages.clear();
}

Outcome Session::run(const QString &file, const QString &folder)
{
    Outcome outcome;
    FixtureDocument &document = m_workspace->document();

    if (file.endsWith(QLatin1String(".qxf"))) {
        // A QLC+ definition, as `import FILE.qxf --mode NAME` reads it, with its first mode.
        const Qxf::ReadResult read = Qxf::readDefinitionFile(file);
        if (!read.ok) {
            m_platform.showMessage(read.error);
        } else if (!read.definition.modes.isEmpty()) {
            outcome.imported
                = Qxf::importMode(*m_workspace, read.definition, read.definition.modes.constFirst())
                      .ok;
        }
    } else {
        // Read as the tool reads: the file's bytes, checked for well-formedness first.
        const CheckedFixtureFile checked = readFixtureFile(file);
        if (checked.result != ImportResult::Imported) {
            m_platform.showMessage(checked.message);
        } else {
            const EditResult result = importFixture(*m_workspace, checked.data);
            result.report(m_platform);
            outcome.imported = result.ok;
        }
    }

    if (outcome.imported) {
        const QList<ChannelCollision> collisions = markedCollisions(document);
        for (const ChannelCollision &c : collisions) {
            outcome.verdict << QStringLiteral("row %1 (%2): %3 channel %4 collides in DMX break %5")
                                   .arg(c.row + 1)
                                   .arg(c.attribute,
                                       c.column == DmxColumn::Coarse ? QStringLiteral("coarse")
                                                                     : QStringLiteral("fine"),
                                       QString::number(numberFromText(c.channel)),
                                       QString::number(numberFromText(c.part)));
        }
        if (document.WarningDuplicateChannel())
            outcome.verdict << QStringLiteral("warning: channel collision");
        if (document.WarningDuplicateAttribute())
            outcome.verdict << QStringLiteral("warning: shared attribute");
        const SqlRows kept = guardedRead(m_workspace->connection(),
            QStringLiteral("SELECT KEPT_OWNER, KEPT_ANCHOR IS NULL, KEPT_NAME, KEPT_VALUE "
                           "FROM kept_table"));
        for (const QStringList &row : kept.rows)
            outcome.kept << row.join(u'|');

        // `import` exports whatever the check says, into the folder it was given.
        XmlWriteFixtureType writer(*m_workspace);
        writer.exportLocationTrn2 = folder;
        writer.exportLocationPyx2 = folder;
        writer.writeFixtureFile();
        outcome.written = writer.written;
        outcome.fileName
            = GenerateFileName(document.headerText(HeaderField::Manufacturer),
                  document.headerText(HeaderField::Name), document.headerText(HeaderField::Mode))
            + QStringLiteral(".xml");
    }
    outcome.messages = m_platform.messages;
    startLikeTheTool();
    checkExportFolder(folder, &outcome);
    return outcome;
}

// The first attribute of an exported file that the format wants as a whole number and that is
// neither one nor empty, as "element attribute=value"; the empty text when every one is.
QString firstNonInteger(const QByteArray &file)
{
    static const QHash<QString, QStringList> integers = {
        {QStringLiteral("ChannelType"),
            {QStringLiteral("index"), QStringLiteral("part"), QStringLiteral("coarse"),
                QStringLiteral("fine"), QStringLiteral("default"),
                QStringLiteral("highlight_value")}},
        {QStringLiteral("ChannelFunction"),
            {QStringLiteral("index"), QStringLiteral("min_dmx_24"), QStringLiteral("max_dmx_24"),
                QStringLiteral("wheel")}},
        {QStringLiteral("ChannelSet"),
            {QStringLiteral("index"), QStringLiteral("from_dmx"), QStringLiteral("to_dmx"),
                QStringLiteral("slot_index")}},
        {QStringLiteral("Module"), {QStringLiteral("beam_intensity")}},
    };
    QXmlStreamReader xml(file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto wanted = integers.constFind(xml.name().toString());
        if (wanted == integers.constEnd())
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            // Empty stands for a value the fixture does not have, as it does in the input.
            if (wanted->contains(attribute.name().toString()) && !attribute.value().isEmpty()
                && !isIntegerLiteral(attribute.value())) {
                return xml.name().toString() + u' ' + attribute.name().toString() + u'='
                    + attribute.value().toString();
            }
        }
    }
    return QString();
}

// The folder holds the file the export reports, or nothing when it reports a failure.
void Session::checkExportFolder(const QString &folder, Outcome *outcome)
{
    // Read with the system's calls: a QDir listing sorts and stats, and cost more than the
    // export it checks.
    QByteArrayList left;
    {
        const std::unique_ptr<DIR, int (*)(DIR *)> dir(
            opendir(QFile::encodeName(folder).constData()), &closedir);
        while (dirent *entry = dir ? readdir(dir.get()) : nullptr) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                left << name;
        }
    }
    const QByteArray expected = QFile::encodeName(outcome->fileName);
    if (outcome->written) {
        QFile exported(QDir(folder).filePath(outcome->fileName));
        if (left != QByteArrayList {expected} || !exported.open(QIODevice::ReadOnly)) {
            outcome->messages << QStringLiteral("export folder holds: ")
                    + QFile::decodeName(left.join('|'));
            fail("the export folder does not hold exactly the file reported", m_current, *outcome);
        }
        outcome->file = exported.readAll();
    } else if (!left.isEmpty()) {
        outcome->messages << QStringLiteral("export folder holds: ")
                + QFile::decodeName(left.join('|'));
        fail("a failed export left files behind", m_current, *outcome);
    }
}

void Session::check(const QByteArray &input)
{
    m_current = input;
    // A QLC+ definition goes in as one; the tool tells them by the file name.
    const bool definition = input.contains("<FixtureDefinition");
    const QString inputFile = definition ? m_definitionInput : m_input;
    {
        QFile file(inputFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(input) != input.size()) {
            std::fprintf(stderr, "cannot write %s\n", local(inputFile).constData());
            std::exit(1);
        }
    }
    const Outcome first = run(inputFile, m_firstFolder);
    // Channels are numbered one after another and attributes given once: a converted
    // definition has nothing for the check to find.
    if (definition && first.imported && !first.verdict.isEmpty())
        fail("a QLC+ definition converts into collisions or shared attributes", input, first);
    if (!first.written) {
        m_current.clear();
        return; // refused or failed: nothing went out, so there is nothing to read back
    }
    // Where the format wants a whole number the export writes one, whatever the input held.
    if (const QString notWhole = firstNonInteger(first.file); !notWhole.isEmpty()) {
        Outcome shown = first;
        shown.messages << notWhole;
        fail("the export writes something other than a whole number", input, shown);
    }

    const QString exported = QDir(m_firstFolder).filePath(first.fileName);
    const Outcome second = run(exported, m_secondFolder);
    QFile::remove(exported);
    if (second.written)
        QFile::remove(QDir(m_secondFolder).filePath(second.fileName));
    if (!second.imported)
        fail("the export does not read back", input, first, &second);
    if (second.verdict != first.verdict)
        fail("the check judges the export differently from the input", input, first, &second);
    if (!second.written)
        fail("the export read back does not export", input, first, &second);
    if (second.fileName != first.fileName)
        fail("the export read back exports under another name", input, first, &second);
    if (second.file != first.file)
        fail("the export read back exports different bytes", input, first, &second);
    // The second read may keep more (the body and instances the export wrote for a file
    // without them), never less.
    if (const QStringList lost = missingFrom(second.kept, first.kept); !lost.isEmpty()) {
        Outcome shown = second;
        shown.messages << QStringLiteral("kept by the first read only: ") + lost.join(u'\n');
        fail("the export read back loses what the input kept", input, first, &shown);
    }
    m_current.clear();
}

Session *session = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The tool's application object: the shipped database is found beside the executable.
    // Both live until the process ends; the session's destructor empties its folder.
    static QCoreApplication application(*argc, *argv);
    static Session theSession;
    session = &theSession;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    session->check(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
