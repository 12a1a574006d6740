// Invariants: several navigators share one drawing, each with its own scale and turn; screen and
// drawing positions convert back and forth exactly; zooming to a screen rectangle fills the window
// with what was inside it; a move by whole pixels shows what rendering the moved view afresh shows.
#include "platform/cad/CadNavigator.h"
#include "common/CadFixtures.h"
#include "platform/cad/DxfReader.h"

#include <gtest/gtest.h>

using namespace cad;
using namespace cadfixtures;

TEST(CadNavigator, SeveralViewsShareOneDrawing)
{
    std::shared_ptr<CadDrawing> d = PictureDrawing();
    CadNavigator a, b;
    a.resize(400, 300);
    b.resize(200, 150);
    a.setDrawing(d);
    b.setDrawing(d);
    a.fitToSize();
    b.fitToSize();
    double seen = 0;
    QObject::connect(&b, &CadNavigator::scaleChanged, [&](double s) { seen = s; });
    b.alterScale(4, false, QPointF(100, 75));
    EXPECT_DOUBLE_EQ(seen, b.scale());
    EXPECT_NE(a.pixelsPerUnit(), b.pixelsPerUnit());
    b.rotate(9000);
    EXPECT_EQ(b.quarterTurns(), 1);
    EXPECT_EQ(a.quarterTurns(), 0);
    // Screen and drawing convert back and forth in each view.
    for (CadNavigator *n : {&a, &b}) {
        const TFPoint p = n->screenToDrawing(QPointF(37, 58));
        const QPointF q = n->drawingToScreen(p);
        EXPECT_NEAR(q.x(), 37, 1e-9);
        EXPECT_NEAR(q.y(), 58, 1e-9);
    }
    const QImage ia = a.grab().toImage(), ib = b.grab().toImage();
    EXPECT_TRUE(Inked(ia, a.drawingToScreen({250, 50, 0}), 0));
    EXPECT_EQ(ib.size(), QSize(200, 150));
    // Zoom to a screen rectangle: what was inside fills the window.
    const TFBox before = a.view().drawingBox(QRectF(100, 100, 40, 30));
    ASSERT_TRUE(a.zoomToRect(QRectF(100, 100, 40, 30)));
    const TFBox after = a.view().drawingBox(QRectF(0, 0, 400, 300));
    EXPECT_NEAR(after.width(), before.width(), 1e-9);
    EXPECT_NEAR((after.MinY + after.MaxY) / 2, (before.MinY + before.MaxY) / 2, 1e-9);
}

TEST(CadNavigator, AMoveByWholePixelsShowsWhatAFreshRenderShows)
{
    QByteArray lines;
    uint32_t seed = 7;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return QByteArray::number((seed >> 8) % 1000);
    };
    for (int i = 0; i < 400; ++i)
        lines += "0\nLINE\n8\nRED\n10\n" + rnd() + "\n20\n" + rnd() + "\n11\n" + rnd() + "\n21\n" + rnd() + "\n";
    std::shared_ptr<CadDrawing> d = DxfReader::readData(Dxf(lines));
    struct Case
    {
        const char *name;
        bool shortcuts;
        QPoint move;
    };
    const std::vector<Case> cases = {
        {"right and up, through the painter", false, {7, -5}},
        {"left and down, pixel shortcuts", true, {-11, 3}},
        {"along one axis", true, {0, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CadNavigator n;
        n.resize(300, 200);
        n.renderOptions().PixelShortcuts = c.shortcuts;
        n.setDrawing(d);
        n.fitToSize();
        n.alterScale(3, false, QPointF(150, 100));
        const QImage before = n.grab().toImage();
        n.movePictureRect(c.move.x(), c.move.y());
        const QImage moved = n.grab().toImage();
        n.invalidatePicture();
        const QImage fresh = n.grab().toImage();
        ASSERT_EQ(moved.size(), fresh.size());
        int differ = 0, changed = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x) {
                differ += moved.pixel(x, y) != fresh.pixel(x, y);
                changed += moved.pixel(x, y) != before.pixel(x, y);
            }
        // Lines cut at the uncovered strip's edge may start a pixel apart; nothing more.
        EXPECT_LE(differ, 12);
        EXPECT_GT(changed, 500) << "the picture did move";
    }
}
