// The PDF page image on an ARCH D sheet (36 x 24 in) with 300000 stroked segments in two layers,
// written by this program: the whole load of the file to a displayable bitmap at the resolution the
// control chooses (216 dots per inch on a 96 pixels-per-inch screen), with and without parsing the
// page into entities, beside pdftoppm rendering the same file at the same resolution. The page
// alone rendered whole and in bands on every core, with the pixels the bands change against the
// whole render, whether the colours still match the whole render made before the banded render was
// reworked, the processor time of all threads and the process's peak memory, beside pdftoppm's
// processor time and peak (run one benchmark per process to compare peaks). The page alone is also
// rendered once in a process of its own that does nothing else, as pdftoppm is measured: the
// process's wall time, processor time and peak beside pdftoppm's.
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_page_image
//   uptime; build/bench/bench_page_image --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter=PageRenderAlone.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "ArchDSheet.h"
#include "BenchSupport.h"
#include "display/VectorImage.h"
#include "platform/pdf/PdfKitDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

// Pixels whose colour differs, whatever the two pictures' formats.
long differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage ra = a.convertToFormat(QImage::Format_RGB888), rb = b.convertToFormat(QImage::Format_RGB888);
    long count = 0;
    for (int y = 0; y < ra.height(); ++y)
        for (int x = 0; x < ra.width(); ++x)
            count += memcmp(ra.constScanLine(y) + 3 * x, rb.constScanLine(y) + 3 * x, 3) != 0;
    return count;
}

// A fingerprint of the picture's colours (FNV-1a over red, green and blue of every pixel), so a
// render can be compared with the one this program made before its renderer changed.
quint64 colourFingerprint(const QImage &img)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    quint64 h = 1469598103934665603ULL;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *row = rgb.constScanLine(y);
        for (qsizetype i = 0; i < qsizetype(rgb.width()) * 3; ++i)
            h = (h ^ row[i]) * 1099511628211ULL;
    }
    return h;
}

// The fingerprints of the page rendered whole at 108 and 216 dots per inch by the renderer as it
// was when the banded render was reworked: every render of the page must still match them.
quint64 earlierFingerprint(int dpi)
{
    return dpi == kPageImageDPI ? 3644704730865987186ULL : 3065534738145389459ULL;
}

// Arguments: resolution, bands (1 whole, 0 as many as the processor runs, more: that many), and 1 to
// print the picture's fingerprint.
void BM_PageRender(benchmark::State &state)
{
    const Sheet &s = sheet();
    int code = 0;
    auto doc = pdfkit::PdfKitDocument::fromFile(s.file, QByteArray(), code);
    const double dpi = double(state.range(0));
    const int bands = int(state.range(1));
    QString error;
    QImage last;
    // The process's peak before the first render: the bench itself (its widgets' libraries, the
    // sheet's content it wrote), the file and its structure, none of which pdftoppm's figure
    // carries. BM_PageRenderAlone gives the render's peak in a process that does only that.
    state.counters["peakBeforeMB"] = peakMegabytes();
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
    if (last.isNull())
        return;
    // Pixel comparisons, outside the timing: against the page rendered whole now and against the
    // fingerprint of the whole render made before the banded render was reworked.
    if (bands != 1)
        state.counters["differingPixels"] =
            double(differingPixels(doc->render(1, dpi, doc->defaultHiddenGroups(), error, 1), last));
    state.counters["matchesEarlier"] = colourFingerprint(last) == earlierFingerprint(int(dpi)) ? 1 : 0;
    if (state.range(2) != 0)
        std::printf("fingerprint %d dpi, %d bands: %llu\n", int(dpi), bands,
                    static_cast<unsigned long long>(colourFingerprint(last)));
}
BENCHMARK(BM_PageRender)
    ->Args({kPageImageDPI / 2, 1, 0})
    ->Args({kPageImageDPI / 2, 0, 0})
    ->Args({kPageImageDPI, 1, 0})
    ->Args({kPageImageDPI, 0, 0})
    // Thinner bands: less memory held by the threads, more paths drawn by two bands.
    ->Args({kPageImageDPI, 64, 0})
    // With the third argument 1 the render's fingerprint is printed.
    ->Args({kPageImageDPI / 2, 1, 1})
    ->Args({kPageImageDPI, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The flag that makes this program render the page once in a process of its own and print what the
// process used: "--render-once file dpi bands".
constexpr const char *kRenderOnce = "--render-once";

// The flag that makes this program run another and print what that one used, "--measure outFile
// program arguments...": a process started by a large one is charged the large one's peak when it
// starts the program, so programs are measured from this small one.
constexpr const char *kMeasure = "--measure";

// This process's own peak resident memory so far, not counting what the process that started it
// held.
double ownPeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The render of a process that does nothing else: opens the file, renders the page, prints its peak
// after the open and the bands drawn.
int renderOnce(const char *file, double dpi, int bands)
{
    int code = 0;
    auto doc = pdfkit::PdfKitDocument::fromFile(QString::fromLocal8Bit(file), QByteArray(), code);
    if (!doc)
        return 1;
    const double openedPeak = ownPeakMegabytes();
    QString error;
    const QImage page = doc->render(1, dpi, doc->defaultHiddenGroups(), error, bands);
    if (page.isNull())
        return 1;
    std::printf("%f %d\n", openedPeak, doc->lastRenderBands());
    return 0;
}

// What one child process used, as the system counts it when the child is waited for: its own
// processor time (user and system, all threads) and peak resident memory.
struct ChildUse
{
    bool Ok = false;
    double CpuS = 0;
    double PeakMB = 0;
};

// Runs a program with its standard output written to outFile and waits for it.
ChildUse runChild(const QStringList &command, const QString &outFile)
{
    const benchsupport::ChildEnd end =
        benchsupport::waitForChild(benchsupport::spawnWithOutput(command, outFile.toLocal8Bit()));
    ChildUse use;
    use.Ok = end.succeeded;
    use.CpuS = end.cpuMs / 1000;
    use.PeakMB = end.maxRssKiB / 1024.0;
    return use;
}

// Runs the program with its arguments from argv and prints what it used.
int measure(int argc, char **argv)
{
    QStringList command;
    for (int i = 0; i < argc; ++i)
        command << QString::fromLocal8Bit(argv[i]);
    const ChildUse use = runChild(command.mid(1), command.first());
    std::printf("%f %f\n", use.CpuS, use.PeakMB);
    return use.Ok ? 0 : 1;
}

// Runs the command once an iteration, from a small process of this program, and gives each run's
// processor time and the largest peak.
void runMeasured(benchmark::State &state, const QStringList &command, const QString &outFile)
{
    const QString figures = QDir(sheet().dir.path()).filePath("measured.txt");
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        ChildUse use =
            runChild(QStringList{QCoreApplication::applicationFilePath(), kMeasure, outFile} + command, figures);
        QFile f(figures);
        use.Ok = use.Ok && f.open(QIODevice::ReadOnly) &&
            std::sscanf(f.readAll().constData(), "%lf %lf", &use.CpuS, &use.PeakMB) == 2;
        if (!use.Ok) {
            state.SkipWithError((command.first() + " failed").toStdString().c_str());
            return;
        }
        cpu += use.CpuS;
        peak = std::max(peak, use.PeakMB);
    }
    state.counters["cpuS"] = cpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["peakMB"] = peak;
}

// Arguments: resolution and bands as BM_PageRender. Each iteration starts this program to render
// the page once; wall time includes starting the process, as pdftoppm's does.
void BM_PageRenderAlone(benchmark::State &state)
{
    const Sheet &s = sheet();
    const QString out = QDir(s.dir.path()).filePath("render-once.txt");
    runMeasured(state,
                {QCoreApplication::applicationFilePath(), kRenderOnce, s.file, QString::number(state.range(0)),
                 QString::number(state.range(1))},
                out);
    QFile f(out);
    double opened = 0;
    int bands = 0;
    if (f.open(QIODevice::ReadOnly) && std::sscanf(f.readAll().constData(), "%lf %d", &opened, &bands) == 2) {
        state.counters["openedPeakMB"] = opened;
        state.counters["bands"] = bands;
    }
}
BENCHMARK(BM_PageRenderAlone)
    ->Args({kPageImageDPI, 1})
    ->Args({kPageImageDPI, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// pdftoppm's processor time (user and system) per run and its peak memory, from the run itself; its
// picture goes nowhere, as the render's stays in memory.
void BM_Pdftoppm(benchmark::State &state)
{
    runMeasured(state, {"pdftoppm", "-r", QString::number(state.range(0)), "-f", "1", "-l", "1", sheet().file},
                QStringLiteral("/dev/null"));
}
BENCHMARK(BM_Pdftoppm)
    ->Arg(kPageImageDPI / 2)
    ->Arg(kPageImageDPI)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], kRenderOnce) == 0)
        return renderOnce(argv[2], std::atof(argv[3]), std::atoi(argv[4]));
    if (argc >= 4 && std::strcmp(argv[1], kMeasure) == 0)
        return measure(argc - 2, argv + 2);
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
