/*
 * Looks up gels in swatchbook_table and stored frames in wheel_table, names frames, and converts
 * colours between text and numbers. The lookups read through guardedRead and report failure
 * through the optional ok, because an empty list alone could also mean that nothing matched. A
 * colour travels as red, green and blue separated by single spaces: joinedColour builds that text,
 * and colourFromText and GetIndividualRgbValue split it, so the three must agree on the format.
 * Nothing is kept between calls.
 */
#include "GelString.h"

#include "core/TextNumber.h"
#include "db/AttributeCatalogue.h"
#include "db/GuardedSql.h"

#include <QSet>
#include <QStringList>

namespace GelString {

namespace {

// Only the ASCII digits 0 to 9 pass, in their order and with their zeros: "R-02b" gives "02".
QString digitsOf(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

QString joinedColour(const QString &red, const QString &green, const QString &blue)
{
    return red + u' ' + green + u' ' + blue;
}

int component(qint64 value)
{
    // Bounding in qint64 before narrowing keeps a huge number from wrapping in int: 300 gives 255
    // and -5 gives 0.
    return int(qBound(qint64(0), value, qint64(255)));
}

} // namespace

// A search without digits makes the pattern %%, which matches every row whose GEL_KEY is not null.
QList<Gel> gelsMatching(SqlConnection &db, const QString &search, bool *ok)
{
    // Only digits reach the pattern, and as a bound value: what is typed can neither change the
    // statement nor add wildcards of its own.
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT GELPOOL_NAME, GEL_KEY, GEL_NAME, RED, GREEN, BLUE FROM "
                       "swatchbook_table WHERE GEL_KEY LIKE ?"),
        {QString(u'%' + digitsOf(search) + u'%')});
    if (ok)
        *ok = rows.ok;
    QList<Gel> gels;
    gels.reserve(rows.rowCount());
    for (const QStringList &row : rows.rows)
        gels.append(
            {row.at(0), row.at(1), row.at(2), joinedColour(row.at(3), row.at(4), row.at(5))});
    return gels;
}

QList<Gel> gelsByNumberOrName(SqlConnection &db, const QString &search, int limit, bool *ok)
{
    const QString typed = search.trimmed();
    // Without digits the number pattern would match the whole table, so the statement's first test
    // turns that half off and only the name decides.
    const QString digits = digitsOf(typed);
    // Set before the early return, so that blank input reads as a success without gels.
    if (ok)
        *ok = true;
    if (typed.isEmpty())
        return {};
    // Both patterns are bound values, the name's with its wildcards escaped: what is typed is
    // looked for as it stands.
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT GELPOOL_NAME, GEL_KEY, GEL_NAME, RED, GREEN, BLUE FROM "
                       "swatchbook_table WHERE (? <> '' AND GEL_KEY LIKE ?) OR "
                       "GEL_NAME LIKE ? ESCAPE '\\' LIMIT ?"),
        {digits, QString(u'%' + digits + u'%'), AttributeCatalogue::containsPattern(typed), limit});
    if (ok)
        *ok = rows.ok;
    QList<Gel> gels;
    gels.reserve(rows.rowCount());
    for (const QStringList &row : rows.rows)
        gels.append(
            {row.at(0), row.at(1), row.at(2), joinedColour(row.at(3), row.at(4), row.at(5))});
    return gels;
}

QList<Frame> storedFrames(SqlConnection &db, bool *ok)
{
    const SqlRows rows = guardedRead(db,
        QStringLiteral(
            "SELECT WHEEL_SLOT_MEDIA_NAME, WHEEL_SLOT_MEDIA_RED, WHEEL_SLOT_MEDIA_GREEN, "
            "WHEEL_SLOT_MEDIA_BLUE FROM wheel_table WHERE WHEEL_ATTRIBUTE_NAME = ? "
            "ORDER BY rowid"),
        {QString::fromLatin1(kAttribute)});
    if (ok)
        *ok = rows.ok;
    QList<Frame> frames;
    frames.reserve(rows.rowCount());
    for (const QStringList &row : rows.rows)
        frames.append({row.at(0), joinedColour(row.at(1), row.at(2), row.at(3))});
    return frames;
}

QString StripLettersAndZeros(const QString &text, bool stripLeadingZero)
{
    QString digits = digitsOf(text);
    // One zero goes at most: "005" gives "05".
    if (stripLeadingZero && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits;
}

QString GetIndividualRgbValue(const QString &colour, const QString &component)
{
    static const QStringList components
        = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
    const int field = int(components.indexOf(component.toLower()));
    // An unknown component name gives a null string, not a zero.
    if (field < 0)
        return QString();
    // For "12 200 7" and "Green" the field is 1 and the result "200"; unlike in colourFromText,
    // the number is not limited to 0 to 255.
    return QString::number(numberFromText(colour.split(u' ').value(field)));
}

QString frameName(const Gel &gel)
{
    const auto isBook = [&gel](const char *book) {
        return gel.swatchBook.compare(QLatin1String(book), Qt::CaseInsensitive) == 0;
    };
    if (isBook("Lee"))
        return u'L' + gel.number;
    // Supergel is Rosco's too, and its frames carry the same letter.
    if (isBook("Roscolux") || isBook("Supergel"))
        return u'R' + StripLettersAndZeros(gel.number, true);
    if (isBook("GamColor"))
        return u'G' + StripLettersAndZeros(gel.number, false);
    return gel.name;
}

RgbColour colourFromText(const QString &colour)
{
    const QStringList parts = colour.split(u' ');
    return {component(numberFromText(parts.value(0))), component(numberFromText(parts.value(1))),
        component(numberFromText(parts.value(2)))};
}

QString colourText(const RgbColour &colour)
{
    return joinedColour(
        QString::number(colour.red), QString::number(colour.green), QString::number(colour.blue));
}

bool wantsLightText(const RgbColour &colour)
{
    constexpr int kDark = 50;
    // One dark pair is enough, however bright the third component: 255 0 0 wants light text
    // because green and blue add up to 0. A sum of exactly 50 no longer counts as dark.
    return colour.red + colour.green < kDark || colour.red + colour.blue < kDark
        || colour.green + colour.blue < kDark;
}

int freeWheelIndex(SqlConnection &db)
{
    // IS NOT also keeps rows whose sub-attribute is null, which <> would drop. Rows carrying
    // kSubattribute are left out, so an index that only they hold counts as free.
    const SqlRows rows = guardedRead(db,
        QStringLiteral("SELECT DISTINCT WHEEL_INDEX FROM wheel_table WHERE "
                       "WHEEL_SUBATTRIBUTE IS NOT ?"),
        {QString::fromLatin1(kSubattribute)});
    // Every real index is 0 or more, so -1 can only mean that the read failed.
    if (!rows.ok)
        return -1;
    QSet<qint64> used;
    for (const QStringList &row : rows.rows)
        used.insert(numberFromText(row.at(0)));
    // Takes the lowest gap: with 0, 1 and 3 in use the result is 2, and with none in use it is 0.
    int index = 0;
    while (used.contains(index))
        ++index;
    return index;
}

} // namespace GelString
