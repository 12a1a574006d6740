#pragma once
#include <cstddef>
#include <functional>
#include <memory>

namespace rtl {

// Splits the items [0, count) into `parts` consecutive ranges of near-equal size and runs
// body(part, begin, end) once for each, part 0 on the calling thread and each other part on a
// thread of its own. Returns when every part has run; the first exception a part threw is then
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
// would cost more than it saves), else the hardware's thread count, at most maxParts.
size_t ParallelParts(size_t count, size_t minimumCount, size_t maxParts);

} // namespace rtl
