// The takeoff window's commands act on the drawing in the window the control builds, during a
// running area takeoff:
// - the one Negative command (button, Edit menu, context menu) subtracts the next figure when
//   pressed once and adds again when pressed a second time, its check showing the state;
// - Scroll Bars shows and hides the shown viewer's scroll bars;
// - Comment asks for the comment's text and places it at the next click, then the takeoff goes on;
// - a curve of a PDF taken whole measures along the curve;
// - the fill-style picker opens from the Style menu and the fill field and sets the fill;
// - a snap angle or grid switches snapping to the drawing's points off;
// - the context menu offers one Cancel Select Object, only while objects are selected;
// - Drawing Info with Shift held adds the memory figures;
// - the Style menus are offered only while a takeoff runs.
#include "common/PdfFixtures.h"
#include "control/RealTakeoffWindow.h"
#include "dialogs/AdvFillStyle.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "dialogs/ZavAdvFillStyleLookup.h"
#include "display/ZavAdvVectorViewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <numbers>

using realwindow::RealTakeoffWindow;

namespace {

// The context menu's item that stands for the action.
QAction *contextItemFor(TfrmAdvOSTakeoffMulti &w, QAction *action)
{
    for (QAction *item : w.SelectedViewer()->ViewPopupMenu()->actions())
        if (item->property("source").value<QObject *>() == action)
            return item;
    return nullptr;
}

} // namespace

TEST(TakeoffWindowCommands, NegativeSubtractsOnceAndAddsAgainWhenPressedAgain)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    duringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        QAction *context = contextItemFor(w, w.actNegative);
        ASSERT_NE(context, nullptr);
        struct Row
        {
            const char *name;
            QAction *press;
            bool negative;
        };
        const Row rows[] = {
            {"button pressed", w.actNegative, true},
            {"button pressed again", w.actNegative, false},
            {"context item", context, true},
            {"context item again", context, false},
            {"button after the menu", w.actNegative, true},
            {"context item after the button", context, false},
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            row.press->trigger();
            EXPECT_EQ(w.DrawList()->Negative, row.negative);
            EXPECT_EQ(w.actNegative->isChecked(), row.negative) << "the button shows the state";
        }
    });
}

TEST(TakeoffWindowCommands, ScrollBarsShowAndHideTheViewersScrollBars)
{
    RealTakeoffWindow real;
    for (const char *drawing : {"scan.tif", "site.dxf"}) {
        SCOPED_TRACE(drawing);
        ASSERT_TRUE(real.open(drawing));
        duringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
            TZavCustomViewer *viewer = w.SelectedViewer();
            ASSERT_NE(viewer, nullptr);
            ASSERT_TRUE(w.actScrollBars->isEnabled());
            const bool before = viewer->ViewScrollBars();
            w.actScrollBars->trigger();
            EXPECT_EQ(viewer->ViewScrollBars(), !before);
            EXPECT_EQ(w.actScrollBars->isChecked(), !before);
            w.actScrollBars->trigger();
            EXPECT_EQ(viewer->ViewScrollBars(), before);
        });
    }
}

// Comment: the comment dialog shows; on OK with text the next click on the drawing places the
// comment in the cell (its start at the click, its font, its lines, its end) and the takeoff goes
// on as before; Cancel leaves the takeoff as it was.
TEST(TakeoffWindowCommands, CommentPlacesTheWrittenTextAtTheNextClick)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        duringAreaTakeoff(real, [accept, &real](TfrmAdvOSTakeoffMulti &w) {
            const int linesBefore = w.DrawList()->CurrentList() ? w.DrawList()->CurrentList()->count() : 0;
            bool dialogShown = false;
            real.whenDialogShows<TdlgAdvAnnotate>([&](TdlgAdvAnnotate &dialog) {
                dialogShown = true;
                dialog.memAnnotate->setPlainText(QStringLiteral("Verify wall height\nwith the architect"));
                if (accept)
                    dialog.btnOK->click();
                else
                    dialog.reject();
            });
            w.actAnnotate->trigger();
            ASSERT_TRUE(dialogShown) << "the comment dialog did not show";
            if (!accept) {
                EXPECT_EQ(w.TabletAction(), taArea);
                EXPECT_FALSE(w.actAnnotate->isChecked());
                return;
            }
            EXPECT_EQ(w.TabletAction(), taAnnotate);
            EXPECT_TRUE(w.actAnnotate->isChecked());
            EXPECT_TRUE(w.ZavDrawListOS1->DrawAnnotateCursor) << "a box follows the pointer";
            TZavCustomViewer *viewer = w.SelectedViewer();
            const QPoint at = viewer->PointDrawingToScreen({300, 200});
            QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(w.TabletAction(), taArea) << "the area takeoff goes on";
            EXPECT_FALSE(w.actAnnotate->isChecked());
            EXPECT_FALSE(w.ZavDrawListOS1->DrawAnnotateCursor);
            const QString text = w.DrawList()->compressDrawing();
            EXPECT_TRUE(text.contains(QStringLiteral("Verify wall height"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("with the architect"))) << text.toStdString();
            ASSERT_NE(w.DrawList()->CurrentList(), nullptr);
            EXPECT_EQ(w.DrawList()->CurrentList()->count(), linesBefore + 5) << "start, font, two lines, end";
        });
    }
}

// While objects are being selected the context menu offers one "Cancel Select Object", which
// ends the selection; outside it the item is not offered.
TEST(TakeoffWindowCommands, TheContextMenuCancelsObjectSelectionOnce)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    duringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        QMenu *menu = w.SelectedViewer()->ViewPopupMenu();
        auto offered = [&] {
            Q_EMIT menu->aboutToShow();
            QList<QAction *> found;
            for (QAction *item : menu->actions())
                if (item->isVisible() && item->text() == QStringLiteral("Cancel Select Object"))
                    found.append(item);
            return found;
        };
        EXPECT_TRUE(offered().isEmpty()) << "nothing to cancel yet";
        // One closed area to select.
        TZavCustomViewer *viewer = w.SelectedViewer();
        for (const TZavRealPoint &p : {TZavRealPoint{10, 10}, TZavRealPoint{40, 10}, TZavRealPoint{40, 30}})
            QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                              viewer->PointDrawingToScreen(p));
        w.actCloseArea_EndLine->trigger();
        ASSERT_TRUE(w.actSelectObject->isEnabled());
        w.actSelectObject->trigger();
        ASSERT_TRUE(w.DrawList()->ShowPoints());
        const QList<QAction *> items = offered();
        ASSERT_EQ(items.size(), 1);
        items.first()->trigger();
        EXPECT_FALSE(w.DrawList()->ShowPoints());
        EXPECT_FALSE(w.actSelectObject->isChecked());
    });
}

// A circle drawn in a PDF as four Bezier curves, taken whole as an area by clicking its outline
// with Select Entity on, measures as the circle (within the curves' own 0.03%), never through the
// curves' control points (which would make it 14.6% larger).
TEST(TakeoffWindowCommands, ACircleTakenWholeFromAPdfMeasuresAsTheCircle)
{
    RealTakeoffWindow real;
    // Radius 36 points (half an inch) about the middle of a 200 x 100 page.
    const QByteArray circle = "1 w 136 50 m 136 69.882 119.882 86 100 86 c 80.118 86 64 69.882 64 50 c "
                              "64 30.118 80.118 14 100 14 c 119.882 14 136 30.118 136 50 c S";
    QFile file(real.plans.filePath(QStringLiteral("circle.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdffixtures::OnePage(circle));
    file.close();
    ASSERT_TRUE(real.open("circle.pdf"));
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    TfrmAdvOSTakeoffMulti &w = real.window();
    c.setSRC(QStringLiteral("Sheet1!$B$2"));
    c.setUnits(kUnitsArchitectural);
    c.setScale(QStringLiteral("1/4\""));
    w.Settings.scalePrompt = false;
    bool taken = false;
    real.whenShown([&] {
        const auto finish = qScopeGuard([&] { w.actClose->trigger(); });
        ASSERT_TRUE(w.actSelectEntity->isEnabled()) << "entities can be taken whole on a PDF page";
        if (!w.actSelectEntity->isChecked())
            w.actSelectEntity->trigger();
        // The viewer indexes the page's points once the view has settled after painting.
        w.LEADViewer->BuildSnapMatrix();
        TZavCustomViewer *viewer = w.SelectedViewer();
        QWidget *surface = viewer->PointerSurface();
        // Drawing units are pixels at the drawing's resolution; the page's are points.
        const double perPoint = viewer->DpiX() / 72.0;
        const QPoint onOutline = viewer->PointDrawingToScreen({136 * perPoint, 50 * perPoint});
        QMouseEvent move(QEvent::MouseMove, QPointF(onOutline), surface->mapToGlobal(QPointF(onOutline)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &move);
        ASSERT_NE(viewer->EntityType(), QStringLiteral("No Entity Selected"));
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, onOutline);
        taken = true;
    });
    double area = 0;
    EXPECT_EQ(c.Digitize_Area(area), 1);
    ASSERT_TRUE(taken);
    // At 1/4" = 1' the radius is 2 ft.
    EXPECT_NEAR(area, 4 * std::numbers::pi, 4 * std::numbers::pi * 3e-4);
}

// Drawing Info with Shift held shows the memory figures after the drawing's information.
TEST(TakeoffWindowCommands, DrawingInfoWithShiftShowsTheMemory)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("scan.tif"));
    TfrmAdvOSTakeoffMulti &w = real.window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    real.said.clear();
    QTest::keyPress(w.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    w.mnuDrawingInfo->trigger();
    QTest::keyRelease(w.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    w.mnuDrawingInfo->trigger();
    w.hide();
    ASSERT_EQ(real.said.size(), 2u);
    EXPECT_EQ(real.said[0].caption, QStringLiteral("Memory Information"));
    for (const char *figure : {"% memory in use", " MB of physical memory", " MB of available physical memory",
                               " MB that can be stored in the paging file", " MB available in the paging file",
                               " MB virtual memory", " MB available virtual memory"})
        EXPECT_TRUE(real.said[0].message.contains(QLatin1String(figure))) << figure;
    EXPECT_EQ(real.said[1].caption, QStringLiteral("Drawing Information"));
    EXPECT_FALSE(real.said[1].message.contains(QStringLiteral("memory in use")));
}

// The fill style is chosen in the fill-style picker, from the Style menu's "Fill Style ..." and
// from the fill field's button alike: on OK the takeoff's fill and the field take the pattern;
// Cancel changes nothing.
TEST(TakeoffWindowCommands, TheFillPickerChoosesTheTakeoffsFill)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    duringAreaTakeoff(real, [&real](TfrmAdvOSTakeoffMulti &w) {
        QAction *menuItem = nullptr;
        for (QAction *a : w.mnuStyleSimple->actions())
            if (a->text() == QStringLiteral("&Fill Style ..."))
                menuItem = a;
        ASSERT_NE(menuItem, nullptr) << "the Style menu offers the fill style";
        struct Row
        {
            const char *name;
            std::function<void()> open;
            int pick;
            bool accept;
            int expected;
        };
        const Row rows[] = {
            {"menu item, OK", [&] { menuItem->trigger(); }, 7, true, 7},
            {"field's button, OK", [&] { w.FillStyleDisplay1->Button()->click(); }, 12, true, 12},
            {"field's button, Cancel", [&] { w.FillStyleDisplay1->Button()->click(); }, 3, false, 12},
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            bool shown = false;
            real.whenDialogShows<TdlgAdvFillStyle>([&](TdlgAdvFillStyle &picker) {
                shown = true;
                picker.setFillPattern(row.pick);
                if (row.accept)
                    picker.btnOK->click();
                else
                    picker.reject();
            });
            row.open();
            EXPECT_TRUE(shown) << "the picker did not show";
            EXPECT_EQ(w.DrawList()->FillStyle(), row.expected);
            EXPECT_EQ(w.FillStyleDisplay1->SelectedFill(), row.expected);
        }
    });
}

// Choosing a snap angle or a snap grid switches snapping to the drawing's points off (the two do
// not combine); "None" leaves it as it is.
TEST(TakeoffWindowCommands, ASnapAngleOrGridSwitchesPointSnappingOff)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    duringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        TZavCustomViewer *viewer = w.SelectedViewer();
        struct Row
        {
            const char *name;
            QComboBox *box;
            int index;
            bool snapsAfter;
        };
        const Row rows[] = {
            {"angle None", w.cmbAngle, 0, true},
            {"angle 45", w.cmbAngle, 2, false},
            {"grid None", w.cmbGrid, 0, true},
            {"grid 1/4\"", w.cmbGrid, 2, false},
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            if (!w.actSnapEntityPoint->isChecked())
                w.actSnapEntityPoint->trigger();
            ASSERT_TRUE(viewer->EntitySnap());
            Q_EMIT row.box->activated(row.index);
            EXPECT_EQ(w.actSnapEntityPoint->isChecked(), row.snapsAfter);
            EXPECT_EQ(viewer->EntitySnap(), row.snapsAfter);
        }
    });
}

// The Style menus are offered during a takeoff and not while the window has no takeoff running.
TEST(TakeoffWindowCommands, TheStyleMenusBelongToTakeoffs)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("scan.tif"));
    TfrmAdvOSTakeoffMulti &w = real.window();
    duringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &shown) {
        Q_EMIT shown.mnuMain->aboutToShow();
        EXPECT_TRUE(shown.mnuStyles->isEnabled());
        EXPECT_TRUE(shown.mnuStyleSimple->isEnabled());
    });
    ASSERT_EQ(w.TabletAction(), taNone);
    Q_EMIT w.mnuMain->aboutToShow();
    EXPECT_FALSE(w.mnuStyles->isEnabled());
    EXPECT_FALSE(w.mnuStyleSimple->isEnabled());
}
