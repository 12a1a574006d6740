#pragma once
// Raster files written by the tests themselves, with libtiff, Qt and GraphicsMagick, into a
// temporary folder: multi-page G4, orientation 4, mixed bilevel/colour TIFF, PNG, JPEG, BMP,
// CALS, WMF, EPS, and broken files (truncated, absurd header sizes).
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

namespace rasterfixtures {

// A bilevel page of the given size: white with a black bar of width 10 * mark starting at
// x = 4, rows 2..5, and a black pixel at (0, height - 1).
QImage bilevelPage(int width, int height, int mark);

// Grey ramp: pixel (x, y) = (x * 7 + y * 13) & 255.
QImage greyRamp(int width, int height);

// Few colours (exactly 5) in blocks.
QImage fewColours(int width, int height);

// Many colours (a smooth 2-D gradient) with a flat red square at (0,0)-(15,15).
QImage manyColours(int width, int height);

enum class TiffPage { G4, G3, RgbLzw, RgbDeflate, RgbJpeg, Grey8, Grey16, Palette8, RgbTiled16 };

struct PageSetup
{
    TiffPage kind;
    QImage image; // Mono for bilevel kinds, RGB888 / Grayscale8 / Indexed8 otherwise
    int orientation = 1; // TIFF orientation tag written
    int dpi = 300;
};

// Writes the pages as one TIFF; rows are written as stored in the images.
bool writeTiff(const QString &path, const std::vector<PageSetup> &pages);

// A little-endian TIFF header with one directory claiming the given size (G4, no real data).
QByteArray tiffHeaderClaiming(uint32_t width, uint32_t height, uint16_t compression = 4);

// A CALS type 1 header claiming the given size followed by no raster data.
QByteArray calsHeaderClaiming(const QByteArray &rpelcnt);

// A placeable WMF with a blue filled rectangle on a 200 x 100 unit frame.
QByteArray smallWmf();

// An EPS with a red rectangle in a 100 x 50 point box.
QByteArray smallEps();

bool writeBytes(const QString &path, const QByteArray &bytes);

// The picture as Qt writes a file of the format ("PNG", "JPEG", ...).
QByteArray encoded(const QImage &image, const char *format);

// The folder all fixtures of a test run live in.
QString dir();
QString path(const QString &name);

} // namespace rasterfixtures
