// Raster file information and loading over arbitrary bytes (TIFF and CALS headers above all):
// the readers must answer a code, never crash, hang or allocate past their caps. The input is
// written to a private temporary file because the readers work on files, as the control does.
#include "platform/raster/RasterKitFile.h"
#include "platform/raster/RasterKitImage.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fuzz_raster_" + std::to_string(getpid()) + ".img");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    }
    const QString name = QString::fromStdString(file.string());
    rasterkit::FileInfo info;
    rasterkit::LoadOptions options;
    if (rasterkit::fileInfo(name, info, true, &options) == rasterkit::Success) {
        for (int page : {1, 2}) {
            options.pageNumber = page;
            rasterkit::RasterKitImage image;
            rasterkit::FileInfo loaded;
            if (rasterkit::loadBitmap(name, image, info.bitsPerPixel, options, &loaded) != rasterkit::Success)
                continue;
            // The normalisation every load goes through.
            rasterkit::changeViewPerspective(image, rasterkit::TopLeft);
            if (rasterkit::isGrayScale(image) != rasterkit::GrayNo)
                rasterkit::grayScale(image, 8);
            else
                rasterkit::colorRes(image, 8, 2);
        }
    }
    std::filesystem::remove(file);
    return 0;
}
