#pragma once

#include "FixtureDocument.h"
#include "LiveChecks.h"
#include "SetInput.h"
#include "StoredChannels.h"
#include "core/ChannelInput.h"
#include "db/GelString.h"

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

    // --- Channel dialog ---
    // The add command: an empty row directly below the current channel (appended when the
    // current row is the last one or past the end), selected, holding the next UID so the
    // dialog can find it again; `added` tells the dialog where it is and which coarse channel
    // to suggest (one past the fine, else the coarse channel of the row above; 1 for the first).
    EditResult addChannel(AddedChannel *added);
    // Stores the channel the dialog was opened for (the row holding input.uid): checks the
    // fields first (a refusal writes nothing, carries its message and points `focus` at the
    // field), then writes the row, makes it the current channel, rebuilds its starting sets
    // when it is new or its attribute changed, replaces its records, converts its stored sets
    // between 8 and 16 bit when only the resolution changed, and stores the starting channel
    // function of rebuilt sets.
    EditResult saveChannel(const ChannelInput &input, ChannelField *focus = nullptr);
    // The dialog's Cancel: the row the add command made for `uid` goes again (when `addedRow`)
    // and the row above it is selected; the channel set list and panel show the current channel.
    EditResult cancelChannel(const QString &uid, bool addedRow);
    // The row of the channel `uid`, -1 when no row holds it.
    int rowOfChannel(const QString &uid) const;

    // --- Channel set list ---
    // Makes the middle of set `setRow`'s range the current channel's default.
    EditResult setChannelDefault(int setRow);
    // The add-set command: an empty row directly below the current set row (mRowChannelset;
    // appended when that row is the last one or past the end), the only one selected. `added`
    // names the row and its channel for the dialog that fills it; its row is -1 when there is
    // no current channel to add to. The row stays out of the records until it is saved.
    EditResult addChannelSet(OpenedSet *added);
    // The set row `row` of the current channel, as the edit command opens the dialog on it.
    OpenedSet openedSet(int row) const;
    // Stores the set the dialog was opened for, in the channel it was opened for (made the
    // current channel again when the user has clicked another meanwhile). The DMX values are
    // converted from the dialog's units to the channel's resolution first; a value out of range
    // refuses the save with its message, points `refused` at the field and writes nothing.
    // Then the row is written, the channel's records are replaced, the list is reloaded with
    // the saved set selected, and a sub-attribute the attribute had no function for gets its
    // starting function.
    EditResult saveChannelSet(const SetInput &input, SetField *refused = nullptr);
    // The dialog's Cancel. After the channel's only set was deleted, the channel gets its
    // attribute's starting sets back; otherwise the row an unsaved add made goes again.
    EditResult cancelChannelSet(const OpenedSet &opened);
    // Deletes the set row mRowChannelset of the current channel (that row only, however many
    // are selected) and selects the row above it. The channel's only set takes the channel's
    // records with it and empties the list; `lastSetDeleted` then says so, and the caller
    // opens the dialog to add a replacement (its Cancel puts the starting sets back).
    EditResult deleteChannelSet(bool *lastSetDeleted = nullptr);

    // --- Sub-attribute panel ---
    // Stores what the user typed into one field of the panel for the function it shows (the
    // current channel's function of the panel's sub-attribute): encoder and physical values as
    // typed, a DMX value converted once from the channel's resolution to 24 bit. Only that
    // channel's function changes; other functions saved under the same sub-attribute and
    // attribute (several DUMMY channels) keep their ranges. Nothing is stored when the channel
    // has no records of the sub-attribute, nor a DMX value while the resolution is unknown.
    EditResult setFunctionRange(PanelField field, const QString &typed);

    // Replaces the current channel's records by the channel set list (PreFlushDelete, then
    // FlushFromListboxToDB with the records it had). For commands that edit the set list.
    void replaceCurrentChannelRecords();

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
    // Names the open step for the menu. The first name stays, unless `refine` and the new name
    // only adds to it ("Add Channel" becomes "Add Channel PAN" when the dialog saves).
    void nameStep(const QString &name, bool refine = false);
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
    // What a command's work may have changed. A command that names the channels whose records
    // it writes (touch()) lets the pass follow the edit; any other gets the whole pass.
    enum class Reach { WholeFixture, TouchedChannels };
    // Which failure undoes the whole command: a write the database refused (a full disk, a
    // damaged page), or any failure at all, a read's included (an import, which is whole or
    // nothing). A command undone leaves the tables and the lists as they were before it.
    enum class Failure { UndoOnFailedWrite, UndoOnAnyFailure };
    EditResult run(const std::function<void()> &work, Reach reach = Reach::WholeFixture,
        Failure failure = Failure::UndoOnFailedWrite);
    void touch(const QString &uid) { m_touched.insert(uid); }
    // The work changed records of channels it does not touch() (all functions of a key, say):
    // the live checks read the whole fixture after it.
    void checkWholeFixture() { m_checkWhole = true; }
    void clearFixture();
    void derivedPass(Reach reach);

    Workspace &m_workspace;
    FixtureDocument &m_document;
    SqlConnection &m_db;
    StoredChannels m_stored;
    LiveChecks m_checks;
    // Channels whose records were written since the last pass.
    QSet<QString> m_touched;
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
    bool m_checkWhole = false;

    // --- Scroller wizard ---
public:
    // "Done" of the scroller wizard: the frames become the gel string of the scroller channel
    // `scrollerUid` (the one the wizard was opened for, whichever channel is current now): its
    // wheel, on a wheel index no other function's wheel uses, and its sets in frame order,
    // which replace the channel's sets. The channel becomes the current one. Refused, storing
    // nothing, when that channel is gone or no longer a scroller; no frames store nothing.
    EditResult storeGelString(const QString &scrollerUid, const QList<GelString::Frame> &frames);
};
