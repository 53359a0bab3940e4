#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class FixtureDocument;
class SqlConnection;

// What the records of each channel carry after the last derived pass: the numbers the pass
// gives them (list position, break flag, channel index, DMX break) and what the checks look at
// (attribute, coarse and fine channel). With it the pass after a command reads and writes only
// the channels the command touched; the break tags, the collision check and the
// shared-attribute check come from memory.
//
// A channel whose numbers an edit moved without touching it (every channel after a deleted
// one, or after a new DMX break) keeps its records as they are: the mirror holds the numbers it
// is to carry, and settle() writes them when a reader of the whole table (the export, the
// recovery copy) needs them. A command then costs what it names, not what stands after it.
//
// The mirror is trusted only as long as every record belongs to exactly one row of the DMX list
// and every channel's records agree on their numbers, as a whole pass leaves them. Anything
// else (a row without a UID, records of no row, a failed statement) makes the next pass a whole
// one again.
class StoredChannels
{
public:
    // Reads the mirror from the working table after a whole pass; false (and not usable) when
    // the table is not in the shape the mirror needs.
    bool load(const FixtureDocument &document);
    void forget() { m_usable = false; }
    bool usable() const { return m_usable; }

    // The pass after a command that wrote the records of the channels `touched` only (and
    // otherwise changed the DMX list's rows, order or start-address boxes): re-reads those
    // channels, numbers their records and stamps the numbers that moved on the others;
    // applyToList() then marks the list. False when the mirror cannot follow: the caller then
    // runs the whole pass.
    bool followEdit(FixtureDocument &document, const QSet<QString> &touched);

    // Writes the numbers the edits since the last settling moved onto the records of the
    // channels they moved. False when the mirror does not know what the records carry (it is
    // not usable, or the tables were put back by an undo or redo): the caller then numbers the
    // whole table.
    bool settle(SqlConnection &db);
    // Whether every record carries the numbers the mirror holds.
    bool settled() const { return m_usable && !m_recordsUnknown && m_unsettled.isEmpty(); }
    // The tables were put back to another state (undo, redo): the numbers the mirror holds are
    // right for that state, but which of them the records carry is no longer known.
    void recordsPutBack() { m_recordsUnknown = true; }

    // The break tags, the collision marks and the warning flags, from the mirror.
    void applyToList(FixtureDocument &document) const;

private:
    // The numbers every record of a channel carries.
    struct Numbers
    {
        int listIndex = 0;
        // The channel starts a DMX break.
        bool breakFlag = false;
        int typeIndex = 0;
        int part = 0;

        bool operator==(const Numbers &other) const
        {
            return listIndex == other.listIndex && breakFlag == other.breakFlag
                && typeIndex == other.typeIndex && part == other.part;
        }
        bool operator!=(const Numbers &other) const { return !(*this == other); }
    };
    // One distinct (attribute, coarse, fine) a channel's records carry; a number that is not
    // an integer in the table takes part in no collision.
    struct Identity
    {
        QString attribute;
        std::optional<qint64> coarse;
        std::optional<qint64> fine;

        bool operator==(const Identity &other) const
        {
            return attribute == other.attribute && coarse == other.coarse && fine == other.fine;
        }
    };
    struct Channel
    {
        Numbers numbers;
        QList<Identity> identities;
    };

    // The UIDs of the DMX list in row order; none when a row has no UID or repeats one.
    static std::optional<QList<qint64>> listedChannels(const FixtureDocument &document);
    // Whether every channel of the mirror stands among `uids`.
    bool allListed(const QList<qint64> &uids) const;
    // Writes the numbers of an untouched channel that differ between `was` and `now`.
    static void stampMoved(SqlConnection &db, qint64 uid, const Numbers &was, const Numbers &now);
    // Gives the records of a touched channel (as read) the channel's numbers and their
    // function and set numbers, writing only the records that differ, and mirrors the channel.
    void renumberChannel(
        SqlConnection &db, qint64 uid, const QList<QStringList> &records, const Numbers &numbers);

    QHash<qint64, Channel> m_channels;
    // The channels whose records still carry other numbers than the mirror's, with the
    // numbers they carry.
    QHash<qint64, Numbers> m_unsettled;
    bool m_recordsUnknown = false;
    bool m_usable = false;
};
