// Invariants: the wheel guard fits instead of zooming below the minimum zoom and never stops a
// step while the minimum is 0; wheel steps zoom by the factor of their modifiers; fitting sets
// the initial picture rectangle to what the window shows and its scroll area to twice that;
// rotations transform rectangles as the navigator draws them; the panel's scroll bars cover the
// enlarged picture rectangle and give their room back when hidden; panning and scroll steps stop
// at the scroll area's edge; a thumb drag without continuous panning moves once, at its end.
#include "display/ZavCAD.h"
#include "platform/cad/DxfReader.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace cad;

namespace {

std::shared_ptr<CadDrawing> Sheet()
{
    return cad::DxfReader::readData(
        QByteArray("0\nSECTION\n2\nENTITIES\n"
                   "0\nLINE\n10\n0\n20\n0\n11\n1000\n21\n0\n0\nLINE\n10\n1000\n20\n0\n11\n1000\n21\n500\n"
                   "0\nLINE\n10\n1000\n20\n500\n11\n0\n21\n500\n0\nLINE\n10\n0\n20\n500\n11\n0\n21\n0\n"
                   "0\nENDSEC\n0\nEOF\n"));
}

void Wheel(QWidget *w, int delta, Qt::KeyboardModifiers mods)
{
    QWheelEvent e(QPointF(200, 150), w->mapToGlobal(QPointF(200, 150)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ZavCustomNav, WheelGuardFitsBelowTheMinimumZoom)
{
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
        const double fit = nav.scale();
        nav.AlterScale(c.zoom / 100, true, QPoint(10, 10));
        nav.MinZoom = c.minZoom;
        EXPECT_EQ(nav.WheelGuard(c.mods, c.delta), c.handled) << c.minZoom << " " << c.zoom;
        EXPECT_EQ(nav.scale() == fit && c.zoom / 100 != fit, c.fitted) << c.minZoom << " " << c.zoom;
    }
}

TEST(ZavCustomNav, WheelStepsZoomByTheirModifiers)
{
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
        nav.OnSetScrollsRange = [&](QObject *) { ++ranges; };
        Wheel(&nav, c.delta, c.mods);
        EXPECT_NEAR(nav.scale() / before, c.factor, 1e-12) << int(c.mods);
        EXPECT_EQ(ranges > 0, c.factor != 1.0);
    }
    TZavCustomNav nav;
    nav.resize(400, 300);
    nav.setPicture(Sheet());
    nav.FitToSize();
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
    const TZavRealPoint br = nav.PointScreenToDrawing(QPoint(399, 299));
    EXPECT_DOUBLE_EQ(r.left(), tl.X);
    EXPECT_DOUBLE_EQ(r.top(), tl.Y);
    EXPECT_DOUBLE_EQ(r.right(), br.X);
    EXPECT_DOUBLE_EQ(r.bottom(), br.Y);
    EXPECT_NEAR(r.left(), 0, 3); // the whole width, seen through pixel centres
    EXPECT_NEAR(r.right(), 1000, 3);
    const TFRect e = nav.InitPictureRectExp();
    EXPECT_NEAR(e.right() - e.left(), 2 * (r.right() - r.left()), 1e-9);
    EXPECT_NEAR(e.top() - e.bottom(), 2 * (r.top() - r.bottom()), 1e-9);
    EXPECT_NEAR(e.left() + e.right(), r.left() + r.right(), 1e-9);
    EXPECT_EQ(nav.ptInversion, QPoint(1, -1)); // drawing Y grows upward
    // Zooming out past the initial rectangle widens it.
    nav.AlterScale(0.5, false, QPoint(200, 150));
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
        TZavCustomNav nav;
        nav.setRotation(c.rotation);
        EXPECT_EQ(nav.TransformRectangle(c.in), c.out) << c.rotation;
    }
}

TEST(ZavCustomNav, ToolsPickCursors)
{
    TZavCustomNav nav;
    nav.Tool = 0;
    nav.ToolShift = 3;
    nav.ToolControl = 2;
    nav.ToolControlShift = 1;
    bool isTakeoff = false;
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

struct Panel
{
    TZavsgImage img;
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
    EXPECT_EQ(img.Navigator()->ptInversion, QPoint(1, 1));
    const QRect R = p.R();
    const TZavScrollBarState &h = img.HScroll();
    const TZavScrollBarState &v = img.VScroll();
    EXPECT_TRUE(h.Visible);
    EXPECT_TRUE(v.Visible);
    const int bh = TRectWidth(R) - img.Navigator()->width();
    const int bv = TRectHeight(R) - img.Navigator()->height();
    EXPECT_EQ(h.Max, bh + h.PageSize);
    EXPECT_EQ(v.Max, bv + v.PageSize);
    EXPECT_EQ(h.Position, -R.left());
    EXPECT_EQ(v.Position, -R.top());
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
    for (const Case &c : {Case{10000, 0}, Case{-10000, 0}, Case{0, 10000}, Case{0, -10000}}) {
        img.DoMousePan(200 + c.dx, 150 + c.dy, 200, 150);
        const QRect R = p.R();
        const QRect C(0, 0, img.Navigator()->width(), img.Navigator()->height());
        if (c.dx > 0) {
            EXPECT_EQ(R.left(), 0);
        } else if (c.dx < 0) {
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
    img.HScrollEvent(scTrack, start + 5);
    img.HScrollEvent(scTrack, start + 20);
    EXPECT_EQ(p.R(), before);
    EXPECT_TRUE(img.Panning());
    img.HScrollEvent(scEndScroll, start + 30);
    EXPECT_EQ(p.R().left(), before.left() - 30);
    EXPECT_FALSE(img.Panning());

    img.setContinuousPanning(true);
    const QRect mid = p.R();
    const int pos = img.HScroll().Position;
    img.HScrollEvent(scTrack, pos + 4);
    img.HScrollEvent(scTrack, pos + 10);
    EXPECT_EQ(p.R().left(), mid.left() - 6); // the first event only starts the drag
    img.HScrollEvent(scEndScroll, pos + 10);
    EXPECT_EQ(p.R().left(), mid.left() - 6);
}

TEST(ZavsgImage, LoadFromFileShowsTheDrawingOrFailsCleanly)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("sheet.dxf"), bad = dir.filePath("broken.dxf");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n1000\n21\n500\n0\nENDSEC\n0\nEOF\n");
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnan\n");
    }
    TZavsgImage img;
    img.resize(400, 300);
    QStringList search{"", "/nowhere"};
    img.XRefSearchPath = &search;
    img.LoadFromFile(good, true);
    EXPECT_EQ(img.FullFileName(), good);
    ASSERT_TRUE(img.Image());
    EXPECT_EQ(img.Image(), img.Graphic());
    EXPECT_FALSE(img.Navigator()->UsingFit()); // fitted, then the (missing) viewport was opened
    EXPECT_FALSE(img.Navigator()->VportOpened());
    EXPECT_EQ(img.Image()->XRefSearchFolders, QStringList{"/nowhere"});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QRectF fitted = img.PictureRect();
    EXPECT_NEAR(fitted.width(), 400, 1.5);

    EXPECT_THROW(img.LoadFromFile(bad, true), CadLoadError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(img.FullFileName().isEmpty());
    EXPECT_FALSE(img.Image());

    img.LoadFromFile(good, true); // the same file again
    EXPECT_EQ(img.FullFileName(), good);
    EXPECT_EQ(img.PictureRect(), fitted);
}

TEST(ZavsgImage, ForwardsNavigatorEvents)
{
    Panel p;
    TZavsgImage &img = p.img;
    int scales = 0, moves = 0, downs = 0, ups = 0, tracks = 0;
    QPoint at;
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
    QApplication::sendEvent(img.Navigator(), &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(13, 34), QPointF(13, 34), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(img.Navigator(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(13, 34), QPointF(13, 34), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(img.Navigator(), &release);
    EXPECT_EQ(scales, 1);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(tracks, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(at, QPoint(12, 34));
}
