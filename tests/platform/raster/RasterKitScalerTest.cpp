// Invariants of painting a picture through the scaler:
// - at one screen pixel per picture pixel it paints exactly the picture's pixels, whatever the
//   picture's format, however far the target reaches past the device and whatever the clip;
// - a reduction gives the same pixels whatever the picture's format, and puts each picture pixel
//   where the scale puts it: a line stays a line, in its place;
// - an engine that records the painting to replay it later (a print preview), which has no
//   bounds of its own, gets the whole picture, unchanged by later paints that reuse the buffer;
// - a paint touches only what its painter would: the clip, at the painter's offset.
#include "platform/raster/RasterKitScaler.h"

#include <QPainter>
#include <QPicture>
#include <QRegion>
#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

// A picture of distinct pixels: every pixel's colour depends on its place.
QImage pattern(int w, int h, QImage::Format format)
{
    QImage rgb(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
        return rgb.convertToFormat(format, Qt::ThresholdDither);
    return rgb.convertToFormat(format);
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    return img;
}

// The device as a plain 1:1 copy of the target would leave it.
QImage expected(const QImage &picture, const QImage &device, const QPoint &at, const QRect &clip)
{
    QImage out = device.copy();
    const QImage flat = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (clip.contains(x, y) && flat.valid(x - at.x(), y - at.y()))
                out.setPixel(x, y, flat.pixel(x - at.x(), y - at.y()));
    return out;
}

} // namespace

TEST(RasterKitScaler, OneToOnePaintsThePicturesPixelsInEveryFormat)
{
    struct Case
    {
        const char *name;
        QImage::Format format;
        QPoint at;
        QRect clip; // empty: none
    };
    const Case cases[] = {
        {"grey, target past every edge", QImage::Format_Grayscale8, QPoint(-300, -200), QRect()},
        {"indexed, clipped", QImage::Format_Indexed8, QPoint(-50, -40), QRect(30, 20, 100, 90)},
        {"24-bit, inside", QImage::Format_RGB888, QPoint(20, 10), QRect()},
        {"32-bit, past the right edge", QImage::Format_RGB32, QPoint(150, -10), QRect()},
        {"premultiplied, clipped", QImage::Format_ARGB32_Premultiplied, QPoint(-7, 3), QRect(0, 0, 60, 300)},
        {"one bit, converted", QImage::Format_Mono, QPoint(-13, -21), QRect()},
    };
    RasterKitScaler scaler;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = pattern(700, 500, c.format);
        QImage device = blank(240, 180);
        const QRect clip = c.clip.isEmpty() ? device.rect() : c.clip;
        const QImage want = expected(picture, device, c.at, clip);
        {
            QPainter p(&device);
            if (!c.clip.isEmpty())
                p.setClipRect(c.clip);
            scaler.paint(p, QRectF(c.at, picture.size()), picture, QRectF(picture.rect()));
        }
        EXPECT_EQ(device, want);
    }
}

TEST(RasterKitScaler, ARecordedPaintReplaysTheWholePicture)
{
    RasterKitScaler scaler;
    const QImage first = pattern(120, 90, QImage::Format_Grayscale8);
    QImage second(120, 90, QImage::Format_Grayscale8);
    second.fill(0);
    QPicture recording;
    {
        QPainter p(&recording);
        scaler.paint(p, QRectF(0, 0, 120, 90), first, QRectF(first.rect()));
    }
    QImage screen = blank(120, 90);
    {
        QPainter p(&screen);
        scaler.paint(p, QRectF(0, 0, 120, 90), second, QRectF(second.rect()));
    }
    QImage replayed = blank(120, 90);
    {
        QPainter p(&replayed);
        recording.play(&p);
    }
    EXPECT_EQ(replayed, expected(first, blank(120, 90), QPoint(0, 0), replayed.rect()));
}

TEST(RasterKitScaler, AReductionIsTheSameInEveryFormatAndKeepsLinesInPlace)
{
    // White with a black vertical line over columns 400..403 and a horizontal one over rows
    // 300..303.
    QImage grey(1000, 800, QImage::Format_Grayscale8);
    grey.fill(255);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if ((x >= 400 && x <= 403) || (y >= 300 && y <= 303))
                grey.setPixel(x, y, qRgb(0, 0, 0));
    const QPointF at(10.25, 20.5);
    const double scale = 0.7;
    const struct
    {
        const char *name;
        QImage::Format format;
    } formats[] = {{"grey", QImage::Format_Grayscale8},
                   {"indexed", QImage::Format_Indexed8},
                   {"24-bit", QImage::Format_RGB888},
                   {"32-bit", QImage::Format_RGB32}};
    RasterKitScaler scaler;
    QImage first;
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        const QImage picture = grey.convertToFormat(f.format);
        QImage device = blank(800, 640);
        {
            QPainter p(&device);
            scaler.paint(p, QRectF(at, QSizeF(picture.size()) * scale), picture, QRectF(picture.rect()));
        }
        if (first.isNull())
            first = device;
        else
            EXPECT_EQ(device, first);
        // The line's middle (column 402) lands at 10.25 + 402 * 0.7 = 291.65, row 302 at 231.9.
        EXPECT_LT(qGray(device.pixel(291, 100)), 64);
        EXPECT_EQ(qGray(device.pixel(286, 100)), 255);
        EXPECT_EQ(qGray(device.pixel(297, 100)), 255);
        EXPECT_LT(qGray(device.pixel(100, 231)), 64);
        EXPECT_EQ(qGray(device.pixel(100, 226)), 255);
        EXPECT_EQ(qGray(device.pixel(100, 237)), 255);
        // Outside the picture nothing is painted.
        EXPECT_EQ(device.pixel(5, 100), QColor(Qt::magenta).rgb());
        EXPECT_EQ(device.pixel(100, 600), QColor(Qt::magenta).rgb());
        EXPECT_EQ(qGray(device.pixel(11, 21)), 255);
        EXPECT_EQ(qGray(device.pixel(709, 579)), 255);
    }
}

// A paint that goes straight into the device's pixels keeps to what painting would touch: the
// clip, one rectangle or several, and the painter's offset, in 32-bit devices of either kind.
TEST(RasterKitScaler, APaintKeepsToTheClipAndOffsetOfItsPainter)
{
    struct Case
    {
        const char *name;
        QRegion clip; // empty: none
        QPoint offset;
        QImage::Format device;
    };
    const Case cases[] = {
        {"one rectangle", QRegion(30, 20, 150, 90), QPoint(), QImage::Format_RGB32},
        {"two rectangles", QRegion(10, 10, 60, 60) + QRegion(100, 80, 90, 70), QPoint(), QImage::Format_RGB32},
        {"moved by whole pixels", QRegion(), QPoint(17, -9), QImage::Format_RGB32},
        {"moved and clipped", QRegion(0, 40, 240, 30), QPoint(-5, 12), QImage::Format_RGB32},
        {"premultiplied, clipped", QRegion(50, 0, 70, 180), QPoint(), QImage::Format_ARGB32_Premultiplied},
    };
    const QImage picture = pattern(700, 500, QImage::Format_RGB888);
    for (double zoom : {0.6, 2.5}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (zoom < 1 ? ", reduced" : ", enlarged"));
            const QRectF target(QPointF(-40.25, -30.5), QSizeF(picture.size()) * zoom);
            RasterKitScaler scaler;
            QImage whole = blank(240, 180);
            {
                QPainter p(&whole);
                scaler.paint(p, target.translated(c.offset), picture, QRectF(picture.rect()));
            }
            QImage want = blank(240, 180).convertToFormat(c.device);
            const QRegion inside = c.clip.isEmpty() ? QRegion(want.rect()) : c.clip;
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x)
                    if (inside.contains(QPoint(x, y)))
                        want.setPixel(x, y, whole.pixel(x, y));
            QImage device = blank(240, 180).convertToFormat(c.device);
            {
                QPainter p(&device);
                p.translate(c.offset);
                if (!c.clip.isEmpty())
                    p.setClipRegion(c.clip.translated(-c.offset));
                scaler.paint(p, target, picture, QRectF(picture.rect()));
            }
            EXPECT_EQ(device, want);
        }
    }
}
