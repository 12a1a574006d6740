/*
 * Splits loops over numbered items into parts and runs them on several threads, either fresh ones
 * started for one call or a process-wide pool kept between calls. A pooled loop is a KeptJob: it
 * is queued, pool threads and the caller claim its parts under the pool's mutex, and the caller
 * then waits until the done count reaches the part count. KeptLoop separates the start from that
 * wait, and ParallelBands builds on it with a shared band counter and progress reports. A part's
 * exception is stored in the part's own slot until the parts have ended.
 */
#include "platform/rtl/ParallelFor.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <sched.h>
#include <thread>
#include <vector>

namespace rtl {

size_t UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's processor mask is larger than a cpu_set_t. The fallback may
    // report 0 for unknown, so max keeps the result at 1 or more, which KeptThreads needs when it
    // subtracts 1.
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return size_t(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(size_t count, size_t parts, const std::function<void(size_t part, size_t begin, size_t end)> &body)
{
    if (count == 0)
        return;
    parts = std::clamp<size_t>(parts, 1, count);
    if (parts == 1) {
        body(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](size_t part) {
        try {
            // Neighbouring parts compute the same bound, so no item is skipped or run twice: 10
            // items in 3 parts give [0,3), [3,6) and [6,10).
            body(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    // pool[k - 1] holds part k, so after a failed start pool.size() + 1 is the first part without
    // a thread.
    pool.reserve(parts - 1);
    try {
        for (size_t part = 1; part < parts; ++part)
            pool.emplace_back(run, part);
    } catch (...) {
        // No thread to be had: the parts that did not start run here instead.
        for (size_t part = pool.size() + 1; part < parts; ++part)
            run(part);
    }
    run(0);
    for (std::thread &t : pool)
        t.join();
    // The lowest failed part number wins, whichever part failed first in time.
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

namespace {

// One call of the kept-thread loop: its parts are claimed one at a time under the pool's lock.
struct KeptJob
{
    size_t count = 0, parts = 0;
    const std::function<void(size_t, size_t, size_t)> *body = nullptr;
    size_t next = 0, done = 0;
    std::vector<std::exception_ptr> failures;

    void run(size_t part)
    {
        try {
            (*body)(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    }
};

thread_local bool insideKeptPart = false;

class KeptThreads
{
public:
    KeptThreads()
    {
        const size_t n = UsableProcessors() - 1;
        try {
            for (size_t i = 0; i < n; ++i)
                m_threads.emplace_back([this] { work(); });
        } catch (...) {
            // Fewer threads (or none): the callers run the parts themselves.
        }
    }
    ~KeptThreads()
    {
        {
            const std::lock_guard lock(m_mutex);
            // Set under the lock, so a thread that has just found nothing to do cannot miss the
            // wake-up that follows.
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    size_t count() const { return m_threads.size(); }

    void run(KeptJob &job)
    {
        post(job);
        finish(job);
    }

    // Queues the job for the kept threads.
    void post(KeptJob &job)
    {
        {
            const std::lock_guard lock(m_mutex);
            // Only the address is queued, so the job must stay in place until finish() returns.
            m_jobs.push_back(&job);
        }
        m_wake.notify_all();
    }

    // Runs the parts of a posted job that no thread has claimed, then waits for the others.
    void finish(KeptJob &job)
    {
        for (;;) {
            size_t part;
            {
                const std::lock_guard lock(m_mutex);
                if (!claim(job, part))
                    break;
            }
            runPart(job, part);
        }
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [&] { return job.done == job.parts; });
    }

private:
    // Takes the job's next part; the job leaves the queue with its last part.
    bool claim(KeptJob &job, size_t &part)
    {
        // The caller must hold m_mutex, which guards next, done and the queue.
        if (job.next >= job.parts)
            return false;
        part = job.next++;
        if (job.next == job.parts)
            m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        return true;
    }

    void runPart(KeptJob &job, size_t part)
    {
        // Set on the calling thread too when it runs a part, so a nested ParallelForKept or
        // KeptLoop there does not queue its parts.
        insideKeptPart = true;
        job.run(part);
        insideKeptPart = false;
        // Kept in a local because the job may be gone once the lock is released: with done ==
        // parts, the waiting caller can return and destroy it.
        bool last;
        {
            const std::lock_guard lock(m_mutex);
            last = ++job.done == job.parts;
        }
        if (last)
            m_finished.notify_all();
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            KeptJob &job = *m_jobs.front();
            size_t part;
            // The result needs no check: a queued job has an unclaimed part, since claim() takes
            // it off the queue with its last one.
            claim(job, part);
            lock.unlock();
            runPart(job, part);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::deque<KeptJob *> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

KeptThreads &keptThreads()
{
    static KeptThreads threads;
    return threads;
}

} // namespace

void ParallelForKept(size_t count, size_t parts, const std::function<void(size_t part, size_t begin, size_t end)> &body)
{
    if (count == 0)
        return;
    KeptJob job;
    job.count = count;
    job.parts = std::clamp<size_t>(parts, 1, count);
    job.body = &body;
    job.failures.resize(job.parts);
    // Failures go into the slots here as well, so a part that throws does not keep later ones from
    // running.
    if (job.parts == 1 || insideKeptPart) {
        for (size_t part = 0; part < job.parts; ++part)
            job.run(part);
    } else {
        keptThreads().run(job);
    }
    for (const std::exception_ptr &failure : job.failures)
        if (failure)
            std::rethrow_exception(failure);
}

// The parts reach the caller's function through pointers into this object: job.body points at
// parted, which refers back to body. It lives on the heap so that those addresses stay fixed.
struct KeptLoop::Job
{
    std::function<void(size_t)> body;
    std::function<void(size_t, size_t, size_t)> parted;
    KeptJob job;
    bool posted = false, finished = false;
};

KeptLoop::KeptLoop(size_t parts, std::function<void(size_t part)> body) : m_job(std::make_unique<Job>())
{
    Job &j = *m_job;
    j.body = std::move(body);
    j.parted = [&j](size_t part, size_t, size_t) { j.body(part); };
    // Count equals parts, so each range is a single item and parted can ignore its bounds. Zero
    // parts become one.
    j.job.count = std::max<size_t>(parts, 1);
    j.job.parts = j.job.count;
    j.job.body = &j.parted;
    j.job.failures.resize(j.job.parts);
    // Posting comes last, because a kept thread may run a part before post() returns.
    if (parts > 1 && !insideKeptPart) {
        keptThreads().post(j.job);
        j.posted = true;
    }
}

KeptLoop::~KeptLoop()
{
    try {
        finish();
    } catch (...) {
        // A part's failure is only reported by an explicit finish().
    }
}

void KeptLoop::finish()
{
    Job &j = *m_job;
    if (j.finished)
        return;
    // Set before any part's failure is thrown, so the destructor that follows a throwing finish()
    // does nothing.
    j.finished = true;
    if (j.posted) {
        keptThreads().finish(j.job);
    } else {
        for (size_t part = 0; part < j.job.parts; ++part)
            j.job.run(part);
    }
    for (const std::exception_ptr &failure : j.job.failures)
        if (failure)
            std::rethrow_exception(failure);
}

size_t ParallelWorkers()
{
    return keptThreads().count() + 1;
}

size_t ParallelParts(size_t count, size_t minimumCount, size_t maxParts)
{
    // Returning early for a maxParts of 0 also keeps the clamp's bounds in order. With 8 usable
    // processors and maxParts 6, a large enough count gives 6.
    if (count < minimumCount || maxParts <= 1)
        return 1;
    return std::clamp<size_t>(UsableProcessors(), 1, maxParts);
}

bool ParallelBands(size_t count, const std::function<void(size_t band)> &body,
                   const std::function<bool(size_t done)> &progress, size_t minimumBands)
{
    if (count == 0)
        return true;
    // The bands are taken through `next`; `done` counts those ended. The caller, once it has no
    // band left, sleeps on `changed` (told only while it waits) until more are done.
    struct Bands
    {
        std::atomic<size_t> next{0}, done{0};
        std::atomic<bool> stop{false}, waiting{false};
        std::mutex mutex;
        std::condition_variable changed;

        void ended()
        {
            done.fetch_add(1);
            if (waiting.load()) {
                const std::lock_guard lock(mutex);
                changed.notify_one();
            }
        }
        void failed()
        {
            // Stop is raised before the lock is taken, so the caller either sees it when it tests
            // its condition or is already asleep and gets the notice.
            stop = true;
            const std::lock_guard lock(mutex);
            changed.notify_one();
        }
    } bands;
    auto take = [&](size_t &band) {
        if (bands.stop.load(std::memory_order_relaxed))
            return false;
        // The counter runs past count, as each thread that finds no band left still adds one.
        band = bands.next.fetch_add(1);
        return band < count;
    };
    auto runBands = [&] {
        size_t band;
        while (take(band)) {
            try {
                body(band);
            } catch (...) {
                // KeptJob::run stores the exception thrown on from here, and helpers->finish()
                // throws it on the calling thread.
                bands.failed();
                throw;
            }
            bands.ended();
        }
    };
    // One part more than the kept threads can take: whichever part no thread started runs (and
    // finds no band left) in finish().
    std::optional<KeptLoop> helpers;
    const size_t workers = count > minimumBands ? std::min(ParallelWorkers(), count) : 1;
    if (workers > 1)
        helpers.emplace(workers, [&](size_t) { runBands(); });

    bool goOn = true;
    size_t reported = 0;
    bool anyReport = false;
    auto report = [&](size_t done) {
        // Several bands may end between two calls, so done can jump from 3 to 6; an unchanged
        // count is not reported twice.
        if (!progress || !goOn || (anyReport && done == reported))
            return;
        anyReport = true;
        reported = done;
        if (!progress(done)) {
            goOn = false;
            bands.stop = true;
        }
    };
    size_t band;
    while (take(band)) {
        try {
            body(band);
        } catch (...) {
            // While this unwinds, the destructor of helpers waits for bands already started. It
            // runs before bands, declared earlier, is destroyed.
            bands.stop = true;
            throw;
        }
        bands.ended();
        report(bands.done.load());
    }
    if (progress) {
        size_t seen = bands.done.load();
        report(seen);
        while (goOn && seen < count && !bands.stop.load()) {
            std::unique_lock lock(bands.mutex);
            // ended() raises done before it reads waiting, and here waiting is set before done is
            // read. So either the caller sees the new count or the helper sees it waiting, and the
            // mutex holds that notice back until the caller sleeps.
            bands.waiting = true;
            bands.changed.wait(lock, [&] { return bands.done.load() != seen || bands.stop.load(); });
            bands.waiting = false;
            lock.unlock();
            seen = bands.done.load();
            report(seen);
        }
    }
    if (helpers)
        helpers->finish();
    // Reached only when no helper band threw; it adds nothing if count was already reported or
    // progress stopped the loop.
    report(count);
    return goOn;
}

} // namespace rtl
