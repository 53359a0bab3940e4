#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

struct ChannelRecord;

// A channel function's encoder, physical and DMX ranges and its wheel, as text the way the
// working tables hold them.
struct FunctionRanges
{
    QString from;
    QString to;
    QString physFrom;
    QString physTo;
    QString minDmx24;
    QString maxDmx24;
    QString wheel;

    // The ranges a record of the function carries.
    static FunctionRanges ofRecord(const ChannelRecord &record);

    // The same six ranges (the wheel is not part of a function's own record).
    bool sameRanges(const FunctionRanges &other) const
    {
        return from == other.from && to == other.to && physFrom == other.physFrom
            && physTo == other.physTo && minDmx24 == other.minDmx24 && maxDmx24 == other.maxDmx24;
    }
};

// A function as the saved versions know it: its sub-attribute and attribute.
using FunctionKey = QPair<QString, QString>;

// The attribute a function is saved under: its own, or its channel's when the record never had
// one (a function the channel dialog made).
QString functionAttribute(const ChannelRecord &record);

// The ranges a function is shown and exported with. Saved versions (oldest first) hold the
// ranges of a function the panel or the channel defaults stored; a function never saved keeps
// its record's own. Where several functions share the key (several DUMMY channels, a shutter
// that opens before and after its strobe) each takes the newest version that matches its own
// record, and its own ranges when none does: a function edited on its own channel keeps what
// it was given, and no function takes another's ranges.
FunctionRanges effectiveRanges(
    const FunctionRanges &own, const QList<FunctionRanges> &versions, bool sharedKey);

// Every saved version of every function, indexed once, so that finding a function's effective
// ranges costs the same however many functions share its key (thousands of DUMMY channels, a
// channel with a function per step): the file's export stays linear in its functions.
class SavedFunctionVersions
{
public:
    // Adds the next newer version of the function `key`.
    void append(const FunctionKey &key, const FunctionRanges &ranges);
    // What effectiveRanges() gives for the versions of `key`.
    FunctionRanges effective(
        const FunctionKey &key, const FunctionRanges &own, bool sharedKey) const;

private:
    struct Versions
    {
        FunctionRanges newest;
        // The newest version with each set of six ranges, by those ranges.
        QHash<QString, FunctionRanges> newestWithRanges;
    };
    QHash<FunctionKey, Versions> m_versions;
};
