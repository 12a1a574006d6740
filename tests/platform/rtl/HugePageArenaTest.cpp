// Invariants: every block the arena hands out is aligned, its own (no two blocks overlap) and keeps
// what was written to it until it is freed, for every size, block reuse, and threads sharing the
// arena; what is in use is counted at the block's real size; a region none of whose blocks is in use
// goes back, except the one being carved while others are in use and a small first one once
// nothing is; a text kept in the arena reads back exactly after every change. Under
// AddressSanitizer a use of a freed block, of bytes past those asked for, or of space not handed
// out is reported.
#include "platform/rtl/HugePageArena.h"
#include "platform/rtl/AddressSanitizer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct Block
{
    unsigned char *data;
    size_t bytes;
    unsigned char mark;
};

void fill(const Block &b)
{
    std::memset(b.data, b.mark, b.bytes);
}

bool intact(const Block &b)
{
    for (size_t i = 0; i < b.bytes; ++i)
        if (b.data[i] != b.mark)
            return false;
    return true;
}

} // namespace

TEST(HugePageArena, BlocksOfEverySizeKeepTheirBytesThroughReuse)
{
    const size_t sizes[] = {1, 15, 16, 17, 100, 1024, 1025, 2048, 5000, 65536, 65537, 200000};
    rtl::HugePageArena arena;
    std::vector<Block> blocks;
    size_t expectedInUse = 0;
    for (size_t size : sizes)
        for (int k = 0; k < 64; ++k) {
            const Block b{static_cast<unsigned char *>(arena.allocate(size)), size,
                          static_cast<unsigned char>(blocks.size())};
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b.data) % 16, 0u) << size;
            ASSERT_GE(rtl::HugePageArena::blockBytes(size), size);
            fill(b);
            blocks.push_back(b);
            if (size <= rtl::HugePageArena::LargestBlock)
                expectedInUse += rtl::HugePageArena::blockBytes(size);
        }
    EXPECT_EQ(arena.bytesInUse(), expectedInUse);

    // Every other block goes and comes back, in another size of the same class where there is one.
    for (size_t i = 0; i < blocks.size(); i += 2) {
        arena.deallocate(blocks[i].data, blocks[i].bytes);
        blocks[i].data = static_cast<unsigned char *>(arena.allocate(blocks[i].bytes));
        blocks[i].mark = static_cast<unsigned char>(blocks[i].mark + 101);
        fill(blocks[i]);
    }
    EXPECT_EQ(arena.bytesInUse(), expectedInUse);
    for (const Block &b : blocks) {
        SCOPED_TRACE(b.bytes);
        EXPECT_TRUE(intact(b));
    }

    for (const Block &b : blocks)
        arena.deallocate(b.data, b.bytes);
    EXPECT_EQ(arena.bytesInUse(), 0u);
    // The first region emptied while newer ones were in use and went back then.
    EXPECT_EQ(arena.bytesReserved(), 0u);
    const Block again{static_cast<unsigned char *>(arena.allocate(300)), 300, 7};
    fill(again);
    EXPECT_TRUE(intact(again));
    arena.deallocate(again.data, again.bytes);
}

// A project that closed while a newer one stays open gives its regions back; the blocks of what
// stays, and blocks taken after, are whole.
TEST(HugePageArena, RegionsWithNoBlockInUseGoBack)
{
    rtl::HugePageArena arena;
    std::vector<Block> blocks;
    for (int k = 0; k < 12000; ++k) { // 12 MB of 1 KB blocks: regions of 256 KB, 2, 4 and 8 MB
        blocks.push_back(
            Block{static_cast<unsigned char *>(arena.allocate(1024)), 1024, static_cast<unsigned char>(k)});
        fill(blocks.back());
    }
    const size_t reserved = arena.bytesReserved();
    EXPECT_GE(reserved, 12000u * 1024);
    const std::vector<Block> stays(blocks.end() - 10, blocks.end()); // in the newest region
    for (auto b = blocks.begin(); b != blocks.end() - 10; ++b)
        arena.deallocate(b->data, b->bytes);
    EXPECT_EQ(arena.bytesInUse(), 10u * 1024);
    EXPECT_EQ(reserved, (256u + 2048 + 4096 + 8192) * 1024);
    EXPECT_EQ(arena.bytesReserved(), 8u * 1024 * 1024) << "the newest region only";

    std::vector<Block> taken;
    for (int k = 0; k < 12000; ++k) {
        taken.push_back(
            Block{static_cast<unsigned char *>(arena.allocate(1024)), 1024, static_cast<unsigned char>(k + 3)});
        fill(taken.back());
    }
    int damaged = 0;
    for (const Block &b : stays)
        damaged += !intact(b);
    for (const Block &b : taken)
        damaged += !intact(b);
    EXPECT_EQ(damaged, 0);
    for (const Block &b : stays)
        arena.deallocate(b.data, b.bytes);
    for (const Block &b : taken)
        arena.deallocate(b.data, b.bytes);
    EXPECT_EQ(arena.bytesInUse(), 0u);
    EXPECT_EQ(arena.bytesReserved(), 0u) << "the first region went back when it emptied while newer ones were in use";
}

// The region blocks are being carved from stays when its last block goes while older regions are
// still in use: the next blocks come from it, whole, and nothing is given back.
TEST(HugePageArena, TheRegionBeingCarvedStaysWhenItsLastBlockGoes)
{
    rtl::HugePageArena arena;
    std::vector<Block> first; // fill the first region of 256 KB with 1 KB blocks
    for (int k = 0; k < 256; ++k) {
        first.push_back(Block{static_cast<unsigned char *>(arena.allocate(1024)), 1024, static_cast<unsigned char>(k)});
        fill(first.back());
    }
    ASSERT_EQ(arena.bytesReserved(), 256u * 1024);
    std::vector<Block> newest; // the next ones start a region of 2 MB
    for (int k = 0; k < 40; ++k) {
        newest.push_back(
            Block{static_cast<unsigned char *>(arena.allocate(1024)), 1024, static_cast<unsigned char>(k)});
        fill(newest.back());
    }
    const size_t reserved = arena.bytesReserved();
    ASSERT_EQ(reserved, (256u + 2048) * 1024);
    const unsigned char *regionStart = newest.front().data;

    for (const Block &b : newest)
        arena.deallocate(b.data, b.bytes);
    EXPECT_EQ(arena.bytesInUse(), 256u * 1024);
    EXPECT_EQ(arena.bytesReserved(), reserved) << "the region being carved was given back";

    std::vector<Block> taken; // the 40 freed blocks again, then 60 carved after them
    for (int k = 0; k < 100; ++k) {
        taken.push_back(
            Block{static_cast<unsigned char *>(arena.allocate(1024)), 1024, static_cast<unsigned char>(k + 7)});
        EXPECT_GE(taken.back().data, regionStart) << k;
        EXPECT_LT(taken.back().data, regionStart + 2048 * 1024) << k;
        fill(taken.back());
    }
    EXPECT_EQ(arena.bytesReserved(), reserved);
    int damaged = 0;
    for (const Block &b : first)
        damaged += !intact(b);
    for (const Block &b : taken)
        damaged += !intact(b);
    EXPECT_EQ(damaged, 0);
    // The newest region empties first and stays; once the first one empties too nothing is in use,
    // and the small first region stays for the next small project.
    for (const Block &b : taken)
        arena.deallocate(b.data, b.bytes);
    EXPECT_EQ(arena.bytesReserved(), reserved);
    for (const Block &b : first)
        arena.deallocate(b.data, b.bytes);
    EXPECT_EQ(arena.bytesInUse(), 0u);
    EXPECT_EQ(arena.bytesReserved(), 256u * 1024);
}

#ifdef SCRIBVANE_ADDRESS_SANITIZER
// Under AddressSanitizer a block freed to the arena, the bytes past what a block was asked for,
// and space not yet handed out are unreadable, as the heap's own are: each misuse below is
// reported and ends the process. The last row is the contrast: a block in use is read whole.
TEST(HugePageArenaUnderAddressSanitizer, AMisusedBlockIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        void (*misuse)();
        bool reported;
    };
    const Case cases[] = {
        {"a read after free",
         [] {
             rtl::HugePageArena arena;
             arena.allocate(16); // another block in use: the arena is not emptied
             auto *block = static_cast<volatile unsigned char *>(arena.allocate(40));
             arena.deallocate(const_cast<unsigned char *>(block), 40);
             std::fprintf(stderr, "read %d\n", int(block[20]));
         },
         true},
        {"a read after the free that emptied the arena",
         [] {
             rtl::HugePageArena arena;
             auto *block = static_cast<volatile unsigned char *>(arena.allocate(40));
             arena.deallocate(const_cast<unsigned char *>(block), 40);
             std::fprintf(stderr, "read %d\n", int(block[20]));
         },
         true},
        {"a write after free over the free list's link",
         [] {
             rtl::HugePageArena arena;
             arena.allocate(16); // another block in use: the arena is not emptied
             void *older = arena.allocate(40);
             auto *block = static_cast<volatile unsigned char *>(arena.allocate(40));
             arena.deallocate(older, 40);
             arena.deallocate(const_cast<unsigned char *>(block), 40);
             block[0] = 0xAB;
         },
         true},
        {"a write past the bytes asked for, inside the block's size",
         [] {
             rtl::HugePageArena arena;
             arena.allocate(16); // another block in use: the arena is not emptied
             auto *block = static_cast<volatile unsigned char *>(arena.allocate(40)); // a block of 48
             block[40] = 1;
         },
         true},
        {"a read of space not yet handed out",
         [] {
             rtl::HugePageArena arena;
             arena.allocate(16); // another block in use: the arena is not emptied
             auto *block = static_cast<volatile unsigned char *>(arena.allocate(64));
             std::fprintf(stderr, "read %d\n", int(block[64 + 16]));
         },
         true},
        {"a text read after it changed to a shorter one in its block",
         [] {
             rtl::ArenaString text(QStringView(u"A1=12345"));
             const volatile char16_t *data = text.view().utf16();
             text.assign(QStringView(u"A1=1"));
             std::fprintf(stderr, "read %d\n", int(data[6]));
         },
         true},
        {"a block in use, read and written whole",
         [] {
             rtl::HugePageArena arena;
             arena.allocate(16); // another block in use: the arena is not emptied
             void *older = arena.allocate(40);
             arena.deallocate(older, 40);
             auto *block = static_cast<volatile unsigned char *>(arena.allocate(40)); // the freed one again
             for (int i = 0; i < 40; ++i)
                 block[i] = static_cast<unsigned char>(i);
             int sum = 0;
             for (int i = 0; i < 40; ++i)
                 sum += block[i];
             arena.deallocate(const_cast<unsigned char *>(block), 40);
             std::fprintf(stderr, "sum %d\n", sum);
             std::exit(sum == 780 ? 3 : 4);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reported)
            EXPECT_DEATH(c.misuse(), "AddressSanitizer: use-after-poison");
        else
            EXPECT_EXIT(c.misuse(), testing::ExitedWithCode(3), "sum 780");
    }
}
#endif

TEST(HugePageArena, ThreadsSharingTheArenaKeepTheirOwnBlocks)
{
    rtl::HugePageArena arena;
    std::vector<std::thread> threads;
    std::vector<int> damaged(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<Block> held;
            for (int k = 0; k < 20000; ++k) {
                const size_t size = 8 + size_t((k * 37 + t * 11) % 700);
                const Block b{static_cast<unsigned char *>(arena.allocate(size)), size,
                              static_cast<unsigned char>(t * 50 + k % 50)};
                fill(b);
                held.push_back(b);
                if (k % 3 == 2) { // one in three goes again at once, another later
                    const Block gone = held[held.size() / 2];
                    damaged[t] += !intact(gone);
                    arena.deallocate(gone.data, gone.bytes);
                    held.erase(held.begin() + std::ptrdiff_t(held.size() / 2));
                }
            }
            for (const Block &b : held) {
                damaged[t] += !intact(b);
                arena.deallocate(b.data, b.bytes);
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(damaged[t], 0) << "thread " << t;
    EXPECT_EQ(arena.bytesInUse(), 0u);
}

TEST(HugePageArena, ArenaStringReadsBackAfterEveryChange)
{
    const size_t inUse = rtl::HugePageArena::shared().bytesInUse();
    {
        struct Step
        {
            const char *name;
            QString text;
        };
        const Step steps[] = {
            {"short", "A1=1,2"},
            {"one longer, same block", "A1=1,23"},
            {"one shorter, same block", "A1=1,"},
            {"empty", ""},
            {"beyond ASCII", QStringLiteral("B2=1:50 \u00DCbersicht \u2013 \u00E6,\U0001F4D0")},
            {"a cell line",
             QString("C3=-1,-1,-1,-1,255,0,0,0,4,0,,0,2,RFU,,,-1.000,,,,,,0,,0,0,3,1,,0,3,1,80,,0,0,0,1")},
            {"longer than any arena block", QString(40000, u'x')},
            {"back to short", "D4=9"},
        };
        rtl::ArenaString kept;
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            kept.assign(step.text);
            EXPECT_EQ(kept.view(), step.text);
            EXPECT_EQ(kept.toString(), step.text);
        }
        rtl::ArenaString moved(std::move(kept));
        EXPECT_EQ(moved.view(), QStringView(u"D4=9"));
        EXPECT_TRUE(kept.view().isEmpty());
        rtl::ArenaString other(QStringView(u"E5=0"));
        other = std::move(moved);
        EXPECT_EQ(other.view(), QStringView(u"D4=9"));
        other.assign(other.view().mid(3)); // a part of its own text
        EXPECT_EQ(other.view(), QStringView(u"9"));
    }
    EXPECT_EQ(rtl::HugePageArena::shared().bytesInUse(), inUse);
}
