// Feeds arbitrary bytes to the host's workbook reader: it reads a workbook or refuses the bytes
// with its own error, never crashes; a workbook it read writes back to exactly the bytes read
// (the reader accepts only the writer's own form) and reads again to the same workbook.
#include "host/WorkbookFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Workbook workbook;
    try {
        workbook = ReadWorkbookText(input);
    } catch (const WorkbookFileError &) {
        return 0;
    }
    const QByteArray written = WriteWorkbookText(workbook);
    if (written != input)
        std::abort();
    if (!(ReadWorkbookText(written) == workbook))
        std::abort();
    return 0;
}
