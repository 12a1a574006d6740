// Invariants: a frame painted in bands paints on the kept threads, as many as the processors the
// process may use allow, however many the machine has: in a process pinned to a few processors
// the paint never has more threads than that.
#include "platform/paint/DirectBatch.h"
#include "platform/paint/DirectLines.h"
#include "platform/rtl/ParallelFor.h"

#include "common/PinnedProcess.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

// Run only as the child of the test below, in a process pinned to a few processors: paints a
// frame of wide lines in bands, beside the gathering and once it is gathered, and writes the
// threads it had before, at most while painting, and after.
TEST(DirectBatchPinned, DISABLED_ReportsItsThreads)
{
    const size_t before = testsupport::ThreadsNow();
    size_t peak = before;
    QImage image(1600, 1600, QImage::Format_RGB32);
    image.fill(Qt::white);
    paint::DirectBatch::setBandedPointsForTest(0);
    {
        QPainter painter(&image);
        QPen pen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        const auto lines = std::make_shared<paint::DirectLines>(painter, pen);
        ASSERT_TRUE(lines->usable());
        for (const bool crowded : {false, true}) {
            paint::DirectBatch::setCrowdedForTest(crowded);
            paint::DirectBatch batch;
            for (int i = 0; i < 4000; ++i)
                batch.addLine(lines, QPointF(i % 1600, 0), QPointF(1599 - i % 1600, 1599));
            peak = std::max(peak, testsupport::ThreadsNow());
            batch.paint();
            peak = std::max(peak, testsupport::ThreadsNow());
        }
    }
    paint::DirectBatch::setBandedPointsForTest(paint::DirectBatch::kBandedPoints);
    paint::DirectBatch::setCrowdedForTest(false);
    EXPECT_EQ(image.pixel(800, 800), qRgb(0, 0, 0)); // painted
    std::printf("PINNED workers=%zu before=%zu peak=%zu after=%zu\n", rtl::ParallelWorkers(), before, peak,
                testsupport::ThreadsNow());
    std::fflush(stdout);
}

TEST(DirectBatchThreads, ABandedPaintKeepsToTheProcessorsTheProcessMayUse)
{
    for (const size_t processors : {size_t(1), size_t(2), size_t(4)}) {
        SCOPED_TRACE(processors);
        if (testsupport::ProcessorsAllowed() < processors)
            continue;
        const testsupport::PinnedRun run =
            testsupport::RunTestPinned("DirectBatchPinned.DISABLED_ReportsItsThreads", processors);
        ASSERT_TRUE(run.passed) << run.output;
        const long before = testsupport::PinnedValue(run.output, "before");
        const long peak = testsupport::PinnedValue(run.output, "peak");
        EXPECT_EQ(testsupport::PinnedValue(run.output, "workers"), long(processors));
        EXPECT_LE(peak - before, long(processors) - 1);
        std::printf("pinned to %zu processors: %ld threads before the paint, at most %ld during it\n", processors,
                    before, peak);
    }
}
