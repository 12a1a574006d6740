#pragma once
// The drawing manager as the control shows it, on the sample project's plan (a vector PDF page of
// two layers, drawn at 1:100, metric) in a new project, on its Drawings tab with the plan selected.
#include "control/RealTakeoffWindow.h"
#include "model/ZavDrawingList.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <functional>

namespace realwindow {

// The sample project's drawing line of the plan: a PDF page at 72 dpi drawn at 1:100, metric.
inline QString samplePlanLine()
{
    QFile file(QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Sample Project.svwb"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(QLatin1String("Drawing\tplan.pdf,")))
            return line.section(u'\t', 1).trimmed();
    ADD_FAILURE() << "no plan in the sample project";
    return {};
}

// Runs look in the running manager on the plan of a new project, on the Drawings tab; the plan's
// line is the sample's unless another is given.
inline void onThePlanInTheManager(RealTakeoffWindow &real, const std::function<void(TdlgAdvDwgMgr_OS &)> &look,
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

} // namespace realwindow
