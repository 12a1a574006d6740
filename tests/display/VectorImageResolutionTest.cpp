// Invariants under test: the automatic resolution (FDPI), the zoom limit (MaxZoom) and the bitmap
// size of the PDF page image follow the fixed arithmetic (pixel target 10000, ratio above 10
// becomes 8, multiples of 72, at most 792, zoom limit from the previous picture capped at 400),
// including the E-size and letter sheets.

#include "VectorImageFixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace pdffixtures;
using namespace pagefixtures;

namespace {

TEST(VectorImageResolution, AutomaticChoiceTable)
{
    struct Case
    {
        const char *name;
        double w, h;
        int rotation, ppi;
        int dpi;
        double maxZoom;
        int bmpW, bmpH;
    };
    const Case cases[] = {
        // ratio 10000 / 3456; nearest(208.33) = 208 brought down to 144.
        {"ANSI E sheet", 2592, 3456, 0, 96, 144, 217.01, 5184, 6912},
        // ratio 12.6 becomes 8.
        {"letter", 612, 792, 0, 96, 576, 600, 4896, 6336},
        {"letter turned 90", 612, 792, 90, 96, 576, 600, 6336, 4896},
        {"letter turned 270", 612, 792, 270, 96, 576, 600, 6336, 4896},
        {"letter turned 180", 612, 792, 180, 96, 576, 600, 4896, 6336},
        {"letter on a 144 ppi screen", 612, 792, 0, 144, 576, 400, 4896, 6336},
        // ratio 10000 / 2592 = 3.858: 289.35 % -> nearest(277.78) = 278 -> 216.
        {"ARCH D sheet", 2592, 1728, 0, 96, 216, 289.35, 7776, 5184},
        // ratio exactly 10 stays 10.
        {"ratio 10", 1000, 500, 0, 96, 720, 750, 10000, 5000},
        // ratio 9.09: 681.82 % -> nearest(654.55) = 655 -> 648.
        {"ratio between 8 and 10", 1100, 100, 0, 96, 648, 681.82, 9900, 900},
        // ratio 1.5: 112.5 % -> 108 -> below 72 multiples -> raised to 72.
        {"zero-size box", 0, 0, 0, 96, 72, 112.5, 0, 0},
        // a huge sheet: ratio 0.69 -> 52.08 % -> 50 -> 72.
        {"200 inch sheet", 14400, 3000, 0, 96, 72, 52.08, 14400, 3000},
        // fractional sizes are rounded before the ratio and rounded up for the bitmap.
        {"fractional A4", 595.28, 841.89, 0, 96, 576, 600, 4763, 6736},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TZavPageResolution r = TZavVectorImage::AutomaticResolution(c.w, c.h, c.rotation, c.ppi);
        EXPECT_EQ(r.DPI, c.dpi);
        EXPECT_DOUBLE_EQ(r.MaxZoom, c.maxZoom);
        QSize s = TZavVectorImage::RenderedSize(c.w, c.h, c.rotation, r.DPI);
        EXPECT_EQ(s, QSize(c.bmpW, c.bmpH));
    }
}

TEST(VectorImageResolution, ZoomLimitTable)
{
    struct Case
    {
        int w, h;
        double before, after;
    };
    const Case cases[] = {
        {0, 0, 217.01, 217.01}, // no picture yet: the automatic choice stands
        {5184, 0, 217.01, 217.01}, // empty product
        {5184, 6912, 217.01, 400}, // 262144 / 6912 = 37.93 -> 3793 -> capped at 400
        {100000, 10, 600, 262}, // 2.62144 -> 2.62 -> 262
        {262144, 1, 600, 100}, // exactly 1
        {65536, 100, 50, 400}, // exactly 4 -> 400
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(TZavVectorImage::ZoomLimit(c.w, c.h, c.before), c.after) << c.w << "x" << c.h;
}

TEST(VectorImageResolution, ControlReportsTheScreenResolutionItChoosesWith)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(pageWithLine(612, 792, 72, 72, 540, 720)));
    const QScreen *screen = c.img.screen() ? c.img.screen() : QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(c.img.ScreenPixelsPerInch(), qRound(screen->logicalDotsPerInch()));
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false)) << c.img.ErrorMsg().toStdString();
    EXPECT_EQ(c.img.DPI(), TZavVectorImage::AutomaticResolution(612, 792, 0, c.img.ScreenPixelsPerInch()).DPI);
}

} // namespace
