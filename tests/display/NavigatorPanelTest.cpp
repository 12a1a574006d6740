// Invariants: the wheel guard fits instead of zooming below the minimum zoom and never stops a
// step while the minimum is 0; wheel steps zoom by the factor of their modifiers; fitting sets
// the initial picture rectangle to what the window shows and its scroll area to twice that;
// rotations transform rectangles as the navigator draws them; the panel's scroll bars cover the
// enlarged picture rectangle and give their room back when hidden; panning and scroll steps stop
// at the scroll area's edge; a thumb drag without continuous panning moves once, at its end. The
// panel's forwards read and write the navigator's own state; screen points round half up; a turn
// sizes the navigator to the turned picture, and the panel lays it over its client area again.
#include "display/ZavCAD.h"
#include "platform/cad/DxfReader.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace cad;

namespace {

// Four LINE entities close a rectangle from (0,0) to (1000,500). In a 400 x 300 window its width
// limits the fit, since 400/1000 is less than 300/500, and the tests' expected numbers rest on
// this 2:1 shape.
std::shared_ptr<CadDrawing> Sheet()
{
    return cad::DxfReader::readData(
        QByteArray("0\nSECTION\n2\nENTITIES\n"
                   "0\nLINE\n10\n0\n20\n0\n11\n1000\n21\n0\n0\nLINE\n10\n1000\n20\n0\n11\n1000\n21\n500\n"
                   "0\nLINE\n10\n1000\n20\n500\n11\n0\n21\n500\n0\nLINE\n10\n0\n20\n500\n11\n0\n21\n0\n"
                   "0\nENDSEC\n0\nEOF\n"));
}

// Delivers one wheel event synchronously, so the view can be checked right after the call. The
// pointer sits at (200,150), the centre of a 400 x 300 widget, and the pixel delta stays empty,
// leaving the angle delta as the sole size of the step. A delta of 120 is one notch of an ordinary
// wheel.
void Wheel(QWidget *w, int delta, Qt::KeyboardModifiers mods)
{
    QWheelEvent e(QPointF(200, 150), w->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ZavCustomNav, WheelGuardFitsBelowTheMinimumZoom)
{
    // Zooms are percentages here, while the navigator's scale is a fraction, so 60 stands for
    // scale 0.6. handled is the guard's return value and fitted tells whether the scale went back
    // to that of the fit. The two differ at 62.5: 62.5 * 0.8 is exactly 50, which the guard takes
    // without fitting.
    struct Case
    {
        double minZoom, zoom;
        Qt::KeyboardModifiers mods;
        int delta;
        bool handled, fitted;
    };
    const std::vector<Case> cases = {
        {0, 100, Qt::NoModifier, -120, false, false},      {0, 1, Qt::ShiftModifier, -120, false, false},
        {50, 60, Qt::NoModifier, -120, true, true}, // estimate 48
        {50, 60, Qt::ControlModifier, -120, false, false}, // estimate 59.4
        {50, 62.5, Qt::NoModifier, -120, true, false}, // estimate exactly 50: taken, no fit
        {50, 400, Qt::ShiftModifier, -120, true, true}, // estimate 40
        {50, 60, Qt::NoModifier, 120, false, false},
    };
    for (const Case &c : cases) {
        TZavCustomNav nav;
        nav.resize(400, 300);
        nav.setPicture(Sheet());
        nav.FitToSize();
        // Taken before the zoom changes, because a guard that fits is recognised below by the
        // scale returning to exactly this value.
        const double fit = nav.scale();
        // With true the first argument is the new scale itself, not a factor on the current one as
        // in the calls that pass false. The row's zoom therefore holds whatever the fit produced.
        nav.AlterScale(c.zoom / 100, true, QPoint(10, 10));
        nav.MinZoom = c.minZoom;
        EXPECT_EQ(nav.WheelGuard(c.mods, c.delta), c.handled) << c.minZoom << " " << c.zoom;
        // The second operand rules out a row whose starting zoom already equals the fit, where an
        // equal scale would not show that the guard had fitted anything.
        EXPECT_EQ(nav.scale() == fit && c.zoom / 100 != fit, c.fitted) << c.minZoom << " " << c.zoom;
    }
}

TEST(ZavCustomNav, WheelStepsZoomByTheirModifiers)
{
    // factor is the expected ratio of the new scale to the old one. Plain and Shift steps use the
    // larger factors and Ctrl the fine ones, while Alt alone and Ctrl with Shift leave the scale
    // as it was, which the table writes as 1.0.
    struct Case
    {
        Qt::KeyboardModifiers mods;
        int delta;
        double factor;
    };
    const std::vector<Case> cases = {
        {Qt::ControlModifier, 120, 1.01}, {Qt::ControlModifier, -120, 0.99},
        {Qt::ShiftModifier, 120, 1.25},   {Qt::NoModifier, -120, 0.8},
        {Qt::AltModifier, 120, 1.0},      {Qt::ControlModifier | Qt::ShiftModifier, 120, 1.0}};
    for (const Case &c : cases) {
        TZavCustomNav nav;
        nav.resize(400, 300);
        nav.setPicture(Sheet());
        nav.FitToSize();
        const double before = nav.scale();
        int ranges = 0;
        // Installed after the fit, so range updates from the setup are not counted and ranges
        // reflects the wheel step alone.
        nav.OnSetScrollsRange = [&](QObject *) { ++ranges; };
        Wheel(&nav, c.delta, c.mods);
        EXPECT_NEAR(nav.scale() / before, c.factor, 1e-12) << int(c.mods);
        // The range callback must run when the scale changes and must stay silent when the
        // modifiers make the step do nothing. Comparing with 1.0 is exact because the table holds
        // that literal.
        EXPECT_EQ(ranges > 0, c.factor != 1.0);
    }
    TZavCustomNav nav;
    nav.resize(400, 300);
    nav.setPicture(Sheet());
    nav.FitToSize();
    // Ctrl with a notch up gives 1.01 in the table above, so an unchanged scale here comes from
    // the switch and not from the choice of modifiers.
    nav.AllowWheelZoom = false;
    const double before = nav.scale();
    Wheel(&nav, 120, Qt::ControlModifier);
    EXPECT_EQ(nav.scale(), before);
}

TEST(ZavCustomNav, FitSetsTheInitialPictureRectangles)
{
    TZavCustomNav nav;
    nav.resize(400, 300);
    nav.setPicture(Sheet());
    nav.FitToSize();
    EXPECT_TRUE(nav.UsingFit());
    const TFRect r = nav.InitPictureRect();
    const TZavRealPoint tl = nav.PointScreenToDrawing(QPoint(0, 0));
    // The far corner is the last pixel, (399,299), and not the window size. Measuring to (400,300)
    // would make the expected rectangle one pixel too large, about 2.5 drawing units at this fit.
    const TZavRealPoint br = nav.PointScreenToDrawing(QPoint(399, 299));
    EXPECT_DOUBLE_EQ(r.left(), tl.X);
    EXPECT_DOUBLE_EQ(r.top(), tl.Y);
    EXPECT_DOUBLE_EQ(r.right(), br.X);
    EXPECT_DOUBLE_EQ(r.bottom(), br.Y);
    EXPECT_NEAR(r.left(), 0, 3); // the whole width, seen through pixel centres
    EXPECT_NEAR(r.right(), 1000, 3);
    const TFRect e = nav.InitPictureRectExp();
    // The first two checks compare extents and the third compares the sum of the left and right
    // edges, which is twice the centre. Together they show the scroll area growing equally to the
    // left and right. The height is top minus bottom because top is the larger Y.
    EXPECT_NEAR(e.right() - e.left(), 2 * (r.right() - r.left()), 1e-9);
    EXPECT_NEAR(e.top() - e.bottom(), 2 * (r.top() - r.bottom()), 1e-9);
    EXPECT_NEAR(e.left() + e.right(), r.left() + r.right(), 1e-9);
    EXPECT_EQ(nav.ptInversion, QPoint(1, -1)); // drawing Y grows upward
    // Zooming out past the initial rectangle widens it.
    nav.AlterScale(0.5, false, QPoint(200, 150));
    // Halving the scale makes the window show about twice the drawing width, more than the stored
    // rectangle spanned, so the stored one has to grow.
    EXPECT_GT(nav.InitPictureRect().right() - nav.InitPictureRect().left(), r.right() - r.left());
}

TEST(ZavCustomNav, TransformRectangleFollowsTheRotation)
{
    const TFRect in = MakeFRect(10, 40, 30, 20); // 20 wide, 20 high
    const TFRect wide = MakeFRect(0, 10, 40, 0); // 40 wide, 10 high
    struct Case
    {
        int rotation;
        TFRect in, out;
    };
    // Angles are in hundredths of a degree. At 9000 a point (x,y) goes to (-y,x): the centre
    // (20,30) of the first rectangle becomes (-30,20), and half its size, 10, on each side gives
    // -40, 30, -20, 10. An angle that is not a quarter turn, such as 4500, returns the input
    // unchanged.
    const std::vector<Case> cases = {
        {0, in, in},
        {18000, in, MakeFRect(-30, -20, -10, -40)},
        {9000, in, MakeFRect(-40, 30, -20, 10)},
        {-9000, in, MakeFRect(20, -10, 40, -30)},
        // A quarter turn keeps the input's width and height about the turned centre.
        {9000, wide, MakeFRect(-5 - 20, 20 + 5, -5 + 20, 20 - 5)},
        {4500, in, in},
    };
    for (const Case &c : cases) {
        // No picture is loaded, so the expected rectangles depend on the rotation alone.
        TZavCustomNav nav;
        nav.setRotation(c.rotation);
        EXPECT_EQ(nav.TransformRectangle(c.in), c.out) << c.rotation;
    }
}

TEST(ZavCustomNav, ToolsPickCursors)
{
    // Each modifier combination has its own tool number, all four different, so a wrong lookup
    // yields a wrong cursor. Here 0 gives the takeoff cursor, 3 the hand, 2 the zoom rectangle and
    // 1 zooming in.
    TZavCustomNav nav;
    nav.Tool = 0;
    nav.ToolShift = 3;
    nav.ToolControl = 2;
    nav.ToolControlShift = 1;
    bool isTakeoff = false;
    // The flag keeps its last value between rows. It starts false and the first row expects true,
    // then the second expects false, so the callback has to run on both of those updates for the
    // checks to pass.
    nav.OnUpdateCursor = [&](bool t, QObject *) { isTakeoff = t; };
    nav.setTakeoffCursor(int(Qt::CrossCursor));
    struct Case
    {
        Qt::KeyboardModifiers keys;
        TCursor cursor;
        bool rect;
        bool takeoff;
    };
    for (const Case &c :
         {Case{Qt::NoModifier, int(Qt::CrossCursor), false, true}, Case{Qt::ShiftModifier, crZavHand, false, false},
          Case{Qt::ControlModifier, crZavZoomRect, true, false},
          Case{Qt::ControlModifier | Qt::ShiftModifier, crZavZoomIn, false, false}}) {
        nav.UpdateCursor(c.keys);
        EXPECT_EQ(nav.Cursor(), c.cursor);
        EXPECT_EQ(nav.MouseRect(), c.rect);
        EXPECT_EQ(isTakeoff, c.takeoff);
    }
}

namespace {

// A panel of 400 x 300 with the sheet loaded and fitted. R() returns the enlarged picture
// rectangle by value, so a result stored before a scroll can be compared with a later one.
struct Panel
{
    TZavsgImage img;
    // The bars are switched before the fit because visible bars narrow the navigator. Fitting
    // first would use a client area that the bars then change. Pass false for a navigator that
    // fills the whole 400 x 300.
    Panel(bool showBars = true)
    {
        img.resize(400, 300);
        img.setShowScrollBars(showBars);
        img.Navigator()->setPicture(Sheet());
        img.FitToSize();
    }
    QRect R() const { return img.Navigator()->GetZavPictureRect(); }
};

} // namespace

TEST(ZavsgImage, ScrollRangesCoverTheEnlargedPicture)
{
    Panel p;
    TZavsgImage &img = p.img;
    ASSERT_TRUE(img.HScrollVisible());
    ASSERT_TRUE(img.VScrollVisible());
    // A navigator fitted on its own reports (1,-1) in the test above, so code that reads
    // ptInversion must not assume one fixed sign for Y.
    EXPECT_EQ(img.Navigator()->ptInversion, QPoint(1, 1));
    const QRect R = p.R();
    const TZavScrollBarState &h = img.HScroll();
    const TZavScrollBarState &v = img.VScroll();
    EXPECT_TRUE(h.Visible);
    EXPECT_TRUE(v.Visible);
    // The overhang of the picture rectangle beyond the window is the distance the thumb can
    // travel. Max adds the page size to it, so the last thumb position, Max - PageSize, equals bh
    // and puts the rectangle's right edge at the window's right edge.
    const int bh = TRectWidth(R) - img.Navigator()->width();
    const int bv = TRectHeight(R) - img.Navigator()->height();
    EXPECT_EQ(h.Max, bh + h.PageSize);
    EXPECT_EQ(v.Max, bv + v.PageSize);
    // Position is the negated left edge: 0 when the rectangle starts at the window's left, and
    // growing as the picture moves left.
    EXPECT_EQ(h.Position, -R.left());
    EXPECT_EQ(v.Position, -R.top());
    // A page step is a tenth of the travel and a line step a hundredth, in whole pixels. The lower
    // bound of 1 matters for short travel: with bh at 50 the line step would be 50 / 100 = 0 and
    // the button would do nothing.
    EXPECT_EQ(h.LargeChange, std::max(1, bh / 10));
    EXPECT_EQ(h.SmallChange, std::max(1, bh / 100));
    // The bars take their room from the navigator...
    EXPECT_EQ(img.Navigator()->width(), 400 - img.VScrollBarWidth());
    EXPECT_EQ(img.Navigator()->height(), 300 - img.HScrollBarHeight());
    // ...and give it back when hidden.
    img.setShowScrollBars(false);
    EXPECT_FALSE(img.HScroll().Visible);
    EXPECT_FALSE(img.VScroll().Visible);
    EXPECT_EQ(img.Navigator()->width(), 400);
    EXPECT_EQ(img.Navigator()->height(), 300);
}

TEST(ZavsgImage, PanStopsAtTheScrollAreaEdge)
{
    Panel p;
    TZavsgImage &img = p.img;
    struct Case
    {
        int dx, dy;
    };
    // The rows share one panel, so each pull starts where the previous one stopped. A distance of
    // 10000 pixels is far beyond the scroll range, which makes every row end at an edge.
    for (const Case &c : {Case{10000, 0}, Case{-10000, 0}, Case{0, 10000}, Case{0, -10000}}) {
        // The first point is where the pointer is now and the second where it came from, so a
        // positive difference pulls the picture right or down.
        img.DoMousePan(200 + c.dx, 150 + c.dy, 200, 150);
        const QRect R = p.R();
        const QRect C(0, 0, img.Navigator()->width(), img.Navigator()->height());
        if (c.dx > 0) {
            EXPECT_EQ(R.left(), 0);
        } else if (c.dx < 0) {
            // The right edge is compared with the width and not with C.right(), which Qt defines
            // as one less. The picture rectangle stores its right and bottom as the edges just
            // past its last pixel.
            EXPECT_EQ(R.right(), C.width());
        } else if (c.dy > 0) {
            EXPECT_EQ(R.top(), 0);
        } else {
            EXPECT_EQ(R.bottom(), C.height());
        }
        // A second pull the same way moves nothing.
        const QRect before = p.R();
        img.DoMousePan(200 + c.dx, 150 + c.dy, 200, 150);
        EXPECT_EQ(p.R(), before);
    }
    // Line steps stop at the edge as well.
    img.DoMousePan(200 + 10000, 150, 200, 150); // left edge at the client's left
    const QRect atStart = p.R();
    img.HScrollEvent(scLineUp, 0);
    EXPECT_EQ(p.R(), atStart);
    // The position passed is 0, yet the picture moves by a page: a page step is relative and
    // ignores that argument, unlike the thumb events in the next test. The left edge decreases
    // because the picture moves against the thumb.
    img.HScrollEvent(scPageDown, 0);
    EXPECT_EQ(p.R().left(), atStart.left() - img.HScroll().LargeChange);
}

TEST(ZavsgImage, ThumbDragMovesOnceAtTheEndWithoutContinuousPanning)
{
    Panel p;
    TZavsgImage &img = p.img;
    img.setContinuousPanning(false);
    const int start = img.HScroll().Position;
    const QRect before = p.R();
    // Neither track event moves the picture, but both count as part of the drag, so Panning stays
    // true until the end event arrives.
    img.HScrollEvent(scTrack, start + 5);
    img.HScrollEvent(scTrack, start + 20);
    EXPECT_EQ(p.R(), before);
    EXPECT_TRUE(img.Panning());
    img.HScrollEvent(scEndScroll, start + 30);
    // The move is measured from the position before the drag, start, and not from the first track
    // event at start + 5, so the whole 30 pixels arrive at once.
    EXPECT_EQ(p.R().left(), before.left() - 30);
    EXPECT_FALSE(img.Panning());

    img.setContinuousPanning(true);
    const QRect mid = p.R();
    // Read again because the first drag moved the picture. The value from before it would place
    // these events 30 pixels off.
    const int pos = img.HScroll().Position;
    img.HScrollEvent(scTrack, pos + 4);
    img.HScrollEvent(scTrack, pos + 10);
    // The positions are 4 and then 10 past pos, so 10 - 4 = 6 pixels are applied and the initial 4
    // are not. The end event repeats position 10 and so adds nothing.
    EXPECT_EQ(p.R().left(), mid.left() - 6); // the first event only starts the drag
    img.HScrollEvent(scEndScroll, pos + 10);
    EXPECT_EQ(p.R().left(), mid.left() - 6);
}

TEST(ZavsgImage, LoadFromFileShowsTheDrawingOrFailsCleanly)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("sheet.dxf"), bad = dir.filePath("broken.dxf");
    {
        // The files live in an inner block, so both are closed and their buffered contents written
        // to disk before the panel reads them.
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n1000\n21\n500\n0\nENDSEC\n0\nEOF\n");
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnan\n");
    }
    TZavsgImage img;
    img.resize(400, 300);
    // The panel is given a pointer to this list, so the list has to stay alive during the loads.
    // Its empty entry must not reach the drawing, whose search folders are expected to hold just
    // the other one.
    QStringList search{"", "/nowhere"};
    img.XRefSearchPath = &search;
    img.LoadFromFile(good, true);
    EXPECT_EQ(img.FullFileName(), good);
    ASSERT_TRUE(img.Image());
    EXPECT_EQ(img.Image(), img.Graphic());
    EXPECT_FALSE(img.Navigator()->UsingFit()); // fitted, then the (missing) viewport was opened
    EXPECT_FALSE(img.Navigator()->VportOpened());
    EXPECT_EQ(img.Image()->XRefSearchFolders, QStringList{"/nowhere"});
    // Qt returns null here when no override cursor is left on its stack. The same check after the
    // failing load shows that the exception path also restores whatever was set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QRectF fitted = img.PictureRect2D();
    EXPECT_NEAR(fitted.width(), 400, 1.5);

    // A failed load does not keep the previous drawing: the exception reaches the caller, and the
    // file name and image are both empty afterwards. Callers that want the old sheet back must
    // load it again.
    EXPECT_THROW(img.LoadFromFile(bad, true), CadLoadError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(img.FullFileName().isEmpty());
    EXPECT_FALSE(img.Image());

    img.LoadFromFile(good, true); // the same file again
    EXPECT_EQ(img.FullFileName(), good);
    // Reloading after the failure must give exactly the first picture rectangle, so nothing of the
    // failed attempt may linger in the view.
    EXPECT_EQ(img.PictureRect2D(), fitted);
}

TEST(ZavsgImage, ForwardsNavigatorEvents)
{
    Panel p;
    TZavsgImage &img = p.img;
    int scales = 0, moves = 0, downs = 0, ups = 0, tracks = 0;
    QPoint at;
    // The sender passed on is the panel and not the navigator that raised the event, so a handler
    // can treat the panel as the source.
    img.OnChangeScale = [&](QObject *s) {
        EXPECT_EQ(s, &img);
        ++scales;
    };
    img.OnPictureMove = [&](QObject *) { ++moves; };
    img.OnMouseDown = [&](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        EXPECT_EQ(b, Qt::LeftButton);
        at = QPoint(x, y);
        ++downs;
    };
    img.OnMouseUp = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };
    img.OnMouseMove = [&](QObject *, Qt::KeyboardModifiers, int, int) { ++tracks; };
    img.AlterScale(2, false, QPoint(10, 10));
    img.MovePictureRect(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Mouse events go to the navigator because it is the child that covers the client area. The
    // panel's handlers run only if the navigator passes the events on.
    QApplication::sendEvent(img.Navigator(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(13, 34), QPointF(13, 34), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(img.Navigator(), &move);
    // Following Qt's convention, the released button is named while the set of held buttons is
    // already empty. In the move event above it is the reverse: no button changed, but the left
    // one is held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(13, 34), QPointF(13, 34), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(img.Navigator(), &release);
    // Each count being exactly one also separates the events: the zoom raises no picture move, the
    // move raises no scale change, and dragging the mouse by one pixel adds to neither.
    EXPECT_EQ(scales, 1);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(tracks, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(at, QPoint(12, 34));
}

TEST(ZavsgImage, ForwardsWriteAndReadTheNavigatorsState)
{
    Panel p;
    TZavsgImage &img = p.img;
    TZavCustomNav &nav = *img.Navigator();
    // Each row writes a value through the panel and reads it from the navigator, then writes a
    // different value through the navigator and reads it from the panel. A copy kept by the panel
    // would fail the second half. The zoom factors are float on one side and compared with double
    // on the other, so the values are ones both types hold exactly, such as 1.5 and 0.25.
    const struct
    {
        const char *name;
        std::function<void()> setThroughPanel;
        std::function<bool()> seenByNavigator;
        std::function<void()> setThroughNavigator;
        std::function<bool()> seenByPanel;
    } cases[] = {
        {"Tool", [&] { img.setTool(3); }, [&] { return nav.Tool == 3; }, [&] { nav.Tool = 5; },
         [&] { return img.Tool() == 5; }},
        {"ToolShift", [&] { img.setToolShift(2); }, [&] { return nav.ToolShift == 2; }, [&] { nav.ToolShift = 4; },
         [&] { return img.ToolShift() == 4; }},
        {"ToolControl", [&] { img.setToolControl(1); }, [&] { return nav.ToolControl == 1; },
         [&] { nav.ToolControl = 3; }, [&] { return img.ToolControl() == 3; }},
        {"ToolControlShift", [&] { img.setToolControlShift(4); }, [&] { return nav.ToolControlShift == 4; },
         [&] { nav.ToolControlShift = 1; }, [&] { return img.ToolControlShift() == 1; }},
        {"TakeoffCursor", [&] { img.setTakeoffCursor(int(Qt::CrossCursor)); },
         [&] { return nav.TakeoffCursor() == int(Qt::CrossCursor); },
         [&] { nav.setTakeoffCursor(int(Qt::PointingHandCursor)); },
         [&] { return img.TakeoffCursor() == int(Qt::PointingHandCursor); }},
        {"RectZooming", [&] { img.setRectZooming(true); }, [&] { return nav.RectZooming(); },
         [&] { nav.setRectZooming(false); }, [&] { return !img.RectZooming(); }},
        {"MouseDragging", [&] { img.setMouseDragging(true); }, [&] { return nav.MouseDragging(); },
         [&] { nav.setMouseDragging(false); }, [&] { return !img.MouseDragging(); }},
        {"CenterAlignment", [&] { img.setCenterAlignment(true); }, [&] { return nav.CenterAlignment; },
         [&] { nav.CenterAlignment = false; }, [&] { return !img.CenterAlignment(); }},
        {"AutoFocus", [&] { img.setAutoFocus(false); }, [&] { return !nav.AutoFocus; }, [&] { nav.AutoFocus = true; },
         [&] { return img.AutoFocus(); }},
        {"ContinuousPanning", [&] { img.setContinuousPanning(true); }, [&] { return nav.ContinuousPanning; },
         [&] { nav.ContinuousPanning = false; }, [&] { return !img.ContinuousPanning(); }},
        {"SnapControl", [&] { img.SnapControl().Mask = SnapAll; }, [&] { return nav.SnapControl().Mask == SnapAll; },
         [&] { nav.SnapControl().Distance = 12; }, [&] { return img.SnapControl().Distance == 12; }},
        {"ZoomInChange", [&] { img.setZoomInChange(1.5f); }, [&] { return nav.ZoomInChange == 1.5; },
         [&] { nav.ZoomInChange = 2; }, [&] { return img.ZoomInChange() == 2.0f; }},
        {"ZoomOutChange", [&] { img.setZoomOutChange(0.5f); }, [&] { return nav.ZoomOutChange == 0.5; },
         [&] { nav.ZoomOutChange = 0.25; }, [&] { return img.ZoomOutChange() == 0.25f; }},
        {"Rotation", [&] { img.setRotation(9000); }, [&] { return nav.Rotation() == 9000; },
         [&] { nav.setRotation(0); }, [&] { return img.Rotation() == 0; }},
        {"Picture", [&] { img.setPicture(nullptr); }, [&] { return !nav.Picture(); }, [&] { nav.setPicture(Sheet()); },
         [&] { return img.Picture() == nav.Picture() && img.Picture(); }},
    };
    // The lambdas capture by reference and run here in a fixed order. Each row leaves its last
    // value in the shared navigator for the rows after it, so a new row should not rely on default
    // settings.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.setThroughPanel();
        EXPECT_TRUE(c.seenByNavigator());
        c.setThroughNavigator();
        EXPECT_TRUE(c.seenByPanel());
    }
}

TEST(ZavsgImage, ReadingsAnswerWhatTheNavigatorShows)
{
    Panel p;
    TZavsgImage &img = p.img;
    TZavCustomNav &nav = *img.Navigator();
    img.AlterScale(1.7, false, QPoint(37, 41)); // off the whole pixels
    const QRectF exact = nav.view().deviceRect(nav.extents());
    EXPECT_EQ(img.PictureRect2D(), exact);
    EXPECT_DOUBLE_EQ(img.PictureRectWidth(), exact.width());
    EXPECT_DOUBLE_EQ(img.PictureRectHeight(), exact.height());
    const QRect whole = img.PictureRect(); // the pixels the picture covers
    EXPECT_EQ(whole.left(), int(std::floor(exact.left())));
    EXPECT_EQ(whole.top(), int(std::floor(exact.top())));
    EXPECT_EQ(whole.right(), int(std::ceil(exact.right())));
    EXPECT_EQ(whole.bottom(), int(std::ceil(exact.bottom())));
    // Computed in whole pixels, so an odd sum loses its half: edges 3 and 10 give 6.
    EXPECT_EQ(img.PictureRectCenter(), QPoint((whole.left() + whole.right()) / 2, (whole.top() + whole.bottom()) / 2));
    EXPECT_EQ(img.OriginX(), whole.left());
    EXPECT_EQ(img.OriginY(), whole.top());
    // One drawing unit along each axis, in screen pixels.
    const QPointF o = nav.drawingToScreen({0, 0, 0}), x = nav.drawingToScreen({1, 0, 0}),
                  y = nav.drawingToScreen({0, 1, 0});
    // Distances between projected points are compared, so the check does not depend on the
    // direction of the axes. The tolerance scales with the value, as a fixed one would be too
    // strict or too loose at other zooms.
    EXPECT_NEAR(img.ScaleX(), std::hypot(x.x() - o.x(), x.y() - o.y()), 1e-9 * img.ScaleX());
    EXPECT_NEAR(img.ScaleY(), std::hypot(y.x() - o.x(), y.y() - o.y()), 1e-9 * img.ScaleY());
    EXPECT_EQ(img.PictureWidth(), nav.width());
    EXPECT_EQ(img.PictureHeight(), nav.height());
    EXPECT_DOUBLE_EQ(img.AbsWidth(), nav.absWidth());
    EXPECT_DOUBLE_EQ(img.AbsHeight(), nav.absHeight());
    EXPECT_NEAR(img.AbsWidth() / img.AbsHeight(), 2, 1e-9); // the sheet is 1000 x 500
    EXPECT_EQ(img.InitPictureRect(), nav.InitPictureRect());
    EXPECT_FALSE(img.VPort().Present);
    EXPECT_FALSE(img.VportOpened());
    // Addresses are compared, which shows that both sides hand out the same object and not equal
    // copies.
    EXPECT_EQ(&img.ControlTool(), &nav.ControlTool());
    EXPECT_EQ(img.Cursor(), nav.Cursor());

    // A drawing saved with an active viewport.
    img.setPicture(DxfReader::readData(
        QByteArray("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n0\nVPORT\n2\n*ACTIVE\n12\n500\n22\n250\n40\n100\n41\n2\n"
                   "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n1000\n21\n500\n0\nENDSEC"
                   "\n0\nEOF\n")));
    EXPECT_TRUE(img.OpenVPort());
    EXPECT_TRUE(img.VportOpened());
    const CadActiveViewport vp = img.VPort();
    ASSERT_TRUE(vp.Present);
    EXPECT_EQ(vp.Center, (TFPoint{500, 250, 0}));
    EXPECT_EQ(vp.Height, 100);
    EXPECT_EQ(vp.AspectRatio, 2);
    // The rectangle follows from centre, height and aspect ratio: 100 * 2 gives a width of 200, so
    // 500 - 100 to 500 + 100 across, and 250 + 50 down to 250 - 50.
    EXPECT_EQ(img.VPortRect(), MakeFRect(400, 300, 600, 200));
}

TEST(ZavsgImage, DoPictureChangeRaisesThePictureChange)
{
    Panel p;
    int changes = 0;
    // Connected after the panel is built, so picture changes raised while the sheet was being set
    // are not counted.
    QObject::connect(p.img.Navigator(), &CadNavigator::pictureChanged, [&] { ++changes; });
    p.img.DoPictureChange();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.img.Graphic(), p.img.Picture());
}

TEST(ZavCustomNav, ScreenPointsRoundHalfUp)
{
    TZavCustomNav nav;
    nav.resize(400, 300);
    nav.setPicture(Sheet());
    nav.setView(CadViewTransform{1, 0, 0, 0}); // device (x, -y)
    // The view flips Y before rounding, and the result matches floor(v + 0.5). Thus (-0.5, 1.5)
    // becomes (-0.5, -1.5) and rounds to (0, -1). Rounding halves away from zero would turn -2.5
    // into -3, and rounding them to even would turn 2.5 into 2, so the rows tell these modes
    // apart.
    const struct
    {
        double x, y;
        QPoint screen;
    } cases[] = {{0.5, -0.5, {1, 1}}, {2.5, -3.5, {3, 4}}, {-0.5, 1.5, {0, -1}}, {-2.5, 2.49, {-2, -2}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(nav.IntGetPoint({c.x, c.y, 0}), c.screen);
        EXPECT_EQ(nav.ZavGetPoint({c.x, c.y, 0}), c.screen);
    }
}

TEST(ZavCustomNav, TurningSizesTheNavigatorToTheTurnedPicture)
{
    TZavCustomNav nav;
    nav.resize(400, 300);
    nav.setPicture(Sheet());
    nav.FitToSize();
    const double w = nav.AbsWidth(), h = nav.AbsHeight();
    // If both sides were equal, swapping them would prove nothing, so the test stops here unless
    // the sheet is wider than it is high.
    ASSERT_GT(w, h);
    nav.DoRotation(9000);
    EXPECT_EQ(nav.Rotation(), 9000);
    EXPECT_DOUBLE_EQ(nav.AbsWidth(), h);
    EXPECT_DOUBLE_EQ(nav.AbsHeight(), w);
    EXPECT_EQ(nav.size(), QSize(int(std::floor(h + 0.5)), int(std::floor(w + 0.5))));

    // Inside the panel the navigator fills the client area again.
    Panel p(false);
    p.img.DoRotation(9000);
    EXPECT_EQ(p.img.Navigator()->size(), QSize(400, 300));
    // This turn bypasses the panel, so the navigator may have resized itself. Showing the panel
    // and processing events lets the layout run before the size is checked. DoRotation adds to the
    // current angle, hence 18000 after two quarter turns.
    p.img.Navigator()->DoRotation(9000); // turned through the navigator itself
    p.img.show();
    QApplication::processEvents();
    EXPECT_EQ(p.img.Navigator()->size(), QSize(400, 300));
    EXPECT_EQ(p.img.Rotation(), 18000);
}

TEST(ZavCustomNav, LeftButtonZoomsToADraggedRectangleOrDragsThePicture)
{
    TZavCustomNav nav;
    nav.resize(400, 300);
    nav.setPicture(Sheet());
    nav.FitToSize();
    // Taken from the fitted view, since the zoom replaces the view and the same pixels would then
    // span another part of the drawing.
    const TFBox spanned = nav.view().drawingBox(QRectF(QPointF(100, 80), QPointF(200, 155)));

    nav.setRectZooming(true);
    QTest::mousePress(&nav, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QTest::mouseMove(&nav, QPoint(150, 120));
    EXPECT_TRUE(nav.ControlTool().Active);
    // The release lies beyond the last move at (150,120), and the expected area uses the release
    // point, so the rectangle must be closed with the release position.
    QTest::mouseRelease(&nav, Qt::LeftButton, Qt::NoModifier, QPoint(200, 155));
    EXPECT_FALSE(nav.ControlTool().Active);
    const TFBox shown = nav.view().drawingBox(QRectF(nav.rect()));
    EXPECT_NEAR((shown.MinX + shown.MaxX) / 2, (spanned.MinX + spanned.MaxX) / 2, 1e-6);
    EXPECT_NEAR((shown.MinY + shown.MaxY) / 2, (spanned.MinY + spanned.MaxY) / 2, 1e-6);
    // The dragged 100 x 75 has the window's 4:3 shape, so both directions grow by 4 and the height
    // matches exactly. With another shape one direction would show more than was dragged.
    EXPECT_NEAR(shown.height(), spanned.height(), 1e-6); // 100 x 75 fills 400 x 300
    // A click spans nothing: no zoom.
    const double scale = nav.scale();
    QTest::mouseClick(&nav, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(nav.scale(), scale);

    nav.setRectZooming(false);
    nav.setMouseDragging(true);
    // The drawing's origin serves as a marker: its shift on the screen is the shift of the whole
    // picture, and the expected (30,-10) is the pointer's path from (100,100) to (130,90).
    const QPointF before = nav.drawingToScreen({0, 0, 0});
    QTest::mousePress(&nav, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(&nav, QPoint(130, 90));
    QTest::mouseRelease(&nav, Qt::LeftButton, Qt::NoModifier, QPoint(130, 90));
    const QPointF after = nav.drawingToScreen({0, 0, 0});
    EXPECT_DOUBLE_EQ(after.x() - before.x(), 30);
    EXPECT_DOUBLE_EQ(after.y() - before.y(), -10);
    EXPECT_EQ(nav.scale(), scale);

    nav.setMouseDragging(false); // neither tool: the left button leaves the view alone
    QTest::mousePress(&nav, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(&nav, QPoint(150, 150));
    QTest::mouseRelease(&nav, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_EQ(nav.drawingToScreen({0, 0, 0}), after);
}

TEST(ZavCustomNav, CenterAlignmentKeepsTheCentreOnResize)
{
    for (bool centred : {false, true}) {
        SCOPED_TRACE(centred);
        TZavCustomNav nav;
        nav.resize(400, 300);
        nav.setPicture(Sheet());
        nav.FitToSize();
        // Qt holds back resize events for hidden widgets. The navigator must be visible, with its
        // first events handled, so that the resize below reaches it as a separate step.
        nav.show();
        QApplication::processEvents();
        nav.CenterAlignment = centred;
        const TFPoint centre = nav.screenToDrawing(QPointF(200, 150));
        const TFPoint corner = nav.screenToDrawing(QPointF(0, 0));
        nav.resize(600, 500);
        QApplication::processEvents();
        // The window's centre moves from (200,150) to (300,250) with the new size, while its top
        // left corner stays at (0,0). The drawing point under the chosen spot must be the same
        // before and after.
        const TFPoint kept = centred ? nav.screenToDrawing(QPointF(300, 250)) : nav.screenToDrawing(QPointF(0, 0));
        const TFPoint want = centred ? centre : corner;
        EXPECT_NEAR(kept.X, want.X, 1e-9);
        EXPECT_NEAR(kept.Y, want.Y, 1e-9);
    }
}

TEST(ZavCustomNav, AutoFocusTakesTheFocusWhenThePointerEnters)
{
    for (bool autoFocus : {false, true}) {
        SCOPED_TRACE(autoFocus);
        QWidget window;
        auto *other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        auto *nav = new TZavCustomNav(&window);
        nav->setFocusPolicy(Qt::WheelFocus);
        nav->AutoFocus = autoFocus;
        window.show();
        window.activateWindow();
        // A widget reports focus only inside the active window, so without this wait the checks
        // below could fail for reasons unrelated to the navigator.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The sibling takes the focus first. Otherwise the navigator might already have it, and
        // the result would say nothing about the enter event.
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(nav, &enter);
        EXPECT_EQ(nav->hasFocus(), autoFocus);
    }
}
