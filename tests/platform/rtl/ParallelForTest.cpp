// Invariants: the parallel loops (on new threads and on kept threads) run every item exactly once,
// in consecutive ranges, one body call per part with its own part number; they never make more
// parts than items; an exception thrown by any part reaches the caller after every part has
// finished. The kept threads serve call after call, and a loop inside a part runs too. A loop
// started on the kept threads runs beside the caller until it finishes it. The kept threads and
// every loop on them follow the processors the process may use, and a caller left waiting for
// another thread's band sleeps rather than spins.
#include "platform/rtl/ParallelFor.h"
#include "common/PinnedProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <time.h>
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

TEST(ParallelBands, RunsEveryBandOnceAndReportsOnlyOnTheCallingThread)
{
    const struct
    {
        const char *name;
        size_t count;
    } cases[] = {{"no bands", 0}, {"a few bands: the caller alone", 3}, {"many bands", 1000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::atomic<int>> seen(c.count);
        std::vector<size_t> reports;
        bool reportedElsewhere = false;
        const bool finished = rtl::ParallelBands(
            c.count, [&](size_t band) { ++seen[band]; },
            [&](size_t done) {
                reportedElsewhere |= std::this_thread::get_id() != caller;
                reports.push_back(done);
                return true;
            });
        EXPECT_TRUE(finished);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(seen[i].load(), 1) << i;
        EXPECT_FALSE(reportedElsewhere);
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        if (c.count > 0) {
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), c.count);
        }
    }
}

TEST(ParallelBands, AStopTakesNoMoreBandsAndABandsExceptionReachesTheCaller)
{
    std::atomic<size_t> ran{0};
    size_t doneAtStop = 0;
    const bool finished = rtl::ParallelBands(
        100000,
        [&](size_t) {
            ++ran;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        },
        [&](size_t done) {
            doneAtStop = done;
            return done < 20;
        });
    EXPECT_FALSE(finished);
    // Only bands already being taken when the stop came may have run after it.
    EXPECT_LE(ran.load(), doneAtStop + 2 * rtl::ParallelWorkers());

    std::atomic<int> running{0};
    try {
        rtl::ParallelBands(1000, [&](size_t band) {
            ++running;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            --running;
            if (band == 500)
                throw std::runtime_error("band failed");
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "band failed");
    }
    EXPECT_EQ(running.load(), 0);
}

namespace {

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

// The caller has run its bands while another thread's band goes on for a second: the caller
// waits for it asleep, with and without progress reports, its processor time staying small.
TEST(ParallelBands, ACallerWhoseBandsAreDoneSleepsUntilTheOthersEnd)
{
    if (rtl::ParallelWorkers() < 2)
        GTEST_SKIP() << "a single processor: the caller runs every band itself";
    for (const bool reports : {false, true}) {
        SCOPED_TRACE(reports ? "with progress" : "without progress");
        const std::thread::id caller = std::this_thread::get_id();
        std::mutex lock;
        std::condition_variable started;
        bool helperStarted = false;
        std::atomic<bool> slowTaken{false};
        std::function<bool(size_t)> progress;
        if (reports)
            progress = [](size_t) { return true; };
        const double before = threadCpuSeconds();
        rtl::ParallelBands(
            64,
            [&](size_t) {
                if (std::this_thread::get_id() == caller) {
                    // The caller's first band waits (asleep) until a kept thread has a band.
                    std::unique_lock hold(lock);
                    started.wait_for(hold, std::chrono::seconds(10), [&] { return helperStarted; });
                    return;
                }
                if (!slowTaken.exchange(true)) {
                    {
                        const std::lock_guard hold(lock);
                        helperStarted = true;
                    }
                    started.notify_all();
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                }
            },
            progress);
        const double callerCpu = threadCpuSeconds() - before;
        EXPECT_TRUE(slowTaken.load()) << "no band ran on a kept thread";
        EXPECT_LT(callerCpu, 0.1) << "the caller spent " << callerCpu << " s of processor time waiting";
    }
}

// Run only as the child of the test below, in a process pinned to a few processors: writes the
// processors it may use, the loop's workers and the threads it had before the first loop, at
// most during the loops and after them.
TEST(ParallelForPinned, DISABLED_ReportsItsThreads)
{
    const size_t before = testsupport::ThreadsNow();
    const size_t workers = rtl::ParallelWorkers();
    std::atomic<size_t> peak{before};
    auto note = [&] {
        const size_t now = testsupport::ThreadsNow();
        size_t seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
    };
    std::vector<std::atomic<int>> seen(256);
    const bool finished = rtl::ParallelBands(
        seen.size(),
        [&](size_t band) {
            ++seen[band];
            note();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&](size_t) {
            note();
            return true;
        });
    EXPECT_TRUE(finished);
    rtl::ParallelForKept(seen.size(), 64, [&](size_t, size_t begin, size_t end) {
        note();
        for (size_t i = begin; i < end; ++i)
            ++seen[i];
    });
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].load(), 2) << i;
    std::printf("PINNED usable=%zu workers=%zu before=%zu peak=%zu after=%zu\n", rtl::UsableProcessors(), workers,
                before, peak.load(), testsupport::ThreadsNow());
    std::fflush(stdout);
}

TEST(ParallelFor, KeptThreadsFollowTheProcessorsTheProcessMayUse)
{
    for (const size_t processors : {size_t(1), size_t(2), size_t(4)}) {
        SCOPED_TRACE(processors);
        if (testsupport::ProcessorsAllowed() < processors)
            continue;
        const testsupport::PinnedRun run =
            testsupport::RunTestPinned("ParallelForPinned.DISABLED_ReportsItsThreads", processors);
        ASSERT_TRUE(run.passed) << run.output;
        const long before = testsupport::PinnedValue(run.output, "before");
        const long peak = testsupport::PinnedValue(run.output, "peak");
        const long after = testsupport::PinnedValue(run.output, "after");
        EXPECT_EQ(testsupport::PinnedValue(run.output, "usable"), long(processors));
        EXPECT_EQ(testsupport::PinnedValue(run.output, "workers"), long(processors));
        // The kept threads, one fewer than the processors, are the only threads the loops add.
        EXPECT_EQ(after - before, long(processors) - 1);
        EXPECT_LE(peak - before, long(processors) - 1);
        std::printf("pinned to %zu processors: %ld threads before the loops, at most %ld during them, %ld after\n",
                    processors, before, peak, after);
    }
}
