// Invariants under test: opening a bilevel TIFF gives the viewer an 8-bit grey picture in which
// every pixel is 0 or 255 exactly as the file's bit and its photometric interpretation say (black
// is 0 whether the file stores "min is white" or "min is black"), of the file's size, with the
// file's resolution; the picture painted from (the drawing bitmap) is that same picture. This holds
// for widths that are not whole bytes, pages cut into several strips, uncompressed, G3 and G4
// pages, a page stored bottom row first, and pages big enough to be expanded in many bands on
// several threads into memory taken while they decode. The pictures are also compared with
// checksums of what opening gave before the expansion was last reworked.
#include "common/RasterFixtures.h"
#include "display/LeadImage.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <vector>

using namespace rasterkit;

namespace {

struct BilevelCase
{
    const char *name;
    int width;
    int height;
    uint16_t photometric;
    uint16_t compression;
    uint32_t rowsPerStrip;
    // Stored bottom row first (orientation 4): shown upside down from the stored rows.
    bool bottomUp;
    // FNV-1a over the grey picture's pixels (width bytes of every row), from the code before
    // the expansion to 8 bits was reworked.
    uint64_t checksum;
};

// A pattern that differs in every bit position of a byte and from row to row: diagonal
// stripes, a solid black band and isolated pixels at the right and bottom edges.
bool blackAt(int x, int y, int width, int height)
{
    if (x == width - 1 || y == height - 1)
        return (x + y) % 3 == 0;
    if (y % 29 < 4)
        return true;
    return ((x * 5 + y * 3) % 17) < 6 || (x ^ y) % 31 == 0;
}

QString writeCase(const BilevelCase &c)
{
    const QString path = rasterfixtures::path(QString::fromLatin1(c.name) + QStringLiteral(".tif"));
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    EXPECT_NE(t, nullptr);
    if (!t)
        return path;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(c.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(c.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, c.rowsPerStrip);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 400.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 200.0f);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (c.bottomUp)
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
    const bool blackIsOne = c.photometric == PHOTOMETRIC_MINISWHITE;
    std::vector<uint8_t> row(size_t((c.width + 7) / 8));
    for (int y = 0; y < c.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < c.width; ++x)
            if (blackAt(x, c.bottomUp ? c.height - 1 - y : y, c.width, c.height) == blackIsOne)
                row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        EXPECT_GE(TIFFWriteScanline(t, row.data(), uint32_t(y), 0), 0);
    }
    TIFFClose(t);
    return path;
}

uint64_t checksum(const QImage &img)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *s = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            h = (h ^ s[x]) * 1099511628211ull;
    }
    return h;
}

// The first pixel that is not what the file says, or an empty text.
std::string firstWrongPixel(const QImage &img, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uchar *s = img.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const uchar expected = blackAt(x, y, width, height) ? 0 : 255;
            if (s[x] != expected)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(s[x]) +
                    ", the file says " + std::to_string(expected);
        }
    }
    return {};
}

std::vector<BilevelCase> cases()
{
    return {
        {"odd_width_min_is_white_strips", 203, 141, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 16, false,
         0xca22c9eb77289933ull},
        {"odd_width_min_is_black_strips", 203, 141, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 16, false,
         0xca22c9eb77289933ull},
        {"narrower_than_a_byte", 5, 37, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 8, false, 0xe2f4afa570c298f3ull},
        {"g4_min_is_white_strips", 211, 97, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 13, false,
         0x9379b4784bd8e38full},
        {"g4_min_is_black_one_strip", 211, 97, PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX4, 97, false,
         0x9379b4784bd8e38full},
        {"g3_min_is_white_strips", 77, 64, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, 10, false,
         0xae7a783d09059123ull},
        // 8.6 MB in 8 bits: big enough for its memory to be taken while it decodes.
        {"sheet_sized_g4_min_is_white", 4099, 2101, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 300, false,
         0x72e5477e70f6f06dull},
        {"sheet_sized_stored_bottom_up", 4099, 2101, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 300, true,
         0x72e5477e70f6f06dull},
        {"sheet_sized_min_is_black", 4099, 2101, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 64, false,
         0x72e5477e70f6f06dull},
    };
}

} // namespace

TEST(BilevelOpenPixels, ViewerKeepsTheFilesBlackAndWhiteInEightBitGrey)
{
    for (const BilevelCase &c : cases()) {
        SCOPED_TRACE(c.name);
        const QString path = writeCase(c);
        TZavLEADImage img;
        ASSERT_TRUE(img.LoadFile(path, 1));
        const QImage &kept = img.BitmapHdl().image();
        ASSERT_EQ(kept.format(), QImage::Format_Grayscale8);
        ASSERT_EQ(kept.width(), c.width);
        ASSERT_EQ(kept.height(), c.height);
        EXPECT_EQ(img.BitmapBits(), 8);
        EXPECT_EQ(img.BitmapXRes(), 400);
        EXPECT_EQ(img.BitmapYRes(), 200);
        EXPECT_EQ(img.InfoBits(), 1);
        EXPECT_EQ(firstWrongPixel(kept, c.width, c.height), "");
        EXPECT_EQ(checksum(kept), c.checksum) << std::hex << "0x" << checksum(kept);

        img.UpdateDrawingBitmap();
        const QImage &drawn = img.DrawingBitmap();
        ASSERT_EQ(drawn.format(), QImage::Format_Grayscale8);
        ASSERT_EQ(drawn.size(), kept.size());
        EXPECT_EQ(checksum(drawn), c.checksum);
    }
}
