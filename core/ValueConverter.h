#pragma once

#include <QString>

// Turns one DMX value from percent, 8-bit, 16-bit or 24-bit notation into 8-, 16- or 24-bit
// resolution, clamping at the resolution's maximum. Callers make a fresh converter per value.
class ValueConverter
{
public:
    virtual ~ValueConverter() = default;

    // "Percent", "Decimal" (8-bit), "16Bit" or "24Bit", any letter case; anything else gives 0.
    QString InputUnitsRadioButton;
    qint32 InputValue = 0;
    // 0 = 8-bit, 1 = 16-bit, 2 = 24-bit; any other value gives 0.
    qint32 OutputUnits = 0;
    // Free for callers; convert() does not read them.
    QString UnitsAtEndOfEdit;
    QString UnitsAtStartOfEdit;
    // Set when convert() had to clamp; never reset by it.
    bool UserEnteredOutOfRange = false;

    virtual qint32 convert();
};

// The notations a DMX value is typed or stored in, and the resolutions it is held at. The
// program's own code names them by these; the converter's text properties stay its interface.
enum class DmxNotation { Percent, Decimal, SixteenBit, TwentyFourBit };
enum class DmxResolution { EightBit, SixteenBit, TwentyFourBit };

// One value through a fresh converter. `clamped`, when given, says whether it had to clamp.
qint32 convertDmx(qint32 value, DmxNotation from, DmxResolution to, bool *clamped = nullptr);
