// The CAD viewer's frames on the million-line drawing at 1920 x 1080, through the viewer's own
// paint path (the panel renders the view, the owner's overlay is composed over it): a zoomed view
// with about 2% of the entities crossing it and the full extent, each after a pan step and after
// a zoom step, and a repaint of an unchanged view. Side by side: the kit's plain draw of the same
// two views, every entity stroked through the painter.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_cad_viewer
//   uptime; build/bench/bench_cad_viewer --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=ViewerZoomed.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "BenchSupport.h"
#include "MillionLinesDxf.h"
#include "display/ZavAdvDXFViewer.h"
#include "platform/cad/CadRenderer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// The zoomed view magnifies the full extent by this much: about 1/7.07^2 = 2% of the area.
const double kZoom = std::sqrt(50.0);

struct ViewerFixture
{
    benchcad::Fixture file;
    std::shared_ptr<cad::CadDrawing> drawing;
    std::unique_ptr<TZavAdvDXFViewer> viewer;
    QImage frame{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

    ViewerFixture()
    {
        drawing = std::shared_ptr<cad::CadDrawing>(cad::DxfReader::readFile(file.file));
        viewer = std::make_unique<TZavAdvDXFViewer>();
        viewer->resize(kWidth, kHeight);
        viewer->show();
        viewer->setFileNamePaged(file.file, 0, drawing);
        viewer->OnDraw = [](QObject *) {};
        // A new size shows the old picture until the window has settled.
        const QTimer *settling = viewer->ZavImage()->Navigator()->ResizeTimer();
        while (settling->isActive()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }

    QWidget *navigator() const { return viewer->ZavImage()->Navigator(); }

    void fullExtent() { viewer->ZavImage()->FitToSize(); }

    void zoomed()
    {
        fullExtent();
        viewer->ZavImage()->AlterScale(kZoom, false, QPoint(kWidth / 2, kHeight / 2));
    }

    void paint() { navigator()->render(&frame); }
};

// Kept until the process ends: a viewer destroyed after the application (at static destruction)
// would take its widgets down without a window system.
ViewerFixture &fx()
{
    static ViewerFixture *f = new ViewerFixture;
    return *f;
}

// A pan step moves the view by one pixel to and fro: the picture cached between frames is shifted
// and only the uncovered column is rendered. A zoom step scales the view by 1% to and fro about
// its middle, so the whole picture is rendered again.
void ViewerFrames(benchmark::State &state, bool zoomed, bool panStep)
{
    ViewerFixture &f = fx();
    zoomed ? f.zoomed() : f.fullExtent();
    f.paint();
    TZavsgImage *panel = f.viewer->ZavImage();
    const QPoint middle(kWidth / 2, kHeight / 2);
    bool forth = true;
    const double cpuBefore = benchsupport::processCpuSeconds();
    for (auto _ : state) {
        if (panStep)
            panel->MovePictureRect(forth ? 1 : -1, 0);
        else
            panel->AlterScale(forth ? 1.01 : 1 / 1.01, false, middle);
        forth = !forth;
        f.paint();
    }
    const double cpu = benchsupport::processCpuSeconds() - cpuBefore;
    // The processor time of every thread, the frame's band painters included, per frame.
    state.counters["all_cpu_ms"] = state.iterations() ? cpu * 1000 / static_cast<double>(state.iterations()) : 0;
    std::vector<uint32_t> crossing;
    if (const cad::CadSpatialIndex *index = f.drawing->spatialIndex(0))
        index->query(panel->Navigator()->view().drawingBox(QRectF(0, 0, kWidth, kHeight)), crossing);
    state.counters["in_view"] = double(crossing.size());
}

void BM_ViewerZoomed_PanStep(benchmark::State &state)
{
    ViewerFrames(state, true, true);
}
BENCHMARK(BM_ViewerZoomed_PanStep)->Unit(benchmark::kMillisecond);

void BM_ViewerZoomed_ZoomStep(benchmark::State &state)
{
    ViewerFrames(state, true, false);
}
BENCHMARK(BM_ViewerZoomed_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_ViewerFullExtent_PanStep(benchmark::State &state)
{
    ViewerFrames(state, false, true);
}
BENCHMARK(BM_ViewerFullExtent_PanStep)->Unit(benchmark::kMillisecond);

void BM_ViewerFullExtent_ZoomStep(benchmark::State &state)
{
    ViewerFrames(state, false, false);
}
BENCHMARK(BM_ViewerFullExtent_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_ViewerRepaintUnchangedView(benchmark::State &state)
{
    ViewerFixture &f = fx();
    f.fullExtent();
    f.paint();
    for (auto _ : state)
        f.paint();
}
BENCHMARK(BM_ViewerRepaintUnchangedView)->Unit(benchmark::kMillisecond);

void KitPlainDraw(benchmark::State &state, bool zoomed)
{
    ViewerFixture &f = fx();
    zoomed ? f.zoomed() : f.fullExtent();
    const cad::CadViewTransform view = f.viewer->ZavImage()->Navigator()->view();
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    cad::CadRenderStats stats;
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        stats = cad::CadRenderer::draw(p, *f.drawing, view, QRectF(0, 0, kWidth, kHeight));
    }
    state.counters["drawn"] = double(stats.Drawn);
}

void BM_KitPlainDrawZoomed(benchmark::State &state)
{
    KitPlainDraw(state, true);
}
BENCHMARK(BM_KitPlainDrawZoomed)->Unit(benchmark::kMillisecond);

void BM_KitPlainDrawFullExtent(benchmark::State &state)
{
    KitPlainDraw(state, false);
}
BENCHMARK(BM_KitPlainDrawFullExtent)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
