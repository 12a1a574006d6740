// Invariants of the raster viewer's mouse tools, driven by tables of events without a widget:
// - the modifiers choose the tool (Shift, Ctrl, Ctrl+Shift, none; the middle button counts as
//   Ctrl) and the tool its cursor; only a changed cursor is shown and reported;
// - a click with the zoom cursor zooms by exactly 1.2 in (left) or 1/1.2 out (right) at the
//   pointer, and passes nothing on;
// - a pan drag moves from its anchor on each move and ends on the release of the button that
//   started it, then the takeoffs are drawn; the middle button pans with Ctrl's tool and its
//   release brings back the cursor of the tool for no modifier;
// - a zoom rectangle is drawn twice per move (erase, draw) and finished by the left release; a
//   press while it is armed is ignored;
// - what the tools do not use reaches the owner unchanged.
#include "display/ViewerToolGestures.h"

#include <gtest/gtest.h>

namespace {

struct Recorder : ViewerGestureTarget
{
    std::vector<std::string> calls;
    void add(const std::string &s) { calls.push_back(s); }
    static std::string pt(const QPoint &p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

    void ShowToolCursor(TCursor cursor, bool isTakeoff) override
    {
        add("cursor " + std::to_string(cursor) + (isTakeoff ? " takeoff" : ""));
    }
    void PassMouseDown(Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &p) override
    {
        add("down " + std::to_string(int(b)) + " " + pt(p));
    }
    void PassMouseMove(Qt::KeyboardModifiers, const QPoint &p) override { add("move " + pt(p)); }
    void PassMouseUp(Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &p) override
    {
        add("up " + std::to_string(int(b)) + " " + pt(p));
    }
    void ZoomByAt(const QPoint &p, double f) override
    {
        add("zoom " + pt(p) + (f == ViewerToolGestures::ZoomInFactor ? " in" : f == 1 / 1.2 ? " out" : " ?"));
    }
    void MousePan(const QPoint &p, const QPoint &a) override
    {
        add("pan " + pt(a) + " to " + pt(p));
        anchor = p;
    }
    void PanDragEnded() override { add("draw"); }
    void DrawZoomRectangle(const QRect &r) override { add("rect " + pt(r.topLeft()) + " " + pt(r.bottomRight())); }
    void FinishZoomRectangle() override { add("finish"); }
    QPoint anchor;
};

ViewerMouseEvent ev(ViewerMouseEvent::Kind k, Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {})
{
    return ViewerMouseEvent{k, b, m, p};
}

constexpr auto Down = ViewerMouseEvent::Down;
constexpr auto Move = ViewerMouseEvent::Move;
constexpr auto Up = ViewerMouseEvent::Up;

struct Tools
{
    ViewerToolGestures g;
    Recorder r;
    Tools(TTool none, TTool shift, TTool ctrl, TTool ctrlShift)
    {
        g.Tool = none;
        g.ToolShift = shift;
        g.ToolControl = ctrl;
        g.ToolControlShift = ctrlShift;
        g.TakeoffCursor = crZavThinCross;
        g.Cursor = crZavThinCross;
    }
    void run(std::initializer_list<ViewerMouseEvent> events)
    {
        for (const ViewerMouseEvent &e : events) {
            g.Handle(e, r);
            // The viewer's pan step takes the pointer as the new anchor.
            if (r.calls.size() && r.calls.back().rfind("pan", 0) == 0)
                g.PanAnchor = r.anchor;
        }
    }
};

} // namespace

TEST(ViewerToolGestures, ModifiersChooseTheToolAndItsCursor)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers mods;
        bool middle;
        TTool tool;
        TCursor cursor;
    };
    Tools t(0, 1, 3, 2);
    const Case cases[] = {
        {"none", {}, false, 0, crZavThinCross},
        {"shift", Qt::ShiftModifier, false, 1, crZavZoomIn},
        {"ctrl", Qt::ControlModifier, false, 3, crZavHand},
        {"ctrl shift", Qt::ControlModifier | Qt::ShiftModifier, false, 2, crZavZoomRect},
        {"middle button", {}, true, 3, crZavHand},
        {"middle with shift", Qt::ShiftModifier, true, 3, crZavHand},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.g.ToolFor(c.mods, c.middle), c.tool);
        EXPECT_EQ(ViewerToolGestures::CursorOfTool(c.tool, crZavThinCross), c.cursor);
    }
    EXPECT_EQ(ViewerToolGestures::CursorOfTool(4, 0), crZavZoomIn);
    EXPECT_EQ(ViewerToolGestures::CursorOfTool(5, 0), crZavHand);
    EXPECT_EQ(ViewerToolGestures::CursorOfTool(7, 1781), 1781);
}

TEST(ViewerToolGestures, EventSequences)
{
    struct Case
    {
        const char *name;
        std::initializer_list<ViewerMouseEvent> events;
        std::vector<std::string> calls;
    };
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto both = Qt::ShiftModifier | Qt::ControlModifier;
    const Case cases[] = {
        {"takeoff cursor passes everything on",
         {ev(Down, Qt::LeftButton, {5, 6}), ev(Move, Qt::NoButton, {7, 8}), ev(Up, Qt::LeftButton, {7, 8})},
         {"down 1 5,6", "move 7,8", "up 1 7,8"}},
        {"a move to the same place is one move",
         {ev(Move, Qt::NoButton, {7, 8}), ev(Move, Qt::NoButton, {7, 8})},
         {"move 7,8"}},
        {"zoom cursor: left click zooms in at the pointer",
         {ev(Down, Qt::LeftButton, {50, 60}, shift), ev(Up, Qt::LeftButton, {50, 60}, shift)},
         {"cursor 1785", "zoom 50,60 in"}},
        {"zoom cursor: right click zooms out",
         {ev(Down, Qt::RightButton, {50, 60}, shift), ev(Up, Qt::RightButton, {51, 60}, shift)},
         {"cursor 1785", "zoom 51,60 out"}},
        {"pan drag with Ctrl",
         {ev(Down, Qt::LeftButton, {100, 100}, ctrl), ev(Move, Qt::LeftButton, {110, 95}, ctrl),
          ev(Move, Qt::LeftButton, {130, 90}, ctrl), ev(Up, Qt::LeftButton, {131, 90}, ctrl)},
         {"cursor 1787", "pan 100,100 to 110,95", "pan 110,95 to 130,90", "pan 130,90 to 131,90", "draw"}},
        {"middle button pans with Ctrl's tool and gives the cursor back",
         {ev(Down, Qt::MiddleButton, {10, 10}), ev(Move, Qt::MiddleButton, {20, 15}),
          ev(Up, Qt::MiddleButton, {20, 15})},
         {"cursor 1787", "pan 10,10 to 20,15", "cursor 1782 takeoff", "draw"}},
        {"releasing Ctrl before the button still ends the pan",
         {ev(Down, Qt::LeftButton, {10, 10}, ctrl), ev(Move, Qt::LeftButton, {20, 10}),
          ev(Up, Qt::LeftButton, {20, 10}), ev(Move, Qt::NoButton, {30, 10}, ctrl)},
         {"cursor 1787", "cursor 1782 takeoff", "move 20,10", "draw", "cursor 1787"}},
        {"zoom rectangle: drawn, erased, finished",
         {ev(Down, Qt::LeftButton, {10, 10}, both), ev(Move, Qt::LeftButton, {40, 30}, both),
          ev(Move, Qt::LeftButton, {60, 50}, both), ev(Up, Qt::LeftButton, {60, 50}, both)},
         {"cursor 1788", "rect 10,10 40,30", "rect 10,10 40,30", "rect 10,10 60,50", "finish"}},
        {"letting the modifiers go before the button still finishes the rectangle",
         {ev(Down, Qt::LeftButton, {10, 10}, both), ev(Move, Qt::LeftButton, {40, 30}),
          ev(Up, Qt::LeftButton, {40, 30})},
         {"cursor 1788", "cursor 1782 takeoff", "rect 10,10 40,30", "finish"}},
        {"a press while the rectangle is armed is ignored",
         {ev(Down, Qt::LeftButton, {10, 10}, both), ev(Down, Qt::RightButton, {12, 10}, both)},
         {"cursor 1788"}},
        {"zoom cursor swallows presses",
         {ev(Down, Qt::LeftButton, {1, 1}, shift), ev(Move, Qt::NoButton, {2, 2}, shift)},
         {"cursor 1785"}},
        {"the pan cursor passes other buttons' presses on",
         {ev(Down, Qt::RightButton, {1, 1}, ctrl), ev(Up, Qt::RightButton, {1, 1}, ctrl)},
         {"cursor 1787", "down 2 1,1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tools t(0, 1, 3, 2);
        t.run(c.events);
        EXPECT_EQ(t.r.calls, c.calls);
        EXPECT_FALSE(t.g.Mousing);
    }
}

TEST(ViewerToolGestures, ZoomRectangleStaysArmedUntilTheViewerEndsIt)
{
    Tools t(2, 2, 2, 2);
    t.run({ev(Down, Qt::LeftButton, {10, 10}), ev(Up, Qt::LeftButton, {10, 10})});
    EXPECT_TRUE(t.g.RectZooming);
    // The viewer's finish leaves it armed for an empty rectangle; a later move and release
    // completes it from the first corner.
    t.r.calls.clear();
    t.run({ev(Move, Qt::NoButton, {30, 40}), ev(Up, Qt::LeftButton, {30, 40})});
    EXPECT_EQ(t.r.calls, (std::vector<std::string>{"rect 10,10 30,40", "finish"}));
    EXPECT_EQ(t.g.NormalisedRectangle(), MakeTRect(10, 10, 30, 40));
    t.g.CancelRectangle(t.r);
    EXPECT_FALSE(t.g.RectZooming);
    EXPECT_EQ(t.r.calls.back(), "rect 10,10 30,40");
}
