// Invariants of the raster view arithmetic (no widgets):
// - a fit fills the area with the whole bitmap, the rounded destination deciding the zoom, and
//   centres it; a bitmap without two pixels to measure across leaves the map untouched;
// - screen -> drawing -> screen gives the pixel back exactly, and drawing -> screen -> drawing
//   stays within half a screen pixel, at every zoom;
// - zooming about a drawing point keeps that point where it was on screen;
// - pan steps never pull an edge lying beyond the area inside it, and an axis where the picture
//   fits does not move; automatic scrolling stops at the picture's edge;
// - the scroll bars' ranges, pages and positions follow the destination rectangle.
#include "display/RasterViewMap.h"

#include <gtest/gtest.h>

namespace {

RasterViewMap fitted(QSize bitmap, QSize box)
{
    RasterViewMap m;
    m.Box = box;
    EXPECT_TRUE(m.Fit(bitmap));
    return m;
}

} // namespace

TEST(RasterViewMap, FitTakesTheRoundedDestinationForTheZoomAndCentres)
{
    struct Case
    {
        const char *name;
        QSize bitmap, box;
        QRect dest;
        double zoom;
    };
    const Case cases[] = {
        {"wide sheet in a square", {2000, 1000}, {500, 500}, MakeTRect(0, 125, 499, 374), 499.0 / 1999},
        {"tall sheet in a wide area", {1000, 3000}, {1920, 1080}, MakeTRect(780, 0, 1139, 1079), 359.0 / 999},
        {"E-size scan at 1920 x 1080", {14400, 10800}, {1920, 1080}, MakeTRect(240, 0, 1679, 1079), 1439.0 / 14399},
        // The rounded size is one pixel short of the area: the zoom follows it.
        {"area the picture's size", {501, 251}, {500, 250}, MakeTRect(0, 0, 499, 249), 0.998},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterViewMap m = fitted(c.bitmap, c.box);
        EXPECT_EQ(m.PictureRect, MakeTRect(0, 0, c.bitmap.width() - 1, c.bitmap.height() - 1));
        EXPECT_EQ(m.DestRect, c.dest);
        EXPECT_DOUBLE_EQ(m.Zoom, c.zoom);
    }
}

TEST(RasterViewMap, FitLeavesTheMapAloneWithoutTwoPixelsEachWay)
{
    for (QSize bitmap : {QSize(1, 1), QSize(0, 500), QSize(500, 0), QSize(1, 500)}) {
        SCOPED_TRACE(bitmap.width() * 10000 + bitmap.height());
        RasterViewMap m;
        m.Box = QSize(500, 500);
        m.DestRect = MakeTRect(3, 4, 5, 6);
        m.Zoom = 0.5;
        EXPECT_FALSE(m.Fit(bitmap));
        EXPECT_EQ(m.DestRect, MakeTRect(3, 4, 5, 6));
        EXPECT_EQ(m.Zoom, 0.5);
    }
}

TEST(RasterViewMap, ConversionsAreExactBothWaysAtEveryZoom)
{
    RasterViewMap m = fitted({14400, 10800}, {1920, 1080});
    for (double percent : {10.0, 33.3, 50.0, 100.0, 137.5, 250.0, 400.0}) {
        SCOPED_TRACE(percent);
        m.ZoomAbout(TZavRealPoint{7000.25, 5000.75}, percent);
        for (QPoint p : {QPoint(0, 0), QPoint(1919, 1079), QPoint(960, 540), QPoint(17, 1003)}) {
            const TZavRealPoint d = m.ScreenToDrawing(p);
            EXPECT_EQ(m.DrawingToScreen(d.X, d.Y), p);
        }
        for (TZavRealPoint d : {TZavRealPoint{7000, 5000}, TZavRealPoint{7123.5, 4987.25}}) {
            const QPoint s = m.DrawingToScreen(d.X, d.Y);
            const TZavRealPoint back = m.ScreenToDrawing(s);
            EXPECT_LE(std::abs(back.X - d.X) * m.Zoom, 0.5 + 1e-9);
            EXPECT_LE(std::abs(back.Y - d.Y) * m.Zoom, 0.5 + 1e-9);
        }
    }
    RasterViewMap none;
    EXPECT_EQ(none.ScreenToDrawing(QPoint(40, 50)), (TZavRealPoint{0, 0}));
}

TEST(RasterViewMap, ZoomingKeepsTheCentrePointOnScreen)
{
    RasterViewMap m = fitted({2000, 1000}, {500, 500});
    const TZavRealPoint c{1500, 300};
    const QPoint before = m.DrawingToScreen(c.X, c.Y);
    for (double percent : {50.0, 120.0, 300.0, 30.0}) {
        SCOPED_TRACE(percent);
        m.ZoomAbout(c, percent);
        const QPoint after = m.DrawingToScreen(c.X, c.Y);
        EXPECT_LE(std::abs(after.x() - before.x()), 1);
        EXPECT_LE(std::abs(after.y() - before.y()), 1);
        EXPECT_NEAR(m.Zoom * 100, percent, 100.0 / 1999 + 0.01);
        // The destination keeps the picture's proportions to within the correction's rounding.
        EXPECT_LE(std::abs(TRectWidth(m.DestRect) - TRectHeight(m.DestRect) * 1999.0 / 999), 1.5);
    }
}

TEST(RasterViewMap, AspectCorrectionWidensAboutTheMiddle)
{
    const QRect picture = MakeTRect(0, 0, 200, 100);
    // Wanted width 2 x 50 = 100 for a 40-wide rectangle: left moves by Round(30) and right by
    // Trunc(30 / 2) of what is left.
    EXPECT_EQ(RasterViewMap::AspectCorrected(MakeTRect(100, 0, 140, 50), picture), MakeTRect(70, 0, 155, 50));
    // Within a pixel of the proportions nothing moves.
    EXPECT_EQ(RasterViewMap::AspectCorrected(MakeTRect(0, 0, 101, 50), picture), MakeTRect(0, 0, 101, 50));
}

TEST(RasterViewMap, MousePanStepsStopAtTheEdges)
{
    struct Case
    {
        const char *name;
        QRect dest;
        QPoint drag, step;
    };
    const Case cases[] = {
        {"left edge 5 px outside, dragged right", MakeTRect(-5, -100, 994, 899), {20, 0}, {5, 0}},
        {"right edge 3 px outside, dragged left", MakeTRect(-600, -100, 502, 899), {-20, 0}, {-3, 0}},
        {"room on both sides", MakeTRect(-100, -100, 899, 899), {-20, 30}, {-20, 30}},
        {"fits across: no horizontal move", MakeTRect(10, -100, 400, 899), {25, -7}, {0, -7}},
        {"fits both ways", MakeTRect(10, 10, 400, 300), {25, -7}, {0, 0}},
        {"top edge 2 px outside, dragged down", MakeTRect(-100, -2, 899, 899), {0, 9}, {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterViewMap m;
        m.Box = QSize(500, 500);
        m.DestRect = c.dest;
        EXPECT_EQ(m.MousePanStep(c.drag.x(), c.drag.y()), c.step);
    }
}

TEST(RasterViewMap, AutoScrollStepsAreATwentiethAndStopAtTheEdge)
{
    struct Case
    {
        const char *name;
        QRect dest;
        TZavScrollMode mode;
        QPoint step;
    };
    const Case cases[] = {
        {"right, far to go", MakeTRect(-100, -100, 1999, 1999), ScrollBit(sm_Right), {-25, 0}},
        {"right, 4 px to go", MakeTRect(-100, -100, 503, 1999), ScrollBit(sm_Right), {-4, 0}},
        {"right at the edge", MakeTRect(-100, -100, 499, 1999), ScrollBit(sm_Right), {0, 0}},
        {"left wins over right", MakeTRect(-100, -100, 1999, 1999), ScrollBit(sm_Left) | ScrollBit(sm_Right), {25, 0}},
        {"left, 7 px to go", MakeTRect(-7, -100, 1999, 1999), ScrollBit(sm_Left), {7, 0}},
        {"down and up", MakeTRect(-100, -10, 1999, 1999), ScrollBit(sm_Down) | ScrollBit(sm_Up), {0, 10}},
        {"down", MakeTRect(-100, -10, 1999, 1999), ScrollBit(sm_Down), {0, -25}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterViewMap m;
        m.Box = QSize(500, 500);
        m.DestRect = c.dest;
        EXPECT_EQ(m.AutoScrollStep(c.mode), c.step);
    }
}

TEST(RasterViewMap, ScrollBarsFollowTheDestination)
{
    struct Case
    {
        const char *name;
        QRect dest;
        RasterScrollBarLayout bar;
    };
    const Case cases[] = {
        {"fits: disabled", MakeTRect(0, 0, 499, 300), {false}},
        {"zoomed in, scrolled 300", MakeTRect(-300, 0, 1699, 300), {true, 0, 1999, 500, 50, 5, 300}},
        {"picture right of the start", MakeTRect(20, 0, 1019, 300), {true, 20, 999, 500, 50, 5, 0}},
        {"picture end inside the area", MakeTRect(-800, 0, 399, 300), {true, -101, 1199, 500, 50, 5, 699}},
        {"little to scroll", MakeTRect(-10, 0, 519, 300), {true, 0, 529, 500, 29, 2, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterViewMap m;
        m.Box = QSize(500, 500);
        m.DestRect = c.dest;
        const RasterScrollBarLayout b = m.ScrollBar(true);
        EXPECT_EQ(b.Enabled, c.bar.Enabled);
        if (!c.bar.Enabled)
            continue;
        EXPECT_EQ(b.Tag, c.bar.Tag);
        EXPECT_EQ(b.Max, c.bar.Max);
        EXPECT_EQ(b.PageSize, c.bar.PageSize);
        EXPECT_EQ(b.LargeChange, c.bar.LargeChange);
        EXPECT_EQ(b.SmallChange, c.bar.SmallChange);
        EXPECT_EQ(b.Position, c.bar.Position);
    }
}

TEST(RasterViewMap, ScrollStepsAreCutAtThePictureEdge)
{
    RasterViewMap m;
    m.Box = QSize(500, 500);
    m.DestRect = MakeTRect(-30, -500, 520, 999);
    EXPECT_EQ(m.ScrollStep(true, true, 50), 30);
    EXPECT_EQ(m.ScrollStep(true, false, 50), -21);
    EXPECT_EQ(m.ScrollStep(false, true, 50), 50);
    EXPECT_EQ(m.ScrollStep(false, false, 5), -5);
    m.DestRect = MakeTRect(0, 0, 499, 499);
    EXPECT_EQ(m.ScrollStep(true, true, 50), 0);
    EXPECT_EQ(m.ScrollStep(true, false, 50), 0);
}
