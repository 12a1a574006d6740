// Invariants of the raster viewer over a sheet the test draws (a grid every 100 pixels):
// - a fit shows the whole sheet centred, the rounded destination deciding the zoom, and half
//   the fitting zoom becomes the least zoom;
// - at every zoom a screen pixel converts to the drawing and back to itself, and the grid lines
//   are painted exactly where the drawing-to-screen conversion puts them;
// - wheel clicks arriving together make one zoom by 1.2 per click about the first click's place,
//   without moving the pointer; the wheel over a scroll bar moves only that bar;
// - a zoom-cursor click zooms by 1.2 keeping the clicked point under the pointer; a zoom
//   rectangle brings its middle to the middle of the view;
// - a middle-button drag pans with Ctrl's pan tool, never pulling an outside edge in, and the
//   scroll bars follow; a thumb drag pans at once or only when let go, as set; bar steps pan;
// - rotations add up, quarter turns without the busy window and other angles with it; a
//   positive quarter turn is counterclockwise on the screen, a negative one clockwise;
// - the drawing description and the refused operations are the raster viewer's own texts.
#include "ViewerFixtures.h"

#include "platform/rtl/NumberText.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace viewerfixtures;

namespace {

void send(QWidget *w, QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held, QPoint p, Qt::KeyboardModifiers m = {})
{
    QMouseEvent e(t, QPointF(p), w->mapToGlobal(QPointF(p)), b, held, m);
    QApplication::sendEvent(w, &e);
}

void click(QWidget *w, Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m = {})
{
    send(w, QEvent::MouseButtonPress, b, b, p, m);
    send(w, QEvent::MouseButtonRelease, b, Qt::NoButton, p, m);
}

bool dark(const QImage &img, int x, int y)
{
    return qGray(img.pixel(x, y)) < 128;
}

// Notes when a window of the given caption is shown.
struct ShowWatch : QObject
{
    explicit ShowWatch(const QString &caption) : m_caption(caption) { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget *>(o)->windowTitle() == m_caption)
            shown = true;
        return false;
    }
    bool shown = false;

private:
    QString m_caption;
};

TZavRealPoint under(TZavCustomViewer &v, QPoint p)
{
    return v.PointScreenToDrawing(p);
}

} // namespace

TEST(RasterViewer, FitShowsTheWholeSheetCentred)
{
    RasterSheet s(QSize(2000, 1000), QSize(500, 500));
    auto &v = s.viewer;
    EXPECT_EQ(v.DestRect(), MakeTRect(0, 125, 499, 374));
    EXPECT_DOUBLE_EQ(v.Scale(), 100.0 * 499 / 1999);
    EXPECT_NEAR(v.MinZoom(), 12.48, 0.005);
    EXPECT_TRUE(v.Restored());
    EXPECT_EQ(v.PictureRect(), MakeTRect(0, 0, 1999, 999));
    EXPECT_EQ(v.ZoomOrigin(), QPoint(249, 249));
    v.PaintBox()->repaint();
    const QImage &frame = v.PaintBox()->Frame();
    EXPECT_TRUE(dark(frame, 0, 125)); // the sheet's border
    EXPECT_FALSE(dark(frame, 250, 60)); // above the sheet: the image's colour
    EXPECT_EQ(frame.pixel(250, 60), rtl::ToQColor(s.image.Color()).rgb());
}

TEST(RasterViewer, ConversionsAreExactAndMatchThePaintedGridAtEveryZoom)
{
    RasterSheet s(QSize(3000, 2000), QSize(640, 480));
    auto &v = s.viewer;
    for (double zoom : {25.0, 50.0, 100.0, 150.0, 200.0, 400.0}) {
        SCOPED_TRACE(zoom);
        v.ZoomCenter(1234.5, 987.25, zoom);
        EXPECT_NEAR(v.Scale(), zoom, zoom * 0.002);
        for (QPoint p : {QPoint(0, 0), QPoint(639, 479), QPoint(320, 240), QPoint(17, 401)})
            EXPECT_EQ(v.PointDrawingToScreen(v.PointScreenToDrawing(p)), p);
        if (zoom < 100)
            continue;
        // The grid line at drawing x = 1200 and y = 1000 lies where the conversion puts it.
        v.PaintBox()->repaint();
        const QImage &frame = v.PaintBox()->Frame();
        const QPoint line = v.PointDrawingToScreen(TZavRealPoint{1200, 1000});
        ASSERT_TRUE(frame.valid(line) && frame.valid(line - QPoint(1, 1)));
        EXPECT_TRUE(dark(frame, line.x(), 10));
        EXPECT_FALSE(dark(frame, line.x() - 1, 10));
        EXPECT_TRUE(dark(frame, 10, line.y()));
        EXPECT_FALSE(dark(frame, 10, line.y() - 1));
    }
}

TEST(RasterViewer, WheelClicksTogetherMakeOneZoomAboutTheFirstClick)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    const double before = v.Scale();
    const QPoint at(150, 220);
    const TZavRealPoint target = under(v, at);
    int statusChanges = 0;
    v.OnStatusChange = [&](QObject *) { ++statusChanges; };
    QCursor::setPos(QPoint(5, 5));
    const QPoint pointer = QCursor::pos();
    v.WheelUp(at);
    v.WheelUp(at + QPoint(40, 0));
    v.WheelUp(at + QPoint(80, 10));
    EXPECT_EQ(v.WheelCount(), 3);
    EXPECT_EQ(v.Scale(), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.WheelCount() == 0; }, 3000));
    EXPECT_NEAR(v.Scale(), before * 1.728, before * 1.728 * 0.002);
    EXPECT_EQ(statusChanges, 1);
    const QPoint now = v.PointDrawingToScreen(target);
    EXPECT_LE((now - at).manhattanLength(), 2);
    EXPECT_EQ(QCursor::pos(), pointer);
    // A click out undoes one step.
    v.WheelDown(at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.WheelCount() == 0; }, 3000));
    EXPECT_NEAR(v.Scale(), before * 1.44, before * 1.44 * 0.003);
}

// A wheel reports its turn in eighths of a degree, a notch being 120; a smooth wheel sends parts of
// a notch. Whatever the parts, a zoom step is taken for each whole notch turned one way, and what is
// left over waits for the rest of its notch.
TEST(RasterViewer, TheWheelStepsOncePerWholeNotchWhateverItsParts)
{
    struct Row
    {
        const char *name;
        std::vector<int> deltas;
        int steps;
    };
    const Row rows[] = {
        {"one notch", {120}, 1},
        {"one notch down", {-120}, -1},
        {"four quarter notches", {30, 30, 30, 30}, 1},
        {"three quarters only", {30, 30, 30}, 0},
        {"half up, half down", {60, -60}, 0},
        {"a notch and a half, then a half", {180, 60}, 2},
        {"two notches at once", {240}, 2},
        {"just short of a notch down", {-119}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RasterSheet s(QSize(2000, 1000), QSize(600, 400));
        auto &v = s.viewer;
        // Over the drawing: the paint box leaves the wheel to the viewer around it.
        const QPoint at = v.PaintBox()->mapTo(&v, QPoint(150, 120));
        for (int delta : row.deltas) {
            QWheelEvent e(QPointF(at), QPointF(v.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&v, &e);
        }
        EXPECT_EQ(v.WheelCount(), row.steps);
    }
}

TEST(RasterViewer, WheelOverAScrollBarMovesOnlyTheBar)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setViewScrollBars(true);
    v.ZoomCenter(1000, 500, 100);
    QScrollBar *bar = v.VertScrollBar();
    ASSERT_TRUE(bar->isEnabled());
    bar->setValue(bar->minimum());
    const QRect dest = v.DestRect();
    const QPoint onBar = bar->geometry().center();
    v.WheelDown(onBar);
    EXPECT_EQ(bar->value(), bar->minimum());
    v.WheelUp(onBar);
    EXPECT_EQ(bar->value(), bar->minimum() + bar->singleStep());
    bar->setValue(bar->maximum());
    v.WheelUp(onBar);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(v.DestRect(), dest);
    EXPECT_EQ(v.WheelCount(), 0);
}

TEST(RasterViewer, ZoomCursorClickKeepsThePointUnderThePointer)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setAllTools(1, 1, 1, 1);
    const QPoint at(420, 150);
    const TZavRealPoint target = under(v, at);
    const double before = v.Scale();
    click(v.PaintBox(), Qt::LeftButton, at);
    EXPECT_NEAR(v.Scale(), before * 1.2, before * 0.002);
    EXPECT_LE((v.PointDrawingToScreen(target) - at).manhattanLength(), 1);
    click(v.PaintBox(), Qt::RightButton, at);
    EXPECT_NEAR(v.Scale(), before, before * 0.003);
}

TEST(RasterViewer, ZoomRectangleBringsItsMiddleToTheMiddle)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setAllTools(2, 2, 2, 2);
    QWidget *box = v.PaintBox();
    const double before = v.Scale();
    const TZavRealPoint middle = under(v, QPoint(150, 150));
    send(box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(100, 120));
    send(box, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(200, 180));
    EXPECT_TRUE(v.Gestures().RectDrawn);
    send(box, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(200, 180));
    EXPECT_FALSE(v.Gestures().RectZooming);
    // 100 x 60 on a 600 x 400 view: the smaller factor is 6.
    EXPECT_NEAR(v.Scale(), before * 6, before * 6 * 0.01);
    EXPECT_LE((v.PointDrawingToScreen(middle) - QPoint(300, 200)).manhattanLength(), 2);
}

TEST(RasterViewer, MiddleButtonPansAndTheScrollBarsFollow)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setViewScrollBars(true);
    v.setAllTools(0, 0, 3, 0);
    v.ZoomCenter(1000, 500, 100);
    const QRect start = v.DestRect();
    QWidget *box = v.PaintBox();
    int draws = 0;
    v.OnDraw = [&](QObject *) { ++draws; };
    send(box, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(300, 200));
    EXPECT_EQ(box->cursor().shape(), Qt::OpenHandCursor);
    send(box, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(250, 170));
    EXPECT_EQ(v.DestRect(), start.translated(-50, -30));
    EXPECT_EQ(v.HorzScrollBar()->value(), -v.DestRect().left());
    EXPECT_EQ(v.VertScrollBar()->value(), -v.DestRect().top());
    const int drawsWhilePanning = draws;
    send(box, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(250, 170));
    EXPECT_EQ(draws, drawsWhilePanning + 1);
    EXPECT_NE(box->cursor().shape(), Qt::OpenHandCursor);
    // A drag that would pull the left edge inside stops at the edge.
    v.PanBy(-40 - v.DestRect().left(), 0, true);
    ASSERT_EQ(v.DestRect().left(), -40);
    send(box, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(100, 200));
    send(box, QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(400, 200));
    send(box, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(400, 200));
    EXPECT_EQ(v.DestRect().left(), 0);
    EXPECT_EQ(v.HorzScrollBar()->value(), 0);
}

TEST(RasterViewer, ThumbDragPansAtOnceOrWhenLetGo)
{
    for (bool continuous : {true, false}) {
        SCOPED_TRACE(continuous);
        RasterSheet s(QSize(2000, 1000), QSize(600, 400));
        auto &v = s.viewer;
        v.setViewScrollBars(true);
        v.setPanContDisplay(continuous);
        v.ZoomCenter(1000, 500, 100);
        const QRect start = v.DestRect();
        QScrollBar *bar = v.HorzScrollBar();
        const int pos = bar->value();
        v.HorzScroll(scTrack, pos + 40);
        v.HorzScroll(scTrack, pos + 100);
        EXPECT_EQ(v.DestRect(), continuous ? start.translated(-100, 0) : start);
        v.HorzScroll(scEndScroll, pos + 100);
        EXPECT_EQ(v.DestRect(), start.translated(-100, 0));
        EXPECT_FALSE(v.Gestures().Panning);
    }
}

TEST(RasterViewer, ScrollBarStepsPanByTheBarsChanges)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setViewScrollBars(true);
    v.ZoomCenter(1000, 500, 100);
    QScrollBar *bar = v.HorzScrollBar();
    const QRect start = v.DestRect();
    const int small = bar->singleStep();
    const int large = bar->property("LargeChange").toInt();
    ASSERT_EQ(large, 50);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.DestRect(), start.translated(-small, 0));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(v.DestRect(), start.translated(-small + large, 0));
}

TEST(RasterViewer, RotationsAddUpAndOnlyOddAnglesShowTheBusyWindow)
{
    RasterSheet s(QSize(400, 200), QSize(600, 400));
    auto &v = s.viewer;
    ShowWatch busy("Deskew/Rotate Drawing");
    v.doRotate(9000, rtl::clWhite);
    EXPECT_FALSE(busy.shown);
    EXPECT_EQ(v.Rotation(), 9000);
    EXPECT_EQ(QSize(v.SizeX(), v.SizeY()), QSize(200, 400));
    v.doRotate(9000, rtl::clWhite);
    EXPECT_EQ(v.Rotation(), 18000);
    EXPECT_EQ(QSize(v.SizeX(), v.SizeY()), QSize(400, 200));
    v.doRotate(4500, rtl::clWhite);
    EXPECT_TRUE(busy.shown);
    EXPECT_EQ(v.Rotation(), 22500);
    EXPECT_GT(v.SizeX(), 400);
    EXPECT_TRUE(v.Restored());
}

// A mark in the sheet's top left corner shows which way a quarter turn went: counterclockwise
// takes it to the bottom left, clockwise to the top right.
TEST(RasterViewer, AQuarterTurnTurnsTheWayItsSignSays)
{
    struct Row
    {
        const char *name;
        int rotation;
        QPoint markAt, notAt; // in the turned 200 x 400 sheet
    };
    const Row rows[] = {
        {"counterclockwise", 9000, {20, 375}, {180, 25}},
        {"clockwise", -9000, {180, 25}, {20, 375}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage sheet(400, 200, QImage::Format_Grayscale8);
        sheet.fill(255);
        for (int y = 10; y < 30; ++y)
            std::fill_n(sheet.scanLine(y) + 10, 30, uchar(0));
        ShownViewer s;
        LoadPicture(s.image, sheet, 200);
        s.Attach(tv_Raster);
        s.viewer.doRotate(row.rotation, rtl::clWhite);
        const QImage turned = s.image.BitmapHdl().image();
        ASSERT_EQ(turned.size(), QSize(200, 400));
        EXPECT_TRUE(dark(turned, row.markAt.x(), row.markAt.y()));
        EXPECT_FALSE(dark(turned, row.notAt.x(), row.notAt.y()));
    }
}

TEST(RasterViewer, DrawingInfoDescribesTheSheet)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400), 200);
    auto &v = s.viewer;
    v.setAddFileInfo(false);
    v.doRotate(9000, rtl::clWhite);
    const QChar m = rtl::LocaleDecimalMark();
    const QString expected = QStringLiteral("Raster\n\nRotation: 90") + m +
        QStringLiteral("00\nWidth(pixels): 1000\nHeight(pixels): 2000\nWidth(in): 5") + m +
        QStringLiteral("00\nHeight(in): 10") + m + QStringLiteral("00\nBitsPerPixel: 8\nDpi(H): 200\nDpi(V): 200");
    EXPECT_EQ(v.DrawingInfo(), expected);
}

TEST(RasterViewer, RefusedOperationsNameTheViewer)
{
    RasterSheet s(QSize(200, 100), QSize(300, 200));
    auto &v = s.viewer;
    struct Case
    {
        const char *name;
        std::function<void()> call;
        QString message;
    };
    const Case cases[] = {
        {"file name", [&] { v.setFileName("x"); }, "TZavLEADViewer.setFileName - Should not do this"},
        {"pages", [&] { v.setPages(2); }, "TZavLEADViewer.setPages - Should not do this"},
        {"scale", [&] { v.setScale(50); }, "TZavLEADViewer.setScale - Function not yet imlimented"},
        {"load from bitmap", [&] { v.LoadFromBitmap(QImage(), 1, 1); },
         "TZavLEADViewer.LoadFromBitmap - Function not yet imlimented"},
        {"save", [&] { v.SaveToBMP("x.bmp"); }, "TZavLEADViewer.SaveToBMP - Function not yet imlimented"},
        {"magnifier zoom", [&] { v.setMagWindowZoom(2); }, "Function not yet imlimented"},
        {"magnifier zoom read", [&] { (void)v.MagWindowZoom(); }, "Function not yet implimented"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(RasterViewer, ReloadingFitsAgainWhenTheOwnerReloaded)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.ZoomCenter(1000, 500, 100);
    int asked = 0;
    v.OnResetDrawing = [&](bool &result, QObject *) {
        ++asked;
        result = true;
    };
    v.ReloadDrawing();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(v.Restored());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RasterViewer, ZoomWithinAHundredthOnlyCentresThePoint)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    const double scale = v.Scale();
    v.ZoomFinish(TZavRealPoint{1500, 250}, scale + 0.005, false, false, true);
    EXPECT_EQ(v.Scale(), scale);
    EXPECT_LE((v.PointDrawingToScreen(TZavRealPoint{1500, 250}) - QPoint(300, 200)).manhattanLength(), 1);
    // A fit request away from the least zoom fits.
    v.ZoomCenter(1000, 500, 100);
    EXPECT_FALSE(v.Restored());
    v.ZoomFinish(TZavRealPoint{500, 750}, 0, false, false, true);
    EXPECT_TRUE(v.Restored());
}
