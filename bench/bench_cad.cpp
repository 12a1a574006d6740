// CAD kit speed: a generated DXF of one million LINE entities (about 100 MB) loaded by the
// reader, side by side with a bare tokenizer pass over the same file (the lower bound), with the
// load's peak resident memory; drawing the full extent and a zoomed view (about 1% of the entities) at 1920 x 1080; one
// snap query.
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

constexpr int kLines = 1'000'000;
constexpr double kSide = 100000; // drawing units

struct Fixture
{
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<cad::CadDrawing> drawing;

    Fixture()
    {
        file = dir.filePath("million_lines.dxf");
        std::string s;
        s.reserve(size_t(kLines) * 110 + 4096);
        s += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
             "0\nLAYER\n2\nWALLS\n62\n1\n70\n0\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
        uint64_t seed = 12345;
        auto rnd = [&] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return double(seed >> 11) / double(1ULL << 53);
        };
        char buf[64];
        auto num = [&](double v) {
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
            (void)ec;
            s.append(buf, p);
            s += '\n';
        };
        for (int i = 0; i < kLines; ++i) {
            const double x = rnd() * kSide, y = rnd() * kSide;
            s += "0\nLINE\n5\n";
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, i + 256, 16);
            (void)ec;
            s.append(buf, p);
            s += "\n100\nAcDbEntity\n8\nWALLS\n100\nAcDbLine\n10\n";
            num(x);
            s += "20\n";
            num(y);
            s += "30\n0.0\n11\n";
            num(x + rnd() * 100);
            s += "21\n";
            num(y + rnd() * 100);
            s += "31\n0.0\n";
        }
        s += "0\nENDSEC\n0\nEOF\n";
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(s.data(), qint64(s.size()));
    }

    const cad::CadDrawing &loaded()
    {
        if (!drawing)
            drawing = cad::DxfReader::readFile(file);
        return *drawing;
    }
};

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

BENCHMARK_MAIN();
