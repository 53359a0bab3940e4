/*
 * Maps a column name in any letter case to the schema's own spelling, trying one column list after
 * another until one matches.
 */
#include "Schema.h"

namespace Schema {

namespace {

template <std::size_t N>
QString findIn(const std::array<const char *, N> &columns, const QString &name)
{
    for (const char *column : columns) {
        // The list's spelling is returned, not the caller's: "wheel_index" gives "WHEEL_INDEX".
        if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(column);
    }
    return QString();
}

} // namespace

QString knownColumn(const QString &name)
{
    QString column = findIn(kChannelTypeColumns, name);
    if (column.isEmpty())
        column = findIn(kChannelTypeWheelColumns, name);
    if (column.isEmpty())
        column = findIn(kChannelTypeIdentityColumns, name);
    if (column.isEmpty())
        column = findIn(kChannelFunctionColumns, name);
    // kChannelFunctionColumns does not hold these two, so they are matched against a list made
    // here.
    if (column.isEmpty())
        column = findIn(std::array<const char *, 2> {"CFT_CHANNELFUNCTION_WHEEL_NUMBER",
                            "CFT_CHANNELFUNCTION_WHEEL_INDEX"},
            name);
    if (column.isEmpty())
        column = findIn(kWheelColumns, name);
    return column;
}

} // namespace Schema
