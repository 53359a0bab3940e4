#pragma once

#include "FixtureChecks.h"

#include <optional>

// The fixture type the working tables hold, as the export walks it (each function with the
// ranges it is exported with), in the model the checks read. `beamAngle` is the header's.
// Nothing when a query failed.
std::optional<Checks::Fixture> readCheckedFixture(const QString &beamAngle);
