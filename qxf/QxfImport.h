#pragma once

#include "QxfConversion.h"

class Workspace;

namespace Qxf {

// The undo step of a QLC+ import.
QString importStepName();

// The folder of the installed QLC+ fixture library ("qlcplus/fixtures" in a system data folder,
// as the Debian package qlcplus-data installs it), or the empty text when none is installed.
QString installedLibraryFolder();

// How an import of one mode went. `conversion.report` is the mapping report, also when the
// import itself failed after the conversion.
struct ImportOutcome
{
    bool ok = false;
    Conversion conversion;
};

// Converts the mode `modeName` of `definition` and imports the result into `workspace` as
// File > Import... imports a file: the fixture type is replaced in one undo step. Every
// failure has been shown to the user when this returns.
ImportOutcome importMode(
    Workspace &workspace, const Definition &definition, const QString &modeName);
// The same for `mode`, one of the modes of `definition`, as the editor's choice of mode picks it.
ImportOutcome importMode(Workspace &workspace, const Definition &definition, const Mode &mode);

} // namespace Qxf
