// Reading the host's workbook file: a workbook of many cells, beside the floor of merely decoding
// the same bytes to text, so the time each cell adds can be seen to stay the same however many
// came before; and one description line as long as the file size cap admits.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_workbook
//   uptime; build/bench/bench_workbook --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=ReadWorkbook.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "BenchSupport.h"
#include "host/WorkbookFile.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// A workbook as an estimator's grows: a few sheets of cells down column B, each with a
// description, most with a quantity and some with the drawing data of a takeoff.
QByteArray workbookOfCells(int cells)
{
    Workbook workbook;
    workbook.ProjectHeader = QStringLiteral("//Drawing Data//\r\nSource=OS\r\nVersion=3\r\n");
    workbook.PathData = QStringLiteral("/home/estimator/plans/\r\n");
    workbook.DrawingLines = {QStringLiteral("plan.pdf,1,0=0,72,72,842,595,0,2,1:100,100")};
    const int sheets = 4;
    for (int s = 0; s < sheets; ++s) {
        WorkbookSheet sheet{QStringLiteral("Level %1").arg(s + 1), {}};
        for (int c = s; c < cells; c += sheets) {
            WorkbookCell cell{QStringLiteral("B%1").arg(c / sheets + 1),
                              QStringLiteral("Partition wall type %1").arg(c), std::nullopt, QString()};
            if (c % 5 != 0)
                cell.Quantity = 12.5 + c * 0.25;
            if (c % 10 == 1)
                cell.DrawingData = QStringLiteral("//Drawing Data//\r\n1,Takeoff=,2,1:100,100,4,OS\r\n3,1,0,0\r\n");
            sheet.Cells.push_back(std::move(cell));
        }
        workbook.Sheets.push_back(std::move(sheet));
    }
    return WriteWorkbookText(workbook);
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// One cell whose description is 64 MB of text with escapes here and there; the process's peak
// memory is shown beside the file's size (the benchmark runs first, before any other raised it).
void BM_ReadLongDescription(benchmark::State &state)
{
    const qsizetype length = qsizetype(state.range(0)) << 20;
    QByteArray text = "Scribvane Host Workbook\nVersion\t1\nHeader\t\nFolders\t\nSheet\tQ\nCell\tB1\t";
    const qsizetype start = text.size();
    text.resize(start + length);
    for (qsizetype i = start; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    for (qsizetype i = start + 1000; i + 1 < text.size(); i += 4096) {
        text[i] = '\\';
        text[i + 1] = 'n';
    }
    text += "\t1.5\t\nEnd\n";
    const double before = peakMegabytes();
    for (auto _ : state) {
        const Workbook workbook = ReadWorkbookText(text);
        benchmark::DoNotOptimize(workbook.Sheets.front().Cells.front().Description.size());
    }
    state.counters["fileMB"] = double(text.size()) / (1 << 20);
    state.counters["peakMB"] = peakMegabytes();
    state.counters["addedPeakMB"] = peakMegabytes() - before;
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ReadLongDescription)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReadWorkbook(benchmark::State &state)
{
    const QByteArray text = workbookOfCells(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWorkbookText(text));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ReadWorkbook)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The floor: the same bytes decoded to text, which any reader of the file does.
void BM_DecodeWorkbookBytes(benchmark::State &state)
{
    const QByteArray text = workbookOfCells(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_DecodeWorkbookBytes)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
