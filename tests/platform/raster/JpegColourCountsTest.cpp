// Invariants: a colour JPEG the kit decodes comes with the colour counts of exactly the pixels it
// holds (every row counted once, also the last rows of a height that is not whole bands, and for a
// file cut short), so its reduction to 8 bits may skip counting them again; the counts are dropped
// as soon as the pixels change or the picture is replaced, and a grey file has none.
#include "common/RasterFixtures.h"
#include "platform/raster/RasterKitFile.h"
#include "platform/raster/RasterKitImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

QByteArray jpegBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

ColourCounts countedAfresh(const QImage &rgb888)
{
    ColourCounts counts(ColourCells, 0);
    for (int y = 0; y < rgb888.height(); ++y)
        countColours(rgb888.constScanLine(y), rgb888.width(), counts.data());
    return counts;
}

} // namespace

TEST(JpegColourCounts, DecodedPictureComesWithTheCountsOfItsPixels)
{
    struct Row
    {
        const char *name;
        QSize size;
        int cutTo; // bytes kept of the file, 0 for all
    };
    const Row rows[] = {
        {"one_band", {57, 20}, 0},
        {"bands_and_a_part", {301, 211}, 0},
        {"cut_short", {301, 211}, 6000},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray bytes = jpegBytes(rasterfixtures::manyColours(row.size.width(), row.size.height()));
        if (row.cutTo > 0)
            bytes.truncate(row.cutTo);
        const QString path = rasterfixtures::path(QString::fromLatin1(row.name) + QStringLiteral(".jpg"));
        ASSERT_TRUE(rasterfixtures::writeBytes(path, bytes));
        RasterKitImage image;
        ASSERT_EQ(loadBitmap(path, image, 0, LoadOptions{}, nullptr), Success);
        ASSERT_EQ(image.image().format(), QImage::Format_RGB888);
        const ColourCounts *counts = image.colourCounts();
        ASSERT_NE(counts, nullptr);
        EXPECT_TRUE(*counts == countedAfresh(image.image()));

        RasterKitImage copy = image;
        EXPECT_NE(copy.colourCounts(), nullptr);
        copy.image().scanLine(0)[0] ^= 0xFF;
        EXPECT_EQ(copy.colourCounts(), nullptr);
        EXPECT_NE(image.colourCounts(), nullptr);
        image.setImage(image.image().copy());
        EXPECT_EQ(image.colourCounts(), nullptr);
    }
}

TEST(JpegColourCounts, GreyPictureHasNone)
{
    const QString path = rasterfixtures::path(QStringLiteral("grey.jpg"));
    ASSERT_TRUE(rasterfixtures::writeBytes(
        path, jpegBytes(rasterfixtures::greyRamp(97, 61).convertToFormat(QImage::Format_Grayscale8))));
    RasterKitImage image;
    ASSERT_EQ(loadBitmap(path, image, 0, LoadOptions{}, nullptr), Success);
    ASSERT_EQ(image.image().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(image.colourCounts(), nullptr);
}
