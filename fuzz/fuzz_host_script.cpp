// Feeds arbitrary text to the host-script reader: every line parses to a step or the script is
// refused with its own error naming a line; nothing crashes.
#include "host/HostScript.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        for (const ScriptStep &step : ParseHostScript(text))
            if (step.Line < 1)
                std::abort();
    } catch (const HostScriptError &error) {
        if (!error.message().startsWith(QStringLiteral("line ")))
            std::abort();
    }
    return 0;
}
