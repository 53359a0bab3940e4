#pragma once

#include <QString>

// Reads a number the way every stored or typed text is read in this program: the leading
// integer after optional blanks and sign ("12abc" is 12, "-3" is -3), 0 when the text does not
// start with a digit. Values beyond the 64-bit range saturate.
qint64 numberFromText(const QString &text);

// The same, saturated to the 32-bit range that channel values, UIDs and indexes use.
int intFromText(const QString &text);

// `text` as a whole-number column stores it. The database keeps an integer too long for 64
// bits as a floating-point number, whose text ("2.1e+68") reads as another number; such an
// integer becomes the saturated value numberFromText() reads from it. Any other text is
// returned unchanged.
QString storableIntegerText(const QString &text);

// A decimal integer literal within 64 bits: an optional sign and ASCII digits, nothing else
// ("007" and "+12" are, "4.5", "0x10", "NaN" and "1e3" are not).
bool isIntegerLiteral(QStringView text);
