#pragma once

#include "ChannelRecord.h"

#include <QList>
#include <QSet>
#include <QString>

class SqlConnection;

// The list position and start-address box of one DMX channel row, as stamping writes them.
struct DmxRowStamp
{
    QString uid;
    bool startAddress = false;
};

// What a check of the channels finds about a number or an attribute.
enum class Uniqueness { Unchecked, Unique, Duplicate };
// Whether a channel of the fixture type carries an attribute.
enum class AttributeUse { Unknown, NotUsed, Used };

// The gateway to the working tables. Callers make a fresh controller, fill the properties an
// operation needs and call it; the controller keeps nothing between uses and works on the
// connection it is made with. Its 31 properties form one channel-set record of channeltype_table.
// It knows nothing of the editor's lists: callers pass what it needs and update the lists after.
class DBAccessController : public ChannelRecord
{
public:
    explicit DBAccessController(SqlConnection &db)
        : m_db(db)
    { }
    virtual ~DBAccessController() = default;

    // --- Writing ---
    // Inserts the properties as one channeltype_table record.
    virtual void CommitToDB();
    // Sets one column on every record of the channel `uid`.
    virtual void UpdateRecords(const QString &uid, const QString &column, const QString &value);
    // Sets one CHANNELFUNCTION_ column on every record of a function, in both working tables.
    virtual void UpdateSubattributeData(const QString &subattribute, const QString &attribute,
        const QString &column, const QString &value);
    // Rewrites a function's six ranges from the properties and records them as its newest
    // defaults. With CHANNELFUNCTION_ID set, only the records of that function are rewritten;
    // without, every record of the sub-attribute and attribute.
    virtual void UpdateSubAttributeDefaults();
    // Records the function's ranges in the properties as the newest saved version of its
    // sub-attribute and attribute: what a function of the pair made later starts with.
    void saveFunctionVersion();
    // Stamps list position (the index in `rows`) and start-address flag of every DMX row on
    // its channel's records.
    virtual void UpdateAllDmxRows(const QList<DmxRowStamp> &rows);
    // Deletes the records of the channel `uid` (the current channel).
    virtual void PreFlushDelete(const QString &uid);
    // Empties the three working tables.
    virtual void DeleteAllDBRows();

    // --- Renumbering ---
    // Channel index and DMX break of every channel in list order, function indexes by DMX
    // minimum and set indexes by first DMX value, all in one pass over the records.
    virtual void UpdateIndex01Type();
    // UpdateAllDmxRows(rows), then UpdateIndex01Type(): the renumbering reads the records in
    // the order the stamps give them, without gathering each channel's stamp first, when every
    // stamp was written and every channel with records is among them.
    void NumberAllRecords(const QList<DmxRowStamp> &rows);
    // Function indexes of one channel by ascending DMX minimum, then their sets.
    virtual void UpdateIndex02Function(const QString &typeIndex);
    // Set indexes of one function by ascending first DMX value.
    virtual void UpdateIndex03Set(const QString &typeIndex, const QString &functionIndex);

    // --- Reading ---
    virtual QString FindAttributeName(const QString &subattribute);
    virtual QString FindFeatureName(const QString &attribute);
    virtual QString FindPresetTypeName(const QString &attribute);
    virtual QString FindDmxBreakNumber(const QString &uid);
    // Saved versions of a function's defaults.
    virtual int GetSubAttributeCount(const QString &subattribute, const QString &attribute);
    // Loads the newest saved ranges of a function into the six range properties.
    virtual void GetSubAttributeData(const QString &subattribute, const QString &attribute);
    virtual QString GetSubAttributeDescription(const QString &subattribute);
    // "(s)", "(Hz)", "(%)", "(deg)", "(rpm)" or the empty text.
    virtual QString GetSubAttributePhysicalUnits(const QString &subattribute);
    // 8 or 16 by the channel's fine value; 0 when the function is not in the working tables.
    virtual int Lookup8Bit16Bit(const QString &subattribute, const QString &attribute);
    virtual bool LookupZoomExists();
    // Duplicate when two or more channels carry `attribute`; Unchecked for DUMMY (any number
    // allowed) and when the table could not be read.
    virtual Uniqueness DuplicateAttributeNameChecker(const QString &attribute);
    // Duplicate when two or more channels of DMX break `part` use `channel` as coarse or fine.
    virtual Uniqueness DuplicateCoarseFineChecker(const QString &channel, const QString &part);
    // Every (DMX break, channel number) pair that DuplicateCoarseFineChecker would call
    // Duplicate, from one query over the whole table, as "break:number" keys. `ok` is false
    // when the query failed (and the failure was reported).
    virtual QSet<QString> CollidingChannelNumbers(bool *ok = nullptr);
    static QString channelNumberKey(qint64 part, qint64 channel);
    // The attributes (upper case) that two or more channels use, DUMMY aside.
    virtual QSet<QString> SharedAttributes();

private:
    SqlConnection &m_db;
    // UpdateAllDmxRows(); false when a stamp could not be written.
    bool stampDmxRows(const QList<DmxRowStamp> &rows);
    // UpdateIndex01Type(); `stampedChannels` are the channels every record of which carries
    // its stamp, in the order of their stamps, or nullptr when that is not known.
    void renumberAll(const QList<qint64> *stampedChannels);
};

// Which attributes the fixture type already uses, for the channel dialog.
class AttributesAlreadyUsed
{
public:
    explicit AttributesAlreadyUsed(SqlConnection &db)
        : m_db(db)
    { }
    virtual ~AttributesAlreadyUsed() = default;

    bool COLORRGB1 = false;
    bool COLORRGB2 = false;
    bool COLORRGB3 = false;
    bool COLORRGB4 = false;
    bool COLORRGB5 = false;

    // Unknown when the table could not be read (the failure has been reported).
    virtual AttributeUse CheckAttributeAlreadyUsed(const QString &attribute);
    // Sets the COLORRGBn flags of the colour-mix attributes in use; never clears one.
    virtual void CheckUsedColours();

private:
    SqlConnection &m_db;
};
