/*
 * Turns events of the DMX channel list into document state: the picked row, column and UID are
 * noted, and a click or selection change then rebuilds the channel set list and the sub-attribute
 * panel. The fields are set before the rebuild.
 */
#include "DmxChannelList.h"

#include "ChannelSetList.h"
#include "FixtureDocument.h"

void ListBoxDMXChannels_CellClick(FixtureDocument &document, int row, int column)
{
    const ListTable &dmx = document.ListBoxDMXChannels();
    const ListTable &sets = document.ListBoxChannelSets();
    document.mRowDmxChannels = row;
    document.mColumnDmxChannels = column;
    document.mAttributeNameDmxChannels = dmx.cellText(row, DmxColumn::Attribute);
    document.mAttributeCoarseDmxChannels = dmx.cellText(row, DmxColumn::Coarse);
    document.mAttributeFineDmxChannels = dmx.cellText(row, DmxColumn::Fine);
    // The sub-attribute comes from the set list as it stands before the reload.
    document.mSubAttributeChannelSets = sets.cellText(0, SetColumn::SubAttribute);
    document.mUIDCurrent = dmx.cellText(row, DmxColumn::UID);
    PopulateChannelSetListbox(document);
    populateSubAttContainer(document);
    document.ListBoxDMXChannels().repaint();
}

// Notes only the position and UID; the attribute fields and the set list stay as they were.
void ListBoxDMXChannels_CellGotFocus(FixtureDocument &document, int row, int column)
{
    document.mRowDmxChannels = row;
    document.mColumnDmxChannels = column;
    document.mUIDCurrent = document.ListBoxDMXChannels().cellText(row, DmxColumn::UID);
}

void ListBoxDMXChannels_SelectionChanged(FixtureDocument &document)
{
    const ListTable &sets = document.ListBoxChannelSets();
    // An empty set list keeps the earlier sub-attribute here, whereas a click would overwrite it
    // with empty text.
    if (sets.rowCount() > 0)
        document.mSubAttributeChannelSets = sets.cellText(0, SetColumn::SubAttribute);
    PopulateChannelSetListbox(document);
    populateSubAttContainer(document);
}
