#include "ChannelFlush.h"

#include "FixtureDocument.h"
#include "core/TextNumber.h"
#include "db/DBAccessController.h"
#include "db/FunctionRanges.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// The function part of a record: everything a flush carries forward for a known function, its
// wheel and identity included.
void copyFunction(const ChannelRecord &from, ChannelRecord &to)
{
    to.CHANNELFUNCTION_ID = from.CHANNELFUNCTION_ID;
    to.CHANNELFUNCTION_WHEEL_NUMBER = from.CHANNELFUNCTION_WHEEL_NUMBER;
    to.CHANNELFUNCTION_WHEEL_INDEX = from.CHANNELFUNCTION_WHEEL_INDEX;
    to.CHANNELFUNCTION_INDEX = from.CHANNELFUNCTION_INDEX;
    to.CHANNELFUNCTION_FROM = from.CHANNELFUNCTION_FROM;
    to.CHANNELFUNCTION_TO = from.CHANNELFUNCTION_TO;
    to.CHANNELFUNCTION_MIN_DMX_24 = from.CHANNELFUNCTION_MIN_DMX_24;
    to.CHANNELFUNCTION_MAX_DMX_24 = from.CHANNELFUNCTION_MAX_DMX_24;
    to.CHANNELFUNCTION_PHYSFROM = from.CHANNELFUNCTION_PHYSFROM;
    to.CHANNELFUNCTION_PHYSTO = from.CHANNELFUNCTION_PHYSTO;
    to.CHANNELFUNCTION_ATTRIBUTE_NAME = from.CHANNELFUNCTION_ATTRIBUTE_NAME;
    to.CHANNELFUNCTION_FEATURE_NAME = from.CHANNELFUNCTION_FEATURE_NAME;
    to.CHANNELFUNCTION_PRESETTYPE_NAME = from.CHANNELFUNCTION_PRESETTYPE_NAME;
}

// What identifies a set row that carries no identity yet (records from before identities): an
// unchanged row finds the very record it came from, and with it the function it belongs to.
QString setKey(
    const QString &subattribute, const QString &name, const QString &from, const QString &to)
{
    return subattribute + QChar(0x1f) + name + QChar(0x1f) + from + QChar(0x1f) + to;
}

// Where a stored number sorts among the others: numbers before texts, as the table orders them.
std::pair<int, QString> sortKey(const GivenNumber &number)
{
    if (number.number())
        return {0, QString::number(*number.number()).rightJustified(20, QLatin1Char('0'))};
    return {1, number.text()};
}

// The numbers the renumbering after the flush would give: the channel's own as its records
// carry them, the function and set numbers counted as the renumbering counts them. Records
// that leave with their numbers right are not written a second time; any the renumbering
// counts otherwise it writes again, so this only saves work.
void carryNumbers(const ChannelRecord &channel, QList<ChannelRecord> &records)
{
    QList<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&records](int left, int right) {
        const ChannelRecord &a = records.at(left);
        const ChannelRecord &b = records.at(right);
        return std::make_tuple(sortKey(a.CHANNELFUNCTION_MIN_DMX_24),
                   a.CHANNELFUNCTION_SUBATTRIBUTE, a.CHANNELFUNCTION_ID.value_or(-1),
                   sortKey(a.CHANNELSET_FROM_DMX))
            < std::make_tuple(sortKey(b.CHANNELFUNCTION_MIN_DMX_24), b.CHANNELFUNCTION_SUBATTRIBUTE,
                b.CHANNELFUNCTION_ID.value_or(-1), sortKey(b.CHANNELSET_FROM_DMX));
    });
    int function = 0;
    int nextSet = 0;
    const ChannelRecord *before = nullptr;
    for (int index : order) {
        ChannelRecord &record = records[index];
        if (before
            && (record.CHANNELFUNCTION_SUBATTRIBUTE != before->CHANNELFUNCTION_SUBATTRIBUTE
                || record.CHANNELFUNCTION_MIN_DMX_24.text()
                    != before->CHANNELFUNCTION_MIN_DMX_24.text()
                || record.CHANNELFUNCTION_ID != before->CHANNELFUNCTION_ID)) {
            ++function;
            nextSet = 0;
        }
        before = &record;
        record.DMX_BREAK_FLAG = channel.DMX_BREAK_FLAG;
        record.CHANNELTYPE_INDEX = channel.CHANNELTYPE_INDEX;
        record.CHANNELTYPE_DMX_BREAK = channel.CHANNELTYPE_DMX_BREAK;
        record.CHANNELFUNCTION_INDEX = function;
        record.CHANNELSET_INDEX = nextSet;
        if (!record.CHANNELSET_FROM_DMX.isEmpty() || !record.CHANNELSET_TO_DMX.isEmpty())
            ++nextSet;
    }
}

} // namespace

qint64 DefaultValueCalculator(qint64 from, qint64 to)
{
    if (from == to)
        return to;
    const qint64 high = std::max(from, to);
    const qint64 low = std::min(from, to);
    return high - (high - low) / 2;
}

qint64 DefaultValueSet(SqlConnection &db, const QString &uid, qint64 from, qint64 to)
{
    const qint64 value = DefaultValueCalculator(from, to);
    SqlTransaction transaction(db);
    // Keyed by the channel: two DUMMY channels keep their own defaults.
    if (guardedWrite(db,
            QStringLiteral("UPDATE channeltype_table SET CHANNELTYPE_DEFAULT = ? "
                           "WHERE ACTUAL_UID = ?"),
            {QString::number(value), numberFromText(uid)}))
        transaction.commit();
    return value;
}

QList<ChannelRecord> channelRecords(SqlConnection &db, const QString &uid)
{
    return ChannelRecord::fromRows(guardedRead(db,
        QStringLiteral("SELECT * FROM channeltype_table WHERE ACTUAL_UID = ? ORDER BY "
                       "CHANNELFUNCTION_INDEX, CHANNELSET_INDEX, rowid"),
        {numberFromText(uid)}));
}

bool FlushFromListboxToDB(FixtureDocument &document, const QList<ChannelRecord> &previous)
{
    SqlConnection &db = document.connection();
    ListTable &sets = document.ListBoxChannelSets();
    if (sets.rowCount() == 0)
        return true;

    // A channel that keeps its attribute keeps the names it has (a file's own, say): an edit
    // of its sets is no edit of its names. A new attribute takes the catalogue's.
    QString feature;
    QString preset;
    if (!previous.isEmpty()
        && previous.constFirst().CHANNELTYPE_ATTRIBUTE_NAME.compare(
               document.mAttributeNameDmxChannels, Qt::CaseInsensitive)
            == 0) {
        feature = previous.constFirst().CHANNELTYPE_FEATURE_NAME;
        preset = previous.constFirst().CHANNELTYPE_PRESETTYPE_NAME;
    } else {
        const SqlRows catalogue = guardedRead(db,
            QStringLiteral("SELECT FEATURE_NAME, PRESETTYPE_NAME FROM presettypes_table WHERE "
                           "ATTRIBUTE_NAME IS ? ORDER BY FIRSTSUBATTRIBUTE DESC LIMIT 1"),
            {document.mAttributeNameDmxChannels});
        if (!catalogue.ok)
            return false;
        feature = catalogue.value(0, QStringLiteral("FEATURE_NAME"));
        preset = catalogue.value(0, QStringLiteral("PRESETTYPE_NAME"));
    }

    // The channel's functions as stored: by their identity, and for rows without one (made
    // before identities) by their sets, and by sub-attribute (the first function of each).
    QHash<qint64, const ChannelRecord *> byFunction;
    QHash<QString, const ChannelRecord *> bySet;
    QHash<QString, const ChannelRecord *> bySubattribute;
    for (const ChannelRecord &record : previous) {
        if (record.CHANNELFUNCTION_ID && !byFunction.contains(*record.CHANNELFUNCTION_ID))
            byFunction.insert(*record.CHANNELFUNCTION_ID, &record);
        bySet.insert(setKey(record.CHANNELFUNCTION_SUBATTRIBUTE, record.CHANNELSET_NAME,
                         record.CHANNELSET_FROM_DMX.text(), record.CHANNELSET_TO_DMX.text()),
            &record);
        if (!bySubattribute.contains(record.CHANNELFUNCTION_SUBATTRIBUTE))
            bySubattribute.insert(record.CHANNELFUNCTION_SUBATTRIBUTE, &record);
    }
    // New functions of rows that name none: one per sub-attribute and DMX minimum in this flush.
    QHash<QString, qint64> newFunctionOfSubattribute;
    // What a new function of each sub-attribute starts with, asked once per flush.
    QHash<QString, FunctionRanges> proposals;
    const auto proposedRanges = [&document, &db](const QString &subattribute,
                                    QHash<QString, FunctionRanges> &known) {
        auto it = known.find(subattribute);
        if (it == known.end()) {
            // The newest version saved for the pair proposes; a pair never saved starts at the
            // full range.
            DBAccessController saved(db);
            saved.GetSubAttributeData(subattribute, document.mAttributeNameDmxChannels);
            FunctionRanges ranges {saved.CHANNELFUNCTION_FROM, saved.CHANNELFUNCTION_TO,
                saved.CHANNELFUNCTION_PHYSFROM, saved.CHANNELFUNCTION_PHYSTO,
                saved.CHANNELFUNCTION_MIN_DMX_24, saved.CHANNELFUNCTION_MAX_DMX_24, std::nullopt};
            if (ranges.minDmx24.isEmpty() && ranges.maxDmx24.isEmpty() && ranges.from.isEmpty()
                && ranges.to.isEmpty()) {
                ranges = {QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("0"),
                    QStringLiteral("1"), GivenNumber(0), GivenNumber(16777215), std::nullopt};
            }
            it = known.insert(subattribute, ranges);
        }
        return *it;
    };

    SqlTransaction transaction(db);
    QList<ChannelRecord> flushed;
    flushed.reserve(sets.rowCount());
    for (int row = 0; row < sets.rowCount(); ++row) {
        ChannelRecord record;
        record.LISTBOX_INDEX = document.mRowDmxChannels;
        record.ACTUAL_UID = sets.cellText(row, SetColumn::UID).toLongLong();
        record.CHANNELTYPE_ATTRIBUTE_NAME = document.mAttributeNameDmxChannels;
        record.CHANNELTYPE_FEATURE_NAME = feature;
        record.CHANNELTYPE_PRESETTYPE_NAME = preset;
        // The lists and the dialogs hold what was typed as text.
        record.CHANNELTYPE_COARSE_VALUE
            = GivenNumber::fromText(document.mAttributeCoarseDmxChannels);
        record.CHANNELTYPE_FINE_VALUE = GivenNumber::fromText(document.mAttributeFineDmxChannels);
        record.CHANNELTYPE_DEFAULT = GivenNumber::fromText(sets.cellTag(row, SetColumn::Default));
        record.CHANNELTYPE_HIGHLIGHT_VALUE
            = GivenNumber::fromText(document.mAttributeHighlightValue);
        // The break number and the channel's other numbers are given by the renumbering
        // that follows every flush.
        record.CHANNELFUNCTION_SUBATTRIBUTE = sets.cellText(row, SetColumn::SubAttribute);
        record.CHANNELSET_NAME = sets.cellText(row, SetColumn::Label);
        record.CHANNELSET_FROM_DMX = GivenNumber::fromText(sets.cellText(row, SetColumn::DmxFrom));
        record.CHANNELSET_TO_DMX = GivenNumber::fromText(sets.cellText(row, SetColumn::DmxTo));
        record.CHANNELSET_SLOT_INDEX
            = ChannelRecord::optionalNumber(sets.cellText(row, SetColumn::Slot));
        record.CHANNELSET_SLOT_FROM = sets.cellTag(row, SetColumn::DmxFrom);
        record.CHANNELSET_SLOT_TO = sets.cellTag(row, SetColumn::DmxTo);
        record.CHANNELSET_AUTO_CREATE = sets.cellCheck(row, SetColumn::AutoCreate);

        // A row names its function: the set is filed under that one, whatever its name or
        // range now are and however many functions share its sub-attribute.
        const std::optional<qint64> functionId
            = ChannelRecord::optionalNumber(sets.cellText(row, SetColumn::FunctionId));
        const ChannelRecord *known = nullptr;
        if (functionId) {
            known = byFunction.value(*functionId);
        } else {
            known = bySet.value(
                setKey(record.CHANNELFUNCTION_SUBATTRIBUTE, record.CHANNELSET_NAME,
                    record.CHANNELSET_FROM_DMX.text(), record.CHANNELSET_TO_DMX.text()),
                bySubattribute.value(record.CHANNELFUNCTION_SUBATTRIBUTE));
        }
        if (known) {
            // A channel without functions stays one: its placeholder keeps empty functions.
            copyFunction(*known, record);
        } else {
            proposedRanges(record.CHANNELFUNCTION_SUBATTRIBUTE, proposals).writeRangesInto(record);
            record.CHANNELFUNCTION_ID = functionId;
        }
        // Every record leaves with identities, and the row keeps them: the next flush files it
        // under the same function and set again.
        if (!record.CHANNELFUNCTION_ID) {
            // Without identities a function is its sub-attribute at its DMX minimum, as the
            // renumbering tells them apart.
            const QString key = record.CHANNELFUNCTION_SUBATTRIBUTE + QChar(0x1f)
                + record.CHANNELFUNCTION_MIN_DMX_24.text();
            auto made = newFunctionOfSubattribute.find(key);
            if (made == newFunctionOfSubattribute.end())
                made = newFunctionOfSubattribute.insert(key, document.newIdentity());
            record.CHANNELFUNCTION_ID = *made;
        }
        record.CHANNELSET_ID = ChannelRecord::optionalNumber(sets.cellText(row, SetColumn::SetId));
        if (!record.CHANNELSET_ID)
            record.CHANNELSET_ID = document.newIdentity();
        // The list's hidden cells hold the identities as text.
        const QString functionText = ChannelRecord::optionalNumberText(record.CHANNELFUNCTION_ID);
        const QString setText = ChannelRecord::optionalNumberText(record.CHANNELSET_ID);
        if (sets.cellText(row, SetColumn::FunctionId) != functionText)
            sets.setCellText(row, SetColumn::FunctionId, functionText);
        if (sets.cellText(row, SetColumn::SetId) != setText)
            sets.setCellText(row, SetColumn::SetId, setText);
        flushed.append(std::move(record));
    }
    if (!previous.isEmpty())
        carryNumbers(previous.constFirst(), flushed);
    for (const ChannelRecord &record : flushed)
        record.insert(db);
    transaction.commit();
    return true;
}
