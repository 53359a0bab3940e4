#include "ValueConverter.h"

#include <limits>

namespace {

enum class Notation { Percent, Decimal, Bit16, Bit24, Unknown };

Notation notationOf(const QString &text)
{
    if (text.compare(QLatin1String("Percent"), Qt::CaseInsensitive) == 0)
        return Notation::Percent;
    if (text.compare(QLatin1String("Decimal"), Qt::CaseInsensitive) == 0)
        return Notation::Decimal;
    if (text.compare(QLatin1String("16Bit"), Qt::CaseInsensitive) == 0)
        return Notation::Bit16;
    if (text.compare(QLatin1String("24Bit"), Qt::CaseInsensitive) == 0)
        return Notation::Bit24;
    return Notation::Unknown;
}

// Products and quotients with a fraction are taken in double precision and the fraction dropped
// toward zero.
qint64 truncated(double value)
{
    return static_cast<qint64>(value);
}

// Percent of full scale in whole numbers, the fraction dropped toward zero: 100 % is the full
// value itself (2.55 has no exact double, and 100 * 2.55 would fall just short of 255).
qint64 percentOf(qint64 percent, qint64 full)
{
    return percent * full / 100;
}

} // namespace

qint32 ValueConverter::convert()
{
    const qint64 v = InputValue;
    const Notation input = notationOf(InputUnitsRadioButton);
    qint64 result = 0;
    qint64 maximum = 0;

    switch (OutputUnits) {
    case 0:
        maximum = 255;
        switch (input) {
        case Notation::Percent: result = percentOf(v, 255); break;
        case Notation::Decimal: result = v; break;
        case Notation::Bit16: result = truncated(v / 257.0); break;
        case Notation::Bit24: result = truncated(v / 65793.0); break;
        case Notation::Unknown: result = 0; break;
        }
        break;
    case 1:
        maximum = 65535;
        switch (input) {
        case Notation::Percent: result = percentOf(v, 65535); break;
        case Notation::Decimal: result = v * 257; break;
        case Notation::Bit16: result = v; break;
        case Notation::Bit24: result = truncated(v / 256.0); break;
        case Notation::Unknown: result = 0; break;
        }
        break;
    case 2:
        maximum = 16777215;
        switch (input) {
        case Notation::Percent: result = percentOf(v, 16777215); break;
        case Notation::Decimal: result = v * 65793; break;
        case Notation::Bit16: result = truncated(v * 256.00389105058366); break;
        case Notation::Bit24: result = v; break;
        case Notation::Unknown: result = 0; break;
        }
        break;
    default: return 0;
    }

    if (result > maximum) {
        result = maximum;
        UserEnteredOutOfRange = true;
    }
    // No lower clamp: a negative input stays negative. Products of 32-bit inputs fit in 64 bits;
    // a result below the 32-bit range can only come from a huge negative input.
    return static_cast<qint32>(qMax<qint64>(result, std::numeric_limits<qint32>::min()));
}

qint32 convertDmx(qint32 value, DmxNotation from, DmxResolution to, bool *clamped)
{
    ValueConverter converter;
    switch (from) {
    case DmxNotation::Percent: converter.InputUnitsRadioButton = QStringLiteral("Percent"); break;
    case DmxNotation::Decimal: converter.InputUnitsRadioButton = QStringLiteral("Decimal"); break;
    case DmxNotation::SixteenBit: converter.InputUnitsRadioButton = QStringLiteral("16Bit"); break;
    case DmxNotation::TwentyFourBit:
        converter.InputUnitsRadioButton = QStringLiteral("24Bit");
        break;
    }
    converter.InputValue = value;
    switch (to) {
    case DmxResolution::EightBit: converter.OutputUnits = 0; break;
    case DmxResolution::SixteenBit: converter.OutputUnits = 1; break;
    case DmxResolution::TwentyFourBit: converter.OutputUnits = 2; break;
    }
    const qint32 result = converter.convert();
    if (clamped)
        *clamped = converter.UserEnteredOutOfRange;
    return result;
}
