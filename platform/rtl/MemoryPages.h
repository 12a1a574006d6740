#pragma once
#include "platform/rtl/ParallelFor.h"

#include <cstddef>
#include <vector>

namespace rtl {

// Asks for huge pages under the whole 2 MB pages of [data, data + bytes): large buffers faulted
// in 4 KB pages cost a fault each, and on a virtual machine a fault costs as much as filling the
// page.
void AdviseHugePages(const void *data, size_t bytes);

// Faults in the whole pages of [data, data + bytes) in one call, far cheaper than a fault per
// page; where the system cannot, the pages are faulted in when first written.
void FaultInPages(const void *data, size_t bytes);

// Gives the whole pages of [data, data + bytes) back to the system; they read as zeros after.
void ReleasePages(const void *data, size_t bytes);

// Resizes a vector of plain values to n with its fresh pages faulted in on `parts` threads first,
// so the one thread that fills them does not wait for every page in turn.
template <typename T> void ResizeFaultedIn(std::vector<T> &v, size_t n, size_t parts)
{
    if (n > v.capacity())
        v.reserve(n);
    const size_t from = v.size();
    if (n > from)
        ParallelForKept(n - from, parts, [&](size_t, size_t begin, size_t end) {
            FaultInPages(v.data() + from + begin, (end - begin) * sizeof(T));
        });
    v.resize(n);
}

} // namespace rtl
