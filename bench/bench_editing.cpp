// The editing commands end to end through the edit path (the command's work, the derived pass
// with the collision check, one transaction), each against a floor measured in the same run:
// deleting and inserting the edited channel's own records in one transaction, the least any
// command that rewrites that channel has to do.
//
//   build/bench/bench_editing [--channels=512] [--sets=20480] [benchmark flags]
//   build/bench/bench_editing --channels=60 --sets=1000     # a fixture as technicians make
//
// `--sets` counts the sets of the whole fixture, spread evenly over its channels. The fixture is
// generated as a file and imported through the edit path, so the editor holds it as after
// File > Import...: rows in the DMX list with their UIDs and start-address boxes, records in
// the working tables. Every benchmark leaves it as it found it.
//
// The commands run as in the editor, with the history kept: a command's time includes recording
// its step. Each command is also timed without the history (what recording costs), and its
// undo and redo are timed against it; a table at the end puts those side by side.
//
// The commands' pass follows the edit: it reads and writes the touched channels and the numbers
// that moved, and checks those channels again for the live checks (`--live-checks=0` leaves
// them out, to see what they cost). The BM_Pass* group times the whole pass (import, File > Import
// and refresh() run it) and its parts on their own, with nothing changed since the last pass.

#include "BenchSupport.h"
#include "TestDatabase.h"
#include "channel/commands/ChannelCommands.h"
#include "channel/commands/ChannelInput.h"
#include "channelset/commands/SetCommands.h"
#include "channelset/commands/SetInput.h"
#include "core/Platform.h"
#include "core/TextNumber.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/ChannelFlush.h"
#include "edit/FixtureEdits.h"
#include "edit/LiveChecks.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "import/ImportCommand.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The fixture type the benchmarks work on, made in main(): a benchmark function takes nothing
// but its state.
Workspace *workspace = nullptr;

int channels = 512;
int totalSets = 20480;

QByteArray fixtureFile;

// The channel most commands edit: the one after the middle, which starts no DMX break, so that
// its edits leave every other channel in its break.
int editedRow()
{
    return channels / 2 + 1;
}

// The generated fixture without wheels, on one line; the edited channel has an attribute of
// the catalogue, as the channel dialog's save insists, and no two channels collide.
QByteArray generateFixture()
{
    BenchFixture shape;
    shape.channels = channels;
    shape.totalSets = totalSets;
    shape.wheels = false;
    shape.catalogueChannel = editedRow();
    shape.indented = false;
    return generateFixtureFile(shape);
}

ListTable &dmxList()
{
    return workspace->document().ListBoxDMXChannels();
}

// A failed command would measure its failure, so it stops the run.
void expectOk(const EditResult &result, const char *command)
{
    if (result.ok)
        return;
    std::fprintf(stderr, "%s failed: %s\n", command,
        qPrintable(result.messages.join(QStringLiteral(" / "))));
    std::abort();
}

// Makes `row` the current channel, as a click on it does; not part of any command's time.
void selectChannel(int row)
{
    dmxList().setListIndex(-1);
    dmxList().setListIndex(row);
}

void insertRecords(const QList<ChannelRecord> &records)
{
    for (const ChannelRecord &record : records)
        record.insert(workspace->connection());
}

// Floor: the edited channel's records deleted and inserted again, in one transaction.
void BM_RecordsFloor(benchmark::State &state)
{
    const QString uid = dmxList().cellText(editedRow(), DmxColumn::UID);
    const QList<ChannelRecord> records = channelRecords(workspace->connection(), uid);
    for (auto _ : state) {
        SqlTransaction transaction(workspace->connection());
        guardedWrite(workspace->connection(),
            QStringLiteral("DELETE FROM channeltype_table WHERE ACTUAL_UID = ?"),
            {numberFromText(uid)});
        insertRecords(records);
        transaction.commit();
    }
    state.counters["records"] = records.size();
}

// --- The commands: each with its undo, its redo, and without the history ---
//
// Every command is measured four ways, from the fixture as the benchmarks find it:
//   BM_<command>            the command as the editor runs it, recording its step of the
//                           history (the log's triggers, the document before and after);
//   BM_<command>Unrecorded  the same command with the history off, as the command-line tool
//                           runs it: the difference is what recording the step costs;
//   BM_<command>Undo        Edit > Undo of the step the command made: its first undo, which
//                           also records the way forward (later undos only replay);
//   BM_<command>Redo        Edit > Redo of that step once undone.
// Outside the timing the step is undone (the history is then emptied, so every command and
// every first undo starts from the same, empty history), or without a history the command's
// inverse puts the fixture back.

struct EditCommand
{
    const char *name;
    // What the user does before the command (a click on the channel, say); never timed.
    std::function<void()> prepare;
    std::function<void()> run;
    // Puts the fixture back as it was before run() without the history; never timed.
    std::function<void()> putBack;
};

// The mirror of the stored channels made to agree with the tables, as it does between commands
// in the editor. A benchmark before may have written to the tables itself: a command would then
// run the whole pass, and its undo would bring back the mirror that did not agree, again and
// again.
void settle()
{
    expectOk(workspace->edits().refresh(), "pass");
    workspace->edits().history().clear();
}

// The history on. When it was off, the first command makes the log again: Google Benchmark's
// first, discarded run of a benchmark pays for that.
void keepHistory()
{
    workspace->edits().setHistoryKept(true);
    settle();
}

QUndoStack &history()
{
    return workspace->edits().history();
}

// After an undo the history holds the undone step for a redo; the next iteration starts with
// none.
void undoAndForget()
{
    history().undo();
    history().clear();
}

void runCommand(benchmark::State &state, const EditCommand &command)
{
    keepHistory();
    for (auto _ : state) {
        state.PauseTiming();
        command.prepare();
        state.ResumeTiming();
        command.run();
        state.PauseTiming();
        undoAndForget();
        state.ResumeTiming();
    }
}

void runUnrecorded(benchmark::State &state, const EditCommand &command)
{
    workspace->edits().setHistoryKept(false);
    settle();
    for (auto _ : state) {
        state.PauseTiming();
        command.prepare();
        state.ResumeTiming();
        command.run();
        state.PauseTiming();
        command.putBack();
        state.ResumeTiming();
    }
    keepHistory();
}

void runUndo(benchmark::State &state, const EditCommand &command)
{
    keepHistory();
    for (auto _ : state) {
        state.PauseTiming();
        command.prepare();
        command.run();
        if (history().count() != 1) {
            std::fprintf(stderr, "%s made no step to undo\n", command.name);
            std::abort();
        }
        state.ResumeTiming();
        history().undo();
        state.PauseTiming();
        history().clear();
        state.ResumeTiming();
    }
}

// The step is made and undone once; then each iteration redoes it and, outside the timing,
// undoes it again.
void runRedo(benchmark::State &state, const EditCommand &command)
{
    keepHistory();
    command.prepare();
    command.run();
    history().undo();
    for (auto _ : state) {
        history().redo();
        state.PauseTiming();
        history().undo();
        state.ResumeTiming();
    }
    history().clear();
}

// Puts the channel `uid` back at `row` with its records and the cells it had, and runs the
// pass again: a deleted channel's return without the history.
void restoreChannel(int row, const QString &uid, const QList<ChannelRecord> &records,
    const QList<ListTable::Cell> &cells)
{
    {
        SqlTransaction transaction(workspace->connection());
        guardedWrite(workspace->connection(),
            QStringLiteral("DELETE FROM channeltype_table WHERE ACTUAL_UID = ?"),
            {numberFromText(uid)});
        insertRecords(records);
        transaction.commit();
    }
    ListTable &dmx = dmxList();
    if (dmx.cellText(row, DmxColumn::UID) != uid) {
        dmx.insertRow(row);
        for (int column = 0; column < cells.size(); ++column) {
            const ListTable::Cell &cell = cells.at(column);
            dmx.setCellType(row, column, cell.type);
            dmx.setCellText(row, column, cell.text);
            dmx.setCellTag(row, column, cell.tag);
            dmx.setCellCheck(row, column, cell.checked);
        }
    }
    expectOk(workspace->edits().refresh(), "putting the channel back");
}

// The channel dialog's Save of the edited channel with nothing changed: its row written, its
// records replaced by its set list.
EditCommand channelSave()
{
    const int row = editedRow();
    ChannelInput input;
    input.uid = dmxList().cellText(row, DmxColumn::UID);
    input.coarse = dmxList().cellText(row, DmxColumn::Coarse);
    input.fine = dmxList().cellText(row, DmxColumn::Fine);
    input.attribute = dmxList().cellText(row, DmxColumn::Attribute);
    input.highlight = dmxList().cellText(row, DmxColumn::Highlight);
    input.sixteenBit = input.wasSixteenBit = !input.fine.isEmpty();
    input.startAddress = dmxList().cellCheck(row, DmxColumn::StartAddr);
    return {"channel save", [row] { selectChannel(row); },
        [input] {
            expectOk(ChannelCommands(workspace->edits()).saveChannel(input), "channel save");
        },
        [] {}};
}

// What puts channel `row` back as it stands now, its records and its row, without the history.
std::function<void()> puttingBackChannel(int row)
{
    const QString uid = dmxList().cellText(row, DmxColumn::UID);
    const QList<ChannelRecord> records = channelRecords(workspace->connection(), uid);
    QList<ListTable::Cell> cells;
    for (int column = 0; column < dmxList().columnCount(); ++column)
        cells << dmxList().cell(row, column);
    return [=] { restoreChannel(row, uid, records, cells); };
}

// The edited channel deleted; without the history it comes back with its records and row.
EditCommand deleteChannel()
{
    const int row = editedRow();
    const std::function<void()> putBack = puttingBackChannel(row);
    return {"delete channel", [row] { selectChannel(row); },
        [] { expectOk(workspace->edits().deleteChannel(), "delete channel"); }, putBack};
}

// The middle channel's start-address box changed (in the generated stress fixture it starts
// the third DMX break, so there it is cleared: a fifth start address would be refused).
EditCommand startAddressToggle()
{
    const int row = channels / 2;
    const bool wasTicked = dmxList().cellCheck(row, DmxColumn::StartAddr);
    return {"start-address toggle", [] {},
        [=] {
            expectOk(
                workspace->edits().toggleStartAddress(row, !wasTicked), "start-address toggle");
        },
        [=] {
            expectOk(workspace->edits().toggleStartAddress(row, wasTicked), "start-address toggle");
        }};
}

// The edited channel dragged one row down.
EditCommand dragReorder()
{
    const int row = editedRow();
    return {"drag reorder", [] {},
        [row] { expectOk(workspace->edits().moveChannel(row, row + 1), "drag reorder"); },
        [row] { expectOk(workspace->edits().moveChannel(row + 1, row), "drag reorder"); }};
}

// The edited channel's default taken from its first set (main() has given it its last set's).
EditCommand defaultToggle()
{
    const int lastSet = workspace->document().ListBoxChannelSets().rowCount() - 1;
    return {"default toggle", [] { selectChannel(editedRow()); },
        [] { expectOk(SetCommands(workspace->edits()).setChannelDefault(0), "default toggle"); },
        [lastSet] {
            expectOk(SetCommands(workspace->edits()).setChannelDefault(lastSet), "default toggle");
        }};
}

// A value typed into the sub-attribute panel for the edited channel's first function: its
// encoder maximum, 90 instead of the 100 the fixture gives.
EditCommand panelEdit()
{
    const auto type = [](const char *value) {
        expectOk(ChannelCommands(workspace->edits())
                     .setFunctionRange(PanelField::EncoderTo, QLatin1String(value)),
            "panel edit");
    };
    return {"panel edit", [] { selectChannel(editedRow()); }, [type] { type("90"); },
        [type] { type("100"); }};
}

// The channel set dialog's Save of one of the edited channel's sets with nothing changed: the
// set row written, the channel's records replaced, the list and panel loaded again.
EditCommand setSave()
{
    selectChannel(editedRow());
    const ListTable &sets = workspace->document().ListBoxChannelSets();
    const int row = sets.rowCount() / 2;
    SetInput input;
    input.opened = SetCommands(workspace->edits()).openedSet(row);
    input.subattribute = sets.cellText(row, SetColumn::SubAttribute);
    input.name = sets.cellText(row, SetColumn::Label);
    input.dmxFrom = sets.cellText(row, SetColumn::DmxFrom);
    input.dmxTo = sets.cellText(row, SetColumn::DmxTo);
    input.autoCreate = sets.cellCheck(row, SetColumn::AutoCreate);
    input.units = DmxNotation::SixteenBit;
    return {"set save", [] { selectChannel(editedRow()); },
        [input] { expectOk(SetCommands(workspace->edits()).saveChannelSet(input), "set save"); },
        [] {}};
}

// One of the edited channel's sets deleted; without the history the channel's records come
// back and the pass runs again.
EditCommand deleteSet()
{
    const int row = editedRow();
    const std::function<void()> putBack = puttingBackChannel(row);
    return {"delete set",
        [row] {
            selectChannel(row);
            workspace->document().mRowChannelset
                = workspace->document().ListBoxChannelSets().rowCount() / 2;
        },
        [] { expectOk(SetCommands(workspace->edits()).deleteChannelSet(), "delete set"); },
        putBack};
}

// Split into… of one of the edited channel's sets: eight sets across its range, eight saves
// in one step; without the history the channel's records come back.
EditCommand setSplit()
{
    const int row = editedRow();
    const std::function<void()> putBack = puttingBackChannel(row);
    const auto input = [] {
        const ListTable &sets = workspace->document().ListBoxChannelSets();
        const int set = sets.rowCount() / 2;
        SetInput given;
        given.opened = SetCommands(workspace->edits()).openedSet(set);
        given.subattribute = sets.cellText(set, SetColumn::SubAttribute);
        given.name = sets.cellText(set, SetColumn::Label);
        given.dmxFrom = sets.cellText(set, SetColumn::DmxFrom);
        given.dmxTo = sets.cellText(set, SetColumn::DmxTo);
        given.units = DmxNotation::SixteenBit;
        return given;
    };
    return {"set split", [row] { selectChannel(row); },
        [input] {
            expectOk(SetCommands(workspace->edits()).splitChannelSet(input(), 8, {}, false),
                "set split");
        },
        putBack};
}

// The commands, by the name their benchmarks carry.
const QList<QPair<const char *, EditCommand (*)()>> &editCommands()
{
    static const QList<QPair<const char *, EditCommand (*)()>> commands = {
        {"ChannelSave", channelSave},
        {"DeleteChannel", deleteChannel},
        {"StartAddressToggle", startAddressToggle},
        {"DragReorder", dragReorder},
        {"DefaultToggle", defaultToggle},
        {"PanelEdit", panelEdit},
        {"SetSave", setSave},
        {"DeleteSet", deleteSet},
        {"SetSplit", setSplit},
    };
    return commands;
}

// The channel save again, after as many steps as a long session leaves in the history: the
// cost of a command does not grow with the history.
constexpr int kLongHistory = 500;

void BM_ChannelSaveLongHistory(benchmark::State &state)
{
    keepHistory();
    const EditCommand command = channelSave();
    command.prepare();
    for (int step = 0; step < kLongHistory; ++step)
        command.run();
    if (history().count() != kLongHistory) {
        std::fprintf(stderr, "the saves made %d steps\n", history().count());
        std::abort();
    }
    for (auto _ : state)
        command.run();
    history().clear();
}

// --- The whole pass and its parts, each on its own in one transaction as the pass runs it ---

void BM_PassWhole(benchmark::State &state)
{
    for (auto _ : state)
        expectOk(workspace->edits().refresh(), "pass");
}

void BM_PassStamp(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction(workspace->connection());
        DBAccessController(workspace->connection())
            .UpdateAllDmxRows(dmxRowStamps(workspace->document()));
        transaction.commit();
    }
}

void BM_PassRenumber(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction(workspace->connection());
        DBAccessController(workspace->connection()).UpdateIndex01Type();
        transaction.commit();
    }
}

// What the next export or recovery copy pays to number the table: after a channel delete the
// channels after the deleted one take their numbers (the command wrote only the deleted
// channel's records); after an undo, which numbers the put-back records carry is not known,
// so the whole table is numbered (writing only the records that differ).
void settleAfter(benchmark::State &state, bool undone)
{
    keepHistory();
    const EditCommand command = deleteChannel();
    for (auto _ : state) {
        state.PauseTiming();
        command.prepare();
        command.run();
        if (undone) {
            workspace->edits().settleNumbers();
            undoAndForget();
        }
        state.ResumeTiming();
        workspace->edits().settleNumbers();
        if (!undone) {
            state.PauseTiming();
            undoAndForget();
            state.ResumeTiming();
        }
    }
}

void BM_SettleAfterDelete(benchmark::State &state)
{
    settleAfter(state, false);
}

void BM_SettleAfterUndo(benchmark::State &state)
{
    settleAfter(state, true);
}

// The step of the pass that gives every row its channel's DMX break.
void BM_PassBreakTags(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction(workspace->connection());
        refreshBreakTags(workspace->document());
        transaction.commit();
    }
}

// The live checks of the whole fixture, as after an import: reading it and checking it.
void BM_ChecksWhole(benchmark::State &state)
{
    int findings = 0;
    for (auto _ : state) {
        LiveChecks checks;
        checks.checkAll(workspace->connection(), QString());
        findings = int(checks.findings().size());
    }
    state.counters["findings"] = findings;
}

// The live checks after a command that wrote one channel: that channel read and checked again.
void BM_ChecksFollowEdit(benchmark::State &state)
{
    LiveChecks checks;
    checks.checkAll(workspace->connection(), QString());
    QList<qint64> listOrder;
    for (int row = 0; row < dmxList().rowCount(); ++row)
        listOrder << numberFromText(dmxList().cellText(row, DmxColumn::UID));
    const QSet<qint64> touched {listOrder.at(editedRow())};
    for (auto _ : state)
        checks.checkChannels(workspace->connection(), touched, listOrder);
    state.counters["findings"] = int(checks.findings().size());
}

void BM_PassCollisions(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction(workspace->connection());
        markCollisions(workspace->document());
        transaction.commit();
    }
}

} // namespace

namespace {

constexpr double kMinTime = 2.0;

void registerBenchmarks()
{
    const auto add = [](const std::string &name, auto &&function) {
        benchmark::RegisterBenchmark(name.c_str(), function)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(kMinTime);
    };
    add("BM_RecordsFloor", BM_RecordsFloor);
    for (const auto &[name, make] : editCommands()) {
        const std::string base = std::string("BM_") + name;
        add(base, [make = make](benchmark::State &state) { runCommand(state, make()); });
        add(base + "Unrecorded",
            [make = make](benchmark::State &state) { runUnrecorded(state, make()); });
        add(base + "Undo", [make = make](benchmark::State &state) { runUndo(state, make()); });
        add(base + "Redo", [make = make](benchmark::State &state) { runRedo(state, make()); });
    }
    add("BM_ChannelSaveLongHistory", BM_ChannelSaveLongHistory);
    add("BM_PassWhole", BM_PassWhole);
    add("BM_PassStamp", BM_PassStamp);
    add("BM_PassRenumber", BM_PassRenumber);
    add("BM_PassBreakTags", BM_PassBreakTags);
    add("BM_SettleAfterDelete", BM_SettleAfterDelete);
    add("BM_SettleAfterUndo", BM_SettleAfterUndo);
    add("BM_PassCollisions", BM_PassCollisions);
    add("BM_ChecksWhole", BM_ChecksWhole);
    add("BM_ChecksFollowEdit", BM_ChecksFollowEdit);
}

// Per command: its time, what recording the step adds to it, and its undo and redo, each
// against the command.
void printHistoryTable(const QMap<QString, double> &seconds)
{
    std::printf("\n%-20s %9s %11s %10s %9s %6s %9s %6s\n", "command (ms)", "command", "unrecorded",
        "recording", "undo", "ratio", "redo", "ratio");
    for (const auto &[name, make] : editCommands()) {
        Q_UNUSED(make);
        const QString base = QStringLiteral("BM_") + QLatin1String(name);
        const double command = seconds.value(base) * 1000;
        if (command <= 0)
            continue;
        const double unrecorded = seconds.value(base + QStringLiteral("Unrecorded")) * 1000;
        const double undo = seconds.value(base + QStringLiteral("Undo")) * 1000;
        const double redo = seconds.value(base + QStringLiteral("Redo")) * 1000;
        std::printf("%-20s %9.3f %11.3f %+9.3f %9.3f %5.2fx %9.3f %5.2fx\n", name, command,
            unrecorded, unrecorded > 0 ? command - unrecorded : 0.0, undo, undo / command, redo,
            redo / command);
    }
}

int countRecords()
{
    return workspace->connection()
        .column(QStringLiteral("SELECT COUNT(*) FROM channeltype_table"))
        .value(0)
        .toInt();
}

} // namespace

int main(int argc, char **argv)
{
    channels = intOption(&argc, argv, "--channels", channels);
    totalSets = intOption(&argc, argv, "--sets", totalSets);
    const bool liveChecks = intOption(&argc, argv, "--live-checks", 1) != 0;
    if (channels < 4 || totalSets < 2 * channels) {
        std::fprintf(stderr, "need at least 4 channels and two sets per channel\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    BenchPlatform platform;
    QTemporaryDir dir;
    std::unique_ptr<SqlConnection> connection = connectFreshWorkingCopy(dir);
    if (!connection) {
        std::fprintf(stderr, "cannot open the working copy\n");
        return 2;
    }
    Workspace benched(platform, std::move(connection));
    workspace = &benched;
    workspace->edits().setLiveChecksKept(liveChecks);
    fixtureFile = generateFixture();
    expectOk(importFixture(*workspace, fixtureFile), "import");
    // The edited channel's default is its last set's, so that the default command has a value
    // to come back to without the history.
    selectChannel(editedRow());
    expectOk(SetCommands(workspace->edits())
                 .setChannelDefault(workspace->document().ListBoxChannelSets().rowCount() - 1),
        "default");
    workspace->edits().history().clear();
    const int records = countRecords();
    std::printf("%d channels, %d sets: %d records, %d DMX rows\n", channels, totalSets, records,
        dmxList().rowCount());
    if (records != totalSets || dmxList().rowCount() != channels) {
        std::fprintf(stderr, "the generated fixture did not load as made\n");
        return 2;
    }
    registerBenchmarks();
    const QString floor = QStringLiteral("BM_RecordsFloor");
    QList<QPair<QString, QString>> pairs;
    for (const auto &[name, make] : editCommands()) {
        Q_UNUSED(make);
        pairs.append({QStringLiteral("BM_") + QLatin1String(name), floor});
    }
    for (const char *name : {"BM_PassWhole", "BM_PassStamp", "BM_PassRenumber", "BM_PassBreakTags",
             "BM_PassCollisions", "BM_ChecksWhole", "BM_ChecksFollowEdit"})
        pairs.append({QLatin1String(name), floor});
    pairs.append({QStringLiteral("BM_ChannelSaveLongHistory"), QStringLiteral("BM_ChannelSave")});
    QMap<QString, double> seconds;
    const int status = runWithRatios(argc, argv, pairs, &seconds);
    printHistoryTable(seconds);
    if (countRecords() != records || dmxList().rowCount() != channels) {
        std::fprintf(stderr, "a benchmark left the fixture changed\n");
        return 1;
    }
    return status;
}
