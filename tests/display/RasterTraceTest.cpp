// Invariants of tracing ink on a raster bitmap:
// - colours convert to hue (degrees), saturation and value (percent) as the formulas give,
//   greys having the hue of sector -1 (300 degrees);
// - ink is what lies far enough from the background in hue, saturation and value;
// - a trace along a line reaches the end, keeps points a step apart and ends on the end point;
//   without ink at the start or the end it says which; the viewer answers "not found" far from ink.
#include "display/RasterTrace.h"
#include "ViewerFixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace viewerfixtures;

TEST(RasterTrace, ColoursConvertToHueSaturationAndValue)
{
    struct Case
    {
        const char *name;
        rtl::TColor color;
        double hue, sat, val;
    };
    const Case cases[] = {
        {"red", 0x0000FF, 0, 100, 100},    {"green", 0x00FF00, 120, 100, 100},
        {"blue", 0xFF0000, 240, 100, 100}, {"white", 0xFFFFFF, 300, 0, 100},
        {"black", 0x000000, 300, 0, 0},    {"dark orange", 0x00407F, 30.236, 100, 49.804},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const THSV h = ColorToHSV(c.color);
        EXPECT_NEAR(h.Hue, c.hue, 0.01);
        EXPECT_NEAR(h.Sat, c.sat, 0.01);
        EXPECT_NEAR(h.Val, c.val, 0.01);
    }
}

TEST(RasterTrace, FollowsALineFromStartToEnd)
{
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(20, 100, 120, 100);
        p.drawLine(120, 100, 200, 40);
    }
    RasterTracer tracer(img, rtl::clWhite);
    EXPECT_TRUE(tracer.IsInk(50, 100));
    EXPECT_FALSE(tracer.IsInk(50, 120));
    std::vector<QPoint> points;
    const int result = tracer.Trace(TZavRealPoint{20, 100}, TZavRealPoint{60, 100}, TZavRealPoint{200, 40}, 10, points);
    EXPECT_EQ(result, 0);
    ASSERT_GE(points.size(), 10u);
    EXPECT_LE((points.front() - QPoint(20, 100)).manhattanLength(), 2);
    EXPECT_LE((points.back() - QPoint(200, 40)).manhattanLength(), 3);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tracer.IsInk(points[i].x(), points[i].y()));
    }

    EXPECT_EQ(tracer.Trace(TZavRealPoint{20, 180}, TZavRealPoint{60, 180}, TZavRealPoint{200, 40}, 10, points), 1);
    EXPECT_EQ(tracer.Trace(TZavRealPoint{20, 100}, TZavRealPoint{60, 100}, TZavRealPoint{280, 180}, 10, points), 2);
}

TEST(RasterTrace, TheViewerFindsInkNearAPointOrAnswersNotFound)
{
    RasterSheet s(QSize(1000, 800), QSize(500, 400));
    auto &v = s.viewer;
    v.ZoomCenter(500, 400, 100);
    // The grid line at x = 500..501; 9 screen pixels at 100 % reach it from x = 492, on the
    // ring of radius 8 around the point.
    const QPoint found = v.FindTracePoint(492, 450, rtl::clWhite);
    EXPECT_EQ(found.x(), 500);
    EXPECT_LE(std::abs(found.y() - 450), 8);
    EXPECT_EQ(v.FindTracePoint(450, 450, rtl::clWhite), TraceNotFound);
    EXPECT_EQ(v.GetColor(v.PointDrawingToScreen(TZavRealPoint{500, 450})), rtl::TColor(0));
    EXPECT_EQ(v.GetColor(v.PointDrawingToScreen(TZavRealPoint{450, 450})), rtl::TColor(0xFFFFFF));
}
