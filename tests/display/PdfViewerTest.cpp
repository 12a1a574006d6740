// Invariants of the PDF viewer on a two-layer page the test writes (a horizontal "Walls" line
// and a vertical "Ducts" line, rendered at 72 dots per inch so drawing pixels are points):
// - zooms stay between half the fitting zoom and the image's limit; wheel clicks together make
//   one zoom; automatic scrolling steps a twentieth of the view and stops at the picture's edge;
// - the snap index holds the visible entity points by screen pixel: a pointer within the find
//   radius of one snaps to it and reports its entity, farther away it answers the plain
//   converted point; a stale index snaps to nothing; hidden layers are not in the index, and
//   hiding a layer drops the index built with it;
// - a kind of takeoff or a strictness that indexes other kinds of entity leaves the index stale,
//   one that indexes the same kinds keeps it;
// - the layer text is extended with "1" and shows or hides each layer by its character;
// - the highlight is drawn once per entity and drawn again (erased) when the pointer leaves it;
// - the working entity's points are reported in order with their first and last flags;
// - a raster page offers no snapping and answers the plain point.
#include "ViewerFixtures.h"
#include "display/ZavLayerPanel_II.h"

#include <QBuffer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace viewerfixtures;

namespace {

// Drawing points of the fixture's line ends: Walls (50, 150)-(350, 150), Ducts (200, 20)-(200, 180).
constexpr TZavRealPoint WallsLeft{50, 150}, WallsRight{350, 150}, DuctsTop{200, 20}, DuctsBottom{200, 180};

struct Snap
{
    TZavRealPoint point;
    QString entity;
};

Snap probe(TZavAdvVectorViewer &v, QPoint at)
{
    QString units = "x";
    const cad::TFPoint p = v.GetDrawingCoords(at.x(), at.y(), units);
    EXPECT_TRUE(units.isEmpty());
    return Snap{TZavRealPoint{p.X, p.Y}, v.EntityType()};
}

int darkness(const QImage &img, int x, int y)
{
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.valid(x + dx, y + dy))
                darkest = std::min(darkest, qGray(img.pixel(x + dx, y + dy)));
    return darkest;
}

} // namespace

TEST(PdfViewer, SnapIndexProbes)
{
    PdfSheet s;
    ASSERT_TRUE(s.loaded) << s.image.ErrorMsg().toStdString();
    auto &v = s.viewer;
    ASSERT_TRUE(v.SupportsEntitySnap());
    v.BuildSnapMatrix();
    ASSERT_TRUE(v.SnapMatrixValid());
    const int R = v.SnapMatrix().FindRadius();
    const QPoint wl = v.PointDrawingToScreen(WallsLeft);
    const QPoint db = v.PointDrawingToScreen(DuctsBottom);
    struct Case
    {
        const char *name;
        QPoint at;
        bool snaps;
        TZavRealPoint point;
    };
    const Case cases[] = {
        {"on a line end", wl, true, WallsLeft},
        {"near a line end", wl + QPoint(5, 4), true, WallsLeft},
        {"the radius away", wl + QPoint(R, 0), true, WallsLeft},
        {"one pixel past the radius", wl - QPoint(R + 1, 0), false, {}},
        {"nearer the duct's end than the wall's", db + QPoint(-3, 2), true, DuctsBottom},
        {"the other ends", v.PointDrawingToScreen(WallsRight) + QPoint(0, -7), true, WallsRight},
        {"the duct's top", v.PointDrawingToScreen(DuctsTop) + QPoint(2, 2), true, DuctsTop},
        {"midway along a line: only ends are indexed", v.PointDrawingToScreen(TZavRealPoint{125, 150}), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Snap got = probe(v, c.at);
        if (c.snaps) {
            EXPECT_EQ(got.point, c.point);
            EXPECT_EQ(got.entity, "Polyline Entity");
            EXPECT_EQ(v.EntityCount(), 2);
        } else {
            EXPECT_EQ(got.point, v.PointScreenToDrawing(c.at));
            EXPECT_EQ(got.entity, "No Entity Selected");
            EXPECT_EQ(v.EntityCount(), 0);
        }
    }
    // After a view change the old index would put the points elsewhere: nothing snaps until it
    // is built again.
    v.ZoomCenter(200, 100, 200);
    EXPECT_FALSE(v.SnapMatrixValid());
    const QPoint moved = v.PointDrawingToScreen(DuctsBottom);
    EXPECT_EQ(probe(v, wl).entity, "No Entity Selected");
    EXPECT_EQ(probe(v, moved).entity, "No Entity Selected");
    v.BuildSnapMatrix();
    EXPECT_EQ(probe(v, moved).point, DuctsBottom);
}

// Another page of the same size lands on the same pixels at the same zoom, so nothing about the
// view tells the old index from a new one: the page itself must. Likewise a viewer made larger
// about an unmoved picture.
TEST(PdfViewer, AnotherPageShownInTheSameViewIsIndexedAfresh)
{
    PdfSheet s;
    ASSERT_TRUE(s.loaded);
    auto &v = s.viewer;
    v.BuildSnapMatrix();
    const QRect dest = v.DestRect();
    // The same page with its wall 40 points lower (written in as many bytes, so the file's
    // offsets hold).
    QByteArray moved = TwoLayerPdf();
    moved.replace("50 50 m 350 50 l", "50 10 m 350 10 l");
    QBuffer buf(&moved);
    buf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(s.image.LoadPDFStream(&buf, 1));
    s.image.UpdateDPI(72, 72);
    ASSERT_TRUE(s.image.QuickPDFToBitmap(true, true));
    ASSERT_EQ(v.DestRect(), dest);
    EXPECT_FALSE(v.SnapMatrixValid());
    EXPECT_EQ(probe(v, v.PointDrawingToScreen(WallsLeft)).entity, "No Entity Selected")
        << "the first page's wall is not on this one";
    v.BuildSnapMatrix();
    const TZavRealPoint newWallsLeft{50, 190};
    const Snap got = probe(v, v.PointDrawingToScreen(newWallsLeft) + QPoint(3, 3));
    EXPECT_EQ(got.point, newWallsLeft);
    EXPECT_EQ(got.entity, "Polyline Entity");

    // A viewer made larger about the same picture shows pixels the index never covered.
    const QRect kept = v.DestRect();
    v.resize(v.width() + 200, v.height());
    ASSERT_EQ(v.DestRect(), kept);
    EXPECT_FALSE(v.SnapMatrixValid());
}

TEST(PdfViewer, TheIndexGoesStaleWhenItWouldHoldOtherKindsOfEntity)
{
    struct Row
    {
        const char *name;
        int strictness;
        TViewerTakeoffMode mode;
        // Then changed to these.
        int newStrictness;
        TViewerTakeoffMode newMode;
        bool stale;
    };
    const Row rows[] = {
        {"strict count to strict length", 2, tm_Point, 2, tm_Line, true},
        {"strict count to recommended count", 2, tm_Point, 1, tm_Point, true},
        {"strict area to strict length", 2, tm_Area, 2, tm_Line, true},
        {"recommended count to recommended length", 1, tm_Point, 1, tm_Line, false},
        {"recommended length to relaxed length", 1, tm_Line, 0, tm_Line, false},
        {"strict length to strict length", 2, tm_Line, 2, tm_Line, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PdfSheet s;
        auto &v = s.viewer;
        v.setSelectEntity(row.strictness);
        v.setTakeoffMode(row.mode);
        v.BuildSnapMatrix();
        ASSERT_TRUE(v.SnapMatrixValid());
        v.setSelectEntity(row.newStrictness);
        v.setTakeoffMode(row.newMode);
        EXPECT_EQ(v.SnapMatrixValid(), !row.stale);
        // Built again, the index holds the wall line each new state snaps to.
        v.BuildSnapMatrix();
        EXPECT_EQ(probe(v, v.PointDrawingToScreen(WallsLeft)).entity, "Polyline Entity");
    }
}

TEST(PdfViewer, TheIndexIsBuiltAQuarterSecondAfterAPaint)
{
    PdfSheet s;
    auto &v = s.viewer;
    v.setEnableResizeTimer(true);
    EXPECT_FALSE(v.SnapMatrixValid());
    v.PaintBox()->repaint();
    EXPECT_TRUE(v.SnapMatrixTimer()->isActive());
    EXPECT_EQ(v.SnapMatrixTimer()->interval(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.SnapMatrixValid(); }, 3000));
}

TEST(PdfViewer, LayerTextShowsAndHidesLayers)
{
    PdfSheet s;
    auto &v = s.viewer;
    ASSERT_EQ(v.LayerCount(), 2);
    EXPECT_TRUE(v.HasLayers());
    EXPECT_EQ(v.getLayerName(1), "Walls");
    EXPECT_EQ(v.getLayerName(2), "Ducts");
    QString text;
    v.UpdateLayersVisible(text);
    EXPECT_EQ(text, "111");
    // The index built with the walls shown goes with them: nothing snaps onto the hidden walls,
    // not even before the view changes and the index is built again.
    v.BuildSnapMatrix();
    ASSERT_TRUE(v.SnapMatrixValid());
    text = "10";
    v.UpdateLayersVisible(text);
    EXPECT_EQ(text, "101");
    const int walls = v.GetPDFOCGItemID(1), ducts = v.GetPDFOCGItemID(2);
    EXPECT_FALSE(v.getLayerVisible(walls));
    EXPECT_TRUE(v.getLayerVisible(ducts));
    EXPECT_FALSE(v.SnapMatrixValid());
    EXPECT_EQ(probe(v, v.PointDrawingToScreen(WallsLeft)).entity, "No Entity Selected");

    // Hidden walls are neither drawn nor snapped to.
    ASSERT_TRUE(s.image.QuickPDFToBitmap(true, false));
    const QImage &bmp = s.image.DrawingBitmap();
    EXPECT_EQ(darkness(bmp, 100, 150), 255);
    EXPECT_LT(darkness(bmp, 200, 100), 100);
    v.BuildSnapMatrix();
    const QPoint wl = v.PointDrawingToScreen(WallsLeft);
    EXPECT_EQ(probe(v, wl).entity, "No Entity Selected");
    EXPECT_EQ(probe(v, v.PointDrawingToScreen(DuctsTop)).point, DuctsTop);

    text = "111";
    v.UpdateLayersVisible(text);
    EXPECT_TRUE(v.getLayerVisible(walls));
    ASSERT_TRUE(s.image.QuickPDFToBitmap(true, false));
    EXPECT_LT(darkness(s.image.DrawingBitmap(), 100, 150), 100);
    v.BuildSnapMatrix();
    EXPECT_EQ(probe(v, wl).point, WallsLeft);
}

TEST(PdfViewer, DrawingInfoNamesTheKindAndCountsLayersAndEntities)
{
    PdfSheet s;
    const QString info = s.viewer.DrawingInfo();
    EXPECT_TRUE(info.startsWith("File: , Page: 1\n\nVector PDF\n\nRotation: ")) << info.toStdString();
    EXPECT_TRUE(info.endsWith("Dpi(V): 72\nLayers:   2\nEntities: 2\n")) << info.toStdString();
}

TEST(PdfViewer, ZoomsStayWithinTheLimits)
{
    PdfSheet s;
    auto &v = s.viewer;
    s.image.setMaxZoom(300);
    const double fit = v.Scale();
    EXPECT_NEAR(v.MinZoom(), fit / 2, 1e-9);
    v.ZoomCenter(200, 100, 1000);
    EXPECT_NEAR(v.Scale(), 300, 0.5);
    v.ZoomCenter(200, 100, 1);
    EXPECT_NEAR(v.Scale(), fit / 2, 0.5);
    // Five clicks out at once would go below the least zoom: one zoom, held at the least.
    v.ZoomCenter(200, 100, fit);
    for (int i = 0; i < 5; ++i)
        v.WheelDown(QPoint(300, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.WheelCount() == 0; }, 3000));
    EXPECT_NEAR(v.Scale(), fit / 2, 0.5);
    // Zooming at a screen point is held at the limit too.
    v.ZoomAt(10, 10, 500);
    EXPECT_NEAR(v.Scale(), 300, 0.5);
}

TEST(PdfViewer, AutoScrollStepsATwentiethAndStopsAtTheEdge)
{
    PdfSheet s;
    auto &v = s.viewer;
    v.ZoomCenter(200, 100, 300);
    const QRect start = v.DestRect();
    v.DoAutoScroll(ScrollBit(sm_Right));
    EXPECT_EQ(v.DestRect(), start.translated(-600 / 20, 0));
    for (int i = 0; i < 100; ++i)
        v.DoAutoScroll(ScrollBit(sm_Right) | ScrollBit(sm_Down));
    EXPECT_EQ(v.DestRect().right(), 599);
    EXPECT_EQ(v.DestRect().bottom(), 399);
    v.DoAutoScroll(ScrollBit(sm_Left) | ScrollBit(sm_Right));
    EXPECT_EQ(v.DestRect().right(), 599 + 30);
}

TEST(PdfViewer, HighlightIsDrawnOnceAndErasedWhenThePointerLeaves)
{
    PdfSheet s;
    auto &v = s.viewer;
    std::vector<std::string> drawn;
    v.OnDrawSelectedPoint = [&](const cad::TFPoint &p, QObject *) {
        drawn.push_back("point " + std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)));
    };
    v.OnDrawSelectedLine = [&](const cad::TFPoint &a, const cad::TFPoint &b, QObject *) {
        drawn.push_back("line " + std::to_string(int(a.X)) + "," + std::to_string(int(a.Y)) + " " +
                        std::to_string(int(b.X)) + "," + std::to_string(int(b.Y)));
    };
    v.OnDrawSelectedCurve = [&](const cad::TFPoint &, const cad::TFPoint &, const cad::TFPoint &, const cad::TFPoint &,
                                QObject *) { drawn.push_back("curve"); };
    v.setSelectEntityEnable(true);
    v.BuildSnapMatrix();
    const QPoint wl = v.PointDrawingToScreen(WallsLeft), dt = v.PointDrawingToScreen(DuctsTop);
    probe(v, wl);
    probe(v, wl + QPoint(1, 1));
    EXPECT_EQ(drawn, (std::vector<std::string>{"line 50,150 350,150"}));
    probe(v, dt);
    probe(v, QPoint(5, 390));
    EXPECT_EQ(drawn,
              (std::vector<std::string>{"line 50,150 350,150", "line 50,150 350,150", "line 200,180 200,20",
                                        "line 200,180 200,20"}));
    // In point mode only the selected point is drawn, and another point of the same entity counts.
    drawn.clear();
    v.setTakeoffMode(tm_Point);
    probe(v, dt);
    probe(v, v.PointDrawingToScreen(DuctsBottom));
    EXPECT_EQ(drawn, (std::vector<std::string>{"point 200,20", "point 200,20", "point 200,180"}));
    v.ResetSelectedEntity(true);
    EXPECT_EQ(drawn.back(), "point 200,180");
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_EQ(v.EntityType(), "No Entity Selected");
}

TEST(PdfViewer, WorkingEntityPointsAreReportedInOrder)
{
    PdfSheet s;
    auto &v = s.viewer;
    std::vector<std::string> points;
    v.OnIteratePoint = [&](cad::TFPoint &p, bool first, bool last, int type, QObject *) {
        points.push_back(std::to_string(int(p.X)) + "," + std::to_string(int(p.Y)) + (first ? " first" : "") +
                         (last ? " last" : "") + " " + std::to_string(type));
    };
    v.BuildSnapMatrix();
    probe(v, v.PointDrawingToScreen(DuctsBottom));
    v.SetWorkingEntity();
    v.IterateEntityPoints();
    // The duct was drawn upwards in the page: it starts at its bottom end.
    EXPECT_EQ(points, (std::vector<std::string>{"200,180 first 0", "200,20 last 1"}));
    points.clear();
    v.setTakeoffMode(tm_Point);
    probe(v, v.PointDrawingToScreen(DuctsBottom));
    v.SetWorkingEntity();
    v.IterateEntityPoints();
    EXPECT_EQ(points, (std::vector<std::string>{"200,180 first last 0"}));
}

TEST(PdfViewer, ARasterPageOffersNoSnapping)
{
    RasterSheet s(QSize(800, 600), QSize(400, 300));
    auto &v = s.viewer;
    EXPECT_FALSE(v.SupportsEntitySnap());
    EXPECT_FALSE(v.IsVector());
    v.BuildSnapMatrix();
    EXPECT_FALSE(v.SnapMatrixValid());
    EXPECT_EQ(probe(v, QPoint(100, 100)).point, v.PointScreenToDrawing(QPoint(100, 100)));
    EXPECT_EQ(v.LayerCount(), 0);
    EXPECT_EQ(v.FitScale(),
              100.0 * std::min(double(TRectWidth(v.DestRect())) / 800, TRectHeight(v.DestRect()) / 600.0));
}

// The layer panel reads the page it lists through the viewer the windows place on their forms.
TEST(PdfViewer, TheLayerPanelListsThePageThroughTheViewer)
{
    PdfSheet s;
    TZavLayerPanel_II panel;
    QString visibility = QStringLiteral("111");
    panel.OnGetLayerVisibility = [&](QString &t, QObject *) { t = visibility; };
    panel.OnUpdateLayerVisibility = [&](const QString &t, QObject *) { visibility = t; };
    panel.setPage(1);
    panel.HandlePDFLayers(&s.viewer, visibility, false);
    QStringList names;
    for (int r = 0; r < panel.Grid->rowCount(); ++r)
        names << panel.Grid->Name(r);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ducts"), QStringLiteral("Walls")}));
}
