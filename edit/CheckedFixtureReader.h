#pragma once

#include "core/FixtureChecks.h"

#include <optional>

class SqlConnection;
struct FixtureTreeScope;

// The fixture type the working tables hold, as the export walks it (each function with the
// ranges it is exported with), in the model the checks read. `beamAngle` is the header's.
// Nothing when a query failed.
std::optional<Checks::Fixture> readCheckedFixture(SqlConnection &db, const QString &beamAngle);

// The channels alone, in file order; with `scope`, only the channels it names.
std::optional<QList<Checks::Channel>> readCheckedChannels(
    SqlConnection &db, const FixtureTreeScope *scope = nullptr);
// What the fixture keeps from its file, as the checks see it.
std::optional<QList<Checks::KeptElement>> readCheckedKept(SqlConnection &db);
// Every wheel with its slots and their colours.
std::optional<QList<Checks::Wheel>> readCheckedWheels(SqlConnection &db);
