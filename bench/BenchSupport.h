#pragma once

#include <benchmark/benchmark.h>

#include <QList>
#include <QPair>
#include <QString>

// Runs the registered benchmarks and then prints, for every (operation, floor) pair, both mean
// real times and the operation's ratio to its floor.
int runWithRatios(int argc, char **argv, const QList<QPair<QString, QString>> &pairs);

// Reads "--name=value" for a whole number from the command line, leaving the other arguments
// to Google Benchmark.
int intOption(int *argc, char **argv, const char *name, int fallback);
