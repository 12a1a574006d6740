// Invariants: the CAD tool windows' slider maps 1..100 onto a fifth of the fitting scale (just
// above) to ten times it, and scales outside that range put the slider at its ends; the largest
// magnifier scale is known only once the shown message has been handled; a pan window without its
// events names the first one missing; captions and settings keys follow the viewer's; the pan
// window follows the view, and a drag without continuous panning pans the viewer once, on release;
// the magnifier snaps with either snap setting on and keeps its slider in the settings file; the
// pan window keeps the shape of the whole drawing, wide or tall, when its file keeps no viewport.
#include "common/CadFixtures.h"
#include "display/CadViewerFixtures.h"

#include <QApplication>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace cad;
using cadviewerfixtures::ShownViewer;

TEST(CadToolWindows, SliderMapsOntoScalesAroundTheFittingScale)
{
    TfrmAdvCPan form;
    EXPECT_EQ(form.windowTitle(), "Scribvane Pan Window");
    EXPECT_EQ(TfrmAdvCMag().windowTitle(), "Scribvane Magnifier Window");
    struct Case
    {
        const char *name;
        double initialScale;
        int position;
        double zoom;
    };
    const std::vector<Case> cases = {
        {"first position, scale 1: 0.2 + 0.098", 1, 1, 0.298},
        {"last position: ten times", 1, 100, 10},
        {"tenth position", 1, 10, 1.18},
        {"first position, scale 2", 2, 1, 0.596},
        {"last position, scale 2", 2, 100, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form.setInitialScale(c.initialScale);
        form.setTrackBarPosition(c.position);
        EXPECT_NEAR(form.Zoom(), c.zoom, 1e-12);
    }
    struct Back
    {
        const char *name;
        double zoom;
        int position;
    };
    form.setInitialScale(1);
    const std::vector<Back> back = {
        {"above the range: the last position", 50, 100},
        {"below the range: the first", 0.01, 1},
        {"in between: rounded", 1.2, 10},
    };
    for (const Back &b : back) {
        SCOPED_TRACE(b.name);
        form.setZoom(b.zoom);
        EXPECT_EQ(form.TrackBar1->value(), b.position);
    }
}

TEST(CadToolWindows, PanWindowNamesTheFirstMissingEvent)
{
    QWidget owner;
    TZavAdvCPan pan(&owner);
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"OnPan not assigned", [&] { pan.OnPan = [](const TFPoint &, QObject *) {}; }},
        {"OnResize not assigned", [&] { pan.OnResize = [](QObject *) {}; }},
        {"OnZoom not assigned", [&] { pan.OnZoom = [](double, QObject *) {}; }},
    };
    for (const auto &[message, assign] : steps) {
        SCOPED_TRACE(message);
        try {
            pan.ShowWindow();
            ADD_FAILURE() << "no error";
        } catch (const eZavMissingEvent &e) {
            EXPECT_EQ(e.message(), message);
        }
        assign();
    }
    pan.ShowWindow();
    EXPECT_TRUE(pan.Visible());
    pan.HideWindow();
    EXPECT_FALSE(pan.Visible());
}

TEST(CadToolWindows, MaximumZoomIsKnownAfterTheShownMessage)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    v->ChangeBuffer();
    v->setMagWindowVisible(true);
    ASSERT_TRUE(v->MagWindowVisible());
    TfrmAdvCMag *form = v->MagWindow()->Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(v->MagWindow()->MaxZoom(), -1) << "not before the shown message";
    EXPECT_EQ(form->windowTitle(), v->MagWindow()->Caption);
    QApplication::processEvents();
    const double initScale = form->PaintBox1->Navigator()->InitScale();
    ASSERT_GT(initScale, 0);
    EXPECT_DOUBLE_EQ(v->MagWindow()->MaxZoom(), initScale * 50);
    EXPECT_EQ(form->TrackBar1->value(), 10) << "the default slider position";
    EXPECT_NEAR(form->PaintBox1->Scale(), 10 * initScale * 50 / 100, 1e-9);

    // A wheel scale beyond the largest puts the slider at its end.
    form->PaintBox1->AlterScale(initScale * 60, true, QPoint(10, 10));
    EXPECT_EQ(form->TrackBar1->value(), 100);

    // After a mouse release the magnifier is centred on the drawing point under the pointer.
    v->UpdateMagWindow(TZavRealPoint{700, 400});
    const QPoint centre = form->PaintBox1->ZavGetPoint(TFPoint{700, 400, 0});
    const QWidget *nav = form->PaintBox1->Navigator();
    EXPECT_LE(std::abs(centre.x() - nav->width() / 2), 1);
    EXPECT_LE(std::abs(centre.y() - nav->height() / 2), 1);
}

TEST(CadToolWindows, CaptionsKeysAndSnapFollowTheViewer)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    v->setSubWindowCaption("Plan");
    v->Initialize();
    EXPECT_EQ(v->MagWindow()->Caption, "Plan Mag. Window");
    EXPECT_EQ(v->PanWindow()->Caption, "Plan Pan Window");
    v->setRegistryKey("Software\\Scribvane");
    EXPECT_EQ(v->PanWindow()->RegKey(), "Software\\Scribvane\\Pan Window");
    EXPECT_EQ(v->MagWindow()->RegKey(), "Software\\Scribvane\\Mag Window");
    EXPECT_EQ(v->PanWindow()->INISection(), "Pan Window");
    EXPECT_EQ(v->MagWindow()->INISection(), "Mag Window");
    EXPECT_FALSE(v->PanWindow()->InvertVertical());
    EXPECT_TRUE(v->MagWindow()->InvertVertical());

    v->setSelectEntityEnable(true);
    v->setEntitySnap(false);
    EXPECT_TRUE(v->MagWindow()->ObjectSnap()) << "either snap setting snaps the magnifier";
    v->setSelectEntityEnable(false);
    EXPECT_FALSE(v->MagWindow()->ObjectSnap());
}

TEST(CadToolWindows, PanWindowFollowsTheViewAndPansIt)
{
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    v->ChangeBuffer();
    v->setPanWindowVisible(true);
    ASSERT_TRUE(v->PanWindowVisible());
    TfrmAdvCPan *form = v->PanWindow()->Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), v->PanWindow()->Caption);
    QApplication::processEvents();
    form->ResizeFinished();

    // Zoomed in about the middle, the outline is a small rectangle about the drawing's middle.
    v->ZoomAt(400, 300, 400);
    const TFRect seen = form->PanRect();
    EXPECT_LT(seen.left(), seen.right());
    EXPECT_GT(seen.top(), seen.bottom()) << "drawing units, y up";
    const QRect outline = form->Outline();
    ASSERT_NE(outline.left(), TfrmAdvCPan::NoOutline);
    const QPoint mid = form->PaintBox1->ZavGetPoint(TFPoint{500, 250, 0});
    EXPECT_LE(std::abs((outline.left() + outline.right()) / 2 - mid.x()), 2);

    // Without continuous panning a drag moves only the outline; the viewer pans on release.
    v->setPanContDisplay(false);
    int pans = 0;
    v->OnStatusChange = [&](QObject *) { ++pans; };
    QWidget *panNav = form->PaintBox1->Navigator();
    const QPoint target = form->PaintBox1->ZavGetPoint(TFPoint{250, 250, 0});
    QTest::mousePress(panNav, Qt::LeftButton, Qt::NoModifier, mid);
    QTest::mouseMove(panNav, target);
    EXPECT_EQ(pans, 0);
    EXPECT_NE(form->Outline(), outline);
    QTest::mouseRelease(panNav, Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_GT(pans, 0);
    const TZavRealPoint wanted = form->PaintBox1->PointScreenToDrawing(target);
    const QPoint middle(v->ZavImage()->Navigator()->width() / 2, v->ZavImage()->Navigator()->height() / 2);
    const TZavRealPoint centre = v->PointScreenToDrawing(middle);
    const double pixel = 1 / v->ZavImage()->ScaleX();
    EXPECT_NEAR(centre.X, wanted.X, pixel);
    EXPECT_NEAR(centre.Y, wanted.Y, pixel);

    // The slider sets the viewer's scale.
    form->TrackBar1->setValue(50);
    EXPECT_NEAR(v->Scale(), form->Zoom() * 100, 1e-6);

    // Hidden only while the owner allows it.
    v->setAllowShowHide(false);
    v->setPanWindowVisible(false);
    EXPECT_TRUE(v->PanWindowVisible());
    v->setAllowShowHide(true);
    v->setPanWindowVisible(false);
    EXPECT_FALSE(v->PanWindowVisible());
}

// The pan window keeps the drawing's shape whatever size the user drags it to: a wide drawing
// gives a wide box, a drawing twice as tall as wide a tall one, each showing the whole drawing.
// Neither drawing keeps a viewport in its file, so the whole drawing is what the window shows.
TEST(CadToolWindows, APanWindowTakesTheShapeOfItsDrawing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&dir](const char *name, double width, double height) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cadfixtures::Dxf(QStringLiteral("0\nPOINT\n8\n0\n10\n0\n20\n0\n"
                                                   "0\nPOINT\n8\n0\n10\n%1\n20\n%2\n"
                                                   "0\nLINE\n8\nRED\n10\n0\n20\n0\n11\n%1\n21\n%2\n")
                                        .arg(width)
                                        .arg(height)
                                        .toLatin1()));
        return path;
    };
    struct Row
    {
        const char *name;
        QString file;
        double widthPerHeight;
    };
    const Row rows[] = {
        {"a wide drawing", write("wide.dxf", 1000, 500), 2.0},
        {"a tall drawing", write("tall.dxf", 500, 1000), 0.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ShownViewer s(row.file);
        ASSERT_TRUE(s.drawing);
        s.viewer->ChangeBuffer();
        s.viewer->setPanWindowVisible(true);
        TfrmAdvCPan *form = s.viewer->PanWindow()->Form();
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        // The user drags the window larger; once the drag is over it takes the drawing's shape.
        form->resize(300, 420);
        auto shape = [form] { return double(form->PaintBox1->width()) / std::max(1, form->PaintBox1->height()); };
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return std::abs(shape() - row.widthPerHeight) < 0.05 * row.widthPerHeight; }, 3000));
        EXPECT_NEAR(shape(), row.widthPerHeight, 0.05 * row.widthPerHeight);
        // The whole drawing fills the box: its far corner lies at the box's far corner.
        const QPoint corner = form->PaintBox1->ZavGetPoint(
            TFPoint{row.widthPerHeight > 1 ? 1000.0 : 500.0, row.widthPerHeight > 1 ? 500.0 : 1000.0, 0});
        EXPECT_NEAR(corner.x(), form->PaintBox1->width(), 0.05 * form->PaintBox1->width());
        EXPECT_NEAR(corner.y(), 0, 0.05 * form->PaintBox1->height());
    }
}

TEST(CadToolWindows, MagnifierKeepsItsSliderInTheSettingsFile)
{
    QTemporaryDir dir;
    ShownViewer s;
    TZavAdvDXFViewer *v = s.viewer;
    v->setININame(dir.filePath("viewer.ini"));
    v->ChangeBuffer();
    v->setMagWindowVisible(true);
    QApplication::processEvents();
    ASSERT_NE(v->MagWindow()->Form(), nullptr);
    EXPECT_EQ(v->MagWindow()->Form()->TrackBar1->value(), 10) << "the default when nothing was stored";
    v->MagWindow()->Form()->TrackBar1->setValue(40);
    v->setMagWindowVisible(false);
    v->setMagWindowVisible(true);
    QApplication::processEvents();
    ASSERT_NE(v->MagWindow()->Form(), nullptr);
    EXPECT_EQ(v->MagWindow()->Form()->TrackBar1->value(), 40);
}
