// Invariants: the kit's banded operations run on the kept threads, as many as the processors the
// process may use allow, however many the machine has: in a process pinned to a few processors
// an operation never has more threads than that, even while it reports its progress.
#include "platform/raster/RasterKitImage.h"
#include "platform/rtl/ParallelFor.h"

#include "common/PinnedProcess.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

std::atomic<size_t> g_peakThreads{0};
std::atomic<int> g_reports{0};

int notePeak(int, void *)
{
    ++g_reports;
    const size_t now = testsupport::ThreadsNow();
    size_t seen = g_peakThreads.load();
    while (now > seen && !g_peakThreads.compare_exchange_weak(seen, now)) { }
    return rasterkit::Success;
}

} // namespace

// Run only as the child of the test below, in a process pinned to a few processors: sharpens a
// sheet (a banded operation that reports its progress) and writes the threads it had before, at
// most while reporting, and after.
TEST(RasterKitPinned, DISABLED_ReportsItsThreads)
{
    const size_t before = testsupport::ThreadsNow();
    g_peakThreads = before;
    QImage grey(2400, 2400, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        std::fill_n(grey.scanLine(y), grey.width(), uchar(y % 7 == 0 ? 0 : 255));
    rasterkit::RasterKitImage image;
    image.setImage(grey);
    rasterkit::setStatusCallback(&notePeak, nullptr);
    const int code = rasterkit::sharpen(image, 500);
    rasterkit::setStatusCallback(nullptr, nullptr);
    EXPECT_EQ(code, rasterkit::Success);
    EXPECT_GT(g_reports.load(), 0);
    std::printf("PINNED workers=%zu before=%zu peak=%zu after=%zu\n", rtl::ParallelWorkers(), before,
                g_peakThreads.load(), testsupport::ThreadsNow());
    std::fflush(stdout);
}

TEST(RasterKitThreads, ABandedOperationKeepsToTheProcessorsTheProcessMayUse)
{
    for (const size_t processors : {size_t(1), size_t(2), size_t(4)}) {
        SCOPED_TRACE(processors);
        if (testsupport::ProcessorsAllowed() < processors)
            continue;
        const testsupport::PinnedRun run =
            testsupport::RunTestPinned("RasterKitPinned.DISABLED_ReportsItsThreads", processors);
        ASSERT_TRUE(run.passed) << run.output;
        const long before = testsupport::PinnedValue(run.output, "before");
        const long peak = testsupport::PinnedValue(run.output, "peak");
        EXPECT_EQ(testsupport::PinnedValue(run.output, "workers"), long(processors));
        EXPECT_LE(peak - before, long(processors) - 1);
        EXPECT_LE(testsupport::PinnedValue(run.output, "after") - before, long(processors) - 1);
        std::printf("pinned to %zu processors: %ld threads before the operation, at most %ld during it\n", processors,
                    before, peak);
    }
}
