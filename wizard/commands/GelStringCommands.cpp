#include "GelStringCommands.h"

#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/ChannelFlush.h"
#include "edit/ChannelSetList.h"
#include "edit/WheelSlot.h"

#include <optional>

EditResult storeGelString(
    FixtureEdits &edits, const QString &scrollerUid, const QList<GelString::Frame> &frames)
{
    if (frames.isEmpty())
        return {};
    FixtureDocument &document = edits.document();
    SqlConnection &db = document.connection();
    ListTable &dmx = document.ListBoxDMXChannels();
    const int row = edits.rowOfChannel(scrollerUid);
    if (row < 0) {
        return EditResult::refused(
            QStringLiteral("The scroller channel this gel string was made for is no "
                           "longer in the fixture type. The gel string was not stored."));
    }
    if (dmx.cellText(row, DmxColumn::Attribute)
            .compare(QLatin1String(GelString::kAttribute), Qt::CaseInsensitive)
        != 0) {
        return EditResult::refused(
            QStringLiteral("The channel this gel string was made for is no longer a "
                           "scroller channel. The gel string was not stored."));
    }
    return edits.runOnChannels({scrollerUid}, [&] {
        edits.nameStep(QStringLiteral("Make Gel String"));
        // The gel string goes to its own channel: that one becomes current, so the sets,
        // the resolution of their ranges and the records replaced are its own.
        if (dmx.listIndex() == row)
            document.followDmxSelection();
        else
            dmx.setListIndex(row);
        document.ListBoxChannelSets().removeAllRows();

        const QString subattribute = QString::fromLatin1(GelString::kSubattribute);
        WheelSlot slot(document);
        slot.FlushExistingRecords();
        // A wheel index of its own: on a shared one the file would merge the gel string
        // into another function's wheel. A failed look-up has been collected; the string is
        // stored all the same, as after every other failure here.
        const int wheelIndex = qMax(0, GelString::freeWheelIndex(db));
        slot.WHEEL_PRESETTYPE_NAME = QString::fromLatin1(GelString::kPresetType);
        slot.WHEEL_FEATURE_NAME = QString::fromLatin1(GelString::kFeature);
        slot.WHEEL_ATTRIBUTE_NAME = QString::fromLatin1(GelString::kAttribute);
        slot.WHEEL_SUBATTRIBUTE = subattribute;
        slot.WHEEL_NUMBER = QString::number(wheelIndex + 1);
        slot.TotalFrames = int(frames.size());
        for (int i = 0; i < frames.size(); ++i) {
            const GelString::Frame &frame = frames.at(i);
            slot.Index = i;
            slot.WHEEL_SLOT_MEDIA_RED
                = GelString::GetIndividualRgbValue(frame.colour, QStringLiteral("Red"));
            slot.WHEEL_SLOT_MEDIA_GREEN
                = GelString::GetIndividualRgbValue(frame.colour, QStringLiteral("Green"));
            slot.WHEEL_SLOT_MEDIA_BLUE
                = GelString::GetIndividualRgbValue(frame.colour, QStringLiteral("Blue"));
            slot.WHEEL_SLOT_INDEX = QString::number(i);
            slot.WHEEL_SLOT_MEDIA_NAME = frame.name;
            slot.CalcFromDmx();
            slot.CommitToDB();
            slot.AddRowToChanSets();
        }
        // The frames are the sets of one function: the scroller function the channel had
        // (that keeps its ranges), else a new one.
        ListTable &frameRows = document.ListBoxChannelSets();
        std::optional<qint64> scrollerFunction;
        for (const ChannelRecord &record : channelRecords(db, scrollerUid)) {
            if (record.CHANNELFUNCTION_SUBATTRIBUTE == subattribute && record.CHANNELFUNCTION_ID) {
                scrollerFunction = record.CHANNELFUNCTION_ID;
                break;
            }
        }
        if (!scrollerFunction)
            scrollerFunction = document.newIdentity();
        for (int frame = 0; frame < frameRows.rowCount(); ++frame) {
            frameRows.setCellText(
                frame, SetColumn::FunctionId, ChannelRecord::optionalNumberText(scrollerFunction));
        }
        edits.replaceChannelRecords(scrollerUid);

        // The scroller function points at its wheel: the one function the frames were
        // filed under, and no other scroller's.
        guardedWrite(db,
            QStringLiteral("UPDATE channeltype_table SET "
                           "CHANNELFUNCTION_WHEEL_NUMBER = ?, "
                           "CHANNELFUNCTION_WHEEL_INDEX = ? "
                           "WHERE ACTUAL_UID = ? AND CHANNELFUNCTION_ID = ?"),
            {slot.WHEEL_NUMBER, slot.WHEEL_INDEX(), numberFromText(scrollerUid),
                *scrollerFunction});
        document.mFunctionIdCurrent = scrollerFunction;
        // The panel shows the function the sets now belong to.
        document.mSubAttributeChannelSets = subattribute;
        populateSubAttContainer(document);
    });
}
