#pragma once

#include "core/RecordingPlatform.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class QIODevice;

// The generated fixture: `channels` 16-bit channels, a DMX break every 128 channels, two
// functions each, `totalSets` channel sets spread evenly over the functions, and (with
// `wheels`) four wheels of twenty slots that the first sets of each function select.
constexpr int kBenchWheels = 4;
constexpr int kBenchSlotsPerWheel = 20;
constexpr int kBenchChannelsPerBreak = 128;
struct BenchFixture
{
    int channels = 512;
    int totalSets = 20480;
    bool wheels = true;
    // The channel that has an attribute of the catalogue ("DIM"), as the channel dialog's save
    // insists for the channel an editing benchmark edits; -1 for none.
    int catalogueChannel = -1;
    // Indented as the export writes files, or on one line.
    bool indented = true;
    // A 3D model of about this many bytes in the module, before the channels: a part of the
    // file the editor keeps without modelling it.
    qint64 modelBytes = 0;
};
void writeFixtureFile(QIODevice *device, const BenchFixture &shape);
QByteArray generateFixtureFile(const BenchFixture &shape);
QByteArray generateFixtureFile(int channels, int totalSets);

// Runs the registered benchmarks and then prints, for every (operation, floor) pair, both mean
// real times and the operation's ratio to its floor. `seconds`, when given, receives every
// benchmark's mean real time by name, for tables of the caller's own.
int runWithRatios(int argc, char **argv, const QList<QPair<QString, QString>> &pairs,
    QMap<QString, double> *seconds = nullptr);

// Reads "--name=value" for a whole number from the command line, leaving the other arguments
// to Google Benchmark.
int intOption(int *argc, char **argv, const char *name, int fallback);

// The platform of a benchmark: a tool's platform, on which an export's success message is
// expected and the overwrite question is answered "Overwrite"; any other message means the
// benchmark measures a failure, so it stops the run.
class BenchPlatform : public RecordingPlatform
{
public:
    void showMessage(const QString &text) override;
};
