#pragma once

#include <QList>

#include <functional>

class SqlConnection;
struct ChannelRecord;
struct FunctionRanges;

// The steps of a walk through the fixture's channels in file order, as the export writes them:
// a channel, each of its functions with the ranges the export gives it (those its own records
// carry), and each function's sets; every channel and function is ended before
// the next begins. A step that answers false ends the walk.
struct FixtureTreeSteps
{
    std::function<bool(const ChannelRecord &)> channel;
    std::function<bool(const ChannelRecord &, const FunctionRanges &)> function;
    // A set's record carries its own CHANNELSET_ columns; its channel's and function's columns
    // are those of its function's first record.
    std::function<void(const ChannelRecord &)> set;
    std::function<void()> endFunction;
    std::function<void()> endChannel;
};

// A walk through some channels only, for a reader that keeps the others from an earlier walk.
// What a channel exports depends on its own records alone.
struct FixtureTreeScope
{
    // The UIDs of the channels walked.
    QList<qint64> channels;
};

// Walks the numbered records of the working tables with one statement; with `scope`, only the
// channels it names. False when a
// query failed or a step answered false.
bool walkFixtureTree(
    SqlConnection &db, const FixtureTreeSteps &steps, const FixtureTreeScope *scope = nullptr);
