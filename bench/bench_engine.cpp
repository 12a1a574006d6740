// The draw-list engine on workbook-sized inputs: a full takeoff text, a 100 000-cell project,
// the same project loaded as the first work of a fresh process, a 100 000-vertex figure, 10 000
// points added one by one and points taken into a full cell.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_engine
//   uptime; build/bench/bench_engine --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=LoadProject500x200FirstInProcess.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "BenchSupport.h"
#include "model/GeometryKernel.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"
#include "platform/rtl/HugePageArena.h"

#include <QApplication>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

namespace {

// A takeoff text of one area cell just under the host's 32760-character limit.
QString bigTakeoffText()
{
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
    draw.setSRC("Sheet1!$A$1");
    draw.CurrentCellList()->setTabletAction(taArea);
    draw.CurrentCellList()->setScaleInfo(1, "1/4\"", 48);
    TZavPointList *points = draw.CurrentList();
    // Points go in a hundred at a time, then the last hundred come off one by one until the
    // text fits.
    int k = 0;
    while (draw.compressDrawing().size() < 32700) {
        for (int i = 0; i < 100; ++i, ++k) {
            const double a = k * 0.004;
            points->AddPoint(k == 0 ? daMove : daLine,
                             TZavRealPoint{5000 + 3000 * std::cos(a) + 0.125, 5000 + 3000 * std::sin(a)});
        }
    }
    while (draw.compressDrawing().size() > 32760)
        points->removeAt(points->count() - 1);
    return draw.compressDrawing();
}

void BM_ParseAndMeasureFullCell(benchmark::State &state)
{
    const QString text = bigTakeoffText();
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
    for (auto _ : state) {
        draw.Append(text, "Sheet1!$A$1");
        draw.setSRC("Sheet1!$A$1");
        draw.ApplySettings();
        draw.CalcArea(false);
        draw.CalcContLength();
        benchmark::DoNotOptimize(draw.digArea());
    }
    state.counters["chars"] = text.size();
}
BENCHMARK(BM_ParseAndMeasureFullCell)->Unit(benchmark::kMillisecond);

// The two halves of the above, to see where the time goes.
void BM_ParseFullCell(benchmark::State &state)
{
    const QString text = bigTakeoffText();
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
    for (auto _ : state)
        draw.Append(text, "Sheet1!$A$1");
}
BENCHMARK(BM_ParseFullCell)->Unit(benchmark::kMicrosecond);

void BM_MeasureFullCell(benchmark::State &state)
{
    const QString text = bigTakeoffText();
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
    draw.Append(text, "Sheet1!$A$1");
    draw.setSRC("Sheet1!$A$1");
    draw.ApplySettings();
    for (auto _ : state) {
        draw.CalcArea(false);
        draw.CalcContLength();
    }
}
BENCHMARK(BM_MeasureFullCell)->Unit(benchmark::kMicrosecond);

// One drawing line per drawing and 200 cells each, as the host hands them over: every cell's
// text was written for that cell, so its cell line carries the cell's own reference and names
// its drawing.
struct ProjectTexts
{
    QString drawingLine;
    std::vector<QString> cellTexts;
    std::vector<QString> hostCells;
};

ProjectTexts projectTexts500x200()
{
    ProjectTexts texts;
    TZavAdvDrawListN source;
    source.setDrawingFileInfo("/plans/A-000.tif", 1, 200, 200, 17000, 22000);
    source.setSRC("Sheet1!$A$1");
    source.CurrentList()->AddPoint(daPoint, TZavRealPoint{10, 10});
    texts.drawingLine = source.DrawingListOS()->getDrawingInfo(0);
    for (int d = 0; d < 500; ++d) {
        source.CurrentCellList()->setDrawingIndex(d);
        for (int c = 0; c < 200; ++c) {
            const QString cell = QStringLiteral("R%1C%2").arg(d).arg(c);
            source.CurrentCellList()->setCellRef(cell);
            texts.cellTexts.push_back(source.compressDrawing());
            texts.hostCells.push_back(QStringLiteral("Sheet1!") + cell);
        }
    }
    return texts;
}

// What the process keeps on its heap and in the arena that holds the cells.
size_t heldBytes()
{
    return mallinfo2().uordblks + rtl::HugePageArena::shared().bytesInUse();
}

// Loads the project and returns what it keeps.
size_t loadProject(const ProjectTexts &texts)
{
    const size_t before = heldBytes();
    TZavAdvDrawListN draw;
    for (int d = 0; d < 500; ++d)
        draw.DrawingListOS()->setDrawingInfo(d, texts.drawingLine);
    for (size_t i = 0; i < texts.cellTexts.size(); ++i)
        draw.Append(texts.cellTexts[i], texts.hostCells[i]);
    benchmark::DoNotOptimize(draw.DrawingListOS()->Count());
    return heldBytes() - before;
}

void BM_LoadProject500x200(benchmark::State &state)
{
    const ProjectTexts texts = projectTexts500x200();
    double held = 0;
    for (auto _ : state)
        held = double(loadProject(texts));
    // What the loaded project keeps, per cell.
    state.counters["bytesPerCell"] = held / double(texts.cellTexts.size());
}
BENCHMARK(BM_LoadProject500x200)->Unit(benchmark::kMillisecond);

// The load a user gets: the first one of a process, whose memory the kernel has still to hand
// over page by page. Each round starts this program afresh to build the texts and load them
// once; the time is that load's alone (with the project's closing, as in the warm rounds).
constexpr const char *LoadOnceArgument = "--load-project-once";

int loadProjectOnce()
{
    const ProjectTexts texts = projectTexts500x200();
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const size_t held = loadProject(texts);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    getrusage(RUSAGE_SELF, &after);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    const double cpu =
        seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime);
    std::printf("%.9f %.3f %ld %.6f\n", took.count(), double(held) / double(texts.cellTexts.size()),
                after.ru_minflt - before.ru_minflt, cpu);
    return 0;
}

void BM_LoadProject500x200FirstInProcess(benchmark::State &state)
{
    double heldPerCell = 0, faults = 0, fastest = 1e9, slowest = 0, cpu = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(LoadOnceArgument)});
        const QStringList figures = child.waitForFinished(120000) && child.exitCode() == 0
            ? QString::fromLatin1(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts)
            : QStringList();
        if (figures.size() != 4) {
            state.SkipWithError("the child load failed");
            break;
        }
        const double seconds = figures[0].toDouble();
        heldPerCell = figures[1].toDouble();
        faults = figures[2].toDouble();
        cpu += figures[3].toDouble();
        fastest = std::min(fastest, seconds);
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["bytesPerCell"] = heldPerCell;
    // The pages the load faulted in, of whatever size.
    state.counters["pageFaults"] = faults;
    state.counters["fastestMs"] = fastest * 1000;
    state.counters["slowestMs"] = slowest * 1000;
    // The load's processor time, every thread's: on a busy machine the wall time grows with the
    // share of the processors the process gets, this does not.
    state.counters["cpuMs"] = state.iterations() ? cpu * 1000 / double(state.iterations()) : 0;
}
BENCHMARK(BM_LoadProject500x200FirstInProcess)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MeasureHugeFigure(benchmark::State &state)
{
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
    draw.setSRC("A1");
    draw.CurrentCellList()->setScaleInfo(1, "1/4\"", 48);
    draw.ApplySettings();
    TZavPointList *points = draw.CurrentList();
    const int n = static_cast<int>(state.range(0));
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        points->AddPoint(k == 0 ? daMove : daLine, TZavRealPoint{5000 + 3000 * std::cos(a), 5000 + 3000 * std::sin(a)});
    }
    points->AddPoint(daClose, TZavRealPoint{8000, 5000});
    for (auto _ : state) {
        draw.CalcArea(false);
        draw.CalcContLength();
        benchmark::DoNotOptimize(draw.digLength());
    }
}
BENCHMARK(BM_MeasureHugeFigure)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AddPointsOneByOne(benchmark::State &state)
{
    for (auto _ : state) {
        TZavAdvDrawListN draw;
        draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
        draw.setSRC("A1");
        draw.CurrentCellList()->setTabletAction(taContLine);
        for (int k = 0; k < state.range(0); ++k)
            draw.AddPoint(k, (k * 37) % 1000, k == 0 ? daMove : daLine);
        benchmark::DoNotOptimize(draw.CurrentList()->count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddPointsOneByOne)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

// One point taken into a cell already holding N points, with the count the window asks for after
// every point: the time per point must not grow with N.
void BM_TakePointIntoFilledCell(benchmark::State &state)
{
    TZavAdvDrawListN draw;
    draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
    draw.setSRC("A1");
    draw.CurrentCellList()->setTabletAction(taContLine);
    TZavPointList *points = draw.CurrentList();
    const int filled = static_cast<int>(state.range(0));
    for (int k = 0; k < filled; ++k)
        points->AddPoint(k == 0 ? daMove : daLine, TZavRealPoint{double(k % 1000), double((k * 37) % 1000)});
    benchmark::DoNotOptimize(draw.digCount());
    int k = filled;
    for (auto _ : state) {
        draw.AddPoint(k % 1000, (k * 37) % 1000, k == 0 ? daMove : daLine);
        benchmark::DoNotOptimize(draw.digCount());
        ++k;
    }
}
BENCHMARK(BM_TakePointIntoFilledCell)->Arg(0)->Arg(10000)->Arg(100000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetGeometryTolerance(0.00001);
    if (argc == 2 && std::strcmp(argv[1], LoadOnceArgument) == 0)
        return loadProjectOnce();
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
