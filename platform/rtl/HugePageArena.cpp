#include "platform/rtl/HugePageArena.h"
#include "platform/rtl/AddressSanitizer.h"
#include "platform/rtl/MemoryPages.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace rtl {

namespace {

constexpr size_t FirstRegion = 256 * 1024;
constexpr size_t LargestRegion = 16 * 1024 * 1024;
constexpr size_t HugePage = 2 * 1024 * 1024;
constexpr size_t Granule = 16;

// A freed block holds the next free block of its size in its first bytes. Under AddressSanitizer
// the whole freed block is unreadable to the program; only the arena opens the link, and only for
// as long as it reads or writes it.
void *nextFree(void *block)
{
    void *next;
    UnpoisonMemory(block, sizeof next);
    std::memcpy(&next, block, sizeof next);
    PoisonMemory(block, sizeof next);
    return next;
}

void setNextFree(void *block, void *next)
{
    UnpoisonMemory(block, sizeof next);
    std::memcpy(block, &next, sizeof next);
    PoisonMemory(block, sizeof next);
}

// A region goes back to the system readable: the addresses may be mapped again by anyone.
void unmapRegion(void *mapping, size_t bytes)
{
    UnpoisonMemory(mapping, bytes);
    munmap(mapping, bytes);
}

} // namespace

HugePageArena &HugePageArena::shared()
{
    static HugePageArena *arena = new HugePageArena;
    return *arena;
}

HugePageArena::~HugePageArena()
{
    for (const Region &region : m_regions)
        unmapRegion(region.mapping, region.bytes);
}

int HugePageArena::sizeClass(size_t bytes)
{
    bytes = std::max<size_t>(bytes, 1);
    if (bytes <= SmallClasses * Granule)
        return int((bytes + Granule - 1) / Granule) - 1;
    if (bytes > LargestBlock)
        return -1;
    // 2^power < bytes <= 2^(power + 1), in four steps of a quarter of 2^power.
    const int power = int(std::bit_width(bytes - 1)) - 1;
    const size_t step = size_t(1) << (power - 2);
    const size_t quarters = (bytes - (size_t(1) << power) + step - 1) / step;
    return SmallClasses + (power - 10) * 4 + int(quarters) - 1;
}

size_t HugePageArena::classBytes(int sizeClass)
{
    if (sizeClass < SmallClasses)
        return size_t(sizeClass + 1) * Granule;
    const int power = 10 + (sizeClass - SmallClasses) / 4;
    const size_t quarters = size_t((sizeClass - SmallClasses) % 4 + 1);
    return (size_t(1) << power) + quarters * (size_t(1) << (power - 2));
}

size_t HugePageArena::blockBytes(size_t bytes)
{
    const int c = sizeClass(bytes);
    return c < 0 ? bytes : classBytes(c);
}

void HugePageArena::keepBlock(void *block, size_t oldBytes, size_t newBytes) noexcept
{
    if (!block || sizeClass(newBytes) < 0 || oldBytes == newBytes)
        return;
    PoisonMemory(block, blockBytes(oldBytes));
    UnpoisonMemory(block, newBytes);
}

void *HugePageArena::carve(size_t bytes)
{
    if (size_t(m_end - m_next) < bytes) {
        // A small first region for a small project; after it each region doubles the last, from
        // one 2 MB page on, so a large project takes few regions. Regions of whole 2 MB pages
        // start on a 2 MB boundary, where the system can give them whole.
        const size_t regionBytes =
            m_regions.empty() ? FirstRegion : std::min(LargestRegion, std::max(HugePage, m_regions.back().bytes * 2));
        const size_t slack = regionBytes >= HugePage ? HugePage : 0;
        void *mapped = mmap(nullptr, regionBytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        char *begin = static_cast<char *>(mapped);
        if (slack) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(mapped);
            char *aligned = reinterpret_cast<char *>((at + HugePage - 1) & ~uintptr_t(HugePage - 1));
            if (aligned > begin)
                munmap(begin, size_t(aligned - begin));
            const size_t tail = slack - size_t(aligned - begin);
            if (tail)
                munmap(aligned + regionBytes, tail);
            begin = aligned;
            AdviseHugePages(begin, regionBytes);
        }
        // Space not yet carved is no block of anyone's.
        PoisonMemory(begin, regionBytes);
        m_regions.push_back(Region{begin, regionBytes, 0});
        m_reserved += regionBytes;
        m_next = begin;
        m_end = begin + regionBytes;
    }
    void *block = m_next;
    m_next += bytes;
    return block;
}

HugePageArena::Region &HugePageArena::regionOf(const void *block)
{
    // Most blocks come from the newest region.
    const char *at = static_cast<const char *>(block);
    for (auto r = m_regions.rbegin(); r != m_regions.rend(); ++r) {
        const char *begin = static_cast<const char *>(r->mapping);
        if (at >= begin && at < begin + r->bytes)
            return *r;
    }
    std::abort(); // not a block of this arena
}

void *HugePageArena::allocate(size_t bytes)
{
    const int c = sizeClass(bytes);
    if (c < 0)
        return ::operator new(bytes);
    const std::lock_guard lock(m_mutex);
    void *block = m_free[c];
    if (block)
        m_free[c] = nextFree(block);
    else
        block = carve(classBytes(c));
    m_inUse += classBytes(c);
    regionOf(block).live += classBytes(c);
    // Readable are the bytes asked for; the rest of the block's size stays unreadable, so an
    // overflow past them is seen.
    UnpoisonMemory(block, bytes);
    return block;
}

void HugePageArena::deallocate(void *block, size_t bytes) noexcept
{
    if (!block)
        return;
    const int c = sizeClass(bytes);
    if (c < 0) {
        ::operator delete(block);
        return;
    }
    const std::lock_guard lock(m_mutex);
    PoisonMemory(block, classBytes(c));
    setNextFree(block, m_free[c]);
    m_free[c] = block;
    m_inUse -= classBytes(c);
    Region &region = regionOf(block);
    region.live -= classBytes(c);
    if (m_inUse == 0)
        releaseRegions();
    else if (region.live == 0 && &region != &m_regions.back())
        releaseRegion(size_t(&region - m_regions.data()));
}

void HugePageArena::releaseRegion(size_t index)
{
    // A region none of whose blocks is in use goes back to the system, with its freed blocks
    // taken off the free lists; the newest region, the one being carved, stays.
    const char *begin = static_cast<const char *>(m_regions[index].mapping);
    const char *end = begin + m_regions[index].bytes;
    for (void *&head : m_free) {
        void *kept = nullptr;
        for (void *block = head; block;) {
            void *next = nextFree(block);
            if (block >= begin && block < end) {
                if (kept)
                    setNextFree(kept, next);
                else
                    head = next;
            } else {
                kept = block;
            }
            block = next;
        }
    }
    unmapRegion(m_regions[index].mapping, m_regions[index].bytes);
    m_reserved -= m_regions[index].bytes;
    m_regions.erase(m_regions.begin() + std::ptrdiff_t(index));
}

void HugePageArena::releaseRegions()
{
    // Nothing is in use: a small first region stays for the next small project, with the pages
    // it touched; the rest go back.
    std::vector<Region> kept;
    for (const Region &region : m_regions) {
        if (region.bytes <= FirstRegion && kept.empty()) {
            PoisonMemory(region.mapping, region.bytes); // carved afresh from its start
            kept.push_back(Region{region.mapping, region.bytes, 0});
        } else {
            unmapRegion(region.mapping, region.bytes);
            m_reserved -= region.bytes;
        }
    }
    m_regions.swap(kept);
    m_free.fill(nullptr);
    m_next = m_regions.empty() ? nullptr : static_cast<char *>(m_regions.front().mapping);
    m_end = m_regions.empty() ? nullptr : m_next + m_regions.front().bytes;
}

size_t HugePageArena::bytesInUse() const
{
    const std::lock_guard lock(m_mutex);
    return m_inUse;
}

size_t HugePageArena::bytesReserved() const
{
    const std::lock_guard lock(m_mutex);
    return m_reserved;
}

ArenaString::ArenaString(ArenaString &&other) noexcept : m_data(other.m_data), m_size(other.m_size)
{
    other.m_data = nullptr;
    other.m_size = 0;
}

ArenaString &ArenaString::operator=(ArenaString &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = other.m_data;
        m_size = other.m_size;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

void ArenaString::assign(QStringView text)
{
    const size_t bytes = size_t(text.size()) * sizeof(char16_t);
    // A rewritten line mostly keeps its length: its block is kept when the new text fits the
    // same size of block.
    if (m_data && bytes &&
        HugePageArena::blockBytes(bytes) == HugePageArena::blockBytes(size_t(m_size) * sizeof(char16_t))) {
        // The text may be a part of this one: the block is open to both lengths while it moves.
        const size_t oldBytes = size_t(m_size) * sizeof(char16_t);
        HugePageArena::keepBlock(m_data, oldBytes, std::max(oldBytes, bytes));
        std::memmove(m_data, text.utf16(), bytes);
        HugePageArena::keepBlock(m_data, std::max(oldBytes, bytes), bytes);
        m_size = text.size();
        return;
    }
    char16_t *data = nullptr;
    if (bytes) {
        data = static_cast<char16_t *>(HugePageArena::shared().allocate(bytes));
        std::memcpy(data, text.utf16(), bytes);
    }
    release();
    m_data = data;
    m_size = text.size();
}

void ArenaString::release() noexcept
{
    if (m_data)
        HugePageArena::shared().deallocate(m_data, size_t(m_size) * sizeof(char16_t));
    m_data = nullptr;
    m_size = 0;
}

} // namespace rtl
