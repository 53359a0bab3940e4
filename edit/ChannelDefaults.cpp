/*
 * Works out what a channel starts with: its resting DMX value, its first set rows and the ranges
 * of its function. generateMaxMinChannelsets looks up the sub-attribute, refills the document's
 * set list and leaves the name in mSubAttributeChannelSets. UpdateSubattributeDefaults takes the
 * name from there, so that member has to be current before it is called. All sub-attribute cases
 * are told apart by name through isSub, and a name without a case of its own gets the general
 * values.
 */
#include "ChannelDefaults.h"

#include "FixtureDocument.h"
#include "core/TextNumber.h"
#include "db/DBAccessController.h"

namespace {

bool isSub(const QString &subattribute, const char *name)
{
    // The whole name has to match, whatever its case: "pan" is PAN, but a longer name that merely
    // begins with PAN is not.
    return subattribute.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The three colour-mix primaries, whose direction follows the colour-mix shortcut.
bool isColourMixPrimary(const QString &subattribute)
{
    return isSub(subattribute, "COLORRGB1") || isSub(subattribute, "COLORRGB2")
        || isSub(subattribute, "COLORRGB3");
}

} // namespace

// Pan and tilt are centred on zero by whole-number halving, so an odd range loses a degree: 455
// gives -227 to 227.
StartingRanges startingFunctionRanges(
    const QString &subattribute, const ChannelDefaultsInput &input)
{
    // A range not entered (below 1) stands for a typical moving head.
    const int panHalf = input.panRange < 1 ? 270 : input.panRange / 2;
    const int tiltHalf = input.tiltRange < 1 ? 135 : input.tiltRange / 2;
    const int zoomMin = input.zoomMin < 1 ? 14 : input.zoomMin;
    const int zoomMax = input.zoomMax < 1 ? 55 : input.zoomMax;
    if (isSub(subattribute, "PAN"))
        return {-panHalf, panHalf, -panHalf, panHalf};
    if (isSub(subattribute, "TILT"))
        return {-tiltHalf, tiltHalf, -tiltHalf, tiltHalf};
    if (isSub(subattribute, "ZOOM")) {
        // A beam that narrows as the value rises reads its encoder downwards.
        const bool narrowing = zoomMax < zoomMin;
        // Only the encoder is turned round; the angles stay as entered. 50 to 10 degrees gives
        // encoder 100 to 0 and physical 50 to 10.
        return {narrowing ? 100 : 0, narrowing ? 0 : 100, zoomMin, zoomMax};
    }
    // Here both pairs run downwards, unlike zoom. An additive primary falls through to the general
    // ranges below.
    if (isColourMixPrimary(subattribute) && input.subtractive)
        return {100, 0, 1, 0};
    return {0, 100, 0, 1};
}

QString startingDefaultValue(const QString &subattribute, bool sixteenBit, bool subtractive)
{
    const QString full = sixteenBit ? QStringLiteral("65535") : QStringLiteral("255");
    // The upper of the two middle values: 0 to 255 has 127 and 128 at its centre, 0 to 65535 has
    // 32767 and 32768.
    const QString half = sixteenBit ? QStringLiteral("32768") : QStringLiteral("128");
    if (isSub(subattribute, "PAN") || isSub(subattribute, "TILT"))
        return half;
    // An additive colour-mix primary rests at full output, everything else at zero.
    if (isColourMixPrimary(subattribute) && !subtractive)
        return full;
    return QStringLiteral("0");
}

ChannelDefaultsInput ChannelDefaultsInput::fromDocument(
    const FixtureDocument &document, bool subtractive)
{
    // The physical ranges stay 0, so startingFunctionRanges uses its typical values unless the
    // caller fills them in afterwards.
    ChannelDefaultsInput input;
    input.attribute = document.mAttributeNameDmxChannels;
    input.sixteenBit = numberFromText(document.mAttributeFineDmxChannels) > 0;
    input.uid = document.mUID;
    input.subtractive = subtractive;
    return input;
}

bool generateMaxMinChannelsets(FixtureDocument &document, const ChannelDefaultsInput &input)
{
    // The attribute's first sub-attribute sorts first ("True" after "False" descending).
    const SqlRows rows = guardedRead(document.connection(),
        QStringLiteral("SELECT * FROM presettypes_table WHERE ATTRIBUTE_NAME IS ? "
                       "ORDER BY FIRSTSUBATTRIBUTE DESC"),
        {input.attribute});
    // Has to come before the list is cleared, so that a failed or empty lookup leaves the old sets
    // in place.
    if (!rows.ok || rows.isEmpty())
        return false;
    const QString sub = rows.value(0, QStringLiteral("SUBATTRIBUTE_NAME"));

    document.ListBoxChannelSets().removeAllRows();
    const QString full = input.sixteenBit ? QStringLiteral("65535") : QStringLiteral("255");
    const QString half = input.sixteenBit ? QStringLiteral("32768") : QStringLiteral("128");
    const QString zero = QStringLiteral("0");
    const auto add = [&](const char *name, const QString &from, const QString &to,
                         const QString &defaultValue) {
        generateRowChannelSets(
            document, sub, QLatin1String(name), from, to, defaultValue, input.uid);
    };
    // One value for the whole channel, handed to every row below.
    const QString defaultValue = startingDefaultValue(sub, input.sixteenBit, input.subtractive);
    if (isSub(sub, "DIM")) {
        add("Closed", zero, zero, defaultValue);
        add("Open", full, full, defaultValue);
    } else if (isSub(sub, "PAN") || isSub(sub, "TILT")) {
        add("min", zero, zero, defaultValue);
        add("home", half, half, defaultValue);
        add("max", full, full, defaultValue);
    } else {
        add("min", zero, zero, defaultValue);
        add("max", full, full, defaultValue);
    }
    document.mSubAttributeChannelSets = sub;
    return true;
}

void generateRowChannelSets(FixtureDocument &document, const QString &subattribute,
    const QString &name, const QString &dmxFrom, const QString &dmxTo, const QString &defaultValue,
    int uid)
{
    ListTable &sets = document.ListBoxChannelSets();
    // Sized from the list's own columns, so that the SetColumn positions written below exist in
    // the row.
    ListTable::Row row(sets.columnCount());
    row[SetColumn::SubAttribute].text = subattribute;
    row[SetColumn::Label].text = name;
    row[SetColumn::DmxFrom].text = dmxFrom;
    row[SetColumn::DmxTo].text = dmxTo;
    row[SetColumn::Slot].text = QStringLiteral("-");
    row[SetColumn::AutoCreate].type = ListTable::CellType::CheckBox;
    row[SetColumn::AutoCreate].checked = true;
    row[SetColumn::Default].type = ListTable::CellType::CheckBox;
    // The flush to the tables reads CHANNELTYPE_DEFAULT from this tag, not from the tick.
    row[SetColumn::Default].tag = defaultValue;
    row[SetColumn::UID].text = QString::number(uid);
    // The FunctionId and SetId cells are not filled here; the flush settles both identities and
    // writes them back into the row.
    sets.appendRows({row});
}

SqlResult UpdateSubattributeDefaults(const FixtureDocument &document,
    const ChannelDefaultsInput &input, const std::optional<qint64> &functionId)
{
    const QString &sub = document.mSubAttributeChannelSets;
    const StartingRanges ranges = startingFunctionRanges(sub, input);

    // Declared outside the block because the messages are needed after the error scope has ended.
    QStringList failures;
    {
        // Collected here to tell the caller; passed on below so they reach the user as any
        // store failure does.
        SqlErrorScope errors(document.connection());
        DBAccessController db(document.connection());
        db.CHANNELFUNCTION_ATTRIBUTE_NAME = input.attribute;
        db.CHANNELFUNCTION_SUBATTRIBUTE = sub;
        db.CHANNELFUNCTION_ID = functionId;
        db.CHANNELFUNCTION_FROM = QString::number(ranges.encoderFrom);
        db.CHANNELFUNCTION_TO = QString::number(ranges.encoderTo);
        db.CHANNELFUNCTION_PHYSFROM = QString::number(ranges.physicalFrom);
        db.CHANNELFUNCTION_PHYSTO = QString::number(ranges.physicalTo);
        db.CHANNELFUNCTION_MIN_DMX_24 = GivenNumber(0);
        // The largest 24-bit value, 2^24 - 1. The function spans the full range whether the
        // channel has 8 or 16 bits.
        db.CHANNELFUNCTION_MAX_DMX_24 = GivenNumber(16777215);
        db.UpdateSubAttributeDefaults();
        failures = errors.messages();
    }
    // Runs after the scope has closed, so these reports are not collected by it again.
    for (const QString &message : failures)
        reportSqlFailure(document.connection(), message);

    SqlResult result;
    if (!failures.isEmpty()) {
        result.ok = false;
        result.message = failures.first();
    }
    return result;
}
