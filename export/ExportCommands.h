#pragma once

#include <QString>

class Workspace;

// Export to a folder: asks for the folder and writes the fixture file into it.
void ChooseExportFile(Workspace &workspace);

// Makes the first mounted volume whose name is `volumeName` (letter case ignored) the export
// volume. Tells the user "You haven't chosen a drive" and answers false when none is.
bool SetChosenUSBDrive(Workspace &workspace, const QString &volumeName);

// Export to the chosen USB volume: the fixture file goes into the "library" folders of both
// console families there. Does nothing when no export volume is chosen.
void DoExport(Workspace &workspace);
