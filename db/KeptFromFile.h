#pragma once

#include <QHash>
#include <QList>
#include <QString>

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
// Stores a whole element as XML text.
void keepElement(SqlConnection &db, Owner owner, qint64 ownerId, qint64 order,
    const QString &anchor, const QString &name, const QString &xml);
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
