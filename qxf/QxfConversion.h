#pragma once

#include "QxfDefinition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SqlConnection;

// Turns one mode of a QLC+ fixture definition into a fixture type: a fixture-type file as an
// export writes it, which the import then reads as it reads any other, and a report of what
// became of every channel.
namespace Qxf {

// A mode as the mode choice and `rigwright-cli modes` list it.
struct ModeSummary
{
    QString name;
    int channelCount = 0;
};
QList<ModeSummary> modeSummaries(const Definition &definition);

// The mode a command line asked for: `requested` when given (an error names the modes when it
// does not exist), the only mode when there is one, and an error listing the modes otherwise.
struct ModeChoice
{
    QString mode;
    QString error;
};
ModeChoice chooseMode(const Definition &definition, const std::optional<QString> &requested);

// "Name (12 channels)", the way a mode is offered in the editor and listed by the tool.
QString modeCaption(const ModeSummary &mode);

struct Conversion
{
    bool ok = false;
    // Why the conversion failed: the mode does not exist, or the attribute catalogue could
    // not be read (that failure has been reported as every database failure is).
    QString error;
    // A whole fixture-type file, well-formed, for the import.
    QByteArray fixtureFile;
    // One line per channel of the mode, in DMX order, then one line per header value the
    // definition does not give.
    QStringList report;

    // Counts for a survey of many definitions.
    int channels = 0;
    // Channels that became the fine channel of another.
    int fineChannels = 0;
    // Channels of the second and later heads.
    int laterHeadChannels = 0;
    // Channels outside the later heads, not fine, that have an attribute other than DUMMY.
    int mappedChannels = 0;
    // Channels outside the later heads, not fine, left as DUMMY.
    int dummyChannels = 0;
};

// Converts the mode `modeName` of `definition`. Reads the attribute catalogue of the working
// copy behind `db`; changes nothing.
Conversion convert(SqlConnection &db, const Definition &definition, const QString &modeName);
// Converts `mode`, one of the modes of `definition`: a definition may name two modes alike.
Conversion convert(SqlConnection &db, const Definition &definition, const Mode &mode);

} // namespace Qxf
