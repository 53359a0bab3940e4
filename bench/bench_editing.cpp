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
// The commands' pass follows the edit: it reads and writes the touched channels and the numbers
// that moved. The BM_Pass* group times the whole pass (import, File > Import and refresh() run
// it) and its parts on their own, with nothing changed since the last pass.

#include "BenchSupport.h"
#include "TestDatabase.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "channel/ChannelInput.h"
#include "channelset/SetInput.h"
#include "db/ChannelRecord.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "db/TextNumber.h"
#include "editor/ChannelFlush.h"
#include "editor/FixtureEdits.h"
#include "editor/Validation.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstdlib>

namespace {

int channels = 512;
int totalSets = 20480;
constexpr int kChannelsPerBreak = 128;

QByteArray fixtureFile;

// The channel most commands edit: the one after the middle, which starts no DMX break, so that
// its edits leave every other channel in its break.
int editedRow()
{
    return channels / 2 + 1;
}

// A fixture of `channels` 16-bit channels, a DMX break every 128 channels, two functions each
// and the sets spread evenly; no two channels collide.
QByteArray generateFixture()
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ORVO"));
    xml.writeStartElement(QStringLiteral("FixtureType"));
    xml.writeAttribute(QStringLiteral("index"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Bench Spot"));
    xml.writeAttribute(QStringLiteral("mode"), QStringLiteral("Extended"));
    xml.writeTextElement(QStringLiteral("short_name"), QStringLiteral("BenchSpo"));
    xml.writeTextElement(QStringLiteral("manufacturer"), QStringLiteral("Bench Lights"));
    xml.writeTextElement(QStringLiteral("short_manufacturer"), QStringLiteral("BenchLig"));
    xml.writeStartElement(QStringLiteral("Modules"));
    xml.writeStartElement(QStringLiteral("Module"));
    xml.writeAttribute(QStringLiteral("class"), QStringLiteral("Headmover"));
    xml.writeAttribute(QStringLiteral("beamtype"), QStringLiteral("Spot"));
    xml.writeAttribute(QStringLiteral("beam_intensity"), QStringLiteral("12000"));
    int setsWritten = 0;
    for (int c = 0; c < channels; ++c) {
        const int setsHere = (totalSets - setsWritten) / (channels - c);
        // The edited channel has an attribute of the catalogue, as the channel dialog's save
        // insists; the others need none.
        const QString attribute
            = c == editedRow() ? QStringLiteral("DIM") : QStringLiteral("ATTR%1").arg(c);
        xml.writeStartElement(QStringLiteral("ChannelType"));
        xml.writeAttribute(QStringLiteral("attribute"), attribute);
        xml.writeAttribute(QStringLiteral("feature"), QStringLiteral("FEATURE"));
        xml.writeAttribute(QStringLiteral("preset"), QStringLiteral("CONTROL"));
        if (c / kChannelsPerBreak > 0)
            xml.writeAttribute(QStringLiteral("part"), QString::number(c / kChannelsPerBreak + 1));
        xml.writeAttribute(
            QStringLiteral("coarse"), QString::number(2 * (c % kChannelsPerBreak) + 1));
        xml.writeAttribute(
            QStringLiteral("fine"), QString::number(2 * (c % kChannelsPerBreak) + 2));
        for (int f = 0; f < 2; ++f) {
            xml.writeStartElement(QStringLiteral("ChannelFunction"));
            xml.writeAttribute(QStringLiteral("index"), QString::number(f));
            xml.writeAttribute(QStringLiteral("from"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("to"), QStringLiteral("100"));
            xml.writeAttribute(QStringLiteral("physfrom"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("physto"), QStringLiteral("100"));
            xml.writeAttribute(QStringLiteral("min_dmx_24"), QString::number(f * 8388608));
            xml.writeAttribute(
                QStringLiteral("max_dmx_24"), QString::number(f * 8388608 + 8388607));
            xml.writeAttribute(
                QStringLiteral("subattribute"), QStringLiteral("SUB%1_%2").arg(c).arg(f));
            xml.writeAttribute(QStringLiteral("attribute"), attribute);
            xml.writeAttribute(QStringLiteral("feature"), QStringLiteral("FEATURE"));
            xml.writeAttribute(QStringLiteral("preset"), QStringLiteral("CONTROL"));
            const int setsOfFunction = f == 0 ? setsHere / 2 : setsHere - setsHere / 2;
            for (int s = 0; s < setsOfFunction; ++s) {
                xml.writeStartElement(QStringLiteral("ChannelSet"));
                xml.writeAttribute(QStringLiteral("index"), QString::number(s));
                xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Set %1").arg(s));
                xml.writeAttribute(
                    QStringLiteral("from_dmx"), QString::number(f * 32768 + s * 100));
                xml.writeAttribute(
                    QStringLiteral("to_dmx"), QString::number(f * 32768 + s * 100 + 99));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        setsWritten += setsHere;
    }
    xml.writeEndElement(); // Module
    xml.writeEndElement(); // Modules
    xml.writeEndElement(); // FixtureType
    xml.writeEndElement(); // ORVO
    xml.writeEndDocument();
    return data;
}

ListTable &dmxList()
{
    return fixtureDocument().ListBoxDMXChannels();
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
        record.insert();
}

// Floor: the edited channel's records deleted and inserted again, in one transaction.
void BM_RecordsFloor(benchmark::State &state)
{
    const QString uid = dmxList().cellText(editedRow(), DmxColumn::UID);
    const QList<ChannelRecord> records = channelRecords(uid);
    for (auto _ : state) {
        SqlTransaction transaction;
        guardedWrite(QStringLiteral("DELETE FROM channeltype_table WHERE ACTUAL_UID = ?"),
            {numberFromText(uid)});
        insertRecords(records);
        transaction.commit();
    }
    state.counters["records"] = records.size();
}

// The channel dialog's Save of the edited channel with nothing changed: its row written, its
// records replaced by its set list.
void BM_ChannelSave(benchmark::State &state)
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
    selectChannel(row);
    for (auto _ : state)
        expectOk(fixtureEdits().saveChannel(input), "channel save");
}

// The edited channel is deleted; outside the timing it is put back where it stood, with its
// records and its row, and the pass runs again.
void BM_DeleteChannel(benchmark::State &state)
{
    const int row = editedRow();
    const QString uid = dmxList().cellText(row, DmxColumn::UID);
    const QList<ChannelRecord> records = channelRecords(uid);
    QList<ListTable::Cell> cells;
    for (int column = 0; column < dmxList().columnCount(); ++column)
        cells << dmxList().cell(row, column);
    for (auto _ : state) {
        state.PauseTiming();
        selectChannel(row);
        state.ResumeTiming();
        expectOk(fixtureEdits().deleteChannel(), "delete");
        state.PauseTiming();
        {
            SqlTransaction transaction;
            insertRecords(records);
            transaction.commit();
        }
        ListTable &dmx = dmxList();
        dmx.insertRow(row);
        for (int column = 0; column < cells.size(); ++column) {
            const ListTable::Cell &cell = cells.at(column);
            dmx.setCellType(row, column, cell.type);
            dmx.setCellText(row, column, cell.text);
            dmx.setCellTag(row, column, cell.tag);
            dmx.setCellCheck(row, column, cell.checked);
        }
        expectOk(fixtureEdits().refresh(), "putting the channel back");
        state.ResumeTiming();
    }
}

// The middle channel's start-address box, ticked in one iteration and cleared in the next (in
// the generated stress fixture it starts the third DMX break, so there it is cleared first:
// a fifth start address would be refused). Every iteration is one command.
void BM_StartAddressToggle(benchmark::State &state)
{
    const int row = channels / 2;
    const bool wasTicked = dmxList().cellCheck(row, DmxColumn::StartAddr);
    for (auto _ : state) {
        const bool ticked = dmxList().cellCheck(row, DmxColumn::StartAddr);
        expectOk(fixtureEdits().toggleStartAddress(row, !ticked), "start-address toggle");
    }
    if (dmxList().cellCheck(row, DmxColumn::StartAddr) != wasTicked)
        expectOk(fixtureEdits().toggleStartAddress(row, wasTicked), "start-address toggle");
}

// The edited channel dragged one row down in one iteration and back up in the next.
void BM_DragReorder(benchmark::State &state)
{
    const int row = editedRow();
    const QString uid = dmxList().cellText(row, DmxColumn::UID);
    for (auto _ : state) {
        const bool home = dmxList().cellText(row, DmxColumn::UID) == uid;
        expectOk(home ? fixtureEdits().moveChannel(row, row + 1)
                      : fixtureEdits().moveChannel(row + 1, row),
            "drag reorder");
    }
    if (dmxList().cellText(row, DmxColumn::UID) != uid)
        expectOk(fixtureEdits().moveChannel(row + 1, row), "drag reorder");
}

// The edited channel's default, taken from its first set in one iteration and from its last
// in the next.
void BM_DefaultToggle(benchmark::State &state)
{
    selectChannel(editedRow());
    const int lastSet = fixtureDocument().ListBoxChannelSets().rowCount() - 1;
    bool first = true;
    for (auto _ : state) {
        expectOk(fixtureEdits().setChannelDefault(first ? 0 : lastSet), "default toggle");
        first = !first;
    }
}

// A value typed into the sub-attribute panel for the edited channel's first function: its
// encoder maximum, 90 in one iteration and 100 in the next.
void BM_PanelEdit(benchmark::State &state)
{
    selectChannel(editedRow());
    bool low = true;
    for (auto _ : state) {
        expectOk(fixtureEdits().setFunctionRange(
                     PanelField::EncoderTo, low ? QStringLiteral("90") : QStringLiteral("100")),
            "panel edit");
        low = !low;
    }
}

// The channel set dialog's Save of one of the edited channel's sets with nothing changed: the
// set row written, the channel's records replaced, the list and panel loaded again.
void BM_SetSave(benchmark::State &state)
{
    selectChannel(editedRow());
    const ListTable &sets = fixtureDocument().ListBoxChannelSets();
    const int row = sets.rowCount() / 2;
    SetInput input;
    input.opened = fixtureEdits().openedSet(row);
    input.subattribute = sets.cellText(row, SetColumn::SubAttribute);
    input.name = sets.cellText(row, SetColumn::Label);
    input.dmxFrom = sets.cellText(row, SetColumn::DmxFrom);
    input.dmxTo = sets.cellText(row, SetColumn::DmxTo);
    input.autoCreate = sets.cellCheck(row, SetColumn::AutoCreate);
    input.units = SetUnits::SixteenBit;
    for (auto _ : state)
        expectOk(fixtureEdits().saveChannelSet(input), "set save");
}

// One of the edited channel's sets is deleted; outside the timing the channel's records are
// put back, the pass runs again and the channel is shown again.
void BM_DeleteSet(benchmark::State &state)
{
    const int row = editedRow();
    const QString uid = dmxList().cellText(row, DmxColumn::UID);
    const QList<ChannelRecord> records = channelRecords(uid);
    for (auto _ : state) {
        state.PauseTiming();
        selectChannel(row);
        fixtureDocument().mRowChannelset = fixtureDocument().ListBoxChannelSets().rowCount() / 2;
        state.ResumeTiming();
        expectOk(fixtureEdits().deleteChannelSet(), "set delete");
        state.PauseTiming();
        {
            SqlTransaction transaction;
            guardedWrite(QStringLiteral("DELETE FROM channeltype_table WHERE ACTUAL_UID = ?"),
                {numberFromText(uid)});
            insertRecords(records);
            transaction.commit();
        }
        expectOk(fixtureEdits().refresh(), "putting the set back");
        state.ResumeTiming();
    }
    selectChannel(row);
}

// --- The whole pass and its parts, each on its own in one transaction as the pass runs it ---

void BM_PassWhole(benchmark::State &state)
{
    for (auto _ : state)
        expectOk(fixtureEdits().refresh(), "pass");
}

void BM_PassStamp(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction;
        DBAccessController().UpdateAllDmxRows(dmxRowStamps(fixtureDocument()));
        transaction.commit();
    }
}

void BM_PassRenumber(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction;
        DBAccessController().UpdateIndex01Type();
        transaction.commit();
    }
}

// The step of the pass that gives every row its channel's DMX break.
void BM_PassBreakTags(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction;
        refreshBreakTags(fixtureDocument());
        transaction.commit();
    }
}

void BM_PassCollisions(benchmark::State &state)
{
    for (auto _ : state) {
        SqlTransaction transaction;
        markCollisions(fixtureDocument());
        transaction.commit();
    }
}

int countRecords()
{
    return Module1::myDB->column(QStringLiteral("SELECT COUNT(*) FROM channeltype_table"))
        .value(0)
        .toInt();
}

} // namespace

BENCHMARK(BM_RecordsFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChannelSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeleteChannel)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartAddressToggle)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DragReorder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DefaultToggle)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PanelEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SetSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DeleteSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PassWhole)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PassStamp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PassRenumber)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PassBreakTags)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PassCollisions)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    channels = intOption(&argc, argv, "--channels", channels);
    totalSets = intOption(&argc, argv, "--sets", totalSets);
    if (channels < 4 || totalSets < 2 * channels) {
        std::fprintf(stderr, "need at least 4 channels and two sets per channel\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    BenchPlatform platform;
    setPlatform(&platform);
    QTemporaryDir dir;
    if (!connectFreshWorkingCopy(dir)) {
        std::fprintf(stderr, "cannot open the working copy\n");
        return 2;
    }
    fixtureFile = generateFixture();
    expectOk(fixtureEdits().importFixture(fixtureFile), "import");
    const int records = countRecords();
    std::printf("%d channels, %d sets: %d records, %d DMX rows\n", channels, totalSets, records,
        dmxList().rowCount());
    if (records != totalSets || dmxList().rowCount() != channels) {
        std::fprintf(stderr, "the generated fixture did not load as made\n");
        return 2;
    }
    const QString floor = QStringLiteral("BM_RecordsFloor");
    QList<QPair<QString, QString>> pairs;
    for (const char *name :
        {"BM_ChannelSave", "BM_DeleteChannel", "BM_StartAddressToggle", "BM_DragReorder",
            "BM_DefaultToggle", "BM_PanelEdit", "BM_SetSave", "BM_DeleteSet", "BM_PassWhole",
            "BM_PassStamp", "BM_PassRenumber", "BM_PassBreakTags", "BM_PassCollisions"})
        pairs.append({QLatin1String(name), floor});
    const int status = runWithRatios(argc, argv, pairs);
    if (countRecords() != records || dmxList().rowCount() != channels) {
        std::fprintf(stderr, "a benchmark left the fixture changed\n");
        return 1;
    }
    Module1::resetGlobals();
    return status;
}
