#include "ExportCommands.h"

#include "XmlWriteFixtureType.h"
#include "core/Platform.h"
#include "edit/Module1.h"

void ChooseExportFile()
{
    const QString folder = platform().chooseFolder(
        QStringLiteral("Choose Destination Folder for your fixture XML file"),
        QStringLiteral("Save To Folder"));
    if (folder.isEmpty())
        return;
    XmlWriteFixtureType writer;
    writer.exportLocationTrn2 = folder;
    writer.exportLocationPyx2 = folder;
    writer.writeFixtureFile();
}

bool SetChosenUSBDrive(const QString &volumeName)
{
    // An empty name is no choice, even where the system reports a volume without a name.
    if (!volumeName.isEmpty()) {
        const QList<Volume> volumes = platform().mountedVolumes();
        for (const Volume &volume : volumes) {
            if (volume.name.compare(volumeName, Qt::CaseInsensitive) == 0) {
                Module1::chosenFolder = volume.rootPath;
                return true;
            }
        }
    }
    platform().showMessage(QStringLiteral("You haven't chosen a drive"));
    return false;
}

void DoExport()
{
    if (Module1::chosenFolder.isEmpty())
        return;
    XmlWriteFixtureType writer;
    writer.usbExport = true;
    if (!writer.chooseExportFolder())
        return;
    writer.writeFixtureFile();
}
