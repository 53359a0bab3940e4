#pragma once

#include "core/Platform.h"

#include <QList>
#include <QString>

class SqlConnection;

// The parts of a scroller's gel string that need no window: the gels of the swatch books, the
// names frames take after their gel, the colour texts ("r g b") the lists show, and the gel
// string as the wheel table holds it. The scroller wizard, the edit path and the tests share
// them.
namespace GelString {

// The scroller channel's attribute and function, and the names its gel string is stored under.
inline constexpr const char *kAttribute = "SCROLLER";
inline constexpr const char *kSubattribute = "SCROLLERSELECT";
inline constexpr const char *kFeature = "COLORALL";
inline constexpr const char *kPresetType = "COLOR";

// One gel of a swatch book, as the gel list shows it.
struct Gel
{
    QString swatchBook;
    QString number;
    QString name;
    // "r g b", each 0-255.
    QString colour;
};

// One frame of a gel string, in string order.
struct Frame
{
    QString name;
    QString colour;

    bool operator==(const Frame &other) const
    {
        return name == other.name && colour == other.colour;
    }
};

// The gels whose number contains the digits of `search` (every other character is dropped, so
// a search of letters finds every gel), in the order the swatch book table holds them. `ok` is
// false when the table could not be read; the failure has then been reported.
QList<Gel> gelsMatching(SqlConnection &db, const QString &search, bool *ok = nullptr);

// The gels whose number holds the digits of `search` or whose name holds `search` (letter case
// aside, taken literally), as a technician looks a gel up by "106" or by "Primary Red"; at most
// `limit`, in the order the swatch book table holds them. Nothing for an empty search.
QList<Gel> gelsByNumberOrName(
    SqlConnection &db, const QString &search, int limit, bool *ok = nullptr);

// The gel string stored last, in stored order.
QList<Frame> storedFrames(SqlConnection &db, bool *ok = nullptr);

// The text without its non-digits; with `stripLeadingZero`, one leading "0" of what is left
// goes too ("R02" gives "2", "00" gives "0", "342" stays "342").
QString StripLettersAndZeros(const QString &text, bool stripLeadingZero);

// Field 1, 2 or 3 of the colour text for "Red", "Green" or "Blue" (any letter case), read as a
// number and given back as decimal text; the empty text for any other component.
QString GetIndividualRgbValue(const QString &colour, const QString &component);

// The name a frame takes after its gel: the swatch book's letter and the gel number for the
// books whose numbers the technicians know ("L106", "R2", "G105"), the gel's name otherwise.
QString frameName(const Gel &gel);

// The colour of a colour text, each part read as a number (missing parts 0) and kept within
// 0-255.
RgbColour colourFromText(const QString &colour);
QString colourText(const RgbColour &colour);
// Text on a fill this dark is drawn white: two of its components add up to less than 50.
bool wantsLightText(const RgbColour &colour);

// The wheel index a new gel string takes: the lowest that no wheel of another function uses,
// so that the scroller's wheel never merges with a gobo or colour wheel in the file. -1 when
// the wheel table could not be read.
int freeWheelIndex(SqlConnection &db);

} // namespace GelString
