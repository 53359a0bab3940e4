/*
 * Holds the one Platform pointer of the process without owning it; setPlatform() must run before
 * platform().
 */
#include "Platform.h"

#include <QtGlobal>

namespace {
Platform *installedPlatform = nullptr;
}

Platform &platform()
{
    Q_ASSERT_X(installedPlatform, "platform()", "no platform installed");
    return *installedPlatform;
}

// Hands back the previous pointer, so a temporary replacement can be undone.
Platform *setPlatform(Platform *p)
{
    Platform *previous = installedPlatform;
    installedPlatform = p;
    return previous;
}
