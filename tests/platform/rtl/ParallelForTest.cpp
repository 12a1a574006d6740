// Invariants: the parallel loops (on new threads and on kept threads) run every item exactly once,
// in consecutive ranges, one body call per part with its own part number; they never make more
// parts than items; an exception thrown by any part reaches the caller after every part has
// finished. The kept threads serve call after call, and a loop inside a part runs too. A loop
// started on the kept threads runs beside the caller until it finishes it.
#include "platform/rtl/ParallelFor.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Loop = void (*)(size_t, size_t, const std::function<void(size_t, size_t, size_t)> &);
const struct
{
    const char *name;
    Loop loop;
} loops[] = {{"new threads", rtl::ParallelFor}, {"kept threads", rtl::ParallelForKept}};

} // namespace

TEST(ParallelFor, RunsEveryItemOnceInConsecutiveRangesPerPart)
{
    for (const auto &l : loops) {
        SCOPED_TRACE(l.name);
        const struct
        {
            const char *name;
            size_t count, parts, calls;
        } cases[] = {
            {"no items", 0, 4, 0},      {"one part", 10, 1, 1},
            {"four parts", 1000, 4, 4}, {"more parts than items", 3, 8, 3},
            {"uneven split", 10, 3, 3}, {"zero parts runs one", 5, 0, 1},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::atomic<int>> seen(c.count);
            std::vector<std::pair<size_t, size_t>> ranges(std::max<size_t>(c.parts, 1), {0, 0});
            std::atomic<size_t> calls{0};
            l.loop(c.count, c.parts, [&](size_t part, size_t begin, size_t end) {
                ++calls;
                ranges[part] = {begin, end};
                for (size_t i = begin; i < end; ++i)
                    ++seen[i];
            });
            EXPECT_EQ(calls.load(), c.calls);
            for (size_t i = 0; i < c.count; ++i)
                EXPECT_EQ(seen[i].load(), 1) << i;
            for (size_t part = 1; part < c.calls; ++part) {
                EXPECT_EQ(ranges[part].first, ranges[part - 1].second) << part;
                EXPECT_LT(ranges[part].first, ranges[part].second) << part;
            }
            if (c.calls > 0) {
                EXPECT_EQ(ranges[c.calls - 1].second, c.count);
            }
        }
    }
}

TEST(ParallelFor, PartsRunBesideTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> ids(4);
    rtl::ParallelFor(4, 4, [&](size_t part, size_t, size_t) { ids[part] = std::this_thread::get_id(); });
    EXPECT_EQ(ids[0], caller);
    for (size_t part = 1; part < ids.size(); ++part)
        EXPECT_NE(ids[part], caller) << part;
}

TEST(ParallelFor, AnExceptionOfAnyPartReachesTheCallerAfterAllFinished)
{
    for (const auto &l : loops)
        for (size_t failing : {size_t(0), size_t(2)}) {
            SCOPED_TRACE(l.name);
            SCOPED_TRACE(failing);
            std::atomic<int> finished{0};
            try {
                l.loop(400, 4, [&](size_t part, size_t, size_t) {
                    if (part == failing)
                        throw std::runtime_error("part failed");
                    ++finished;
                });
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), "part failed");
            }
            EXPECT_EQ(finished.load(), 3);
        }
}

TEST(ParallelFor, KeptThreadsServeCallAfterCallAndLoopsInsideParts)
{
    std::vector<std::atomic<int>> seen(64 * 16);
    for (int call = 0; call < 200; ++call)
        rtl::ParallelForKept(64, 16, [&](size_t, size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                rtl::ParallelForKept(16, 4, [&](size_t, size_t b, size_t e) {
                    for (size_t k = b; k < e; ++k)
                        ++seen[i * 16 + k];
                });
        });
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i].load(), 200) << i;
}

// A started loop's parts run while the caller goes on: parts that wait for what the caller does
// afterwards are served, and finish() returns with every part run once, on whichever thread.
TEST(KeptLoop, PartsRunWhileTheCallerGoesOnAndFinishRunsTheRest)
{
    for (size_t parts : {size_t(1), size_t(3), size_t(16)}) {
        SCOPED_TRACE(parts);
        std::atomic<bool> callerWentOn{false};
        std::vector<std::atomic<int>> runs(parts);
        rtl::KeptLoop loop(parts, [&](size_t part) {
            // Waits only for what the caller does before finish(): never for finish() itself.
            while (parts > 1 && part > 0 && !callerWentOn.load())
                std::this_thread::yield();
            ++runs[part];
        });
        callerWentOn = true;
        loop.finish();
        for (size_t part = 0; part < parts; ++part)
            EXPECT_EQ(runs[part].load(), 1) << part;
        loop.finish(); // a second finish runs nothing again
        for (size_t part = 0; part < parts; ++part)
            EXPECT_EQ(runs[part].load(), 1) << part;
    }
}

TEST(KeptLoop, APartsExceptionReachesFinishAndALoopInsideAPartRunsThere)
{
    rtl::KeptLoop failing(4, [](size_t part) {
        if (part == 2)
            throw std::runtime_error("part failed");
    });
    EXPECT_THROW(failing.finish(), std::runtime_error);

    std::vector<std::atomic<int>> seen(8 * 4);
    rtl::ParallelForKept(8, 8, [&](size_t outer, size_t, size_t) {
        rtl::KeptLoop inner(4, [&](size_t part) { ++seen[outer * 4 + part]; });
        inner.finish();
    });
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].load(), 1) << i;
}

TEST(ParallelParts, OnePartBelowTheMinimumElseAtMostTheLimit)
{
    EXPECT_EQ(rtl::ParallelParts(199, 200, 4), 1u);
    EXPECT_EQ(rtl::ParallelParts(1000, 200, 1), 1u);
    const size_t many = rtl::ParallelParts(1000, 200, 4);
    EXPECT_GE(many, 1u);
    EXPECT_LE(many, 4u);
}
