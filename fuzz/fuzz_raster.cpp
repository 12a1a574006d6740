// Raster file information and loading over arbitrary bytes (TIFF and CALS headers above all):
// the readers must answer a code, never crash, hang or allocate past their caps. The input is
// read from memory through the same readers as a file, so each run stays in memory; only
// PostScript is written out, for the interpreter, which gets a short time limit here.
#include "platform/raster/RasterKitFile.h"
#include "platform/raster/RasterKitImage.h"

#include <QByteArray>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool limited = [] {
        rasterkit::setInterpreterTimeLimit(2000);
        return true;
    }();
    (void)limited;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    rasterkit::FileInfo info;
    rasterkit::LoadOptions options;
    if (rasterkit::fileInfoMemory(bytes, info, true, &options) == rasterkit::Success) {
        for (int page : {1, 2}) {
            options.pageNumber = page;
            rasterkit::RasterKitImage image;
            rasterkit::FileInfo loaded;
            if (rasterkit::loadBitmapMemory(bytes, image, info.bitsPerPixel, options, &loaded) != rasterkit::Success)
                continue;
            // The normalisation every load goes through.
            rasterkit::changeViewPerspective(image, rasterkit::TopLeft);
            if (rasterkit::isGrayScale(image) != rasterkit::GrayNo)
                rasterkit::grayScale(image, 8);
            else
                rasterkit::colorRes(image, 8, 2);
        }
    }
    return 0;
}
