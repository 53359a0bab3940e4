#include "BenchSupport.h"

#include <QMap>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    QMap<QString, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const QString name = QString::fromStdString(run.benchmark_name()).section(u'/', 0, 0);
            seconds[name]
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
};

} // namespace

int runWithRatios(int argc, char **argv, const QList<QPair<QString, QString>> &pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\n%-30s %10s   %-16s %10s   %s\n", "operation", "seconds", "floor", "seconds", "ratio");
    for (const auto &[operation, floorName] : pairs) {
        const double time = reporter.seconds.value(operation);
        const double floor = reporter.seconds.value(floorName);
        if (time <= 0 || floor <= 0)
            continue;
        std::printf("%-30s %10.4f   %-16s %10.4f   %.2fx\n", qPrintable(operation), time,
            qPrintable(floorName), floor, time / floor);
    }
    return 0;
}

int intOption(int *argc, char **argv, const char *name, int fallback)
{
    const std::size_t length = std::strlen(name);
    int value = fallback;
    int out = 1;
    for (int in = 1; in < *argc; ++in) {
        if (std::strncmp(argv[in], name, length) == 0 && argv[in][length] == '=')
            value = std::atoi(argv[in] + length + 1);
        else
            argv[out++] = argv[in];
    }
    *argc = out;
    return value;
}

void BenchPlatform::showMessage(const QString &text)
{
    if (text.startsWith(QLatin1String("Your fixture file ")))
        return;
    std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    std::abort();
}
