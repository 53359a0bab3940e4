#include "DmxChannelList.h"

#include "FixtureDocument.h"

void ListBoxDMXChannels_CellClick(FixtureDocument &document, int row, int column)
{
    ListTable &dmx = document.ListBoxDMXChannels();
    if (row < 0 || row >= dmx.rowCount())
        return;
    document.mColumnDmxChannels = column;
    // The selection makes the row current; a click on the row already selected reloads it.
    if (dmx.listIndex() == row)
        document.followDmxSelection();
    else
        dmx.setListIndex(row);
}

void ListBoxDMXChannels_CellGotFocus(FixtureDocument &document, int row, int column)
{
    document.mRowDmxChannels = row;
    document.mColumnDmxChannels = column;
    document.mUIDCurrent = document.ListBoxDMXChannels().cellText(row, DmxColumn::UID);
}
