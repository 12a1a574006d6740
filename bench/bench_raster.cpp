// Raster sheet speed: an E-size sheet (14400 x 10800 pixels, 400 dpi, bilevel G4) written by
// this program, opened to a displayable 8-bit picture, side by side with tiffcp decoding the
// same file in the same run; a quarter turn; painting a 1920 x 1080 viewport at 10, 50 and
// 100 percent. Peak memory: run one benchmark alone under /usr/bin/time -v, e.g.
//   /usr/bin/time -v bench_raster --benchmark_filter=Open
#include "display/LeadImage.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

constexpr int SheetWidth = 14400;
constexpr int SheetHeight = 10800;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A drawing-like sheet: border, a 400-pixel grid of 3-pixel lines, and rows of short strokes
// standing in for text in a title block and notes.
void sheetRow(int y, std::vector<uint8_t> &row)
{
    std::fill(row.begin(), row.end(), 0);
    auto black = [&](int x0, int x1) {
        for (int x = std::max(0, x0); x < std::min(SheetWidth, x1); ++x)
            row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
    };
    const bool border = y < 40 || y >= SheetHeight - 40;
    if (border) {
        black(0, SheetWidth);
        return;
    }
    black(0, 40);
    black(SheetWidth - 40, SheetWidth);
    if (y % 400 < 3) {
        black(40, SheetWidth - 40);
        return;
    }
    for (int x = 400; x < SheetWidth - 40; x += 400)
        black(x, x + 3);
    // "Text": strokes 6 px wide every 14 px on lines of 40 rows, in blocks.
    if ((y / 40) % 3 == 1 && (y % 40) < 24)
        for (int x = 600 + (y / 120 % 5) * 20; x < SheetWidth - 600; x += 14)
            if ((x / 1000 + y / 400) % 3 == 0 && ((x * 7 + y / 40) % 11) != 0)
                black(x, x + 6);
}

const QString &sheetPath()
{
    static QString path = [] {
        QString p = folder().path() + QStringLiteral("/e-size.tif");
        TIFF *t = TIFFOpen(QFile::encodeName(p).constData(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(SheetWidth));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(SheetHeight));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(SheetHeight));
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 400.0f);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 400.0f);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        std::vector<uint8_t> row(SheetWidth / 8);
        for (int y = 0; y < SheetHeight; ++y) {
            sheetRow(y, row);
            TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
        }
        TIFFClose(t);
        return p;
    }();
    return path;
}

void BM_OpenToDisplayable(benchmark::State &state)
{
    const QString path = sheetPath();
    for (auto _ : state) {
        TZavLEADImage img;
        if (!img.LoadFile(path, 1)) {
            state.SkipWithError("load failed");
            break;
        }
        img.UpdateDrawingBitmap();
        benchmark::DoNotOptimize(img.DrawingBitmap().constBits());
    }
}
BENCHMARK(BM_OpenToDisplayable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The decoding part of opening alone (G4 to a 1-bit picture), the like of what tiffcp does.
void BM_DecodeToBilevel(benchmark::State &state)
{
    const QString path = sheetPath();
    for (auto _ : state) {
        rasterkit::RasterKitImage image;
        rasterkit::LoadOptions options;
        if (rasterkit::loadBitmap(path, image, 0, options, nullptr) != rasterkit::Success) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image.image().constBits());
    }
}
BENCHMARK(BM_DecodeToBilevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The reference: libtiff's own copier decoding the same G4 file to an uncompressed one.
void BM_TiffcpDecode(benchmark::State &state)
{
    const QString path = sheetPath();
    const QString out = folder().path() + QStringLiteral("/tiffcp-out.tif");
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("tiffcp"), {QStringLiteral("-c"), QStringLiteral("none"), path, out});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            state.SkipWithError("tiffcp failed");
            break;
        }
        QFile::remove(out);
    }
    state.counters["g4_kB"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_TiffcpDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

TZavLEADImage &loadedSheet()
{
    static TZavLEADImage *img = [] {
        auto *i = new TZavLEADImage();
        i->LoadFile(sheetPath(), 1);
        i->UpdateDrawingBitmap();
        return i;
    }();
    return *img;
}

void BM_Rotate90(benchmark::State &state)
{
    TZavLEADImage &img = loadedSheet();
    for (auto _ : state) {
        if (!img.RotateBitmap(9000, rtl::clWhite)) {
            state.SkipWithError("rotate failed");
            break;
        }
    }
    // Four quarter turns bring it back; leave the sheet upright for the painting runs.
    while (img.BitmapWidth() != SheetWidth)
        img.RotateBitmap(9000, rtl::clWhite);
    img.UpdateDrawingBitmap();
}
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// First paint at a zoom builds the reductions it needs; measured on its own.
void BM_BuildReductions(benchmark::State &state)
{
    TZavLEADImage &img = loadedSheet();
    for (auto _ : state) {
        rasterkit::RasterKitScaler scaler;
        scaler.prepare(img.DrawingBitmap(), 0.1);
        benchmark::DoNotOptimize(scaler.levelCount());
    }
}
BENCHMARK(BM_BuildReductions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PaintViewport(benchmark::State &state)
{
    TZavLEADImage &img = loadedSheet();
    const double zoom = state.range(0) / 100.0;
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QRect client(0, 0, 1920, 1080);
    // A viewport in the middle of the sheet, moved a little each paint as when panning.
    const int srcW = int(1920 / zoom), srcH = int(1080 / zoom);
    int step = 0;
    auto paint = [&] {
        const int dx = (step++ % 16) * 37;
        QRect src(SheetWidth / 2 - srcW / 2 + dx, SheetHeight / 2 - srcH / 2, srcW, srcH);
        QPainter p(&screen);
        img.PaintCanvas(p, src, client, client);
    };
    paint(); // builds the reduction this zoom uses
    for (auto _ : state)
        paint();
}
BENCHMARK(BM_PaintViewport)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
