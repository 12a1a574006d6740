// The raster and PDF viewer's own paint path at 1920 x 1080: one pan step and one zoom step
// repainted, on the E-size G4 sheet (14400 x 10800, 8 bits once displayable) and on the bitmap
// of the ARCH D vector sheet (7776 x 5184, 24 bits), at several zooms, upright and turned a
// quarter. Each step is the viewer's whole work: the view change, the frame painted from the
// bitmap, the takeoff layer's turn, and the frame put on screen. The reference in the same run
// is a plain copy of a 3840 x 2160 frame.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_viewer
//   uptime; build/bench/bench_viewer --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=PanStep.
// Each runs for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "ArchDSheet.h"
#include "BenchSupport.h"
#include "ESizeSheet.h"
#include "display/ZavAdvVectorViewer.h"

#include <QApplication>
#include <QPainter>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr QSize Screen(1920, 1080);

enum SheetKind { ESize = 0, ArchD = 1 };

// One loaded sheet per kind and turn, kept for the whole run.
TZavVectorImage &sheetImage(int kind, int rotation)
{
    static std::map<std::pair<int, int>, std::unique_ptr<TZavVectorImage>> images;
    static TZavPDFLibrary library;
    auto &slot = images[{kind, rotation}];
    if (!slot) {
        slot = std::make_unique<TZavVectorImage>();
        if (kind == ESize) {
            slot->LoadFile(esize::sheetPath(), 1);
        } else {
            slot->setQuickPDF(&library);
            slot->setUsingPDFLibrary(true);
            slot->LoadPDFFile(archd::sheet().file, 1, -1);
            slot->QuickPDFToBitmap(true, false);
        }
        if (rotation != 0)
            slot->RotateBitmap(-rotation, rtl::clWhite);
        slot->UpdateDrawingBitmap();
    }
    return *slot;
}

struct ShownViewer
{
    TZavAdvVectorViewer viewer;
    explicit ShownViewer(TZavVectorImage &image)
    {
        viewer.resize(Screen);
        viewer.show();
        // A window is painted only once the platform has exposed it.
        while (!viewer.windowHandle() || !viewer.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        viewer.setViewerType(tv_Raster);
        viewer.setLEADImage(&image);
        viewer.setDrawingLoaded(true);
        viewer.RestoreToFullSize();
        // A takeoff layer that draws nothing still takes its turn in every frame.
        viewer.OnDraw = [](QObject *) {};
        viewer.PaintBox()->repaint();
    }
    void zoomTo(double percent)
    {
        const TZavRealPoint c = viewer.PointScreenToDrawing(QPoint(Screen.width() / 2, Screen.height() / 2));
        if (percent < 0)
            viewer.ZoomCenter(c.X, c.Y, viewer.MinZoom());
        else if (percent > 0)
            viewer.ZoomCenter(c.X, c.Y, percent);
    }
};

// Arguments: sheet kind, zoom in percent (0 = fitted, -1 = the least zoom, half the fitted),
// rotation in hundredths of a degree.
void BM_PanStep(benchmark::State &state)
{
    ShownViewer s(sheetImage(int(state.range(0)), int(state.range(2))));
    s.zoomTo(double(state.range(1)));
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so the view stays where it was put.
        const int dx = (step++ & 1) ? 37 : -37;
        s.viewer.PanBy(dx, dx / 2, true);
    }
    state.counters["zoom_percent"] = s.viewer.Scale();
}

void BM_ZoomStep(benchmark::State &state)
{
    ShownViewer s(sheetImage(int(state.range(0)), int(state.range(2))));
    s.zoomTo(double(state.range(1)));
    const QPoint middle(Screen.width() / 2, Screen.height() / 2);
    const double base = s.viewer.Scale();
    int step = 0;
    for (auto _ : state) {
        // One wheel click in, one out: the wheel's zoom without its quarter-second wait.
        const double zoom = (step++ & 1) ? base : base * 1.2;
        s.viewer.ZoomAt(middle.x(), middle.y(), zoom, true);
    }
    state.counters["zoom_percent"] = base;
}

void viewerArgs(benchmark::internal::Benchmark *b)
{
    for (int kind : {ESize, ArchD})
        for (int zoom : {-1, 0, 25, 60, 100, 300})
            for (int rotation : {0, 9000})
                b->Args({kind, zoom, rotation});
    b->ArgNames({"sheet", "zoom", "rot"})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_PanStep)->Apply(viewerArgs);
BENCHMARK(BM_ZoomStep)->Apply(viewerArgs);

// The reference: a 4K frame copied onto another, as a compositor would.
void BM_Reference4KFrameCopy(benchmark::State &state)
{
    QImage from(3840, 2160, QImage::Format_RGB32), to(3840, 2160, QImage::Format_RGB32);
    from.fill(Qt::white);
    to.fill(Qt::black);
    // What the first paint of a run sets up is not part of a frame.
    QPainter(&to).drawImage(0, 0, from);
    for (auto _ : state) {
        QPainter p(&to);
        p.drawImage(0, 0, from);
    }
}
BENCHMARK(BM_Reference4KFrameCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame's bytes moved by memcpy, the least a copy can cost on this machine.
void BM_Reference4KMemcpy(benchmark::State &state)
{
    QImage from(3840, 2160, QImage::Format_RGB32), to(3840, 2160, QImage::Format_RGB32);
    from.fill(Qt::white);
    to.fill(Qt::black);
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
        benchmark::DoNotOptimize(to.constBits());
    }
}
BENCHMARK(BM_Reference4KMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
