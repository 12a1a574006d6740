// Invariants of the viewer mouse interface:
// - it takes the viewer's mouse events over; while disabled it delivers nothing but the exit;
// - Shift or Ctrl on a press or move only asks for the rubber band to go off;
// - in draw mode a left press is a point with button 1, a release a point with button 0; other
//   presses (and every press in another mode) leave the button state 0 and deliver no point;
// - a move fires the plain move once per position, and a point whose Moved flag says whether the
//   pointer went further than the minimum move from the reference point (always on a CAD viewer);
// - angle snapping projects the point onto the nearest allowed direction, grid snapping rounds it
//   to the grid step of the units, relative to the rubber band's origin; the magnifier then goes
//   to the result;
// - enabling sets the viewer's takeoff cursor and popup menu and reports the change once;
// - a zoom mode puts its cursor on the viewer and hides the copy-area outline; leaving it gives
//   the viewer back the cursor it had;
// - the events it gave the viewer do nothing once it is gone.
#include "ViewerFixtures.h"
#include "display/ZavViewerMouseIF.h"

#include <QMenu>
#include <gtest/gtest.h>
#include <numbers>

using namespace viewerfixtures;

namespace {

struct Log
{
    std::vector<std::string> events;
    void attach(TZavViewerMouseIF &m)
    {
        auto point = [this](const char *name) {
            return [this, name](int b, Qt::KeyboardModifiers, int x, int y, bool moved, QObject *) {
                events.push_back(std::string(name) + " " + std::to_string(b) + " " + std::to_string(x) + "," +
                                 std::to_string(y) + (moved ? " moved" : ""));
            };
        };
        m.OnMousePoint = point("point");
        m.OnMouseDown = point("down");
        m.OnMouseUp = point("up");
        m.OnMouseMove = [this](QObject *, Qt::KeyboardModifiers, int x, int y) {
            events.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        };
        m.OnRubberBandOff = [this](QObject *) { events.push_back("band off"); };
        m.OnMouseEnter = [this](QObject *) { events.push_back("enter"); };
        m.OnMouseExit = [this](QObject *) { events.push_back("exit"); };
        m.OnOpenChange = [this](bool open, QObject *) { events.push_back(open ? "open" : "closed"); };
    }
};

struct Fixture
{
    RasterSheet sheet{QSize(2000, 1000), QSize(600, 400)};
    TZavViewerMouseIF mouse;
    Log log;
    Fixture()
    {
        mouse.setViewer(&sheet.viewer);
        log.attach(mouse);
    }
    TZavCustomViewer &v() { return sheet.viewer; }
    void down(Qt::MouseButton b, int x, int y, Qt::KeyboardModifiers m = {}) { v().OnMouseDown(&v(), b, m, x, y); }
    void move(int x, int y, Qt::KeyboardModifiers m = {}) { v().OnMouseMove(&v(), m, x, y); }
    void up(Qt::MouseButton b, int x, int y) { v().OnMouseUp(&v(), b, {}, x, y); }
};

} // namespace

TEST(ViewerMouseIF, RoutesTheViewersEvents)
{
    struct Case
    {
        const char *name;
        TOSMouseAction action;
        std::function<void(Fixture &)> act;
        std::vector<std::string> events;
        int button;
    };
    const Case cases[] = {
        {"left press and release in draw mode",
         osm_Draw,
         [](Fixture &f) {
             f.down(Qt::LeftButton, 10, 20);
             f.up(Qt::LeftButton, 10, 20);
         },
         {"down 1 10,20", "point 1 10,20", "point 0 10,20", "up 0 10,20"},
         0},
        {"press while zooming in: no point, button 0",
         osm_ZoomIn,
         [](Fixture &f) { f.down(Qt::LeftButton, 10, 20); },
         {},
         0},
        {"right press in draw mode", osm_Draw, [](Fixture &f) { f.down(Qt::RightButton, 10, 20); }, {}, 0},
        {"press with Ctrl only takes the band off",
         osm_Draw,
         [](Fixture &f) { f.down(Qt::LeftButton, 10, 20, Qt::ControlModifier); },
         {"band off"},
         0},
        {"held button: the point carries it",
         osm_Draw,
         [](Fixture &f) {
             f.down(Qt::LeftButton, 10, 20);
             f.move(11, 20);
         },
         {"down 1 10,20", "point 1 10,20", "move 11,20", "point 1 11,20 moved"},
         1},
        {"a move to the same place fires once",
         osm_Draw,
         [](Fixture &f) {
             f.move(30, 30);
             f.move(30, 30);
         },
         {"move 30,30", "point 0 30,30 moved"},
         0},
        {"a move with Shift takes the band off after the plain move",
         osm_Draw,
         [](Fixture &f) { f.move(5, 5, Qt::ShiftModifier); },
         {"move 5,5", "band off"},
         0},
        {"release of the right button is ignored", osm_Draw, [](Fixture &f) { f.up(Qt::RightButton, 1, 1); }, {}, 0},
        {"enter and exit take the band off first",
         osm_Draw,
         [](Fixture &f) {
             f.v().OnMouseEnter(&f.v());
             f.v().OnMouseExit(&f.v());
         },
         {"band off", "enter", "band off", "exit"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.mouse.setMouseAction(c.action);
        f.mouse.setEnabled(true);
        f.log.events.clear();
        c.act(f);
        EXPECT_EQ(f.log.events, c.events);
        EXPECT_EQ(f.mouse.Button(), c.button);
        EXPECT_FALSE(f.mouse.MouseBusy());
    }
}

TEST(ViewerMouseIF, DisabledDeliversOnlyTheExit)
{
    Fixture f;
    f.mouse.setMouseAction(osm_Draw);
    f.down(Qt::LeftButton, 1, 1);
    f.move(2, 2);
    f.up(Qt::LeftButton, 2, 2);
    f.v().OnMouseEnter(&f.v());
    f.v().OnMouseExit(&f.v());
    EXPECT_EQ(f.log.events, (std::vector<std::string>{"band off", "exit"}));
}

TEST(ViewerMouseIF, MovedComparesTheDistanceInDrawingPixelsWithTheMinimumMove)
{
    Fixture f; // 2000 px sheet in a 600 px area: about 3.34 drawing pixels per screen pixel
    f.mouse.setEnabled(true);
    f.mouse.setMinimumMove(10); // 200 dpi / 10 = 20 drawing pixels
    EXPECT_DOUBLE_EQ(f.mouse.MinMovePixels(), 20);
    f.mouse.setOld(100, 100);
    f.log.events.clear();
    f.move(105, 100); // 5 screen px = about 16.7 drawing px
    f.move(107, 100); // about 23.4
    EXPECT_EQ(f.log.events,
              (std::vector<std::string>{"move 105,100", "point 0 105,100", "move 107,100", "point 0 107,100 moved"}));
    // On a CAD viewer every move counts as moved.
    f.v().setViewerType(tv_CAD);
    f.log.events.clear();
    f.move(100, 100);
    EXPECT_EQ(f.log.events.back(), "point 0 100,100 moved");
}

TEST(ViewerMouseIF, AutomaticMinimumMoveFollowsTheSheetSize)
{
    struct Case
    {
        const char *name;
        int dpi;
        int minimum;
    };
    // The larger of the area's sides (600 px) in inches at the drawing's resolution.
    const Case cases[] = {
        {"5.5 in", 109, 50}, {"10.9 in", 55, 50}, {"11.11 in", 54, 20}, {"20 in", 30, 20}, {"30 in", 20, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.sheet.image.UpdateDPI(c.dpi, c.dpi);
        f.mouse.setAutoMinMove(true);
        EXPECT_EQ(f.mouse.MinimumMove(), c.minimum);
        EXPECT_DOUBLE_EQ(f.mouse.MinMovePixels(), double(c.dpi) / c.minimum);
    }
}

TEST(ViewerMouseIF, AngleSnapProjectsOntoTheNearestDirection)
{
    struct Case
    {
        const char *name;
        int index;
        double angleDegrees, length;
        double snappedDegrees;
    };
    const Case cases[] = {
        {"45 degrees, point at 50", 2, 50, 100, 45},      {"45 degrees, point at 22", 2, 22, 100, 0},
        {"45 degrees, point at -70", 2, -70, 80, -90},    {"30 degrees, point at 44", 1, 44, 100, 30},
        {"30 degrees, point at 46", 1, 46, 100, 60},      {"90 degrees, point at 130", 3, 130, 60, 90},
        {"90 degrees, point at -170", 9, -170, 60, -180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TZavViewerMouseIF mouse;
        mouse.setSnapAngleIndex(c.index);
        mouse.setRubberBandOrigin(TZavRealPoint{100, 200});
        const double a = c.angleDegrees * std::numbers::pi / 180;
        const TZavRealPoint p = mouse.TestRubberBand(100 + c.length * std::cos(a), 200 + c.length * std::sin(a));
        const double s = c.snappedDegrees * std::numbers::pi / 180;
        const double L = c.length * std::cos(a - s);
        EXPECT_NEAR(p.X, 100 + L * std::cos(s), 1e-3);
        EXPECT_NEAR(p.Y, 200 + L * std::sin(s), 1e-3);
    }
}

TEST(ViewerMouseIF, GridSnapRoundsToTheUnitsStep)
{
    struct Case
    {
        const char *name;
        int units, index;
        double step;
    };
    const Case cases[] = {
        {"architectural eighth", kUnitsArchitectural, 1, 25}, {"architectural quarter", kUnitsArchitectural, 2, 50},
        {"engineering half", kUnitsEngineering, 3, 100},      {"architectural other", kUnitsArchitectural, 7, 200},
        {"metric 4 cm", kUnitsMetric, 1, 4 * 200 / 2.54},     {"metric 2 cm", kUnitsMetric, 2, 2 * 200 / 2.54},
        {"metric 1 cm", kUnitsMetric, 3, 200 / 2.54},         {"metric other", kUnitsMetric, 5, 2 * 200 / 2.54},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a viewer the resolution is 200 dots per inch.
        TZavViewerMouseIF mouse;
        mouse.setUnits(c.units);
        mouse.setSnapGridIndex(c.index);
        mouse.setRubberBandOrigin(TZavRealPoint{10, 20});
        const TZavRealPoint p = mouse.TestRubberBand(10 + 2.4 * c.step, 20 - 1.6 * c.step);
        EXPECT_NEAR(p.X, 10 + 2 * c.step, 1e-9);
        EXPECT_NEAR(p.Y, 20 - 2 * c.step, 1e-9);
    }
}

TEST(ViewerMouseIF, SnappingMovesTheMagnifierToTheResult)
{
    Fixture f;
    f.sheet.viewer.setMagWindowVisible(true);
    f.mouse.setXRes(200);
    f.mouse.setSnapGridIndex(2);
    f.mouse.setRubberBandOrigin(TZavRealPoint{0, 0});
    f.mouse.TestRubberBand(130, 240);
    ASSERT_NE(f.sheet.viewer.MagWindow()->Form(), nullptr);
    EXPECT_EQ(f.sheet.viewer.MagWindow()->Form()->CursorPoint(), QPointF(150, 250));
    f.sheet.viewer.setMagWindowVisible(false);
}

TEST(ViewerMouseIF, EnablingSetsTheViewersCursorAndMenuOnce)
{
    Fixture f;
    QMenu menu;
    f.mouse.setPopupMenu(&menu);
    f.mouse.setTakeOffCursor(crZavShadowCross);
    f.mouse.setEnabled(true);
    f.mouse.setEnabled(true);
    EXPECT_EQ(f.log.events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(f.sheet.viewer.Gestures().TakeoffCursor, crZavShadowCross);
    EXPECT_EQ(f.sheet.viewer.ViewPopupMenu(), &menu);
    f.mouse.setEnabled(false);
    EXPECT_EQ(f.sheet.viewer.Gestures().TakeoffCursor, crDefault);
    f.mouse.setCopyArea(true);
    f.mouse.setEnabled(true);
    EXPECT_EQ(f.sheet.viewer.Gestures().TakeoffCursor, crNone);
    // A temporary disable is silent and comes back only through Enable.
    f.log.events.clear();
    f.mouse.Disable();
    EXPECT_FALSE(f.mouse.Enabled());
    f.mouse.Enable();
    f.mouse.Enable();
    EXPECT_TRUE(f.mouse.Enabled());
    EXPECT_TRUE(f.log.events.empty());
}

TEST(ViewerMouseIF, AZoomModeLendsTheViewerItsCursor)
{
    Fixture f;
    QWidget &viewer = f.sheet.viewer;
    f.mouse.setZoomMode(zm_Selection);
    EXPECT_EQ(viewer.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(f.mouse.CursorXY(), QPoint(-1, -1));
    // From one mode to the next the viewer's own cursor is what is kept, not the first mode's.
    f.mouse.setZoomMode(zm_Pan);
    EXPECT_EQ(viewer.cursor().shape(), Qt::CrossCursor);
    f.mouse.setZoomMode(zm_None);
    EXPECT_EQ(viewer.cursor().shape(), Qt::ArrowCursor);
}

TEST(ViewerMouseIF, MakeRXYDividesByTheResolution)
{
    TZavViewerMouseIF alone;
    EXPECT_EQ(alone.MakeRXY(TZavRealPoint{400, 100}), (RXYCoord{2, 0.5}));
    Fixture f;
    f.mouse.setXRes(100);
    f.mouse.setYRes(50);
    EXPECT_EQ(f.mouse.MakeRXY(TZavRealPoint{400, 100}), (RXYCoord{4, 2}));
}

TEST(ViewerMouseIF, AViewerOutlivingItsInterfaceCallsNothing)
{
    RasterSheet sheet(QSize(200, 100), QSize(300, 200));
    int points = 0;
    {
        TZavViewerMouseIF mouse;
        mouse.setViewer(&sheet.viewer);
        mouse.setMouseAction(osm_Draw);
        mouse.setEnabled(true);
        mouse.OnMousePoint = [&](int, Qt::KeyboardModifiers, int, int, bool, QObject *) { ++points; };
        sheet.viewer.OnMouseDown(&sheet.viewer, Qt::LeftButton, {}, 1, 1);
    }
    EXPECT_EQ(points, 1);
    sheet.viewer.OnMouseDown(&sheet.viewer, Qt::LeftButton, {}, 1, 1);
    sheet.viewer.OnMouseMove(&sheet.viewer, {}, 2, 2);
    sheet.viewer.OnMouseExit(&sheet.viewer);
    EXPECT_EQ(points, 1);
}
