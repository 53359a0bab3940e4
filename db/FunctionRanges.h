#pragma once

#include "core/GivenNumber.h"

#include <QString>

#include <optional>

struct ChannelRecord;

// A channel function's encoder and physical ranges (as the file or the technician wrote them),
// its DMX range and its wheel.
struct FunctionRanges
{
    QString from;
    QString to;
    QString physFrom;
    QString physTo;
    GivenNumber minDmx24;
    GivenNumber maxDmx24;
    std::optional<qint64> wheel;

    // The ranges a record of the function carries.
    static FunctionRanges ofRecord(const ChannelRecord &record);
    // Gives `record` these six ranges (its wheel stays as it is).
    void writeRangesInto(ChannelRecord &record) const;
};

// The attribute a function is saved under: its own, or its channel's when the record never had
// one (a function the channel dialog made).
QString functionAttribute(const ChannelRecord &record);
