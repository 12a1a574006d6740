#pragma once
// Reading and writing raster files for the raster kit: TIFF through libtiff; JPEG, PNG, BMP and
// GIF through QImageReader/QImageWriter; CALS through libtiff's group 4 decoder (written through
// GraphicsMagick); WMF through GraphicsMagick; EPS/PostScript through a Ghostscript process of
// its own. A file is read from disk or from a byte buffer through the same readers. Every size
// read from a header is checked against the kit's caps before pixels are allocated.
#include "platform/raster/RasterKitImage.h"

#include <QByteArray>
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
// The same for a file held in memory; the name in the information is empty.
int fileInfoMemory(const QByteArray &bytes, FileInfo &info, bool wantTotalPages, const LoadOptions *options);

// Loads page options.pageNumber. bitsPerPixel 0 keeps the file's own depth, otherwise the
// picture is brought to that depth. The picture keeps the file's view perspective.
// reducedTo8, when given, says that the caller reduces a colour page to 8 bits with
// colorRes(image, 8, 2) once it is loaded: a page asked for at its own depth (0), 24 or 32 bits
// may then come reduced already, decoded straight to that picture (and not brought to
// bitsPerPixel), which *reducedTo8 tells.
int loadBitmap(const QString &fileName, RasterKitImage &image, int bitsPerPixel, const LoadOptions &options,
               FileInfo *info, bool *reducedTo8 = nullptr);
// The same for a file held in memory.
int loadBitmapMemory(const QByteArray &bytes, RasterKitImage &image, int bitsPerPixel, const LoadOptions &options,
                     FileInfo *info);

// Vector drawings (EPS/PostScript, WMF) are drawn at the kit's vector resolution, fine enough to
// measure on. A drawing that would pass MaxDrawnPixels at that resolution is drawn at the
// highest whole resolution that fits; one that does not fit even at MinDrawnResolution (or the
// resolution set, when lower) is refused with NoMemory. The resolution drawn at is the
// picture's resolution.
constexpr int DefaultVectorResolution = 300;
constexpr int MinDrawnResolution = 72;
constexpr int64_t MaxDrawnPixels = int64_t(64) << 20;
// dotsPerInch 0 or less puts the default back.
void setVectorResolution(int dotsPerInch);
int vectorResolution();

// The PostScript interpreter gets this long for one file; a file that takes longer is refused
// with FileFormatError and the interpreter is stopped. 0 or less puts the default back.
constexpr int DefaultInterpreterTimeLimitMs = 60000;
void setInterpreterTimeLimit(int milliseconds);
int interpreterTimeLimit();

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
