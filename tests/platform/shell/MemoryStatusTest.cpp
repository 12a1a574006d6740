// The memory figures come from the system's own texts: physical memory and what is available of
// it, the commit limit and what is not yet committed, the process's address space and what of it
// is unused; a missing figure is 0 and nothing goes below 0.
#include "platform/shell/MemoryStatus.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

const QByteArray kMeminfo = "MemTotal:       16384000 kB\n"
                            "MemFree:         1024000 kB\n"
                            "MemAvailable:    4096000 kB\n"
                            "SwapTotal:       2048000 kB\n"
                            "CommitLimit:    10240000 kB\n"
                            "Committed_AS:    6144000 kB\n";
const QByteArray kStatus = "Name:\tScribvaneHost\nVmPeak:\t 3000000 kB\nVmSize:\t 2048000 kB\nVmRSS:\t  512000 kB\n";

} // namespace

TEST(MemoryStatus, FiguresAreReadFromTheSystemsTexts)
{
    const shell::MemoryStatus m = shell::MemoryStatusFrom(kMeminfo, kStatus, 8192000 * 1024ULL);
    EXPECT_EQ(m.totalPhysical, 16384000 * 1024ULL);
    EXPECT_EQ(m.availablePhysical, 4096000 * 1024ULL) << "available, not merely free";
    EXPECT_EQ(m.loadPercent, 75);
    EXPECT_EQ(m.totalPageFile, 10240000 * 1024ULL);
    EXPECT_EQ(m.availablePageFile, 4096000 * 1024ULL);
    EXPECT_EQ(m.totalVirtual, 8192000 * 1024ULL);
    EXPECT_EQ(m.availableVirtual, 6144000 * 1024ULL);
}

TEST(MemoryStatus, MissingOrOverdrawnFiguresAreZero)
{
    const shell::MemoryStatus none = shell::MemoryStatusFrom({}, {}, 0);
    EXPECT_EQ(none.totalPhysical, 0u);
    EXPECT_EQ(none.loadPercent, 0);
    EXPECT_EQ(none.availableVirtual, 0u);
    // More committed than the limit (overcommitted) leaves nothing available, never a wrap.
    const shell::MemoryStatus over =
        shell::MemoryStatusFrom("CommitLimit: 100 kB\nCommitted_AS: 300 kB\n", "VmSize: 900 kB\n", 100 * 1024);
    EXPECT_EQ(over.availablePageFile, 0u);
    EXPECT_EQ(over.availableVirtual, 0u);
}

TEST(MemoryStatus, ThisMachineReportsItsMemory)
{
    const shell::MemoryStatus m = shell::CurrentMemoryStatus();
    EXPECT_GT(m.totalPhysical, 16 * kMiB);
    EXPECT_LE(m.availablePhysical, m.totalPhysical);
    EXPECT_GE(m.loadPercent, 0);
    EXPECT_LE(m.loadPercent, 100);
    EXPECT_GT(m.totalVirtual, m.availableVirtual);
}
