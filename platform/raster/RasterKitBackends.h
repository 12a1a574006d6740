#pragma once
// The raster kit's format backends as the kit's file functions see them. A reader recognises its
// files by their first bytes and answers the information and the pages of a file on disk or in
// memory; a writer writes one picture already brought to a depth its format stores. The tables
// that pick them live with the file functions.
#include "platform/raster/RasterKitFile.h"
#include "platform/raster/RasterKitSource.h"

#include <QByteArray>

namespace rasterkit {

// The first bytes a reader is shown to recognise its files.
constexpr int RecogniseBytes = 2048;
constexpr int MaxPages = 65535;

struct RasterReader
{
    bool (*recognises)(const QByteArray &head);
    // head holds the first RecogniseBytes bytes of the source.
    int (*info)(const RasterSource &source, const QByteArray &head, FileInfo &info, bool wantTotalPages, int page);
    // reducedTo8, when given, says the caller keeps a colour page reduced to 8 bits (as
    // colorRes(image, 8, 2) gives it): a reader that decodes such a page straight to that picture
    // sets it true.
    int (*load)(const RasterSource &source, const QByteArray &head, RasterKitImage &image, int page, FileInfo *info,
                bool *reducedTo8);
};

extern const RasterReader TiffReader;
extern const RasterReader QtFormatsReader;
extern const RasterReader CalsReader;
extern const RasterReader WmfReader;
extern const RasterReader PostScriptReader;

// A JPEG decoded straight into 8-bit grey or 24-bit colour, with the resolution it states, the
// pixels being those of Qt's reader; false for a file left to Qt's reader (four channels, turned
// by its EXIF orientation, refused by the library). The caller has checked the claimed size. A
// colour picture comes with its colour counts (null when they could not be made). With reducedTo8
// given, a colour file is decoded straight to the 8-bit picture colorRes(image, 8, 2) would make
// of the 24-bit one, and *reducedTo8 says so (a file whose exact colours the reduction's cells
// cannot tell apart comes at 24 bits).
bool loadJpegDirect(const RasterSource &source, QImage &picture, std::shared_ptr<const ColourCounts> &counts,
                    bool *reducedTo8 = nullptr);

// jpegQuality is Qt's 1..100 scale; format is the file-format code written.
using RasterWriter = int (*)(const QString &fileName, const RasterKitImage &image, int format, int jpegQuality);

int writeTiff(const QString &fileName, const RasterKitImage &image, int format, int jpegQuality);
int writeQtFormat(const QString &fileName, const RasterKitImage &image, int format, int jpegQuality);
int writeCals(const QString &fileName, const RasterKitImage &image, int format, int jpegQuality);

// Writes a writer's encoded file whole through a temporary file, or answers FileWriteError with the
// system's reason kept for lastFileReason().
int writeEncodedFile(const QString &fileName, const QByteArray &bytes);
// Keeps the system's reason for lastFileReason().
void setLastFileReason(const QString &reason);

// Fills bytesPerLine and sizeMem from width, height and bitsPerPixel.
void fillSize(FileInfo &info);

// The resolution a vector drawing of widthPoints x heightPoints (1/72 inch) is drawn at, as
// described with vectorResolution; NoMemory when it does not fit, FileFormatError for a drawing
// without area.
int drawnResolution(double widthPoints, double heightPoints, int &dotsPerInch);
// Pixels that a length in points covers at dotsPerInch (at least 1).
int64_t drawnPixels(double points, int dotsPerInch);

} // namespace rasterkit
