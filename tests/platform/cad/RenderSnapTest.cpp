// Invariants: the renderer puts a line, an arc and a filled hatch where the view transform says,
// at any zoom and after a quarter turn, draws MTEXT inside its box whatever its attachment, and
// draws only what the spatial index finds in view; object snap answers the nearest characteristic
// point of the modes asked for, within the pixel distance, with the entity and its transform, and
// a click on a line or curve snaps to that entity.
#include "common/CadFixtures.h"
#include "platform/cad/CadRenderer.h"
#include "platform/cad/CadSnapper.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cad;
using namespace cadfixtures;

namespace {

QImage Render(const CadDrawing &d, const CadViewTransform &v, CadRenderStats *stats = nullptr)
{
    QImage img(400, 300, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    const CadRenderStats s = CadRenderer::draw(p, d, v, QRectF(0, 0, 400, 300));
    if (stats)
        *stats = s;
    return img;
}

} // namespace

TEST(CadRenderer, LineArcAndHatchLandWhereTheViewPutsThem)
{
    auto d = PictureDrawing();
    const double c45 = std::cos(M_PI / 4) * 20;
    struct Case
    {
        const char *what;
        double zoom;
        int quarter;
    };
    for (const Case &k : {Case{"fit", 1, 0}, Case{"zoom x3 about hatch", 3, 0}, Case{"quarter turn", 1, 1}}) {
        CadViewTransform v = CadViewTransform::fit(d->extents(0), QRectF(10, 10, 380, 280), k.quarter);
        if (k.zoom != 1) { // zoom about the hatch centre, keeping it in place
            const QPointF c = v.toDevice({250, 50, 0});
            v.Scale *= k.zoom;
            const QPointF n = v.toDevice({250, 50, 0});
            v.OffsetX += c.x() - n.x();
            v.OffsetY += c.y() - n.y();
        }
        const QImage img = Render(*d, v);
        QColor c;
        const QRectF frame(0, 0, 400, 300);
        const QPointF line = v.toDevice({30, 0, 0});
        if (frame.contains(line)) {
            EXPECT_TRUE(Inked(img, line, 1, &c)) << k.what;
            EXPECT_EQ(c, QColor(Qt::red)) << k.what;
        }
        const QPointF arc = v.toDevice({50 + c45, 50 + c45, 0});
        if (frame.contains(arc)) {
            EXPECT_TRUE(Inked(img, arc)) << k.what;
        }
        EXPECT_TRUE(Inked(img, v.toDevice({250, 50, 0}), 0, &c)) << k.what;
        EXPECT_EQ(c, QColor(Qt::blue)) << k.what;
        EXPECT_FALSE(Inked(img, v.toDevice({150, 60, 0}), 2)) << k.what; // empty space
        EXPECT_FALSE(Inked(img, v.toDevice({50, 50, 0}), 2)) << k.what; // the arc's centre
    }
    // After a quarter turn counter-clockwise the horizontal line stands upright.
    const CadViewTransform v = CadViewTransform::fit(d->extents(0), QRectF(10, 10, 380, 280), 1);
    const QPointF a = v.toDevice({0, 0, 0}), b = v.toDevice({100, 0, 0});
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_GT(a.y(), b.y());
}

TEST(CadRenderer, ZoomedViewVisitsOnlyWhatIsInView)
{
    QByteArray body;
    for (int i = 0; i < 100; ++i)
        body += "0\nLINE\n10\n" + QByteArray::number(i * 10) + "\n20\n0\n11\n" + QByteArray::number(i * 10 + 5) +
            "\n21\n5\n";
    auto d = DxfReader::readData(Dxf(body));
    CadRenderStats all, some;
    CadViewTransform v = CadViewTransform::fit(d->extents(0), QRectF(0, 0, 400, 300), 0);
    Render(*d, v, &all);
    EXPECT_EQ(all.Candidates, 100u);
    v.Scale *= 20;
    Render(*d, v, &some);
    EXPECT_GT(some.Candidates, 0u);
    EXPECT_LT(some.Candidates, 10u);
}

TEST(CadSnapper, CursorPositionsSnapToTheRightPointAndMode)
{
    auto d =
        DxfReader::readData(Dxf("0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n"
                                "0\nCIRCLE\n10\n200\n20\n0\n40\n10\n"
                                "0\nPOINT\n10\n50\n20\n50\n"
                                "0\nINSERT\n2\nB\n10\n300\n20\n0\n50\n90\n"
                                "0\nLINE\n10\n400\n20\n-10\n11\n430\n21\n20\n"
                                "0\nLINE\n10\n400\n20\n10\n11\n440\n21\n-30\n",
                                "0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n20\n21\n0\n0\nENDBLK\n"));
    const CadViewTransform v{2, 0, 20, 300};
    const TFPoint ref{75, 40, 0};
    struct Case
    {
        double x, y;
        uint32_t mask;
        const TFPoint *ref;
        bool found;
        double px, py;
        CadSnapMode mode;
    };
    const std::vector<Case> cases = {
        {1, 1, SnapAll, nullptr, true, 0, 0, CadSnapMode::EndPoint},
        {49, 1, SnapAll, nullptr, true, 50, 0, CadSnapMode::Middle},
        {201, 1, SnapAll, nullptr, true, 200, 0, CadSnapMode::Center},
        {50, 49, SnapAll, nullptr, true, 50, 50, CadSnapMode::Node},
        {301, 1, SnapAll, nullptr, true, 300, 0, CadSnapMode::Insertion},
        {300.5, 19, SnapAll, nullptr, true, 300, 20, CadSnapMode::EndPoint}, // inside the rotated block
        {411, 1, SnapAll, nullptr, true, 410, 0, CadSnapMode::Intersection},
        {75, 3, SnapAll, nullptr, true, 75, 0, CadSnapMode::Nearest},
        {75, 2, SnapAll, &ref, true, 75, 0, CadSnapMode::Perpendicular},
        {1, 1, SnapAll & ~SnapBit(CadSnapMode::EndPoint), nullptr, true, 1, 0, CadSnapMode::Nearest},
        {150, 150, SnapAll, nullptr, false, 0, 0, CadSnapMode::None},
        {75, 30, SnapAll, nullptr, false, 0, 0, CadSnapMode::None}, // 60 px away: out of reach
    };
    for (const Case &k : cases) {
        const CadSnapResult r = CadSnapper::snap(*d, 0, v, v.toDevice({k.x, k.y, 0}), 10, k.mask, k.ref);
        ASSERT_EQ(r.Found, k.found) << k.x << "," << k.y;
        if (!k.found)
            continue;
        EXPECT_EQ(r.Mode, k.mode) << k.x << "," << k.y;
        EXPECT_NEAR(r.Point.X, k.px, 1e-6) << k.x << "," << k.y;
        EXPECT_NEAR(r.Point.Y, k.py, 1e-6) << k.x << "," << k.y;
        ASSERT_NE(r.Entity, nullptr);
    }
    // The block's line answers with the insert's transform.
    const CadSnapResult inBlock = CadSnapper::snap(*d, 0, v, v.toDevice({300.5, 19, 0}), 10, SnapAll);
    EXPECT_EQ(inBlock.Entity->Kind, CadEntityKind::Line);
    const TFPoint end = Transform(inBlock.Matrix, inBlock.Container->point(*inBlock.Entity, 1));
    EXPECT_NEAR(end.X, 300, 1e-9);
    EXPECT_NEAR(end.Y, 20, 1e-9);
}

// A click on a line or curve means that entity: a tank's circle of 6 ft radius shown 48 px
// round, with short centre-mark lines and a label inside it whose ends and insertion point lie
// within the reach of every point of the circle, and an arc beside it. A click on the circle
// stays on it exactly, at a quadrant only near one; a click on a mark line still takes its end;
// a click on nothing still reaches for the nearest mark. Without the aperture every click on the
// circle went to a mark.
TEST(CadSnapper, AClickOnALineOrCurveSnapsToThatEntity)
{
    auto d = DxfReader::readData(Dxf("0\nCIRCLE\n10\n0\n20\n0\n40\n6\n"
                                     "0\nLINE\n10\n-3\n20\n0\n11\n3\n21\n0\n"
                                     "0\nLINE\n10\n0\n20\n-3\n11\n0\n21\n3\n"
                                     "0\nTEXT\n10\n-2.5\n20\n-2.5\n40\n1.2\n1\nTANK T-1\n"
                                     "0\nARC\n10\n20\n20\n0\n40\n6\n50\n0\n51\n90\n"));
    const CadViewTransform v{8, 0, 100, 200};
    const double reach = 48, aperture = 8;
    auto onCircle = [](double cx, double degrees) {
        const double a = degrees * M_PI / 180;
        return TFPoint{cx + 6 * std::cos(a), 6 * std::sin(a), 0};
    };
    struct Case
    {
        const char *name;
        TFPoint cursor;
        TFPoint expected;
        CadSnapMode mode; // None: any mode
    };
    const Case cases[] = {
        {"on the circle at 20 degrees", onCircle(0, 20), onCircle(0, 20), CadSnapMode::Nearest},
        {"on the circle at 140 degrees", onCircle(0, 140), onCircle(0, 140), CadSnapMode::Nearest},
        {"on the circle at 260 degrees", onCircle(0, 260), onCircle(0, 260), CadSnapMode::Nearest},
        {"half a pixel outside the circle", onCircle(0, 50) * (1 + 0.5 / 48), onCircle(0, 50), CadSnapMode::Nearest},
        {"on the circle by its quadrant", onCircle(0, 93), {0, 6, 0}, CadSnapMode::Quadrant},
        {"on a mark line by its end", {2.8, 0.1, 0}, {3, 0, 0}, CadSnapMode::EndPoint},
        {"on the marks' crossing", {0.3, 0.3, 0}, {0, 0, 0}, CadSnapMode::None},
        {"on nothing, within reach of a mark", {0.5, -4.2, 0}, {0, -3, 0}, CadSnapMode::EndPoint},
        {"on the arc by its middle", onCircle(20, 44), onCircle(20, 45), CadSnapMode::Middle},
        {"on the arc", onCircle(20, 20), onCircle(20, 20), CadSnapMode::Nearest},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const CadSnapResult r = CadSnapper::snap(*d, 0, v, v.toDevice(k.cursor), reach, SnapAll, nullptr, aperture);
        ASSERT_TRUE(r.Found);
        if (k.mode != CadSnapMode::None) {
            EXPECT_EQ(r.Mode, k.mode);
        }
        EXPECT_NEAR(r.Point.X, k.expected.X, 1e-9);
        EXPECT_NEAR(r.Point.Y, k.expected.Y, 1e-9);
    }
    // The point on the curve itself, whatever lies near: beside the quadrant too, and nothing
    // where the cursor is on no line.
    const CadSnapResult beside = CadSnapper::curvePoint(*d, 0, v, v.toDevice(onCircle(0, 93)), aperture);
    ASSERT_TRUE(beside.Found);
    EXPECT_NEAR(beside.Point.X, onCircle(0, 93).X, 1e-9);
    EXPECT_NEAR(beside.Point.Y, onCircle(0, 93).Y, 1e-9);
    EXPECT_FALSE(CadSnapper::curvePoint(*d, 0, v, v.toDevice({0.5, -4.2, 0}), aperture).Found);
}

TEST(CadRenderer, PaperLayoutShowsTheModelThroughItsViewport)
{
    auto d = DxfReader::readData(
        Dxf("0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n"
            "0\nLINE\n67\n1\n10\n0\n20\n0\n11\n0\n21\n100\n"
            "0\nLINE\n67\n1\n10\n0\n20\n100\n11\n100\n21\n100\n"
            "0\nVIEWPORT\n67\n1\n10\n50\n20\n50\n40\n100\n41\n100\n12\n50\n22\n0\n45\n100\n69\n2\n"));
    ASSERT_EQ(d->Layouts.size(), 2u);
    ASSERT_EQ(d->Layouts[1].Viewports.size(), 1u);
    const CadViewTransform v = CadViewTransform::fit(d->extents(1), QRectF(20, 20, 360, 260), 0);
    QImage img(400, 300, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    CadRenderOptions o;
    o.Layout = 1;
    CadRenderer::draw(p, *d, v, QRectF(0, 0, 400, 300), o);
    p.end();
    EXPECT_TRUE(Inked(img, v.toDevice({25, 50, 0}))); // the model line, halfway up the sheet
    EXPECT_FALSE(Inked(img, v.toDevice({25, 20, 0}), 2));
    EXPECT_TRUE(Inked(img, v.toDevice({0, 70, 0}))); // the sheet's own line
}

TEST(CadRenderer, ImageEntityShowsItsRasterBesideTheDrawing)
{
    QTemporaryDir dir;
    QImage raster(4, 2, QImage::Format_RGB32);
    raster.fill(Qt::green);
    for (int y = 0; y < 2; ++y)
        raster.setPixelColor(3, y, Qt::blue); // the right column
    ASSERT_TRUE(raster.save(dir.filePath("plan.png")));
    const QString file = dir.filePath("sheet.dxf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0\nSECTION\n2\nENTITIES\n0\nIMAGE\n10\n0\n20\n0\n11\n25\n21\n0\n12\n0\n22\n25\n13\n4\n23\n2\n340\n2A\n"
            "0\nLINE\n10\n-10\n20\n-10\n11\n110\n21\n60\n0\nENDSEC\n"
            "0\nSECTION\n2\nOBJECTS\n0\nIMAGEDEF\n5\n2A\n1\nC:\\Scans\\plan.png\n10\n4\n20\n2\n0\nENDSEC\n0\nEOF\n");
    f.close();
    auto d = DxfReader::readFile(file);
    const CadViewTransform v = CadViewTransform::fit(d->extents(0), QRectF(0, 0, 400, 300), 0);
    const QImage img = Render(*d, v);
    // The image spans (0,0)-(100,50): green on the left, blue in its last quarter.
    EXPECT_EQ(img.pixelColor(v.toDevice({20, 40, 0}).toPoint()), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(v.toDevice({90, 10, 0}).toPoint()), QColor(Qt::blue));
}

TEST(CadRenderer, ShapeFontTextUsesTheBuiltInStrokeFont)
{
    // "I" of cap height 60 at (0,0): a stem at x = 20, a bar on the baseline and the cap line.
    auto d =
        DxfReader::readData(Dxf("0\nTEXT\n10\n0\n20\n0\n40\n60\n1\nI\n0\nLINE\n10\n-20\n20\n-20\n11\n100\n21\n80\n"));
    const CadViewTransform v{2, 0, 100, 250};
    const QImage img = Render(*d, v);
    EXPECT_TRUE(Inked(img, v.toDevice({20, 30, 0}))); // stem
    EXPECT_TRUE(Inked(img, v.toDevice({15, 60, 0}))); // cap bar
    EXPECT_FALSE(Inked(img, v.toDevice({5, 30, 0}), 2)); // beside the stem
}

// MTEXT stands by its attachment point: whatever it draws lies inside the box the extents use,
// for every row and column.
TEST(CadRenderer, MTextDrawsInsideItsBoxForEveryAttachment)
{
    for (int attachment = 1; attachment <= 9; ++attachment) {
        SCOPED_TRACE(attachment);
        auto d = DxfReader::readData(
            Dxf("0\nMTEXT\n10\n100\n20\n100\n40\n20\n71\n" + QByteArray::number(attachment) + "\n1\nHIH\\PI\n"));
        const CadEntity &e = d->layoutContent(0).Entities.at(0);
        const CadViewTransform v{2, 0, 0, 400}; // (100,100) at device (200,200)
        const QImage img = Render(*d, v);
        const QRectF box = v.deviceRect(e.Box).adjusted(-2, -2, 2, 2);
        int inked = 0, outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != QColor(Qt::white)) {
                    ++inked;
                    outside += !box.contains(QPointF(x + 0.5, y + 0.5));
                }
        EXPECT_GT(inked, 50);
        EXPECT_EQ(outside, 0);
    }
}

// Pixel shortcuts: a thin solid line is set into the image's own pixels where the painter has no
// transform or clip of its own, and an entity smaller than a pixel becomes one dot in its colour
// (the painter alone may leave such an entity out); behind a transform the dots go through a layer.
TEST(CadRenderer, PixelShortcutsKeepEveryMark)
{
    const auto d = DxfReader::readData(Dxf("0\nLINE\n8\nRED\n10\n0\n20\n0\n11\n100\n21\n50\n"
                                           "0\nLINE\n8\nRED\n10\n60\n20\n10\n11\n60.1\n21\n10.1\n"
                                           "0\nCIRCLE\n8\n0\n10\n90\n20\n10\n40\n0.05\n"));
    TFBox box;
    box.add(0, 0);
    box.add(100, 50);
    const CadViewTransform v = CadViewTransform::fit(box, QRectF(0, 0, 400, 300), 0);
    struct Case
    {
        const char *name;
        bool shortcuts;
        bool transformed; // the painter is moved by (0.5, 0): no direct writes
    };
    const std::vector<Case> cases = {
        {"through the painter", false, false},
        {"straight into the pixels", true, false},
        {"behind a painter transform", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        CadRenderOptions o;
        o.PixelShortcuts = c.shortcuts;
        {
            QPainter p(&img);
            if (c.transformed)
                p.translate(0.5, 0);
            CadRenderer::draw(p, *d, v, QRectF(0, 0, 400, 300), o);
        }
        QColor seen;
        EXPECT_TRUE(Inked(img, v.toDevice({50, 25, 0}), 1, &seen)) << "the long line's middle";
        EXPECT_EQ(seen, QColor(255, 0, 0));
        if (c.shortcuts) {
            EXPECT_TRUE(Inked(img, v.toDevice({60.05, 10.05, 0}), 1, &seen)) << "the tiny line";
            EXPECT_EQ(seen, QColor(255, 0, 0));
            EXPECT_TRUE(Inked(img, v.toDevice({90, 10, 0}), 1)) << "the tiny circle";
        }
        EXPECT_FALSE(Inked(img, v.toDevice({50, 10, 0}), 2)) << "nothing where nothing is";
    }
}

// A wall of known length among a quarter of a million short lines: its ends, snapped in views
// zoomed onto each right after the load (while the drawing's grid may still be building aside),
// are its true ends, and the length between them is the wall's.
TEST(CadSnapper, AWallInALargeDrawingMeasuresItsTrueLength)
{
    QByteArray s;
    uint32_t seed = 99;
    auto rnd = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 125'000; ++i) {
        const int x = rnd(100'000), y = rnd(100'000);
        s += "0\nLINE\n8\n0\n10\n" + QByteArray::number(x) + "\n20\n" + QByteArray::number(y) + "\n11\n" +
            QByteArray::number(x + 3) + "\n21\n" + QByteArray::number(y + 2) + "\n";
    }
    // 3-4-5: the wall from (20 000.5, 30 000.25) runs 12 000 across and 16 000 up, 20 000 long.
    s += "0\nLINE\n8\nRED\n10\n20000.5\n20\n30000.25\n11\n32000.5\n21\n46000.25\n";
    for (int i = 0; i < 125'000; ++i) {
        const int x = rnd(100'000), y = rnd(100'000);
        s += "0\nLINE\n8\n0\n10\n" + QByteArray::number(x) + "\n20\n" + QByteArray::number(y) + "\n11\n" +
            QByteArray::number(x - 2) + "\n21\n" + QByteArray::number(y + 3) + "\n";
    }
    const auto d = DxfReader::readData(Dxf(s));
    ASSERT_EQ(d->layoutContent(0).Entities.size(), size_t(250'001));
    std::vector<TFPoint> ends;
    for (const TFPoint &end : {TFPoint{20000.5, 30000.25, 0}, TFPoint{32000.5, 46000.25, 0}}) {
        // 10 px per drawing unit, the end in the middle of a 400 x 300 view.
        CadViewTransform v;
        v.Scale = 10;
        v.OffsetX = 200 - 10 * end.X;
        v.OffsetY = 150 + 10 * end.Y;
        const CadSnapResult r = CadSnapper::snap(*d, 0, v, QPointF(203, 148), 10, SnapBit(CadSnapMode::EndPoint));
        ASSERT_TRUE(r.Found);
        ends.push_back(r.Point);
    }
    EXPECT_NEAR(ends[0].X, 20000.5, 1e-9);
    EXPECT_NEAR(ends[0].Y, 30000.25, 1e-9);
    EXPECT_NEAR(std::hypot(ends[1].X - ends[0].X, ends[1].Y - ends[0].Y), 20000, 1e-9);
}
