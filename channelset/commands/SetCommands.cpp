#include "SetCommands.h"

#include "core/TextNumber.h"
#include "core/ValueConverter.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/KeptFromFile.h"
#include "db/SqlConnection.h"
#include "edit/ChannelDefaults.h"
#include "edit/ChannelFlush.h"
#include "edit/ChannelSetList.h"
#include "edit/WheelStore.h"

#include <optional>

namespace {

// The value typed into a DMX field of the channel set dialog, in the channel's resolution;
// nothing when it lies outside what the chosen units can say (above their maximum once
// converted, or below 0, which only pasted text can bring).
std::optional<int> typedSetValue(const QString &typed, DmxNotation units, bool sixteenBit)
{
    bool clamped = false;
    const int value = convertDmx(intFromText(typed), units,
        sixteenBit ? DmxResolution::SixteenBit : DmxResolution::EightBit, &clamped);
    if (clamped || value < 0)
        return std::nullopt;
    return value;
}

// Whether set row `row` still holds the set a dialog was opened on: what the records give a
// row (the default box aside, which another set's default changes).
bool holdsSet(const ListTable &sets, int row, const ListTable::Row &cells)
{
    if (cells.size() < sets.columnCount())
        return false;
    // A set with an identity is that identity, whatever its name or range became.
    const QString &setId = cells.at(SetColumn::SetId).text;
    if (!setId.isEmpty())
        return sets.cellText(row, SetColumn::SetId) == setId;
    for (int column : {SetColumn::SubAttribute, SetColumn::Label, SetColumn::DmxFrom,
             SetColumn::DmxTo, SetColumn::Slot, SetColumn::UID}) {
        if (sets.cellText(row, column) != cells.at(column).text)
            return false;
    }
    return sets.cellTag(row, SetColumn::DmxFrom) == cells.at(SetColumn::DmxFrom).tag
        && sets.cellTag(row, SetColumn::DmxTo) == cells.at(SetColumn::DmxTo).tag;
}

// The row of the set list that `opened` stands for now: its own row while the list has not
// been reloaded since, else (a set being edited) the row holding what it held, the one at its
// old place first. -1 when there is none (an added row whose list was reloaded).
int rowOfOpenedSet(const ListTable &sets, const OpenedSet &opened)
{
    if (opened.index.isValid() && opened.index.model() == &sets)
        return opened.index.row();
    if (opened.added)
        return -1;
    if (opened.row >= 0 && opened.row < sets.rowCount() && holdsSet(sets, opened.row, opened.cells))
        return opened.row;
    for (int row = 0; row < sets.rowCount(); ++row) {
        if (holdsSet(sets, row, opened.cells))
            return row;
    }
    return -1;
}

// Makes DMX row `row` the current channel, reloading its sets only when another channel (or
// none) was shown: the set list of the current channel may hold an added row not stored yet.
void showChannel(FixtureDocument &document, int row)
{
    ListTable &dmx = document.ListBoxDMXChannels();
    const QString uid = dmx.cellText(row, DmxColumn::UID);
    if (dmx.listIndex() == row && document.mUIDCurrent == uid)
        return;
    if (dmx.listIndex() == row)
        document.followDmxSelection();
    else
        dmx.setListIndex(row);
}

// The starting sets and functions of the channel `uid`: the current channel's attribute and
// resolution, additive colour mixes (no shortcut of the channel dialog applies here) and the
// channel's own UID, whichever channel was saved last.
ChannelDefaultsInput defaultsOfChannel(const FixtureDocument &document, const QString &uid)
{
    ChannelDefaultsInput defaults = ChannelDefaultsInput::fromDocument(document, false);
    defaults.uid = intFromText(uid);
    return defaults;
}

// The slot a set row selects, counted from 0 as the wheel counts; -1 for none.
int slotOfRow(const ListTable &sets, int row)
{
    const QString slot = sets.cellText(row, SetColumn::Slot);
    return slot.isEmpty() || numberFromText(slot) <= 0 ? -1 : int(numberFromText(slot) - 1);
}

} // namespace

SetCommands::SetCommands(FixtureEdits &edits)
    : m_edits(edits)
    , m_document(edits.document())
    , m_db(edits.document().connection())
{ }

EditResult SetCommands::setChannelDefault(int setRow)
{
    ListTable &sets = m_document.ListBoxChannelSets();
    if (setRow < 0 || setRow >= sets.rowCount())
        return {};
    const QString uid = m_document.mUIDCurrent;
    return m_edits.runOnChannels({uid}, [&] {
        m_edits.nameStep(QStringLiteral("Set Default ") + sets.cellText(setRow, SetColumn::Label));
        const qint64 value
            = DefaultValueSet(m_db, uid, numberFromText(sets.cellText(setRow, SetColumn::DmxFrom)),
                numberFromText(sets.cellText(setRow, SetColumn::DmxTo)));
        for (int row = 0; row < sets.rowCount(); ++row)
            sets.setCellTag(row, SetColumn::Default, QString::number(value));
        PopulateChannelSetListbox(m_document);
    });
}

EditResult SetCommands::addChannelSet(OpenedSet *added)
{
    OpenedSet made;
    m_edits.nameStep(QStringLiteral("Add Set"));
    if (m_edits.rowOfChannel(m_document.mUIDCurrent) >= 0) {
        ListTable &sets = m_document.ListBoxChannelSets();
        const int current = m_document.mRowChannelset;
        // The current set row may be stale (another channel with more sets was shown when it
        // was clicked): past the end the row is appended.
        const int at = current < 0 || current >= sets.rowCount() ? sets.rowCount() : current + 1;
        sets.insertRow(at);
        sets.setListIndex(-1);
        sets.setListIndex(at);
        m_document.mRowChannelset = at;
        made.uid = m_document.mUIDCurrent;
        made.row = at;
        made.added = true;
        made.index = QPersistentModelIndex(sets.index(at, 0));
    }
    if (added)
        *added = made;
    return {};
}

OpenedSet SetCommands::openedSet(int row) const
{
    const ListTable &sets = m_document.ListBoxChannelSets();
    OpenedSet opened;
    opened.uid = m_document.mUIDCurrent;
    if (row < 0 || row >= sets.rowCount())
        return opened;
    opened.row = row;
    opened.index = QPersistentModelIndex(sets.index(row, 0));
    for (int column = 0; column < sets.columnCount(); ++column)
        opened.cells << sets.cell(row, column);
    return opened;
}

EditResult SetCommands::saveChannelSet(const SetInput &input, SetField *refused)
{
    if (refused)
        *refused = SetField::None;
    const int channelRow = m_edits.rowOfChannel(input.opened.uid);
    if (channelRow < 0) {
        // The channel is gone (the commands that remove channels close the dialog first, so
        // this is never expected): nothing to store.
        EditResult gone;
        gone.ok = false;
        return gone;
    }
    // Both values are checked before anything is written; the last value is not looked at
    // while the first is out of range.
    const bool sixteenBit
        = numberFromText(m_document.ListBoxDMXChannels().cellText(channelRow, DmxColumn::Fine)) > 0;
    const std::optional<int> from = typedSetValue(input.dmxFrom, input.units, sixteenBit);
    if (!from) {
        if (refused)
            *refused = SetField::DmxFrom;
        return EditResult::refused(QStringLiteral(
            "Dmx From value is out of range for the units selected by the radio button."));
    }
    const std::optional<int> to = typedSetValue(input.dmxTo, input.units, sixteenBit);
    if (!to) {
        if (refused)
            *refused = SetField::DmxTo;
        return EditResult::refused(QStringLiteral(
            "Dmx To value is out of range for the units selected by the radio button."));
    }

    // What the saved row holds, to find it again once the list shows the stored sets.
    ListTable::Row saved;
    const EditResult result = m_edits.runOnChannels({input.opened.uid}, [&] {
        m_edits.nameStep(
            (input.opened.added ? QStringLiteral("Add Set ") : QStringLiteral("Edit Set "))
                + input.name,
            true);
        // The set goes into the channel the dialog was opened for, shown again when the
        // user has clicked another one meanwhile.
        showChannel(m_document, channelRow);
        ListTable &sets = m_document.ListBoxChannelSets();
        int row = rowOfOpenedSet(sets, input.opened);
        const bool remade = row < 0;
        if (remade) {
            // The list was reloaded since the dialog opened: the added row (or a set that
            // is no longer there) is made again where it stood.
            const int at = input.opened.row < 0 ? sets.rowCount() : input.opened.row;
            sets.insertRow(at);
            row = sets.lastAddedRowIndex();
        }
        // The function the set goes to: the one chosen, a new one, else the one the set had
        // (an edit that keeps its sub-attribute) or the channel's first function of the
        // sub-attribute chosen. Never another function found by a name.
        // The list's hidden cells hold the identities as text.
        const auto functionOf = [&sets](int at) {
            return ChannelRecord::optionalNumber(sets.cellText(at, SetColumn::FunctionId));
        };
        const std::optional<qint64> had = functionOf(row);
        const bool sameSubattribute
            = sets.cellText(row, SetColumn::SubAttribute) == input.subattribute;
        std::optional<qint64> functionId;
        if (input.newFunction) {
            functionId = m_document.newIdentity();
        } else if (input.functionId) {
            functionId = input.functionId;
        } else if (had && sameSubattribute && !input.opened.added && !remade) {
            functionId = had;
        } else {
            for (int other = 0; other < sets.rowCount(); ++other) {
                if (other != row
                    && sets.cellText(other, SetColumn::SubAttribute) == input.subattribute
                    && functionOf(other)) {
                    functionId = functionOf(other);
                    break;
                }
            }
        }
        // Whether the channel has the function already (else the flush makes it): the one
        // the set had is, even when the set is its only one.
        bool functionExists = functionId && functionId == had && !input.opened.added && !remade;
        for (int other = 0; other < sets.rowCount() && functionId; ++other)
            functionExists = functionExists || (other != row && functionOf(other) == functionId);
        // The slot the set selected before, on the wheel it selected it of, to let go of when
        // nothing selects it any more.
        const bool hadSlot = !input.opened.added && !remade;
        const int slotBefore = hadSlot ? slotOfRow(sets, row) : -1;
        const QString subattributeBefore = sets.cellText(row, SetColumn::SubAttribute);
        const qint64 wheelNumberBefore
            = slotBefore >= 0 ? WheelStore::functionWheelNumber(m_db, input.opened.uid, had) : 0;
        // A function's sets share its sub-attribute: a set moved into a function takes
        // the function's.
        sets.setCellText(row, SetColumn::FunctionId, ChannelRecord::optionalNumberText(functionId));
        sets.setCellText(row, SetColumn::SubAttribute, input.subattribute);
        sets.setCellText(row, SetColumn::Label, input.name);
        sets.setCellText(row, SetColumn::DmxFrom, QString::number(*from));
        sets.setCellText(row, SetColumn::DmxTo, QString::number(*to));
        if (input.opened.added || remade)
            sets.setCellText(row, SetColumn::Slot, QStringLiteral("-"));
        sets.setCellType(row, SetColumn::AutoCreate, ListTable::CellType::CheckBox);
        sets.setCellCheck(row, SetColumn::AutoCreate, input.autoCreate);
        sets.setCellType(row, SetColumn::Default, ListTable::CellType::CheckBox);
        // Every record of a channel carries the channel's default; a new set takes it from
        // the channel's other sets.
        if (sets.cellTag(row, SetColumn::Default).isEmpty()) {
            for (int other = 0; other < sets.rowCount(); ++other) {
                const QString value = sets.cellTag(other, SetColumn::Default);
                if (other != row && !value.isEmpty()) {
                    sets.setCellTag(row, SetColumn::Default, value);
                    break;
                }
            }
        }
        sets.setCellText(row, SetColumn::UID, input.opened.uid);
        int wheelIndex = -1;
        if (input.slot) {
            // The set's slot on the wheel of its sub-attribute: the one its function uses,
            // else the sub-attribute's, else a new wheel.
            wheelIndex = WheelStore::wheelIndexFor(m_db, input.subattribute,
                WheelStore::functionWheelNumber(m_db, input.opened.uid, functionId));
            if (wheelIndex >= 0
                && WheelStore::storeSlot(m_db, wheelIndex, input.subattribute, *input.slot)) {
                sets.setCellText(row, SetColumn::Slot, QString::number(input.slot->number + 1));
                const RgbColour colour = input.slot->colour.value_or(RgbColour {});
                sets.setCellTag(row, SetColumn::Slot,
                    input.slot->colour ? QStringLiteral("%1 %2 %3")
                                             .arg(colour.red)
                                             .arg(colour.green)
                                             .arg(colour.blue)
                                       : QStringLiteral("  "));
                // The set brings the slot itself into the beam, not a place between two.
                for (const int column : {SetColumn::DmxFrom, SetColumn::DmxTo}) {
                    if (sets.cellTag(row, column).isEmpty())
                        sets.setCellTag(row, column, QStringLiteral("0"));
                }
            } else {
                wheelIndex = -1;
            }
        }
        for (int column = 0; column < sets.columnCount(); ++column)
            saved << sets.cell(row, column);
        m_document.mSubAttributeChannelSets = input.subattribute;
        // The replacement of a deleted last set is made: a later Cancel is an add's.
        m_document.userHasDeletedLastChannelSet = false;

        m_edits.replaceChannelRecords(input.opened.uid);
        // The flush gave the row its identities: the saved set is found by them.
        saved.clear();
        for (int column = 0; column < sets.columnCount(); ++column)
            saved << sets.cell(row, column);
        functionId = functionOf(row);
        if (wheelIndex >= 0) {
            // On a slot the set's Auto-Create is written from the box: what the file had for
            // it while it had no slot gives way.
            if (const std::optional<qint64> setId
                = ChannelRecord::optionalNumber(sets.cellText(row, SetColumn::SetId)))
                Kept::setAttribute(
                    m_db, Kept::Owner::Set, *setId, QStringLiteral("auto_create"), QString());
            // Every function of the wheel's attribute (the index sets, the spin) uses it.
            WheelStore::linkFunctions(m_db, numberFromText(input.opened.uid),
                WheelStore::wheelAttributeOf(m_db, input.subattribute), wheelIndex);
            if (subattributeBefore != input.subattribute || slotBefore != input.slot->number)
                WheelStore::releaseSlot(m_db, subattributeBefore, wheelNumberBefore, slotBefore);
        } else if (const QString wheelAttribute
                   = WheelStore::wheelAttributeOf(m_db, input.subattribute);
                   !functionExists && functionId && !wheelAttribute.isEmpty()) {
            // A new function on a wheel the channel selects slots of already (a spin added
            // after the colours) turns that wheel. The channel's other functions keep theirs.
            const qint64 uid = numberFromText(input.opened.uid);
            const qint64 number = WheelStore::selectingWheelNumber(m_db, uid, wheelAttribute);
            if (number > 0)
                WheelStore::linkFunction(m_db, uid, *functionId, int(number - 1));
        }
        if (!functionExists) {
            // A new function: it starts as the pair's newest saved version proposes (the
            // flush gave it that), or with the starting ranges when the pair was never
            // saved. Only its own records are written.
            DBAccessController lookup(m_db);
            const QString &attribute = m_document.mAttributeNameDmxChannels;
            if (lookup.GetSubAttributeCount(input.subattribute, attribute) == 0) {
                UpdateSubattributeDefaults(
                    m_document, defaultsOfChannel(m_document, input.opened.uid), functionId);
            }
            if (input.newFunction) {
                // A function made beside others of its sub-attribute spans its first set,
                // not the whole channel over the functions it stands beside.
                const qint64 full = sixteenBit ? 65535 : 255;
                const auto at24
                    = [full](qint64 value) { return QString::number(value * 16777215 / full); };
                guardedWrite(m_db,
                    QStringLiteral("UPDATE channeltype_table SET CHANNELFUNCTION_MIN_DMX_24 "
                                   "= ?, CHANNELFUNCTION_MAX_DMX_24 = ? WHERE "
                                   "ACTUAL_UID = ? AND CHANNELFUNCTION_ID = ?"),
                    {at24(qMin(*from, *to)), at24(qMax(*from, *to)),
                        numberFromText(input.opened.uid),
                        functionId ? QVariant(*functionId) : QVariant()});
            }
        }
        m_document.mFunctionIdCurrent = functionId;
    });
    // The list shows the sets as stored and numbered, the saved one selected, and the panel
    // shows its function (made above when it was new).
    ListTable &sets = m_document.ListBoxChannelSets();
    PopulateChannelSetListbox(m_document);
    for (int row = 0; row < sets.rowCount(); ++row) {
        if (holdsSet(sets, row, saved)) {
            sets.setListIndex(row);
            m_document.mRowChannelset = row;
            break;
        }
    }
    populateSubAttContainer(m_document);
    return result;
}

EditResult SetCommands::splitChannelSet(
    const SetInput &input, int count, const QStringList &names, bool ownSlots, SetField *refused)
{
    if (refused)
        *refused = SetField::None;
    const int channelRow = m_edits.rowOfChannel(input.opened.uid);
    if (channelRow < 0)
        return EditResult::refused(
            QStringLiteral("The channel this set belongs to is no longer in the fixture type."));
    if (count < 1)
        return EditResult::refused(QStringLiteral("A set is split into one set or more."));
    const bool sixteenBit
        = numberFromText(m_document.ListBoxDMXChannels().cellText(channelRow, DmxColumn::Fine)) > 0;
    const std::optional<int> from = typedSetValue(input.dmxFrom, input.units, sixteenBit);
    const std::optional<int> to = typedSetValue(input.dmxTo, input.units, sixteenBit);
    if (!from || !to) {
        if (refused)
            *refused = from ? SetField::DmxTo : SetField::DmxFrom;
        return EditResult::refused(QStringLiteral(
            "Dmx %1 value is out of range for the units selected by the radio button.")
                                       .arg(from ? QStringLiteral("To") : QStringLiteral("From")));
    }
    const int low = qMin(*from, *to);
    const qint64 values = qint64(qMax(*from, *to)) - low + 1;
    if (values < count) {
        if (refused)
            *refused = SetField::DmxTo;
        return EditResult::refused(QStringLiteral("The range %1-%2 has %3 values: it cannot be "
                                                  "split into %4 sets.")
                                       .arg(low)
                                       .arg(qMax(*from, *to))
                                       .arg(values)
                                       .arg(count));
    }
    SqlConnection &db = m_db;
    const QString baseName = input.name.trimmed();
    const auto nameOf = [&](int i) {
        const QString given = names.value(i).trimmed();
        if (!given.isEmpty())
            return given;
        return baseName.isEmpty() ? QStringLiteral("Step %1").arg(i + 1)
                                  : QStringLiteral("%1 %2").arg(baseName).arg(i + 1);
    };
    const bool slotEach
        = ownSlots && !WheelStore::wheelAttributeSelectedBy(db, input.subattribute).isEmpty();

    EditResult result;
    m_edits.beginStep();
    m_edits.nameStep(QStringLiteral("Split Set into %1").arg(count));
    SetInput part = input;
    part.units = sixteenBit ? DmxNotation::SixteenBit : DmxNotation::Decimal;
    // The set split keeps the slot it had (or the one just given it); the parts after it, and
    // a first part without one, take the wheel's next slots.
    const bool hadSlot = !input.opened.added && input.opened.cells.size() > SetColumn::Slot
        && numberFromText(input.opened.cells.at(SetColumn::Slot).text) > 0;
    int nextSlot = 0;
    if (slotEach) {
        const int wheel = WheelStore::wheelIndexFor(db, input.subattribute,
            WheelStore::functionWheelNumber(db, input.opened.uid, input.functionId));
        nextSlot = wheel >= 0 ? WheelStore::nextSlotNumber(db, wheel, input.subattribute) : 0;
    }
    for (int i = 0; i < count && result.ok; ++i) {
        // Equal widths, the values left over going one each to the first sets.
        const qint64 width = values / count;
        const qint64 extra = values % count;
        const qint64 start = low + i * width + qMin<qint64>(i, extra);
        const qint64 end = start + width - 1 + (i < extra ? 1 : 0);
        if (i > 0) {
            // The next set goes below the one just stored, into the same function.
            SetInput next;
            addChannelSet(&next.opened);
            next.subattribute = part.subattribute;
            next.autoCreate = part.autoCreate;
            next.units = part.units;
            next.functionId = m_document.mFunctionIdCurrent;
            next.newFunction = false;
            part = next;
        }
        part.name = nameOf(i);
        part.dmxFrom = QString::number(start);
        part.dmxTo = QString::number(end);
        part.slot = i == 0 ? input.slot : std::nullopt;
        if (slotEach && !part.slot && (i > 0 || !hadSlot))
            part.slot = WheelStore::Slot {nextSlot++, part.name, std::nullopt};
        result = saveChannelSet(part);
    }
    // A function the split made spans all of its parts, not its first alone.
    if (result.ok && input.newFunction && m_document.mFunctionIdCurrent) {
        const qint64 full = sixteenBit ? 65535 : 255;
        const auto at24 = [full](qint64 value) { return value * 16777215 / full; };
        const qint64 function = *m_document.mFunctionIdCurrent;
        const QString uid = input.opened.uid;
        result = m_edits.runOnChannels({uid}, [&] {
            guardedWrite(m_db,
                QStringLiteral("UPDATE channeltype_table SET CHANNELFUNCTION_MIN_DMX_24 = ?, "
                               "CHANNELFUNCTION_MAX_DMX_24 = ? WHERE ACTUAL_UID = ? AND "
                               "CHANNELFUNCTION_ID = ?"),
                {at24(low), at24(low + values - 1), numberFromText(uid), function});
            populateSubAttContainer(m_document);
        });
    }
    m_edits.endStep();
    return result;
}

EditResult SetCommands::cancelChannelSet(const OpenedSet &opened)
{
    ListTable &sets = m_document.ListBoxChannelSets();
    if (m_document.userHasDeletedLastChannelSet) {
        // The flag belongs to the dialog the deletion opened: a later Cancel, of any channel,
        // must not put starting sets over the sets that channel has.
        m_document.userHasDeletedLastChannelSet = false;
        const int channelRow = m_edits.rowOfChannel(opened.uid);
        if (channelRow < 0)
            return {};
        const EditResult result = m_edits.runOnChannels({opened.uid}, [&] {
            showChannel(m_document, channelRow);
            // The added row goes whether or not the attribute has starting sets.
            sets.removeAllRows();
            generateMaxMinChannelsets(m_document, defaultsOfChannel(m_document, opened.uid));
            m_edits.replaceChannelRecords(opened.uid);
        });
        // Loaded as stored, the set holding the default is marked.
        PopulateChannelSetListbox(m_document);
        populateSubAttContainer(m_document);
        return result;
    }
    if (!opened.added)
        return {};
    const int row = rowOfOpenedSet(sets, opened);
    if (row >= 0) {
        sets.removeRow(row);
        // The row it was added below is selected again (none when it was added first).
        sets.setListIndex(row - 1);
        m_document.mRowChannelset = qMax(row - 1, 0);
    }
    return {};
}

EditResult SetCommands::deleteChannelSet(bool *lastSetDeleted)
{
    if (lastSetDeleted)
        *lastSetDeleted = false;
    ListTable &sets = m_document.ListBoxChannelSets();
    const QString uid = m_document.mUIDCurrent;
    if (sets.rowCount() == 0 || m_edits.rowOfChannel(uid) < 0)
        return {};
    if (sets.rowCount() == 1) {
        return m_edits.runOnChannels({uid}, [&] {
            m_edits.nameStep(QStringLiteral("Delete Set ") + sets.cellText(0, SetColumn::Label));
            const std::optional<qint64> function
                = ChannelRecord::optionalNumber(sets.cellText(0, SetColumn::FunctionId));
            const qint64 wheelNumber = WheelStore::functionWheelNumber(m_db, uid, function);
            const QString subattribute = sets.cellText(0, SetColumn::SubAttribute);
            const int slot = slotOfRow(sets, 0);
            DBAccessController(m_db).PreFlushDelete(uid);
            // The slot the deleted set selected goes when no other set selects it; the other
            // slots keep their numbers.
            WheelStore::releaseSlot(m_db, subattribute, wheelNumber, slot);
            sets.removeAllRows();
            m_document.userHasDeletedLastChannelSet = true;
            if (lastSetDeleted)
                *lastSetDeleted = true;
        });
    }
    const int row = m_document.mRowChannelset;
    if (row < 0 || row >= sets.rowCount())
        return {};
    return m_edits.runOnChannels({uid}, [&] {
        m_edits.nameStep(QStringLiteral("Delete Set ") + sets.cellText(row, SetColumn::Label));
        m_document.userHasDeletedLastChannelSet = false;
        const std::optional<qint64> function
            = ChannelRecord::optionalNumber(sets.cellText(row, SetColumn::FunctionId));
        const qint64 wheelNumber = WheelStore::functionWheelNumber(m_db, uid, function);
        const QString subattribute = sets.cellText(row, SetColumn::SubAttribute);
        const int slot = slotOfRow(sets, row);
        sets.removeRow(row);
        const int selected = row > 0 ? row - 1 : 0;
        m_document.mRowChannelset = selected;
        sets.setListIndex(-1);
        sets.setListIndex(selected);
        m_edits.replaceChannelRecords(uid);
        WheelStore::releaseSlot(m_db, subattribute, wheelNumber, slot);
        // The panel shows the function of the set now chosen: the one it showed may be
        // gone with its last set.
        m_document.mSubAttributeChannelSets = sets.cellText(selected, SetColumn::SubAttribute);
        m_document.mFunctionIdCurrent
            = ChannelRecord::optionalNumber(sets.cellText(selected, SetColumn::FunctionId));
        populateSubAttContainer(m_document);
    });
}
