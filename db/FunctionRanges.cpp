/*
 * Copies a function's ranges between a ChannelRecord and a FunctionRanges value without converting
 * them, and picks the attribute name a function goes by.
 */
#include "FunctionRanges.h"

#include "ChannelRecord.h"

FunctionRanges FunctionRanges::ofRecord(const ChannelRecord &record)
{
    // The values fill the members in their order of declaration; the first four are all QString,
    // so swapping two of them would still compile.
    return {record.CHANNELFUNCTION_FROM, record.CHANNELFUNCTION_TO, record.CHANNELFUNCTION_PHYSFROM,
        record.CHANNELFUNCTION_PHYSTO, record.CHANNELFUNCTION_MIN_DMX_24,
        record.CHANNELFUNCTION_MAX_DMX_24, record.CHANNELFUNCTION_WHEEL_NUMBER};
}

void FunctionRanges::writeRangesInto(ChannelRecord &record) const
{
    record.CHANNELFUNCTION_FROM = from;
    record.CHANNELFUNCTION_TO = to;
    record.CHANNELFUNCTION_PHYSFROM = physFrom;
    record.CHANNELFUNCTION_PHYSTO = physTo;
    record.CHANNELFUNCTION_MIN_DMX_24 = minDmx24;
    record.CHANNELFUNCTION_MAX_DMX_24 = maxDmx24;
}

QString functionAttribute(const ChannelRecord &record)
{
    return record.CHANNELFUNCTION_ATTRIBUTE_NAME.isEmpty() ? record.CHANNELTYPE_ATTRIBUTE_NAME
                                                           : record.CHANNELFUNCTION_ATTRIBUTE_NAME;
}
