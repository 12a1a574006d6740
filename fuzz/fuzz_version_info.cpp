// Feeds arbitrary bytes to the version reader as a file: headers, section and segment tables
// and notes that lie about their sizes never make it read outside the bytes or crash, and a
// note it accepts has one translation and named texts.
#include "platform/rtl/FileVersionInfo.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    const auto info = rtl::ReadFileVersionInfo(buffer);
    if (!info)
        return 0;
    if (info->Translations.size() != 1)
        std::abort();
    for (const auto &[name, text] : info->Strings)
        if (name.isEmpty())
            std::abort();
    return 0;
}
