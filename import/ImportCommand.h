#pragma once

#include "edit/FixtureEdits.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Platform;
class Workspace;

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

// Replaces the fixture type of `workspace` with the one in `data` (a whole, well-formed
// fixture-type file), as one undo step of its edit path: see FixtureEdits::replaceFixture.
// `progress` is called while the file is read.
using ImportProgress = std::function<void(qint64 done, qint64 total)>;
EditResult importFixture(Workspace &workspace, const QByteArray &data,
    const ImportProgress &progress = {}, QString *readError = nullptr,
    const QString &stepName = QString(), const QString &fileName = QString());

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
QString chooseFixtureFile(Platform &platform);

// File > Import... without a progress box: asks for the file and imports it.
ImportResult openTarn2FixtureTypes(Workspace &workspace);

// File > Import... without its dialog: imports `path` into `workspace` and shows every message
// once the import is over (an empty path is a cancel).
ImportResult openTarn2FixtureTypes(Workspace &workspace, const QString &path);
