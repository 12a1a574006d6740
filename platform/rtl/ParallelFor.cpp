#include "platform/rtl/ParallelFor.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace rtl {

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
            body(part, count * part / parts, count * (part + 1) / parts);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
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
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

size_t ParallelParts(size_t count, size_t minimumCount, size_t maxParts)
{
    if (count < minimumCount || maxParts <= 1)
        return 1;
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, maxParts);
}

} // namespace rtl
