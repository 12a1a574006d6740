#pragma once
// The takeoff window as the control builds it: the control's own form (installed in the control
// library's folder), its takeoff interface component and the multi-drawing window that component
// makes, with the sample drawings (a scanned sheet, a PDF plan and a DXF site plan) copied into a
// folder of the test's own. Messages are answered by a script that writes each one down; nothing
// here stands in for a part of the composition.
#include "common/ModalWait.h"
#include "common/ScopedFoldersRoot.h"
#include "control/SVXLWhatsNewHook.h"
#include "control/ScribvaneIF_Adv.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "workspace/interface/MultiDrawingDigitizerWindow.h"
#include "workspace/interface/ZavAdvDigitizer_InterfaceOSM.h"
#include "workspace/multi/fAdvOSTakeoffMulti.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace realwindow {

class RealTakeoffWindow
{
public:
    RealTakeoffWindow()
    {
        ResetWhatsNewHook();
        SetWhatsNewSources({[] { return QString(); }, {}, {}});
        SetWhatsNewReady();
        for (const char *name : {"scan.tif", "plan.pdf", "site.dxf"}) {
            const QString source = QStringLiteral(SCRIBVANE_SAMPLE_DIR "/Plans/") + QLatin1String(name);
            EXPECT_TRUE(QFile::copy(source, plans.filePath(QLatin1String(name)))) << source.toStdString();
        }
        m_previousScript = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            said.push_back(request);
            return answer ? answer(request) : int(rtl::mrOk);
        });
        m_previousHelp = TdlgAdvBaseNP::SetHelpRouter(
            [this](const QString &file, int context) { helps.push_back(file + QStringLiteral(" #%1").arg(context)); });
        make();
    }
    ~RealTakeoffWindow()
    {
        form.reset();
        QCoreApplication::processEvents();
        TZavAdvMessageDlg::SetMessageScript(m_previousScript);
        TdlgAdvBaseNP::SetHelpRouter(m_previousHelp);
        ResetWhatsNewHook();
    }
    RealTakeoffWindow(const RealTakeoffWindow &) = delete;
    RealTakeoffWindow &operator=(const RealTakeoffWindow &) = delete;

    // The control as the host starts it: told the host's version, it reads its settings and hands
    // them to its takeoff component.
    void startUp() { form->digitize_setVersion(QStringLiteral("16.0"), true); }
    // A new control in place of this one, as the host's next session makes it: the old one keeps
    // what it holds in the settings as it goes.
    void restart()
    {
        form.reset();
        QCoreApplication::processEvents();
        make();
    }

    TZavAdvDigitizer_InterfaceOSM &component() { return form->IF_Takeoff(); }
    TfrmAdvOSTakeoffMulti &window()
    {
        return static_cast<MultiDrawingDigitizerWindow *>(component().Window())->Multi();
    }
    QString plan(const char *name) const { return plans.filePath(QLatin1String(name)); }

    // Opens a sample drawing as the control does; the window's acceptance run is answered with
    // its Close (OK) once it shows.
    bool open(const char *name)
    {
        const QPointer<QTimer> accept = whenShown([this] { window().actClose->trigger(); });
        const bool opened = component().Digitize_OpenDrawingFile(plan(name), 1, false);
        delete accept.data();
        return opened && component().DrawingLoaded();
    }

    // Runs step once the takeoff window shows for the run that starts next; a drawing still
    // loading lets events run before the window's run begins, so a step queued for the next turn
    // of the loop could come too early and close a window whose run has not started. A window
    // that does not show in time fails the test (see testsupport::WhenWindow).
    QPointer<QTimer> whenShown(std::function<void()> step,
                               testsupport::WindowWait wait = testsupport::WindowWait::MustShow)
    {
        // The window's run is a loop of its own, entered once the window shows; events that run
        // before (a drawing still loading) come from the caller's loop level.
        const int callerLevel = QThread::currentThread()->loopLevel();
        return testsupport::WhenWindow(
            &window(),
            [this, callerLevel] {
                QWidget *modal = QApplication::activeModalWidget();
                return window().isVisible() && QThread::currentThread()->loopLevel() > callerLevel &&
                    (!modal || modal == &window());
            },
            std::move(step), "the takeoff window", wait);
    }

    // Runs answer with the modal dialog of type Dialog once it shows; one that does not show in
    // time fails the test, unless it may not show.
    template <class Dialog>
    QPointer<QTimer> whenDialogShows(std::function<void(Dialog &)> answer,
                                     testsupport::WindowWait wait = testsupport::WindowWait::MustShow)
    {
        return testsupport::WhenModal<Dialog>(&window(), std::move(answer), wait);
    }

    ScopedFoldersRoot root;
    QTemporaryDir plans;
    std::unique_ptr<TScribvane_IF_Adv> form;
    // Every message the control and its window showed, in order; answered by answer (OK unless
    // set).
    std::vector<TMessageRequest> said;
    std::function<int(const TMessageRequest &)> answer;
    // Every help topic opened: the help file and the topic's number.
    std::vector<QString> helps;

private:
    // The form as the host's activation makes it: its install folder is the one its registration
    // names, the folder of the control library with the files installed beside it (the style
    // sets, the help book, the update service's settings).
    void make()
    {
        form = std::make_unique<TScribvane_IF_Adv>();
        form->setInstallPath(ControlLibraryFolder());
        window().resize(1200, 800);
    }

    TZavAdvMessageDlg::TMessageScript m_previousScript;
    THelpRouter m_previousHelp;
};

// Runs step in the window of an area takeoff on a cell (architectural units, 1/4" = 1', unless
// other units and scale are given; no scale prompt), then cancels the takeoff when the step left
// the window open.
inline void DuringAreaTakeoff(RealTakeoffWindow &real, const std::function<void(TfrmAdvOSTakeoffMulti &)> &step,
                              int units = kUnitsArchitectural, const QString &scale = QStringLiteral("1/4\" = 1'"))
{
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    TfrmAdvOSTakeoffMulti &w = real.window();
    c.setSRC(QStringLiteral("Sheet1!$B$2"));
    c.setUnits(units);
    c.setScale(scale);
    w.Settings.scalePrompt = false;
    bool ran = false;
    real.whenShown([&] {
        ran = true;
        step(w);
        if (w.isVisible())
            w.reject();
    });
    double area = 0;
    c.Digitize_Area(area);
    EXPECT_TRUE(ran) << "the takeoff window did not show";
}

// Where the shown viewer draws a point of the sample plan, which is drawn at 1:100 on a sheet
// measured in millimetres from its top left.
inline QPoint PlanPointOnScreen(TfrmAdvOSTakeoffMulti &w, double xMm, double yMm)
{
    constexpr double pointsPerMm = 72.0 / 25.4;
    TZavCustomViewer *viewer = w.SelectedViewer();
    const double perMm = pointsPerMm * viewer->DpiX() / 72.0;
    return viewer->PointDrawingToScreen({xMm * perMm, yMm * perMm});
}

// Clicks the plan point a few pixels beside it, as a hand places it, through the window system
// at its place on the window.
inline void ClickBesidePlanPoint(TfrmAdvOSTakeoffMulti &w, double xMm, double yMm)
{
    QWidget *surface = w.SelectedViewer()->PointerSurface();
    QWidget *top = surface->window();
    const QPoint at = surface->mapTo(top, PlanPointOnScreen(w, xMm, yMm) + QPoint(3, -2));
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// One closed area of three clicks on the shown drawing.
inline void DrawTriangle(TfrmAdvOSTakeoffMulti &w)
{
    TZavCustomViewer *viewer = w.SelectedViewer();
    for (const TZavRealPoint &p : {TZavRealPoint{100, 100}, TZavRealPoint{400, 100}, TZavRealPoint{400, 300}})
        QTest::mouseClick(viewer->PointerSurface(), Qt::LeftButton, Qt::NoModifier, viewer->PointDrawingToScreen(p));
    w.actCloseArea_EndLine->trigger();
}

enum class Kind { Count, SectionLength, ContinuousLength, Area };

// Runs a takeoff of the kind on cell B3 at 1:100 metric without the scale prompt; step runs in
// the shown window, which is then closed with OK. Answers the figure the takeoff measured.
inline double Takeoff1To100(RealTakeoffWindow &real, Kind kind,
                            const std::function<void(TfrmAdvOSTakeoffMulti &)> &step)
{
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    TfrmAdvOSTakeoffMulti &w = real.window();
    c.setSRC(QStringLiteral("Sheet1!$B$3"));
    c.setUnits(kUnitsMetric);
    c.setScale(QStringLiteral("1:100"));
    w.Settings.scalePrompt = false;
    bool ran = false;
    real.whenShown([&] {
        ran = true;
        const auto finish = qScopeGuard([&] {
            if (w.isVisible())
                w.actClose->trigger();
        });
        step(w);
    });
    double figure = 0;
    int result = 0;
    switch (kind) {
    case Kind::Count:
        result = c.Digitize_Count(figure);
        break;
    case Kind::SectionLength:
        result = c.Digitize_SecLength(figure);
        break;
    case Kind::ContinuousLength:
        result = c.Digitize_ContLength(figure);
        break;
    case Kind::Area:
        result = c.Digitize_Area(figure);
        break;
    }
    EXPECT_TRUE(ran) << "the takeoff window did not show";
    EXPECT_EQ(result, 1);
    return figure;
}

} // namespace realwindow
