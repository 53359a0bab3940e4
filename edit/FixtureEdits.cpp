#include "FixtureEdits.h"

#include "ChannelFlush.h"
#include "ChannelSetList.h"
#include "Validation.h"
#include "Workspace.h"
#include "core/Platform.h"
#include "core/TextNumber.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "db/TableChangeLog.h"

#include <QScopeGuard>

#include <utility>

namespace {
const QString kYes = QStringLiteral("yes");
} // namespace

void EditResult::report(Platform &platform) const
{
    for (const QString &message : messages)
        platform.showMessage(message);
}

EditResult EditResult::refused(const QString &message)
{
    EditResult result;
    result.ok = false;
    result.messages << message;
    return result;
}

EditResult FixtureEdits::run(const std::function<void()> &work, const Reach &reach, Failure failure)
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
    // Commands do not nest (a dialog's visit is a run of them), so the names are the running
    // command's own.
    m_named = QSet<QString>(reach.channels.cbegin(), reach.channels.cend());
    m_wroteUnnamed = false;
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

EditResult FixtureEdits::runOnChannels(
    const QStringList &channels, const std::function<void()> &work)
{
    return run(work, Reach::named(channels));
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
        Reach::whole(), Failure::UndoOnAnyFailure);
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
    ListTable &dmx = m_document.ListBoxDMXChannels();
    // The only channel, else the selected one, else the current row.
    int row = dmx.rowCount() == 1 ? 0 : dmx.listIndex();
    if (row < 0)
        row = m_document.mRowDmxChannels;
    if (row < 0 || row >= dmx.rowCount())
        return {};
    const QString uid = dmx.cellText(row, DmxColumn::UID);
    return run(
        [&] {
            nameStep(QStringLiteral("Delete Channel ") + dmx.cellText(row, DmxColumn::Attribute));
            DBAccessController(m_db).PreFlushDelete(uid);
            if (dmx.rowCount() == 1) {
                m_document.ListBoxChannelSets().removeAllRows();
                dmx.removeAllRows();
                m_document.clearPanelTexts();
                m_document.setSubAttributeCurrent(QString());
            } else {
                dmx.removeRow(row);
                const int above = qMax(row - 1, 0);
                m_document.mRowDmxChannels = above;
                // Selecting the row makes it current and shows its sets.
                dmx.setListIndex(-1);
                dmx.setListIndex(above);
            }
            // The flags are lowered here and raised again by the check that follows, so the
            // partner of a deleted collision loses its mark.
            m_document.setWarningDuplicateAttribute(false);
            m_document.setWarningDuplicateChannel(false);
        },
        Reach::named({uid}));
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
        Reach::named());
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
        Reach::named());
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

void FixtureEdits::replaceChannelRecords(const QString &uid)
{
    if (!m_named.contains(uid))
        m_wroteUnnamed = true;
    const QList<ChannelRecord> previous = channelRecords(m_db, uid);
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

void FixtureEdits::derivedPass(const Reach &reach)
{
    ListTable &dmx = m_document.ListBoxDMXChannels();
    const bool followed
        = !reach.wholeFixture && !m_wroteUnnamed && m_stored.followEdit(m_document, m_named);
    const QSet<QString> touched = std::exchange(m_named, {});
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
    } else if (followed) {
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
}
