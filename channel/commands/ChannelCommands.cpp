#include "ChannelCommands.h"

#include "core/GivenNumber.h"
#include "core/TextNumber.h"
#include "core/ValueConverter.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/KeptFromFile.h"
#include "db/SqlConnection.h"
#include "edit/ChannelDefaults.h"
#include "edit/ChannelFlush.h"
#include "edit/ChannelSetList.h"
#include "edit/Workspace.h"

#include <map>

namespace {

bool isAttribute(const QString &attribute, const char *name)
{
    return attribute.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A stored DMX value at the other resolution; an empty value stays empty.
QString convertedValue(const QString &value, bool toSixteenBit)
{
    if (value.trimmed().isEmpty())
        return value;
    return QString::number(toSixteenBit
            ? convertDmx(intFromText(value), DmxNotation::Decimal, DmxResolution::SixteenBit)
            : convertDmx(intFromText(value), DmxNotation::SixteenBit, DmxResolution::EightBit));
}

// Converts the stored sets of the channel `uid` between 8 and 16 bit: their first and last
// DMX values and the channel's default. All of them or none: a set converted while another
// failed would be converted a second time when the user saves again. The failures are reported
// as every store failure is.
void convertStoredSets(SqlConnection &db, const QString &uid, bool toSixteenBit)
{
    QStringList failures;
    {
        SqlErrorScope errors(db);
        SqlTransaction conversion(db);
        const SqlRows rows = guardedRead(db,
            QStringLiteral("SELECT rowid, CHANNELSET_FROM_DMX, CHANNELSET_TO_DMX, "
                           "CHANNELTYPE_DEFAULT FROM channeltype_table WHERE ACTUAL_UID = ?"),
            {numberFromText(uid)});
        for (const QStringList &row : rows.rows) {
            guardedWrite(db,
                QStringLiteral("UPDATE channeltype_table SET CHANNELSET_FROM_DMX = ?, "
                               "CHANNELSET_TO_DMX = ?, CHANNELTYPE_DEFAULT = ? WHERE rowid = ?"),
                {convertedValue(row.at(1), toSixteenBit), convertedValue(row.at(2), toSixteenBit),
                    convertedValue(row.at(3), toSixteenBit), numberFromText(row.at(0))});
        }
        if (!errors.failed())
            conversion.commit();
        failures = errors.messages();
    }
    for (const QString &failure : failures)
        reportSqlFailure(db, failure);
}

QString panelFieldCaption(PanelField field)
{
    switch (field) {
    case PanelField::EncoderFrom:
    case PanelField::EncoderTo: return QStringLiteral("Encoder Readout");
    case PanelField::PhysicalFrom:
    case PanelField::PhysicalTo: return QStringLiteral("Physical");
    case PanelField::DmxRangeFrom:
    case PanelField::DmxRangeTo: return QStringLiteral("Dmx Range");
    }
    return QString();
}

} // namespace

ChannelCommands::ChannelCommands(FixtureEdits &edits)
    : m_edits(edits)
    , m_document(edits.document())
    , m_db(edits.document().connection())
{ }

EditResult ChannelCommands::addChannel(AddedChannel *added)
{
    AddedChannel made;
    EditResult result = m_edits.runOnChannels({}, [&] {
        m_edits.nameStep(QStringLiteral("Add Channel"));
        ListTable &dmx = m_document.ListBoxDMXChannels();
        m_document.ListBoxChannelSets().removeAllRows();
        const int current = m_document.mRowDmxChannels;
        if (current < 0 || current >= dmx.rowCount() - 1)
            dmx.addRow();
        else
            dmx.insertRow(current + 1);
        made.row = dmx.lastAddedRowIndex();
        made.uid = m_edits.workspace().newChannelUid();
        // The row carries its UID from the start, so the dialog finds it again wherever the
        // selection or a drag has moved it.
        dmx.setCellText(made.row, DmxColumn::UID, made.uid);
        dmx.setListIndex(-1);
        dmx.setListIndex(made.row);
        m_document.mRowDmxChannels = made.row;
        m_document.mUIDCurrent = made.uid;
        m_document.mAttributeNameDmxChannels.clear();
        m_document.mChannelAwaitingSave = true;
        qint64 suggestion = 1;
        if (made.row > 0) {
            const qint64 coarse = numberFromText(dmx.cellText(made.row - 1, DmxColumn::Coarse));
            const qint64 fine = numberFromText(dmx.cellText(made.row - 1, DmxColumn::Fine));
            suggestion = fine + 1 >= 2 ? fine + 1 : coarse + 1;
        }
        made.suggestedCoarse = QString::number(suggestion);
    });
    if (added)
        *added = made;
    return result;
}

EditResult ChannelCommands::saveChannel(const ChannelInput &input, ChannelField *focus)
{
    const auto refuse = [focus](ChannelField field, const QString &message) {
        if (focus)
            *focus = field;
        return EditResult::refused(message);
    };
    if (focus)
        *focus = ChannelField::None;

    // Every check comes before the first write, so a refusal leaves the fixture as it was.
    const qint64 coarse = numberFromText(input.coarse);
    if (coarse < 1)
        return refuse(ChannelField::Coarse, QStringLiteral("A Coarse Channel is required."));
    if (numberFromText(input.fine) == coarse) {
        return refuse(ChannelField::Fine,
            QStringLiteral("The Fine Channel cannot be the same as the Coarse Channel."));
    }
    const QString attribute = input.attribute.toUpper();
    {
        SqlErrorScope errors(m_db);
        const SqlRows known = guardedRead(m_db,
            QStringLiteral("SELECT * FROM presettypes_table WHERE ATTRIBUTE_NAME IS ?"),
            {attribute});
        if (!known.ok)
            return refuse(ChannelField::None, known.message);
        if (known.isEmpty()) {
            return refuse(ChannelField::Attribute,
                QStringLiteral(
                    "Please check you have chosen an attribute from the drop down list."));
        }
    }
    ListTable &dmx = m_document.ListBoxDMXChannels();
    const int row = m_edits.rowOfChannel(input.uid);
    if (row < 0) {
        // The channel is gone from the list (the commands that remove rows close the dialog
        // first, so this is never expected): nothing to store.
        EditResult gone;
        gone.ok = false;
        return gone;
    }
    // A new channel's attribute is checked whatever it is; an edited channel's when it differs
    // from the one of its own row, never that of whichever channel the list shows now.
    const bool attributeChosen
        = input.newChannel || attribute != dmx.cellText(row, DmxColumn::Attribute);
    if (attributeChosen && !isAttribute(attribute, "DUMMY")) {
        // A failed lookup has been reported by the lookup itself and lets the channel pass.
        if (AttributesAlreadyUsed(m_db).CheckAttributeAlreadyUsed(attribute)
            == AttributeUse::Used) {
            return refuse(ChannelField::Attribute,
                QStringLiteral("You have already used this attribute, please choose another."));
        }
    }

    return m_edits.runOnChannels({input.uid}, [&] {
        m_edits.nameStep(
            (input.newChannel ? QStringLiteral("Add Channel ") : QStringLiteral("Edit Channel "))
                + attribute,
            true);
        // The channel saved becomes the current one, so its own sets are those flushed.
        if (dmx.listIndex() == row)
            m_document.followDmxSelection();
        else
            dmx.setListIndex(row);
        const QString fine = input.sixteenBit ? input.fine : QString();
        dmx.setCellType(row, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
        dmx.setCellCheck(row, DmxColumn::StartAddr, input.startAddress);
        m_document.mIsDmxBreak = input.startAddress;
        dmx.setCellText(row, DmxColumn::Coarse, input.coarse);
        dmx.setCellText(row, DmxColumn::Fine, fine);
        dmx.setCellText(row, DmxColumn::Attribute, attribute);
        dmx.setCellText(row, DmxColumn::UID, input.uid);
        dmx.setCellText(row, DmxColumn::Highlight, input.highlight);

        m_document.mRowDmxChannels = row;
        m_document.mUIDCurrent = input.uid;
        m_document.mAttributeNameDmxChannels = attribute;
        m_document.mChannelAwaitingSave = false;
        m_document.mAttributeCoarseDmxChannels = input.coarse;
        m_document.mAttributeFineDmxChannels = fine;
        m_document.mAttributeHighlightValue = input.highlight;
        m_document.mUID = intFromText(input.uid);

        // The physical range typed into this channel gives its starting sets; it is this
        // channel's alone and no default of any other.
        ChannelDefaultsInput defaults
            = ChannelDefaultsInput::fromDocument(m_document, input.subtractive);
        if (isAttribute(attribute, "PAN")) {
            defaults.panRange = intFromText(input.physical1);
        } else if (isAttribute(attribute, "TILT")) {
            defaults.tiltRange = intFromText(input.physical1);
        } else if (isAttribute(attribute, "ZOOM")) {
            defaults.zoomMin = intFromText(input.physical1);
            defaults.zoomMax = intFromText(input.physical2);
        }
        bool rebuilt = false;
        if (attributeChosen) {
            m_document.ListBoxChannelSets().removeAllRows();
            generateMaxMinChannelsets(m_document, defaults);
            rebuilt = true;
        }
        m_edits.replaceChannelRecords(input.uid);
        // Sets just rebuilt are made at the new resolution already; only the sets the channel
        // kept change resolution.
        if (!rebuilt && input.sixteenBit != input.wasSixteenBit) {
            convertStoredSets(m_db, input.uid, input.sixteenBit);
        }
        if (rebuilt) {
            // The channel's new function starts with the defaults; every other function,
            // of this pair or not, keeps what it exports.
            UpdateSubattributeDefaults(m_document, defaults,
                ChannelRecord::optionalNumber(
                    m_document.ListBoxChannelSets().cellText(0, SetColumn::FunctionId)));
        }

        m_document.setWarningDuplicateAttribute(false);
        m_document.setWarningDuplicateChannel(false);
        PopulateChannelSetListbox(m_document);
        populateSubAttContainer(m_document);
    });
}

EditResult ChannelCommands::cancelChannel(const QString &uid, bool addedRow)
{
    const int row = addedRow ? m_edits.rowOfChannel(uid) : -1;
    if (row < 0) {
        // Nothing of the fixture changed: the set list and panel show the current channel.
        PopulateChannelSetListbox(m_document);
        populateSubAttContainer(m_document);
        return {};
    }
    return m_edits.runOnChannels({}, [&] {
        ListTable &dmx = m_document.ListBoxDMXChannels();
        dmx.removeRow(row);
        if (row > 0) {
            m_document.mRowDmxChannels = row - 1;
            // Selecting the row above makes it current again and shows its sets.
            dmx.setListIndex(-1);
            dmx.setListIndex(row - 1);
        } else {
            PopulateChannelSetListbox(m_document);
            populateSubAttContainer(m_document);
        }
    });
}

EditResult ChannelCommands::setFunctionRange(PanelField field, const QString &typed)
{
    const QString uid = m_document.mUIDCurrent;
    const QString sub = m_document.subAttributeCurrent();
    const ChannelFunction function = channelFunction(m_db, uid, m_document.mFunctionIdCurrent, sub);
    // The panel edits the function it shows, and no other it might find in its place.
    if (!function.found
        || (m_document.mFunctionIdCurrent && function.id != m_document.mFunctionIdCurrent))
        return {};
    QString value = typed;
    const bool dmx = field == PanelField::DmxRangeFrom || field == PanelField::DmxRangeTo;
    if (dmx) {
        // An unknown resolution would turn any typed value into 0: the stored one stays.
        if (function.bitSize != 8 && function.bitSize != 16)
            return {};
        value = QString::number(convertDmx(intFromText(typed),
            function.bitSize == 16 ? DmxNotation::SixteenBit : DmxNotation::Decimal,
            DmxResolution::TwentyFourBit));
    }
    FunctionRanges ranges = function.ranges;
    // The member of the ranges each field stands for: the encoder and physical values as
    // typed, the DMX range as the number the converter made of it.
    static const std::map<PanelField, QString FunctionRanges::*> texts = {
        {PanelField::EncoderFrom, &FunctionRanges::from},
        {PanelField::EncoderTo, &FunctionRanges::to},
        {PanelField::PhysicalFrom, &FunctionRanges::physFrom},
        {PanelField::PhysicalTo, &FunctionRanges::physTo},
    };
    if (field == PanelField::DmxRangeFrom)
        ranges.minDmx24 = GivenNumber::fromText(value);
    else if (field == PanelField::DmxRangeTo)
        ranges.maxDmx24 = GivenNumber::fromText(value);
    else
        ranges.*texts.at(field) = value;
    return m_edits.runOnChannels({uid}, [&] {
        m_edits.nameStep(QStringLiteral("Edit ") + panelFieldCaption(field));
        // The function shown, and no other: a shutter's second SHUTTER function, or another
        // DUMMY channel's function, keeps its ranges. Records from before identities are
        // the channel's first function of the sub-attribute, as shown.
        const bool identified = function.id.has_value();
        guardedWrite(m_db,
            QStringLiteral("UPDATE channeltype_table SET CHANNELFUNCTION_FROM = ?, "
                           "CHANNELFUNCTION_TO = ?, CHANNELFUNCTION_PHYSFROM = ?, "
                           "CHANNELFUNCTION_PHYSTO = ?, CHANNELFUNCTION_MIN_DMX_24 = ?, "
                           "CHANNELFUNCTION_MAX_DMX_24 = ? WHERE ACTUAL_UID = ? AND ")
                + (identified ? QStringLiteral("CHANNELFUNCTION_ID = ?")
                              : QStringLiteral("CHANNELFUNCTION_SUBATTRIBUTE = ? AND "
                                               "CHANNELFUNCTION_MIN_DMX_24 IS ?")),
            SqlValues {ranges.from, ranges.to, ranges.physFrom, ranges.physTo,
                ranges.minDmx24.bound(), ranges.maxDmx24.bound(), numberFromText(uid)}
                + (identified ? SqlValues {*function.id}
                              : SqlValues {sub,
                                  function.ranges.minDmx24.isEmpty()
                                      ? QVariant()
                                      : function.ranges.minDmx24.bound()}));
        // What the user gave this function is what the next new function of the pair
        // starts with; no existing function reads it.
        DBAccessController saved(m_db);
        ranges.writeRangesInto(saved);
        saved.CHANNELFUNCTION_SUBATTRIBUTE = sub;
        saved.CHANNELFUNCTION_ATTRIBUTE_NAME = function.attribute;
        saved.saveFunctionVersion();
        populateSubAttContainer(m_document);
    });
}

EditResult ChannelCommands::setFunctionUserName(int which, const QString &typed)
{
    if (which < 0 || which >= int(Kept::kFunctionUserNames.size()))
        return {};
    const QString uid = m_document.mUIDCurrent;
    const ChannelFunction function = channelFunction(
        m_db, uid, m_document.mFunctionIdCurrent, m_document.subAttributeCurrent());
    // The name belongs to the function shown and is kept under its identity.
    if (!function.found || !function.id
        || (m_document.mFunctionIdCurrent && function.id != m_document.mFunctionIdCurrent))
        return {};
    const QString name = typed.trimmed().isEmpty() ? QString() : typed;
    return m_edits.runOnChannels({uid}, [&] {
        m_edits.nameStep(QStringLiteral("Edit User Name"));
        Kept::setAttribute(m_db, Kept::Owner::Function, *function.id,
            QLatin1String(Kept::kFunctionUserNames.at(std::size_t(which))), name);
        populateSubAttContainer(m_document);
    });
}
