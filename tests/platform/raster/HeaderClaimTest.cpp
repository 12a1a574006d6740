// Invariants under test: a PNG, JPEG or BMP whose header claims a picture (within the kit's
// caps) that its bytes cannot hold is refused with NoMemory before it is decoded, so a few
// bytes cannot make the decoder take a sheet-sized buffer; its information still tells the size
// the header claims. Files that really are that small for their size (a blank sheet) still load.
#include "common/RasterFixtures.h"
#include "platform/raster/RasterKitFile.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace rasterkit;
using rasterfixtures::encoded;

namespace {

constexpr int Claimed = 16000;

uint32_t crc32(const char *data, qsizetype size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= uchar(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A small real PNG whose header is rewritten to claim Claimed x Claimed.
QByteArray pngClaimingMore()
{
    QByteArray png = encoded(QImage(8, 8, QImage::Format_RGB888), "png");
    qToBigEndian<quint32>(Claimed, png.data() + 16);
    qToBigEndian<quint32>(Claimed, png.data() + 20);
    qToBigEndian<quint32>(crc32(png.constData() + 12, 17), png.data() + 29);
    return png;
}

// A small real JPEG whose frame header is rewritten to claim Claimed x Claimed.
QByteArray jpegClaimingMore()
{
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray jpeg = encoded(grey, "jpeg");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    if (frame < 0)
        return {};
    qToBigEndian<quint16>(Claimed, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(Claimed, jpeg.data() + frame + 7);
    return jpeg;
}

// A small real uncompressed BMP whose header is rewritten to claim Claimed x Claimed.
QByteArray bmpClaimingMore()
{
    QByteArray bmp = encoded(QImage(8, 8, QImage::Format_RGB888), "bmp");
    qToLittleEndian<qint32>(Claimed, bmp.data() + 18);
    qToLittleEndian<qint32>(Claimed, bmp.data() + 22);
    return bmp;
}

QImage blankSheet(QImage::Format format, int width, int height)
{
    QImage sheet(width, height, format);
    if (format == QImage::Format_Mono)
        sheet.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    sheet.fill(0);
    return sheet;
}

} // namespace

TEST(HeaderClaim, BytesTooFewForTheClaimedPictureAreRefusedBeforeDecoding)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        int format;
    };
    const Row rows[] = {
        {"PNG", pngClaimingMore(), FormatPng},
        {"JPEG", jpegClaimingMore(), FormatJpeg},
        {"BMP", bmpClaimingMore(), FormatBmp},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_LT(row.bytes.size(), 4096);
        FileInfo info;
        ASSERT_EQ(fileInfoMemory(row.bytes, info, true, nullptr), Success);
        EXPECT_EQ(info.format, row.format);
        EXPECT_EQ(info.width, Claimed);
        EXPECT_EQ(info.height, Claimed);
        RasterKitImage image;
        EXPECT_EQ(loadBitmapMemory(row.bytes, image, 0, LoadOptions{}, nullptr), NoMemory);
        EXPECT_FALSE(image.allocated());
    }
}

TEST(HeaderClaim, BlankSheetsThatCompressWellStillLoad)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        int width, height;
    };
    const Row rows[] = {
        {"1-bit PNG", encoded(blankSheet(QImage::Format_Mono, 4000, 3000), "png"), 4000, 3000},
        {"grey JPEG", encoded(blankSheet(QImage::Format_Grayscale8, 2000, 1500), "jpeg"), 2000, 1500},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RasterKitImage image;
        ASSERT_EQ(loadBitmapMemory(row.bytes, image, 0, LoadOptions{}, nullptr), Success);
        EXPECT_EQ(image.width(), row.width);
        EXPECT_EQ(image.height(), row.height);
    }
}
