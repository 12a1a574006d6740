// Invariants under test: a bilevel picture brought to 8-bit grey is the grey of its two colours
// pixel for pixel, written into the picture offered for it when that has the result's size and
// format, and into a picture of its own otherwise (a picture of the turned size, of another
// format, or none), so an offered picture can never be written past its end. A reservation of a
// sheet-sized picture hands over one picture of the size and format asked for, once; a small or
// impossible one reserves nothing.
#include "platform/raster/RasterKitImage.h"
#include "platform/raster/RasterKitReservation.h"

#include <gtest/gtest.h>

using namespace rasterkit;

namespace {

QImage stripes(int width, int height)
{
    QImage mono(width, height, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mono.setPixel(x, y, ((x + 2 * y) % 7) < 3 ? 1 : 0);
    return mono;
}

std::string firstWrongPixel(const QImage &grey, const QImage &mono)
{
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x) {
            const int expected = mono.pixelIndex(x, y) ? 0 : 255;
            if (grey.constScanLine(y)[x] != expected)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return {};
}

} // namespace

TEST(GreyIntoReservedPicture, OnlyAPictureOfTheResultsSizeAndFormatIsWrittenInto)
{
    const int w = 1203, h = 701;
    struct Row
    {
        const char *name;
        QImage offered;
        bool used;
    };
    Row rows[] = {
        {"fits", QImage(w, h, QImage::Format_Grayscale8), true},
        {"turned_size", QImage(h, w, QImage::Format_Grayscale8), false},
        {"one_row_short", QImage(w, h - 1, QImage::Format_Grayscale8), false},
        {"other_format", QImage(w, h, QImage::Format_Indexed8), false},
        {"none", QImage(), false},
    };
    const QImage mono = stripes(w, h);
    for (Row &row : rows) {
        SCOPED_TRACE(row.name);
        const uchar *offeredBits = row.offered.isNull() ? nullptr : row.offered.constBits();
        RasterKitImage image;
        image.setImage(mono);
        // Handed over as a reservation hands it: no other holder shares its pixels.
        ASSERT_EQ(grayScale(image, 8, std::move(row.offered)), Success);
        const QImage &grey = image.image();
        ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
        ASSERT_EQ(grey.size(), mono.size());
        EXPECT_EQ(grey.constBits() == offeredBits, row.used);
        EXPECT_EQ(firstWrongPixel(grey, mono), "");
    }
}

TEST(GreyIntoReservedPicture, ReservationHandsOverOneSheetSizedPicture)
{
    PictureReservation sheet(4000, 3000, QImage::Format_Grayscale8);
    const QImage taken = sheet.take();
    EXPECT_EQ(taken.size(), QSize(4000, 3000));
    EXPECT_EQ(taken.format(), QImage::Format_Grayscale8);
    EXPECT_TRUE(sheet.take().isNull());

    struct Row
    {
        const char *name;
        int width, height;
    };
    const Row nothing[] = {{"small", 300, 200}, {"no_area", 0, 3000}, {"past_the_caps", 1 << 19, 4}};
    for (const Row &row : nothing) {
        SCOPED_TRACE(row.name);
        PictureReservation r(row.width, row.height, QImage::Format_Grayscale8);
        EXPECT_TRUE(r.take().isNull());
    }
}
