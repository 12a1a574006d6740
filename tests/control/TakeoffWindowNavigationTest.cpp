// The takeoff window the control builds, worked with the mouse as a user does, on the scanned
// sheet, the PDF plan and the DXF site plan:
// - a zoom or pan button pressed in gives the shown viewer its tool: a plain click zooms in about
//   the pointer, a drag moves the picture with the pointer, a dragged rectangle fills the view and
//   Zoom to Selection lets go of itself; none of them takes a point of the running takeoff;
// - with every tool off again a plain click takes a point, Shift and Ctrl+Shift clicks zoom;
// - the Drawing tool bar's buttons turn the drawing, in the window shown for the drawing itself
//   and in the rotate/deskew window; Deskew asks for two points on a line meant to be horizontal
//   and turns the drawing by the line's angle;
// - "Print..." shows the print preview of the takeoffs and "Print Setup..." the printer set-up;
// - while a figure is drawn the rubber band shows from the last point to the pointer, and for an
//   area on to the first point;
// - a metric CAD drawing shows the CAD form of its factor, and keeps it after the view changed.
#include "control/RealTakeoffWindow.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavRubberband.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "display/zavAdvTitle.h"
#include "workspace/multi/TakeoffFinishing.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>

using realwindow::DuringAreaTakeoff;
using realwindow::RealTakeoffWindow;

namespace {

const char *const kDrawings[] = {"scan.tif", "plan.pdf", "site.dxf"};

QWidget &surface(TfrmAdvOSTakeoffMulti &w)
{
    return *w.SelectedViewer()->PointerSurface();
}

QPoint centre(TfrmAdvOSTakeoffMulti &w)
{
    return surface(w).rect().center();
}

// The mouse as a hand moves it with the button held: press, moves on the way, release.
void drag(QWidget &on, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(&on, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, on.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(&on, &move);
    }
    QTest::mouseRelease(&on, Qt::LeftButton, modifiers, to);
    QCoreApplication::processEvents();
}

void moveTo(QWidget &on, QPoint to)
{
    QMouseEvent move(QEvent::MouseMove, to, on.mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&on, &move);
    QCoreApplication::processEvents();
}

int pointsTaken(TfrmAdvOSTakeoffMulti &w)
{
    const TZavPointList *points = w.ZavDrawListOS1->CurrentList();
    return points ? points->count() : 0;
}

// The viewer's zoom, in its own measure (a larger figure shows the drawing larger).
double zoomOf(TfrmAdvOSTakeoffMulti &w)
{
    return w.SelectedViewer()->Scale();
}

QToolButton *buttonOf(QWidget *toolBar, QAction *action)
{
    for (QToolButton *button : toolBar->findChildren<QToolButton *>())
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

// The drawing as shown for itself (the control's "open drawing" run), or in the rotate/deskew
// run; step runs once the window shows, which is then left with Exit.
void InOwnWindow(RealTakeoffWindow &real, const char *drawing, bool rotateDeskew,
                 const std::function<void(TfrmAdvOSTakeoffMulti &)> &step)
{
    TfrmAdvOSTakeoffMulti &w = real.window();
    bool ran = false;
    real.whenShown([&] {
        ran = true;
        step(w);
        if (w.isVisible())
            w.actCancel->trigger();
    });
    real.component().Digitize_OpenDrawingFile(real.plan(drawing), 1, rotateDeskew);
    EXPECT_TRUE(ran) << "the window did not show";
}

struct ToolRow
{
    const char *name;
    // The tool chosen and the click or drag on the drawing, then the check of what changed.
    std::function<void(TfrmAdvOSTakeoffMulti &)> work;
};

const ToolRow kToolRows[] = {
    {"Zoom: a click zooms in about the pointer",
     [](TfrmAdvOSTakeoffMulti &w) {
         const double before = zoomOf(w);
         const int points = pointsTaken(w);
         const QPoint at = centre(w) + QPoint(40, 30);
         const TZavRealPoint under = w.SelectedViewer()->PointScreenToDrawing(at);
         w.actZoom->trigger();
         ASSERT_TRUE(w.actZoom->isChecked());
         QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, at);
         QCoreApplication::processEvents();
         EXPECT_GT(zoomOf(w), before * 1.1) << "zoom " << before << " -> " << zoomOf(w);
         const QPoint still = w.SelectedViewer()->PointDrawingToScreen(under);
         EXPECT_LE((still - at).manhattanLength(), 4) << "the point under the pointer stays there";
         EXPECT_EQ(pointsTaken(w), points) << "the zoom click takes no point";
         EXPECT_TRUE(w.sbDigitizer[0]->text().startsWith(QStringLiteral("Zoom: ")));
     }},
    {"Pan: a drag moves the drawing with the pointer",
     [](TfrmAdvOSTakeoffMulti &w) {
         // Zoomed in first with the viewer's own Shift click, so that there is room to pan.
         for (int i = 0; i < 3; ++i)
             QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::ShiftModifier, centre(w));
         QCoreApplication::processEvents();
         const int points = pointsTaken(w);
         const QPoint from = centre(w), to = centre(w) + QPoint(60, 40);
         const TZavRealPoint grabbed = w.SelectedViewer()->PointScreenToDrawing(from);
         w.actPan->trigger();
         ASSERT_TRUE(w.actPan->isChecked());
         drag(surface(w), from, to);
         const QPoint now = w.SelectedViewer()->PointDrawingToScreen(grabbed);
         EXPECT_LE((now - to).manhattanLength(), 4) << "the grabbed point is at " << now.x() << "," << now.y()
                                                    << ", the pointer at " << to.x() << "," << to.y();
         EXPECT_EQ(pointsTaken(w), points) << "the drag takes no point";
     }},
    {"Zoom to Selection: the dragged rectangle fills the view",
     [](TfrmAdvOSTakeoffMulti &w) {
         const double before = zoomOf(w);
         const int points = pointsTaken(w);
         const QRect view = surface(w).rect();
         const QPoint from(view.width() / 4, view.height() / 4), to(view.width() / 2, view.height() / 2);
         const TZavRealPoint middle = w.SelectedViewer()->PointScreenToDrawing((from + to) / 2);
         w.actZoomSelection->trigger();
         ASSERT_TRUE(w.actZoomSelection->isChecked());
         drag(surface(w), from, to);
         EXPECT_GT(zoomOf(w), before * 1.5) << "zoom " << before << " -> " << zoomOf(w);
         const QPoint shown = w.SelectedViewer()->PointDrawingToScreen(middle);
         EXPECT_LE(std::abs(shown.x() - view.center().x()), view.width() / 10) << "the rectangle is centred";
         EXPECT_LE(std::abs(shown.y() - view.center().y()), view.height() / 10);
         EXPECT_FALSE(w.actZoomSelection->isChecked()) << "one rectangle, then the tool lets go";
         EXPECT_EQ(pointsTaken(w), points);
     }},
    {"Zoom and Pan Off: a click takes a point, Ctrl+Shift zooms",
     [](TfrmAdvOSTakeoffMulti &w) {
         w.actZoom->trigger();
         w.actZoomPanOff->trigger();
         ASSERT_FALSE(w.actZoom->isChecked());
         const int points = pointsTaken(w);
         QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, centre(w));
         EXPECT_EQ(pointsTaken(w), points + 1) << "the plain click takes a point again";
         const double before = zoomOf(w);
         QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                           centre(w) + QPoint(20, 20));
         QCoreApplication::processEvents();
         EXPECT_GT(zoomOf(w), before * 1.1) << "Ctrl+Shift zooms with no tool on";
         EXPECT_EQ(pointsTaken(w), points + 1);
     }},
};

} // namespace

TEST(TakeoffWindowNavigation, TheZoomAndPanToolsActOnTheDrawing)
{
    for (const char *drawing : kDrawings) {
        for (const ToolRow &row : kToolRows) {
            SCOPED_TRACE(std::string(drawing) + ": " + row.name);
            RealTakeoffWindow real;
            ASSERT_TRUE(real.open(drawing));
            DuringAreaTakeoff(real, [&row](TfrmAdvOSTakeoffMulti &w) {
                QCoreApplication::processEvents();
                row.work(w);
            });
        }
    }
}

// The Drawing tool bar's buttons as a user clicks them, in the window shown for the drawing and in
// the rotate/deskew window; a PDF plan of vector drawing is not turned.
TEST(TakeoffWindowNavigation, TheDrawingToolBarTurnsTheDrawing)
{
    struct Row
    {
        const char *drawing;
        bool rotateDeskew;
        bool turns;
    };
    const Row rows[] = {{"scan.tif", false, true},
                        {"scan.tif", true, true},
                        {"site.dxf", false, true},
                        {"site.dxf", true, true},
                        {"plan.pdf", false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.drawing) + (row.rotateDeskew ? " in the rotate/deskew window" : ""));
        RealTakeoffWindow real;
        InOwnWindow(real, row.drawing, row.rotateDeskew, [&row](TfrmAdvOSTakeoffMulti &w) {
            ASSERT_TRUE(w.atbDrawing->isVisible()) << "the Drawing tool bar shows";
            EXPECT_EQ(w.atbDrawing->findChildren<QToolButton *>().size(), 5);
            QToolButton *clockwise = buttonOf(w.atbDrawing, w.actRotCW90);
            ASSERT_NE(clockwise, nullptr);
            ASSERT_EQ(clockwise->isEnabled(), row.turns);
            if (!row.turns)
                return;
            const int before = w.SelectedViewer()->Rotation();
            QTest::mouseClick(clockwise, Qt::LeftButton);
            EXPECT_EQ(w.SelectedViewer()->Rotation(), before - 9000);
            EXPECT_EQ(w.ZavDrawListOS1->Rotation(), w.SelectedViewer()->Rotation());
            QTest::mouseClick(buttonOf(w.atbDrawing, w.actRotCCW90), Qt::LeftButton);
            EXPECT_EQ(w.SelectedViewer()->Rotation(), before);
            // The zoom tool works in this window too.
            const double zoom = zoomOf(w);
            w.actZoom->trigger();
            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, centre(w));
            QCoreApplication::processEvents();
            EXPECT_GT(zoomOf(w), zoom * 1.1);
        });
    }
}

// Deskew asks first, then takes two clicks on a line meant to be horizontal, and turns the
// drawing by the line's angle to the horizontal.
TEST(TakeoffWindowNavigation, DeskewLevelsTheClickedLine)
{
    for (const char *drawing : {"scan.tif", "plan.pdf"}) {
        SCOPED_TRACE(drawing);
        RealTakeoffWindow real;
        InOwnWindow(real, drawing, false, [&real](TfrmAdvOSTakeoffMulti &w) {
            Q_EMIT w.mnuDrawing->aboutToShow();
            ASSERT_TRUE(w.actDeskew->isEnabled());
            ASSERT_TRUE(w.mnuDrawing->actions().contains(w.actDeskew));
            w.actDeskew->trigger();
            ASSERT_FALSE(real.said.empty());
            EXPECT_EQ(real.said.back().caption, QStringLiteral("Align Drawing"));
            EXPECT_EQ(real.said.back().message,
                      QStringLiteral("Digitize two points on a horizontal line. A large distance between the points "
                                     "results in the best alignment."));
            EXPECT_EQ(w.sbDigitizer[3]->text(), QStringLiteral("Digitize first point on horizontal line."));
            const QRect view = surface(w).rect();
            const QPoint first(view.width() / 5, view.height() / 2);
            const QPoint second(view.width() * 4 / 5, view.height() / 2 + view.width() * 3 / 50);
            TZavCustomViewer *viewer = w.SelectedViewer();
            const TZavRealPoint p1 = viewer->PointScreenToDrawing(first), p2 = viewer->PointScreenToDrawing(second);
            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, first);
            EXPECT_EQ(w.sbDigitizer[3]->text(), QStringLiteral("Digitize second point on horizontal line."));
            const int before = viewer->Rotation();
            const int expected =
                DeskewRotation(TZavRealPoint{w.ZavDrawListOS1->PointRXY(p1).X, w.ZavDrawListOS1->PointRXY(p1).Y},
                               TZavRealPoint{w.ZavDrawListOS1->PointRXY(p2).X, w.ZavDrawListOS1->PointRXY(p2).Y});
            ASSERT_NE(expected, 0);
            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, second);
            QTRY_COMPARE(w.TabletAction(), taNone);
            EXPECT_EQ(viewer->Rotation(), before + expected);
            EXPECT_EQ(w.ZavDrawListOS1->Rotation(), viewer->Rotation());
            EXPECT_TRUE(w.sbDigitizer[3]->text().isEmpty());
        });
    }
}

TEST(TakeoffWindowNavigation, PrintingIsReachedFromTheFileMenu)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    DuringAreaTakeoff(real, [&real](TfrmAdvOSTakeoffMulti &w) {
        ASSERT_TRUE(w.mnuFile->actions().contains(w.actFilePrint));
        ASSERT_TRUE(w.mnuFile->actions().contains(w.actFilePrintSetup));
        EXPECT_EQ(w.actFilePrint->text(), QStringLiteral("Print..."));
        EXPECT_EQ(w.actFilePrintSetup->text(), QStringLiteral("Print Setup..."));
        for (const QPoint p : {QPoint(100, 100), QPoint(400, 100), QPoint(400, 300)})
            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, p);
        w.actCloseArea_EndLine->trigger();

        bool previewShown = false;
        real.whenDialogShows<TfrmAdvPrintPrvwOSM>([&](TfrmAdvPrintPrvwOSM &preview) {
            previewShown = true;
            preview.sbClose->click();
        });
        // The titles are asked for once a project.
        real.whenDialogShows<TfrmAdvTitle>([](TfrmAdvTitle &title) { title.btnOK->click(); },
                                           testsupport::WindowWait::MayNotShow);
        w.actFilePrint->trigger();
        EXPECT_TRUE(previewShown) << "the print preview did not show";

        QString setupTitle;
        real.whenDialogShows<QPrintDialog>([&](QPrintDialog &setup) {
            setupTitle = setup.windowTitle();
            setup.reject();
        });
        w.actFilePrintSetup->trigger();
        EXPECT_EQ(setupTitle, QStringLiteral("Print Setup"));
    });
}

namespace {

// Of the points a quarter to three quarters along a -> b, the share whose neighbourhood looks
// different in after than in before.
double changedAlong(const QImage &before, const QImage &after, QPoint a, QPoint b)
{
    int changed = 0, samples = 0;
    for (int i = 1; i <= 20; ++i) {
        const QPoint p = a + (b - a) * (5 + i) / 30;
        ++samples;
        bool differs = false;
        for (int dx = -1; dx <= 1 && !differs; ++dx)
            for (int dy = -1; dy <= 1 && !differs; ++dy)
                if (before.pixel(p + QPoint(dx, dy)) != after.pixel(p + QPoint(dx, dy)))
                    differs = true;
        changed += differs;
    }
    return double(changed) / samples;
}

QImage shot(TfrmAdvOSTakeoffMulti &w)
{
    QCoreApplication::processEvents();
    return surface(w).grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(TakeoffWindowNavigation, TheRubberBandFollowsThePointer)
{
    for (const char *drawing : kDrawings) {
        SCOPED_TRACE(drawing);
        RealTakeoffWindow real;
        ASSERT_TRUE(real.open(drawing));
        DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
            // The points go where the pointer is: no snapping to the drawing's entities.
            if (w.actSnapEntityPoint->isChecked())
                w.actSnapEntityPoint->trigger();
            const QRect view = surface(w).rect();
            const QPoint a(view.width() / 4, view.height() / 4), b(view.width() / 2, view.height() / 3),
                c(view.width() / 2, view.height() * 3 / 4);
            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, a);
            const QImage clicked = shot(w);
            moveTo(surface(w), b);
            const QImage between = shot(w);
            EXPECT_GE(changedAlong(clicked, between, a, b), 0.8) << "the band from the first point to the pointer";
            EXPECT_TRUE(w.ZavRubberband->RubberBandOn());

            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, b);
            const QImage second = shot(w);
            moveTo(surface(w), c);
            const QImage closing = shot(w);
            EXPECT_GE(changedAlong(second, closing, b, c), 0.8) << "the band from the last point to the pointer";
            EXPECT_GE(changedAlong(second, closing, c, a), 0.8) << "the closing line back to the first point";
        });
    }
}

// The factor of a metric CAD drawing is shown in the CAD form, when the window shows and after the
// view changed.
TEST(TakeoffWindowNavigation, AMetricCadDrawingShowsItsFactorInTheCadForm)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    DuringAreaTakeoff(
        real,
        [](TfrmAdvOSTakeoffMulti &w) {
            const double factor = w.ZavDrawListOS1->Factor();
            const QString expected = factor == 0
                ? QStringLiteral("Factor: Unknown")
                : QStringLiteral("Factor: ") + QString::number(1 / (factor / 1200 / 3.280833), 'f', 4);
            EXPECT_EQ(w.lblFactor->text().toStdString(), expected.toStdString()) << "when the window shows";
            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::ShiftModifier, centre(w));
            QCoreApplication::processEvents();
            EXPECT_EQ(w.lblFactor->text().toStdString(), expected.toStdString()) << "after the view changed";
            QTest::mouseClick(&surface(w), Qt::LeftButton, Qt::NoModifier, centre(w));
            EXPECT_EQ(w.lblFactor->text().toStdString(), expected.toStdString()) << "after a point";
            EXPECT_TRUE(w.sbInfo[3]->text().endsWith(expected)) << w.sbInfo[3]->text().toStdString();
        },
        kUnitsMetric, QStringLiteral("1:100"));
}
