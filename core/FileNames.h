#pragma once

#include <QString>

// The export file name without extension: manufacturer@name@mode from the header, with
// "manufacturer", "name" and "00" standing in for empty fields and every space made "_".
// Characters a file system gives a meaning to (path separators, ":", "*", "?", quotes, "<",
// ">", "|", control characters) also become "_", so that a name from an imported file can
// never leave the chosen folder; "." and ".." alone are never produced.
QString GenerateFileName(const QString &manufacturer, const QString &name, const QString &mode);

// The proposed short name: the text without spaces, cut to its first 8 characters.
QString ShortNameGenerator(const QString &text);
