// Invariants: reducing a colour picture to the viewer's 8-bit palette gives, index for index and
// colour for colour, the picture it has always given: a scan-like picture of thousands of colours
// (the optimised palette), a sheet of a few flat colours (the exact palette), each from 24-bit and
// from 32-bit pixels, at sizes that are not whole bands. The expected pictures are kept as
// checksums of their indices and palettes.
#include "common/PaintProbes.h"
#include "platform/raster/RasterKitImage.h"

#include <gtest/gtest.h>
#include <string>

using namespace rasterkit;

namespace {

// Paper with noise, coloured lines, a gradient block and a flat red block.
QImage ManyColours(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = (x * 37 + y * 91 + (x ^ y) % 17) % 29;
            QRgb c = qRgb(228 + n / 2, 226 + n / 3, 214 + n / 4);
            if (y % 50 < 2 || x % 70 < 2)
                c = qRgb(30 + n, 60 + (x + y) % 90, 170);
            else if (x < width / 3 && y < height / 3)
                c = qRgb(x * 255 / width, y * 255 / height, (x + y) % 256);
            else if (x > width - 20 && y > height - 20)
                c = qRgb(220, 16, 16);
            row[x] = c;
        }
    }
    return img;
}

QImage FewColours(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    static const QRgb colours[] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 30), qRgb(20, 90, 200)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, colours[(x / 13 + y / 7) % 4]);
    return img;
}

} // namespace

TEST(ColourReductionPixels, ReducedPictureIsTheOneItHasAlwaysBeen)
{
    struct Case
    {
        const char *name;
        QImage picture;
        QImage::Format format;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"many colours, 24-bit", ManyColours(1203, 917), QImage::Format_RGB888, "1894a10f2cf47faa739925e9465f6acc"},
        {"many colours, 32-bit", ManyColours(1203, 917), QImage::Format_RGB32, "1894a10f2cf47faa739925e9465f6acc"},
        {"many colours, a few rows", ManyColours(517, 3), QImage::Format_RGB888, "332cc484a397f83d8dd6f7d60a30b74f"},
        {"few colours, 24-bit", FewColours(1001, 333), QImage::Format_RGB888, "45980d2c8a150a2422c9ed2caf049a58"},
        {"few colours, 32-bit", FewColours(1001, 333), QImage::Format_RGB32, "45980d2c8a150a2422c9ed2caf049a58"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterKitImage image;
        image.setImage(c.picture.convertToFormat(c.format));
        ASSERT_EQ(colorRes(image, 8, 2), Success);
        ASSERT_EQ(image.image().format(), QImage::Format_Indexed8);
        EXPECT_EQ(probe::PixelChecksum(image.image()), std::string(c.expected));
    }
}
