#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class SqlConnection;

// What a fixture file carried that the editor does not model (a function's user names, a
// channel's snap, a maker's macros, a 3D model), kept in the working copy with the element it
// came with, so that the export writes it back as it came. It is keyed by the identities of
// the elements, so it follows them through drags, renumbering and undo, and goes when they go.
namespace Kept {

// The kind of element something kept belongs to. Stored as its number: the numbers stay.
enum class Owner : int {
    Document = 0,
    FixtureType = 1,
    InfoItems = 2,
    Modules = 3,
    Module = 4,
    Channel = 5,
    Function = 6,
    Set = 7,
    Wheels = 8,
    Wheel = 9,
    Slot = 10,
};

// One kept thing: an attribute with its value, or an element whose XML is read when written.
struct Item
{
    qint64 rowId = 0;
    bool element = false;
    // An element: the identity or name of the written child it followed in the file; empty
    // when it came before the first.
    QString anchor;
    QString name;
    // An attribute's value; empty for an element.
    QString value;
};

// Stores an attribute of the element `owner`/`ownerId`; `order` is its place in the file.
void keepAttribute(SqlConnection &db, Owner owner, qint64 ownerId, qint64 order,
    const QString &name, const QString &value);
// Stores a whole element as XML text, with the number of its child elements and the attribute
// names it names (a macro step's attribute="SHUTTER").
void keepElement(SqlConnection &db, Owner owner, qint64 ownerId, qint64 order,
    const QString &anchor, const QString &name, const QString &xml, int parts = 0,
    const QStringList &refers = {});

// The names a console shows for a function, which a file may carry: the function's own, and
// the ones of its attribute, feature and preset. The technician edits them in the panel.
inline constexpr std::array<const char *, 4> kFunctionUserNames = {
    "subattribute_user_name",
    "attribute_user_name",
    "feature_user_name",
    "preset_user_name",
};
// The function's user names in the order above; empty for one it has none of. Nothing when
// the table could not be read.
std::optional<std::array<QString, 4>> functionUserNames(SqlConnection &db, qint64 functionId);
// Gives the element `owner`/`ownerId` the attribute `name` with `value`: in its place when it
// has it, else after its others; an empty value removes it. False when a write failed.
bool setAttribute(
    SqlConnection &db, Owner owner, qint64 ownerId, const QString &name, const QString &value);

// A kept element as the checks see it, without its XML.
struct ElementSummary
{
    Owner owner = Owner::Document;
    qint64 ownerId = 0;
    QString name;
    int parts = 0;
    QStringList refers;
};
// Every kept element, in file order. Nothing when the table could not be read.
std::optional<QList<ElementSummary>> elementSummaries(SqlConnection &db);
// Lets go of what was kept for channels, functions, sets, wheels and slots that have no record
// (a function the reader did not store): nothing would ever write it.
void forgetWhatNoElementHas(SqlConnection &db);

// Everything kept, by owner and in file order, without the elements' XML, for a writer that
// walks the fixture once.
class Index
{
public:
    // False when the table could not be read (reported as every read failure is).
    bool load(SqlConnection &db);
    QList<Item> attributes(Owner owner, qint64 ownerId) const;
    QList<Item> elements(Owner owner, qint64 ownerId) const;
    // Whether the owner keeps an element named `name` (its own Body, say).
    bool hasElement(Owner owner, qint64 ownerId, const QString &name) const;
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    static quint64 key(Owner owner, qint64 ownerId);
    QHash<quint64, QList<Item>> m_items;
};

// The XML of the kept element `rowId`; empty when it cannot be read (reported).
QString elementXml(SqlConnection &db, qint64 rowId);

} // namespace Kept
