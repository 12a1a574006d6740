// Invariants under test: a picture read through Qt's readers with an alpha channel is flattened
// onto white and keeps the resolution its file states.
#include "platform/raster/RasterKitFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace rasterkit;

TEST(QtFormats, TransparentPictureIsFlattenedOntoWhiteAndKeepsItsResolution)
{
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 255));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setDotsPerMeterX(int(200 / 0.0254 + 0.5));
    picture.setDotsPerMeterY(int(200 / 0.0254 + 0.5));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "png"));

    RasterKitImage image;
    ASSERT_EQ(loadBitmapMemory(png, image, 0, LoadOptions{}, nullptr), Success);
    EXPECT_EQ(image.image().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.image().pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.xResolution, 200);
    EXPECT_EQ(image.yResolution, 200);
}
