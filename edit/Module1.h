#pragma once

#include "core/Platform.h"
#include "db/WorkingDatabase.h"

#include <QString>

// Application-wide state, alive for the whole run and never saved.
namespace Module1 {

// Where the channel and channel-set dialogs open next.
extern qint32 DmxMapWindowLocationLeft;
extern qint32 DmxMapWindowLocationTop;
// The feature group the channel dialog reopens on.
extern QString channelDialogTab;
// The last channel UID handed out; incremented before each use, so the first channel is 1001.
extern qint32 actualUID;
// The export destination the user chose.
extern QString chosenFolder;

// Puts every global back to its value at program start and drops the connection.
void resetGlobals();

// The question box of the platform.
Answer displayDialogBox(const QString &message, const QString &actionCaption,
    const QString &cancelCaption, const QString &alternateCaption, bool showAlternate);

} // namespace Module1

// The state a fresh run of the command-line tool starts in, on the working copy already open in
// Module1::myDB: no fixture, empty working tables, the globals as at start. For the same tools,
// between one fixture and the next; everything the previous one allocated is let go.
void startAfreshOnOpenWorkingCopy();
