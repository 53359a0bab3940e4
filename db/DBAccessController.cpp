#include "DBAccessController.h"

#include "GuardedSql.h"
#include "Schema.h"
#include "SqlConnection.h"
#include "core/TextNumber.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

const QString kYes = QStringLiteral("yes");

// A column name from the fixed lists, or a message in the engine's words and the empty text.
QString checkedColumn(SqlConnection &db, const QString &column)
{
    const QString known = Schema::knownColumn(column);
    if (known.isEmpty())
        reportSqlFailure(db, QStringLiteral("Error: no such column: ") + column);
    return known;
}

// Range values of a function's defaults are numbers in the statement. A value that is no
// number leaves its placeholder out, so the engine rejects the update with its own message.
bool isNumberLiteral(const QString &value)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    return number.match(value).hasMatch();
}

QVariant numberValue(const QString &value)
{
    const QString trimmed = value.trimmed();
    bool isInteger = false;
    const qlonglong integer = trimmed.toLongLong(&isInteger);
    if (isInteger)
        return QVariant(integer);
    return QVariant(trimmed.toDouble());
}

} // namespace

void DBAccessController::CommitToDB()
{
    insert(m_db);
}

void DBAccessController::UpdateRecords(
    const QString &uid, const QString &column, const QString &value)
{
    const QString known = checkedColumn(m_db, column);
    if (known.isEmpty())
        return;
    // Records that already hold the value are not written again; the result is the same and a
    // stamp after a small change then costs reads only.
    guardedWrite(m_db,
        QStringLiteral("UPDATE channeltype_table SET ") + known
            + QStringLiteral(" = ? WHERE ACTUAL_UID = ") + bareNumberPlaceholder(uid)
            + QStringLiteral(" AND ") + known + QStringLiteral(" IS NOT ?"),
        {value, numberFromText(uid), value});
}

void DBAccessController::UpdateSubattributeData(const QString &subattribute,
    const QString &attribute, const QString &column, const QString &value)
{
    const QString known = checkedColumn(m_db, column);
    if (known.isEmpty())
        return;
    guardedWrite(m_db,
        QStringLiteral("UPDATE channeltype_table SET ") + known
            + QStringLiteral(" = ? WHERE (CHANNELFUNCTION_SUBATTRIBUTE = ?) AND "
                             "(CHANNELFUNCTION_ATTRIBUTE_NAME = ?)"),
        {value, subattribute, attribute});
    const QString twin = checkedColumn(m_db, QStringLiteral("CFT_") + known);
    if (twin.isEmpty())
        return;
    guardedWrite(m_db,
        QStringLiteral("UPDATE channelfunction_table SET ") + twin
            + QStringLiteral(" = ? WHERE (CFT_CHANNELFUNCTION_SUBATTRIBUTE = ?) AND "
                             "(CFT_CHANNELFUNCTION_ATTRIBUTE_NAME = ?)"),
        {value, subattribute, attribute});
}

void DBAccessController::UpdateSubAttributeDefaults()
{
    const QString minDmx = CHANNELFUNCTION_MIN_DMX_24.text();
    const QString maxDmx = CHANNELFUNCTION_MAX_DMX_24.text();
    const std::pair<const char *, const QString *> ranges[] = {
        {"CHANNELFUNCTION_FROM", &CHANNELFUNCTION_FROM},
        {"CHANNELFUNCTION_TO", &CHANNELFUNCTION_TO},
        {"CHANNELFUNCTION_MIN_DMX_24", &minDmx},
        {"CHANNELFUNCTION_MAX_DMX_24", &maxDmx},
        {"CHANNELFUNCTION_PHYSFROM", &CHANNELFUNCTION_PHYSFROM},
        {"CHANNELFUNCTION_PHYSTO", &CHANNELFUNCTION_PHYSTO},
    };
    QStringList assignments;
    SqlValues values;
    for (const auto &[column, value] : ranges) {
        const bool number = isNumberLiteral(*value);
        assignments << QLatin1String(column) + QStringLiteral(" = ")
                + (number ? QStringLiteral("?") : QString());
        if (number)
            values << numberValue(*value);
    }
    // The edit path names the one function it made; every other function of the pair keeps
    // what it exports.
    const bool oneFunction = CHANNELFUNCTION_ID.has_value();
    if (oneFunction)
        values << *CHANNELFUNCTION_ID;
    else
        values << CHANNELFUNCTION_SUBATTRIBUTE << CHANNELFUNCTION_ATTRIBUTE_NAME;
    guardedWrite(m_db,
        QStringLiteral("UPDATE channeltype_table SET ") + assignments.join(QStringLiteral(", "))
            + (oneFunction ? QStringLiteral(" WHERE CHANNELFUNCTION_ID = ?")
                           : QStringLiteral(" WHERE (CHANNELFUNCTION_SUBATTRIBUTE = ?) AND "
                                            "(CHANNELFUNCTION_ATTRIBUTE_NAME = ?)")),
        values);
    saveFunctionVersion();
}

void DBAccessController::saveFunctionVersion()
{
    static const QString insert
        = Schema::insertStatement(Schema::kChannelFunctionTable, Schema::kChannelFunctionColumns);
    guardedWrite(m_db, insert,
        {CHANNELFUNCTION_INDEX, CHANNELFUNCTION_FROM, CHANNELFUNCTION_TO,
            CHANNELFUNCTION_MIN_DMX_24.bound(), CHANNELFUNCTION_MAX_DMX_24.bound(),
            CHANNELFUNCTION_PHYSFROM, CHANNELFUNCTION_PHYSTO, CHANNELFUNCTION_SUBATTRIBUTE,
            CHANNELFUNCTION_ATTRIBUTE_NAME, CHANNELFUNCTION_FEATURE_NAME,
            CHANNELFUNCTION_PRESETTYPE_NAME});
}

void DBAccessController::UpdateAllDmxRows(const QList<DmxRowStamp> &rows)
{
    stampDmxRows(rows);
}

bool DBAccessController::stampDmxRows(const QList<DmxRowStamp> &rows)
{
    if (rows.isEmpty())
        return true;
    bool written = true;
    // Every stamp is kept, whatever happens to the others.
    SqlTransaction transaction(m_db, SqlTransaction::Nesting::Join);
    for (int row = 0; row < rows.size(); ++row) {
        const QString &uid = rows.at(row).uid;
        // Both numbers in one statement; records that already hold both are not written again
        // (the result is the same, and a stamp after a small change then costs reads only).
        const QString uidMark
            = bareNumberPlaceholder(uid).isEmpty() ? QString() : QStringLiteral("?3");
        written = guardedWrite(m_db,
                      QStringLiteral("UPDATE channeltype_table SET LISTBOX_INDEX = ?1, "
                                     "DMX_BREAK_FLAG = ?2 WHERE ACTUAL_UID = ")
                          + uidMark
                          + QStringLiteral(
                              " AND (LISTBOX_INDEX IS NOT ?1 OR DMX_BREAK_FLAG IS NOT ?2)"),
                      {QString::number(row), rows.at(row).startAddress ? kYes : QString(),
                          numberFromText(uid)})
                      .ok
            && written;
    }
    return transaction.commit() && written;
}

void DBAccessController::NumberAllRecords(const QList<DmxRowStamp> &rows)
{
    if (!stampDmxRows(rows)) {
        renumberAll(nullptr);
        return;
    }
    // A channel listed twice carries the stamp of the row stamped last.
    QHash<qint64, int> positionOf;
    for (int row = 0; row < rows.size(); ++row) {
        // Records of no channel (UID 0 or none) are not numbered.
        const qint64 uid = numberFromText(rows.at(row).uid);
        if (uid > 0 && !bareNumberPlaceholder(rows.at(row).uid).isEmpty())
            positionOf.insert(uid, row);
    }
    QList<qint64> inListOrder = positionOf.keys();
    std::sort(inListOrder.begin(), inListOrder.end(),
        [&positionOf](qint64 a, qint64 b) { return positionOf.value(a) < positionOf.value(b); });
    renumberAll(&inListOrder);
}

void DBAccessController::PreFlushDelete(const QString &uid)
{
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT * FROM channeltype_table WHERE ACTUAL_UID = ")
            + bareNumberPlaceholder(uid),
        {numberFromText(uid)});
    if (!rows.ok || rows.isEmpty())
        return;
    guardedWrite(m_db, QStringLiteral("DELETE FROM channeltype_table WHERE ACTUAL_UID = ?"),
        {numberFromText(uid)});
}

void DBAccessController::DeleteAllDBRows()
{
    guardedWrite(m_db, QStringLiteral("DELETE FROM channeltype_table"));
    guardedWrite(m_db, QStringLiteral("DELETE FROM channelfunction_table"));
    guardedWrite(m_db, QStringLiteral("DELETE FROM wheel_table"));
    guardedWrite(m_db, QStringLiteral("DELETE FROM kept_table"));
}

void DBAccessController::UpdateIndex01Type()
{
    renumberAll(nullptr);
}

void DBAccessController::renumberAll(const QList<qint64> *stampedChannels)
{
    // Every number is kept, whatever happens to the others.
    SqlTransaction transaction(m_db, SqlTransaction::Nesting::Join);
    // Every record of a channel (UID) with its channel's list position and break flag, in the
    // order the numbers count: channels in list order, functions by DMX minimum, sets by first
    // DMX value. Each record of a channel carries the same list position and break flag once
    // stamped; the aggregates make that choice explicit. A function is its identity (records
    // from before identities: its sub-attribute at its DMX minimum), so a channel that uses one
    // sub-attribute for two ranges (a shutter's "open" before and after its strobe) keeps both
    // functions. All four numbers then come from one pass.
    //
    // The walk keeps only the records whose numbers change, as numbers, and writes them once
    // the walk is over: a large fixture's records never sit in memory as text.
    enum {
        RowId,
        Uid,
        Flag,
        Sub,
        MinDmx,
        TypeIndex,
        Part,
        FunctionIndex,
        SetIndex,
        SetFrom,
        SetTo,
        FunctionId
    };
    struct Renumbered
    {
        qint64 rowId;
        int channel;
        int part;
        int function;
        int set;
    };
    std::vector<Renumbered> changes;
    int channel = -1;
    int part = 0;
    int function = 0;
    // The number the function's next set takes. The placeholder of a function without sets (a
    // record without a range) takes none: the export does not write it, and where it stands
    // beside sets (two functions of one channel at one sub-attribute and minimum are one
    // function here) the sets after it would otherwise be written with a gap in their numbers.
    int nextSet = 0;
    bool first = true;
    QString previousUid;
    QString previousSub;
    QString previousMinDmx;
    QString previousFunction;
    // Each channel counts where its records say it stands in the list (the smallest position
    // any of them carries) and starts a break when any of them says so. Once every record
    // carries its channel's stamp, each record says it alone, and the records need not be
    // gathered by channel first: unless a channel with records was left out of the stamping.
    bool eachRecordStamped = stampedChannels != nullptr;
    if (eachRecordStamped) {
        const QSet<qint64> stamped(stampedChannels->cbegin(), stampedChannels->cend());
        const SqlResult uids = guardedReadEach(m_db,
            QStringLiteral(
                "SELECT DISTINCT ACTUAL_UID FROM channeltype_table WHERE ACTUAL_UID > 0"),
            {}, [&](const SqlStatement &uid) {
                // A channel number stored as text is not one the stamps name.
                if (!uid.isWhole(0) || !stamped.contains(uid.integer(0))) {
                    eachRecordStamped = false;
                    return false;
                }
                return true;
            });
        if (!uids.ok)
            return;
    }
    // Without the stamps to go by, the records are gathered by channel and sorted as one.
    const QString records = QStringLiteral(
        "SELECT t.rowid, t.ACTUAL_UID, c.flag, t.CHANNELFUNCTION_SUBATTRIBUTE, "
        "t.CHANNELFUNCTION_MIN_DMX_24, t.CHANNELTYPE_INDEX, t.CHANNELTYPE_PART, "
        "t.CHANNELFUNCTION_INDEX, t.CHANNELSET_INDEX, t.CHANNELSET_FROM_DMX, "
        "t.CHANNELSET_TO_DMX, t.CHANNELFUNCTION_ID "
        "FROM channeltype_table t "
        "JOIN (SELECT ACTUAL_UID AS uid, MIN(LISTBOX_INDEX) AS position, "
        "      MAX(DMX_BREAK_FLAG) AS flag FROM channeltype_table WHERE ACTUAL_UID > 0 "
        "      GROUP BY ACTUAL_UID) c ON c.uid = t.ACTUAL_UID "
        "ORDER BY c.position, t.ACTUAL_UID, t.CHANNELFUNCTION_MIN_DMX_24, "
        "t.CHANNELFUNCTION_SUBATTRIBUTE, t.CHANNELFUNCTION_ID, t.CHANNELSET_FROM_DMX, t.rowid");
    // With them, one channel at a time in list order: a sort of each channel's records is
    // much less than one of them all.
    const QString recordsOfChannel = QStringLiteral(
        "SELECT rowid, ACTUAL_UID, DMX_BREAK_FLAG, CHANNELFUNCTION_SUBATTRIBUTE, "
        "CHANNELFUNCTION_MIN_DMX_24, CHANNELTYPE_INDEX, CHANNELTYPE_PART, "
        "CHANNELFUNCTION_INDEX, CHANNELSET_INDEX, CHANNELSET_FROM_DMX, "
        "CHANNELSET_TO_DMX, CHANNELFUNCTION_ID FROM channeltype_table WHERE ACTUAL_UID = ? "
        "ORDER BY CHANNELFUNCTION_MIN_DMX_24, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ID, "
        "CHANNELSET_FROM_DMX, rowid");
    const auto visit = [&](const SqlStatement &record) {
        QString uid = record.text(Uid);
        QString sub = record.text(Sub);
        QString minDmx = record.text(MinDmx);
        QString functionId = record.text(FunctionId);
        if (first || uid != previousUid) {
            ++channel;
            function = 0;
            nextSet = 0;
            if (record.text(Flag).compare(kYes, Qt::CaseInsensitive) == 0)
                ++part;
        } else if (sub != previousSub || minDmx != previousMinDmx
            || functionId != previousFunction) {
            ++function;
            nextSet = 0;
        }
        const int set = nextSet;
        if (!record.isEmptyText(SetFrom) || !record.isEmptyText(SetTo))
            ++nextSet;
        first = false;
        previousUid = std::move(uid);
        previousSub = std::move(sub);
        previousMinDmx = std::move(minDmx);
        previousFunction = std::move(functionId);
        // Records that already carry their numbers are left as they are: a renumbering
        // after a small change writes only what moved.
        if (!record.holdsWhole(TypeIndex, channel) || !record.holdsWhole(Part, part)
            || !record.holdsWhole(FunctionIndex, function) || !record.holdsWhole(SetIndex, set))
            changes.push_back({record.integer(RowId), channel, part, function, set});
        return true;
    };
    if (eachRecordStamped) {
        for (const qint64 uid : *stampedChannels) {
            if (!guardedReadEach(m_db, recordsOfChannel, {uid}, visit).ok)
                return;
        }
    } else if (!guardedReadEach(m_db, records, {}, visit).ok) {
        return;
    }
    for (const Renumbered &change : changes) {
        guardedWrite(m_db,
            QStringLiteral("UPDATE channeltype_table SET CHANNELTYPE_INDEX = ?, "
                           "CHANNELTYPE_PART = ?, CHANNELFUNCTION_INDEX = ?, "
                           "CHANNELSET_INDEX = ? WHERE rowid = ?"),
            {QString::number(change.channel), QString::number(change.part),
                QString::number(change.function), change.set, change.rowId});
    }
    transaction.commit();
}

void DBAccessController::UpdateIndex02Function(const QString &typeIndex)
{
    const qint64 channel = numberFromText(typeIndex);
    // A function is its sub-attribute at its DMX minimum, as in UpdateIndex01Type.
    const SqlRows functions = guardedRead(m_db,
        QStringLiteral("SELECT CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_MIN_DMX_24 "
                       "FROM channeltype_table WHERE CHANNELTYPE_INDEX = ")
            + bareNumberPlaceholder(typeIndex)
            + QStringLiteral(" GROUP BY CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_MIN_DMX_24 "
                             "ORDER BY CHANNELFUNCTION_MIN_DMX_24 ASC, "
                             "CHANNELFUNCTION_SUBATTRIBUTE ASC"),
        {channel});
    if (!functions.ok)
        return;
    for (int k = 0; k < functions.rowCount(); ++k) {
        // Keyed by channel as well: a sub-attribute used by two channels keeps each channel's
        // own function order.
        guardedWrite(m_db,
            QStringLiteral("UPDATE channeltype_table SET CHANNELFUNCTION_INDEX = ? "
                           "WHERE CHANNELTYPE_INDEX = ? AND "
                           "CHANNELFUNCTION_SUBATTRIBUTE IS ? AND "
                           "CHANNELFUNCTION_MIN_DMX_24 IS ?"),
            {QString::number(k), channel, functions.rows.at(k).at(0), functions.rows.at(k).at(1)});
        UpdateIndex03Set(typeIndex, QString::number(k));
    }
}

void DBAccessController::UpdateIndex03Set(const QString &typeIndex, const QString &functionIndex)
{
    const SqlRows sets = guardedRead(m_db,
        QStringLiteral("SELECT rowid FROM channeltype_table WHERE CHANNELTYPE_INDEX = ")
            + bareNumberPlaceholder(typeIndex) + QStringLiteral(" AND CHANNELFUNCTION_INDEX = ")
            + bareNumberPlaceholder(functionIndex)
            + QStringLiteral(" ORDER BY CHANNELSET_FROM_DMX ASC, rowid ASC"),
        {numberFromText(typeIndex), numberFromText(functionIndex)});
    if (!sets.ok)
        return;
    SqlTransaction transaction(m_db);
    for (int n = 0; n < sets.rowCount(); ++n) {
        guardedWrite(m_db,
            QStringLiteral("UPDATE channeltype_table SET CHANNELSET_INDEX = ? WHERE rowid = ?"),
            {n, numberFromText(sets.rows.at(n).at(0))});
    }
    transaction.commit();
}

QString DBAccessController::FindAttributeName(const QString &subattribute)
{
    return guardedRead(m_db,
        QStringLiteral("SELECT ATTRIBUTE_NAME FROM presettypes_table WHERE "
                       "SUBATTRIBUTE_NAME = ? LIMIT 1"),
        {subattribute})
        .value(0, QStringLiteral("ATTRIBUTE_NAME"));
}

QString DBAccessController::FindFeatureName(const QString &attribute)
{
    return guardedRead(m_db,
        QStringLiteral("SELECT FEATURE_NAME FROM presettypes_table WHERE "
                       "ATTRIBUTE_NAME = ? LIMIT 1"),
        {attribute})
        .value(0, QStringLiteral("FEATURE_NAME"));
}

QString DBAccessController::FindPresetTypeName(const QString &attribute)
{
    return guardedRead(m_db,
        QStringLiteral("SELECT PRESETTYPE_NAME FROM presettypes_table WHERE "
                       "ATTRIBUTE_NAME = ? LIMIT 1"),
        {attribute})
        .value(0, QStringLiteral("PRESETTYPE_NAME"));
}

QString DBAccessController::FindDmxBreakNumber(const QString &uid)
{
    return guardedRead(m_db,
        QStringLiteral("SELECT CHANNELTYPE_PART FROM channeltype_table WHERE "
                       "ACTUAL_UID = ? LIMIT 1"),
        {uid})
        .value(0, QStringLiteral("CHANNELTYPE_PART"));
}

int DBAccessController::GetSubAttributeCount(const QString &subattribute, const QString &attribute)
{
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT count(*) FROM channelfunction_table WHERE "
                       "(CFT_CHANNELFUNCTION_SUBATTRIBUTE = ?) AND "
                       "(CFT_CHANNELFUNCTION_ATTRIBUTE_NAME = ?)"),
        {subattribute, attribute});
    return rows.ok ? intFromText(rows.rows.value(0).value(0)) : 0;
}

void DBAccessController::GetSubAttributeData(const QString &subattribute, const QString &attribute)
{
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT * FROM channelfunction_table WHERE "
                       "(CFT_CHANNELFUNCTION_SUBATTRIBUTE = ?) AND "
                       "(CFT_CHANNELFUNCTION_ATTRIBUTE_NAME = ?) ORDER BY P_KEY DESC LIMIT 1"),
        {subattribute, attribute});
    // The newest saved version; empty ranges when the function was never saved.
    CHANNELFUNCTION_FROM = rows.value(0, QStringLiteral("CFT_CHANNELFUNCTION_FROM"));
    CHANNELFUNCTION_TO = rows.value(0, QStringLiteral("CFT_CHANNELFUNCTION_TO"));
    CHANNELFUNCTION_PHYSFROM = rows.value(0, QStringLiteral("CFT_CHANNELFUNCTION_PHYSFROM"));
    CHANNELFUNCTION_PHYSTO = rows.value(0, QStringLiteral("CFT_CHANNELFUNCTION_PHYSTO"));
    CHANNELFUNCTION_MIN_DMX_24
        = GivenNumber::fromText(rows.value(0, QStringLiteral("CFT_CHANNELFUNCTION_MIN_DMX_24")));
    CHANNELFUNCTION_MAX_DMX_24
        = GivenNumber::fromText(rows.value(0, QStringLiteral("CFT_CHANNELFUNCTION_MAX_DMX_24")));
}

QString DBAccessController::GetSubAttributeDescription(const QString &subattribute)
{
    return guardedRead(m_db,
        QStringLiteral("SELECT FEATURE_DESCRIPTION FROM featuredescriptions_table "
                       "WHERE FEATURE_NAME_ORVO = ? LIMIT 1"),
        {subattribute})
        .value(0, QStringLiteral("FEATURE_DESCRIPTION"));
}

QString DBAccessController::GetSubAttributePhysicalUnits(const QString &subattribute)
{
    const QString unit = guardedRead(m_db,
        QStringLiteral("SELECT FEATURE_UNIT_NAME FROM featuredescriptions_table "
                       "WHERE FEATURE_NAME_ORVO = ? LIMIT 1"),
        {subattribute})
                             .value(0, QStringLiteral("FEATURE_UNIT_NAME"));
    static const std::pair<const char *, const char *> labels[] = {
        {"Seconds", "(s)"},
        {"Hertz", "(Hz)"},
        {"Percent", "(%)"},
        {"Degrees", "(deg)"},
        {"RPM", "(rpm)"},
    };
    for (const auto &[name, label] : labels) {
        if (unit.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(label);
    }
    return QString();
}

int DBAccessController::Lookup8Bit16Bit(const QString &subattribute, const QString &attribute)
{
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT CHANNELTYPE_FINE_VALUE FROM channeltype_table WHERE "
                       "(CHANNELFUNCTION_SUBATTRIBUTE = ?) AND (CHANNELTYPE_ATTRIBUTE_NAME= ?) "
                       "LIMIT 1"),
        {subattribute, attribute});
    if (rows.isEmpty())
        return 0;
    return numberFromText(rows.rows.at(0).at(0)) < 1 ? 8 : 16;
}

bool DBAccessController::LookupZoomExists()
{
    return !guardedRead(m_db,
        QStringLiteral("SELECT 1 FROM channeltype_table WHERE "
                       "CHANNELTYPE_ATTRIBUTE_NAME= 'ZOOM' LIMIT 1"))
                .isEmpty();
}

Uniqueness DBAccessController::DuplicateAttributeNameChecker(const QString &attribute)
{
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT DISTINCT ACTUAL_UID, CHANNELTYPE_ATTRIBUTE_NAME FROM "
                       "channeltype_table WHERE CHANNELTYPE_ATTRIBUTE_NAME = ?"),
        {attribute});
    if (!rows.ok)
        return Uniqueness::Unchecked;
    if (rows.rowCount() >= 2) {
        // Any number of channels may carry DUMMY.
        if (attribute.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) == 0)
            return Uniqueness::Unchecked;
        return Uniqueness::Duplicate;
    }
    return Uniqueness::Unique;
}

Uniqueness DBAccessController::DuplicateCoarseFineChecker(
    const QString &channel, const QString &part)
{
    const QString number = bareNumberPlaceholder(channel);
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT DISTINCT ACTUAL_UID, CHANNELTYPE_ATTRIBUTE_NAME, CHANNELTYPE_PART, "
                       "CHANNELTYPE_COARSE_VALUE,CHANNELTYPE_FINE_VALUE FROM channeltype_table "
                       "WHERE ((CHANNELTYPE_COARSE_VALUE = %1) OR (CHANNELTYPE_FINE_VALUE = %1)) "
                       "AND (CHANNELTYPE_PART = %2)")
            .arg(number, bareNumberPlaceholder(part)),
        {numberFromText(channel), numberFromText(channel), numberFromText(part)});
    if (!rows.ok)
        return Uniqueness::Unchecked;
    return rows.rowCount() >= 2 ? Uniqueness::Duplicate : Uniqueness::Unique;
}

QString DBAccessController::channelNumberKey(qint64 part, qint64 channel)
{
    return QString::number(part) + u':' + QString::number(channel);
}

QSet<QString> DBAccessController::CollidingChannelNumbers(bool *ok)
{
    // The same count as DuplicateCoarseFineChecker (distinct channel tuples of a break that
    // use the number as coarse or fine), for every number at once: a check after each edit
    // then costs one query instead of two per channel.
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral(
            "WITH t AS (SELECT DISTINCT ACTUAL_UID, CHANNELTYPE_ATTRIBUTE_NAME, "
            "  CHANNELTYPE_PART AS part, CHANNELTYPE_COARSE_VALUE AS c, "
            "  CHANNELTYPE_FINE_VALUE AS f FROM channeltype_table), "
            "v AS (SELECT part, c AS n FROM t WHERE typeof(c) = 'integer' "
            "  UNION SELECT part, f FROM t WHERE typeof(f) = 'integer') "
            "SELECT v.part, v.n FROM v JOIN t ON t.part = v.part AND (t.c = v.n OR t.f = v.n) "
            "WHERE typeof(v.part) = 'integer' GROUP BY v.part, v.n HAVING COUNT(*) >= 2"));
    if (ok)
        *ok = rows.ok;
    QSet<QString> colliding;
    for (const QStringList &row : rows.rows)
        colliding.insert(channelNumberKey(numberFromText(row.at(0)), numberFromText(row.at(1))));
    return colliding;
}

QSet<QString> DBAccessController::SharedAttributes()
{
    // As DuplicateAttributeNameChecker counts: distinct channels per attribute name.
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT upper(CHANNELTYPE_ATTRIBUTE_NAME) FROM (SELECT DISTINCT ACTUAL_UID, "
                       "CHANNELTYPE_ATTRIBUTE_NAME FROM channeltype_table) "
                       "WHERE upper(CHANNELTYPE_ATTRIBUTE_NAME) <> 'DUMMY' "
                       "GROUP BY CHANNELTYPE_ATTRIBUTE_NAME HAVING COUNT(*) >= 2"));
    QSet<QString> shared;
    for (const QStringList &row : rows.rows)
        shared.insert(row.at(0));
    return shared;
}

AttributeUse AttributesAlreadyUsed::CheckAttributeAlreadyUsed(const QString &attribute)
{
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT 1 FROM channeltype_table WHERE "
                       "CHANNELTYPE_ATTRIBUTE_NAME = ? LIMIT 1"),
        {attribute});
    if (!rows.ok)
        return AttributeUse::Unknown;
    return rows.isEmpty() ? AttributeUse::NotUsed : AttributeUse::Used;
}

void AttributesAlreadyUsed::CheckUsedColours()
{
    const SqlRows rows = guardedRead(m_db,
        QStringLiteral("SELECT CHANNELTYPE_ATTRIBUTE_NAME FROM channeltype_table "
                       "GROUP BY CHANNELTYPE_ATTRIBUTE_NAME"));
    bool *flags[] = {&COLORRGB1, &COLORRGB2, &COLORRGB3, &COLORRGB4, &COLORRGB5};
    for (const QStringList &row : rows.rows) {
        for (int n = 0; n < 5; ++n) {
            if (row.at(0).compare(QStringLiteral("COLORRGB%1").arg(n + 1), Qt::CaseInsensitive)
                == 0)
                *flags[n] = true;
        }
    }
}
