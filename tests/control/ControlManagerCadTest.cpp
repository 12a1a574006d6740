// The drawing manager as the control runs it, on a CAD drawing of the project. Invariants: the
// drawing shows in the manager's CAD viewer with its layouts and its layers listed; the
// drawing's popup ends with the layer list's own item where the drawing has layers; "Set to
// Takeoff Window" gives the manager's zoom to the selection the shortcut the takeoff window's own
// zoom to the selection has (the two windows name that action apart).
#include "control/RealTakeoffWindow.h"

#include "display/ZavCustomViewer.h"
#include "display/ZavLayerPanel_II.h"
#include "model/ZavDrawingList.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>

namespace {

QAction *menuItem(QMenu &menu, const QString &caption)
{
    for (QAction *item : menu.actions()) {
        if (item->text() == caption)
            return item;
        if (item->menu())
            if (QAction *inner = menuItem(*item->menu(), caption))
                return inner;
    }
    return nullptr;
}

} // namespace

TEST(ControlManagerCad, TheCadDrawingsPopupOffersItsLayersAndShortcutsFollowTheTakeoffWindow)
{
    realwindow::RealTakeoffWindow real;
    real.startUp();
    real.form->NewProject();
    TZavDrawingListOS list;
    list.AddPath(real.plans.path() + u'/');
    list.AddDrawingEntry(QStringLiteral("site.dxf"), 0, 150, 150, 3000, 2000, 0);
    real.form->setPathData(list.PathData());
    real.form->setDrawingInfo(0, list.Strings(0));
    real.form->ApplyDefaults();
    const QKeySequence takeoffZoom(QStringLiteral("Ctrl+Shift+Q"));
    real.window().actZoomSelection->setShortcut(takeoffZoom);

    bool seen = false, shown = false, layerPanel = false;
    int layouts = 0, layers = 0;
    QStringList popupEnd;
    bool layersOffered = false;
    QKeySequence managerZoom;
    real.whenDialogShows<TdlgAdvDwgMgr_OS>([&](TdlgAdvDwgMgr_OS &manager) {
        seen = true;
        manager.SetDrawingIndex(0);
        TZavCustomViewer *viewer = manager.SelectedViewer();
        ASSERT_NE(viewer, nullptr);
        shown = viewer->DrawingLoaded() && !manager.tbCAD->isHidden();
        layouts = manager.cmbLayouts->isHidden() ? 0 : manager.cmbLayouts->count();
        layers = viewer->LayerCount();
        layerPanel = !manager.LayerPanel->isHidden();
        QMenu *popup = manager.DrawingPopup();
        ASSERT_NE(popup, nullptr);
        emit popup->aboutToShow();
        const QList<QAction *> items = popup->actions();
        ASSERT_GE(items.size(), 2);
        popupEnd << (items[items.size() - 2]->isSeparator() ? QStringLiteral("separator")
                                                            : items[items.size() - 2]->text())
                 << items.last()->text();
        layersOffered = items.last()->isVisible();
        emit popup->aboutToHide();

        QAction *setToTakeoff = menuItem(*manager.mnuSetup, QStringLiteral("Set to Takeoff Window"));
        ASSERT_NE(setToTakeoff, nullptr);
        setToTakeoff->trigger();
        managerZoom = manager.Action(QStringLiteral("actZoomSel"))->shortcut();
        manager.reject();
    });
    real.form->digitize_ManageDrawings(false);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(shown) << "the drawing in the manager's CAD viewer";
    EXPECT_GE(layouts, 1);
    EXPECT_GE(layers, 2) << "the site's walls and fixtures";
    EXPECT_TRUE(layerPanel);
    EXPECT_EQ(popupEnd, (QStringList{QStringLiteral("separator"), QStringLiteral("Show Layers")}));
    EXPECT_TRUE(layersOffered);
    EXPECT_EQ(managerZoom, takeoffZoom);
    for (const TMessageRequest &m : real.said)
        ADD_FAILURE() << m.caption.toStdString() << ": " << m.message.toStdString();
}
