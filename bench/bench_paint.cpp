// A full redraw of a busy drawing: 500 takeoff cells of 100 points each (hatched areas and dashed
// lengths) into a 1920x1080 view, beside the floor of plain QPainter polylines through the same
// screen points. The goal is a redraw within 16 ms and within twice the floor.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_paint
//   uptime; build/bench/bench_paint --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=RedrawTakeoffs/3.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "BenchSupport.h"
#include "model/GeometryKernel.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

#include "platform/paint/Canvas.h"
#include "platform/paint/DirectBatch.h"
#include "platform/rtl/Rounding.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int kCells = 500;
constexpr int kPoints = 100;
constexpr QSize kView(1920, 1080);
// Drawing pixels per screen pixel: a 200 dpi sheet shown whole.
constexpr double kShrink = 8.0;

QPoint toScreen(double x, double y)
{
    return QPoint(rtl::RoundToInt(x / kShrink), rtl::RoundToInt(y / kShrink));
}

struct Workbook
{
    TZavAdvDrawListN draw;
    std::vector<std::vector<QPoint>> screenPoints; // the floor's input, cell by cell

    // Pens from 1 to `widest` pixels wide, in turn.
    explicit Workbook(int widest)
    {
        SetGeometryTolerance(0.00001);
        draw.setDrawingFileInfo("/plans/A-101.tif", 1, 200, 200, 17000, 22000);
        draw.OnGetScaledPoint = [](double x, double y, bool, QPoint &p, QObject *) { p = toScreen(x, y); };
        draw.AllCells = true;
        std::mt19937 random(15);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int c = 0; c < kCells; ++c) {
            draw.setSRC(QStringLiteral("Sheet1!$B$%1").arg(c + 1));
            TZavCustomCellList *cells = draw.CurrentCellList();
            const bool area = c % 2 == 0;
            cells->setTabletAction(area ? taArea : taContLine);
            cells->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
            cells->setLineColor(rtl::RGB(c * 37 % 256, c * 91 % 256, c * 53 % 256));
            cells->setLineWidth(1 + c % widest);
            cells->setLineStyle(area ? 0 : 1 + c % 4);
            cells->setFillStyle(area ? 2 + c % 52 : 1);
            TZavPointList *points = draw.CurrentList();
            const double cx = (60 + unit(random) * (kView.width() - 120)) * kShrink;
            const double cy = (60 + unit(random) * (kView.height() - 120)) * kShrink;
            const double radius = (20 + unit(random) * 50) * kShrink;
            std::vector<QPoint> screen;
            for (int i = 0; i < kPoints; ++i) {
                TZavRealPoint p;
                if (area) {
                    // A wobbly ring, closed on its first point.
                    const double a = 2 * M_PI * i / (kPoints - 1);
                    const double r = radius * (0.8 + 0.2 * std::sin(5 * a));
                    p = {std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))};
                    if (i == kPoints - 1)
                        p = {std::round(cx + radius * 0.8), std::round(cy)};
                } else {
                    p = {std::round(cx + radius * (2.0 * i / kPoints - 1)),
                         std::round(cy + radius * 0.5 * std::sin(i * 0.3))};
                }
                const TDrawAction action = i == 0 ? daMove : (area && i == kPoints - 1 ? daClose : daLine);
                points->AddPoint(action, p);
                screen.push_back(toScreen(p.X, p.Y));
            }
            screenPoints.push_back(std::move(screen));
        }
    }
};

Workbook &workbook(int widest)
{
    static Workbook thin(1), mixed(3);
    return widest == 1 ? thin : mixed;
}

// The argument is the widest pen: 3 draws a third of the cells 2 and a third 3 pixels wide.
void BM_RedrawTakeoffs(benchmark::State &state)
{
    Workbook &book = workbook(static_cast<int>(state.range(0)));
    QImage view(kView, QImage::Format_RGB32);
    paint::TCanvas canvas(&view);
    book.draw.SetDrawCanvas(&canvas);
    const double cpuBefore = benchsupport::processCpuSeconds();
    for (auto _ : state) {
        view.fill(Qt::white);
        book.draw.Draw();
        canvas.release();
        benchmark::DoNotOptimize(view.constBits());
    }
    const double cpu = benchsupport::processCpuSeconds() - cpuBefore;
    book.draw.SetDrawCanvas(nullptr);
    // The processor time of every thread, the workers' included, per frame.
    state.counters["all_cpu_ms"] = state.iterations() ? cpu * 1000 / static_cast<double>(state.iterations()) : 0;
    state.counters["cells"] = kCells;
    state.counters["points"] = kCells * kPoints;
}
BENCHMARK(BM_RedrawTakeoffs)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same redraw painted on the painting thread alone, as a frame too small to band is: what
// the bands on the worker threads save, in the same run.
void BM_RedrawTakeoffsOneThread(benchmark::State &state)
{
    paint::DirectBatch::setBandedPointsForTest(std::numeric_limits<size_t>::max());
    BM_RedrawTakeoffs(state);
    paint::DirectBatch::setBandedPointsForTest(paint::DirectBatch::kBandedPoints);
}
BENCHMARK(BM_RedrawTakeoffsOneThread)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same screen points as plain one-pixel polylines, no styles, fills or lookups.
void BM_PlainPolylinesFloor(benchmark::State &state)
{
    Workbook &book = workbook(3);
    QImage view(kView, QImage::Format_RGB32);
    for (auto _ : state) {
        view.fill(Qt::white);
        QPainter painter(&view);
        painter.setPen(QPen(Qt::black, 1));
        for (const std::vector<QPoint> &points : book.screenPoints)
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}
BENCHMARK(BM_PlainPolylinesFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
