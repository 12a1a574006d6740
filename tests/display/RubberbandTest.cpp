// Invariants of the rubber band:
// - drawing a band and taking it off gives every pixel back (on a plain canvas and on a viewer's
//   frame), whatever its count, snap square, colour or width;
// - asking twice for the same band leaves exactly one on the canvas;
// - a count of 0 with the snap flag draws only the square around the pointer's point;
// - a new colour or width first takes the band off in the old pen;
// - a disabled band still comes off but draws nothing new.
#include "ViewerFixtures.h"
#include "display/ZavRubberband.h"
#include "platform/paint/XorOverlay.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace viewerfixtures;

namespace {

struct Board
{
    paint::XorOverlay overlay;
    TZavRubberband band;
    QImage blank;
    Board()
    {
        QImage picture(200, 150, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int x = 0; x < 200; x += 7)
            for (int y = 0; y < 150; ++y)
                picture.setPixel(x, y, qRgb(x, y, 90));
        overlay.reset(picture);
        blank = overlay.image().copy();
        band.setCanvas(&overlay.canvas());
        band.OnGetScaledPoint = [](double x, double y, QPoint &p, QObject *) { p = QPoint(int(x), int(y)); };
    }
    int changed()
    {
        const QImage &now = overlay.image();
        int n = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                n += now.pixel(x, y) != blank.pixel(x, y);
        return n;
    }
};

const TZavRealPoint A{20, 30}, B{150, 100}, C{40, 120};

} // namespace

TEST(Rubberband, DrawingAndTakingOffRestoresEveryPixel)
{
    struct Case
    {
        const char *name;
        int count;
        bool snap;
        rtl::TColor color;
        int width;
    };
    const Case cases[] = {
        {"one segment", 1, false, rtl::clBlack, 1},     {"area band", 2, false, rtl::clBlack, 1},
        {"with snap square", 2, true, rtl::clBlack, 1}, {"red", 2, true, rtl::clRed, 1},
        {"wide pen", 2, true, rtl::clBlue, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        b.band.setLineColor(c.color);
        b.band.setLineWidth(c.width);
        b.band.Rubberband(A, B, C, true, c.snap, c.count);
        EXPECT_TRUE(b.band.RubberBandOn());
        EXPECT_GT(b.changed(), 0);
        b.band.BandOff();
        EXPECT_FALSE(b.band.RubberBandOn());
        EXPECT_EQ(b.changed(), 0);
    }
}

TEST(Rubberband, TheSameBandTwiceIsOneBand)
{
    Board b;
    b.band.Rubberband(A, B, C, true, false, 2);
    const QImage once = b.overlay.image().copy();
    b.band.Rubberband(A, B, C, true, false, 2);
    EXPECT_EQ(b.overlay.image(), once);
    // Moving on erases the old band and draws the new one.
    b.band.Rubberband(A, TZavRealPoint{100, 40}, C, true, false, 2);
    b.band.BandOff();
    EXPECT_EQ(b.changed(), 0);
    b.band.BandOff();
    EXPECT_EQ(b.changed(), 0);
}

TEST(Rubberband, CountZeroWithSnapDrawsOnlyTheSquare)
{
    Board b;
    b.band.Rubberband(A, B, C, true, true, 0);
    const QImage &img = b.overlay.image();
    // The square's corners around B, half-size 5; nothing on the line from A towards B.
    EXPECT_NE(img.pixel(145, 95), b.blank.pixel(145, 95));
    EXPECT_NE(img.pixel(155, 105), b.blank.pixel(155, 105));
    EXPECT_EQ(img.pixel(85, 65), b.blank.pixel(85, 65));
    EXPECT_EQ(b.changed(), 40);
}

TEST(Rubberband, AColourChangeTakesTheBandOffInTheOldColour)
{
    Board b;
    b.band.setLineColor(rtl::clRed);
    b.band.Rubberband(A, B, C, true, false, 2);
    b.band.setLineColor(rtl::clBlue);
    EXPECT_FALSE(b.band.RubberBandOn());
    EXPECT_EQ(b.changed(), 0);
    b.band.Rubberband(A, B, C, true, false, 2);
    b.band.setLineWidth(2);
    EXPECT_EQ(b.changed(), 0);
}

TEST(Rubberband, DisabledBandComesOffAndDrawsNothing)
{
    Board b;
    b.band.Rubberband(A, B, C, true, false, 2);
    b.band.setEnabled(false);
    b.band.Rubberband(A, TZavRealPoint{90, 10}, C, true, false, 2);
    EXPECT_FALSE(b.band.RubberBandOn());
    EXPECT_EQ(b.changed(), 0);
}

TEST(Rubberband, WithoutAConversionEveryPointIsTheOrigin)
{
    TZavRubberband band;
    EXPECT_EQ(band.OffsetScalePoint(10, 20), QPoint(0, 0));
    // No canvas: nothing drawn, nothing fails.
    band.Rubberband(A, B, C, true, true, 2);
    band.BandOff();
}

TEST(Rubberband, ErasesExactlyOnAViewersFrame)
{
    RasterSheet sheet(QSize(1200, 900), QSize(500, 400));
    sheet.viewer.PaintBox()->repaint();
    const QImage before = sheet.viewer.PaintBox()->Frame().copy();
    TZavRubberband band;
    band.setCanvas(sheet.viewer.DrawCanvas());
    band.OnGetScaledPoint = [&](double x, double y, QPoint &p, QObject *) {
        p = sheet.viewer.PointDrawingToScreen(TZavRealPoint{x, y});
    };
    band.Rubberband(TZavRealPoint{100, 100}, TZavRealPoint{900, 700}, TZavRealPoint{300, 800}, true, true, 2);
    QCoreApplication::processEvents();
    EXPECT_NE(sheet.viewer.PaintBox()->Frame(), before);
    band.BandOff();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.viewer.PaintBox()->Frame(), before);
}
