// The draw-list engine on workbook-sized inputs: a full takeoff text, a 100 000-cell project,
// a 100 000-vertex figure, 10 000 points added one by one and points taken into a full cell.
#include "BenchSupport.h"
#include "model/GeometryKernel.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <malloc.h>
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

void BM_LoadProject500x200(benchmark::State &state)
{
    // One drawing line per drawing and 200 cells each, as the host hands them over: every
    // cell's text was written for that cell, so its cell line carries the cell's own
    // reference and names its drawing.
    TZavAdvDrawListN source;
    source.setDrawingFileInfo("/plans/A-000.tif", 1, 200, 200, 17000, 22000);
    source.setSRC("Sheet1!$A$1");
    source.CurrentList()->AddPoint(daPoint, TZavRealPoint{10, 10});
    const QString drawingLine = source.DrawingListOS()->getDrawingInfo(0);
    std::vector<QString> cellTexts;
    std::vector<QString> hostCells;
    for (int d = 0; d < 500; ++d) {
        source.CurrentCellList()->setDrawingIndex(d);
        for (int c = 0; c < 200; ++c) {
            const QString cell = QStringLiteral("R%1C%2").arg(d).arg(c);
            source.CurrentCellList()->setCellRef(cell);
            cellTexts.push_back(source.compressDrawing());
            hostCells.push_back(QStringLiteral("Sheet1!") + cell);
        }
    }
    double heldBytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        TZavAdvDrawListN draw;
        for (int d = 0; d < 500; ++d)
            draw.DrawingListOS()->setDrawingInfo(d, drawingLine);
        for (size_t i = 0; i < cellTexts.size(); ++i)
            draw.Append(cellTexts[i], hostCells[i]);
        benchmark::DoNotOptimize(draw.DrawingListOS()->Count());
        heldBytes = double(mallinfo2().uordblks - before);
    }
    // What the loaded project keeps on the heap, per cell.
    state.counters["bytesPerCell"] = heldBytes / double(cellTexts.size());
}
BENCHMARK(BM_LoadProject500x200)->Unit(benchmark::kMillisecond);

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
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
