// Invariants: a reduced paint of a picture (the viewer's frame at a zoom below one) gives, pixel
// for pixel, the frame it has always given, for 24-bit, 32-bit, palette and grey pictures of
// noisy colours, at zooms that use the picture itself and its half-size copy, with the target
// offset by a fraction of a pixel, a picture whose rows have no padding and ones whose last
// column and row are in view. The expected frames are kept as checksums of their pixels.
#include "common/PaintProbes.h"
#include "platform/raster/RasterKitScaler.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <string>

using namespace rasterkit;

namespace {

QImage Noisy(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    uint32_t seed = 99;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = (x / 7 + y / 5) % 3 == 0 ? qRgb(int(seed >> 24), int(seed >> 16) & 255, int(seed >> 8) & 255)
                                              : qRgb(250, 248 - (x % 9), 240 + (y % 11));
        }
    }
    return img;
}

} // namespace

TEST(ScalerReductionPixels, ReducedFrameIsTheOneItHasAlwaysBeen)
{
    struct Case
    {
        const char *name;
        QImage::Format format;
        QSize size;
        double zoom;
        QPointF at; // the picture's top left on the frame
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"24-bit at 60 percent",
         QImage::Format_RGB888,
         {701, 503},
         0.6,
         {0.3, 0.7},
         "4bd711acaaf7171d14236ddffe051954"},
        {"24-bit at 30 percent",
         QImage::Format_RGB888,
         {701, 503},
         0.3,
         {2.5, 1.25},
         "0f28264a4fdf398cd4fce78cc080ff6f"},
        {"24-bit rows without padding, last column in view",
         QImage::Format_RGB888,
         {400, 300},
         0.83,
         {-20.4, -3},
         "6af495abd297160f3a02c0ffdb9e3ed2"},
        {"32-bit at 60 percent", QImage::Format_RGB32, {701, 503}, 0.6, {0.3, 0.7}, "4bd711acaaf7171d14236ddffe051954"},
        {"32-bit at 45 percent", QImage::Format_RGB32, {701, 503}, 0.45, {-7.6, 0}, "ecdfc3da5777838dca54ab306bb1e6f3"},
        {"palette at 70 percent",
         QImage::Format_Indexed8,
         {701, 503},
         0.7,
         {0, 0.5},
         "931a8d331c69b2e98919b25b296f6af4"},
        {"grey at 60 percent",
         QImage::Format_Grayscale8,
         {701, 503},
         0.6,
         {0.3, 0.7},
         "de63ffa2842d78cfacd5bf8b6575ee2f"},
        {"32-bit, last column and last row in view",
         QImage::Format_RGB32,
         {350, 260},
         0.9,
         {-20.6, -15.2},
         "90a91059fecf4ce77f779bfc28679746"},
        {"24-bit, last column and last row in view",
         QImage::Format_RGB888,
         {351, 261},
         0.97,
         {-30.1, -20.9},
         "3532d6739a1f0ea1ef94bc4c3d1ced41"},
        {"palette, last column and last row in view",
         QImage::Format_Indexed8,
         {350, 260},
         0.55,
         {120.4, 90.3},
         "38d97c501be562ec8c3dce20ca41bce4"},
        {"grey, last column and last row in view",
         QImage::Format_Grayscale8,
         {333, 250},
         0.99,
         {-12.5, -9.5},
         "3d69ff0595114f83972a99bb39d17120"},
        {"32-bit at just over half",
         QImage::Format_RGB32,
         {701, 503},
         0.501,
         {0.5, 0.25},
         "370bc4e5602a1e53f7c6c269c2a81e39"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Noisy(c.size.width(), c.size.height()).convertToFormat(c.format);
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(Qt::white);
        RasterKitScaler scaler;
        {
            QPainter p(&frame);
            scaler.paint(p, QRectF(c.at, QSizeF(picture.size()) * c.zoom), picture, QRectF(picture.rect()));
        }
        EXPECT_EQ(probe::PixelChecksum(frame), std::string(c.expected));
    }
}
