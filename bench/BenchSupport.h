#pragma once

#include <benchmark/benchmark.h>

#include <QString>

// Runs the registered benchmarks and then prints every benchmark's mean real time as a ratio
// to the benchmark named `floorName`.
int runWithRatios(int argc, char **argv, const QString &floorName);

// Reads "--name=value" for a whole number from the command line, leaving the other arguments
// to Google Benchmark.
int intOption(int *argc, char **argv, const char *name, int fallback);
