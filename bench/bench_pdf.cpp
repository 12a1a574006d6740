// PDF page speed on an ARCH D sheet (36 x 24 in) with 300000 stroked segments in two layers, written
// by this program: our render at the page image's resolution beside pdftoppm on the same file and
// resolution, the content interpreter alone, and the whole load-parse-render of the page.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_pdf
//   uptime; build/bench/bench_pdf --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=RenderKit/.
// Each runs for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "ArchDSheet.h"
#include "BenchSupport.h"
#include "display/ZavPDFLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace archd;

void BM_RenderKit(benchmark::State &state)
{
    TZavPDFLibrary lib;
    lib.LoadFromFile(sheet().file, QByteArray());
    lib.RenderPageToImage(18); // the renderer's document is opened once, outside the timing
    for (auto _ : state) {
        QImage img = lib.RenderPageToImage(double(state.range(0)));
        if (img.isNull())
            state.SkipWithError(lib.LastRenderError().toStdString().c_str());
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderKit)->Arg(kPageImageDPI / 2)->Arg(kPageImageDPI)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderKitLayerHidden(benchmark::State &state)
{
    TZavPDFLibrary lib;
    lib.LoadFromFile(sheet().file, QByteArray());
    bool hidden = false;
    for (auto _ : state) {
        // Alternating the hidden set makes every round rebuild the renderer's document.
        QImage img = lib.RenderPageToImage(double(state.range(0)), hidden ? std::set<int>{6} : std::set<int>{5});
        hidden = !hidden;
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderKitLayerHidden)->Arg(kPageImageDPI)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPdftoppm(benchmark::State &state)
{
    // Without an output root pdftoppm writes the page to standard output: discarded, so only its
    // load and render are timed, as for the kit.
    const Sheet &s = sheet(); // written before the timing starts
    benchsupport::runReferenceTool(state, "pdftoppm",
                                   {"-r", QString::number(state.range(0)), "-f", "1", "-l", "1", s.file});
}
BENCHMARK(BM_RenderPdftoppm)->Arg(kPageImageDPI / 2)->Arg(kPageImageDPI)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InterpretContent(benchmark::State &state)
{
    const Sheet &s = sheet(); // written before the timing starts
    pdfkit::PdfKitObject page = pdfkit::PdfKitObject::parse("<< /MediaBox [0 0 2592 1728] >>");
    for (auto _ : state) {
        TZavPDFEntityArrayByLayer layers(3);
        TPDFParser p(TPDFParseInput::ForPage(page, pdfkit::pkbCropBox, kPageImageDPI, s.content));
        p.Entities = &layers;
        p.Parse();
        if (p.EntityNo() != kSegments)
            state.SkipWithError("wrong entity count");
    }
    state.counters["segments"] = kSegments;
}
BENCHMARK(BM_InterpretContent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParsePageWithLayers(benchmark::State &state)
{
    TZavPDFLibrary lib;
    lib.LoadFromFile(sheet().file, QByteArray());
    int id = lib.SelectedDocument();
    for (auto _ : state) {
        lib.SetPageParsed(1, false);
        if (lib.ParsePage(kPageImageDPI, 1, id) != 1 || lib.EntityCount() != kSegments)
            state.SkipWithError("parse failed");
    }
}
BENCHMARK(BM_ParsePageWithLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadParseRender(benchmark::State &state)
{
    for (auto _ : state) {
        TZavPDFLibrary lib;
        lib.LoadFromFile(sheet().file, QByteArray());
        lib.ParsePage(kPageImageDPI, 1, lib.SelectedDocument());
        QImage img = lib.RenderPageToImage(kPageImageDPI / 2);
        QImage full = img.scaled(img.width() * 2, img.height() * 2);
        benchmark::DoNotOptimize(full.constBits());
    }
}
BENCHMARK(BM_LoadParseRender)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    benchsupport::runSpecifiedBenchmarks(argc, argv);
    return 0;
}
