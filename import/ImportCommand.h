#pragma once

#include "XmlReadFixtureTypes.h"

#include <QString>

class FixtureDocument;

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

// File > Import...: asks for a fixture-type file and replaces the fixture type being edited
// with it. Every outcome other than a cancel is reported to the user in a message. `progress`,
// when given, is called while the file is read (see XmlReadFixtureTypes::ProgressCallback).
ImportResult openTarn2FixtureTypes(const XmlReadFixtureTypes::ProgressCallback &progress = {});
// The same without the dialog: imports `path` into `document` (an empty path is a cancel).
ImportResult openTarn2FixtureTypes(FixtureDocument &document, const QString &path,
                                   const XmlReadFixtureTypes::ProgressCallback &progress = {});
