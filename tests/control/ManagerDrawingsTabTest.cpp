// The drawing manager's Drawings tab on the sample project's plan (a vector PDF of two layers,
// drawn at 1:100), through the control as the host runs it. Invariants:
// - Scale... starts the scale dialog on the drawing's own scale, as the cell's Scale command
//   does, so that Return (the dialog's default button) keeps the drawing as it is drawn; its
//   Manual takes the factor typed, by OK clicked or by Return;
// - the layer panel lists the plan's two layers, as the takeoff window does, and "Layers..." is
//   offered once the panel is switched off; likewise for a plan the manager's Load... added and
//   nobody showed yet, stored with the default viewer kind.
#include "common/ClickWhereDrawn.h"
#include "control/RealManager.h"
#include "display/ZavLayerPanel_II.h"
#include "model/ZavDrawingList.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"
#include "workspace/scale/dlg_AdvGetFactorCAD.h"
#include "workspace/scale/zavAdvscale_v2.h"

#include <QTabWidget>
#include <QTest>

using realwindow::RealTakeoffWindow;

using realwindow::onThePlanInTheManager;
using realwindow::samplePlanLine;

namespace {

// The plan's line as the manager's Load... stores a PDF it added and never showed in the takeoff
// window: the viewer kind left at the default, to be told from the file when it is shown.
QString withDefaultViewerKind(const QString &line)
{
    TZavDrawingListOS list;
    list.AddPath(QStringLiteral("/plans/"));
    list.setDrawingInfo(0, line);
    list.setDrawingIndex(0);
    EXPECT_NE(list.ViewerType(), tv_Default) << "the sample's plan is stored with its viewer kind";
    list.setViewerType(tv_Default);
    return list.getDrawingInfo(0);
}

} // namespace

TEST(ManagerDrawingsTab, TheLayerPanelListsAVectorPdfsLayers)
{
    struct Row
    {
        const char *name;
        QString line;
    };
    const Row rows[] = {
        {"stored as a vector PDF", samplePlanLine()},
        {"added by the manager's Load... and never shown", withDefaultViewerKind(samplePlanLine())},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        QStringList layers;
        bool noteShown = true, layersOfferedWithPanel = true, layersOfferedWithoutPanel = false;
        onThePlanInTheManager(
            real,
            [&](TdlgAdvDwgMgr_OS &manager) {
                const TZavLayerGrid &grid = *manager.LayerPanel->Grid;
                for (int r = 0; r < grid.rowCount(); ++r)
                    layers << grid.Name(r);
                noteShown = manager.LayerPanel->pnlNote->isVisible();
                layersOfferedWithPanel = manager.Action(QStringLiteral("actLayers"))->isEnabled();
                manager.Action(QStringLiteral("actShowLayers"))->trigger();
                layersOfferedWithoutPanel = manager.Action(QStringLiteral("actLayers"))->isEnabled();
            },
            row.line);
        layers.sort();
        EXPECT_EQ(layers, (QStringList{QStringLiteral("Fixtures"), QStringLiteral("Walls")}));
        EXPECT_FALSE(noteShown) << "\"This drawing has no usable layers\"";
        EXPECT_FALSE(layersOfferedWithPanel) << "the panel shows them already";
        EXPECT_TRUE(layersOfferedWithoutPanel);
    }
}

TEST(ManagerDrawingsTab, ScaleStartsOnTheDrawingsScaleAndReturnKeepsIt)
{
    RealTakeoffWindow real;
    QString started;
    QString scaleAfter;
    double factorAfter = 0;
    onThePlanInTheManager(real, [&](TdlgAdvDwgMgr_OS &manager) {
        real.whenDialogShows<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 &dialog) {
            started = dialog.cmbScale->currentText();
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        QAction *scale = manager.Action(QStringLiteral("actScaleDrawing"));
        ASSERT_TRUE(scale->isEnabled());
        scale->trigger();
        manager.DrawingList()->setDrawingNo(0);
        scaleAfter = manager.DrawingList()->Scale_Dwg();
        factorAfter = manager.DrawingList()->Factor_Dwg();
    });
    EXPECT_EQ(started, "1:100") << "the dialog starts on the drawing's scale";
    EXPECT_EQ(scaleAfter, "1:100");
    EXPECT_DOUBLE_EQ(factorAfter, 100);
}

// Manual in the scale dialog the manager's Scale... opens, on the metric plan: the factor typed in
// "Enter Scale Factor" is taken by its OK clicked where it is drawn, or by Return, and the scale
// dialog's OK clicked there gives it to the drawing.
TEST(ManagerDrawingsTab, ManualTakesTheFactorTyped)
{
    struct Row
    {
        const char *name;
        const char *typed;
        bool byReturn;
        double factor;
    };
    const Row rows[] = {
        {"OK clicked", "12.5", false, 12.5},
        {"Return", "250", true, 250},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        int factorShown = 0;
        double factorAfter = 0;
        onThePlanInTheManager(real, [&](TdlgAdvDwgMgr_OS &manager) {
            real.whenDialogShows<TdlgAdvScale_v2>([&](TdlgAdvScale_v2 &dialog) {
                real.whenDialogShows<TdlgAdvGetFactorCAD>([&](TdlgAdvGetFactorCAD &factor) {
                    ++factorShown;
                    testsupport::ExpectEveryButtonReached(factor, QStringLiteral("Enter Scale Factor"));
                    factor.edtFactor->setFocus();
                    factor.edtFactor->selectAll();
                    QTest::keyClicks(factor.edtFactor, QLatin1String(row.typed));
                    if (row.byReturn)
                        QTest::keyClick(factor.edtFactor, Qt::Key_Return);
                    else
                        testsupport::ClickWhereDrawn(*factor.btnOK);
                    if (factor.isVisible()) {
                        ADD_FAILURE() << "Enter Scale Factor stayed open";
                        factor.reject();
                    }
                });
                testsupport::ClickWhereDrawn(*dialog.btnManual);
                testsupport::ClickWhereDrawn(*dialog.btnOK);
                if (dialog.isVisible()) {
                    ADD_FAILURE() << "the scale dialog stayed open";
                    dialog.reject();
                }
            });
            manager.Action(QStringLiteral("actScaleDrawing"))->trigger();
            manager.DrawingList()->setDrawingNo(0);
            factorAfter = manager.DrawingList()->Factor_Dwg();
        });
        EXPECT_EQ(factorShown, 1);
        EXPECT_DOUBLE_EQ(factorAfter, row.factor);
    }
}
