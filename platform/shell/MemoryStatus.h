#pragma once
#include <QByteArray>
#include <cstdint>

// What the machine and this process have of memory, in bytes, as the system reports it: the
// physical memory and what of it is free for new use, the commit limit (physical memory and swap
// the system promises to back) and what of it is not yet promised, and this process's address
// space and what of it is unused.
namespace shell {

struct MemoryStatus
{
    int loadPercent = 0; // physical memory in use, 0 to 100
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availablePageFile = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availableVirtual = 0;
};

// The figures from the texts of /proc/meminfo and /proc/self/status; a figure the texts lack is 0.
// The address space is the process's limit when it has one, else the 47 bits a user process of
// a 64-bit machine can address.
MemoryStatus MemoryStatusFrom(const QByteArray &meminfo, const QByteArray &selfStatus, std::uint64_t addressLimit);

// The figures of this machine and process now.
MemoryStatus CurrentMemoryStatus();

} // namespace shell
