/*
 * Narrows a byte range to the whole pages inside it and passes those to madvise as a hint, a
 * prefault or a release. Partial pages at either end are left out, since they may hold a
 * neighbour's data.
 */
#include "platform/rtl/MemoryPages.h"

#include <cstdint>
#include <sys/mman.h>

namespace rtl {

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kHugePage = 2 * 1024 * 1024;

// The whole pages of the given size inside [data, data + bytes); false when there is none.
bool InnerPages(const void *data, size_t bytes, uintptr_t page, void *&begin, size_t &length)
{
    // The start rounds up and the end down, which needs a power-of-two page size: with 4096,
    // address 5000 and 10000 bytes give 8192 to 12288, one page.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    // A short range can round to an end below its start (5000 and 100 bytes give 8192 and 4096),
    // and the subtraction would wrap.
    if (to <= from)
        return false;
    begin = reinterpret_cast<void *>(from);
    length = size_t(to - from);
    return true;
}

} // namespace

void AdviseHugePages(const void *data, size_t bytes)
{
    void *begin;
    size_t length;
    if (InnerPages(data, bytes, kHugePage, begin, length))
        madvise(begin, length, MADV_HUGEPAGE);
}

void FaultInPages(const void *data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    void *begin;
    size_t length;
    if (InnerPages(data, bytes, kPage, begin, length))
        madvise(begin, length, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

void ReleasePages(const void *data, size_t bytes)
{
    void *begin;
    size_t length;
    if (InnerPages(data, bytes, kPage, begin, length))
        madvise(begin, length, MADV_DONTNEED);
}

} // namespace rtl
