#pragma once

#include "db/GelString.h"
#include "edit/FixtureEdits.h"

// "Done" of the scroller wizard: the frames become the gel string of the scroller channel
// `scrollerUid` (the one the wizard was opened for, whichever channel is current now): its
// wheel, on a wheel index no other function's wheel uses, and its sets in frame order, which
// replace the channel's sets. The channel becomes the current one. Refused, storing nothing,
// when that channel is gone or no longer a scroller; no frames store nothing. The command runs
// on the edit path and names the scroller channel, the one channel whose records it writes.
EditResult storeGelString(
    FixtureEdits &edits, const QString &scrollerUid, const QList<GelString::Frame> &frames);
