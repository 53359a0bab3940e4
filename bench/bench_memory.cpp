// Peak memory of importing and exporting a large fixture file, as a multiple of the file's size.
// Peak resident memory belongs to a whole process, so every measurement runs in a process of
// its own that starts from the same state: a forked child for the import and for the export
// through the core code (the path rigwright-cli takes), and the real rigwright-cli for both in
// one run. The file is written to disk once and never held by the parent.
//
//   build/bench/bench_memory [--channels=512] [--sets-per-channel=890] [--model-mb=0]
//                            [benchmark flags]
//   build/bench/bench_memory [--channels=512] [--sets-per-channel=890] --write-fixture=FILE
//
// The second form only writes the generated file, for a look with heaptrack or massif.
// --model-mb puts a 3D model of that size into the module, which the import keeps whole.
//
// Counters: peak_MB (the process's highest resident memory, VmHWM), x_file (peak over the
// file's size) and, for the in-process cases, start_MB (resident memory when the stage began).

#include "BenchSupport.h"
#include "TestDatabase.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QString fixturePath;
QString workFolder;
qint64 fixtureBytes = 0;

constexpr double kMegabyte = 1024.0 * 1024.0;

// Takes "--write-fixture=FILE" off the command line; the empty text when it is not there.
QString fixtureOutOption(int *argc, char **argv)
{
    const char *const name = "--write-fixture=";
    const std::size_t length = std::strlen(name);
    QString path;
    int out = 1;
    for (int in = 1; in < *argc; ++in) {
        if (std::strncmp(argv[in], name, length) == 0)
            path = QString::fromLocal8Bit(argv[in] + length);
        else
            argv[out++] = argv[in];
    }
    *argc = out;
    return path;
}

// A "VmHWM:" or "VmRSS:" line of /proc/self/status in bytes; 0 when the line is missing.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Makes the peak start again from the memory resident now, so that a later stage's peak is
// its own. False where the kernel does not offer it.
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

struct StagePeak
{
    double startBytes = 0;
    double peakBytes = 0;
    bool ok = false;
};

enum class Stage { Import, Reimport, Export };

// In a forked child: a fresh working copy, the file imported as rigwright-cli imports it and,
// for the export, written as it writes it. Runs with nothing but the parent's small state.
StagePeak measureInChild(Stage stage)
{
    StagePeak peak;
    QTemporaryDir dir(workFolder + QStringLiteral("/child-XXXXXX"));
    std::unique_ptr<SqlConnection> connection = connectFreshWorkingCopy(dir);
    if (!connection)
        return peak;
    BenchPlatform platform;
    Workspace workspace(platform, std::move(connection));
    resetPeak();
    peak.startBytes = double(statusBytes("VmRSS:"));
    const auto import = [&workspace] {
        const CheckedFixtureFile checked = readFixtureFile(fixturePath);
        return checked.result == ImportResult::Imported
            && importFixture(workspace, checked.data).ok;
    };
    if (!import())
        return peak;
    if (stage == Stage::Reimport) {
        // The editor importing over a fixture as large: the tables are emptied and refilled
        // in one transaction.
        if (!resetPeak())
            return peak;
        peak.startBytes = double(statusBytes("VmRSS:"));
        if (!import())
            return peak;
    }
    if (stage == Stage::Export) {
        if (!resetPeak())
            return peak;
        peak.startBytes = double(statusBytes("VmRSS:"));
        XmlWriteFixtureType writer(workspace);
        writer.exportLocationTrn2 = dir.path();
        writer.exportLocationPyx2 = dir.path();
        writer.writeFixtureFile();
        if (!writer.written)
            return peak;
    }
    peak.peakBytes = double(statusBytes("VmHWM:"));
    peak.ok = true;
    return peak;
}

StagePeak measureForked(Stage stage)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const StagePeak peak = measureInChild(stage);
        const ssize_t written = write(channel[1], &peak, sizeof peak);
        _exit(written == ssize_t(sizeof peak) ? 0 : 1);
    }
    close(channel[1]);
    StagePeak peak;
    if (child < 0 || read(channel[0], &peak, sizeof peak) != ssize_t(sizeof peak))
        peak = {};
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return peak;
}

void reportPeak(benchmark::State &state, double peakBytes)
{
    state.counters["peak_MB"] = peakBytes / kMegabyte;
    state.counters["x_file"] = peakBytes / double(fixtureBytes);
}

void BM_ImportPeak(benchmark::State &state)
{
    for (auto _ : state) {
        const StagePeak peak = measureForked(Stage::Import);
        if (!peak.ok) {
            state.SkipWithError("the import failed");
            return;
        }
        reportPeak(state, peak.peakBytes);
        state.counters["start_MB"] = peak.startBytes / kMegabyte;
    }
}

void BM_ReimportPeak(benchmark::State &state)
{
    for (auto _ : state) {
        const StagePeak peak = measureForked(Stage::Reimport);
        if (!peak.ok) {
            state.SkipWithError("the import failed");
            return;
        }
        reportPeak(state, peak.peakBytes);
        state.counters["start_MB"] = peak.startBytes / kMegabyte;
    }
}

void BM_ExportPeak(benchmark::State &state)
{
    for (auto _ : state) {
        const StagePeak peak = measureForked(Stage::Export);
        if (!peak.ok) {
            state.SkipWithError("the export failed");
            return;
        }
        reportPeak(state, peak.peakBytes);
        state.counters["start_MB"] = peak.startBytes / kMegabyte;
    }
}

// The real tool, import and export in one run: its peak is the larger of the two.
void BM_CliImportExportPeak(benchmark::State &state)
{
    const QByteArray cli = QFileInfo(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/rigwright-cli"))
                               .absoluteFilePath()
                               .toLocal8Bit();
    const QByteArray file = fixturePath.toLocal8Bit();
    const QByteArray folder = (workFolder + QStringLiteral("/cli-export")).toLocal8Bit();
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            if (!freopen("/dev/null", "w", stdout))
                _exit(127);
            execl(cli.constData(), cli.constData(), "import", file.constData(), "--export-folder",
                folder.constData(), "--overwrite", static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage {};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0) {
            state.SkipWithError("rigwright-cli import failed");
            return;
        }
        // ru_maxrss is in kilobytes on Linux.
        reportPeak(state, double(usage.ru_maxrss) * 1024.0);
    }
}

} // namespace

BENCHMARK(BM_ImportPeak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReimportPeak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportPeak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CliImportExportPeak)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    const int channels = intOption(&argc, argv, "--channels", 512);
    const int setsPerChannel = intOption(&argc, argv, "--sets-per-channel", 890);
    const int modelMegabytes = intOption(&argc, argv, "--model-mb", 0);
    const QString fixtureOut = fixtureOutOption(&argc, argv);
    QCoreApplication app(argc, argv);
    BenchFixture shape;
    shape.channels = channels;
    shape.totalSets = channels * setsPerChannel;
    shape.modelBytes = qint64(modelMegabytes) * 1024 * 1024;
    if (!fixtureOut.isEmpty()) {
        QFile file(fixtureOut);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        writeFixtureFile(&file, shape);
        return 0;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    workFolder = dir.path();
    fixturePath = dir.filePath(QStringLiteral("big.xml"));
    {
        QFile file(fixturePath);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        writeFixtureFile(&file, shape);
        fixtureBytes = file.size();
    }
    std::printf("%d channels, %d sets, %d wheel slots: %.1f MB\n", channels,
        channels * setsPerChannel, kBenchWheels * kBenchSlotsPerWheel,
        double(fixtureBytes) / kMegabyte);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
