#pragma once
// Reading and writing raster files for the raster kit: TIFF through libtiff; JPEG, PNG, BMP and
// GIF through QImageReader/QImageWriter; CALS, WMF and EPS/PostScript through GraphicsMagick.
// Every size read from a header is checked against the kit's caps before pixels are allocated.
#include "platform/raster/RasterKitImage.h"

#include <QString>
#include <array>
#include <cstdint>

namespace rasterkit {

struct FileInfo
{
    uint32_t structSize = sizeof(FileInfo);
    std::array<char16_t, 512> name{}; // file-name part, NUL terminated
    int format = FormatUnknown;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int bytesPerLine = 0;
    int sizeMem = 0; // bytes of the decoded picture, saturated
    int xResolution = 0;
    int yResolution = 0;
    int pageNumber = 0;
    int totalPageNumber = 0; // filled only when asked for
    int viewPerspective = TopLeft;
    int compression = 0;
};

struct LoadOptions
{
    uint32_t structSize = sizeof(LoadOptions);
    int pageNumber = 1;
    int flags = 0;
};

int getDefaultLoadOptions(LoadOptions &options);

// Reads the header of page options->pageNumber (page 1 without options). With wantTotalPages the
// page count is filled in too.
int fileInfo(const QString &fileName, FileInfo &info, bool wantTotalPages, const LoadOptions *options);

// Loads page options.pageNumber. bitsPerPixel 0 keeps the file's own depth, otherwise the
// picture is brought to that depth. The picture keeps the file's view perspective.
int loadBitmap(const QString &fileName, RasterKitImage &image, int bitsPerPixel, const LoadOptions &options,
               FileInfo *info);

// Writes the picture in a format code at bitsPerPixel (0: the picture's own), through a
// temporary file renamed over the target. quality is the JPEG quality factor (2 best .. 255,
// 0 default).
int saveFile(const QString &fileName, const RasterKitImage &image, int format, int bitsPerPixel, int quality,
             int flags);

// Clipboard of the session.
int copyToClipboard(const RasterKitImage &image);
bool clipboardReady();
int copyFromClipboard(RasterKitImage &image);

} // namespace rasterkit
