#include "FunctionRanges.h"

#include "ChannelRecord.h"

FunctionRanges FunctionRanges::ofRecord(const ChannelRecord &record)
{
    return {record.CHANNELFUNCTION_FROM, record.CHANNELFUNCTION_TO, record.CHANNELFUNCTION_PHYSFROM,
        record.CHANNELFUNCTION_PHYSTO, record.CHANNELFUNCTION_MIN_DMX_24,
        record.CHANNELFUNCTION_MAX_DMX_24, record.CHANNELFUNCTION_WHEEL_NUMBER};
}

QString functionAttribute(const ChannelRecord &record)
{
    return record.CHANNELFUNCTION_ATTRIBUTE_NAME.isEmpty() ? record.CHANNELTYPE_ATTRIBUTE_NAME
                                                           : record.CHANNELFUNCTION_ATTRIBUTE_NAME;
}

FunctionRanges effectiveRanges(
    const FunctionRanges &own, const QList<FunctionRanges> &versions, bool sharedKey)
{
    if (versions.isEmpty())
        return own;
    if (!sharedKey)
        return versions.constLast();
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        if (it->sameRanges(own))
            return *it;
    }
    return own;
}
