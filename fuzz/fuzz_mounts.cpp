// Feeds arbitrary bytes to the mount-table reader: it must never crash and must name only
// network shares in the "\\server\..." form.
#include "dialogs/Zav_MapDrive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto mounts = ParseMountTable(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    for (const TNetworkMount &m : mounts)
        if (!m.Remote.startsWith(QLatin1String("\\\\")))
            std::abort();
    return 0;
}
