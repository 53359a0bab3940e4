#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class SqlConnection;

// The attributes the channel dialog offers, read from the reference table of preset types, and
// the physical range entries that some attributes ask for.
namespace AttributeCatalogue {

// The attribute names of one preset type, one per attribute (its first sub-attribute's row),
// most common first. `ok` is false when the query failed; the failure has then been reported
// as "DB Error: " with the engine's message and `names` is empty.
struct AttributeNames
{
    bool ok = false;
    QStringList names;
};

// Every attribute of `presetType`, or only those whose name contains `typed` when it is not
// empty. The typed text is taken literally: "%", "_" and "\" match themselves and a quote is
// just a character. Letter case does not matter.
AttributeNames attributesOf(
    SqlConnection &db, const QString &presetType, const QString &typed = QString());

// The LIKE pattern (with "\" as its escape character) that finds names containing `typed`.
QString containsPattern(const QString &typed);

// What one physical entry row shows: its caption, its units and the cue text that tells the
// default used when the entry is left empty.
struct PhysicalEntryRow
{
    QString label;
    QString units;
    QString placeholder;
};

// How the two physical entry rows follow the attribute. For PAN, TILT and ZOOM the rows given
// are shown and a row not given is left as it is; for any other attribute both rows are
// hidden and emptied.
struct PhysicalEntries
{
    bool shown = false;
    std::optional<PhysicalEntryRow> first;
    std::optional<PhysicalEntryRow> second;
};

// The physical entry rows for `attribute`, compared ignoring case.
PhysicalEntries physicalEntriesFor(const QString &attribute);

} // namespace AttributeCatalogue
