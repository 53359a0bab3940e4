#pragma once

class FixtureDocument;

// "New FixtureType": empties the fixture type without asking. The working tables, both lists
// and the sub-attribute panel are cleared, the warnings lowered, and name, manufacturer and
// mode emptied; short names, class, beam type, intensity and beam angle are kept.
void newFixtureType(FixtureDocument &document);
