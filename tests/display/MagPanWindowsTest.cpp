// Invariants of the raster magnifier and pan windows with their viewer:
// - the pan window shows the whole drawing in the drawing's proportions and its outline follows
//   every view change; dragging the outline pans the viewer and never takes the outline out of
//   its box, and the takeoffs are held back until the drag ends; the slider zooms the viewer;
// - the magnifier shows the part around the point it is given, stops at the drawing's edges and
//   moves the cross-hair off the middle so that it still marks the point; the viewer always says
//   it is hidden;
// - the magnification is kept in the settings ("Magnifier", at least 10), with the placement;
// - closing a window with its close button posts the closed message to the owner; the owner's
//   own hiding or closing does not; showing needs the paint and pan events;
// - the zoom slider's ticks, groove border and thumb border show the viewer's theme colour, also
//   when the viewer is given it after the windows were made.
#include "ViewerFixtures.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/Rounding.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace viewerfixtures;

namespace {

void send(QWidget *w, QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held, QPoint p)
{
    QMouseEvent e(t, QPointF(p), w->mapToGlobal(QPointF(p)), b, held, {});
    QApplication::sendEvent(w, &e);
}

// Counts the closed messages posted to it.
struct MessageCounter : QObject
{
    int closed = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == TWindowMessageEvent::EventType() &&
            static_cast<TWindowMessageEvent *>(e)->Msg == kMagPanClosedMessage) {
            ++closed;
            return true;
        }
        return QObject::event(e);
    }
};

void expectInside(const QRect &outline, const QSize &box)
{
    EXPECT_GE(outline.left(), 0);
    EXPECT_GE(outline.top(), 0);
    EXPECT_LE(outline.right(), box.width() - 1);
    EXPECT_LE(outline.bottom(), box.height() - 1);
}

} // namespace

TEST(MagnifierLayout, StopsAtTheEdgesAndMovesTheCrossHair)
{
    struct Case
    {
        const char *name;
        double x, y;
        int percent;
        QRect source;
        int offsetX, offsetY;
    };
    // A 1000 x 800 drawing in a 260 x 200 area.
    const Case cases[] = {
        {"middle at 100 %", 500, 400, 100, MakeTRect(370, 300, 630, 500), 0, 0},
        {"middle at 200 %", 500, 400, 200, MakeTRect(435, 350, 565, 450), 0, 0},
        {"near the left edge at 200 %", 10, 400, 200, MakeTRect(0, 350, 130, 450), -110, 0},
        {"near the bottom right at 100 %", 990, 790, 100, MakeTRect(740, 600, 1000, 800), 120, 90},
        {"on the top edge at 50 %", 500, 0, 50, MakeTRect(240, 0, 760, 400), 0, -100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MagnifierGeometry g = MagnifierLayout(c.x, c.y, 1000, 800, QSize(260, 200), c.percent);
        EXPECT_EQ(g.Source, c.source);
        EXPECT_EQ(g.Dest, MakeTRect(0, 0, 260, 200));
        EXPECT_EQ(g.CursorOffsetX, c.offsetX);
        EXPECT_EQ(g.CursorOffsetY, c.offsetY);
        // The cross-hair marks the point: its place in the area is the point's in the source.
        EXPECT_NEAR(130 + g.CursorOffsetX, (c.x - g.Source.left()) * c.percent / 100.0, 1.0);
    }
    // A drawing smaller than the magnified piece is shown whole at the same magnification.
    const MagnifierGeometry small = MagnifierLayout(50, 40, 100, 80, QSize(260, 200), 100);
    EXPECT_EQ(small.Source, MakeTRect(0, 0, 100, 80));
    EXPECT_EQ(small.Dest, MakeTRect(0, 0, 100, 80));
    EXPECT_EQ(130 + small.CursorOffsetX, 50);
}

TEST(MagPanWindows, PanWindowFollowsTheViewAndKeepsTheDrawingsProportions)
{
    RasterSheet s(QSize(1000, 500), QSize(600, 400));
    auto &v = s.viewer;
    v.setPanWindowVisible(true);
    TfrmAdvLPan *pan = v.PanWindow()->Form();
    ASSERT_NE(pan, nullptr);
    EXPECT_TRUE(v.PanWindowVisible());
    EXPECT_EQ(pan->windowTitle(), " Pan Window");
    EXPECT_TRUE(pan->windowFlags() & Qt::Tool);
    QCoreApplication::processEvents();
    const QSize box = pan->PaintBox1->size();
    EXPECT_NEAR(box.width(), 2.0 * box.height(), 2.0);
    for (double zoom : {50.0, 100.0, 180.0}) {
        SCOPED_TRACE(zoom);
        v.ZoomCenter(700, 300, zoom);
        EXPECT_EQ(pan->PanRect(), v.PanRect());
        EXPECT_EQ(pan->Zoom(), rtl::RoundToInt(v.Scale()));
        const QRect outline = pan->Outline();
        EXPECT_EQ(outline.topLeft(), pan->ToPaintBox(v.PanRect().topLeft()));
        EXPECT_EQ(outline.bottomRight(), pan->ToPaintBox(v.PanRect().bottomRight()));
    }
    v.setPanWindowVisible(false);
    EXPECT_FALSE(v.PanWindowVisible());
}

// The pan window takes its shape from the drawing, whichever way the drawing is long: a wide
// sheet widens the window, a tall one lengthens it, and the whole sheet fills its box.
TEST(MagPanWindows, APanWindowTakesTheShapeOfItsDrawing)
{
    struct Row
    {
        const char *name;
        QSize sheet;
    };
    const Row rows[] = {
        {"a wide sheet", QSize(1000, 500)},
        {"a tall sheet", QSize(500, 1000)},
        {"a square sheet", QSize(800, 800)},
    };
    std::vector<QSize> boxes;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RasterSheet s(row.sheet, QSize(600, 400));
        s.viewer.setPanWindowVisible(true);
        TfrmAdvLPan *pan = s.viewer.PanWindow()->Form();
        ASSERT_NE(pan, nullptr);
        QCoreApplication::processEvents();
        const QSize box = pan->PaintBox1->size();
        boxes.push_back(box);
        EXPECT_NEAR(double(box.width()) / box.height(), double(row.sheet.width()) / row.sheet.height(), 0.02);
        // The whole sheet maps onto the whole box.
        const QPoint far = pan->ToPaintBox(QPoint(row.sheet.width(), row.sheet.height()));
        EXPECT_NEAR(far.x(), box.width(), 2);
        EXPECT_NEAR(far.y(), box.height(), 2);
    }
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_GT(boxes[0].width(), boxes[0].height());
    EXPECT_GT(boxes[1].height(), boxes[1].width());
}

TEST(MagPanWindows, DraggingTheOutlinePansAndHoldsBackTheTakeoffs)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setPanWindowVisible(true);
    TfrmAdvLPan *pan = v.PanWindow()->Form();
    QCoreApplication::processEvents();
    v.ZoomCenter(1000, 500, 100);
    int draws = 0;
    v.OnDraw = [&](QObject *) { ++draws; };
    QWidget *box = pan->PaintBox1;
    const QRect before = pan->Outline();
    const int w = before.width(), h = before.height();
    send(box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, before.center());
    EXPECT_TRUE(v.PanInProgress());
    send(box, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(box->width() + 50, box->height() / 2));
    EXPECT_EQ(draws, 0);
    QRect outline = pan->Outline();
    EXPECT_EQ(outline.right(), box->width() - 1);
    EXPECT_EQ(QSize(outline.width(), outline.height()), QSize(w, h));
    expectInside(outline, box->size());
    // The viewer now shows the part under the outline.
    const QRect shown = v.PanRect();
    EXPECT_LE(std::abs((shown.left() + shown.right()) / 2 - (pan->PanRect().left() + pan->PanRect().right()) / 2), 4);
    send(box, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(-80, -80));
    outline = pan->Outline();
    EXPECT_EQ(outline.topLeft(), QPoint(0, 0));
    EXPECT_EQ(QSize(outline.width(), outline.height()), QSize(w, h));
    send(box, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(-80, -80));
    EXPECT_FALSE(v.PanInProgress());
    QCoreApplication::processEvents();
    EXPECT_GT(draws, 0);
    v.setPanWindowVisible(false);
}

TEST(MagPanWindows, PanSliderZoomsTheViewerAboutItsMiddle)
{
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setPanWindowVisible(true);
    TfrmAdvLPan *pan = v.PanWindow()->Form();
    QCoreApplication::processEvents();
    const QPoint middle = v.Center();
    pan->TrackBar1->setValue(150);
    EXPECT_NEAR(v.Scale(), 150, 0.3);
    EXPECT_LE((v.Center() - middle).manhattanLength(), 2);
    v.setPanWindowVisible(false);
}

TEST(MagPanWindows, TheSlidersShowTheThemeColour)
{
    const QColor theme(200, 30, 160);
    RasterSheet s(QSize(2000, 1000), QSize(600, 400));
    auto &v = s.viewer;
    v.setAppColor(rtl::FromQColor(theme));
    v.setPanWindowVisible(true);
    v.setMagWindowVisible(true);
    QCoreApplication::processEvents();
    const std::pair<const char *, TZavAdvTrackBar *> sliders[] = {
        {"pan", v.PanWindow()->Form()->TrackBar1},
        {"magnifier", v.MagWindow()->Form()->TrackBar1},
    };
    for (const auto &[name, slider] : sliders) {
        SCOPED_TRACE(name);
        for (const rtl::TColor colour : {slider->TickColor, slider->SliderBorderColor, slider->ThumbBorderColor})
            EXPECT_EQ(rtl::ToQColor(colour), theme);
        const QImage picture = slider->grab().toImage();
        int marked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                marked += picture.pixelColor(x, y) == theme;
        EXPECT_GT(marked, 40) << "the ticks and borders are drawn in the colour";
        if (const QString folder = qEnvironmentVariable("SCRIBVANE_SCREENSHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            slider->window()->grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral("-window.png")));
        }
    }
    v.setPanWindowVisible(false);
    v.setMagWindowVisible(false);
}

TEST(MagPanWindows, MagnifierFollowsThePointWithItsCrossHair)
{
    RasterSheet s(QSize(1000, 800), QSize(600, 400));
    auto &v = s.viewer;
    v.setSubWindowCaption("Plan");
    v.setMagWindowVisible(true);
    QCoreApplication::processEvents();
    TfrmAdvLMag *mag = v.MagWindow()->Form();
    ASSERT_NE(mag, nullptr);
    EXPECT_FALSE(v.MagWindowVisible());
    EXPECT_EQ(mag->windowTitle(), "Plan Mag Window");
    mag->setZoom(200);
    v.UpdateMagWindow(TZavRealPoint{10, 400});
    EXPECT_EQ(mag->CursorPoint(), QPointF(10, 400));
    const MagnifierGeometry &g = mag->Geometry();
    EXPECT_EQ(g.Source.left(), 0);
    EXPECT_EQ(mag->CrossHairX(), 20);
    mag->PaintBox1->repaint();
    const QImage &frame = mag->PaintBox1->Frame();
    EXPECT_EQ(frame.pixel(mag->CrossHairX(), 5), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(5, mag->CrossHairY()), qRgb(255, 0, 0));
    // The sheet's border (drawing x 0..3) is magnified twice at the left of the area.
    EXPECT_LT(qGray(frame.pixel(2, 30)), 128);
    EXPECT_GT(qGray(frame.pixel(12, 30)), 128);
    v.setMagWindowVisible(false);
    EXPECT_EQ(v.MagWindow()->Form(), nullptr);
}

TEST(MagPanWindows, MagnificationAndPlacementPersist)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    {
        ini::IniFile f(ini);
        f.writeInteger("Mag Window", "Magnifier", 5);
        ASSERT_TRUE(f.updateFile());
    }
    RasterSheet s(QSize(1000, 800), QSize(600, 400));
    auto &v = s.viewer;
    v.setININame(ini);
    v.setMagWindowVisible(true);
    TfrmAdvLMag *mag = v.MagWindow()->Form();
    EXPECT_EQ(mag->Zoom(), TfrmAdvLMag::kMinimumMagnifier);
    mag->TrackBar1->setValue(150);
    v.setMagWindowVisible(false);
    {
        ini::IniFile f(ini);
        EXPECT_EQ(f.readInteger("Mag Window", "Magnifier", 0), 150);
        EXPECT_TRUE(f.valueExists("Mag Window", "Width"));
        EXPECT_TRUE(f.valueExists("Mag Window", "Height Adjusted"));
    }
    v.setMagWindowVisible(true);
    EXPECT_EQ(v.MagWindow()->Form()->Zoom(), 150);
    v.setMagWindowVisible(false);
}

TEST(MagPanWindows, OnlyTheCloseButtonPostsTheClosedMessage)
{
    RasterSheet s(QSize(1000, 800), QSize(600, 400));
    auto &v = s.viewer;
    MessageCounter owner;
    v.setMagPanMessageHandle(&owner);
    struct Case
    {
        const char *name;
        std::function<void()> close;
        int posted;
    };
    const Case cases[] = {
        {"close button", [&] { v.MagWindow()->Form()->close(); }, 1},
        {"hiding by the owner", [&] { v.MagWindow()->HideWindow(); }, 0},
        {"closing by the owner", [&] { v.MagWindow()->CloseWindow(); }, 0},
        {"hiding all", [&] { v.HideWindows(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        owner.closed = 0;
        v.setMagWindowVisible(true);
        ASSERT_TRUE(v.MagWindow()->Form()->isVisible());
        c.close();
        EXPECT_EQ(owner.closed, 0); // posted, not sent
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.closed, c.posted);
        v.setMagWindowVisible(false);
    }
}

TEST(MagPanWindows, HideWindowsWithoutShowHideLeavesThemShown)
{
    RasterSheet s(QSize(1000, 800), QSize(600, 400));
    auto &v = s.viewer;
    v.setMagWindowVisible(true);
    v.setPanWindowVisible(true);
    v.setAllowShowHide(false);
    v.HideWindows();
    EXPECT_TRUE(v.PanWindowVisible());
    EXPECT_NE(v.MagWindow()->Form(), nullptr);
    v.setAllowShowHide(true);
    v.HideWindows();
    EXPECT_FALSE(v.PanWindowVisible());
    EXPECT_EQ(v.MagWindow()->Form(), nullptr);
}

TEST(MagPanWindows, APanWindowNeedsItsEvents)
{
    QWidget owner;
    TZavAdvLPan pan(&owner);
    try {
        pan.ShowWindow();
        ADD_FAILURE() << "shown without a painter";
    } catch (const eZavMissingEvent &e) {
        EXPECT_EQ(e.message(), "OnPaintDrawing not assigned");
    }
    pan.setOnPaintDrawing([](QPainter &, const QRect &, const QRect &, QObject *) {});
    try {
        pan.ShowWindow();
        ADD_FAILURE() << "shown without a pan handler";
    } catch (const eZavMissingEvent &e) {
        EXPECT_EQ(e.message(), "OnPan not assigned");
    }
}
