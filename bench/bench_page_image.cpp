// The PDF page image on an ARCH D sheet (36 x 24 in) with 300000 stroked segments in two layers,
// written by this program: the whole load of the file to a displayable bitmap at the resolution the
// control chooses (216 dots per inch on a 96 pixels-per-inch screen), with and without parsing the
// page into entities, beside pdftoppm rendering the same file at the same resolution. The page
// alone rendered whole and in bands on every core, with the pixels the bands change and the
// process's peak memory (run one benchmark per process to compare peaks).
#include "ArchDSheet.h"
#include "BenchSupport.h"
#include "display/VectorImage.h"
#include "platform/pdf/PdfKitDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>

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

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Processor time of every thread of the process so far.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += reinterpret_cast<const QRgb *>(a.constScanLine(y))[x] !=
                reinterpret_cast<const QRgb *>(b.constScanLine(y))[x];
    return count;
}

// Arguments: resolution, bands (1 whole, 0 as many as the processor runs).
void BM_PageRender(benchmark::State &state)
{
    const Sheet &s = sheet();
    int code = 0;
    auto doc = pdfkit::PdfKitDocument::fromFile(s.file, QByteArray(), code);
    const double dpi = double(state.range(0));
    const int bands = int(state.range(1));
    QString error;
    QImage last;
    const double processorAtStart = processorSeconds();
    for (auto _ : state) {
        last = QImage();
        last = doc->render(1, dpi, doc->defaultHiddenGroups(), error, bands);
        if (last.isNull()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    state.counters["allThreadsCpuS"] = (processorSeconds() - processorAtStart) / double(state.iterations());
    state.counters["bands"] = doc->lastRenderBands();
    state.counters["peakMB"] = peakMegabytes();
    if (bands != 1 && !last.isNull())
        state.counters["differingPixels"] =
            double(differingPixels(doc->render(1, dpi, doc->defaultHiddenGroups(), error, 1), last));
}
BENCHMARK(BM_PageRender)
    ->Args({kPageImageDPI / 2, 1})
    ->Args({kPageImageDPI / 2, 0})
    ->Args({kPageImageDPI, 1})
    ->Args({kPageImageDPI, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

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
