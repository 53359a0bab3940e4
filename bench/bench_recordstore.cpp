// Stamping, renumbering and the duplicate checks over a large fixture type, against a bulk
// insert of the same rows in one transaction.
//
//   build/bench/bench_recordstore [--channels=512] [--sets=40] [benchmark flags]

#include "BenchSupport.h"
#include "TestDatabase.h"
#include "core/Platform.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureDocument.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// The fixture type the benchmarks work on, made in main(): a benchmark function takes nothing
// but its state.
Workspace *workspace = nullptr;

// main() overwrites both sizes from the command line before the first benchmark runs; the defaults
// make 512 x 40 = 20480 rows.
int channels = 512;
int setsPerChannel = 40;
constexpr int kFunctionsPerChannel = 4;

// Ties list rows to records: insertRows() stores this id as a number and fillDocument() puts the
// same id into the UID column as text, so both must keep using this function.
QString uidOf(int channel)
{
    return QString::number(1001 + channel);
}

// The records of the generated fixture: every channel has four functions of equal share, its
// sets spread over 0-255; channels are 16-bit, four DMX breaks of 128 channels.
void insertRows()
{
    SqlTransaction transaction(workspace->connection());
    for (int c = 0; c < channels; ++c) {
        // Channel 130, for example, lands in part 2 with coarse 2 * 2 + 1 = 5 and fine 6. Coarse
        // is odd and fine even, so no two channels of a part share a number. fillDocument() and
        // BM_DuplicateChecks repeat this arithmetic and must change with it.
        const int part = c / 128 + 1;
        const int coarse = 2 * (c % 128) + 1;
        for (int s = 0; s < setsPerChannel; ++s) {
            // Sets are dealt out in turn, so at 40 sets each function gets ten; fewer than four
            // sets leave the last functions without a record.
            const int function = s % kFunctionsPerChannel;
            DBAccessController db(workspace->connection());
            db.ACTUAL_UID = uidOf(c).toLongLong();
            // Every sixteenth channel shares one name, 32 of the default 512; the others each get
            // a name of their own.
            db.CHANNELTYPE_ATTRIBUTE_NAME
                = c % 16 == 0 ? QStringLiteral("DUMMY") : QStringLiteral("ATTR%1").arg(c);
            db.CHANNELTYPE_COARSE_VALUE = GivenNumber(coarse);
            db.CHANNELTYPE_FINE_VALUE = GivenNumber(coarse + 1);
            db.CHANNELTYPE_DMX_BREAK = part;
            db.CHANNELFUNCTION_SUBATTRIBUTE = QStringLiteral("SUB%1_%2").arg(c).arg(function);
            db.CHANNELFUNCTION_ATTRIBUTE_NAME = db.CHANNELTYPE_ATTRIBUTE_NAME;
            // A later function lies lower: function 0 starts at 12582912, function 3 at 0, in
            // steps of a quarter of the 24-bit range.
            db.CHANNELFUNCTION_MIN_DMX_24 = GivenNumber((3 - function) * 4194304);
            // Falls as s rises: at 40 sets, integer division gives 255 for set 0, 248 for set 1
            // and 6 for set 39.
            db.CHANNELSET_FROM_DMX = GivenNumber((setsPerChannel - s) * 255 / setsPerChannel);
            db.CHANNELSET_NAME = QStringLiteral("Set %1").arg(s);
            db.CommitToDB();
        }
    }
    transaction.commit();
}

// Rebuilds the list so that row c is channel c again, whatever order an earlier benchmark left
// behind.
void fillDocument()
{
    ListTable &dmx = workspace->document().ListBoxDMXChannels();
    dmx.removeAllRows();
    for (int c = 0; c < channels; ++c) {
        dmx.addRow(QString::number(2 * (c % 128) + 1));
        dmx.setCellText(c, DmxColumn::UID, uidOf(c));
        dmx.setCellType(c, DmxColumn::StartAddr, ListTable::CellType::CheckBox);
        dmx.setCellCheck(c, DmxColumn::StartAddr, c % 128 == 0);
        dmx.setCellTag(c, DmxColumn::StartAddr, QString::number(c / 128 + 1));
    }
}

// insertRows() only adds, so each benchmark clears the table first; otherwise the rows would pile
// up from run to run.
void emptyChannelTable()
{
    workspace->connection().exec(QStringLiteral("DELETE FROM channeltype_table"));
}

void BM_BulkInsert(benchmark::State &state)
{
    for (auto _ : state) {
        // Clearing stays off the clock; the transaction and its commit inside insertRows() are on
        // it.
        state.PauseTiming();
        emptyChannelTable();
        state.ResumeTiming();
        insertRows();
    }
}

// Every record gets new numbers: the list order is reversed before each pass.
void BM_StampAndRenumber(benchmark::State &state)
{
    emptyChannelTable();
    insertRows();
    fillDocument();
    ListTable &dmx = workspace->document().ListBoxDMXChannels();
    for (auto _ : state) {
        state.PauseTiming();
        // Taking rows 1, 2 and so on to the top in turn makes A B C into B A C and then C B A.
        for (int row = 1; row < dmx.rowCount(); ++row)
            dmx.moveRow(row, 0);
        state.ResumeTiming();
        DBAccessController db(workspace->connection());
        db.UpdateAllDmxRows(dmxRowStamps(workspace->document()));
        db.UpdateIndex01Type();
    }
}

// Nothing moved since the last pass, as at an export right after editing a set.
void BM_StampAndRenumberUnchanged(benchmark::State &state)
{
    emptyChannelTable();
    insertRows();
    fillDocument();
    // One untimed pass brings the records in line with the list, so that even the first timed pass
    // finds nothing moved.
    DBAccessController(workspace->connection())
        .UpdateAllDmxRows(dmxRowStamps(workspace->document()));
    DBAccessController(workspace->connection()).UpdateIndex01Type();
    for (auto _ : state) {
        DBAccessController db(workspace->connection());
        db.UpdateAllDmxRows(dmxRowStamps(workspace->document()));
        db.UpdateIndex01Type();
    }
}

void BM_DuplicateChecks(benchmark::State &state)
{
    emptyChannelTable();
    insertRows();
    fillDocument();
    DBAccessController(workspace->connection())
        .UpdateAllDmxRows(dmxRowStamps(workspace->document()));
    DBAccessController(workspace->connection()).UpdateIndex01Type();
    const ListTable &dmx = workspace->document().ListBoxDMXChannels();
    for (auto _ : state) {
        DBAccessController db(workspace->connection());
        // The list is not reordered here, so the row number still equals the channel number and
        // the fine value and the name can be computed from it.
        for (int row = 0; row < dmx.rowCount(); ++row) {
            const QString part = dmx.cellTag(row, DmxColumn::StartAddr);
            benchmark::DoNotOptimize(db.DuplicateCoarseFineChecker(dmx.cellText(row, 0), part));
            benchmark::DoNotOptimize(
                db.DuplicateCoarseFineChecker(QString::number(2 * (row % 128) + 2), part));
            // For rows 0, 16, 32 and so on this name is in no generated record, since those
            // channels are called DUMMY; the lookups are thus a mix of hits and misses.
            benchmark::DoNotOptimize(
                db.DuplicateAttributeNameChecker(QStringLiteral("ATTR%1").arg(row)));
        }
    }
}

} // namespace

BENCHMARK(BM_BulkInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StampAndRenumber)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StampAndRenumberUnchanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DuplicateChecks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    channels = intOption(&argc, argv, "--channels", channels);
    setsPerChannel = intOption(&argc, argv, "--sets", setsPerChannel);
    QCoreApplication app(argc, argv);
    BenchPlatform platform;
    QTemporaryDir dir;
    // The directory is declared before the connection and the workspace, so it is destroyed after
    // them and the working copy is not removed while still open.
    std::unique_ptr<SqlConnection> connection = connectFreshWorkingCopy(dir);
    if (!connection) {
        std::fprintf(stderr, "cannot open the working copy\n");
        return 2;
    }
    Workspace benched(platform, std::move(connection));
    // Points at a local of main(), so it is valid only while the benchmarks run inside
    // runWithRatios() below.
    workspace = &benched;
    std::printf(
        "%d channels x %d sets = %d rows\n", channels, setsPerChannel, channels * setsPerChannel);
    const int status = runWithRatios(argc, argv,
        {{QStringLiteral("BM_StampAndRenumber"), QStringLiteral("BM_BulkInsert")},
            {QStringLiteral("BM_StampAndRenumberUnchanged"), QStringLiteral("BM_BulkInsert")},
            {QStringLiteral("BM_DuplicateChecks"), QStringLiteral("BM_BulkInsert")}});
    return status;
}
