// The CAD viewer's frames on the million-line drawing at 1920 x 1080, through the viewer's own
// paint path (the panel renders the view, the owner's overlay is composed over it): a zoomed view
// with about 2% of the entities crossing it and the full extent, each after a one-pixel pan step
// so the picture is rendered again, and a repaint of an unchanged view (the cached picture). Side
// by side: the kit's plain draw of the same two views, every entity stroked.
#include "BenchSupport.h"
#include "MillionLinesDxf.h"
#include "display/ZavAdvDXFViewer.h"
#include "platform/cad/CadRenderer.h"

#include <QImage>
#include <QPainter>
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

ViewerFixture &fx()
{
    static ViewerFixture f;
    return f;
}

void ViewerFrames(benchmark::State &state, bool zoomed)
{
    ViewerFixture &f = fx();
    zoomed ? f.zoomed() : f.fullExtent();
    int step = 1;
    for (auto _ : state) {
        f.viewer->ZavImage()->MovePictureRect(step, 0);
        step = -step;
        f.paint();
    }
    std::vector<uint32_t> crossing;
    if (const cad::CadSpatialIndex *index = f.drawing->spatialIndex(0))
        index->query(f.viewer->ZavImage()->Navigator()->view().drawingBox(QRectF(0, 0, kWidth, kHeight)), crossing);
    state.counters["in_view"] = double(crossing.size());
}

void BM_ViewerZoomedFrame(benchmark::State &state)
{
    ViewerFrames(state, true);
}
BENCHMARK(BM_ViewerZoomedFrame)->Unit(benchmark::kMillisecond);

void BM_ViewerFullExtentFrame(benchmark::State &state)
{
    ViewerFrames(state, false);
}
BENCHMARK(BM_ViewerFullExtentFrame)->Unit(benchmark::kMillisecond);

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
