#pragma once

#include "FileReplacement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class FixtureDocument;
class Workspace;

// The fixture type as an export writes its file (the indented document), built from the header
// and the working tables as they stand: nothing is stamped or renumbered and the user is told
// nothing. Empty, with the database's messages in `failures`, when a read failed.
QByteArray fixtureFileText(const FixtureDocument &document, QStringList *failures = nullptr);

// Writes the fixture type being edited as the consoles' fixture-type XML file. A new writer is
// made for every export: the caller sets the destination (both library folders for an export
// to a folder, `usbExport` and the export volume for an export to a USB volume) and calls
// writeFixtureFile(), which builds the document from the header values and the working tables
// and then writes the files. Every outcome is reported to the user through the workspace's
// platform.
class XmlWriteFixtureType
{
public:
    explicit XmlWriteFixtureType(Workspace &workspace);
    virtual ~XmlWriteFixtureType() = default;

    // The "library" folder of the smaller console family.
    QString exportLocationPyx2;
    // The "library" folder of the main console family.
    QString exportLocationTrn2;
    // After the build the document without indentation; after writing, the text written.
    QString xmlDataToExport;
    // An export to a USB volume: the writing step works the library folders out again from the
    // export volume (the workspace's exportFolder) instead of keeping the ones its caller set.
    bool usbExport = false;
    // Whether the last writeFixtureFile() wrote every file.
    bool written = false;

    // Stamps and renumbers the working records, builds the document (FixtureTypeBuilder) and,
    // when nothing failed, hands it to writeExportFiles().
    virtual void writeFixtureFile();
    // Works out the "library" folders of both console families on the export volume, creating
    // missing folders, and leaves the export volume on the "pyx2" console folder. False when no
    // export volume is set or a folder could not be created (the user has been told).
    virtual bool chooseExportFolder();
    // Names the file, asks before replacing the main console family's file, writes `document`
    // (the indented document's bytes) into both library folders and reports success. True when
    // the files were written.
    virtual bool writeExportFiles(const QByteArray &document);

private:
    bool writeFiles(const QByteArray &text);
    QString baseName() const;
    QString fileName() const;

    // An export failed: the user is told why.
    void reportFailure(const QString &detail) const;

    Workspace &m_workspace;
    FixtureDocument &m_document;
    // What this export created on its way to the library folders, taken away again when the
    // export fails.
    CreatedFolders m_createdFolders;
};
