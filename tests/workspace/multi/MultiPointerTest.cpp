// Invariants of pointer input in the multi-drawing window:
// - traced points are TraceResolution's 0.05, 0.1 or 0.2 inch of the drawing apart;
// - the edge zones are the outer 5 % of the viewer's drawing area (Round half to even); a zone
//   arms the scroll timer at 2000 ms, each step re-arms it at 150 ms, an empty zone or
//   automatic scrolling switched off stops it;
// - Shift held parks the viewer's pop-up menu and its release gives back the same menu;
// - the second point of a line snaps to the angle or the grid, the first never does;
// - with entity snapping a point becomes the entity's end point exactly, on a DXF and on a
//   vector PDF.
#include "MultiWindowFixture.h"

#include "display/ViewPaintBox.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MultiPointer, TraceSpacingFollowsTheResolution)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    const std::pair<int, double> rows[] = {{0, 5}, {1, 10}, {2, 20}};
    for (const auto &[resolution, spacing] : rows) {
        SCOPED_TRACE(resolution);
        m.window->setTraceResolution(resolution);
        EXPECT_DOUBLE_EQ(m.window->MoveDelta(), spacing);
    }
}

TEST(MultiPointer, EdgeZonesArmAndStepTheScrollTimer)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    m.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.window.get()));
    TZavCustomViewer &v = *m.window->SelectedViewer();
    // The pointer over the drawing shows the takeoff cursor, the only one that scrolls.
    QTest::mouseMove(m.window->LEADViewer->PaintBox(), m.window->LEADViewer->PaintBox()->rect().center());
    ASSERT_EQ(v.TakeoffCursor(), 1782);
    const int w = v.ImageWidth(), h = v.ImageHeight();
    const int left = int(std::nearbyint(w * 0.05)), right = int(std::nearbyint(w * 0.95));
    const int top = int(std::nearbyint(h * 0.05)), bottom = int(std::nearbyint(h * 0.95));
    const TZavScrollMode L = ScrollBit(sm_Left), R = ScrollBit(sm_Right), U = ScrollBit(sm_Up), D = ScrollBit(sm_Down);
    struct Row
    {
        const char *name;
        int x, y;
        TZavScrollMode mode;
    };
    const Row rows[] = {
        {"middle", w / 2, h / 2, 0},           {"left edge", left - 1, h / 2, L},
        {"on the left bound", left, h / 2, 0}, {"right edge", right + 1, h / 2, R},
        {"top edge", w / 2, top - 1, U},       {"bottom edge", w / 2, bottom + 1, D},
        {"top left corner", 2, 2, L | U},      {"bottom right corner", w - 1, h - 1, R | D},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m.window->timScroll->stop();
        m.window->CheckAutoScroll(row.x, row.y);
        EXPECT_EQ(m.window->ScrollMode(), row.mode);
        EXPECT_EQ(m.window->timScroll->isActive(), row.mode != 0);
        if (row.mode != 0) {
            EXPECT_EQ(m.window->timScroll->interval(), 2000);
        }
    }
    m.window->CheckAutoScroll(2, 2);
    m.window->timScrollTimer();
    EXPECT_TRUE(m.window->timScroll->isActive());
    EXPECT_EQ(m.window->timScroll->interval(), 150);
    m.window->setEnableAutoScroll(false);
    m.window->timScrollTimer();
    EXPECT_FALSE(m.window->timScroll->isActive()) << "switched off, the timer never scrolls";
    m.window->setEnableAutoScroll(true);
    m.window->CheckAutoScroll(w / 2, h / 2);
    EXPECT_FALSE(m.window->timScroll->isActive());
}

TEST(MultiPointer, ShiftParksThePopupMenuUntilReleased)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    m.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.window.get()));
    TZavCustomViewer &v = *m.window->SelectedViewer();
    ASSERT_EQ(v.ViewPopupMenu(), m.window->popView);
    QWidget *target = m.window->LEADViewer->PaintBox();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(v.ViewPopupMenu(), nullptr);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString(), true);
    QApplication::sendEvent(target, &again);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    EXPECT_EQ(v.ViewPopupMenu(), m.window->popView);
}

TEST(MultiPointer, TheSecondPointOfALineSnapsToTheAngleOrTheGrid)
{
    DrawingFiles files;
    MultiWindow m;
    ASSERT_TRUE(m.open(files.png(), 1));
    m.window->cmbAngle->setEnabled(true);
    m.window->cmbGrid->setEnabled(true);
    m.window->Takeoff().State.rubberBand = {100, 100};
    struct Row
    {
        const char *name;
        int angle, grid;
        bool firstPoint, close;
        TZavRealPoint in, out;
    };
    const Row rows[] = {
        {"first point never snaps", 3, 0, true, false, {203, 111}, {203, 111}},
        {"90 degrees", 3, 0, false, false, {203, 111}, {203, 100}},
        {"closing point never snaps", 3, 0, false, true, {203, 111}, {203, 111}},
        {"no choice", 0, 0, false, false, {203, 111}, {203, 111}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m.window->cmbAngle->setCurrentIndex(row.angle);
        m.window->cmbGrid->setCurrentIndex(row.grid);
        m.window->Takeoff().State.firstPoint = row.firstPoint;
        TZavRealPoint p;
        m.window->SnapMousePoint(row.close, taContLine, p, row.in.X, row.in.Y);
        // The angle snap projects onto the nearest direction of whole hundredths of a degree.
        EXPECT_NEAR(p.X, row.out.X, 1e-3);
        EXPECT_NEAR(p.Y, row.out.Y, 1e-3);
    }
    // An eighth of an inch at 100 dpi: a 12.5 pixel grid laid from the last point.
    m.window->cmbAngle->setCurrentIndex(0);
    m.window->cmbGrid->setCurrentIndex(1);
    m.window->Takeoff().State.firstPoint = false;
    TZavRealPoint p;
    m.window->SnapMousePoint(false, taArea, p, 124, 106);
    EXPECT_NEAR(p.X, 125, 1e-9);
    EXPECT_NEAR(p.Y, 100, 1e-9);
}

TEST(MultiPointer, EntitySnappingGivesTheEndPointExactly)
{
    struct Row
    {
        const char *name;
        bool pdf;
    };
    for (const Row row : {Row{"DXF", false}, Row{"vector PDF", true}}) {
        SCOPED_TRACE(row.name);
        DrawingFiles files;
        MultiWindow m;
        ASSERT_TRUE(m.open(row.pdf ? files.layeredPdf() : files.dxf(), 1));
        m.window->setShowLayerPanel(false);
        m.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m.window.get()));
        m.window->SelectViewer(m.window->SelectedViewer());
        m.window->SelectedViewer()->setEntitySnap(true);
        m.window->actSnapEntityPoint->setChecked(true);
        m.window->actSnapEntityPoint->setEnabled(true);
        ASSERT_TRUE(m.window->SnapEntityPoint());
        const Figure f = row.pdf ? DrawingFiles::pdfFigure() : DrawingFiles::dxfFigure();
        const double k = row.pdf ? m.window->LEADViewer->DpiX() / 72.0 : 1;
        const QPointF corner = f.hole.bottomRight() * k;
        // A few screen pixels off the corner.
        const QPoint s = m.window->SelectedViewer()->PointDrawingToScreen({corner.x(), corner.y()}) + QPoint(2, -2);
        const TZavRealPoint near = m.window->SelectedViewer()->PointScreenToDrawing(s);
        TZavRealPoint p;
        m.window->SnapMousePoint(false, taArea, p, near.X, near.Y);
        EXPECT_NEAR(p.X, corner.x(), 1e-9);
        EXPECT_NEAR(p.Y, corner.y(), 1e-9);
        m.window->SnapMousePoint(true, taArea, p, near.X, near.Y);
        EXPECT_NEAR(p.X, near.X, 1e-9) << "a closing point is not snapped";
    }
}
