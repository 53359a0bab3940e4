#pragma once

#include <QByteArray>
#include <QString>

class FixtureEdits;

// How an import ended.
enum class ImportResult {
    // The user cancelled the file dialog; nothing changed.
    Cancelled,
    // The chosen file does not exist or cannot be read; nothing changed.
    Missing,
    // The file is not well-formed XML; nothing changed.
    XmlError,
    // The file was read; the previous fixture type is replaced.
    Imported,
    // The file passed the check but reading it stopped at an error: the previous fixture type
    // is gone and the document holds what was read up to the error.
    ReadFailed,
};

// The message shown when the chosen file is not there.
QString importUnknownErrorMessage();

// A chosen file, read once and checked for well-formedness before anything changes.
struct CheckedFixtureFile
{
    // Missing or XmlError with the message to show, or Imported when `data` may be read.
    ImportResult result = ImportResult::Missing;
    QString message;
    QByteArray data;
    // The file's name, as messages about it name it.
    QString fileName;
};
CheckedFixtureFile readFixtureFile(const QString &path);

// The "Import FixtureType" dialog; the empty text when the user cancelled.
QString chooseFixtureFile();

// File > Import... without a progress box: asks for the file and imports it.
ImportResult openTarn2FixtureTypes(FixtureEdits &edits);

// File > Import... without its dialog: imports `path` through `edits` and shows every message
// once the import is over (an empty path is a cancel).
ImportResult openTarn2FixtureTypes(FixtureEdits &edits, const QString &path);
