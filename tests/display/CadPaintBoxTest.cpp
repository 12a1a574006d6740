// Invariants: the CAD paint box maps its source rectangle of the drawing onto its destination
// rectangle with one factor (the width's in raster mode, the larger of width's and height's in CAD
// mode); CAD drawings count Y upwards and raster pages downwards, a turned page runs the drawing's
// X down the page, and every conversion lands the destination's corner where the source's is; a
// source without area or a destination without width leaves the mapping alone; turning twice
// restores the drawing rectangle; a drag pans the source with the pointer.
#include "display/ZavCADPaintBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Mapping
{
    bool raster;
    cad::TFRect source;
    QRect dest;
};

void apply(TZavCADPaintBox &box, const Mapping &m, const cad::TFRect &drawing)
{
    box.setRasterMode(m.raster);
    box.setDestRect(m.dest);
    box.setDrawingRect(drawing);
    box.setSourceRect(m.source);
}

TEST(CadPaintBox, DrawingPointsLandWhereTheMappingPutsThem)
{
    struct Row
    {
        const char *name;
        Mapping mapping;
        double factor;
        TZavRealPoint point;
        bool rotated;
        QPoint screen;
    };
    const cad::TFRect cadSource = cad::MakeFRect(0, 100, 200, 0);
    const cad::TFRect rasterSource = cad::MakeFRect(100, 50, 300, 150);
    const Row rows[] = {
        // The larger of 400 / 200 and 100 / 100.
        {"CAD, the example", {false, cadSource, MakeTRect(0, 0, 400, 100)}, 2, {50, 50}, false, {100, 100}},
        {"CAD, Y counts up from the source's top",
         {false, cadSource, MakeTRect(0, 0, 400, 100)},
         2,
         {0, 100},
         false,
         {0, 0}},
        {"CAD, a destination away from the corner",
         {false, cadSource, MakeTRect(30, 20, 430, 120)},
         2,
         {50, 50},
         false,
         {130, 120}},
        // Raster mode takes the width's factor alone: 400 / 200.
        {"raster, Y counts down", {true, rasterSource, MakeTRect(0, 0, 400, 400)}, 2, {150, 60}, false, {100, 20}},
        {"raster, offset destination",
         {true, rasterSource, MakeTRect(10, 5, 410, 405)},
         2,
         {150, 60},
         false,
         {110, 25}},
        // A turned raster page: X from the drawing's Y, Y from the distance to the drawing's far
        // edge (the drawing is 1000 high).
        {"raster, turned", {true, rasterSource, MakeTRect(10, 5, 410, 405)}, 2, {900, 120}, true, {50, 105}},
        // A turned CAD page: the drawing turned about its origin, at the destination's corner.
        {"CAD, turned", {false, cadSource, MakeTRect(0, 0, 400, 100)}, 2, {50, -30}, true, {60, 100}},
        {"CAD, turned, offset destination",
         {false, cadSource, MakeTRect(30, 20, 430, 120)},
         2,
         {50, -30},
         true,
         {90, 120}},
        // Halves round to even.
        {"halves round to even",
         {true, cad::MakeFRect(0, 0, 400, 400), MakeTRect(0, 0, 100, 100)},
         0.25,
         {2, 6},
         false,
         {0, 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavCADPaintBox box;
        apply(box, row.mapping, cad::MakeFRect(0, 0, 1000, 1000));
        EXPECT_DOUBLE_EQ(box.CnvFactor(), row.factor);
        EXPECT_EQ(box.PrintDrawingToScreen(row.point, row.rotated), row.screen);
    }
}

// A point's screen position along each axis is where PrintDrawingToScreen puts it, in CAD mode
// (Y up from the source's top) as in raster mode, and converts back to the drawing point it came
// from.
TEST(CadPaintBox, AxisConversionsAgreeWithTheMappingAndGoBack)
{
    struct Row
    {
        const char *name;
        bool raster;
        cad::TFRect source;
        QRect dest;
        double dwgX, dwgY;
        int screenX, screenY;
    };
    const Row rows[] = {
        {"raster, source at the drawing's corner", true, cad::MakeFRect(0, 0, 200, 100), MakeTRect(0, 0, 400, 200), 150,
         60, 300, 120},
        {"raster, source inside the drawing, offset destination", true, cad::MakeFRect(100, 50, 300, 150),
         MakeTRect(10, 5, 410, 405), 150, 60, 110, 25},
        {"CAD, the source's bottom edge", false, cad::MakeFRect(0, 100, 200, 0), MakeTRect(0, 0, 400, 100), 50, 0, 100,
         200},
        {"CAD, the source's top edge", false, cad::MakeFRect(0, 100, 200, 0), MakeTRect(0, 0, 400, 100), 50, 100, 100,
         0},
        {"CAD, offset destination", false, cad::MakeFRect(0, 100, 200, 0), MakeTRect(30, 20, 430, 120), 50, 50, 130,
         120},
        {"CAD, source inside the drawing, offset destination", false, cad::MakeFRect(100, 300, 300, 100),
         MakeTRect(10, 5, 410, 405), 150, 260, 110, 85},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavCADPaintBox box;
        box.resize(500, 500);
        apply(box, {row.raster, row.source, row.dest}, cad::MakeFRect(0, 0, 1000, 1000));
        EXPECT_EQ(box.XDrawingToScreen(row.dwgX, false), row.screenX);
        EXPECT_EQ(box.YDrawingToScreen(row.dwgY, false), row.screenY);
        EXPECT_EQ(QPoint(box.XDrawingToScreen(row.dwgX, false), box.YDrawingToScreen(row.dwgY, false)),
                  box.PrintDrawingToScreen({row.dwgX, row.dwgY}, false));
        EXPECT_DOUBLE_EQ(box.XScreenToDrawing(row.screenX), row.dwgX);
        EXPECT_DOUBLE_EQ(box.YScreenToDrawing(row.screenY), row.dwgY);
    }
}

TEST(CadPaintBox, AMappingWithoutAreaIsIgnored)
{
    struct Row
    {
        const char *name;
        QRect dest;
        cad::TFRect source;
    };
    const Row rows[] = {
        {"no width", MakeTRect(0, 0, 400, 100), cad::MakeFRect(50, 100, 50, 0)},
        {"no height", MakeTRect(0, 0, 400, 100), cad::MakeFRect(0, 40, 200, 40)},
        {"a destination without width", MakeTRect(7, 0, 7, 100), cad::MakeFRect(0, 50, 100, 0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavCADPaintBox box;
        apply(box, {false, cad::MakeFRect(0, 100, 200, 0), MakeTRect(0, 0, 400, 100)}, cad::MakeFRect(0, 100, 200, 0));
        ASSERT_DOUBLE_EQ(box.CnvFactor(), 2);
        box.setDestRect(row.dest);
        box.setSourceRect(row.source);
        EXPECT_EQ(box.SourceRect(), cad::MakeFRect(0, 100, 200, 0));
        EXPECT_EQ(box.OriginalSourceRect(), cad::MakeFRect(0, 100, 200, 0));
        EXPECT_DOUBLE_EQ(box.CnvFactor(), 2);
    }
}

TEST(CadPaintBox, TheDrawingRectangleDescribesTheDrawing)
{
    TZavCADPaintBox box;
    box.setDestRect(MakeTRect(0, 0, 400, 300));
    box.setRasterMode(true);
    box.setDrawingRect(cad::MakeFRect(0, 0, 1699.4, 2199.5));
    EXPECT_EQ(box.SizeX(), 1699);
    EXPECT_EQ(box.SizeY(), 2200);
    EXPECT_DOUBLE_EQ(box.Aspect(), 1699.4 / 2199.5);
    // The whole drawing is shown: 400 pixels over 1699.4 units.
    EXPECT_EQ(box.SourceRect(), box.DrawingRect());
    EXPECT_EQ(box.PDFScale(), 24);
    int x = 0, y = 0;
    box.getCenter(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(850, 1100));

    box.setDrawingRect(cad::MakeFRect(0, 10, 500, 10));
    EXPECT_DOUBLE_EQ(box.Aspect(), 22.0 / 17.0);
}

TEST(CadPaintBox, TurningTwiceRestoresTheDrawingRectangle)
{
    TZavCADPaintBox box;
    box.setDestRect(MakeTRect(0, 0, 400, 300));
    const cad::TFRect drawing = cad::MakeFRect(0, 500, 1000, 0);
    box.setDrawingRect(drawing);
    box.setRotated(true);
    EXPECT_EQ(box.DrawingRect(), cad::MakeFRect(1000, 0, 0, 500));
    box.setRotated(true);
    EXPECT_EQ(box.DrawingRect(), cad::MakeFRect(1000, 0, 0, 500));
    box.setRotated(false);
    EXPECT_EQ(box.DrawingRect(), drawing);
}

TEST(CadPaintBox, ADragPansTheSourceWithThePointer)
{
    struct Row
    {
        const char *name;
        bool raster;
        cad::TFRect source;
        cad::TFRect panned;
    };
    // Factor 2 both: a drag of (+40, +20) pixels is (20, 10) drawing units.
    const Row rows[] = {
        {"raster", true, cad::MakeFRect(100, 50, 300, 150), cad::MakeFRect(80, 40, 280, 140)},
        {"CAD", false, cad::MakeFRect(0, 100, 200, 0), cad::MakeFRect(-20, 110, 180, 10)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavCADPaintBox box;
        box.resize(400, 200);
        apply(box, {row.raster, row.source, MakeTRect(0, 0, 400, 100)}, cad::MakeFRect(0, 0, 1000, 1000));
        ASSERT_DOUBLE_EQ(box.CnvFactor(), 2);
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(140, 70));
        EXPECT_EQ(box.SourceRect(), row.panned);
        EXPECT_EQ(box.OriginalSourceRect(), row.panned);
        EXPECT_DOUBLE_EQ(box.CnvFactor(), 2);
    }
}

} // namespace
