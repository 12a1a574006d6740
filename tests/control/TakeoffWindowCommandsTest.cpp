// The takeoff window's commands act on the drawing in the window the control builds, during a
// running area takeoff:
// - the one Negative command (button, Edit menu, context menu) subtracts the next figure when
//   pressed once and adds again when pressed a second time, its check showing the state;
// - Scroll Bars shows and hides the shown viewer's scroll bars.
#include "control/RealTakeoffWindow.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <functional>

using realwindow::RealTakeoffWindow;

namespace {

// Runs step in the window of an area takeoff on the cell, then cancels the takeoff.
void duringAreaTakeoff(RealTakeoffWindow &real, const std::function<void(TfrmAdvOSTakeoffMulti &)> &step)
{
    TZavAdvDigitizer_InterfaceOSM &c = real.component();
    TfrmAdvOSTakeoffMulti &w = real.window();
    c.setSRC(QStringLiteral("Sheet1!$B$2"));
    c.setUnits(kUnitsArchitectural);
    c.setScale(QStringLiteral("1/4\" = 1'"));
    w.Settings.scalePrompt = false;
    bool ran = false;
    QTimer::singleShot(0, &w, [&] {
        step(w);
        ran = true;
        w.reject();
    });
    double area = 0;
    c.Digitize_Area(area);
    EXPECT_TRUE(ran) << "the takeoff window did not show";
}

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
