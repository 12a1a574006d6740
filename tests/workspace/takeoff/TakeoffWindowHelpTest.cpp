// Invariants of the takeoff window's help mode and its tool bars:
// - in help mode an action, a click on a control or on a tool bar, or opening the main menu
//   opens the help topic and does nothing else; help mode then ends and the same action acts;
// - which tool bars show follows the takeoff mode and what the user wants shown.
#include "TakeoffWindowFixture.h"

#include "dialogs/ZavAdvBaseDlgNPForm.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Records the context number of each help request instead of opening help, and puts the previous
// router back when it goes out of scope. The router holds this object's address, so the object
// must stay in place while it is installed.
struct HelpTopics
{
    std::vector<int> topics;
    THelpRouter previous;
    HelpTopics()
    {
        previous = TdlgAdvBaseNP::SetHelpRouter([this](const QString &, int context) { topics.push_back(context); });
    }
    ~HelpTopics() { TdlgAdvBaseNP::SetHelpRouter(previous); }
};

using Window = RunningTakeoffWindow;
} // namespace

// Each action is triggered twice inside the run. The first trigger, in help mode, may only report
// its topic; the second must act without another topic, which shows that help mode ended by
// itself. The points are clicked beforehand to bring the takeoff to the state the row names.
TEST(TakeoffWindowHelp, ActionsInHelpModeOpenTheirTopicInsteadOfActing)
{
    struct Row
    {
        const char *name;
        // A pointer to member lets the table name an action before a window exists; each row
        // applies it to its own new window.
        QAction *TfrmAdvOSTakeoff_Base::*action;
        std::vector<std::pair<double, double>> points;
        int topic;
        // Asked after both triggers, so it must test something that is still false after the first
        // and becomes true only through the action.
        std::function<bool(Window &)> acted;
    };
    const Row rows[] = {
        {"Arc on an open line",
         &TfrmAdvOSTakeoff_Base::actArc,
         {{100, 100}, {200, 100}},
         1410,
         [](Window &w) { return w.draw->LastDrawAction == daArc0; }},
        {"Negative before the first point",
         &TfrmAdvOSTakeoff_Base::actNegative,
         {},
         1450,
         [](Window &w) { return w.draw->Negative; }},
        {"Current view",
         &TfrmAdvOSTakeoff_Base::actViewTakeoffCurrent,
         {},
         2390,
         [](Window &w) {
             // One of the view choices stays checked whatever help mode did.
             EXPECT_NE(w.window.actViewTakeoffAll->isChecked(), w.window.actViewTakeoffCurrent->isChecked());
             // Qt changes a checkable action's state before it emits triggered, so the check mark
             // could move while the view did not. The row therefore asks for both the mark and the
             // draw list's AllCells.
             return w.window.actViewTakeoffCurrent->isChecked() && !w.draw->AllCells;
         }},
        {"a cursor",
         &TfrmAdvOSTakeoff_Base::actCursorShadowCross,
         {},
         0,
         [](Window &w) { return w.window.CursorStyle() == 1 && w.window.LastCursor() == 1781; }},
        {"Zoom",
         &TfrmAdvOSTakeoff_Base::actZoom,
         {},
         4420,
         [](Window &w) { return w.window.actZoom->isChecked() && w.window.Navigation.ZoomChecked; }},
        {"OK on an area of three points",
         &TfrmAdvOSTakeoff_Base::actClose,
         {{100, 100}, {200, 100}, {200, 200}},
         1500,
         [](Window &w) { return w.window.result() == rtl::mrOk; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Window w;
        HelpTopics help;
        w.window.HelpFile = QStringLiteral("/help/scribvane.help");
        w.run(taArea, [&] {
            for (const auto &[x, y] : row.points)
                w.click(x, y);
            QAction *action = w.window.*row.action;
            ASSERT_TRUE(action->isEnabled());
            w.window.setHelpMode(true);
            EXPECT_EQ(w.window.cursor().shape(), Qt::WhatsThisCursor);
            action->trigger();
            // The braces make a list of one topic. For the cursor row that is {0}, not an empty
            // list: a topic of zero is still reported, once.
            EXPECT_EQ(help.topics, std::vector<int>{row.topic});
            EXPECT_FALSE(w.window.HelpMode());
            EXPECT_NE(w.window.cursor().shape(), Qt::WhatsThisCursor);
            EXPECT_FALSE(row.acted(w));
            action->trigger();
            EXPECT_TRUE(row.acted(w));
            EXPECT_EQ(help.topics.size(), 1u);
        });
    }
}

// The topic belongs to the clicked control or to what contains it: the count and Current fields
// both give 3610, while the status bar gives the window's 3500. The click must not reach the
// control either, which matters for Round Up, where it would set the check box and the draw list's
// rounding.
TEST(TakeoffWindowHelp, ClicksInHelpModeOpenTheTopicOfTheControlOrItsToolBar)
{
    struct Row
    {
        const char *name;
        std::function<QWidget *(TfrmAdvOSTakeoff_Base &)> widget;
        int topic;
    };
    const Row rows[] = {
        {"count field: Measurement", [](TfrmAdvOSTakeoff_Base &w) { return w.edtCount; }, 3610},
        {"Current field: Measurement", [](TfrmAdvOSTakeoff_Base &w) { return w.edtCurrent; }, 3610},
        {"factor label: Scale", [](TfrmAdvOSTakeoff_Base &w) { return w.lblFactor; }, 3660},
        {"Round Up: Rounding", [](TfrmAdvOSTakeoff_Base &w) { return w.cbRoundUp; }, 3740},
        {"Menu button: the main menu", [](TfrmAdvOSTakeoff_Base &w) { return w.btnMenu; }, 4000},
        {"status bar: the window", [](TfrmAdvOSTakeoff_Base &w) { return w.sbDigitizer[0]; }, 3500},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Window w;
        HelpTopics help;
        w.window.RestoreSettings();
        // Round Up sits on the optional rounding bar, which has to be shown for the row to find it
        // visible. The last argument of run puts the window on screen, since isVisible is false
        // for a child of a hidden window.
        w.window.setShowRoundingToolbar(true);
        w.run(
            taArea,
            [&] {
                QWidget *widget = row.widget(w.window);
                ASSERT_TRUE(widget->isVisible());
                w.window.setHelpMode(true);
                QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, 2));
                EXPECT_EQ(help.topics, std::vector<int>{row.topic});
                EXPECT_FALSE(w.window.HelpMode());
                EXPECT_FALSE(w.window.cbRoundUp->isChecked());
                EXPECT_FALSE(w.draw->RoundUp());
            },
            true);
    }
}

TEST(TakeoffWindowHelp, MainMenuInHelpModeOpensItsTopic)
{
    Window w;
    HelpTopics help;
    w.window.setHelpMode(true);
    // Emitting the signal stands for opening the menu. The second emission adds no topic because
    // the first one ended help mode.
    emit w.window.mnuMain->aboutToShow();
    EXPECT_EQ(help.topics, std::vector<int>{4000});
    emit w.window.mnuMain->aboutToShow();
    EXPECT_EQ(help.topics.size(), 1u);
}

// The mode outranks the user's wish: with all three optional bars wanted, the scale mode still
// hides Rounding, Snap and View. Where the mode allows them, the wish decides, as the two area
// rows show.
TEST(TakeoffWindowToolBars, ShownByModeAndByWhatTheUserWants)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        bool wanted;
        // Measurement, Takeoff, Drawing, Scale, Rounding, Snap, View; the Drawing menu.
        std::array<bool, 8> shown;
    };
    const Row rows[] = {
        {"no takeoff", taNone, true, {false, false, true, false, false, false, false, true}},
        {"scale", taScale, true, {false, false, false, true, false, false, false, false}},
        {"rotating and deskewing", taRotateDeskew, true, {false, false, true, false, false, false, false, false}},
        {"count", taCount, true, {true, true, false, true, true, true, true, false}},
        {"area", taArea, true, {true, true, false, true, true, true, true, false}},
        {"area without the optional bars", taArea, false, {true, true, false, true, false, false, false, false}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Window w;
        w.window.RestoreSettings();
        // Set after the restore, which would otherwise replace these choices with the values read
        // from the settings.
        w.window.setShowRoundingToolbar(row.wanted);
        w.window.setShowSnapToolbar(row.wanted);
        w.window.setShowViewToolbar(row.wanted);
        w.run(row.mode, [] {});
        TfrmAdvOSTakeoff_Base &t = w.window;
        // The window is not put on screen here, so isVisible would be false for each bar. isHidden
        // tells whether the bar itself was hidden. The menu is judged by its action, because the
        // menu widget stays hidden until it is opened.
        const std::array<bool, 8> shown = {!t.atbMeasurement->isHidden(), !t.atbTakeoff->isHidden(),
                                           !t.atbDrawing->isHidden(),     !t.atbScale->isHidden(),
                                           !t.atbRounding->isHidden(),    !t.atbSnap->isHidden(),
                                           !t.atbView->isHidden(),        t.mnuDrawing->menuAction()->isVisible()};
        EXPECT_EQ(shown, row.shown);
    }
}
