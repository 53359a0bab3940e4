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

namespace {

QString sixRangesKey(const FunctionRanges &r)
{
    const QChar separator(0x1f);
    return r.from + separator + r.to + separator + r.physFrom + separator + r.physTo + separator
        + r.minDmx24 + separator + r.maxDmx24;
}

} // namespace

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

void SavedFunctionVersions::append(const FunctionKey &key, const FunctionRanges &ranges)
{
    Versions &versions = m_versions[key];
    versions.newest = ranges;
    versions.newestWithRanges.insert(sixRangesKey(ranges), ranges);
}

FunctionRanges SavedFunctionVersions::effective(
    const FunctionKey &key, const FunctionRanges &own, bool sharedKey) const
{
    const auto versions = m_versions.constFind(key);
    if (versions == m_versions.constEnd())
        return own;
    if (!sharedKey)
        return versions->newest;
    return versions->newestWithRanges.value(sixRangesKey(own), own);
}
