// Invariants under test: opening a JPEG gives, pixel for pixel, the picture that Qt's JPEG reader
// decodes, brought to the viewer's depth by the kit's own reduction (8-bit grey for grey files, an
// exact or optimised palette for colour ones), with the file's resolution; the kit's load at the
// file's own depth gives Qt's decode itself (24-bit colour or 8-bit grey). This holds for baseline,
// progressive and optimised files, subsampled sizes that are not whole blocks, few and many colours,
// files with and without a stated density (per inch or per centimetre), a quarter turn stated in
// the file's EXIF orientation, a file cut short and one with noise in its coded data. A colour
// file the viewer keeps at 8 bits is decoded straight to that picture (a tall one of odd width,
// one of noise and one of smooth shades too, also in a process that may use one processor),
// except when its exact colours are few and two of them fall in one colour cell, which only the
// 24-bit decode tells apart.
#include "common/PinnedProcess.h"
#include "common/RasterFixtures.h"
#include "display/LeadImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

struct JpegCase
{
    const char *name;
    QImage picture;
    int quality = 85;
    bool progressive = false;
    bool optimised = false;
    int dpi = 0; // 0: no density stated
    int exifOrientation = 0; // 0: no EXIF block
    int cutTo = 0; // bytes kept of the file, 0 for all
    int garbleFrom = 0; // 200 bytes of noise written over the coded data from here, 0 for none
    bool perCentimetre = false; // the density stated in dots per centimetre
};

// A scan-like colour picture: paper with noise, coloured lines and a flat red block.
QImage scanLike(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = (x * 37 + y * 91 + (x * y) % 13) % 23;
            row[x] = qRgb(235 + n / 2, 232 + n / 3, 220 + n / 4);
        }
    }
    for (int y = 5; y < height; y += 17)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(20, 40 + x % 80, 150));
    for (int y = 0; y < std::min(height, 24); ++y)
        for (int x = 0; x < std::min(width, 24); ++x)
            img.setPixel(x, y, qRgb(220, 16, 16));
    return img;
}

// Colours at random: a row holds as many different colour cells as it has pixels.
QImage noise(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    uint32_t seed = 2024;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, QRgb(0xff000000u | (seed >> 8)));
        }
    return img;
}

// Flat blocks of 16 x 16 pixels in the given greys, one after the other along each row of blocks.
// Stored as colour, each block decodes to its grey exactly (no colour difference to blend across
// blocks), so that the decode holds exactly those few colours.
QImage flatBlocks(const QList<int> &greys, int columns, int rows)
{
    QImage img(columns * 16, rows * 16, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int g = greys[((y / 16) * columns + x / 16) % greys.size()];
            img.setPixel(x, y, qRgb(g, g, g));
        }
    return img;
}

// Two greys in one cell of 32 x 32 x 32 colours, and a dark one.
QImage coloursInOneCell()
{
    return flatBlocks({100, 103, 20}, 6, 4);
}

// Greys far apart, each in a cell of its own.
QImage coloursApart()
{
    return flatBlocks({240, 40, 120, 200}, 6, 4);
}

// An APP1 block stating only the EXIF orientation, big-endian.
QByteArray exifOrientationBlock(int orientation)
{
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2); // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, count 1
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray block("\xFF\xE1", 2);
    const int length = int(payload.size()) + 2;
    block += char(length >> 8);
    block += char(length & 0xFF);
    return block + payload;
}

QString writeCase(const JpegCase &c)
{
    QImage picture = c.picture;
    if (c.dpi > 0) {
        picture.setDotsPerMeterX(int(c.dpi / 0.0254 + 0.5));
        picture.setDotsPerMeterY(int(c.dpi / 0.0254 + 0.5));
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(c.quality);
        writer.setProgressiveScanWrite(c.progressive);
        writer.setOptimizedWrite(c.optimised);
        EXPECT_TRUE(writer.write(picture)) << c.name;
    }
    if (c.dpi == 0) {
        // Qt's writer always states a density; a unit of 0 states an aspect ratio only.
        const int jfif = int(bytes.indexOf(QByteArray("JFIF\0", 5)));
        if (jfif > 0)
            bytes[jfif + 7] = 0;
    }
    if (c.perCentimetre) {
        // 118 dots per centimetre, about 300 dpi.
        const int jfif = int(bytes.indexOf(QByteArray("JFIF\0", 5)));
        if (jfif > 0) {
            bytes[jfif + 7] = 2;
            bytes[jfif + 8] = 0;
            bytes[jfif + 9] = 118;
            bytes[jfif + 10] = 0;
            bytes[jfif + 11] = 118;
        }
    }
    for (int i = 0; c.garbleFrom > 0 && i < 200 && c.garbleFrom + i < bytes.size() - 2; ++i)
        bytes[c.garbleFrom + i] = char((i * 97 + 31) & 0xFF);
    if (c.exifOrientation > 0)
        bytes.insert(2, exifOrientationBlock(c.exifOrientation));
    if (c.cutTo > 0)
        bytes.truncate(c.cutTo);
    const QString path = rasterfixtures::path(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
    EXPECT_TRUE(rasterfixtures::writeBytes(path, bytes));
    return path;
}

// What Qt's JPEG reader decodes, turned as the file says.
QImage qtDecode(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

void expectSamePixels(const QImage &actual, const QImage &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_EQ(actual.format(), expected.format());
    EXPECT_EQ(actual.colorTable(), expected.colorTable());
    EXPECT_EQ(actual.dotsPerMeterX(), expected.dotsPerMeterX());
    EXPECT_EQ(actual.dotsPerMeterY(), expected.dotsPerMeterY());
    const qsizetype rowBytes = qsizetype(actual.width()) * actual.depth() / 8;
    for (int y = 0; y < actual.height(); ++y)
        ASSERT_EQ(memcmp(actual.constScanLine(y), expected.constScanLine(y), size_t(rowBytes)), 0) << "row " << y;
}

std::vector<JpegCase> cases()
{
    const QImage scan = scanLike(203, 141);
    const QImage grey = rasterfixtures::greyRamp(97, 61);
    return {
        {"baseline_many_colours", scan},
        {"progressive", scan, 85, true},
        {"optimised", scan, 60, false, true},
        {"few_colours", rasterfixtures::fewColours(64, 48), 100},
        {"grey", grey.convertToFormat(QImage::Format_Grayscale8)},
        {"grey_progressive", grey.convertToFormat(QImage::Format_Grayscale8), 75, true},
        {"stated_300_dpi", scan, 85, false, false, 300},
        {"no_density", scan, 85, false, false, 0},
        {"exif_upright", scan, 85, false, false, 200, 1},
        {"exif_quarter_turn", scan, 85, false, false, 200, 6},
        {"cut_short", scan, 85, false, false, 200, 0, 3000},
        {"noise_in_the_coded_data", scan, 85, false, false, 200, 0, 0, 2500},
        {"density_per_centimetre", scan, 85, false, false, 200, 0, 0, 0, true},
        {"one_pixel", scanLike(1, 1)},
        {"tall_odd_width", scanLike(131, 517)},
        {"exact_colours_in_one_cell", coloursInOneCell(), 100},
        {"exact_colours_apart", coloursApart(), 100},
    };
}

} // namespace

TEST(JpegOpenPixels, KitLoadAtTheFilesDepthIsQtsDecode)
{
    for (const JpegCase &c : cases()) {
        SCOPED_TRACE(c.name);
        const QString path = writeCase(c);
        const QImage qt = qtDecode(path);
        ASSERT_FALSE(qt.isNull());
        const QImage expected =
            qt.format() == QImage::Format_Grayscale8 ? qt : toRgb32(qt).convertToFormat(QImage::Format_RGB888);
        RasterKitImage image;
        FileInfo info;
        ASSERT_EQ(loadBitmap(path, image, 0, LoadOptions{}, &info), Success);
        expectSamePixels(image.image(), expected);
        EXPECT_EQ(image.xResolution, int(qt.dotsPerMeterX() * 0.0254 + 0.5));
        EXPECT_EQ(image.yResolution, int(qt.dotsPerMeterY() * 0.0254 + 0.5));
        EXPECT_EQ(info.format, FormatJpeg);
        EXPECT_EQ(image.viewPerspective, TopLeft);
    }
}

TEST(JpegOpenPixels, ViewerKeepsQtsDecodeReducedByTheKit)
{
    for (const JpegCase &c : cases()) {
        SCOPED_TRACE(c.name);
        const QString path = writeCase(c);
        const QImage qt = qtDecode(path);
        ASSERT_FALSE(qt.isNull());
        RasterKitImage reference;
        reference.setImage(qt.format() == QImage::Format_Grayscale8 ? qt : toRgb32(qt));
        ASSERT_EQ(colorRes(reference, 8, 2), Success);

        TZavLEADImage img;
        ASSERT_TRUE(img.LoadFile(path, 1));
        expectSamePixels(img.BitmapHdl().image(), reference.image());
        img.UpdateDrawingBitmap();
        expectSamePixels(img.DrawingBitmap(), reference.image());
    }
}

// The decoded colours of a file: how many there are and whether two share a cell of the reduction.
struct DecodedColours
{
    int count = 0;
    bool shareACell = false;
};

DecodedColours decodedColours(const QImage &decoded)
{
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    QSet<int> cells;
    for (QRgb c : colours)
        cells.insert(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
    return {int(colours.size()), cells.size() < colours.size()};
}

TEST(JpegOpenPixels, ColourFileIsDecodedStraightToTheEightBitsKept)
{
    struct Row
    {
        const char *name;
        QImage picture;
        bool fewColours; // 256 or fewer exact colours once decoded
        bool straight; // decoded straight to 8 bits, not reduced from a 24-bit decode
    };
    const Row rows[] = {
        {"many_colours", scanLike(131, 517), false, true},
        // Rows of more different colour cells than a byte can index take the most room the
        // decode holds them in, rows of few the least: the picture of entries is written over
        // them by other ways.
        {"noise_more_cells_a_row_than_a_byte_tells", noise(700, 211), false, true},
        {"smooth_shades", rasterfixtures::manyColours(517, 300), false, true},
        {"exact_colours_apart", coloursApart(), true, true},
        {"exact_colours_in_one_cell", coloursInOneCell(), true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = writeCase({row.name, row.picture, 100});
        const QImage qt = qtDecode(path);
        const DecodedColours colours = decodedColours(qt);
        // The case stands for what it is named after only with these colours.
        ASSERT_EQ(colours.count <= 256, row.fewColours);
        if (row.fewColours) {
            ASSERT_EQ(colours.shareACell, !row.straight);
        }
        RasterKitImage reference;
        reference.setImage(toRgb32(qt));
        ASSERT_EQ(colorRes(reference, 8, 2), Success);

        RasterKitImage image;
        FileInfo info;
        bool reduced = false;
        ASSERT_EQ(loadBitmap(path, image, 24, LoadOptions{}, &info, &reduced), Success);
        EXPECT_EQ(reduced, row.straight);
        if (reduced) {
            expectSamePixels(image.image(), reference.image());
        } else {
            expectSamePixels(image.image(), toRgb32(qt).convertToFormat(QImage::Format_RGB888));
        }
        EXPECT_EQ(info.bitsPerPixel, 24);
        EXPECT_EQ(info.width, row.picture.width());
        EXPECT_EQ(info.height, row.picture.height());
        EXPECT_EQ(image.xResolution, int(qt.dotsPerMeterX() * 0.0254 + 0.5));

        // A caller keeping one bit or 8 bits gets the page as before, not reduced by the reader.
        for (const int bits : {1, 8}) {
            RasterKitImage other;
            bool otherReduced = true;
            ASSERT_EQ(loadBitmap(path, other, bits, LoadOptions{}, nullptr, &otherReduced), Success);
            EXPECT_FALSE(otherReduced);
            EXPECT_EQ(other.bitsPerPixel(), bits);
        }
    }
}

// A process that may use one processor has no helper threads: the decoder codes every strip
// itself.
TEST(JpegOpenPixels, OnOneProcessorTheDecoderCodesTheCellsItself)
{
    const testsupport::PinnedRun run =
        testsupport::RunTestPinned("JpegOpenPixels.ColourFileIsDecodedStraightToTheEightBitsKept", 1);
    EXPECT_TRUE(run.passed) << run.output;
}
