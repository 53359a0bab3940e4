#pragma once

class FixtureDocument;

// What the user's pointer and keyboard do to the DMX channel list. Selecting a row makes it the
// current channel (FixtureDocument::followDmxSelection); these handlers only add what a click
// or focus adds to that.

// A click on (row, column).
void ListBoxDMXChannels_CellClick(FixtureDocument &document, int row, int column);
// Keyboard focus moved to (row, column).
void ListBoxDMXChannels_CellGotFocus(FixtureDocument &document, int row, int column);
