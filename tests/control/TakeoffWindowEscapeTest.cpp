// Escape in the takeoff window as the control builds it. Escape is bound to no command of the
// window (End and Ctrl+F4 close it with OK, Alt+F4 with Cancel). Invariants:
// - with points taken, Escape on the drawing or on the window keeps the window open and every
//   point; the takeoff closed with OK afterwards adds the wall drawn to the cell;
// - with the zoom or the pan tool on, Escape switches the tool off and leaves the window open.
#include "control/RealTakeoffWindow.h"
#include "display/ZavCustomViewer.h"

#include <QTest>

using realwindow::Kind;
using realwindow::RealTakeoffWindow;

TEST(TakeoffWindowEscape, NeverClosesTheWindowNorDropsThePointsTaken)
{
    struct Row
    {
        const char *name;
        // Where the key goes: the drawing's surface, or the window itself.
        bool onDrawing;
        // The tool switched on before the key; null for none.
        QAction *TfrmAdvOSTakeoff_Base::*tool;
    };
    const Row rows[] = {
        {"on the drawing", true, nullptr},
        {"on the window", false, nullptr},
        {"with the zoom tool", true, &TfrmAdvOSTakeoff_Base::actZoom},
        {"with the pan tool", false, &TfrmAdvOSTakeoff_Base::actPan},
    };
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        bool open = false;
        int pointsBefore = -1, pointsAfter = -2, dpi = 0;
        TOSMouseAction toolAfter = osm_ZoomIn;
        const double length = realwindow::Takeoff1To100(real, Kind::SectionLength, [&](TfrmAdvOSTakeoffMulti &w) {
            TZavCustomViewer *viewer = w.SelectedViewer();
            // A wall of 200 pixels at the plan's resolution, on paper at 1:100.
            dpi = w.DrawList()->DpiX();
            for (const TZavRealPoint &p : {TZavRealPoint{100, 300}, TZavRealPoint{300, 300}})
                QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                                  viewer->PointDrawingToScreen(p));
            if (row.tool)
                (w.*row.tool)->trigger();
            pointsBefore = w.DrawList()->NumberPoints;
            QTest::keyClick(row.onDrawing ? viewer->PointerSurface() : static_cast<QWidget *>(&w), Qt::Key_Escape);
            QCoreApplication::processEvents();
            open = w.isVisible();
            pointsAfter = w.DrawList()->NumberPoints;
            toolAfter = w.Takeoff().State.mouseAction;
        });
        EXPECT_TRUE(open) << "Escape closed the takeoff window";
        EXPECT_EQ(pointsAfter, pointsBefore);
        EXPECT_NE(toolAfter, osm_ZoomIn);
        EXPECT_NE(toolAfter, osm_Pan);
        ASSERT_GT(dpi, 0);
        // The cell keeps the walls of the rows before.
        const double walls = double(&row - rows + 1);
        EXPECT_NEAR(length, walls * 200.0 / dpi * 0.0254 * 100, 0.01) << "the wall is kept";
    }
    EXPECT_TRUE(real.said.empty());
}
