// CAD kit speed: a generated DXF of one million LINE entities (about 100 MB) loaded by the
// reader, side by side with a bare tokenizer pass over the same file (the lower bound), with the
// load's peak resident memory; drawing the full extent and a zoomed view (about 1% of the
// entities) at 1920 x 1080; one snap query.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_cad
//   uptime; build/bench/bench_cad --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=LoadMillionLines.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "BenchSupport.h"
#include "MillionLinesDxf.h"
#include "platform/cad/CadSnapper.h"
#include "platform/cad/DxfReader.h"
#include "platform/cad/DxfTokenizer.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <fstream>
#include <memory>
#include <string>

namespace {

using benchcad::Fixture;

Fixture &fx()
{
    static Fixture f;
    return f;
}

// Peak resident memory since the last reset, in megabytes (the mapped file's pages count).
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

void BM_TokenizerPass(benchmark::State &state)
{
    QFile f(fx().file);
    f.open(QIODevice::ReadOnly);
    const qint64 size = f.size();
    const char *data = reinterpret_cast<const char *>(f.map(0, size));
    for (auto _ : state) {
        cad::DxfTokenizer tok(data, size_t(size));
        cad::DxfGroup g;
        size_t n = 0;
        while (tok.next(g))
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_TokenizerPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMillionLines(benchmark::State &state)
{
    const qint64 size = QFile(fx().file).size();
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        auto d = cad::DxfReader::readFile(fx().file);
        benchmark::DoNotOptimize(d->entityCount());
        peak = std::max(peak, PeakMegabytes());
    }
    state.counters["peakMB"] = peak;
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_LoadMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

cad::CadViewTransform FullView(const cad::CadDrawing &d)
{
    return cad::CadViewTransform::fit(d.extents(0), QRectF(0, 0, 1920, 1080), 0);
}

// A tenth of the width and height about the centre: about 1% of the area and the entities.
cad::CadViewTransform ZoomedView(const cad::CadDrawing &d)
{
    cad::CadViewTransform v = FullView(d);
    const QPointF c(960, 540);
    const cad::TFPoint at = v.toDrawing(c);
    v.Scale *= 10;
    const QPointF now = v.toDevice(at);
    v.OffsetX += c.x() - now.x();
    v.OffsetY += c.y() - now.y();
    return v;
}

void Draw(benchmark::State &state, bool zoomed)
{
    const cad::CadDrawing &d = fx().loaded();
    QImage img(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const cad::CadViewTransform v = zoomed ? ZoomedView(d) : FullView(d);
    cad::CadRenderStats stats;
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        stats = cad::CadRenderer::draw(p, d, v, QRectF(0, 0, 1920, 1080));
    }
    state.counters["drawn"] = double(stats.Drawn);
}

void BM_DrawFullExtent(benchmark::State &state)
{
    Draw(state, false);
}
BENCHMARK(BM_DrawFullExtent)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DrawZoomedOnePercent(benchmark::State &state)
{
    Draw(state, true);
}
BENCHMARK(BM_DrawZoomedOnePercent)->Unit(benchmark::kMillisecond);

void BM_SnapQuery(benchmark::State &state)
{
    const cad::CadDrawing &d = fx().loaded();
    const cad::CadViewTransform v = ZoomedView(d);
    const cad::TFPoint ref = v.toDrawing(QPointF(900, 500));
    int found = 0;
    double x = 700;
    for (auto _ : state) {
        x = x > 1200 ? 700 : x + 7;
        const cad::CadSnapResult r = cad::CadSnapper::snap(d, 0, v, QPointF(x, 540), 48, cad::SnapAll, &ref);
        found += r.Found;
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_SnapQuery)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
