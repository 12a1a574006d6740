// The PDF page image on an ARCH D sheet (36 x 24 in) with 300000 stroked segments in two layers,
// written by this program: the whole load of the file to a displayable bitmap at the resolution the
// control chooses (216 dots per inch on a 96 pixels-per-inch screen), with and without parsing the
// page into entities, beside pdftoppm rendering the same file at the same resolution.
#include "ArchDSheet.h"
#include "BenchSupport.h"
#include "display/VectorImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace archd;

void BM_PageImageLoadToBitmap(benchmark::State &state)
{
    const Sheet &s = sheet();
    const bool parse = state.range(0) != 0;
    for (auto _ : state) {
        TZavPDFLibrary lib;
        TZavVectorImage img;
        img.setQuickPDF(&lib);
        img.setUsingPDFLibrary(true);
        if (!img.LoadPDFFile(s.file, 1, -1) || !img.QuickPDFToBitmap(true, parse)) {
            state.SkipWithError(img.ErrorMsg().toStdString().c_str());
            break;
        }
        state.counters["dpi"] = img.DPI();
        state.counters["width"] = img.DrawingBitmap().width();
        benchmark::DoNotOptimize(img.DrawingBitmap().constBits());
    }
}
BENCHMARK(BM_PageImageLoadToBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageImageRenderAgain(benchmark::State &state)
{
    const Sheet &s = sheet();
    TZavPDFLibrary lib;
    TZavVectorImage img;
    img.setQuickPDF(&lib);
    img.setUsingPDFLibrary(true);
    img.LoadPDFFile(s.file, 1, -1);
    img.QuickPDFToBitmap(true, false);
    for (auto _ : state) {
        if (!img.QuickPDFToBitmap(true, false))
            state.SkipWithError(img.ErrorMsg().toStdString().c_str());
        benchmark::DoNotOptimize(img.DrawingBitmap().constBits());
    }
}
BENCHMARK(BM_PageImageRenderAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stretch of the half-resolution picture to full size alone (the sheet at 108 to 216 dpi).
void BM_StretchHalfToFull(benchmark::State &state)
{
    QImage half(3888, 2592, QImage::Format_RGB32);
    half.fill(Qt::white);
    for (auto _ : state) {
        QImage full = rasterkit::newImage(half.width() * 2, half.height() * 2, QImage::Format_RGB888);
        TZavVectorImage::StretchTwice(half, full);
        benchmark::DoNotOptimize(full.constBits());
    }
}
BENCHMARK(BM_StretchHalfToFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pdftoppm(benchmark::State &state)
{
    const Sheet &s = sheet();
    benchsupport::runReferenceTool(state, "pdftoppm",
                                   {"-r", QString::number(state.range(0)), "-f", "1", "-l", "1", s.file});
}
BENCHMARK(BM_Pdftoppm)->Arg(kPageImageDPI / 2)->Arg(kPageImageDPI)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
