#include "WheelSlot.h"

#include "FixtureDocument.h"
#include "core/TextNumber.h"
#include "db/Schema.h"

#include <limits>

namespace {

// Slot ranges are worked out at 24-bit resolution, the one the stored ranges use, and then
// brought down to the channel's own.
constexpr qint64 kFull24Bit = 16777215;
constexpr qint64 k24BitPer16Bit = 256;
constexpr qint64 k24BitPer8Bit = 65793;

qint64 floorDivided(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

qint64 ceilingDivided(qint64 value, qint64 divisor)
{
    return -floorDivided(-value, divisor);
}

// An index far past the last slot gives a range beyond the channel; it must still not wrap.
int saturated(qint64 value)
{
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    return int(qBound(lowest, value, highest));
}

} // namespace

WheelSlot::WheelSlot(FixtureDocument &document)
    : m_document(document)
{ }

QString WheelSlot::WHEEL_INDEX() const
{
    return QString::number(numberFromText(WHEEL_NUMBER) - 1);
}

QString WheelSlot::WHEEL_SLOT_FROM() const
{
    return (Index == 0 || isOnlySlot()) ? QStringLiteral("0") : QStringLiteral("-0.50");
}

QString WheelSlot::WHEEL_SLOT_TO() const
{
    return (qint64(Index) + 1 == TotalFrames || isOnlySlot()) ? QStringLiteral("0")
                                                              : QStringLiteral("0.50");
}

void WheelSlot::CalcFromDmx()
{
    // The slots' centres are spread evenly over the whole range, the first at 0 and the last at
    // full; each slot reaches half a step towards its neighbours. A wheel of one frame has
    // nothing to share the range with: its slot takes all of it.
    qint64 from = 0;
    qint64 to = kFull24Bit;
    if (!isOnlySlot()) {
        const qint64 step = kFull24Bit / (TotalFrames - 1);
        const qint64 half = step / 2;
        const qint64 centre = step * Index;
        from = qMax<qint64>(centre - half, 0);
        to = qMin<qint64>(centre + half, kFull24Bit);
    }
    // Rounding inwards keeps neighbouring slots from sharing a DMX value.
    const bool sixteenBit = numberFromText(m_document.mAttributeFineDmxChannels) > 0;
    const qint64 divisor = sixteenBit ? k24BitPer16Bit : k24BitPer8Bit;
    DmxFrom = saturated(ceilingDivided(from, divisor));
    DmxTo = saturated(floorDivided(to, divisor));
}

SqlResult WheelSlot::CommitToDB()
{
    static const QString sql = Schema::insertStatement(Schema::kWheelTable, Schema::kWheelColumns);
    // In the order of Schema::kWheelColumns.
    return guardedWrite(m_document.connection(), sql,
        {WHEEL_INDEX(), WHEEL_SUBATTRIBUTE, WHEEL_ATTRIBUTE_NAME, WHEEL_FEATURE_NAME,
            WHEEL_PRESETTYPE_NAME, WHEEL_SLOT_INDEX, WHEEL_SLOT_MEDIA_RED, WHEEL_SLOT_MEDIA_GREEN,
            WHEEL_SLOT_MEDIA_BLUE, WHEEL_SLOT_MEDIA_NAME});
}

SqlResult WheelSlot::FlushExistingRecords()
{
    return guardedWrite(m_document.connection(),
        QStringLiteral("DELETE FROM wheel_table WHERE WHEEL_ATTRIBUTE_NAME = ?"),
        {QStringLiteral("SCROLLER")});
}

void WheelSlot::AddRowToChanSets()
{
    ListTable &sets = m_document.ListBoxChannelSets();
    // The row is handed over whole, so no view ever shows it half filled.
    ListTable::Row row(sets.columnCount());
    row[SetColumn::SubAttribute].text = WHEEL_SUBATTRIBUTE;
    row[SetColumn::Label].text = WHEEL_SLOT_MEDIA_NAME;
    row[SetColumn::DmxFrom].text = QString::number(DmxFrom);
    row[SetColumn::DmxFrom].tag = WHEEL_SLOT_FROM();
    row[SetColumn::DmxTo].text = QString::number(DmxTo);
    row[SetColumn::DmxTo].tag = WHEEL_SLOT_TO();
    // Technicians count slots from 1; the wheel table counts them from 0.
    row[SetColumn::Slot].text = QString::number(qint64(Index) + 1);
    row[SetColumn::Slot].tag
        = WHEEL_SLOT_MEDIA_RED + u' ' + WHEEL_SLOT_MEDIA_GREEN + u' ' + WHEEL_SLOT_MEDIA_BLUE;
    row[SetColumn::AutoCreate].type = ListTable::CellType::CheckBox;
    row[SetColumn::AutoCreate].checked = true;
    row[SetColumn::Default].type = ListTable::CellType::CheckBox;
    row[SetColumn::Default].checked = false;
    row[SetColumn::UID].text = m_document.mUIDCurrent;
    sets.appendRows({row});
}
