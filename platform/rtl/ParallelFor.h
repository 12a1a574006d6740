#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace rtl {

// The processors this process may run on (its affinity, which a container, a job or `taskset`
// narrows below the machine's count): every loop sizes its threads by it, since more threads
// than that only take turns and take the processor from those doing the work.
size_t UsableProcessors();

// How many threads a loop on the kept threads runs on at most: the kept threads and the caller.
// The kept threads are started at the first loop, one fewer than the processors usable then.
size_t ParallelWorkers();

// Splits the items [0, count) into `parts` consecutive ranges of near-equal size and runs
// body(part, begin, end) once for each, part 0 on the calling thread and each other part on a
// thread of its own, started for the call: only for parts that must run at the same time (the
// kept threads below serve every other loop). Returns when every part has run; the first exception a part threw is then
// thrown again on the calling thread. A body may write only what belongs to its own range or
// part. No more parts run than there are items; a count of 0 runs nothing.
void ParallelFor(size_t count, size_t parts, const std::function<void(size_t part, size_t begin, size_t end)> &body);

// The same loop on threads kept from call to call, for loops run many times a second (a frame):
// parts go to the kept threads, and the calling thread runs every part no thread has started
// yet, so a busy machine never makes it wait for a thread to wake. Any part may run on any
// thread; a call from inside a part runs its parts one after another on that thread.
void ParallelForKept(size_t count, size_t parts,
                     const std::function<void(size_t part, size_t begin, size_t end)> &body);

// A loop of `parts` parts started on the kept threads, running body(part) while the caller goes
// on with other work; finish() runs on the calling thread every part no kept thread has started,
// and returns once every part has run, throwing again the first exception a part threw. Parts
// that wait for the caller must not wait for anything it does after finish() begins. Started
// from inside a kept part, every part runs in finish(). The destructor finishes a loop not yet
// finished, dropping any exception. A loop of one part runs in finish().
class KeptLoop
{
public:
    KeptLoop(size_t parts, std::function<void(size_t part)> body);
    ~KeptLoop();
    KeptLoop(const KeptLoop &) = delete;
    KeptLoop &operator=(const KeptLoop &) = delete;
    void finish();

private:
    struct Job;
    std::unique_ptr<Job> m_job;
};

// How many parts a loop over count items is worth: 1 below minimumCount items (starting threads
// would cost more than it saves), else the usable processors, at most maxParts.
size_t ParallelParts(size_t count, size_t minimumCount, size_t maxParts);

// Runs body(band) once for every band 0..count-1 on the kept threads and the calling thread, each
// thread taking the next band not yet taken, so a thread slowed by a busy machine does fewer.
// progress(done), when given, runs on the calling thread only: after each band it ran and, once
// it has no band left, each time other threads have finished more (it sleeps until then, taking
// no processor time), and last with done == count; returning false stops the loop: no band
// starts after that. Returns false when progress stopped it. Up to minimumBands bands run on the
// calling thread alone. A band's exception reaches the caller once every started band has ended.
bool ParallelBands(size_t count, const std::function<void(size_t band)> &body,
                   const std::function<bool(size_t done)> &progress = {}, size_t minimumBands = 4);

} // namespace rtl
