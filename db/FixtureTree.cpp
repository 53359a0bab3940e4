#include "FixtureTree.h"

#include "ChannelRecord.h"
#include "FunctionRanges.h"
#include "GuardedSql.h"
#include "SqlConnection.h"

namespace {

// Every record of every numbered channel, in file order. Only channels with a UID above 0 are
// written: the renumbering numbers exactly those, and a record outside that set keeps whatever
// channel index it last had, which may be a live channel's, so it would be written into that
// channel. The UID and the sub-attribute break ties, so that even a half-finished renumbering
// never interleaves the records of two channels or two functions.
const QString kChannelWalk = QStringLiteral(
    "SELECT ACTUAL_UID, CHANNELTYPE_INDEX, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_FEATURE_NAME, "
    "CHANNELTYPE_PRESETTYPE_NAME, CHANNELTYPE_PART, CHANNELTYPE_COARSE_VALUE, "
    "CHANNELTYPE_FINE_VALUE, CHANNELTYPE_DEFAULT, CHANNELTYPE_HIGHLIGHT_VALUE, "
    "CHANNELFUNCTION_INDEX, CHANNELFUNCTION_FROM, CHANNELFUNCTION_TO, CHANNELFUNCTION_PHYSFROM, "
    "CHANNELFUNCTION_PHYSTO, CHANNELFUNCTION_MIN_DMX_24, CHANNELFUNCTION_MAX_DMX_24, "
    "CHANNELFUNCTION_WHEEL_NUMBER, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ATTRIBUTE_NAME, "
    "CHANNELFUNCTION_FEATURE_NAME, CHANNELFUNCTION_PRESETTYPE_NAME, CHANNELSET_INDEX, "
    "CHANNELSET_NAME, CHANNELSET_FROM_DMX, CHANNELSET_TO_DMX, CHANNELSET_SLOT_INDEX, "
    "CHANNELSET_SLOT_FROM, CHANNELSET_SLOT_TO, CHANNELSET_AUTO_CREATE, CHANNELFUNCTION_ID, "
    "CHANNELSET_ID "
    "FROM channeltype_table WHERE ACTUAL_UID > 0%1 "
    "ORDER BY CHANNELTYPE_INDEX, ACTUAL_UID, CHANNELFUNCTION_INDEX, CHANNELFUNCTION_SUBATTRIBUTE, "
    "CHANNELFUNCTION_ID, CHANNELSET_INDEX, rowid");

// " AND|WHERE column IN (?, …)" for `values`, each bound in turn.
QString inList(const QString &column, int values)
{
    QStringList marks;
    for (int i = 0; i < values; ++i)
        marks << QStringLiteral("?");
    return column + QStringLiteral(" IN (") + marks.join(u',') + u')';
}

// The record the reader makes for a function without sets, or for a channel without
// functions, carries no DMX range of a set. Every real set has one, whatever it is called: a
// set may well be named like the placeholder.
bool isPlaceholderSet(const ChannelRecord &r)
{
    return r.CHANNELSET_FROM_DMX.isEmpty() && r.CHANNELSET_TO_DMX.isEmpty();
}

bool isChannelWithoutFunctions(const ChannelRecord &r)
{
    if (r.CHANNELFUNCTION_WHEEL_NUMBER || !r.CHANNELFUNCTION_MIN_DMX_24.isEmpty()
        || !r.CHANNELFUNCTION_MAX_DMX_24.isEmpty())
        return false;
    for (const QString *value : {&r.CHANNELFUNCTION_FROM, &r.CHANNELFUNCTION_TO,
             &r.CHANNELFUNCTION_PHYSFROM, &r.CHANNELFUNCTION_PHYSTO,
             &r.CHANNELFUNCTION_SUBATTRIBUTE, &r.CHANNELFUNCTION_ATTRIBUTE_NAME,
             &r.CHANNELFUNCTION_FEATURE_NAME, &r.CHANNELFUNCTION_PRESETTYPE_NAME}) {
        if (!value->isEmpty())
            return false;
    }
    return isPlaceholderSet(r);
}

} // namespace

bool walkFixtureTree(
    SqlConnection &db, const FixtureTreeSteps &steps, const FixtureTreeScope *scope)
{
    // The walk of some channels names them as bound values.
    QString onlyChannels;
    SqlValues channelValues;
    if (scope) {
        if (scope->channels.isEmpty())
            return true;
        for (const qint64 uid : scope->channels)
            channelValues << uid;
        onlyChannels = QStringLiteral(" AND ")
            + inList(QStringLiteral("ACTUAL_UID"), int(channelValues.size()));
    }

    // The records stream past in file order: a channel or function stays open until a record
    // of another one arrives.
    bool channelOpen = false;
    bool functionOpen = false;
    qint32 channelIndex = 0;
    qint32 functionIndex = 0;
    qint64 channelUid = 0;
    QString functionSubattribute;
    std::optional<qint64> functionId;
    ChannelRecord::Reader reader;
    // The record being walked. A channel's or a function's first record is read whole; the
    // records of its further sets only as far as they differ from it, the keys and the set.
    ChannelRecord r;
    const SqlResult walked = guardedReadEach(
        db, kChannelWalk.arg(onlyChannels), channelValues, [&](const SqlStatement &row) {
            reader.readKeys(row, r);
            const qint32 typeIndex = r.CHANNELTYPE_INDEX;
            const qint32 recordFunctionIndex = r.CHANNELFUNCTION_INDEX;

            // A channel opens with its first record and a function with its first record in that
            // channel, whatever their set numbers: a function whose sets were all deleted, or
            // whose first set is a placeholder, must still appear in its own channel.
            const bool opensChannel
                = !channelOpen || typeIndex != channelIndex || r.ACTUAL_UID != channelUid;
            // A function is its identity: two functions of one sub-attribute (a shutter open
            // before and after its strobe) stay two, whatever their numbers say.
            const bool opensFunction = opensChannel || !functionOpen
                || recordFunctionIndex != functionIndex
                || r.CHANNELFUNCTION_SUBATTRIBUTE != functionSubattribute
                || r.CHANNELFUNCTION_ID != functionId;
            if (opensFunction)
                r = reader.read(row);
            else
                reader.readSet(row, r);
            const qint32 setIndex = r.CHANNELSET_INDEX;

            if (opensChannel) {
                if (functionOpen)
                    steps.endFunction();
                if (channelOpen)
                    steps.endChannel();
                functionOpen = false;
                channelOpen = true;
                channelIndex = typeIndex;
                channelUid = r.ACTUAL_UID;
                if (!steps.channel(r))
                    return false;
            }

            // A channel read from a file without any function is one record that carries the
            // channel only: the channel has no functions.
            if (opensChannel && isChannelWithoutFunctions(r))
                return true;

            if (opensFunction) {
                functionIndex = recordFunctionIndex;
                functionSubattribute = r.CHANNELFUNCTION_SUBATTRIBUTE;
                functionId = r.CHANNELFUNCTION_ID;
                // A function exports the ranges its own records carry: what is saved for its
                // sub-attribute only proposes ranges for functions yet to be made.
                if (functionOpen)
                    steps.endFunction();
                functionOpen = true;
                if (!steps.function(r, FunctionRanges::ofRecord(r)))
                    return false;
            }

            // The placeholder record of a function without sets, and records not numbered as a
            // set, are no sets.
            if (setIndex < 0 || isPlaceholderSet(r))
                return true;
            steps.set(r);
            return true;
        });
    if (!walked.ok)
        return false;
    if (functionOpen)
        steps.endFunction();
    if (channelOpen)
        steps.endChannel();
    return true;
}
