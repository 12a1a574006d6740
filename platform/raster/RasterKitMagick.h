#pragma once
// GraphicsMagick as the raster kit uses it (WMF reading, CALS writing), in a module of its own
// that the kit loads at the first WMF or CALS file. GraphicsMagick brings some forty libraries
// (HEIF, AV1, JPEG XL and their codecs) whose loading and start-up work every process would
// otherwise pay when it starts, though few ever open such a file. The module keeps GraphicsMagick's
// types and exceptions to itself: the kit sees plain functions that answer the kit's result codes.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace rasterkit {

// The calls the module offers, each answering a kit result code. Files are handed over as bytes
// in memory with the format named: a file name would let GraphicsMagick act on prefixes such as
// "ps:" or "|" in the name.
struct MagickCalls
{
    // Columns and rows of a metafile drawn at dotsPerInch (0: GraphicsMagick's own 72 dpi).
    int (*measureWmf)(const QByteArray &bytes, int dotsPerInch, size_t &columns, size_t &rows);
    // Draws a metafile at the resolution given into the RGB888 picture makePicture gives for its
    // size (null when the kit refuses that size: NoMemory).
    int (*drawWmf)(const QByteArray &bytes, int xDotsPerInch, int yDotsPerInch,
                   QImage (*makePicture)(int64_t width, int64_t height), QImage &out);
    // An 8-bit grey picture of black and white encoded as CALS type 1 at dotsPerInch (0: none
    // stated); on FileWriteError, reason holds why.
    int (*encodeCals)(const QImage &grey, int dotsPerInch, QByteArray &encoded, QString &reason);
};

// Changes whenever MagickCalls changes: a module of another build is not used.
constexpr int MagickCallsVersion = 1;

// The name of the module's entry, extern "C" const MagickCalls *entry(int version): null when
// the module was built for another version of the calls.
constexpr char MagickModuleEntry[] = "scribvane_magick_calls";

// The module's calls, the module loaded on the first call; null when it cannot be loaded, and
// lastFileReason() then says why.
const MagickCalls *magickCalls();

} // namespace rasterkit
