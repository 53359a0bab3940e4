#pragma once

class FixtureDocument;

// Reloads the channel set list with the sets of the document's current channel (mUIDCurrent),
// in set order, with their wheel-slot colours, auto-create and default boxes.
void PopulateChannelSetListbox(FixtureDocument &document);
void PopulateChannelSetListbox();

// Loads the ranges of the current sub-attribute (mSubAttributeChannelSets within
// mAttributeNameDmxChannels) into the sub-attribute panel's values.
void populateSubAttContainer(FixtureDocument &document);
void populateSubAttContainer();
