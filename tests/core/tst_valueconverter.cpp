/*
 * Tests the conversion of a DMX value from a named notation to 8, 16 or 24 bits. Each row goes
 * through ValueConverter, whose public fields are filled before convert() is called, and, where
 * the notation and the output can be named by an enum, through convertDmx as well, so the two
 * cannot drift apart. Results above full scale are cut to it and reported in a flag; results below
 * zero pass unchanged.
 */
#include "core/ValueConverter.h"

#include <QtTest>

#include <map>

using namespace Qt::StringLiterals;

class TestValueConverter : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void flagIsNeverReset();
};

void TestValueConverter::convert_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("clamped");

    // The outputs 0, 1 and 2 are 8, 16 and 24 bits. A decimal input is an 8-bit value whose byte
    // is repeated: 255 * 257 = 65535 and 255 * 65793 = 16777215.
    QTest::newRow("decimal 255 to 16-bit") << "Decimal" << 255 << 1 << 65535 << false;
    QTest::newRow("decimal 255 to 24-bit") << "Decimal" << 255 << 2 << 16777215 << false;
    QTest::newRow("decimal 255 to 8-bit") << "Decimal" << 255 << 0 << 255 << false;
    QTest::newRow("decimal 256 clamps at 8-bit") << "Decimal" << 256 << 0 << 255 << true;
    QTest::newRow("16-bit full to 8-bit") << "16Bit" << 65535 << 0 << 255 << false;
    QTest::newRow("16-bit full to 24-bit") << "16Bit" << 65535 << 2 << 16777215 << false;
    QTest::newRow("16-bit 70000 clamps") << "16Bit" << 70000 << 1 << 65535 << true;
    // An 8-bit step is 65535 / 255 = 257 wide, so 256 does not quite reach 1 and becomes 0.
    QTest::newRow("16-bit 256 to 8-bit drops fraction") << "16Bit" << 256 << 0 << 0 << false;
    QTest::newRow("24-bit full to 8-bit") << "24Bit" << 16777215 << 0 << 255 << false;
    // 16777215 / 256 = 65535.996..., the fraction is dropped rather than rounded.
    QTest::newRow("24-bit full to 16-bit") << "24Bit" << 16777215 << 1 << 65535 << false;
    QTest::newRow("24-bit over full clamps") << "24Bit" << 16777216 << 2 << 16777215 << true;
    // Percent is taken in whole numbers (value * full / 100), the fraction dropped: half of 255
    // is 127, and full scale is reached exactly, with no floating-point shortfall.
    QTest::newRow("percent 0 to 8-bit") << "Percent" << 0 << 0 << 0 << false;
    // 1 * 255 / 100 is 2.55. In the same way 99 percent is 252.45 and gives 252.
    QTest::newRow("percent 1 to 8-bit drops fraction") << "Percent" << 1 << 0 << 2 << false;
    QTest::newRow("percent 50 to 8-bit") << "Percent" << 50 << 0 << 127 << false;
    QTest::newRow("percent 50 to 16-bit") << "Percent" << 50 << 1 << 32767 << false;
    QTest::newRow("percent 50 to 24-bit") << "Percent" << 50 << 2 << 8388607 << false;
    QTest::newRow("percent 99 to 8-bit") << "Percent" << 99 << 0 << 252 << false;
    QTest::newRow("percent 100 to 8-bit") << "Percent" << 100 << 0 << 255 << false;
    QTest::newRow("percent 100 to 16-bit") << "Percent" << 100 << 1 << 65535 << false;
    QTest::newRow("percent 100 to 24-bit") << "Percent" << 100 << 2 << 16777215 << false;
    QTest::newRow("percent 101 clamps at 8-bit") << "Percent" << 101 << 0 << 255 << true;
    QTest::newRow("percent 101 clamps at 16-bit") << "Percent" << 101 << 1 << 65535 << true;
    QTest::newRow("percent 101 clamps at 24-bit") << "Percent" << 101 << 2 << 16777215 << true;
    QTest::newRow("negative percent has no lower clamp") << "Percent" << -100 << 0 << -255 << false;
    // The product with 16777215 is far beyond 32 bits; without a wider type in between it would
    // wrap and miss the clamp.
    QTest::newRow("huge percent to 24-bit clamps")
        << "Percent" << 2147483647 << 2 << 16777215 << true;
    QTest::newRow("lower-case notation") << "percent" << 50 << 0 << 127 << false;
    QTest::newRow("upper-case notation") << "16BIT" << 65535 << 0 << 255 << false;
    // An empty or unknown notation gives 0 with the flag unset, and so does an output outside 0-2.
    QTest::newRow("empty notation 8-bit") << "" << 200 << 0 << 0 << false;
    QTest::newRow("empty notation 16-bit") << "" << 200 << 1 << 0 << false;
    QTest::newRow("empty notation 24-bit") << "" << 200 << 2 << 0 << false;
    QTest::newRow("unknown notation") << "Hex" << 200 << 2 << 0 << false;
    QTest::newRow("unknown output") << "Decimal" << 9999 << 3 << 0 << false;
    QTest::newRow("negative output") << "Decimal" << 9999 << -1 << 0 << false;
    // -5 * 257 = -1285. The flag stays unset too, as it tells of the upper end only.
    QTest::newRow("negative input has no lower clamp") << "Decimal" << -5 << 1 << -1285 << false;
    QTest::newRow("huge decimal to 24-bit clamps")
        << "Decimal" << 2147483647 << 2 << 16777215 << true;
}

void TestValueConverter::convert()
{
    QFETCH(QString, notation);
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(int, expected);
    QFETCH(bool, clamped);

    // A new object for each row, because the flag once raised stays raised and would spoil the
    // rows after it.
    ValueConverter converter;
    converter.InputUnitsRadioButton = notation;
    converter.InputValue = input;
    converter.OutputUnits = output;
    QCOMPARE(converter.convert(), expected);
    QCOMPARE(converter.UserEnteredOutOfRange, clamped);

    // The typed front gives the same for every notation and resolution it can name.
    const std::map<QString, DmxNotation> notations
        = {{u"percent"_s, DmxNotation::Percent}, {u"decimal"_s, DmxNotation::Decimal},
            {u"16bit"_s, DmxNotation::SixteenBit}, {u"24bit"_s, DmxNotation::TwentyFourBit}};
    // The map's keys are lower case, so 'percent' and '16BIT' find their entries. Rows with no
    // enum to name end here, which also keeps the index into resolutions within its three entries.
    const auto named = notations.find(notation.toLower());
    if (named == notations.end() || output < 0 || output > 2)
        return;
    const DmxResolution resolutions[]
        = {DmxResolution::EightBit, DmxResolution::SixteenBit, DmxResolution::TwentyFourBit};
    // Starts as the opposite of what is expected, so the comparison fails unless convertDmx writes
    // the flag in both cases.
    bool typedClamped = !clamped;
    QCOMPARE(convertDmx(input, named->second, resolutions[output], &typedClamped), expected);
    QCOMPARE(typedClamped, clamped);
}

void TestValueConverter::flagIsNeverReset()
{
    ValueConverter converter;
    converter.InputUnitsRadioButton = QStringLiteral("Decimal");
    converter.InputValue = 300;
    converter.OutputUnits = 0;
    QCOMPARE(converter.convert(), 255);
    // 10 is within range and comes back as 10, but the flag from 300 stays. Whoever wants an
    // answer for one value alone has to clear the flag or take a new object.
    converter.InputValue = 10;
    QCOMPARE(converter.convert(), 10);
    QVERIFY(converter.UserEnteredOutOfRange);
}

QTEST_APPLESS_MAIN(TestValueConverter)
#include "tst_valueconverter.moc"
