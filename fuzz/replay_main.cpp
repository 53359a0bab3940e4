// Runs the fuzz harness over given files without libFuzzer: to reproduce a finding in any build,
// and to profile the harness under callgrind or perf without the instrumentation.
//
//   rigwright_fuzz_replay [--repeat=N] FILE_OR_FOLDER...
//
// Every file (every file of a folder) goes through the harness once, or N times with --repeat;
// at the end the number of inputs run and the rate go to standard error.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

void collect(const QString &path, QList<QByteArray> *inputs)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        const QStringList names = QDir(path).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names)
            collect(QDir(path).filePath(name), inputs);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path.toLocal8Bit().constData());
        return;
    }
    inputs->append(file.readAll());
}

} // namespace

int main(int argc, char **argv)
{
    long repeat = 1;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::stol(std::string(argv[i] + 9));
        else
            paths << QString::fromLocal8Bit(argv[i]);
    }
    // The harness makes the application object from the full command line, as under libFuzzer.
    LLVMFuzzerInitialize(&argc, &argv);

    QList<QByteArray> inputs;
    for (const QString &path : paths)
        collect(path, &inputs);
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "usage: rigwright_fuzz_replay [--repeat=N] FILE_OR_FOLDER...\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    for (long r = 0; r < repeat; ++r) {
        for (const QByteArray &input : inputs) {
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                static_cast<std::size_t>(input.size()));
            ++runs;
        }
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::fprintf(stderr, "%ld inputs in %.2f s: %.0f inputs/s\n", runs, seconds,
        seconds > 0 ? static_cast<double>(runs) / seconds : 0.0);
    return 0;
}
