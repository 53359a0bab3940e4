#include "AttributeCatalogue.h"

#include "db/GuardedSql.h"

namespace AttributeCatalogue {

AttributeNames attributesOf(SqlConnection &db, const QString &presetType, const QString &typed)
{
    // Each attribute has exactly one row flagged as its first sub-attribute, so selecting those
    // lists every attribute once. The rowid keeps equally common attributes in the order the
    // reference data gives them.
    QString sql = QStringLiteral("SELECT ATTRIBUTE_NAME FROM presettypes_table"
                                 " WHERE PRESETTYPE_NAME = ? AND FIRSTSUBATTRIBUTE = ?");
    SqlValues values {presetType, QStringLiteral("True")};
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" AND ATTRIBUTE_NAME LIKE ? ESCAPE '\\'");
        values.append(containsPattern(typed.toUpper()));
    }
    sql += QStringLiteral(" ORDER BY COMMON DESC, rowid ASC");

    const SqlRows rows = guardedRead(db, sql, values);
    AttributeNames result;
    result.ok = rows.ok;
    if (!rows.ok)
        return result;
    result.names.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
        result.names.append(rows.value(row, QStringLiteral("ATTRIBUTE_NAME")));
    return result;
}

QString containsPattern(const QString &typed)
{
    // The user types a piece of a name, never a pattern: the escape character goes first so the
    // escapes added for the wildcards are not escaped again.
    QString literal = typed;
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    literal.replace(QLatin1Char('%'), QLatin1String("\\%"));
    literal.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + literal + QLatin1Char('%');
}

PhysicalEntries physicalEntriesFor(const QString &attribute)
{
    // The cue texts are the defaults the channel's default ranges take from an empty entry.
    const QString degrees = QStringLiteral("(degrees)");
    PhysicalEntries entries;
    if (attribute.compare(QLatin1String("PAN"), Qt::CaseInsensitive) == 0) {
        entries.shown = true;
        entries.first = PhysicalEntryRow {
            QStringLiteral("Total physical range of Pan:"), degrees, QStringLiteral("540")};
    } else if (attribute.compare(QLatin1String("TILT"), Qt::CaseInsensitive) == 0) {
        entries.shown = true;
        entries.first = PhysicalEntryRow {
            QStringLiteral("Total physical range of Tilt:"), degrees, QStringLiteral("270")};
    } else if (attribute.compare(QLatin1String("ZOOM"), Qt::CaseInsensitive) == 0) {
        entries.shown = true;
        entries.first = PhysicalEntryRow {
            QStringLiteral("Zoom angle when Dmx value is minimum:"), degrees, QStringLiteral("14")};
        entries.second = PhysicalEntryRow {
            QStringLiteral("Zoom angle when Dmx value is maximum:"), degrees, QStringLiteral("55")};
    }
    return entries;
}

} // namespace AttributeCatalogue
