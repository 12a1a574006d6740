// Switching drawings through the drawing cache: an E-size scan (14400 x 10800, G4) and the ARCH D
// vector sheet (300000 segments in two layers), each loaded once through the open dialog, then
// switched back and forth as the takeoff window does (the drawing left is cached, the one shown
// next is put back into the viewer's image) and shown by painting a fitted 1920 x 1080 frame.
// The reference is the first load of each drawing through the dialog in the same run.
// Goal: under 50 ms a switch.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_drawing_cache
//   uptime; build/bench/bench_drawing_cache --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=SwitchThroughTheCache.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "ArchDSheet.h"
#include "ESizeSheet.h"
#include "display/Drawing_Cache.h"
#include "display/FakeViewers.h"
#include "display/dlg_ShellOpenAdv.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <functional>
#include <memory>

namespace {

// A frame of the viewer showing the whole picture, as after switching to it.
void paintFittedFrame(TZavVectorImage &image, QImage &screen)
{
    const QRect client(0, 0, screen.width(), screen.height());
    const QRect source(0, 0, image.BitmapWidth(), image.BitmapHeight());
    const double fit = std::min(double(client.width()) / source.width(), double(client.height()) / source.height());
    const QRect dest(0, 0, int(source.width() * fit), int(source.height() * fit));
    QPainter p(&screen);
    image.PaintCanvas(p, source, dest, client);
}

// A fresh dialog each time, so nothing is loaded yet; making the dialog is not timed.
void firstLoad(benchmark::State &state, const std::function<bool(TdlgShellOpenAdv &)> &load)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<TdlgShellOpenAdv>();
        state.ResumeTiming();
        if (!load(*dialog)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(dialog->LeadImage()->DrawingBitmap().constBits());
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

void BM_FirstLoadESizeScan(benchmark::State &state)
{
    firstLoad(state, [](TdlgShellOpenAdv &d) { return d.LoadLead(esize::sheetPath(), 1); });
}
BENCHMARK(BM_FirstLoadESizeScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FirstLoadArchDVector(benchmark::State &state)
{
    firstLoad(state, [](TdlgShellOpenAdv &d) { return d.LoadVector(archd::sheet().file, 1, -1, true) == 1; });
}
BENCHMARK(BM_FirstLoadArchDVector)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Both drawings loaded once and cached; the viewer shows the dialog's image, as the takeoff
// window's raster/PDF viewer does.
struct Desk
{
    TdlgShellOpenAdv dialog;
    FakeVectorViewer viewer;
    TZavDrawingCache cache;
    bool ok = false;
    Desk()
    {
        viewer.image = dialog.LeadImage();
        cache.setVectorViewer(&viewer);
        cache.MaxCacheCount = 2;
        ok = dialog.LoadLead(esize::sheetPath(), 1);
        cache.CacheDrawing(esize::sheetPath(), tv_Raster, 0, 1);
        ok = ok && dialog.LoadVector(archd::sheet().file, 1, -1, true) == 1;
        cache.CacheDrawing(archd::sheet().file, tv_Vector, 1, 1);
    }
    // Leaves the drawing shown and puts the other one back.
    void switchTo(bool scan)
    {
        const QString leaving = scan ? archd::sheet().file : esize::sheetPath();
        cache.CacheDrawing(leaving, scan ? tv_Vector : tv_Raster, scan ? 1 : 0, 1);
        cache.DeCacheDrawing(cache.IsInCache(scan ? esize::sheetPath() : archd::sheet().file, 1));
    }
};

void switching(benchmark::State &state, bool paint)
{
    Desk desk;
    if (!desk.ok) {
        state.SkipWithError("load failed");
        return;
    }
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    bool scan = true;
    for (auto _ : state) {
        desk.switchTo(scan);
        if (paint)
            paintFittedFrame(*desk.dialog.LeadImage(), screen);
        scan = !scan;
    }
    state.counters["entries"] = desk.cache.DrawingCache().Count();
}

void BM_SwitchThroughTheCache(benchmark::State &state)
{
    switching(state, false);
}
BENCHMARK(BM_SwitchThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_SwitchAndShowFittedFrame(benchmark::State &state)
{
    switching(state, true);
}
BENCHMARK(BM_SwitchAndShowFittedFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
