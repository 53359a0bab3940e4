#pragma once

#include "GuardedSql.h"
#include "core/GivenNumber.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class SqlConnection;

class SqlStatement;

// One channel-set record of channeltype_table: the channel, one of its functions and one set of
// that function. The store, the file reader and the file writer all pass records in this shape.
struct ChannelRecord
{
    // The numbers the program gives a record are numbers here and the break flag a flag; the
    // whole numbers a technician or a file gives are numbers that keep a file's own spelling
    // where it is no plain number, so that it goes back out unchanged. Names, and the encoder
    // and physical ranges (decimals written as the file wrote them), are text.
    qint64 ACTUAL_UID = 0;
    int CHANNELTYPE_INDEX = 0;
    QString CHANNELTYPE_ATTRIBUTE_NAME;
    QString CHANNELTYPE_FEATURE_NAME;
    QString CHANNELTYPE_PRESETTYPE_NAME;
    GivenNumber CHANNELTYPE_COARSE_VALUE;
    GivenNumber CHANNELTYPE_FINE_VALUE;
    GivenNumber CHANNELTYPE_HIGHLIGHT_VALUE;
    GivenNumber CHANNELTYPE_DEFAULT;
    // Stored in the column CHANNELTYPE_PART.
    int CHANNELTYPE_DMX_BREAK = 0;
    int CHANNELFUNCTION_INDEX = 0;
    QString CHANNELFUNCTION_FROM;
    QString CHANNELFUNCTION_TO;
    GivenNumber CHANNELFUNCTION_MIN_DMX_24;
    GivenNumber CHANNELFUNCTION_MAX_DMX_24;
    QString CHANNELFUNCTION_PHYSFROM;
    QString CHANNELFUNCTION_PHYSTO;
    QString CHANNELFUNCTION_SUBATTRIBUTE;
    QString CHANNELFUNCTION_ATTRIBUTE_NAME;
    QString CHANNELFUNCTION_FEATURE_NAME;
    QString CHANNELFUNCTION_PRESETTYPE_NAME;
    int CHANNELSET_INDEX = 0;
    QString CHANNELSET_NAME;
    GivenNumber CHANNELSET_FROM_DMX;
    GivenNumber CHANNELSET_TO_DMX;
    // The wheel slot the set shows, counted from 1 ("-" in the table for none).
    std::optional<qint64> CHANNELSET_SLOT_INDEX;
    QString CHANNELSET_SLOT_FROM;
    QString CHANNELSET_SLOT_TO;
    // The console makes a preset of the set (the table holds "false" where it does not).
    bool CHANNELSET_AUTO_CREATE = true;
    // The channel starts a DMX break ("yes" in the table).
    bool DMX_BREAK_FLAG = false;
    // None on a record read from a file, until the next stamping gives it one.
    std::optional<int> LISTBOX_INDEX;

    // The wheel the function's sets sit on (a scroller's gel string): its number as the file
    // names it, and its index in the wheel table.
    std::optional<qint64> CHANNELFUNCTION_WHEEL_NUMBER;
    std::optional<qint64> CHANNELFUNCTION_WHEEL_INDEX;

    // The identities of the record's function and set (none on records that never had one:
    // the function is then known by its sub-attribute and DMX minimum, as before identities).
    std::optional<qint64> CHANNELFUNCTION_ID;
    std::optional<qint64> CHANNELSET_ID;

    // An identity, a wheel or a slot number as a list cell or a file holds it (the empty text,
    // or any text that is no whole number, for none), and back.
    static std::optional<qint64> optionalNumber(const QString &text);
    static QString optionalNumberText(const std::optional<qint64> &number);

    // Inserts the record; a number it has none of is NULL. The result carries the failure
    // message, which has also been reported.
    SqlResult insert(SqlConnection &db) const;

    // The records a query selects, by column name; columns the query lacks stay empty (no
    // number, no flag).
    static QList<ChannelRecord> fromRows(const SqlRows &rows);

    // Reads records one at a time from the rows of a query walked with guardedReadEach(), by
    // column name as fromRows() does. The columns are found at the first row; one reader
    // serves one query.
    class Reader
    {
    public:
        ChannelRecord read(const SqlStatement &row);
        // Into `record`, only what tells the records of a channel, a function and a set apart
        // (the UID, the channel and function numbers, the sub-attribute and the function's
        // identity), or only what the set itself holds (its CHANNELSET_ columns): a walk that
        // has read a function's first record whole needs no more of the records after it.
        void readKeys(const SqlStatement &row, ChannelRecord &record);
        void readSet(const SqlStatement &row, ChannelRecord &record);

    private:
        void findColumns(const SqlStatement &row);
        void readColumns(
            const SqlStatement &row, ChannelRecord &record, const std::vector<std::size_t> &fields);
        // The column of each field, in the order of the record's columns; -1 where the query
        // has none.
        std::vector<int> m_columns;
        // The fields readKeys() and readSet() read.
        std::vector<std::size_t> m_keys;
        std::vector<std::size_t> m_set;
    };
};
