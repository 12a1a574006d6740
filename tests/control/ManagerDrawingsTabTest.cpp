// The drawing manager's Drawings tab on the sample project's plan (a vector PDF of two layers,
// drawn at 1:100), through the control as the host runs it. Invariants:
// - Scale... starts the scale dialog on the drawing's own scale, as the cell's Scale command
//   does, so that Return (the dialog's default button) keeps the drawing as it is drawn;
// - the layer panel lists the plan's two layers, as the takeoff window does, and "Layers..." is
//   offered once the panel is switched off; likewise for a plan the manager's Load... added and
//   nobody showed yet, stored with the default viewer kind.
#include "control/RealTakeoffWindow.h"
#include "display/ZavLayerPanel_II.h"
#include "model/ZavDrawingList.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"
#include "workspace/scale/zavAdvscale_v2.h"

#include <QTabWidget>
#include <QTest>

using realwindow::RealTakeoffWindow;

namespace {

// The sample project's drawing line of the plan: a PDF page at 72 dpi drawn at 1:100, metric.
QString samplePlanLine()
{
    QFile file(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Sample Project.svwb"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(QLatin1String("Drawing\tplan.pdf,")))
            return line.section(u'\t', 1).trimmed();
    ADD_FAILURE() << "no plan in the sample project";
    return {};
}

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

// Runs look in the running manager on the plan of a new project, on the Drawings tab; the plan's
// line is the sample's unless another is given.
void onThePlanInTheManager(RealTakeoffWindow &real, const std::function<void(TdlgAdvDwgMgr_OS &)> &look,
                           const QString &planLine = samplePlanLine())
{
    real.startUp();
    real.form->NewProject();
    TZavDrawingListOS list;
    list.AddPath(real.plans.path() + u'/');
    real.form->setPathData(list.PathData());
    real.form->setDrawingInfo(0, planLine);
    real.form->ApplyDefaults();
    bool managerShown = false;
    real.whenDialogShows<TdlgAdvDwgMgr_OS>([&](TdlgAdvDwgMgr_OS &manager) {
        managerShown = true;
        manager.pager->setCurrentIndex(1);
        manager.SetDrawingIndex(0);
        QCoreApplication::processEvents();
        look(manager);
        manager.reject();
    });
    real.form->digitize_ManageDrawings(false);
    EXPECT_TRUE(managerShown);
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
