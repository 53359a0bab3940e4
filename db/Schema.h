#pragma once

#include <QLatin1String>
#include <QString>

#include <array>

// Table and column names are the only identifiers statements are built from; they come from
// these lists and never from data.
namespace Schema {

inline constexpr const char *kChannelTypeTable = "channeltype_table";
inline constexpr const char *kChannelFunctionTable = "channelfunction_table";
inline constexpr const char *kWheelTable = "wheel_table";
inline constexpr const char *kKeptTable = "kept_table";
inline constexpr const char *kPresetTypesTable = "presettypes_table";
inline constexpr const char *kFeatureDescriptionsTable = "featuredescriptions_table";
inline constexpr const char *kSwatchbookTable = "swatchbook_table";

// The working tables, in the order they are emptied.
inline constexpr std::array<const char *, 4> kWorkingTables
    = {kChannelTypeTable, kChannelFunctionTable, kWheelTable, kKeptTable};
inline constexpr std::array<const char *, 3> kReferenceTables
    = {kPresetTypesTable, kFeatureDescriptionsTable, kSwatchbookTable};

// One channel-set record, in insert order.
inline constexpr std::array<const char *, 31> kChannelTypeColumns = {
    "ACTUAL_UID",
    "CHANNELTYPE_INDEX",
    "CHANNELTYPE_ATTRIBUTE_NAME",
    "CHANNELTYPE_FEATURE_NAME",
    "CHANNELTYPE_PRESETTYPE_NAME",
    "CHANNELTYPE_COARSE_VALUE",
    "CHANNELTYPE_FINE_VALUE",
    "CHANNELTYPE_HIGHLIGHT_VALUE",
    "CHANNELTYPE_DEFAULT",
    "CHANNELTYPE_PART",
    "CHANNELFUNCTION_INDEX",
    "CHANNELFUNCTION_FROM",
    "CHANNELFUNCTION_TO",
    "CHANNELFUNCTION_MIN_DMX_24",
    "CHANNELFUNCTION_MAX_DMX_24",
    "CHANNELFUNCTION_PHYSFROM",
    "CHANNELFUNCTION_PHYSTO",
    "CHANNELFUNCTION_SUBATTRIBUTE",
    "CHANNELFUNCTION_ATTRIBUTE_NAME",
    "CHANNELFUNCTION_FEATURE_NAME",
    "CHANNELFUNCTION_PRESETTYPE_NAME",
    "CHANNELSET_INDEX",
    "CHANNELSET_NAME",
    "CHANNELSET_FROM_DMX",
    "CHANNELSET_TO_DMX",
    "CHANNELSET_SLOT_INDEX",
    "CHANNELSET_SLOT_FROM",
    "CHANNELSET_SLOT_TO",
    "CHANNELSET_AUTO_CREATE",
    "DMX_BREAK_FLAG",
    "LISTBOX_INDEX",
};

// The two wheel columns a scroller function carries besides the record above.
inline constexpr std::array<const char *, 2> kChannelTypeWheelColumns
    = {"CHANNELFUNCTION_WHEEL_NUMBER", "CHANNELFUNCTION_WHEEL_INDEX"};

// The identities of a record's function and set: numbers that no edit changes while the function
// or set exists.
inline constexpr std::array<const char *, 2> kChannelTypeIdentityColumns
    = {"CHANNELFUNCTION_ID", "CHANNELSET_ID"};

// A function's saved defaults, in insert order; each is "CFT_" + a channeltype column.
inline constexpr std::array<const char *, 11> kChannelFunctionColumns = {
    "CFT_CHANNELFUNCTION_INDEX",
    "CFT_CHANNELFUNCTION_FROM",
    "CFT_CHANNELFUNCTION_TO",
    "CFT_CHANNELFUNCTION_MIN_DMX_24",
    "CFT_CHANNELFUNCTION_MAX_DMX_24",
    "CFT_CHANNELFUNCTION_PHYSFROM",
    "CFT_CHANNELFUNCTION_PHYSTO",
    "CFT_CHANNELFUNCTION_SUBATTRIBUTE",
    "CFT_CHANNELFUNCTION_ATTRIBUTE_NAME",
    "CFT_CHANNELFUNCTION_FEATURE_NAME",
    "CFT_CHANNELFUNCTION_PRESETTYPE_NAME",
};

inline constexpr std::array<const char *, 10> kWheelColumns = {
    "WHEEL_INDEX",
    "WHEEL_SUBATTRIBUTE",
    "WHEEL_ATTRIBUTE_NAME",
    "WHEEL_FEATURE_NAME",
    "WHEEL_PRESETTYPE_NAME",
    "WHEEL_SLOT_INDEX",
    "WHEEL_SLOT_MEDIA_RED",
    "WHEEL_SLOT_MEDIA_GREEN",
    "WHEEL_SLOT_MEDIA_BLUE",
    "WHEEL_SLOT_MEDIA_NAME",
};

// The identities of a wheel and a slot read from a file.
inline constexpr std::array<const char *, 2> kWheelIdentityColumns = {"WHEEL_ID", "WHEEL_SLOT_ID"};

// What a file carried that the editor does not model, in insert order.
inline constexpr std::array<const char *, 8> kKeptColumns = {
    "KEPT_OWNER",
    "KEPT_OWNER_ID",
    "KEPT_ORDER",
    "KEPT_ANCHOR",
    "KEPT_NAME",
    "KEPT_VALUE",
    "KEPT_PARTS",
    "KEPT_REFERS",
};

// "INSERT INTO table (c1, c2, …) VALUES (?, ?, …)" for the first `count` columns of a list.
template <std::size_t N>
QString insertStatement(
    const char *table, const std::array<const char *, N> &columns, std::size_t count = N)
{
    QString names;
    QString placeholders;
    for (std::size_t i = 0; i < count && i < N; ++i) {
        if (i > 0) {
            names += QLatin1String(", ");
            placeholders += QLatin1String(", ");
        }
        names += QLatin1String(columns[i]);
        placeholders += u'?';
    }
    return QLatin1String("INSERT INTO ") + QLatin1String(table) + QLatin1String(" (") + names
        + QLatin1String(") VALUES (") + placeholders + u')';
}

// The column of the fixed lists above whose name equals `name` (letter case ignored), or an
// empty text when there is none. Statements that take a column from a caller go through this.
QString knownColumn(const QString &name);

} // namespace Schema

// The key the shipped database is encrypted with; set by the build.
QString shippedDatabaseKey();
