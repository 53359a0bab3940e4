#pragma once

#include "GuardedSql.h"

#include <QList>
#include <QString>

#include <vector>

class SqlStatement;

// One channel-set record of channeltype_table: the channel, one of its functions and one set of
// that function. The store, the file reader and the file writer all pass records in this shape.
struct ChannelRecord
{
    QString ACTUAL_UID;
    QString CHANNELTYPE_INDEX;
    QString CHANNELTYPE_ATTRIBUTE_NAME;
    QString CHANNELTYPE_FEATURE_NAME;
    QString CHANNELTYPE_PRESETTYPE_NAME;
    QString CHANNELTYPE_COARSE_VALUE;
    QString CHANNELTYPE_FINE_VALUE;
    QString CHANNELTYPE_HIGHLIGHT_VALUE;
    QString CHANNELTYPE_DEFAULT;
    // Stored in the column CHANNELTYPE_PART.
    QString CHANNELTYPE_DMX_BREAK;
    QString CHANNELFUNCTION_INDEX;
    QString CHANNELFUNCTION_FROM;
    QString CHANNELFUNCTION_TO;
    QString CHANNELFUNCTION_MIN_DMX_24;
    QString CHANNELFUNCTION_MAX_DMX_24;
    QString CHANNELFUNCTION_PHYSFROM;
    QString CHANNELFUNCTION_PHYSTO;
    QString CHANNELFUNCTION_SUBATTRIBUTE;
    QString CHANNELFUNCTION_ATTRIBUTE_NAME;
    QString CHANNELFUNCTION_FEATURE_NAME;
    QString CHANNELFUNCTION_PRESETTYPE_NAME;
    QString CHANNELSET_INDEX;
    QString CHANNELSET_NAME;
    QString CHANNELSET_FROM_DMX;
    QString CHANNELSET_TO_DMX;
    QString CHANNELSET_SLOT_INDEX;
    QString CHANNELSET_SLOT_FROM;
    QString CHANNELSET_SLOT_TO;
    QString CHANNELSET_AUTO_CREATE;
    QString DMX_BREAK_FLAG;
    QString LISTBOX_INDEX;

    // The wheel the function's sets sit on (a scroller's gel string): its number as the file
    // names it, and its index in the wheel table.
    QString CHANNELFUNCTION_WHEEL_NUMBER;
    QString CHANNELFUNCTION_WHEEL_INDEX;

    // The identities of the record's function and set (empty on records that never had one:
    // the function is then known by its sub-attribute and DMX minimum, as before identities).
    QString CHANNELFUNCTION_ID;
    QString CHANNELSET_ID;

    // Whether the list position is written: a record read from a file has none until the next
    // stamping gives it one, and stays NULL until then.
    enum class ListPosition { Write, Leave };

    // Inserts the record. The result carries the failure message, which has also been reported.
    SqlResult insert(ListPosition listPosition = ListPosition::Write) const;

    // The records a query selects, by column name; columns the query lacks stay empty.
    static QList<ChannelRecord> fromRows(const SqlRows &rows);

    // Reads records one at a time from the rows of a query walked with guardedReadEach(), by
    // column name as fromRows() does. The columns are found at the first row; one reader
    // serves one query.
    class Reader
    {
    public:
        ChannelRecord read(const SqlStatement &row);

    private:
        // The column of each field, then of the wheel number; -1 where the query has none.
        std::vector<int> m_columns;
    };
};
