// Invariants: several navigators share one drawing, each with its own scale and turn; screen and
// drawing positions convert back and forth exactly; zooming to a screen rectangle fills the window
// with what was inside it.
#include "platform/cad/CadNavigator.h"
#include "common/CadFixtures.h"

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
