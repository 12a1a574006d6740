// Invariants under test: TIFF pages read through libtiff's RGBA reader (alpha, tiles, 16-bit,
// JPEG) are flattened onto white with their alpha as libtiff gives it, premultiplied, and the
// page is made with one full-size buffer only: libtiff's RGBA words are packed to grey or RGB
// where they lie instead of into a second copy of the page.
#include "common/RasterFixtures.h"
#include "platform/raster/RasterKitFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <vector>

using namespace rasterkit;

namespace {

// Writes an 8-bit RGBA (unassociated alpha) or grey-with-alpha TIFF, deflated, row by row.
bool writeAlphaTiff(const QString &path, int width, int height, int channels, const std::vector<uint8_t> &row)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, channels == 4 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
    bool ok = true;
    for (int y = 0; y < height && ok; ++y)
        ok = TIFFWriteScanline(t, const_cast<uint8_t *>(row.data()), uint32_t(y), 0) >= 0;
    TIFFClose(t);
    return ok;
}

// Kilobytes of this process's resident memory as /proc tells them ("VmRSS" or "VmHWM").
qint64 residentKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).simplified().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

TEST(TiffColourPath, AlphaIsFlattenedOntoWhiteAsPremultipliedWords)
{
    struct Row
    {
        const char *name;
        int channels;
        std::vector<uint8_t> pixels; // one row of four pixels
        std::vector<QRgb> expected;
    };
    // Half-covered red over white is (255, 127, 127): libtiff hands it over as (128, 0, 0, 128).
    const Row rows[] = {
        {"RGBA",
         4,
         {255, 0, 0, 128, 0, 0, 255, 0, 0, 255, 0, 255, 10, 20, 30, 255},
         {qRgb(255, 127, 127), qRgb(255, 255, 255), qRgb(0, 255, 0), qRgb(10, 20, 30)}},
        {"grey with alpha",
         2,
         {0, 128, 0, 0, 40, 255, 200, 255},
         {qRgb(127, 127, 127), qRgb(255, 255, 255), qRgb(40, 40, 40), qRgb(200, 200, 200)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = rasterfixtures::path(QStringLiteral("alpha.tif"));
        ASSERT_TRUE(writeAlphaTiff(path, 4, 3, row.channels, row.pixels));
        RasterKitImage image;
        ASSERT_EQ(loadBitmap(path, image, 0, LoadOptions{}, nullptr), Success);
        ASSERT_EQ(image.width(), 4);
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(x);
            const QRgb got = image.image().pixel(x, 2);
            EXPECT_NEAR(qRed(got), qRed(row.expected[size_t(x)]), 1);
            EXPECT_NEAR(qGreen(got), qGreen(row.expected[size_t(x)]), 1);
            EXPECT_NEAR(qBlue(got), qBlue(row.expected[size_t(x)]), 1);
        }
    }
}

TEST(TiffColourPath, PageIsMadeWithOneFullSizeBuffer)
{
    // 4096 x 4096 RGBA words are 64 MiB; a second copy of the page on top would be 64 MiB more.
    constexpr int Side = 4096;
    constexpr qint64 WordsKb = qint64(Side) * Side * 4 / 1024;
    std::vector<uint8_t> row(size_t(Side) * 4);
    for (int x = 0; x < Side; ++x) {
        row[size_t(x) * 4] = uint8_t(x);
        row[size_t(x) * 4 + 3] = 255;
    }
    const QString path = rasterfixtures::path(QStringLiteral("big-alpha.tif"));
    ASSERT_TRUE(writeAlphaTiff(path, Side, Side, 4, row));
    // The peak is counted from here: /proc/self/clear_refs takes the high-water mark back to now.
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
        ASSERT_EQ(clear.write("5"), 1);
    }
    const qint64 before = residentKb("VmRSS:");
    RasterKitImage image;
    ASSERT_EQ(loadBitmap(path, image, 0, LoadOptions{}, nullptr), Success);
    const qint64 peak = residentKb("VmHWM:");
    ASSERT_GT(before, 0);
    EXPECT_EQ(image.image().format(), QImage::Format_RGB888);
    EXPECT_EQ(qRed(image.image().pixel(200, Side - 1)), 200);
    EXPECT_LT(peak - before, WordsKb * 3 / 2) << "peak " << peak << " kB, before " << before << " kB";
}
