#include "FixtureEdits.h"

#include "ChannelDefaults.h"
#include "ChannelFlush.h"
#include "ChannelSetList.h"
#include "Validation.h"
#include "WheelSlot.h"
#include "Workspace.h"
#include "core/Platform.h"
#include "core/TextNumber.h"
#include "core/ValueConverter.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "db/TableChangeLog.h"

#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <optional>

namespace {
const QString kYes = QStringLiteral("yes");

bool isAttribute(const QString &attribute, const char *name)
{
    return attribute.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A stored DMX value at the other resolution; an empty value stays empty.
QString convertedValue(const QString &value, bool toSixteenBit)
{
    if (value.trimmed().isEmpty())
        return value;
    ValueConverter converter;
    converter.InputUnitsRadioButton
        = toSixteenBit ? QStringLiteral("Decimal") : QStringLiteral("16Bit");
    converter.InputValue = intFromText(value);
    converter.OutputUnits = toSixteenBit ? 1 : 0;
    return QString::number(converter.convert());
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

EditResult refusal(const QString &message)
{
    EditResult result;
    result.ok = false;
    result.messages << message;
    return result;
}
} // namespace

void EditResult::report(Platform &platform) const
{
    for (const QString &message : messages)
        platform.showMessage(message);
}

EditResult FixtureEdits::run(const std::function<void()> &work, Reach reach, Failure failure)
{
    // A progress box or a message inside the command lets other work run meanwhile; it is to
    // see the fixture between commands only.
    ++m_commandsRunning;
    const auto running = qScopeGuard([this] { --m_commandsRunning; });
    // A command outside a dialog's visit is a step of its own.
    const bool ownStep = m_stepDepth == 0;
    if (ownStep)
        beginStep();
    // What the fixture was, for a command that could not be stored: the lists are shared
    // until they change, so this costs nothing when it succeeds.
    const FixtureDocument::Snapshot before = m_document.snapshot();
    const LiveChecks checksBefore = m_checks;
    EditResult result;
    bool undone = false;
    {
        SqlErrorScope errors(m_db);
        if (m_db.totalChanges() != m_passChanges)
            m_stored.forget();
        {
            SqlTransaction transaction(m_db);
            recordInStep();
            work();
            // Half a command is a fixture nobody made (a channel whose records were deleted and
            // never written again): a failed write undoes all of it.
            const auto failed = [&errors, failure] {
                return failure == Failure::UndoOnAnyFailure ? errors.failed()
                                                            : errors.writeFailed();
            };
            bool givenUp = failed();
            if (!givenUp) {
                derivedPass(reach);
                givenUp = failed();
            }
            if (m_step)
                TableChangeLog::stopRecording(m_db);
            if (givenUp || !transaction.commit()) {
                // The database kept nothing of the command (a failed commit is rolled back):
                // neither does the fixture on screen.
                undone = true;
                if (!errors.failed()) {
                    reportSqlFailure(m_db, QStringLiteral("Error: ") + m_db.lastError());
                }
            }
        }
        if (undone) {
            m_document.restore(before);
            m_checks = checksBefore;
            m_stored.forget();
        }
        m_passChanges = m_db.totalChanges();
        result.messages = errors.messages();
        result.ok = result.messages.isEmpty();
        result.undone = undone;
        // After a failure the tables may not hold what the mirror says.
        if (!result.ok)
            m_stored.forget();
    }
    if (ownStep)
        endStep();
    emit fixtureChanged();
    return result;
}

namespace {

QString headerFieldCaption(HeaderField field)
{
    switch (field) {
    case HeaderField::Name: return QStringLiteral("FixtureType Name");
    case HeaderField::ShortName: return QStringLiteral("Short Name");
    case HeaderField::Manufacturer: return QStringLiteral("Manufacturer");
    case HeaderField::ShortManufacturer: return QStringLiteral("Short Manufacturer");
    case HeaderField::Mode: return QStringLiteral("Mode");
    case HeaderField::FixtureClass: return QStringLiteral("Type");
    case HeaderField::BeamType: return QStringLiteral("Beam");
    case HeaderField::BeamAngle: return QStringLiteral("Beam Angle");
    }
    return QString();
}

// The merge key of the intensity slider's run, after those of the header fields.
constexpr int kBeamIntensityKey = 8;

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

void FixtureEdits::setHeaderText(HeaderField field, const QString &text)
{
    if (m_document.headerText(field) == text)
        return;
    beginStep();
    nameStep(QStringLiteral("Edit ") + headerFieldCaption(field));
    mergeStepAs(static_cast<int>(field));
    m_document.setHeaderText(field, text);
    if (field == HeaderField::BeamAngle)
        m_checks.setBeamAngle(text);
    endStep();
    emit fixtureChanged();
}

void FixtureEdits::setBeamIntensity(int value)
{
    const int before = m_document.beamIntensity();
    beginStep();
    nameStep(QStringLiteral("Edit Vizora Intensity"));
    mergeStepAs(kBeamIntensityKey);
    m_document.setBeamIntensity(value);
    endStep();
    if (m_document.beamIntensity() != before)
        emit fixtureChanged();
}

void FixtureEdits::clearFixture()
{
    DBAccessController(m_db).DeleteAllDBRows();
    m_document.ListBoxChannelSets().removeAllRows();
    m_document.ListBoxDMXChannels().removeAllRows();
    m_document.clearPanelTexts();
    // The panel and its title show no function of the fixture that is gone.
    m_document.mSubAttributeChannelSets.clear();
    m_document.setSubAttributeCurrent(QString());
    m_document.setWarningDuplicateAttribute(false);
    m_document.setWarningDuplicateChannel(false);
}

EditResult FixtureEdits::newFixtureType()
{
    return run([this] {
        nameStep(QStringLiteral("New FixtureType"));
        clearFixture();
        // The name, manufacturer and mode are emptied in this order; the short names their
        // changes would propose are put back, as the command keeps them.
        const QString shortName = m_document.headerText(HeaderField::ShortName);
        const QString shortManufacturer = m_document.headerText(HeaderField::ShortManufacturer);
        m_document.setHeaderText(HeaderField::Name, QString());
        m_document.setHeaderText(HeaderField::Manufacturer, QString());
        m_document.setHeaderText(HeaderField::Mode, QString());
        m_document.setHeaderText(HeaderField::ShortName, shortName);
        m_document.setHeaderText(HeaderField::ShortManufacturer, shortManufacturer);
    });
}

EditResult FixtureEdits::replaceFixture(
    const FixtureReader &read, QString *readError, const QString &stepName, const QString &fileName)
{
    QString error;
    EditResult result = run(
        [&] {
            nameStep(stepName.isEmpty() ? QStringLiteral("Import") : stepName);
            clearFixture();
            fillEmptiedTables([&] { error = read(m_document); });
            // The channel read last is the one shown, and it is the one selected.
            ListTable &dmx = m_document.ListBoxDMXChannels();
            const int shown = [&dmx, this] {
                for (int row = dmx.rowCount() - 1; row >= 0; --row) {
                    if (dmx.cellText(row, DmxColumn::UID) == m_document.mUIDCurrent)
                        return row;
                }
                return -1;
            }();
            if (shown >= 0)
                dmx.setListIndex(shown);
        },
        Reach::WholeFixture, Failure::UndoOnAnyFailure);
    if (result.undone) {
        // The engine's own words say why ("database or disk is full"); the fixture on screen
        // is the one from before.
        QStringList reasons;
        for (const QString &message : std::as_const(result.messages)) {
            const QString reason = sqlFailureReason(message);
            if (!reasons.contains(reason))
                reasons << reason;
        }
        const QString what = fileName.isEmpty()
            ? QStringLiteral("The fixture type")
            : QLatin1Char('"') + elidedForMessage(fileName) + QLatin1Char('"');
        result.messages = {what + QStringLiteral(" could not be imported: ")
            + reasons.join(QStringLiteral("; ")) + QLatin1Char('.')};
        if (readError)
            *readError = error;
        return result;
    }
    if (!error.isEmpty()) {
        result.ok = false;
        result.messages.append(QStringLiteral("XML error: ") + error);
    }
    // The fixture is the file's: closing now loses nothing.
    if (result.ok)
        markSaved();
    if (readError)
        *readError = error;
    return result;
}

EditResult FixtureEdits::discardFixture()
{
    const EditResult result = run([this] { clearFixture(); });
    // The fixture is gone, and with it everything that could be undone.
    m_history.clear();
    return result;
}

EditResult FixtureEdits::newScrollerFixtureType()
{
    return run([this] {
        nameStep(QStringLiteral("New Scroller"));
        m_document.setHeaderText(HeaderField::Name, QStringLiteral("Great Scroller"));
        m_document.setHeaderText(HeaderField::Manufacturer, QStringLiteral("I Made It"));
        m_document.setHeaderText(HeaderField::ShortManufacturer, QStringLiteral("me"));
        m_document.setHeaderText(HeaderField::Mode, QStringLiteral("Amazing"));
        m_document.setHeaderText(HeaderField::FixtureClass, FixtureDocument::moduleClasses().at(1));
        m_document.setHeaderText(HeaderField::BeamType, FixtureDocument::beamTypes().at(1));
        m_document.setBeamIntensity(10000);
        ListTable &dmx = m_document.ListBoxDMXChannels();
        dmx.addRow(QStringLiteral("1"));
        const int row = dmx.lastAddedRowIndex();
        dmx.setCellText(row, DmxColumn::Attribute, QStringLiteral("SCROLLER"));
        // A channel without a UID could never be stamped, and its sets would never reach the
        // file: it takes the next one, as every new channel does.
        dmx.setCellText(row, DmxColumn::UID, m_workspace.newChannelUid());
        dmx.setCellType(row, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
        // The scroller is the channel being worked on: selected, so its gel string button
        // shows at once.
        dmx.setListIndex(-1);
        dmx.setListIndex(row);
    });
}

EditResult FixtureEdits::deleteChannel()
{
    return run(
        [this] {
            ListTable &dmx = m_document.ListBoxDMXChannels();
            DBAccessController records(m_db);
            if (dmx.rowCount() == 1) {
                nameStep(QStringLiteral("Delete Channel ") + dmx.cellText(0, DmxColumn::Attribute));
                touch(dmx.cellText(0, DmxColumn::UID));
                records.PreFlushDelete(dmx.cellText(0, DmxColumn::UID));
                m_document.ListBoxChannelSets().removeAllRows();
                dmx.removeAllRows();
                m_document.clearPanelTexts();
                m_document.setSubAttributeCurrent(QString());
            } else if (dmx.rowCount() > 1) {
                const int selected = dmx.listIndex();
                int row = selected >= 0 ? selected : m_document.mRowDmxChannels;
                if (row < 0 || row >= dmx.rowCount())
                    return;
                nameStep(
                    QStringLiteral("Delete Channel ") + dmx.cellText(row, DmxColumn::Attribute));
                touch(dmx.cellText(row, DmxColumn::UID));
                records.PreFlushDelete(dmx.cellText(row, DmxColumn::UID));
                dmx.removeRow(row);
                if (row > 0)
                    --row;
                m_document.mRowDmxChannels = row;
                // Selecting the row makes it current and shows its sets.
                dmx.setListIndex(-1);
                dmx.setListIndex(row);
            }
            // The flags are lowered here and raised again by the check that follows, so the
            // partner of a deleted collision loses its mark.
            m_document.setWarningDuplicateAttribute(false);
            m_document.setWarningDuplicateChannel(false);
        },
        Reach::TouchedChannels);
}

EditResult FixtureEdits::startAgain()
{
    return run([this] {
        nameStep(QStringLiteral("Start Again"));
        clearFixture();
    });
}

EditResult FixtureEdits::toggleStartAddress(int row, bool ticked)
{
    ListTable &dmx = m_document.ListBoxDMXChannels();
    if (row < 0 || row >= dmx.rowCount() || dmx.cellCheck(row, DmxColumn::StartAddr) == ticked)
        return {};
    if (ticked) {
        // Counted from the boxes themselves: after an import or a drag the last break number
        // says nothing about how many start addresses there are.
        int startAddresses = 0;
        for (int r = 0; r < dmx.rowCount(); ++r)
            startAddresses += dmx.cellCheck(r, DmxColumn::StartAddr) ? 1 : 0;
        if (startAddresses >= 4 || m_document.BiggestBreakNumber >= 4) {
            EditResult refused;
            refused.ok = false;
            refused.messages << QStringLiteral(
                "It is not possible to add a fifth start address (Dmx Break).  4 is the highest "
                "amount permitted.");
            return refused;
        }
    }
    return run(
        [&] {
            nameStep((ticked ? QStringLiteral("Tick Start Address ")
                             : QStringLiteral("Clear Start Address "))
                + dmx.cellText(row, DmxColumn::Attribute));
            dmx.setCellType(row, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
            dmx.setCellCheck(row, DmxColumn::StartAddr, ticked);
            dmx.setListIndex(row);
        },
        Reach::TouchedChannels);
}

EditResult FixtureEdits::moveChannel(int from, int to)
{
    ListTable &dmx = m_document.ListBoxDMXChannels();
    if (from < 0 || from >= dmx.rowCount() || from == to)
        return {};
    return run(
        [&] {
            nameStep(QStringLiteral("Move Channel ") + dmx.cellText(from, DmxColumn::Attribute));
            dmx.moveRow(from, to);
            dmx.setListIndex(qBound(0, to, dmx.rowCount() - 1));
        },
        Reach::TouchedChannels);
}

int FixtureEdits::rowOfChannel(const QString &uid) const
{
    const ListTable &dmx = m_document.ListBoxDMXChannels();
    if (uid.isEmpty())
        return -1;
    for (int row = 0; row < dmx.rowCount(); ++row) {
        if (dmx.cellText(row, DmxColumn::UID) == uid)
            return row;
    }
    return -1;
}

EditResult FixtureEdits::addChannel(AddedChannel *added)
{
    AddedChannel made;
    EditResult result = run(
        [&] {
            nameStep(QStringLiteral("Add Channel"));
            ListTable &dmx = m_document.ListBoxDMXChannels();
            m_document.ListBoxChannelSets().removeAllRows();
            const int current = m_document.mRowDmxChannels;
            if (current < 0 || current >= dmx.rowCount() - 1)
                dmx.addRow();
            else
                dmx.insertRow(current + 1);
            made.row = dmx.lastAddedRowIndex();
            made.uid = m_workspace.newChannelUid();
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
        },
        Reach::TouchedChannels);
    if (added)
        *added = made;
    return result;
}

EditResult FixtureEdits::saveChannel(const ChannelInput &input, ChannelField *focus)
{
    const auto refuse = [focus](ChannelField field, const QString &message) {
        if (focus)
            *focus = field;
        return refusal(message);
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
    const int row = rowOfChannel(input.uid);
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

    return run(
        [&] {
            nameStep((input.newChannel ? QStringLiteral("Add Channel ")
                                       : QStringLiteral("Edit Channel "))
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
            replaceCurrentChannelRecords();
            // Sets just rebuilt are made at the new resolution already; only the sets the channel
            // kept change resolution.
            if (!rebuilt && input.sixteenBit != input.wasSixteenBit) {
                touch(input.uid);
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
        },
        Reach::TouchedChannels);
}

EditResult FixtureEdits::cancelChannel(const QString &uid, bool addedRow)
{
    const int row = addedRow ? rowOfChannel(uid) : -1;
    if (row < 0) {
        // Nothing of the fixture changed: the set list and panel show the current channel.
        PopulateChannelSetListbox(m_document);
        populateSubAttContainer(m_document);
        return {};
    }
    return run(
        [&] {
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
        },
        Reach::TouchedChannels);
}

EditResult FixtureEdits::setChannelDefault(int setRow)
{
    ListTable &sets = m_document.ListBoxChannelSets();
    if (setRow < 0 || setRow >= sets.rowCount())
        return {};
    return run(
        [&] {
            nameStep(QStringLiteral("Set Default ") + sets.cellText(setRow, SetColumn::Label));
            touch(m_document.mUIDCurrent);
            const qint64 value = DefaultValueSet(m_db, m_document.mUIDCurrent,
                numberFromText(sets.cellText(setRow, SetColumn::DmxFrom)),
                numberFromText(sets.cellText(setRow, SetColumn::DmxTo)));
            for (int row = 0; row < sets.rowCount(); ++row)
                sets.setCellTag(row, SetColumn::Default, QString::number(value));
            PopulateChannelSetListbox(m_document);
        },
        Reach::TouchedChannels);
}

EditResult FixtureEdits::setFunctionRange(PanelField field, const QString &typed)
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
        ValueConverter converter;
        converter.InputUnitsRadioButton
            = function.bitSize == 16 ? QStringLiteral("16Bit") : QStringLiteral("Decimal");
        converter.InputValue = intFromText(typed);
        converter.OutputUnits = 2;
        value = QString::number(converter.convert());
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
    return run(
        [&] {
            nameStep(QStringLiteral("Edit ") + panelFieldCaption(field));
            touch(uid);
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
        },
        Reach::TouchedChannels);
}

namespace {

// The value typed into a DMX field of the channel set dialog, in the channel's resolution;
// nothing when it lies outside what the chosen units can say (above their maximum once
// converted, or below 0, which only pasted text can bring).
std::optional<int> typedSetValue(const QString &typed, SetUnits units, bool sixteenBit)
{
    ValueConverter converter;
    switch (units) {
    case SetUnits::Percent: converter.InputUnitsRadioButton = QStringLiteral("Percent"); break;
    case SetUnits::Decimal: converter.InputUnitsRadioButton = QStringLiteral("Decimal"); break;
    case SetUnits::SixteenBit: converter.InputUnitsRadioButton = QStringLiteral("16Bit"); break;
    }
    converter.InputValue = intFromText(typed);
    converter.OutputUnits = sixteenBit ? 1 : 0;
    const int value = converter.convert();
    if (converter.UserEnteredOutOfRange || value < 0)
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

} // namespace

EditResult FixtureEdits::addChannelSet(OpenedSet *added)
{
    OpenedSet made;
    nameStep(QStringLiteral("Add Set"));
    if (rowOfChannel(m_document.mUIDCurrent) >= 0) {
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

OpenedSet FixtureEdits::openedSet(int row) const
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

EditResult FixtureEdits::saveChannelSet(const SetInput &input, SetField *refused)
{
    if (refused)
        *refused = SetField::None;
    const int channelRow = rowOfChannel(input.opened.uid);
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
        return refusal(QStringLiteral(
            "Dmx From value is out of range for the units selected by the radio button."));
    }
    const std::optional<int> to = typedSetValue(input.dmxTo, input.units, sixteenBit);
    if (!to) {
        if (refused)
            *refused = SetField::DmxTo;
        return refusal(QStringLiteral(
            "Dmx To value is out of range for the units selected by the radio button."));
    }

    // What the saved row holds, to find it again once the list shows the stored sets.
    ListTable::Row saved;
    const EditResult result = run(
        [&] {
            nameStep((input.opened.added ? QStringLiteral("Add Set ") : QStringLiteral("Edit Set "))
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
                functionExists
                    = functionExists || (other != row && functionOf(other) == functionId);
            // A function's sets share its sub-attribute: a set moved into a function takes
            // the function's.
            sets.setCellText(
                row, SetColumn::FunctionId, ChannelRecord::optionalNumberText(functionId));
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
            for (int column = 0; column < sets.columnCount(); ++column)
                saved << sets.cell(row, column);
            m_document.mSubAttributeChannelSets = input.subattribute;
            // The replacement of a deleted last set is made: a later Cancel is an add's.
            m_document.userHasDeletedLastChannelSet = false;

            replaceCurrentChannelRecords();
            // The flush gave the row its identities: the saved set is found by them.
            saved.clear();
            for (int column = 0; column < sets.columnCount(); ++column)
                saved << sets.cell(row, column);
            functionId = functionOf(row);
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
        },
        Reach::TouchedChannels);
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

EditResult FixtureEdits::cancelChannelSet(const OpenedSet &opened)
{
    ListTable &sets = m_document.ListBoxChannelSets();
    if (m_document.userHasDeletedLastChannelSet) {
        // The flag belongs to the dialog the deletion opened: a later Cancel, of any channel,
        // must not put starting sets over the sets that channel has.
        m_document.userHasDeletedLastChannelSet = false;
        const int channelRow = rowOfChannel(opened.uid);
        if (channelRow < 0)
            return {};
        const EditResult result = run(
            [&] {
                showChannel(m_document, channelRow);
                // The added row goes whether or not the attribute has starting sets.
                sets.removeAllRows();
                generateMaxMinChannelsets(m_document, defaultsOfChannel(m_document, opened.uid));
                replaceCurrentChannelRecords();
            },
            Reach::TouchedChannels);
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

EditResult FixtureEdits::deleteChannelSet(bool *lastSetDeleted)
{
    if (lastSetDeleted)
        *lastSetDeleted = false;
    ListTable &sets = m_document.ListBoxChannelSets();
    const QString uid = m_document.mUIDCurrent;
    if (sets.rowCount() == 0 || rowOfChannel(uid) < 0)
        return {};
    if (sets.rowCount() == 1) {
        return run(
            [&] {
                nameStep(QStringLiteral("Delete Set ") + sets.cellText(0, SetColumn::Label));
                touch(uid);
                DBAccessController(m_db).PreFlushDelete(uid);
                sets.removeAllRows();
                m_document.userHasDeletedLastChannelSet = true;
                if (lastSetDeleted)
                    *lastSetDeleted = true;
            },
            Reach::TouchedChannels);
    }
    const int row = m_document.mRowChannelset;
    if (row < 0 || row >= sets.rowCount())
        return {};
    return run(
        [&] {
            nameStep(QStringLiteral("Delete Set ") + sets.cellText(row, SetColumn::Label));
            m_document.userHasDeletedLastChannelSet = false;
            sets.removeRow(row);
            const int selected = row > 0 ? row - 1 : 0;
            m_document.mRowChannelset = selected;
            sets.setListIndex(-1);
            sets.setListIndex(selected);
            replaceCurrentChannelRecords();
            // The panel shows the function of the set now chosen: the one it showed may be
            // gone with its last set.
            m_document.mSubAttributeChannelSets = sets.cellText(selected, SetColumn::SubAttribute);
            m_document.mFunctionIdCurrent
                = ChannelRecord::optionalNumber(sets.cellText(selected, SetColumn::FunctionId));
            populateSubAttContainer(m_document);
        },
        Reach::TouchedChannels);
}

void FixtureEdits::replaceCurrentChannelRecords()
{
    const QString uid = m_document.mUIDCurrent;
    const QList<ChannelRecord> previous = channelRecords(m_db, uid);
    touch(uid);
    // Records just read need no second look before they go; without any, the delete's own
    // check speaks (an empty identity is an error of its own).
    if (previous.isEmpty())
        DBAccessController(m_db).PreFlushDelete(uid);
    else
        guardedWrite(m_db, QStringLiteral("DELETE FROM channeltype_table WHERE ACTUAL_UID = ?"),
            {numberFromText(uid)});
    FlushFromListboxToDB(m_document, previous);
    markFunctionNumbers(m_document.ListBoxChannelSets());
}

void FixtureEdits::settleNumbers()
{
    if (m_commandsRunning > 0)
        return;
    const bool trusted = m_db.totalChanges() == m_passChanges;
    if (trusted && m_stored.settled())
        return;
    SqlTransaction transaction(m_db);
    if (!trusted || !m_stored.settle(m_db)) {
        numberWholeTable(m_document);
        if (trusted && !m_stored.load(m_document))
            m_stored.forget();
    }
    if (!transaction.commit()) {
        m_stored.forget();
        return;
    }
    // The mirror knew the tables before and knows them now; one that did not stays forgotten,
    // so that the next command looks at the whole fixture.
    if (trusted)
        m_passChanges = m_db.totalChanges();
}

EditResult FixtureEdits::refresh()
{
    return run([this] { nameStep(QStringLiteral("Update Channels")); });
}

void FixtureEdits::derivedPass(Reach reach)
{
    ListTable &dmx = m_document.ListBoxDMXChannels();
    const bool followed
        = reach == Reach::TouchedChannels && m_stored.followEdit(m_document, m_touched);
    const QSet<QString> touched = std::exchange(m_touched, {});
    m_followedTheEdit = followed;
    if (!followed) {
        if (dmx.rowCount() > 0) {
            DBAccessController records(m_db);
            // The first channel always starts the first DMX break.
            const QString firstUid = dmx.cellText(0, DmxColumn::UID);
            if (!firstUid.isEmpty() && !dmx.cellCheck(0, DmxColumn::StartAddr)) {
                records.UpdateRecords(firstUid, QStringLiteral("DMX_BREAK_FLAG"), kYes);
                dmx.setCellType(0, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
                dmx.setCellCheck(0, DmxColumn::StartAddr, true);
            }
            // The records take the list's order and start addresses.
            numberWholeTable(m_document);
        }
        if (!m_stored.load(m_document)) {
            // Tables the mirror cannot hold are checked from the tables themselves.
            refreshBreakTags(m_document);
            markCollisions(m_document);
        }
    }
    if (m_stored.usable())
        m_stored.applyToList(m_document);
    // The break of the last channel, as a start-address toggle leaves it.
    if (dmx.rowCount() > 0) {
        m_document.BiggestBreakNumber
            = intFromText(dmx.cellTag(dmx.rowCount() - 1, DmxColumn::StartAddr));
    }

    // The live checks follow the edit as the mirror did: the touched channels only.
    const QString beamAngle = m_document.headerText(HeaderField::BeamAngle);
    // The checks only advise: a table they cannot read is said in their panel, and the
    // command's own failures are what the command reports.
    SqlErrorScope checkErrors(m_db);
    if (!m_checksKept) {
        // Nothing to keep up to date.
    } else if (followed && !m_checkWhole) {
        QList<qint64> listOrder;
        listOrder.reserve(dmx.rowCount());
        for (int row = 0; row < dmx.rowCount(); ++row)
            listOrder << numberFromText(dmx.cellText(row, DmxColumn::UID));
        QSet<qint64> touchedUids;
        for (const QString &uid : touched)
            touchedUids.insert(numberFromText(uid));
        m_checks.setBeamAngle(beamAngle);
        m_checks.checkChannels(m_db, touchedUids, listOrder);
    } else {
        // The whole fixture is read in channel order: the channels the edit moved catch up
        // first.
        if (followed && !m_stored.settle(m_db))
            numberWholeTable(m_document);
        m_checks.checkAll(m_db, beamAngle);
    }
    if (checkErrors.failed())
        m_checks.failed(checkErrors.messages().join(u' '));
    m_checkWhole = false;
}

// --- Scroller wizard ---

EditResult FixtureEdits::storeGelString(
    const QString &scrollerUid, const QList<GelString::Frame> &frames)
{
    if (frames.isEmpty())
        return {};
    ListTable &dmx = m_document.ListBoxDMXChannels();
    const int row = rowOfChannel(scrollerUid);
    if (row < 0) {
        return refusal(
            QStringLiteral("The scroller channel this gel string was made for is no "
                           "longer in the fixture type. The gel string was not stored."));
    }
    if (!isAttribute(dmx.cellText(row, DmxColumn::Attribute), GelString::kAttribute)) {
        return refusal(QStringLiteral("The channel this gel string was made for is no longer a "
                                      "scroller channel. The gel string was not stored."));
    }
    return run(
        [&] {
            nameStep(QStringLiteral("Make Gel String"));
            // The gel string goes to its own channel: that one becomes current, so the sets,
            // the resolution of their ranges and the records replaced are its own.
            if (dmx.listIndex() == row)
                m_document.followDmxSelection();
            else
                dmx.setListIndex(row);
            m_document.ListBoxChannelSets().removeAllRows();

            const QString subattribute = QString::fromLatin1(GelString::kSubattribute);
            WheelSlot slot(m_document);
            slot.FlushExistingRecords();
            // A wheel index of its own: on a shared one the file would merge the gel string
            // into another function's wheel. A failed look-up has been collected; the string is
            // stored all the same, as after every other failure here.
            const int wheelIndex = qMax(0, GelString::freeWheelIndex(m_db));
            slot.WHEEL_PRESETTYPE_NAME = QString::fromLatin1(GelString::kPresetType);
            slot.WHEEL_FEATURE_NAME = QString::fromLatin1(GelString::kFeature);
            slot.WHEEL_ATTRIBUTE_NAME = QString::fromLatin1(GelString::kAttribute);
            slot.WHEEL_SUBATTRIBUTE = subattribute;
            slot.WHEEL_NUMBER = QString::number(wheelIndex + 1);
            slot.TotalFrames = int(frames.size());
            for (int i = 0; i < frames.size(); ++i) {
                const GelString::Frame &frame = frames.at(i);
                slot.Index = i;
                slot.WHEEL_SLOT_MEDIA_RED
                    = GelString::GetIndividualRgbValue(frame.colour, QStringLiteral("Red"));
                slot.WHEEL_SLOT_MEDIA_GREEN
                    = GelString::GetIndividualRgbValue(frame.colour, QStringLiteral("Green"));
                slot.WHEEL_SLOT_MEDIA_BLUE
                    = GelString::GetIndividualRgbValue(frame.colour, QStringLiteral("Blue"));
                slot.WHEEL_SLOT_INDEX = QString::number(i);
                slot.WHEEL_SLOT_MEDIA_NAME = frame.name;
                slot.CalcFromDmx();
                slot.CommitToDB();
                slot.AddRowToChanSets();
            }
            // The frames are the sets of one function: the scroller function the channel had
            // (that keeps its ranges), else a new one.
            ListTable &frameRows = m_document.ListBoxChannelSets();
            std::optional<qint64> scrollerFunction;
            for (const ChannelRecord &record : channelRecords(m_db, scrollerUid)) {
                if (record.CHANNELFUNCTION_SUBATTRIBUTE == subattribute
                    && record.CHANNELFUNCTION_ID) {
                    scrollerFunction = record.CHANNELFUNCTION_ID;
                    break;
                }
            }
            if (!scrollerFunction)
                scrollerFunction = m_document.newIdentity();
            for (int frame = 0; frame < frameRows.rowCount(); ++frame) {
                frameRows.setCellText(frame, SetColumn::FunctionId,
                    ChannelRecord::optionalNumberText(scrollerFunction));
            }
            replaceCurrentChannelRecords();

            // The scroller function points at its wheel: the one function the frames were
            // filed under, and no other scroller's.
            guardedWrite(m_db,
                QStringLiteral("UPDATE channeltype_table SET "
                               "CHANNELFUNCTION_WHEEL_NUMBER = ?, "
                               "CHANNELFUNCTION_WHEEL_INDEX = ? "
                               "WHERE ACTUAL_UID = ? AND CHANNELFUNCTION_ID = ?"),
                {slot.WHEEL_NUMBER, slot.WHEEL_INDEX(), numberFromText(scrollerUid),
                    *scrollerFunction});
            m_document.mFunctionIdCurrent = scrollerFunction;
            // The panel shows the function the sets now belong to.
            m_document.mSubAttributeChannelSets = subattribute;
            populateSubAttContainer(m_document);
        },
        Reach::TouchedChannels);
}
