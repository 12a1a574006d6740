#pragma once
// The raster kit's picture and its image operations. A picture is a QImage in one of a few
// formats (1-bit Mono, Indexed8, Grayscale8, RGB888, RGB32) plus resolution and view
// perspective. Every operation answers a result code: 1 success, negative failure; the codes
// are listed in RasterKitCodes below and their texts live with the control that shows them.
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rasterkit {

// Result codes (1 success, negative failures).
enum Code : int {
    Success = 1,
    Failure = 0,
    NoMemory = -1,
    NoBitmap = -2,
    FileWriteError = -5,
    FileReadError = -7,
    InvalidFilename = -8,
    FileFormatError = -9,
    FileNotFound = -10,
    InvalidParameter = -13,
    FileOpenError = -14,
    UnknownCompression = -15,
    FeatureNotSupported = -16,
    BitsPerPixelError = -27,
    UserAbort = -100,
    UnknownError = -284,
    PageNotFound = -310,
    CmpFilterMissing = -356,
    EpsFilterMissing = -1550, // no PostScript interpreter on the system
    InvalidImageDimensions = -44,
    FileCreateError = -1490,
};

// File-format codes, in file information and for saving.
enum Format : int {
    FormatUnknown = 0,
    FormatTif = 3, // TIFF, uncompressed
    FormatCmp = 5, // recognised by name only: there is no reader for it
    FormatBmp = 6,
    FormatJpeg = 10,
    FormatWmf = 15,
    FormatEps = 16,
    FormatTifLzw = 17,
    FormatTifG3 = 27, // CCITT group 3, 1-D
    FormatTifG4 = 29, // CCITT group 4
    FormatTifJpeg = 31, // JPEG-in-TIFF
    FormatTifDeflate = 33,
    FormatCals = 50,
    FormatPng = 75,
    FormatGif = 76,
};

// View perspectives, numbered as TIFF orientations.
enum ViewPerspective : int {
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 3,
    BottomLeft = 4,
    LeftTop = 5,
    RightTop = 6,
    RightBottom = 7,
    LeftBottom = 8,
};

// Grey-scale answers of isGrayScale.
enum GrayKind : int { GrayNo = 0, GrayOrderedNormal = 1, GrayOrderedInverse = 2, GrayNotOrdered = 3 };

// Limits applied to every size read from a file before anything is allocated.
constexpr int64_t MaxPixels = int64_t(1) << 29; // 536 M pixels: an A0 sheet at 600 dpi
constexpr int64_t MaxImageBytes = int64_t(3) << 30; // whole decoded picture
constexpr int MaxSide = 1 << 18;

// True when width x height at bitsPerPixel fits the caps (overflow-safe).
bool sizeAllowed(int64_t width, int64_t height, int bitsPerPixel);

// A new picture buffer. Sheet-sized buffers are taken in huge pages where the system allows it:
// first touching 150 MB in 4 KB pages costs more than decoding the sheet. Null on failure or
// when the size is past the caps.
QImage newImage(int width, int height, QImage::Format format);

// The picture as RGB32, with any alpha flattened onto white (a sheet's paper).
QImage toRgb32(const QImage &image);

// A picture over pixels the caller took with std::malloc (or posix_memalign); the picture frees
// them with its last copy, and frees them at once when it cannot be made (a null picture).
QImage imageOverBuffer(void *pixels, int width, int height, qsizetype bytesPerLine, QImage::Format format);

// How many pixels of a 24-bit picture fall in each cell of 32 x 32 x 32 colours (the top five bits
// of red, green and blue, red highest), as the reduction to 8 bits counts them.
using ColourCounts = std::vector<uint32_t>;
constexpr int ColourCells = 32768;
// The cell of one RGB888 pixel, as countColours counts it.
inline int colourCell(const uchar *rgb)
{
    return ((rgb[0] >> 3) << 10) | ((rgb[1] >> 3) << 5) | (rgb[2] >> 3);
}
// Adds the width pixels of one RGB888 row to counts (ColourCells entries).
void countColours(const uchar *row, int width, uint32_t *counts);

// How a picture of more than 256 colours is reduced to 8 bits: an optimised palette (median cut)
// made from its colour counts, and the palette entry every pixel of a cell takes (the nearest
// entry to the cell's middle, for the cells counted).
struct CellPalette
{
    QList<QRgb> palette;
    std::vector<uint8_t> entryOfCell;
};
CellPalette paletteOfCells(const ColourCounts &counts);

// Runs body(band) for bands 0..count-1 on the kit's threads (the caller's among them) and waits
// for them all.
void runBands(int count, const std::function<void(int band)> &body);

class RasterKitImage
{
public:
    bool allocated() const { return !m_image.isNull(); }
    void free();

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    void setImage(QImage image) { m_image = std::move(image); }

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    int bitsPerPixel() const;

    // Colour counts worked out while the picture was decoded, so that its reduction to 8 bits
    // need not read it twice; colourCounts() is null once the picture has changed since.
    void setColourCounts(std::shared_ptr<const ColourCounts> counts);
    const ColourCounts *colourCounts() const;

    int xResolution = 0;
    int yResolution = 0;
    int viewPerspective = TopLeft;

private:
    QImage m_image;
    std::shared_ptr<const ColourCounts> m_counts;
    qint64 m_countsKey = 0;
};

// Status callback called by long operations with the percentage done; any answer other than 1
// stops the operation, which then returns that answer (UserAbort by convention).
using StatusCallback = int (*)(int percent, void *userData);
void setStatusCallback(StatusCallback callback, void *userData);
StatusCallback statusCallback();
void *statusUserData();

// Display mode flags (mask selects the flags changed).
int setDisplayMode(int mask, int flags);
int displayMode();

// Settings of the PDF engine of the kit: 158 32-bit fields (632 bytes).
struct PdfOptions
{
    uint32_t structSize = 632;
    std::array<int32_t, 157> fields{};
};
int getPdfOptions(PdfOptions &options);
int setPdfOptions(const PdfOptions &options);
int pdfOptionsWrites();

int copyBitmap(RasterKitImage &dest, const RasterKitImage &source);
int changeViewPerspective(RasterKitImage &image, int perspective);
// into: a picture of the result's size and format (from a PictureReservation) that a bilevel
// picture is expanded into; another is taken when it does not fit or is not given.
int grayScale(RasterKitImage &image, int bits, QImage into = {});
int isGrayScale(const RasterKitImage &image);
// flags bit 2: optimised palette without dithering (the only reduction offered).
int colorRes(RasterKitImage &image, int bits, int flags);
int colorCount(const RasterKitImage &image, int &count);
// angle in hundredths of a degree, clockwise; resize enlarges the picture to hold the result.
int rotate(RasterKitImage &image, int angle, bool resize, uint32_t fillRgb);
int resize(RasterKitImage &image, int width, int height, bool resample);
int sharpen(RasterKitImage &image, int change);

// Quarter turns of a tightly packed 8/24/32-bit image, blocked for the cache and split over
// threads: quarterTurns 1 = 90 degrees clockwise, 2 = 180, 3 = 270. Returns an empty image when
// cancelled through the status callback (code in *code).
QImage turnQuarter(const QImage &source, int quarterTurns, int *code = nullptr);

} // namespace rasterkit
