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

// A click on (row, column) of the channel set list: the row becomes the current set and the
// sub-attribute panel shows its sub-attribute.
void ListBoxChannelSets_CellClick(FixtureDocument &document, int row, int column);
// Keyboard focus moved to (row, column) of the channel set list: the current set follows.
void ListBoxChannelSets_CellGotFocus(FixtureDocument &document, int row, int column);
