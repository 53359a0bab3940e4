#pragma once

#include "FixtureDocument.h"
#include "LiveChecks.h"
#include "StoredChannels.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUndoStack>

#include <functional>
#include <memory>

class FixtureStep;
class Platform;
class SqlConnection;
class Workspace;

// How one command ended: the failures the user is to be told of, each text once, in order.
struct EditResult
{
    bool ok = true;
    QStringList messages;
    // Nothing of the command was kept: the database could not store it, and the fixture is as
    // it was before it.
    bool undone = false;

    // Shows each message (at the edge: the window or the command-line tool calls it once the
    // command, and any progress box it had, is over).
    void report(Platform &platform) const;
    // A command refused before it wrote anything, with the message saying why.
    static EditResult refused(const QString &message);
};

// The one way the fixture type changes. Each command runs its database work in one
// transaction, updates the lists after it, runs the derived pass (stamping, renumbering, break
// numbers, the first-row start address and the collision check) and emits fixtureChanged()
// once. Commands need no window, so the command-line tool and the tests run them as the editor
// does.
class FixtureEdits : public QObject
{
    Q_OBJECT

public:
    explicit FixtureEdits(Workspace &workspace, QObject *parent = nullptr);
    ~FixtureEdits() override;

    FixtureDocument &document() const { return m_document; }

    // --- Header ---
    void setHeaderText(HeaderField field, const QString &text);
    void setBeamIntensity(int value);

    // --- Whole fixture ---
    // "New FixtureType": the working tables, both lists and the sub-attribute panel are
    // emptied and the warnings lowered; name, manufacturer and mode are emptied while the
    // short names, class, beam type, intensity and beam angle are kept.
    EditResult newFixtureType();
    // Replaces the fixture type with what `read` stores into the emptied document and
    // working tables (the document's header, lists and records); `read` returns its reader's
    // error, empty when the whole input was read. On a reader error what was read stays,
    // `*readError` says why and the result carries "XML error: ...". `stepName` names the undo
    // step ("Import" when empty). The replacement is whole or nothing: when the database cannot
    // store it, the fixture stays as it was and the result says "<fileName> could not be
    // imported: <reason>".
    using FixtureReader = std::function<QString(FixtureDocument &document)>;
    EditResult replaceFixture(const FixtureReader &read, QString *readError = nullptr,
        const QString &stepName = QString(), const QString &fileName = QString());
    // Empties the working tables and the lists, as the window's close does.
    EditResult discardFixture();
    // "New Scroller": the scroller's header values and one "SCROLLER" channel appended, with a
    // UID of its own so that its sets reach the export once the gel string is made.
    EditResult newScrollerFixtureType();

    // --- DMX channel list ---
    // Deletes the current channel (the only one, or the selected one) with its records and
    // selects the channel above it.
    EditResult deleteChannel();
    // "Start again" once the user has agreed: every channel and record goes.
    EditResult startAgain();
    // Ticks or clears the start address of `row`. A fifth start address is refused with the
    // message the result carries, and nothing changes.
    EditResult toggleStartAddress(int row, bool ticked);
    // Moves the channel at `from` so that it stands at `to`, as a drag leaves it.
    EditResult moveChannel(int from, int to);

    // The row of the channel `uid`, -1 when no row holds it.
    int rowOfChannel(const QString &uid) const;

    // --- The features' commands ---
    // The channel dialog, the channel set dialog and the scroller wizard keep their commands
    // beside them. Each runs here as the commands above do: in one transaction, as one step,
    // with the derived pass after it and fixtureChanged() once. `channels` names, by UID, the
    // channels whose records `work` writes; the pass and the live checks follow those channels
    // and the list's changes only.
    EditResult runOnChannels(const QStringList &channels, const std::function<void()> &work);
    // Names the open step for the menu. The first name stays, unless `refine` and the new name
    // only adds to it ("Add Channel" becomes "Add Channel PAN" when the dialog saves).
    void nameStep(const QString &name, bool refine = false);
    Workspace &workspace() const { return m_workspace; }
    // Replaces the records of the channel `uid`, the current one, by the channel set list
    // (the records it had are handed to the flush, which keeps what the list does not show).
    // A command names `uid` among its channels; a write to a channel it did not name makes the
    // pass look at the whole fixture.
    void replaceChannelRecords(const QString &uid);

    // The derived pass on its own, over the whole fixture, for a caller that changed the lists
    // outside a command.
    EditResult refresh();
    // Whether a command is under way (its progress box or a message may let other work run).
    bool commandRunning() const { return m_commandsRunning > 0; }
    // The findings of the live checks, as the last command, undo or redo left them.
    const LiveChecks &checks() const { return m_checks; }
    // Whether the last pass worked on the edited channels only (the whole pass otherwise).
    bool lastPassFollowedTheEdit() const { return m_followedTheEdit; }
    // Gives every record the channel, DMX break, function and set numbers the list gives it,
    // for a reader of the whole table (the export, the recovery copy): a command writes only
    // the records of the channels it names, and the channels it moved catch up here. Not
    // part of any step: it changes no content, and an undo or redo leaves the numbers to be
    // settled again.
    void settleNumbers();

    // --- Undo ---
    // Every command is one step of the history, named for the Edit menu. Undo puts back the
    // tables, both lists, the header, the warnings and the selections as they were before the
    // step; redo as they were after it.
    QUndoStack &history() { return m_history; }
    // Makes the commands until the matching endStep() one step: a dialog's whole visit (the
    // add command, then the save or the cancel) is one. Steps nest; the outermost ends it.
    // A step that leaves the fixture as it found it (an add the user cancelled) is no step.
    void beginStep();
    void endStep();
    // The next header edit starts a step of its own instead of joining the run of typing in
    // the same field (the field lost the focus, say).
    void endTypingRun() { ++m_typingRun; }
    // The fixture as it stands has been exported (or imported): closing loses nothing until
    // the next step, or an undo or redo.
    void markSaved() { m_history.setClean(); }
    // The fixture as it stands has been written to an export file: as markSaved(), and
    // exported() tells those who keep a copy of their own.
    void markExported()
    {
        markSaved();
        emit exported();
    }
    // The fixture differs from every file on disk (it was restored after a crash): closing asks
    // even before the first step.
    void markChanged() { m_history.resetClean(); }
    // Whether steps are kept. The command-line tool keeps none: nothing is ever undone there.
    void setHistoryKept(bool kept);
    // Whether the live checks run after each command. The command-line tool shows none, and
    // its check command reads the fixture itself.
    void setLiveChecksKept(bool kept)
    {
        m_checksKept = kept;
        m_checks.forget();
    }

signals:
    // After every command, once.
    void fixtureChanged();
    // After markExported().
    void exported();

private:
    friend class FixtureStep;
    struct OpenStep;
    // Lets the open step join the step before it when both edit the field `key` in one run
    // of typing.
    void mergeStepAs(int key);
    // The open step's batch of recorded table changes, begun when its first command runs.
    void recordInStep();
    // Runs `fill`, which writes rows into working tables this step has emptied, without the
    // log noting each row as it is written: the log notes once that the tables were empty.
    void fillEmptiedTables(const std::function<void()> &fill);
    // Puts the fixture back as `step` holds it before (undo) or after it.
    void applyStep(FixtureStep &step, bool before);
    // The mirror as it is when it agrees with the tables, a forgotten one otherwise.
    StoredChannels trustedMirror() const;
    // What a command's work may have changed: anything (the whole pass follows), or the list
    // and the records of the channels it names by UID (the pass follows the edit).
    struct Reach
    {
        bool wholeFixture = true;
        QStringList channels;
        static Reach whole() { return {}; }
        static Reach named(QStringList uids = {}) { return {false, std::move(uids)}; }
    };
    // Which failure undoes the whole command: a write the database refused (a full disk, a
    // damaged page), or any failure at all, a read's included (an import, which is whole or
    // nothing). A command undone leaves the tables and the lists as they were before it.
    enum class Failure { UndoOnFailedWrite, UndoOnAnyFailure };
    EditResult run(const std::function<void()> &work, const Reach &reach = Reach::whole(),
        Failure failure = Failure::UndoOnFailedWrite);
    void clearFixture();
    void derivedPass(const Reach &reach);

    Workspace &m_workspace;
    FixtureDocument &m_document;
    SqlConnection &m_db;
    StoredChannels m_stored;
    LiveChecks m_checks;
    // The channels the running command named, whose records it may write.
    QSet<QString> m_named;
    // The running command wrote records of a channel it did not name.
    bool m_wroteUnnamed = false;
    // The connection's change count as the last pass left it: a write outside the commands
    // means the mirror no longer knows the tables.
    qint64 m_passChanges = -1;
    bool m_followedTheEdit = false;
    int m_commandsRunning = 0;

    QUndoStack m_history;
    std::unique_ptr<OpenStep> m_step;
    int m_stepDepth = 0;
    quint64 m_typingRun = 0;
    bool m_historyKept = true;
    bool m_checksKept = true;
};
