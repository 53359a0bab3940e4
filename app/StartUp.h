#pragma once

// Replaces the working copy with the shipped database and connects Module1::myDB to it. On a
// failed connection shows "Connection error: " with the engine's message, asks the platform to
// quit with a failure status and returns false. The editor calls it only while it holds its
// InstanceLock, so that no other editor's working copy is replaced.
bool initialiseDB();
