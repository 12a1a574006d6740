// A large PDF set opened as the estimator opens it: a generated 1300-page plan set (ARCH D sheets,
// each its own content with two layers, in a page tree of nested nodes), written once by this
// program. The document ready to show (loaded, page count known, page 1 selected), and page 1 as a
// displayable page image (loaded, parsed into entities and rendered at the automatic resolution),
// beside pdfinfo on the same file and pdftoppm rendering its page 1 at the renderer's resolution.
// The open dialog's preview of the set as a click on it in the file list starts it (the document
// opened and page 1 drawn for the preview panel), beside the document alone made ready: the
// least a preview can cost.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_pdf_set
//   uptime; build/bench/bench_pdf_set --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=SetDocumentReady.
// Each runs for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "ArchDSheet.h"
#include "BenchPdfFile.h"
#include "BenchSupport.h"
#include "display/VectorImage.h"
#include "display/ZavShellFileList.h"
#include "display/dlg_ShellOpenAdv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSpinBox>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int kPages = 1300;
constexpr int kKidsPerNode = 50;
constexpr int kSegmentsPerPage = 400;

QByteArray pageContent(int page, std::mt19937 &rng)
{
    QByteArray c = "BT /F1 24 Tf 2300 60 Td (Sheet " + QByteArray::number(page) + ") Tj ET\n";
    archd::appendLayerStrokes(c, rng, kSegmentsPerPage / 2);
    return c;
}

// Objects: 1 catalog, 2 root node, 3 and 4 the layers, 5 the font, then the intermediate nodes,
// then per page its dictionary and its content.
QByteArray makeSet()
{
    std::mt19937 rng(4711);
    const int nodes = (kPages + kKidsPerNode - 1) / kKidsPerNode;
    const int firstNode = 6, firstPage = firstNode + nodes;
    std::vector<QByteArray> objs;
    objs.push_back("<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [3 0 R 4 0 R] /D << /Order [3 0 R 4 0 R] "
                   ">> >> >>");
    QByteArray kids;
    for (int n = 0; n < nodes; ++n)
        kids += QByteArray::number(firstNode + n) + " 0 R ";
    objs.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) +
                   " /MediaBox [0 0 2592 1728] /Resources << /Font << /F1 5 0 R >> /Properties << /L1 3 0 R /L2 4 0 R "
                   ">> >> >>");
    objs.push_back("<< /Type /OCG /Name (Walls) >>");
    objs.push_back("<< /Type /OCG /Name (Ducts) >>");
    objs.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int n = 0; n < nodes; ++n) {
        const int first = n * kKidsPerNode, count = std::min(kKidsPerNode, kPages - first);
        QByteArray nodeKids;
        for (int p = first; p < first + count; ++p)
            nodeKids += QByteArray::number(firstPage + 2 * p) + " 0 R ";
        objs.push_back("<< /Type /Pages /Parent 2 0 R /Kids [" + nodeKids + "] /Count " + QByteArray::number(count) +
                       " >>");
    }
    for (int p = 0; p < kPages; ++p) {
        objs.push_back("<< /Type /Page /Parent " + QByteArray::number(firstNode + p / kKidsPerNode) +
                       " 0 R /Contents " + QByteArray::number(firstPage + 2 * p + 1) + " 0 R >>");
        objs.push_back(benchpdf::flateStream(pageContent(p + 1, rng)));
    }
    return benchpdf::pdfFromObjects(objs);
}

struct Set
{
    QTemporaryDir dir{QDir::tempPath() + "/bench_pdf_set_XXXXXX"};
    QString file = dir.filePath("plan_set.pdf");
    Set()
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(makeSet());
    }
};

const Set &set()
{
    static Set s;
    return s;
}

void BM_SetDocumentReady(benchmark::State &state)
{
    const Set &s = set(); // written before the timing starts
    for (auto _ : state) {
        TZavPDFLibrary lib;
        if (lib.LoadFromFile(s.file, QByteArray()) != 1 || lib.PageCount() != kPages || lib.SelectPage(1) != 1) {
            state.SkipWithError("the set did not open");
            break;
        }
        benchmark::DoNotOptimize(lib.PageWidth());
    }
}
BENCHMARK(BM_SetDocumentReady)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetPageImageReady(benchmark::State &state)
{
    const Set &s = set();
    for (auto _ : state) {
        auto lib = std::make_unique<TZavPDFLibrary>();
        auto img = std::make_unique<TZavVectorImage>();
        img->setQuickPDF(lib.get());
        img->setUsingPDFLibrary(true);
        if (!img->LoadPDFFile(s.file, 1, -1) || (img->setPage(1), !img->QuickPDFToBitmap(true, true)) ||
            img->EntityCount() != kSegmentsPerPage + 1) {
            state.SkipWithError(img->ErrorMsg().toStdString().c_str());
            break;
        }
        state.counters["dpi"] = img->DPI();
        benchmark::DoNotOptimize(img->DrawingBitmap().constBits());
        // Freeing the page image is not part of showing it.
        state.PauseTiming();
        img.reset();
        lib.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetPageImageReady)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two names for the set, previewed in turn: the dialog previews a file only when it is newly
// selected, and drops the document the previous preview opened.
void BM_SetOpenDialogPreview(benchmark::State &state)
{
    const Set &s = set();
    const QString second = s.dir.filePath("plan_set_copy.pdf");
    if (!QFile::exists(second))
        QFile::copy(s.file, second);
    TdlgShellOpenAdv dialog;
    dialog.setInitialPath(s.dir.path());
    dialog.show();
    QElapsedTimer listed;
    listed.start();
    // The file list fills once the platform has shown the window and the folder has been read.
    while (listed.elapsed() < 10000 && !dialog.JamShellList1->SelectPath(second))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    bool first = true;
    for (auto _ : state) {
        if (!dialog.JamShellList1->SelectPath(first ? s.file : second)) {
            state.SkipWithError("the set is not in the file list");
            break;
        }
        first = !first;
        dialog.PreviewSelected();
        if (dialog.LEADImage1->isHidden() || dialog.sePage->maximum() != kPages) {
            state.SkipWithError("the preview did not show the set");
            break;
        }
    }
    state.counters["width"] = dialog.LEADImage1->BitmapWidth();
    state.counters["height"] = dialog.LEADImage1->BitmapHeight();
    state.counters["dpi"] = dialog.LEADImage1->BitmapXRes();
}
BENCHMARK(BM_SetOpenDialogPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetPdfinfo(benchmark::State &state)
{
    benchsupport::runReferenceTool(state, "pdfinfo", {set().file});
}
BENCHMARK(BM_SetPdfinfo)->Unit(benchmark::kMillisecond)->UseRealTime();

// Page 1 at the resolution the page image's renderer works at (half the automatic resolution).
void BM_SetPdftoppmPage1(benchmark::State &state)
{
    benchsupport::runReferenceTool(state, "pdftoppm",
                                   {"-r", QString::number(archd::kPageImageDPI / 2), "-f", "1", "-l", "1", set().file});
}
BENCHMARK(BM_SetPdftoppmPage1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
