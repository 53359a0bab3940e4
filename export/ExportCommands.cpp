/*
 * Exports the fixture through XmlWriteFixtureType, either straight into a folder picked on the
 * spot or onto a volume whose root SetChosenUSBDrive leaves in workspace.exportFolder for a later
 * DoExport.
 */
#include "ExportCommands.h"

#include "XmlWriteFixtureType.h"
#include "core/Platform.h"
#include "edit/Workspace.h"

void ChooseExportFile(Workspace &workspace)
{
    const QString folder = workspace.platform().chooseFolder(
        QStringLiteral("Choose Destination Folder for your fixture XML file"),
        QStringLiteral("Save To Folder"));
    if (folder.isEmpty())
        return;
    XmlWriteFixtureType writer(workspace);
    writer.exportLocationTrn2 = folder;
    writer.exportLocationPyx2 = folder;
    writer.writeFixtureFile();
}

bool SetChosenUSBDrive(Workspace &workspace, const QString &volumeName)
{
    // An empty name is no choice, even where the system reports a volume without a name.
    if (!volumeName.isEmpty()) {
        const QList<Volume> volumes = workspace.platform().mountedVolumes();
        for (const Volume &volume : volumes) {
            // With "Stick" and "STICK" both mounted, the name "stick" takes whichever the platform
            // lists first.
            if (volume.name.compare(volumeName, Qt::CaseInsensitive) == 0) {
                workspace.exportFolder = volume.rootPath;
                return true;
            }
        }
    }
    // Reached for an empty name and for no match alike; an exportFolder set earlier keeps its
    // value.
    workspace.platform().showMessage(QStringLiteral("You haven't chosen a drive"));
    return false;
}

void DoExport(Workspace &workspace)
{
    if (workspace.exportFolder.isEmpty())
        return;
    XmlWriteFixtureType writer(workspace);
    writer.usbExport = true;
    // A false answer ends the export before writeFixtureFile() is called.
    if (!writer.chooseExportFolder())
        return;
    writer.writeFixtureFile();
}
