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
