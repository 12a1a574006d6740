/*
 * Turns two /proc texts and an address-space limit into byte figures. The calculation works only
 * on its arguments, while CurrentMemoryStatus gathers the live input for it. Missing values become
 * 0 and differences stop at 0, because the unsigned figures would otherwise wrap to huge numbers.
 */
#include "platform/shell/MemoryStatus.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cmath>
#include <sys/resource.h>

namespace shell {

namespace {

// The value in bytes of a "Name:   123 kB" line of a /proc text; 0 when the text has none.
std::uint64_t kilobytesOf(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        // "MemTotal:   2048 kB" leaves "2048" and "kB", giving 2048 * 1024 = 2097152 bytes.
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const std::uint64_t value = parts.value(0).toULongLong(&ok);
        return ok ? value * 1024 : 0;
    }
    return 0;
}

QByteArray readProc(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // Files of /proc report a size of 0: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint64_t less(std::uint64_t a, std::uint64_t b)
{
    return a > b ? a - b : 0;
}

} // namespace

MemoryStatus MemoryStatusFrom(const QByteArray &meminfo, const QByteArray &selfStatus, std::uint64_t addressLimit)
{
    MemoryStatus s;
    s.totalPhysical = kilobytesOf(meminfo, "MemTotal");
    // Capped at the total so the subtraction below cannot wrap and the load stays within 0 to 100:
    // 8000 total with 2000 available gives 75.
    s.availablePhysical = std::min(kilobytesOf(meminfo, "MemAvailable"), s.totalPhysical);
    if (s.totalPhysical > 0)
        s.loadPercent =
            int(std::lround(100.0 * double(s.totalPhysical - s.availablePhysical) / double(s.totalPhysical)));
    s.totalPageFile = kilobytesOf(meminfo, "CommitLimit");
    // Under overcommit the promised memory can exceed the limit; the result is then 0.
    s.availablePageFile = less(s.totalPageFile, kilobytesOf(meminfo, "Committed_AS"));
    s.totalVirtual = addressLimit;
    s.availableVirtual = less(addressLimit, kilobytesOf(selfStatus, "VmSize"));
    return s;
}

MemoryStatus CurrentMemoryStatus()
{
    // An unlimited or unreadable RLIMIT_AS leaves this default; a set limit can only lower it.
    std::uint64_t limit = std::uint64_t(1) << 47;
    rlimit address{};
    if (getrlimit(RLIMIT_AS, &address) == 0 && address.rlim_cur != RLIM_INFINITY)
        limit = std::min<std::uint64_t>(limit, address.rlim_cur);
    return MemoryStatusFrom(readProc("/proc/meminfo"), readProc("/proc/self/status"), limit);
}

} // namespace shell
