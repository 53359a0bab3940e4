#pragma once

class FixtureDocument;

// What selecting a DMX channel does to the document: it becomes the current channel and the
// channel set list and sub-attribute panel show its sets.

// A click on (row, column).
void ListBoxDMXChannels_CellClick(FixtureDocument &document, int row, int column);
// Keyboard focus moved to (row, column).
void ListBoxDMXChannels_CellGotFocus(FixtureDocument &document, int row, int column);
// The selection changed (the buttons' enabled state is the window's business).
void ListBoxDMXChannels_SelectionChanged(FixtureDocument &document);
