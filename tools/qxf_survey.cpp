// rigwright-qxf-survey: runs every mode of every QLC+ fixture definition in a folder through the
// path of `rigwright-cli import FILE.qxf --mode NAME`, checks the export as `rigwright-cli check`
// does, reads the export back and exports it again. Prints the counts and writes the failures
// as CSV.
//
//   rigwright-qxf-survey [FOLDER] [--csv FILE]
//
// FOLDER defaults to the installed library, /usr/share/qlcplus/fixtures; FILE to
// qxf-survey-failures.csv in the current folder. Exit status 0 when every mode imported, checked
// clean and read back unchanged, 1 otherwise, 2 when the survey could not run.

#include "core/FileNames.h"
#include "core/RecordingPlatform.h"
#include "db/Schema.h"
#include "db/SqlConnection.h"
#include "db/WorkingCopy.h"
#include "edit/CheckedFixtureReader.h"
#include "edit/FixtureDocument.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"
#include "qxf/QxfImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Callers pass `constData()` of the returned temporary straight to printf, which works because the
// temporary lives to the end of that statement; the pointer must not be kept longer.
QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

// Line feeds become spaces, so a message with several lines stays on one CSV row. Quotes are added
// only where needed: `a, "b"` becomes `"a, ""b"""`.
QString csvField(QString text)
{
    text.replace(u'\n', u' ');
    if (text.contains(u',') || text.contains(u'"'))
        return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

// Totals over the whole run. A mode counts in a stage only if it got that far, so `modes`,
// `imported`, `roundTrips` and `identical` can only stay equal or shrink in that order.
struct Counts
{
    int definitions = 0;
    int unreadable = 0;
    int modes = 0;
    int imported = 0;
    int channels = 0;
    int fine = 0;
    int laterHeads = 0;
    int mapped = 0;
    int dummy = 0;
    int checkedClean = 0;
    // Sums the collisions of all modes rather than counting modes. One whose only trouble is a
    // shared attribute adds nothing here, yet is missing from `checkedClean`.
    int collisions = 0;
    int roundTrips = 0;
    int identical = 0;
    // Per kind of check: the findings on the read-back exports, and the modes with any.
    QHash<Checks::Kind, int> findings;
    QHash<Checks::Kind, int> modesWith;
};

// Takes each mode through one shared workspace, reset between uses. start() has to succeed before
// surveyFile() is called, because the workspace does not exist until then.
class Survey
{
public:
    // Every mode writes up to two exports, so the memory-backed /dev/shm is preferred where it is
    // writable. QTemporaryDir replaces the X's with a unique suffix. The CSV file is only named
    // here, and opened in start().
    Survey(const QString &csvPath)
        : m_dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                ? QStringLiteral("/dev/shm/rigwright-survey-XXXXXX")
                : QDir::tempPath() + QStringLiteral("/rigwright-survey-XXXXXX"))
        , m_csv(csvPath)
    { }

    bool start()
    {
        // The QTemporaryDir constructor cannot return a failure, so it is tested here. Truncating
        // drops the failures of an earlier run.
        if (!m_dir.isValid() || !m_csv.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "rigwright-qxf-survey: cannot write %s or a temporary folder\n",
                local(m_csv.fileName()).constData());
            return false;
        }
        // The column order is the one fail() writes.
        m_csv.write("file,mode,stage,message\n");
        QString error;
        std::unique_ptr<SqlConnection> connection = connectWorkingCopyInMemory(
            shippedDatabasePath(QCoreApplication::applicationFilePath()), &error);
        if (!connection) {
            std::fprintf(stderr, "Connection error: %s\n", local(error).constData());
            return false;
        }
        // `m_platform` collects the messages that the failure rows quote.
        m_workspace = std::make_unique<Workspace>(m_platform, std::move(connection));
        // Nothing in the survey undoes a step, and surveyMode() runs the checks itself on the
        // export it has read back.
        m_workspace->edits().setHistoryKept(false);
        m_workspace->edits().setLiveChecksKept(false);
        return true;
    }

    // An unreadable definition gives one failure row with an empty mode column and adds nothing to
    // `modes`, which is why the exit status tests `unreadable` separately.
    void surveyFile(const QString &path)
    {
        ++m_counts.definitions;
        const Qxf::ReadResult read = Qxf::readDefinitionFile(path);
        if (!read.ok) {
            ++m_counts.unreadable;
            fail(path, QString(), QStringLiteral("read"), read.error);
            return;
        }
        for (const Qxf::Mode &mode : read.definition.modes)
            surveyMode(path, read.definition, mode);
    }

    const Counts &counts() const { return m_counts; }

private:
    // `stage` is written without csvField(), so it has to stay a plain word or phrase without
    // commas or quotes, as the callers pass.
    void fail(const QString &file, const QString &mode, const QString &stage, const QString &why)
    {
        m_csv.write(
            local(QStringList({csvField(file), csvField(mode), stage, csvField(why)}).join(u',')
                + u'\n'));
    }

    // As a fresh run of the tool starts: empty lists and tables, globals as at start.
    void startAfresh()
    {
        m_workspace->startAfresh();
        // Without this a failure row would also quote messages from earlier modes or stages.
        m_platform.messages.clear();
    }

    // Exports the document into an emptied `folder`; the file's bytes, or nothing.
    QByteArray exportInto(const QString &folder)
    {
        // Emptying the folder leaves only the new export in it, which surveyMode() relies on when
        // it takes the first file it finds there.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        FixtureDocument &document = m_workspace->document();
        XmlWriteFixtureType writer(*m_workspace);
        writer.exportLocationTrn2 = folder;
        writer.exportLocationPyx2 = folder;
        writer.writeFixtureFile();
        // An empty result covers both an export that was not written and a file that cannot be
        // opened. surveyMode() reports it as an export failure the first time; the second time it
        // shows up as a round-trip difference.
        if (!writer.written)
            return QByteArray();
        // Rebuilds the name from the document's header texts. It has to agree with the name the
        // writer chose, or the file is not found and the export counts as failed.
        QFile file(QDir(folder).filePath(
            GenerateFileName(document.headerText(HeaderField::Manufacturer),
                document.headerText(HeaderField::Name), document.headerText(HeaderField::Mode))
            + QStringLiteral(".xml")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A failure to import, export or read back ends the mode with one row. A failed check does
    // not: the mode goes on to the round trip and may get a second row.
    void surveyMode(
        const QString &path, const Qxf::Definition &definition, const Qxf::Mode &chosenMode)
    {
        const QString &mode = chosenMode.name;
        ++m_counts.modes;
        startAfresh();
        const Qxf::ImportOutcome outcome = Qxf::importMode(*m_workspace, definition, chosenMode);
        if (!outcome.ok) {
            fail(path, mode, QStringLiteral("import"), m_platform.messages.join(u' '));
            return;
        }
        ++m_counts.imported;
        const Qxf::Conversion &c = outcome.conversion;
        m_counts.channels += c.channels;
        m_counts.fine += c.fineChannels;
        m_counts.laterHeads += c.laterHeadChannels;
        m_counts.mapped += c.mappedChannels;
        m_counts.dummy += c.dummyChannels;

        const QString first = m_dir.filePath(QStringLiteral("first"));
        const QByteArray exported = exportInto(first);
        if (exported.isEmpty()) {
            fail(path, mode, QStringLiteral("export"), m_platform.messages.join(u' '));
            return;
        }

        // The export read back, as `check` and a second `import` read it.
        startAfresh();
        // `value(0)` gives an empty QFileInfo if the folder holds no file, where `at(0)` would be
        // out of range.
        const QString firstFile = QDir(first).entryInfoList(QDir::Files).value(0).filePath();
        const CheckedFixtureFile checked = readFixtureFile(firstFile);
        // The import runs only if the file was read successfully. The failure row joins the
        // reader's message with those the platform collected.
        if (checked.result != ImportResult::Imported
            || !importFixture(*m_workspace, checked.data).ok) {
            fail(path, mode, QStringLiteral("read back"),
                checked.message + m_platform.messages.join(u' '));
            return;
        }
        const QList<ChannelCollision> collisions = markedCollisions(m_workspace->document());
        // Both conditions must hold. A mode with only a shared attribute is reported as "0
        // collisions, a shared attribute".
        if (collisions.isEmpty() && !m_workspace->document().WarningDuplicateAttribute()) {
            ++m_counts.checkedClean;
        } else {
            m_counts.collisions += int(collisions.size());
            fail(path, mode, QStringLiteral("check"),
                QStringLiteral("%1 collisions%2")
                    .arg(collisions.size())
                    .arg(m_workspace->document().WarningDuplicateAttribute()
                            ? QStringLiteral(", a shared attribute")
                            : QString()));
        }

        // What `check` tells beyond the collisions, counted to see which checks find a habit
        // of the makers rather than a mistake.
        if (const std::optional<Checks::Fixture> model
            = readCheckedFixture(m_workspace->connection(),
                m_workspace->document().headerText(HeaderField::BeamAngle))) {
            // A set, so that a mode with three findings of one kind adds 3 to `findings` but 1 to
            // `modesWith`.
            QSet<Checks::Kind> kinds;
            for (const Checks::Finding &finding : Checks::checkFixture(*model)) {
                ++m_counts.findings[finding.kind];
                kinds.insert(finding.kind);
            }
            for (const Checks::Kind kind : kinds)
                ++m_counts.modesWith[kind];
        }

        ++m_counts.roundTrips;
        // Exports the workspace as it was read back, with no reset in between, into a folder of
        // its own.
        const QByteArray again = exportInto(m_dir.filePath(QStringLiteral("second")));
        if (again == exported) {
            ++m_counts.identical;
            return;
        }
        const QList<QByteArray> a = exported.split('\n');
        const QList<QByteArray> b = again.split('\n');
        qsizetype line = 0;
        // Stops at the first difference or at the end of the shorter export. With lines a, b, c
        // against a, b it stops at index 2, reported as 3, and `value()` supplies an empty text
        // for the missing side.
        while (line < a.size() && line < b.size() && a.at(line) == b.at(line))
            ++line;
        // The two texts are filled in by a single `arg()` call, so a percent sign followed by a
        // digit in the first is not taken for a placeholder.
        fail(path, mode, QStringLiteral("round trip"),
            QStringLiteral("line %1 differs: %2 / %3")
                .arg(line + 1)
                .arg(QString::fromUtf8(a.value(line).trimmed()),
                    QString::fromUtf8(b.value(line).trimmed())));
    }

    // Removes the folder and the exports in it when the survey is destroyed.
    QTemporaryDir m_dir;
    QFile m_csv;
    // Messages are kept for the failure list.
    RecordingPlatform m_platform;
    // The fixture type each mode is read into, on a working copy held in memory.
    std::unique_ptr<Workspace> m_workspace;
    Counts m_counts;
};

// Multiplying by 100.0 first avoids integer division: 1 of 3 gives 33.3%. A total of zero gives a
// dash.
QString percent(int part, int whole)
{
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + u'%' : QStringLiteral("-");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder = QStringLiteral("/usr/share/qlcplus/fixtures");
    QString csv = QStringLiteral("qxf-survey-failures.csv");
    for (int i = 0; i < args.size(); ++i) {
        // `--csv` as the last argument has no value and falls through to the usage message, as
        // does any other option starting with two dashes. If several folders are given, the last
        // one counts.
        if (args.at(i) == QLatin1String("--csv") && i + 1 < args.size()) {
            csv = args.at(++i);
        } else if (!args.at(i).startsWith(QLatin1String("--"))) {
            folder = args.at(i);
        } else {
            std::fputs("usage: rigwright-qxf-survey [FOLDER] [--csv FILE]\n", stderr);
            return 2;
        }
    }
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.qxf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order; sorting keeps the failure rows in the same order from run to
    // run.
    files.sort();
    // Leaves before the survey opens the CSV file, so a mistyped folder does not wipe earlier
    // results.
    if (files.isEmpty()) {
        std::fprintf(
            stderr, "rigwright-qxf-survey: no .qxf files in %s\n", local(folder).constData());
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    Survey survey(csv);
    if (!survey.start())
        return 2;
    for (const QString &file : files)
        survey.surveyFile(file);
    const Counts &n = survey.counts();
    const int placeable = n.mapped + n.dummy;
    std::printf("definitions            %d (%d unreadable)\n", n.definitions, n.unreadable);
    std::printf("modes imported         %d of %d (%s)\n", n.imported, n.modes,
        local(percent(n.imported, n.modes)).constData());
    std::printf("channels               %d: %d fine, %d in second and later heads\n", n.channels,
        n.fine, n.laterHeads);
    std::printf("mapped, first heads    %d of %d (%s) to an attribute other than DUMMY\n", n.mapped,
        placeable, local(percent(n.mapped, placeable)).constData());
    std::printf("exports checked clean  %d of %d (%d collisions)\n", n.checkedClean, n.imported,
        n.collisions);
    std::printf("second round trips     %d of %d byte-identical (%s)\n", n.identical, n.roundTrips,
        local(percent(n.identical, n.roundTrips)).constData());
    std::printf("checks of the exports  findings, modes with any\n");
    // Goes through all kinds rather than the keys of the hash, so a kind without findings is
    // printed with zeros.
    for (const Checks::Kind kind : Checks::allKinds()) {
        const int modes = n.modesWith.value(kind);
        std::printf("  %-36s %6d, %4d (%s)\n", local(Checks::kindName(kind)).constData(),
            n.findings.value(kind), modes, local(percent(modes, n.imported)).constData());
    }
    std::printf("time                   %.1f s\n", timer.elapsed() / 1000.0);
    std::printf(
        "failures               %s\n", local(QFileInfo(csv).absoluteFilePath()).constData());
    // A mode that failed to export or read back was imported but never checked clean, so the third
    // comparison catches it. The findings per kind do not affect the exit status.
    const bool clean = n.unreadable == 0 && n.imported == n.modes && n.checkedClean == n.imported
        && n.identical == n.roundTrips;
    return clean ? 0 : 1;
}
