// The takeoff window's own tools act in the window the control builds, during a running area
// takeoff:
// - "Layers..." opens the layers dialog over the drawing's layers, and what it hides stays hidden
//   in the drawing; "External References..." is offered for DWG drawings only and lists the
//   drawing's references;
// - "90 Degree Snap" switches the snap angle between 90 degrees and none;
// - a line colour, point, line or fill style or width chosen becomes the default of new cells,
//   and the colour also colours the fill sample; a cell's style merely shown changes no default;
// - the zoom tool takes the right click: no context menu while it is on, the takeoff menu after;
// - the pan window reopens when the window shows again, leaves with a minimised window and comes
//   back with it restored, and the viewer knows the kind of takeoff;
// - closing the window ends a copy of an object; Edit Selected Object on a comment edits the
//   comment;
// - in help mode the window's own commands open their help topic and change nothing.
#include "control/RealTakeoffWindow.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvFillStyleLookup.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/ZavAdvLayers_II.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "workspace/prompts/dlgXRefs.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>

using realwindow::DuringAreaTakeoff;
using realwindow::RealTakeoffWindow;

namespace {

QAction *itemOf(QMenu *menu, const QString &caption)
{
    for (QAction *item : menu->actions())
        if (item->text() == caption)
            return item;
    return nullptr;
}

} // namespace

TEST(TakeoffWindowTools, TheLayersDialogHidesTheDrawingsLayers)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    DuringAreaTakeoff(real, [&real](TfrmAdvOSTakeoffMulti &w) {
        if (w.actViewLayerList->isChecked())
            w.actViewLayerList->trigger();
        ASSERT_TRUE(w.actLayers->isEnabled()) << "Layers... is offered while the layer list is closed";
        const QString before = w.ZavDrawListOS1->LayersVisible();
        bool shown = false;
        real.whenDialogShows<TfrmAdvLayers_II>([&](TfrmAdvLayers_II &dialog) {
            shown = true;
            dialog.ShowAll(false);
            dialog.btnOK->click();
        });
        w.actLayers->trigger();
        ASSERT_TRUE(shown) << "the layers dialog did not show";
        EXPECT_NE(w.ZavDrawListOS1->LayersVisible(), before) << "the hidden layers stay hidden in the drawing";
    });
}

TEST(TakeoffWindowTools, ExternalReferencesAreListedForDwgDrawings)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/z88/b16_n.dwg"), real.plan("tower.dwg")))
        << "the DWG examples are installed by scripts/install-deps";
    struct Row
    {
        const char *drawing;
        bool offered;
    };
    for (const Row &row : {Row{"site.dxf", false}, Row{"tower.dwg", true}}) {
        SCOPED_TRACE(row.drawing);
        ASSERT_TRUE(real.open(row.drawing));
        DuringAreaTakeoff(real, [&real, &row](TfrmAdvOSTakeoffMulti &w) {
            Q_EMIT w.mnuCAD->aboutToShow();
            ASSERT_EQ(w.mnuCADExternalReferences->isEnabled(), row.offered);
            if (!row.offered)
                return;
            int listed = -1;
            QString caption;
            real.whenDialogShows<Tdlg_XRefs>([&](Tdlg_XRefs &dialog) {
                listed = dialog.Grid->rowCount();
                caption = dialog.windowTitle();
                dialog.btnOK->click();
            });
            w.mnuCADExternalReferences->trigger();
            EXPECT_EQ(caption, QStringLiteral("External References"));
            EXPECT_EQ(listed, int(w.DXFViewer->ExternalReferences().size()));
        });
    }
}

TEST(TakeoffWindowTools, NinetyDegreeSnapSwitchesTheSnapAngle)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("scan.tif"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        ASSERT_EQ(w.cmbAngle->currentIndex(), 0);
        w.actSnap90->trigger();
        EXPECT_TRUE(w.cmbAngle->currentText().startsWith(QStringLiteral("90")))
            << w.cmbAngle->currentText().toStdString();
        w.actSnap90->trigger();
        EXPECT_EQ(w.cmbAngle->currentIndex(), 0) << "back to None";
    });
}

// Each style the user chooses becomes the default of the drawing's new cells.
TEST(TakeoffWindowTools, ChosenStylesBecomeTheDefaultsOfNewCells)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        TZavDrawingListOS *list = w.DrawingList();
        ASSERT_NE(list, nullptr);
        const rtl::TColor green = 0x00C000;
        w.ColorBox1->setSelectedColor(green);
        EXPECT_EQ(w.DrawList()->LineColor(), green);
        EXPECT_EQ(list->DefaultLineColor(), green);
        EXPECT_EQ(w.FillStyleDisplay1->FillColor(), green) << "the fill sample takes the line colour";

        Q_EMIT w.mnuStylePointStyle->aboutToShow();
        itemOf(w.mnuStylePointStyle, QStringLiteral("&Diamond"))->trigger();
        EXPECT_EQ(int(list->DefaultPointStyle()), 5);
        itemOf(w.mnuStyleLineStyle, QStringLiteral("D&ot"))->trigger();
        EXPECT_EQ(list->DefaultLineStyle(), 2);
        itemOf(w.mnuStyleLineWidth, QStringLiteral("&3"))->trigger();
        EXPECT_EQ(list->DefaultLineWidth(), 3);
        w.FillStyleDisplay1->SetSelection(9);
        w.FillStyleDisplay1->OnChange(w.FillStyleDisplay1);
        EXPECT_EQ(list->DefaultFillStyle(), 9);

        // The window showing a cell's own style in its controls chooses nothing.
        w.DrawList()->setLineWidth(4);
        w.DrawList()->setLineStyle(3);
        w.UpdateStyleControls();
        EXPECT_EQ(w.seWidth->value(), 4);
        EXPECT_EQ(list->DefaultLineWidth(), 3);
        EXPECT_EQ(list->DefaultLineStyle(), 2);
    });
}

TEST(TakeoffWindowTools, TheZoomToolTakesTheRightClick)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("scan.tif"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        TZavCustomViewer *viewer = w.SelectedViewer();
        ASSERT_EQ(viewer->ViewPopupMenu(), w.popView);
        w.actZoom->trigger();
        ASSERT_TRUE(w.actZoom->isChecked());
        EXPECT_EQ(viewer->ViewPopupMenu(), nullptr);
        w.actZoom->trigger();
        EXPECT_EQ(viewer->ViewPopupMenu(), w.popView);
        w.actZoom->trigger();
        w.actPan->trigger();
        EXPECT_EQ(viewer->ViewPopupMenu(), w.popView) << "another tool gives the menu back";
    });
}

TEST(TakeoffWindowTools, ThePanWindowFollowsTheWindow)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("scan.tif"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        if (!w.mnuViewPanWindow->isChecked())
            w.mnuViewPanWindow->trigger();
        ASSERT_TRUE(w.SelectedViewer()->PanWindowVisible());
    });
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        TZavCustomViewer *viewer = w.SelectedViewer();
        EXPECT_TRUE(viewer->PanWindowVisible()) << "reopened when the window shows";
        EXPECT_EQ(viewer->TakeoffMode(), tm_Area);
        w.showMinimized();
        EXPECT_FALSE(viewer->PanWindowVisible()) << "gone with the minimised window";
        w.showNormal();
        EXPECT_TRUE(viewer->PanWindowVisible()) << "back with the restored window";
        w.mnuViewPanWindow->trigger();
    });
}

// Building a CAD tool window lets events run; the window system's report of a minimise that
// arrives meanwhile closes the tool windows, and must not free the one being built under its
// builder (it crashed). Once the window is back, choosing the tool window again opens it.
TEST(TakeoffWindowTools, ACadToolWindowBuiltWhileAMinimiseIsReportedIsNotFreedUnderItsBuilder)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        TZavCustomViewer *viewer = w.SelectedViewer();
        struct Tool
        {
            QAction *action;
            std::function<bool()> visible;
        };
        for (const Tool &tool : {Tool{w.mnuViewPanWindow, [viewer] { return viewer->PanWindowVisible(); }},
                                 Tool{w.mnuViewMagnifierWindow, [viewer] { return viewer->MagWindowVisible(); }}}) {
            if (tool.action->isChecked())
                tool.action->trigger();
            w.showMinimized();
            w.showNormal();
            tool.action->trigger();
            QTRY_VERIFY(!w.isMinimized());
            if (!tool.visible()) {
                if (tool.action->isChecked())
                    tool.action->trigger();
                tool.action->trigger();
            }
            EXPECT_TRUE(tool.visible()) << tool.action->text().toStdString();
        }
    });
}

TEST(TakeoffWindowTools, ClosingTheWindowEndsACopy)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        realwindow::DrawTriangle(w);
        w.actSelectObject->trigger();
        w.ZavDrawListOS1->SelectedPoint = 0;
        w.actTOCopy->trigger();
        ASSERT_EQ(w.TabletAction(), taCopyObject);
        ASSERT_TRUE(w.ZavDrawListOS1->CopyObject());
        w.close();
        EXPECT_FALSE(w.ZavDrawListOS1->CopyObject()) << "the copy ends with the window";
        EXPECT_NE(w.TabletAction(), taCopyObject);
    });
}

TEST(TakeoffWindowTools, EditSelectedObjectOnACommentEditsTheComment)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("plan.pdf"));
    DuringAreaTakeoff(real, [&real](TfrmAdvOSTakeoffMulti &w) {
        real.whenDialogShows<TdlgAdvAnnotate>([](TdlgAdvAnnotate &dialog) {
            dialog.memAnnotate->setPlainText(QStringLiteral("Check the door schedule"));
            dialog.btnOK->click();
        });
        w.actAnnotate->trigger();
        TZavCustomViewer *viewer = w.SelectedViewer();
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier,
                          viewer->PointDrawingToScreen({300, 200}));
        ASSERT_NE(w.DrawList()->CurrentList(), nullptr);
        const int start = w.DrawList()->CurrentList()->count() - 4;
        w.actSelectObject->trigger();
        w.ZavDrawListOS1->SelectedPoint = start;
        ASSERT_EQ(w.ZavDrawListOS1->SelectedPointType(), daAnnotateStart);
        QString edited;
        real.whenDialogShows<TdlgAdvAnnotate>([&](TdlgAdvAnnotate &dialog) {
            edited = dialog.memAnnotate->toPlainText();
            dialog.reject();
        });
        w.actTOEdit->trigger();
        EXPECT_EQ(edited, QStringLiteral("Check the door schedule")) << "the comment dialog shows the comment";
        EXPECT_NE(w.TabletAction(), taEditObject) << "a comment is not edited point by point";
    });
}

// In help mode a click on a command opens its help topic and leaves the window as it was.
TEST(TakeoffWindowTools, InHelpModeTheWindowsCommandsShowHelp)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    DuringAreaTakeoff(real, [&real](TfrmAdvOSTakeoffMulti &w) {
        struct Row
        {
            const char *name;
            QAction *action;
            std::function<QString()> state;
        };
        const Row rows[] = {
            {"Hide Empty", w.actHideEmpty, [&] { return QString::number(w.LayerPanel->HideEmptyLayers()); }},
            {"Layer List", w.actViewLayerList, [&] { return QString::number(w.LayerPanel->isVisible()); }},
            {"Select Entity", w.actSelectEntity,
             [&] { return QString::number(w.SelectedViewer()->SelectEntityEnable()); }},
            {"Snap to Entity Pt.", w.actSnapEntityPoint,
             [&] { return QString::number(w.SelectedViewer()->EntitySnap()); }},
            {"90 Degree Snap", w.actSnap90, [&] { return w.cmbAngle->currentText(); }},
            {"Scroll Bars", w.actScrollBars, [&] { return QString::number(w.SelectedViewer()->ViewScrollBars()); }},
            {"Stop Takeoff", w.actStopTakeoff, [&] { return QString::number(w.isVisible()); }},
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            const QString before = row.state();
            const bool checked = row.action->isChecked();
            const size_t helps = real.helps.size();
            w.setHelpMode(true);
            row.action->trigger();
            EXPECT_EQ(real.helps.size(), helps + 1) << "no help topic opened";
            EXPECT_EQ(row.state(), before);
            EXPECT_EQ(row.action->isChecked(), checked);
            w.setHelpMode(false);
        }
    });
}
