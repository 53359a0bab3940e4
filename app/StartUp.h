#pragma once

#include <memory>

class Platform;
class SqlConnection;

// Replaces the working copy with the shipped database and returns the connection to it. On a
// failed connection shows "Connection error: " with the engine's message, asks the platform to
// quit with a failure status and returns null. The editor calls it only while it holds its
// InstanceLock, so that no other editor's working copy is replaced.
std::unique_ptr<SqlConnection> initialiseDB(Platform &platform);
