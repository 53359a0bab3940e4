/*
 * Turns the document's channel set list into channeltype_table records, one per list row, and
 * works out and stores a channel's default value. In a flush the sets come from the list, the
 * channel's fields from the document, and the function ranges from the records the caller passes
 * in, matched to each row by set or by sub-attribute. No statement here deletes the channel's
 * earlier rows, so those are left to the caller.
 */
#include "ChannelFlush.h"

#include "FixtureDocument.h"
#include "db/TextNumber.h"

#include <QHash>

#include <algorithm>

namespace {

// The function part of a record: everything a flush carries forward for a known function.
void copyFunction(const ChannelRecord &from, ChannelRecord &to)
{
    // Only function fields are copied; the channel and set fields were already filled from the
    // document and the list. The sub-attribute is left out because both lookups that lead here
    // have matched it.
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

// What identifies a set of a function: an unchanged set row finds the very record it came
// from, and with it the function it belongs to, even where two functions share a sub-attribute.
QString setKey(
    const QString &subattribute, const QString &name, const QString &from, const QString &to)
{
    // The separator keeps neighbouring fields apart: without it, a set from 1 to 23 and one from
    // 12 to 3 would both end in "123". The comparison is on text, so "0" and "00" are different
    // keys.
    return subattribute + QChar(0x1f) + name + QChar(0x1f) + from + QChar(0x1f) + to;
}

} // namespace

// The middle of the range, rounded up, with the ends in either order: 0 and 255 give 255 - 127 =
// 128, 13 and 10 give 13 - 1 = 12.
qint64 DefaultValueCalculator(qint64 from, qint64 to)
{
    if (from == to)
        return to;
    const qint64 high = std::max(from, to);
    const qint64 low = std::min(from, to);
    return high - (high - low) / 2;
}

// Stores the middle of the range as the default on all rows of the channel. The value is returned
// whether or not the write succeeded; only the commit depends on it.
qint64 DefaultValueSet(const QString &uid, qint64 from, qint64 to)
{
    const qint64 value = DefaultValueCalculator(from, to);
    SqlTransaction transaction;
    // Keyed by the channel: two DUMMY channels keep their own defaults.
    if (guardedWrite(QStringLiteral("UPDATE channeltype_table SET CHANNELTYPE_DEFAULT = ? "
                                    "WHERE ACTUAL_UID = ?"),
            {QString::number(value), numberFromText(uid)}))
        transaction.commit();
    return value;
}

// The rowid settles ties, so sets with equal indexes keep a fixed order. The order matters when
// the result is passed to the flush, which prefers the first record of a sub-attribute.
QList<ChannelRecord> channelRecords(const QString &uid)
{
    return ChannelRecord::fromRows(
        guardedRead(QStringLiteral("SELECT * FROM channeltype_table WHERE ACTUAL_UID = ? ORDER BY "
                                   "CHANNELFUNCTION_INDEX, CHANNELSET_INDEX, rowid"),
            {numberFromText(uid)}));
}

// The records in `previous` must stay unchanged during the call, because the lookups below point
// into them. An empty list counts as success and writes nothing.
bool FlushFromListboxToDB(FixtureDocument &document, const QList<ChannelRecord> &previous)
{
    const ListTable &sets = document.ListBoxChannelSets();
    if (sets.rowCount() == 0)
        return true;

    // IS rather than = lets a null attribute name match a null column.
    const SqlRows catalogue = guardedRead(
        QStringLiteral("SELECT FEATURE_NAME, PRESETTYPE_NAME FROM presettypes_table WHERE "
                       "ATTRIBUTE_NAME IS ? ORDER BY FIRSTSUBATTRIBUTE DESC LIMIT 1"),
        {document.mAttributeNameDmxChannels});
    // A failed read ends the flush before anything is written. A read that finds no row is not a
    // failure and goes on to the stored names.
    if (!catalogue.ok)
        return false;
    QString feature = catalogue.value(0, QStringLiteral("FEATURE_NAME"));
    QString preset = catalogue.value(0, QStringLiteral("PRESETTYPE_NAME"));
    // An attribute the catalogue does not know (from an imported file) keeps the names the
    // channel was stored with.
    if (catalogue.isEmpty() && !previous.isEmpty()
        && previous.constFirst().CHANNELTYPE_ATTRIBUTE_NAME.compare(
               document.mAttributeNameDmxChannels, Qt::CaseInsensitive)
            == 0) {
        feature = previous.constFirst().CHANNELTYPE_FEATURE_NAME;
        preset = previous.constFirst().CHANNELTYPE_PRESETTYPE_NAME;
    }

    // The channel's functions as stored: by their sets, and by sub-attribute (the first
    // function of each) for sets that are new.
    QHash<QString, const ChannelRecord *> bySet;
    QHash<QString, const ChannelRecord *> bySubattribute;
    for (const ChannelRecord &record : previous) {
        // Of several records with the same key the last one wins here, while the sub-attribute
        // lookup below keeps the first.
        bySet.insert(setKey(record.CHANNELFUNCTION_SUBATTRIBUTE, record.CHANNELSET_NAME,
                         record.CHANNELSET_FROM_DMX, record.CHANNELSET_TO_DMX),
            &record);
        if (!bySubattribute.contains(record.CHANNELFUNCTION_SUBATTRIBUTE))
            bySubattribute.insert(record.CHANNELFUNCTION_SUBATTRIBUTE, &record);
    }

    const bool breakFlag
        = document.mIsDmxBreak.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    SqlTransaction transaction;
    for (int row = 0; row < sets.rowCount(); ++row) {
        ChannelRecord record;
        record.LISTBOX_INDEX = QString::number(document.mRowDmxChannels);
        record.ACTUAL_UID = sets.cellText(row, SetColumn::UID);
        record.CHANNELTYPE_ATTRIBUTE_NAME = document.mAttributeNameDmxChannels;
        record.CHANNELTYPE_FEATURE_NAME = feature;
        record.CHANNELTYPE_PRESETTYPE_NAME = preset;
        record.CHANNELTYPE_COARSE_VALUE = document.mAttributeCoarseDmxChannels;
        record.CHANNELTYPE_FINE_VALUE = document.mAttributeFineDmxChannels;
        // The default travels in the tag of the cell; the tick beside it only shows which set
        // holds the value and is not read here.
        record.CHANNELTYPE_DEFAULT = sets.cellTag(row, SetColumn::Default);
        record.CHANNELTYPE_HIGHLIGHT_VALUE = document.mAttributeHighlightValue;
        record.CHANNELTYPE_DMX_BREAK = breakFlag ? QStringLiteral("Yes") : QString();
        record.CHANNELFUNCTION_SUBATTRIBUTE = sets.cellText(row, SetColumn::SubAttribute);
        record.CHANNELSET_NAME = sets.cellText(row, SetColumn::Label);
        record.CHANNELSET_FROM_DMX = sets.cellText(row, SetColumn::DmxFrom);
        record.CHANNELSET_TO_DMX = sets.cellText(row, SetColumn::DmxTo);
        record.CHANNELSET_SLOT_INDEX = sets.cellText(row, SetColumn::Slot);
        // The slot range has no column of its own: it rides in the tags of the two DMX cells,
        // where PopulateChannelSetListbox puts it.
        record.CHANNELSET_SLOT_FROM = sets.cellTag(row, SetColumn::DmxFrom);
        record.CHANNELSET_SLOT_TO = sets.cellTag(row, SetColumn::DmxTo);
        // Only an unticked box is written as "false"; a ticked one leaves the field empty, which
        // the list reads back as ticked.
        record.CHANNELSET_AUTO_CREATE
            = sets.cellCheck(row, SetColumn::AutoCreate) ? QString() : QStringLiteral("false");

        // The exact set is tried first, then the first function of the sub-attribute. A set whose
        // name or range was edited misses the exact match and takes the second way; a
        // sub-attribute new to the channel finds neither and gives null.
        const ChannelRecord *known
            = bySet.value(setKey(record.CHANNELFUNCTION_SUBATTRIBUTE, record.CHANNELSET_NAME,
                              record.CHANNELSET_FROM_DMX, record.CHANNELSET_TO_DMX),
                bySubattribute.value(record.CHANNELFUNCTION_SUBATTRIBUTE));
        if (known) {
            // A channel without functions stays one: its placeholder keeps empty functions.
            copyFunction(*known, record);
        } else {
            // A new function starts with the whole 24-bit DMX range, 0 to 2^24 - 1. Its index and
            // names are not set here.
            record.CHANNELFUNCTION_FROM = QStringLiteral("0");
            record.CHANNELFUNCTION_TO = QStringLiteral("100");
            record.CHANNELFUNCTION_MIN_DMX_24 = QStringLiteral("0");
            record.CHANNELFUNCTION_MAX_DMX_24 = QStringLiteral("16777215");
            record.CHANNELFUNCTION_PHYSFROM = QStringLiteral("0");
            record.CHANNELFUNCTION_PHYSTO = QStringLiteral("1");
        }
        record.insert();
    }
    transaction.commit();
    return true;
}
