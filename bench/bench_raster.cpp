// Raster sheet speed: an E-size sheet (14400 x 10800 pixels, 400 dpi, bilevel G4) written by
// this program, opened to a displayable 8-bit picture, side by side with tiffcp and `tiffinfo -D`
// decoding the same file in the same run; a 7000 x 7000 JPEG scan in colour and in grey opened
// the same way beside djpeg decoding it; each file opened by a whole process of this program
// (start, open, end) beside the reference tool's whole process, and a start alone beside tiffinfo
// reading the sheet's header; a quarter turn; painting a 1920 x 1080 viewport at 10, 50 and 100
// percent; the open and the decode once each in a fresh process, beside the floor of
// such a process filling fresh memory the size of the picture. Peak memory: run one benchmark
// alone under /usr/bin/time -v, e.g.
//   /usr/bin/time -v bench_raster --benchmark_filter=Open
//
// To run: build it in the worktree and run it from there, the load written beside the figures
// (they are processor and wall times on a shared machine):
//   cmake --build build -j3 --target bench_raster
//   uptime; build/bench/bench_raster --benchmark_counters_tabular=true; uptime
// One benchmark alone: add --benchmark_filter='WholeProcessPairs/file:2'.
// A benchmark that sets its iterations or its minimum time here keeps them whatever the command
// line says; the others run for --benchmark_min_time seconds (0.5 unless given; "2s" reads as 2).
#include "ESizeSheet.h"
#include "ScanJpeg.h"
#include "display/LeadImage.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace {

using esize::folder;
using esize::SheetHeight;
using esize::sheetPath;
using esize::SheetWidth;

// Opens the file as the viewer opens it, to its 8-bit picture.
bool openOnce(const QString &path)
{
    TZavLEADImage img;
    if (!img.LoadFile(path, 1))
        return false;
    img.UpdateDrawingBitmap();
    benchmark::DoNotOptimize(img.DrawingBitmap().constBits());
    return true;
}

// The decoding part of opening alone (G4 to a 1-bit picture), the like of what tiffcp does.
bool decodeOnce(const QString &path)
{
    rasterkit::RasterKitImage image;
    rasterkit::LoadOptions options;
    if (rasterkit::loadBitmap(path, image, 0, options, nullptr) != rasterkit::Success)
        return false;
    benchmark::DoNotOptimize(image.image().constBits());
    return true;
}

// The file opened once per round.
void openToDisplayable(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        if (!openOnce(path)) {
            state.SkipWithError("load failed");
            break;
        }
    }
}

void BM_OpenToDisplayable(benchmark::State &state)
{
    openToDisplayable(state, sheetPath());
}
BENCHMARK(BM_OpenToDisplayable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DecodeToBilevel(benchmark::State &state)
{
    const QString path = sheetPath();
    for (auto _ : state) {
        if (!decodeOnce(path)) {
            state.SkipWithError("decode failed");
            break;
        }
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

// The reference the issue names for the sheet: libtiff's lister reading every strip's data.
void BM_TiffinfoDecode(benchmark::State &state)
{
    benchsupport::runReferenceTool(state, QStringLiteral("tiffinfo"), {QStringLiteral("-D"), sheetPath()});
}
BENCHMARK(BM_TiffinfoDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

const QString &scanPath(int grey)
{
    return grey ? scanjpeg::greyPath() : scanjpeg::colourPath();
}

// Arg 0: the colour scan, 1: the grey one.
void BM_JpegOpenToDisplayable(benchmark::State &state)
{
    openToDisplayable(state, scanPath(int(state.range(0))));
}
BENCHMARK(BM_JpegOpenToDisplayable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The floor: libjpeg-turbo's own decoder writing the scan as a PPM/PGM to nowhere.
void BM_JpegDjpeg(benchmark::State &state)
{
    benchsupport::runReferenceTool(state, QStringLiteral("djpeg"), {scanPath(int(state.range(0)))});
}
BENCHMARK(BM_JpegDjpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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

// A process started for one step prints the step's own time in milliseconds and ends: what a
// user's first open of a sheet pays in a program just started.
constexpr const char *kOpenOnce = "--open-once";
constexpr const char *kDecodeOnce = "--decode-once";
constexpr const char *kFillOnce = "--fill-once";
// Starts as every program that links the control library does (its application object made)
// and ends: what every start pays before any file is opened.
constexpr const char *kStartOnce = "--start-once";

template <typename Step> int timeOnce(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    if (!step())
        return 1;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%f\n", took.count());
    return 0;
}

int runOnce(const char *what, const QString &path)
{
    if (std::strcmp(what, kStartOnce) == 0)
        return timeOnce([] { return true; });
    if (std::strcmp(what, kOpenOnce) == 0)
        return timeOnce([&] { return openOnce(path); });
    if (std::strcmp(what, kDecodeOnce) == 0)
        return timeOnce([&] { return decodeOnce(path); });
    if (std::strcmp(what, kFillOnce) != 0)
        return 2;
    // The floor: fresh memory the size of the sheet's 8-bit picture, taken in huge pages (the
    // cheapest way this system hands out fresh memory) and filled white.
    return timeOnce([] {
        constexpr size_t Huge = size_t(2) << 20;
        const size_t bytes = (size_t(SheetWidth) * SheetHeight + Huge - 1) / Huge * Huge;
        void *data = nullptr;
        if (posix_memalign(&data, Huge, bytes) != 0)
            return false;
        madvise(data, bytes, MADV_HUGEPAGE);
        std::memset(data, 0xff, bytes);
        benchmark::DoNotOptimize(data);
        std::free(data);
        return true;
    });
}

// Arg: milliseconds to wait before each process, none or long enough for the system to have taken
// back the memory the last one gave up. Only the step itself is timed, not the process's start.
void timeInFreshProcess(benchmark::State &state, const char *what)
{
    const QString path = sheetPath();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what), path});
        bool ok = false;
        const double ms = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
            ? p.readAllStandardOutput().trimmed().toDouble(&ok)
            : 0;
        if (!ok) {
            state.SkipWithError("the step failed in its own process");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}

void BM_FirstOpenInFreshProcess(benchmark::State &state)
{
    timeInFreshProcess(state, kOpenOnce);
}
void BM_FirstDecodeInFreshProcess(benchmark::State &state)
{
    timeInFreshProcess(state, kDecodeOnce);
}
void BM_FreshPictureMemoryFloor(benchmark::State &state)
{
    timeInFreshProcess(state, kFillOnce);
}
BENCHMARK(BM_FirstOpenInFreshProcess)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_FirstDecodeInFreshProcess)
    ->Arg(0)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);
BENCHMARK(BM_FreshPictureMemoryFloor)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

// A whole process of this program, linked as the control's users are, started to open one file
// as the viewer opens it and end, beside the reference tool's whole process on the same file:
// wall time, processor time and peak memory. Args: the file (0 the colour scan, 1 the grey
// scan, 2 the E-size sheet) and who opens it (0 this program, 1 djpeg or `tiffinfo -D`, 2 tiffcp).
void BM_WholeProcess(benchmark::State &state)
{
    const int file = int(state.range(0));
    const QString path = file == 2 ? sheetPath() : scanPath(file);
    QStringList command;
    switch (state.range(1)) {
    case 0:
        command = {QCoreApplication::applicationFilePath(), QString::fromLatin1(kOpenOnce), path};
        break;
    case 1:
        command = file == 2
            ? QStringList{QStringLiteral("tiffinfo"), QStringLiteral("-D"), path}
            : QStringList{QStringLiteral("djpeg"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path};
        break;
    default:
        command = {QStringLiteral("tiffcp"), QStringLiteral("-c"), QStringLiteral("none"), path,
                   folder().path() + QStringLiteral("/whole-tiffcp.tif")};
        break;
    }
    benchsupport::timeWholeProcess(state, command, folder().path() + QStringLiteral("/whole-process.txt"));
}
BENCHMARK(BM_WholeProcess)
    ->ArgNames({"file", "who"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// A whole process of this program that only starts and ends, and `tiffinfo` asked for nothing
// but the E-size sheet's header: processor time and peak memory of a start alone.
void BM_StartAndEnd(benchmark::State &state)
{
    const QStringList command = state.range(0) == 0
        ? QStringList{QCoreApplication::applicationFilePath(), QString::fromLatin1(kStartOnce), sheetPath()}
        : QStringList{QStringLiteral("tiffinfo"), sheetPath()};
    benchsupport::timeWholeProcess(state, command, folder().path() + QStringLiteral("/whole-process.txt"));
}
BENCHMARK(BM_StartAndEnd)
    ->ArgName("who")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// The same whole processes as pairs, this program first and the reference tool second, one pair a
// round: the ratio of their processor times side by side under the machine's load, its median and
// range over the pairs, with the load beside it. Args: the file (as above) and the reference (1
// djpeg or `tiffinfo -D`, 2 tiffcp).
void BM_WholeProcessPairs(benchmark::State &state)
{
    const int file = int(state.range(0));
    const QString path = file == 2 ? sheetPath() : scanPath(file);
    const QStringList ours = {QCoreApplication::applicationFilePath(), QString::fromLatin1(kOpenOnce), path};
    const QStringList reference = state.range(1) == 2
        ? QStringList{QStringLiteral("tiffcp"), QStringLiteral("-c"), QStringLiteral("none"), path,
                      folder().path() + QStringLiteral("/whole-tiffcp.tif")}
        : file == 2
        ? QStringList{QStringLiteral("tiffinfo"), QStringLiteral("-D"), path}
        : QStringList{QStringLiteral("djpeg"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path};
    benchsupport::timeWholeProcessPairs(state, ours, reference, folder().path() + QStringLiteral("/whole-process.txt"));
}
BENCHMARK(BM_WholeProcessPairs)
    ->ArgNames({"file", "ref"})
    ->Args({2, 1})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 &&
        (std::strcmp(argv[1], kOpenOnce) == 0 || std::strcmp(argv[1], kDecodeOnce) == 0 ||
         std::strcmp(argv[1], kFillOnce) == 0 || std::strcmp(argv[1], kStartOnce) == 0)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runOnce(argv[1], QString::fromLocal8Bit(argv[2]));
    }
    return benchsupport::runWidgetBenchmarks(argc, argv);
}
