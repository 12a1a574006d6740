// The pan and magnifier windows of a CAD drawing, in the takeoff window the control builds.
// Invariants:
// - a tool window left open when the takeoff window closed is open again when the window shows
//   for the next takeoff, and in a new control's first takeoff (the next session): it shows the
//   drawing the viewer shows and, for the pan window, the part of it the viewer shows;
// - it stays open while the window runs: nothing in the window's showing, the drawing's loading
//   or the settings being kept closes it again;
// - minimising the window hides it and restoring the window shows it again;
// - only the chosen one of the two is open; one the user closed with its close button stays closed
//   until chosen again;
// - a minimise while a tool window is still opening its view leaves it whole; a minimise and a
//   restore while it is being built leave it open.
#include "control/RealTakeoffWindow.h"
#include "display/ZavAdvDXFViewer.h"

#include <QAction>
#include <QTest>
#include <functional>

using realwindow::DuringAreaTakeoff;
using realwindow::RealTakeoffWindow;

namespace {

struct Tool
{
    const char *name;
    QAction *TfrmAdvOSTakeoffMulti::*item;
    bool (TZavCustomViewer::*visible)() const;
    TZavAdvCMagPan_Base *(*window)(TZavAdvDXFViewer &);
};

const Tool kTools[] = {
    {"Pan Window", &TfrmAdvOSTakeoffMulti::mnuViewPanWindow, &TZavCustomViewer::PanWindowVisible,
     [](TZavAdvDXFViewer &v) -> TZavAdvCMagPan_Base * { return v.PanWindow(); }},
    {"Magnifier Window", &TfrmAdvOSTakeoffMulti::mnuViewMagnifierWindow, &TZavCustomViewer::MagWindowVisible,
     [](TZavAdvDXFViewer &v) -> TZavAdvCMagPan_Base * { return v.MagWindow(); }},
};

// Checks, in a running takeoff on the DXF drawing, that the tool is open, showing the drawing,
// and stays open once the window has settled.
void expectOpenOnTheDrawing(TfrmAdvOSTakeoffMulti &w, const Tool &tool, const char *when)
{
    SCOPED_TRACE(when);
    ASSERT_EQ(w.SelectedViewer(), w.DXFViewer) << "the DXF drawing is shown in the CAD viewer";
    TZavCustomViewer *viewer = w.SelectedViewer();
    EXPECT_TRUE((w.*tool.item)->isChecked());
    // Events the showing left queued (the window system's reports, the tool form's own first
    // fit) run before anything is judged.
    QTest::qWait(100);
    ASSERT_TRUE((viewer->*tool.visible)()) << "open when the window shows";
    TZavAdvCMagPan_Base *window = tool.window(*w.DXFViewer);
    ASSERT_NE(window->CForm(), nullptr);
    EXPECT_TRUE(window->CForm()->isVisible());
    EXPECT_EQ(window->CForm()->CADGraphic(), w.DXFViewer->CADGraphic()) << "it shows the viewer's drawing";
    EXPECT_EQ(window->FileName(), w.DXFViewer->FileName());
    for (const Tool &other : kTools) {
        if (&other != &tool) {
            EXPECT_FALSE((viewer->*other.visible)()) << other.name << " stays closed";
        }
    }
    if (tool.item == &TfrmAdvOSTakeoffMulti::mnuViewPanWindow) {
        const auto *pan = static_cast<TfrmAdvCPan *>(window->CForm());
        const TZavRealPoint corner = viewer->PointScreenToDrawing(QPoint(0, 0));
        EXPECT_NEAR(pan->PanRect().left(), corner.X, 1e-6) << "the outline follows the viewer's view";
        EXPECT_NE(pan->Outline().left(), TfrmAdvCPan::NoOutline);
    }
}

// Runs step for each tool in an area takeoff on the DXF drawing, the tool closed.
void forEachToolClosedInATakeoff(const std::function<void(TfrmAdvOSTakeoffMulti &, const Tool &)> &step)
{
    RealTakeoffWindow real;
    ASSERT_TRUE(real.open("site.dxf"));
    for (const Tool &tool : kTools) {
        SCOPED_TRACE(tool.name);
        DuringAreaTakeoff(real, [&tool, &step](TfrmAdvOSTakeoffMulti &w) {
            if ((w.*tool.item)->isChecked())
                (w.*tool.item)->trigger();
            ASSERT_FALSE((w.SelectedViewer()->*tool.visible)());
            step(w, tool);
        });
    }
}

} // namespace

TEST(TakeoffWindowCadToolWindows, AnOpenToolWindowReopensWithTheWindowAndInTheNextSession)
{
    for (const Tool &tool : kTools) {
        SCOPED_TRACE(tool.name);
        RealTakeoffWindow real;
        real.startUp();
        ASSERT_TRUE(real.open("site.dxf"));
        DuringAreaTakeoff(real, [&tool](TfrmAdvOSTakeoffMulti &w) {
            QAction *item = w.*tool.item;
            if (!item->isChecked())
                item->trigger();
            ASSERT_TRUE((w.SelectedViewer()->*tool.visible)()) << "chosen from the View menu";
        });
        DuringAreaTakeoff(real, [&tool](TfrmAdvOSTakeoffMulti &w) {
            expectOpenOnTheDrawing(w, tool, "the window shown again");
            TZavCustomViewer *viewer = w.SelectedViewer();
            w.showMinimized();
            QTRY_VERIFY(w.isMinimized());
            EXPECT_FALSE((viewer->*tool.visible)()) << "gone with the minimised window";
            w.showNormal();
            QTRY_VERIFY(!w.isMinimized());
            EXPECT_TRUE((viewer->*tool.visible)()) << "back with the restored window";
        });

        real.restart();
        real.startUp();
        ASSERT_TRUE(real.open("site.dxf"));
        DuringAreaTakeoff(real, [&tool](TfrmAdvOSTakeoffMulti &w) {
            expectOpenOnTheDrawing(w, tool, "the next session's window");
            if (::testing::Test::HasFatalFailure())
                return;
            // The user closes it with its close button: its item is unchecked.
            tool.window(*w.DXFViewer)->CForm()->close();
            QTRY_VERIFY(!(w.*tool.item)->isChecked());
            EXPECT_FALSE((w.SelectedViewer()->*tool.visible)());
        });
        real.restart();
        real.startUp();
        ASSERT_TRUE(real.open("site.dxf"));
        DuringAreaTakeoff(real, [&tool](TfrmAdvOSTakeoffMulti &w) {
            QTest::qWait(100);
            EXPECT_FALSE((w.*tool.item)->isChecked());
            EXPECT_FALSE((w.SelectedViewer()->*tool.visible)()) << "closed by the user, it stays closed";
            // Chosen again, it opens.
            (w.*tool.item)->trigger();
            EXPECT_TRUE((w.SelectedViewer()->*tool.visible)());
            TZavAdvCMagPan_Base *window = tool.window(*w.DXFViewer);
            ASSERT_NE(window->CForm(), nullptr);
            EXPECT_TRUE(window->CForm()->isVisible());
        });
    }
}

// Opening a tool window's view lets events run; a minimise of the window reported meanwhile closes
// the tool windows, and must not free the one whose view is being opened under it (it crashed).
// Restored, the window brings the tool window back whole.
TEST(TakeoffWindowCadToolWindows, AMinimiseWhileAToolWindowOpensItsViewLeavesItWhole)
{
    forEachToolClosedInATakeoff([](TfrmAdvOSTakeoffMulti &w, const Tool &tool) {
        // The tool window opens and asks itself to open its view once shown; the minimise comes
        // after that request, so it arrives while the view opens.
        (w.*tool.item)->trigger();
        QMetaObject::invokeMethod(
            &w, [&w] { w.showMinimized(); }, Qt::QueuedConnection);
        QTRY_VERIFY(w.isMinimized());
        QTest::qWait(50);
        EXPECT_FALSE((w.SelectedViewer()->*tool.visible)()) << "gone with the minimised window";
        w.showNormal();
        QTRY_VERIFY(!w.isMinimized());
        expectOpenOnTheDrawing(w, tool, "restored");
    });
}

// Building a tool window lets events run. A minimise and a restore of the window reported
// meanwhile close the tool window being built and ask for it again: the last word is the
// restore's, so the tool window is open once built (it came up closed).
TEST(TakeoffWindowCadToolWindows, AToolWindowAskedForAgainWhileBuiltIsOpenOnceBuilt)
{
    forEachToolClosedInATakeoff([](TfrmAdvOSTakeoffMulti &w, const Tool &tool) {
        QMetaObject::invokeMethod(
            &w, [&w] { w.showMinimized(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            &w, [&w] { w.showNormal(); }, Qt::QueuedConnection);
        (w.*tool.item)->trigger();
        QTRY_VERIFY(!w.isMinimized());
        expectOpenOnTheDrawing(w, tool, "built");
    });
}
