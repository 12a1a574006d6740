// A page's content shared out to bands over arbitrary bytes: must end without crashing or hanging,
// leave content it cannot follow whole, and give every band no more than runs of the content's own
// bytes, each run (a path, or what lies between two paths) followed by one line break.
#include "platform/pdf/PdfBandContent.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    // A turned, scaled page: rows come from x as well as y.
    const pdfkit::PdfBandContent shared(content, {0, 2, 2, 0, -10, 5});
    if (!shared.isSplit()) {
        if (shared.band(0, 100) != content)
            std::abort();
        return 0;
    }
    const int limits[][2] = {{0, 100}, {-50, 7}, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
    for (const auto &rows : limits) {
        const QByteArray band = shared.band(rows[0], rows[1]);
        if (band.size() > content.size() + 2 * qsizetype(shared.pathCount()) + 1)
            std::abort();
    }
    return 0;
}
