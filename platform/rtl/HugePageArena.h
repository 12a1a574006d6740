#pragma once
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace rtl {

// Small blocks for the many small records a large project keeps (a line and a point list per
// cell), carved out of regions taken straight from the system, those of 2 MB and more in 2 MB
// pages. A project of a hundred thousand cells touches tens of megabytes of fresh memory as it
// loads; on a virtual machine every 4 KB page costs a fault as dear as filling it, and the
// process's own heap is the host's to tune, not ours. A freed block is kept for the next block of
// its size; a region goes back to the system once none of its blocks is in use. Safe to use from
// any thread.
class HugePageArena
{
public:
    // The arena the whole library shares. It is never destroyed, so blocks freed while the
    // process exits are still taken back.
    static HugePageArena &shared();

    HugePageArena() = default;
    ~HugePageArena();
    HugePageArena(const HugePageArena &) = delete;
    HugePageArena &operator=(const HugePageArena &) = delete;

    // Blocks are aligned for any type. A block larger than LargestBlock comes from the heap.
    void *allocate(size_t bytes);
    // Takes back a block with the size it was asked for with.
    void deallocate(void *block, size_t bytes) noexcept;

    // The bytes of the blocks in use, each counted at its rounded size.
    size_t bytesInUse() const;
    // The bytes of the regions taken from the system.
    size_t bytesReserved() const;

    // The bytes a block asked for with `bytes` really holds.
    static size_t blockBytes(size_t bytes);
    // A block kept in use for a new size of the same block size (a text rewritten in place): the
    // arena's checks under AddressSanitizer then take the new size as the one asked for.
    static void keepBlock(void *block, size_t oldBytes, size_t newBytes) noexcept;

    static constexpr size_t LargestBlock = 64 * 1024;

private:
    static constexpr int SmallClasses = 64; // 16, 32, ... 1024 bytes
    static constexpr int Classes = SmallClasses + 6 * 4; // then four steps per power of two
    static int sizeClass(size_t bytes);
    static size_t classBytes(int sizeClass);
    void *carve(size_t bytes);
    void releaseRegion(size_t index);
    void releaseRegions();

    struct Region
    {
        void *mapping;
        size_t bytes;
        size_t live; // the bytes of its blocks in use
    };
    Region &regionOf(const void *block);
    mutable std::mutex m_mutex;
    std::vector<Region> m_regions;
    char *m_next = nullptr;
    char *m_end = nullptr;
    size_t m_reserved = 0;
    size_t m_inUse = 0;
    // Freed blocks of each size, each holding the next one.
    std::array<void *, Classes> m_free{};
};

// A standard allocator over the shared arena, for the containers of those records.
template <typename T> class ArenaAllocator
{
public:
    using value_type = T;
    ArenaAllocator() noexcept = default;
    template <typename U> ArenaAllocator(const ArenaAllocator<U> &) noexcept { }
    T *allocate(size_t n) { return static_cast<T *>(HugePageArena::shared().allocate(n * sizeof(T))); }
    void deallocate(T *p, size_t n) noexcept { HugePageArena::shared().deallocate(p, n * sizeof(T)); }
    template <typename U> bool operator==(const ArenaAllocator<U> &) const noexcept { return true; }
};

// A text kept in the shared arena, for texts that live as long as a record does. It is never
// shared: every copy handed out is the caller's own.
class ArenaString
{
public:
    ArenaString() = default;
    explicit ArenaString(QStringView text) { assign(text); }
    ~ArenaString() { release(); }
    ArenaString(ArenaString &&other) noexcept;
    ArenaString &operator=(ArenaString &&other) noexcept;
    ArenaString(const ArenaString &) = delete;
    ArenaString &operator=(const ArenaString &) = delete;

    void assign(QStringView text);
    QStringView view() const { return QStringView(m_data, m_size); }
    QString toString() const { return view().toString(); }
    qsizetype size() const { return m_size; }

private:
    void release() noexcept;

    char16_t *m_data = nullptr;
    qsizetype m_size = 0;
};

} // namespace rtl
