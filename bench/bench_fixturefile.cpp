// Import and export of a large fixture file, each against its floor measured in the same run:
// import against a bare QXmlStreamReader pass over the same file plus one bulk insert of the
// same rows; export against one query over the rows plus one QXmlStreamWriter pass of the same
// tree. The recovery copy the editor writes after its commands is set against the export.
//
//   build/bench/bench_fixturefile [--channels=512] [--sets=20000] [--model-mb=0] [flags]
//   build/bench/bench_fixturefile --sets=20480 --benchmark_filter='BM_Export/|Recovery'
//   build/bench/bench_fixturefile --benchmark_filter=BM_ImportOneChannel
//   build/bench/bench_fixturefile --model-mb=45 --benchmark_filter='BM_Export|Recovery'

#include "BenchSupport.h"
#include "TestDatabase.h"
#include "app/Recovery.h"
#include "core/Platform.h"
#include "db/DBAccessController.h"
#include "db/GuardedSql.h"
#include "db/SqlConnection.h"
#include "edit/FixtureEdits.h"
#include "edit/Validation.h"
#include "edit/Workspace.h"
#include "export/XmlWriteFixtureType.h"
#include "import/ImportCommand.h"
#include "import/XmlReadFixtureTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstdlib>

namespace {

// The fixture type the benchmarks work on, made in main(): a benchmark function takes nothing
// but its state.
Workspace *workspace = nullptr;

int channels = 512;
int totalSets = 20000;

QByteArray fixtureFile;
QTemporaryDir *workDir = nullptr;

void emptyWorkingTables()
{
    for (const char *table : {"channeltype_table", "channelfunction_table", "wheel_table"})
        workspace->connection().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    workspace->document().reset();
}

// The import as the editor runs it: through the edit path, with its pass after the read.
void importGenerated()
{
    if (!importFixture(*workspace, fixtureFile).ok) {
        std::fprintf(stderr, "the generated file did not import\n");
        std::abort();
    }
}

// Floor of the import: every element visited, then the same number of channel rows stored in
// one transaction with one prepared statement.
void BM_ImportFloor(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyWorkingTables();
        state.ResumeTiming();
        QXmlStreamReader xml(fixtureFile);
        QStringList names;
        int sets = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                const QXmlStreamAttributes attributes = xml.attributes();
                if (xml.name() == QLatin1String("ChannelSet")) {
                    ++sets;
                    names << attributes.value(QLatin1String("name")).toString();
                }
            }
        }
        SqlTransaction transaction(workspace->connection());
        SqlStatement *insert = workspace->connection().cached(QStringLiteral(
            "INSERT INTO channeltype_table (ACTUAL_UID, CHANNELTYPE_ATTRIBUTE_NAME, "
            "CHANNELSET_NAME, CHANNELSET_FROM_DMX, CHANNELSET_TO_DMX, "
            "CHANNELFUNCTION_SUBATTRIBUTE, "
            "CHANNELTYPE_COARSE_VALUE, CHANNELTYPE_FINE_VALUE, CHANNELTYPE_PART, "
            "CHANNELSET_SLOT_INDEX, CHANNELSET_SLOT_FROM, CHANNELSET_SLOT_TO, "
            "CHANNELFUNCTION_MIN_DMX_24, CHANNELFUNCTION_MAX_DMX_24, CHANNELSET_INDEX) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < sets; ++i) {
            insert->reset();
            for (int p = 1; p <= 15; ++p)
                insert->bindText(p, names.at(i));
            insert->step();
        }
        transaction.commit();
    }
}

void BM_Import(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyWorkingTables();
        state.ResumeTiming();
        importGenerated();
    }
}

// Floor of the export: one query over the records in channel order (the order of the export's
// own walk), and one streamed pass
// writing the same tree (channel types, functions and sets with their attributes, and the
// wheels) into a file.
void BM_ExportFloor(benchmark::State &state)
{
    emptyWorkingTables();
    importGenerated();
    DBAccessController(workspace->connection())
        .UpdateAllDmxRows(dmxRowStamps(workspace->document()));
    DBAccessController(workspace->connection()).UpdateIndex01Type();
    const QString path = workDir->filePath(QStringLiteral("floor.xml"));
    const auto attributes = [](QXmlStreamWriter &xml, const SqlRows &rows, int r,
                                std::initializer_list<std::pair<const char *, const char *>> list) {
        for (const auto &[name, column] : list)
            xml.writeAttribute(QLatin1String(name), rows.value(r, QLatin1String(column)));
    };
    for (auto _ : state) {
        const SqlRows rows = guardedRead(workspace->connection(),
            QStringLiteral(
                "SELECT * FROM channeltype_table ORDER BY CHANNELTYPE_INDEX, ACTUAL_UID, "
                "CHANNELFUNCTION_INDEX, CHANNELFUNCTION_SUBATTRIBUTE, CHANNELFUNCTION_ID, "
                "CHANNELSET_INDEX"));
        const SqlRows wheels
            = guardedRead(workspace->connection(), QStringLiteral("SELECT * FROM wheel_table"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("Module"));
        QString type;
        QString function;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString rowType = rows.value(r, QStringLiteral("CHANNELTYPE_INDEX"));
            const QString rowFunction = rows.value(r, QStringLiteral("CHANNELFUNCTION_INDEX"));
            if (rowType != type) {
                if (!type.isEmpty()) {
                    xml.writeEndElement();
                    xml.writeEndElement();
                }
                xml.writeStartElement(QStringLiteral("ChannelType"));
                attributes(xml, rows, r,
                    {{"index", "CHANNELTYPE_INDEX"}, {"attribute", "CHANNELTYPE_ATTRIBUTE_NAME"},
                        {"feature", "CHANNELTYPE_FEATURE_NAME"},
                        {"preset", "CHANNELTYPE_PRESETTYPE_NAME"}, {"part", "CHANNELTYPE_PART"},
                        {"coarse", "CHANNELTYPE_COARSE_VALUE"},
                        {"fine", "CHANNELTYPE_FINE_VALUE"}});
                type = rowType;
                function.clear();
            }
            if (rowFunction != function) {
                if (!function.isEmpty())
                    xml.writeEndElement();
                xml.writeStartElement(QStringLiteral("ChannelFunction"));
                attributes(xml, rows, r,
                    {{"index", "CHANNELFUNCTION_INDEX"}, {"from", "CHANNELFUNCTION_FROM"},
                        {"to", "CHANNELFUNCTION_TO"}, {"physfrom", "CHANNELFUNCTION_PHYSFROM"},
                        {"physto", "CHANNELFUNCTION_PHYSTO"},
                        {"min_dmx_24", "CHANNELFUNCTION_MIN_DMX_24"},
                        {"max_dmx_24", "CHANNELFUNCTION_MAX_DMX_24"},
                        {"subattribute", "CHANNELFUNCTION_SUBATTRIBUTE"},
                        {"attribute", "CHANNELFUNCTION_ATTRIBUTE_NAME"},
                        {"feature", "CHANNELFUNCTION_FEATURE_NAME"},
                        {"preset", "CHANNELFUNCTION_PRESETTYPE_NAME"}});
                function = rowFunction;
            }
            xml.writeStartElement(QStringLiteral("ChannelSet"));
            attributes(xml, rows, r,
                {{"index", "CHANNELSET_INDEX"}, {"name", "CHANNELSET_NAME"},
                    {"from_dmx", "CHANNELSET_FROM_DMX"}, {"to_dmx", "CHANNELSET_TO_DMX"},
                    {"slot_index", "CHANNELSET_SLOT_INDEX"}, {"slot_from", "CHANNELSET_SLOT_FROM"},
                    {"slot_to", "CHANNELSET_SLOT_TO"}, {"auto_create", "CHANNELSET_AUTO_CREATE"}});
            xml.writeEndElement();
        }
        for (int r = 0; r < wheels.rowCount(); ++r) {
            xml.writeStartElement(QStringLiteral("Slot"));
            attributes(xml, wheels, r,
                {{"index", "WHEEL_SLOT_INDEX"}, {"media_name", "WHEEL_SLOT_MEDIA_NAME"},
                    {"r", "WHEEL_SLOT_MEDIA_RED"}, {"g", "WHEEL_SLOT_MEDIA_GREEN"},
                    {"b", "WHEEL_SLOT_MEDIA_BLUE"}});
            xml.writeEndElement();
        }
        xml.writeEndDocument();
        benchmark::DoNotOptimize(file.size());
    }
}

void BM_Export(benchmark::State &state)
{
    emptyWorkingTables();
    importGenerated();
    const QString folder = workDir->filePath(QStringLiteral("export"));
    QDir().mkpath(folder);
    for (auto _ : state) {
        XmlWriteFixtureType writer(*workspace);
        writer.exportLocationTrn2 = folder;
        writer.exportLocationPyx2 = folder;
        writer.writeFixtureFile();
    }
}

// The copy the editor keeps for crash recovery, written as after a command: the same document
// as the export's, into one file instead of two, without stamping the records first.
void BM_RecoveryWrite(benchmark::State &state)
{
    emptyWorkingTables();
    importGenerated();
    RecoveryFile recovery(*workspace, workDir->filePath(QStringLiteral("recovery.xml")));
    for (auto _ : state) {
        if (!recovery.writeNow()) {
            std::fprintf(stderr, "the recovery copy was not written\n");
            std::abort();
        }
    }
}

// One channel with `functions` functions that all share one sub-attribute and attribute, each
// with DMX ranges of its own, as a step-by-step effect channel has them. Every function has a
// saved version of its ranges, and the export finds each function's own among them.
QByteArray generateSharedFunctions(int functions)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ORVO"));
    xml.writeStartElement(QStringLiteral("FixtureType"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Bench Steps"));
    xml.writeAttribute(QStringLiteral("mode"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("Modules"));
    xml.writeStartElement(QStringLiteral("Module"));
    xml.writeStartElement(QStringLiteral("ChannelType"));
    xml.writeAttribute(QStringLiteral("attribute"), QStringLiteral("EFFECT1"));
    xml.writeAttribute(QStringLiteral("coarse"), QStringLiteral("1"));
    const qint64 step = 16777216 / functions;
    for (int f = 0; f < functions; ++f) {
        xml.writeStartElement(QStringLiteral("ChannelFunction"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(f));
        xml.writeAttribute(QStringLiteral("from"), QString::number(f));
        xml.writeAttribute(QStringLiteral("to"), QString::number(f + 1));
        xml.writeAttribute(QStringLiteral("min_dmx_24"), QString::number(f * step));
        xml.writeAttribute(QStringLiteral("max_dmx_24"), QString::number((f + 1) * step - 1));
        xml.writeAttribute(QStringLiteral("subattribute"), QStringLiteral("EFFECT1_STEP"));
        xml.writeAttribute(QStringLiteral("attribute"), QStringLiteral("EFFECT1"));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return data;
}

void BM_ExportSharedFunctions(benchmark::State &state)
{
    emptyWorkingTables();
    if (!importFixture(*workspace, generateSharedFunctions(int(state.range(0)))).ok) {
        std::fprintf(stderr, "the generated file did not import\n");
        std::abort();
    }
    const QString folder = workDir->filePath(QStringLiteral("shared"));
    QDir().mkpath(folder);
    for (auto _ : state) {
        XmlWriteFixtureType writer(*workspace);
        writer.exportLocationTrn2 = folder;
        writer.exportLocationPyx2 = folder;
        writer.writeFixtureFile();
    }
    state.SetComplexityN(state.range(0));
}

// One channel of many sets, imported as the editor imports it (the undo step, the live checks,
// a progress box that shows the channel being read) and as the command-line tool does (none of
// them). Both are linear in the sets, and the editor stays within twice the tool.
void BM_ImportOneChannel(benchmark::State &state)
{
    const int sets = int(state.range(0));
    const bool editor = state.range(1) != 0;
    const QByteArray file = generateFixtureFile(1, sets);
    workspace->edits().setHistoryKept(editor);
    workspace->edits().setLiveChecksKept(editor);
    qint64 progressCalls = 0;
    const ImportProgress progress = [&progressCalls](qint64, qint64) { ++progressCalls; };
    for (auto _ : state) {
        state.PauseTiming();
        emptyWorkingTables();
        workspace->edits().history().clear();
        state.ResumeTiming();
        if (!importFixture(*workspace, file, editor ? progress : ImportProgress()).ok) {
            std::fprintf(stderr, "the generated file did not import\n");
            std::abort();
        }
    }
    workspace->edits().setHistoryKept(true);
    workspace->edits().setLiveChecksKept(true);
    state.SetComplexityN(sets);
    state.counters["progress"] = double(progressCalls) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_ImportFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecoveryWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Linear in the number of functions: doubling them doubles the time.
BENCHMARK(BM_ExportSharedFunctions)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_ImportOneChannel)
    ->ArgsProduct({{5000, 10000, 20000, 40000}, {0, 1}})
    ->ArgNames({"sets", "editor"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

int main(int argc, char **argv)
{
    channels = intOption(&argc, argv, "--channels", channels);
    totalSets = intOption(&argc, argv, "--sets", totalSets);
    // A 3D model the file carries, which the export and every recovery copy write back whole.
    const int modelMegabytes = intOption(&argc, argv, "--model-mb", 0);
    QCoreApplication app(argc, argv);
    BenchPlatform platform;
    QTemporaryDir dir;
    workDir = &dir;
    std::unique_ptr<SqlConnection> connection = connectFreshWorkingCopy(dir);
    if (!connection) {
        std::fprintf(stderr, "cannot open the working copy\n");
        return 2;
    }
    Workspace benched(platform, std::move(connection));
    workspace = &benched;
    BenchFixture shape;
    shape.channels = channels;
    shape.totalSets = totalSets;
    shape.modelBytes = qint64(modelMegabytes) * 1024 * 1024;
    fixtureFile = generateFixtureFile(shape);
    std::printf("%d channels, %d sets, %d wheel slots: %lld bytes\n", channels, totalSets,
        kBenchWheels * kBenchSlotsPerWheel, static_cast<long long>(fixtureFile.size()));
    const int status = runWithRatios(argc, argv,
        {{QStringLiteral("BM_Import"), QStringLiteral("BM_ImportFloor")},
            {QStringLiteral("BM_Export"), QStringLiteral("BM_ExportFloor")},
            {QStringLiteral("BM_RecoveryWrite"), QStringLiteral("BM_Export")}});
    return status;
}
