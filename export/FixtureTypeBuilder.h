#pragma once

#include <QList>
#include <QString>

#include <functional>

class XmlDocumentWriter;
struct ChannelRecord;
struct FunctionRanges;

// The whole-fixture values of the file, as the header shows them.
struct FixtureHeaderValues
{
    QString name;
    QString shortName;
    QString manufacturer;
    QString shortManufacturer;
    QString mode;
    QString fixtureClass;
    QString beamType;
    QString beamAngle;
    int beamIntensity = 0;
};

// Writes the fixture-type document (its "ORVO" root and everything in it) from the header
// values and the numbered records of the working tables into `document`, which has nothing
// written yet. The records are read as they are written, never all at once. False when a
// query failed; the failure has been reported and the document must not be used.
bool buildFixtureTypeDocument(const FixtureHeaderValues &header, XmlDocumentWriter &document);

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
bool walkFixtureTree(const FixtureTreeSteps &steps, const FixtureTreeScope *scope = nullptr);
