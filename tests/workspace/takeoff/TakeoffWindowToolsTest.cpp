// Invariants of the takeoff window's tools around the drawing:
// - the drawing's context menu shows the items the takeoff state allows, without hiding the
//   window's actions elsewhere;
// - a snap choice from the menu sets its box, clears the other choice and names it in the
//   status bar; the grid items follow the units;
// - the cursor style, its actions and the cursor given to the viewer agree, and a stored set of
//   cursors without a checked one falls back to the thin cross;
// - the rubber band follows the pointer with the open figure's points, in red while a known
//   distance is taken, and comes off at the next press, giving every pixel back;
// - the drawing-information answers come from the draw list and its drawing list;
// - the draw timer redraws once after scrolling;
// - the style palette shows by the user's wish, the styles and the mode, hides itself after the
//   pointer went onto the drawing, and reopens on the dock except right after the user hid it;
// - the style legend closes with the window and is still wanted at the next takeoff;
// - a placement saved on a screen of another resolution is scaled at the first show.
#include "RubberbandProbe.h"
#include "TakeoffWindowFixture.h"

#include "dialogs/AdvShortcutEditor.h"
#include "dialogs/AdvStyleLegend.h"
#include "model/ZavDrawingList.h"
#include "model/ZavPointList.h"
#include "platform/shell/ScreenMetrics.h"
#include "workspace/takeoff/TakeoffSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
struct Window : RunningTakeoffWindow
{
    // Sending aboutToShow lets the window set the items for its present state without opening the
    // menu. The texts come back in menu order, so comparing the list checks the order of the items
    // as well as their presence.
    QStringList visiblePopupItems()
    {
        emit window.popView->aboutToShow();
        QStringList out;
        for (QAction *a : window.popView->actions())
            if (a->isVisible() && !a->isSeparator())
                out.append(a->text());
        return out;
    }
    // The whole file is replaced, so settings written earlier are gone. A failed ASSERT leaves
    // only this method; the calling test goes on.
    void writeSettings(const QByteArray &bytes)
    {
        QFile f(settings.file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// These items close the menu in each row of the table below, whatever the takeoff state, so they
// are appended to the expected lists.
const QStringList kZoomItems = {"Zoom", "Zoom to Selection", "Restore to Full Size", "Pan", "Zoom and Pan Off"};
} // namespace

TEST(TakeoffWindowContextMenu, ItemsFollowTheTakeoffState)
{
    struct Row
    {
        const char *name;
        bool pointsShown;
        TTabletAction mode;
        int selected;
        QStringList items;
        bool moveEnabled;
    };
    const QStringList takeoffItems = {"&Close Area/End Line",
                                      "Stop Takeoff",
                                      "Negative area or line",
                                      "Arc",
                                      "Circle",
                                      "Rectangle",
                                      "Comment",
                                      "Highlight",
                                      "&Delete Last Point",
                                      "Delete &All Points",
                                      "Select Object"};
    const QStringList selectionItems = {"Edit Annotation...", "Move", "Delete Selected Object", "Cancel"};
    // The selected number is the index of an object made by the two clicks below: 0 is the count
    // point, 1 the comment, and -1 means nothing is selected. Move is enabled for the comment
    // only.
    const Row rows[] = {
        {"taking points", false, taArea, -1, takeoffItems + kZoomItems, false},
        {"selecting, a count point selected", true, taArea, 0, selectionItems + kZoomItems, false},
        {"selecting, a comment selected", true, taArea, 1, selectionItems + kZoomItems, true},
        // A hidden item cannot run.
        {"moving a comment", true, taMovePoint, 1, QStringList{"Cancel"} + kZoomItems, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Window w;
        w.run(taCount, [&] {
            w.click(100, 100);
            // The second click is made in annotation mode with counting as the saved mode, which
            // gives the comment at index 1. The row's own mode is set after that, as otherwise it
            // would decide what the click makes.
            w.window.Takeoff().State.savedMode = taCount;
            w.window.Takeoff().State.mode = taAnnotate;
            w.click(300, 300);
            w.window.Takeoff().State.mode = row.mode;
            w.draw->setShowPoints(row.pointsShown);
            w.draw->SelectedPoint = row.selected;
            EXPECT_EQ(w.visiblePopupItems(), row.items);
            EXPECT_EQ(w.window.popViewMove->isEnabled(), row.moveEnabled);
            // The window's own actions stay where they are.
            EXPECT_TRUE(w.window.actArc->isVisible());
            EXPECT_TRUE(w.window.actTOEdit->isVisible());
        });
    }
}

TEST(TakeoffWindowContextMenu, CancelEndsSelection)
{
    Window w;
    w.run(taCount, [&] {
        w.click(100, 100);
        w.window.actSelectObject->trigger();
        ASSERT_TRUE(w.draw->ShowPoints());
        ASSERT_TRUE(w.window.actSelectObject->isChecked());
        // The redraws are compared with the number before the cancel. More than one is accepted,
        // since only the fact that the drawing is refreshed matters.
        const int before = w.window.invalidated;
        w.window.popViewCancel->trigger();
        EXPECT_FALSE(w.draw->ShowPoints());
        EXPECT_FALSE(w.window.actSelectObject->isChecked());
        EXPECT_GT(w.window.invalidated, before);
    });
}

TEST(TakeoffWindowSnap, MenuChoicesSetTheBoxesAndTheStatus)
{
    Window w;
    w.run(taContLine, [&] {
        TfrmAdvOSTakeoff_Base &t = w.window;
        // Menu item and combo box share their index: item 2 selects entry 2, and the same number
        // lands in the takeoff state as the angle snap.
        t.mnuOptSnapAngleItems.at(2)->trigger();
        EXPECT_EQ(t.cmbAngle->currentIndex(), 2);
        EXPECT_EQ(t.Takeoff().State.snapAngle, 2);
        EXPECT_EQ(t.sbDigitizer[1]->text(), "Snap: 45 deg");
        // Angle and grid exclude each other. Choosing grid entry 3 sets the angle back to 0 in the
        // box and in the state, and the status bar then names the grid.
        t.mnuOptSnapGridItems.at(3)->trigger();
        EXPECT_EQ(t.cmbGrid->currentIndex(), 3);
        EXPECT_EQ(t.cmbAngle->currentIndex(), 0);
        EXPECT_EQ(t.Takeoff().State.snapAngle, 0);
        EXPECT_EQ(t.sbDigitizer[1]->text(), "Snap: " + t.cmbGrid->itemText(3));
        // The check marks are brought up to date when the menu is about to open, so the signal has
        // to come before they are read.
        emit t.mnuOptSnapGrid->aboutToShow();
        EXPECT_TRUE(t.mnuOptSnapGridItems.at(3)->isChecked());
        EXPECT_FALSE(t.mnuOptSnapGridItems.at(0)->isChecked());
        // The same exclusion the other way round: an angle clears the grid.
        t.mnuOptSnapAngleItems.at(1)->trigger();
        EXPECT_EQ(t.cmbGrid->currentIndex(), 0);
        EXPECT_EQ(t.Takeoff().State.snapGrid, 0);

        // A change of units renames the existing grid items, with the first staying None.
        t.setUnits(kUnitsMetric);
        QStringList captions;
        for (QAction *item : t.mnuOptSnapGridItems)
            captions.append(item->text());
        EXPECT_EQ(captions, QStringList({"None", "0.25cm", "0.5cm", "1cm", "2cm"}));
    });
}

TEST(TakeoffWindowSnap, SnapMenusWaitForATakeoffOrATool)
{
    Window w;
    w.run(taNone, [&] {
        // The enabling is worked out as the Options menu opens, so each of the two runs sends the
        // signal anew.
        emit w.window.mnuOpt->aboutToShow();
        EXPECT_FALSE(w.window.mnuOptSnapAngle->isEnabled());
        EXPECT_FALSE(w.window.mnuOptSnapGrid->isEnabled());
    });
    w.run(taArea, [&] {
        emit w.window.mnuOpt->aboutToShow();
        EXPECT_TRUE(w.window.mnuOptSnapAngle->isEnabled());
    });
}

TEST(TakeoffWindowCursor, StyleActionsAndTheLastCursorAgree)
{
    struct Row
    {
        const char *name;
        int style;
        int readBack;
        int cursor;
    };
    // A style other than 1 and 2 is taken as 0: 7 reads back as 0 and gives cursor 1783, the same
    // as the row for 0.
    const Row rows[] = {
        {"shadow cross", 1, 1, 1781},
        {"thin cross", 2, 2, 1782},
        {"cross and box", 0, 0, 1783},
        {"any other value is the cross and box", 7, 0, 1783},
    };
    Window w;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        w.window.setCursorStyle(row.style);
        EXPECT_EQ(w.window.CursorStyle(), row.readBack);
        // LastCursor tells what SelectCursor last chose, so it is read only after this call.
        w.window.SelectCursor();
        EXPECT_EQ(w.window.LastCursor(), row.cursor);
    }
    // The cursor actions are kept out of the stored shortcuts.
    for (QAction *a : {w.window.actCursorShadowCross, w.window.actCursorThinCross, w.window.actCursorCrossBox})
        EXPECT_FALSE(ShortcutIsStored(*a));
}

TEST(TakeoffWindowCursor, StoredCursorsWithoutACheckedOneGiveTheThinCross)
{
    Window w;
    w.writeSettings("[Main]\r\nCursor 1=0\r\nCursor 2=0\r\nCursor 3=0\r\n");
    // Style 1 is set first so that the 2 found after restoring can come only from the fallback,
    // not from a value that was there before.
    w.window.setCursorStyle(1);
    w.window.RestoreSettings();
    EXPECT_EQ(w.window.CursorStyle(), 2);
    // Saving writes one line for each cursor, and the key number is one above the style here:
    // style 1 sets Cursor 2 and leaves the other two at 0.
    w.window.setCursorStyle(1);
    w.window.SaveSettings();
    QFile f(w.settings.file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("Cursor 1=0\r\nCursor 2=1\r\nCursor 3=0\r\n")) << text.toStdString();
}

TEST(TakeoffWindowRubberband, FollowsThePointerAndComesOffAtThePress)
{
    struct Row
    {
        const char *name;
        TTabletAction mode;
        std::vector<std::pair<double, double>> points;
        int count;
        bool red;
    };
    // The count is the number of points the band is drawn through besides the pointer: both points
    // of an open area, the last one alone for a line, and none when counting. All rows expect the
    // line colour; the red band has a test of its own below.
    const Row rows[] = {
        {"area: the open figure's points", taArea, {{50, 50}, {250, 50}}, 2, false},
        {"line: one segment", taContLine, {{50, 50}, {250, 50}}, 1, false},
        {"count: none", taCount, {{50, 50}}, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Window w;
        // A green line colour keeps the usual band distinct from the red value 255 used for a
        // known distance.
        w.draw->setLineColor(rtl::MakeColor(0x00A000));
        RubberbandProbe band(w.window);
        w.run(row.mode, [&] {
            EXPECT_EQ(band.color(), row.red ? 255 : w.draw->LineColor());
            for (const auto &[x, y] : row.points)
                w.click(x, y);
            // An action without a button is a pointer move: the band stretches to this place but
            // no point is taken.
            w.window.Takeoff().ButtonAction(ba_NoButton, {250, 250});
            if (row.count > 0) {
                EXPECT_TRUE(band.on());
                EXPECT_EQ(band.count(), row.count);
                EXPECT_GT(band.changedPixels(), 0);
            }
            // The press must take the band off before the point is added. No changed pixels means
            // that what lay under the band has been put back.
            w.window.Takeoff().ButtonAction(ba_Point, {250, 250});
            EXPECT_FALSE(band.on());
            EXPECT_EQ(band.changedPixels(), 0);
        });
    }
}

TEST(TakeoffWindowRubberband, RedWhileAKnownDistanceIsTakenAndASnapSquareOnRequest)
{
    Window w;
    RubberbandProbe band(w.window);
    // Starting a scale takeoff is enough to turn the band red; the origin and the end are then set
    // by hand, without clicks.
    w.window.StartFunction(QStringLiteral("Scale"), taScale);
    EXPECT_EQ(band.color(), 255);
    w.window.SetRubberBandOrigin({20, 20});
    w.window.DrawRubberBand({100, 20}, true);
    EXPECT_TRUE(band.on());
    // The first band is measured with its snap square and removed before the second is drawn, so
    // each count belongs to one band. Without the square fewer pixels must change.
    const int withSquare = band.changedPixels();
    w.window.RubberbandOff();
    EXPECT_EQ(band.changedPixels(), 0);
    w.window.DrawRubberBand({100, 20}, false);
    EXPECT_LT(band.changedPixels(), withSquare);
}

TEST(TakeoffWindowDrawingInfo, AnswersComeFromTheDrawingList)
{
    Window w;
    TZavDrawingListOS *drawings = w.draw->DrawingListOS();
    // The first row's drawing, page 1 in /plans, is already in the list from the fixture. These
    // two add the same file name in another folder and another page of the same file, so a match
    // on the name alone would give a wrong answer.
    drawings->AddDrawing(QStringLiteral("/other/A-101.tif"), 1, 3, 0);
    drawings->AddDrawing(QStringLiteral("/plans/A-101.tif"), 2, 3, 0);
    struct Row
    {
        const char *name;
        QString file;
        int page;
        bool found;
    };
    const Row rows[] = {
        {"first drawing", "/plans/A-101.tif", 1, true},
        {"same name in another folder", "/other/A-101.tif", 1, true},
        {"another page", "/plans/A-101.tif", 2, true},
        {"page not taken", "/other/A-101.tif", 2, false},
        {"folder not known", "/nowhere/A-101.tif", 1, false},
        {"file not known", "/plans/B-201.tif", 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int index = w.window.IsAlreadyOpened(row.file, row.page);
        // A drawing that is not found gives -1, which is no index into the list; the name and page
        // checks are skipped for it.
        if (!row.found) {
            EXPECT_EQ(index, -1);
            continue;
        }
        ASSERT_GE(index, 0);
        // The list keeps the page as part of the full name, for example "/plans/A-101.tif, Page
        // 2".
        EXPECT_EQ(drawings->getFullDrawingFileName(index), row.file + QStringLiteral(", Page %1").arg(row.page));
        EXPECT_EQ(drawings->getPage(index), row.page);
    }
    w.window.DrawingFile = QStringLiteral("/plans/A-101.tif");
    EXPECT_TRUE(w.window.TestDrawingFile(QStringLiteral("/plans/A-101.tif")));
    EXPECT_FALSE(w.window.TestDrawingFile(QStringLiteral("/plans/A-102.tif")));
    EXPECT_EQ(w.window.getDrawing_Page(0), w.draw->getDrawing_Page(0));
    w.window.DrawingInfo();
    EXPECT_EQ(w.window.drawingInfoShown, 1);
    // This empties the drawing list, so it comes after the checks that need its entries.
    w.window.InitDrawingData();
    EXPECT_EQ(drawings->Count(), 0);
}

TEST(TakeoffWindowDrawTimer, RedrawsOnceScrollingHasPaused)
{
    Window w;
    w.window.Scrolling = true;
    const int before = w.window.invalidated;
    // The timer is started by hand, as if scrolling had just paused. When it fires it clears
    // Scrolling, redraws once and stops.
    w.window.timDraw->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.Scrolling; }, 2000));
    EXPECT_EQ(w.window.invalidated, before + 1);
    EXPECT_FALSE(w.window.timDraw->isActive());
    // Scrolling is off by now, so a second run of the timer must not cause another redraw.
    w.window.timDraw->start();
    QTest::qWait(300);
    EXPECT_EQ(w.window.invalidated, before + 1);
}

TEST(TakeoffWindowStyles, PaletteShowsByWishStylesAndMode)
{
    struct Row
    {
        const char *name;
        bool wanted, styles, autoHide;
        TTabletAction mode;
        bool dock, palette;
    };
    // The dock shows when the palette is wanted, style sets are in use and the mode takes styles,
    // which scale does not. The palette itself also needs auto-hide to be off; with it on, the
    // dock stays as the place from which the palette can be reopened.
    const Row rows[] = {
        {"wanted, styles, area", true, true, false, taArea, true, true},
        {"hiding itself", true, true, true, taArea, true, false},
        {"not wanted", false, true, false, taArea, false, false},
        {"without style sets", true, false, false, taArea, false, false},
        {"scale", true, true, false, taScale, false, false},
        {"count", true, true, false, taCount, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Window w;
        // The mode is put on the current cell's list, and the wish to show the palette is set
        // last, when styles and auto-hide are already in place.
        w.draw->CurrentCellList()->setTabletAction(row.mode);
        w.window.setUseStyles(row.styles);
        w.window.setAutoHideStylePalette(row.autoHide);
        w.window.setShowStylePalette(row.wanted);
        EXPECT_EQ(!w.window.pnlStylePaletteDock->isHidden(), row.dock);
        EXPECT_EQ(!w.window.pnlStylePalette->isHidden(), row.palette);
    }
}

TEST(TakeoffWindowStyles, AutoHiddenPaletteReopensOnTheDockButNotRightAfterTheUserHidIt)
{
    Window w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    w.window.setUseStyles(true);
    w.window.setAutoHideStylePalette(true);
    w.window.ZavStyleSet1->LoadStyleSets();
    w.window.ReloadStyles();
    w.draw->CurrentCellList()->setTabletAction(taArea);
    w.window.setShowStylePalette(true);
    QWidget *palette = w.window.pnlStylePalette;
    // The event is sent straight to the dock, so the test does not depend on where the real
    // pointer is.
    auto enterDock = [&] {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w.window.pnlStylePaletteDock, &enter);
    };
    ASSERT_TRUE(palette->isHidden());
    // The first entry after a hide is swallowed and the second opens the palette. Without this the
    // palette would spring open again while the pointer is still over the place where it was
    // hidden.
    enterDock();
    EXPECT_TRUE(palette->isHidden()) << "the first entry after a hide";
    enterDock();
    EXPECT_FALSE(palette->isHidden());

    // Hiding by the user's command arms the same rule again, so it once more takes two entries to
    // reopen.
    w.window.actStyleHidePalette->trigger();
    EXPECT_TRUE(palette->isHidden());
    enterDock();
    EXPECT_TRUE(palette->isHidden());
    enterDock();
    ASSERT_FALSE(palette->isHidden());

    // The pointer goes onto the drawing, away from the dock.
    QTest::mouseMove(w.window.pnlMain, w.window.pnlMain->rect().center());
    // The width is taken before the timer starts, because the palette closes by getting narrower
    // in steps and is hidden only at the end. Being narrower and still not hidden proves the step
    // in between.
    const int shown = palette->width();
    w.window.StartPaletteAutoHide();
    EXPECT_TRUE(w.window.timAutoHide->isActive());
    EXPECT_EQ(w.window.timAutoHide->interval(), 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return palette->width() < shown; }, 5000)) << "narrows first";
    EXPECT_FALSE(palette->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return palette->isHidden(); }, 5000));
    w.window.hide();
}

TEST(TakeoffWindowStyles, LegendClosesWithTheWindowAndIsStillWanted)
{
    Window w;
    w.window.RestoreSettings();
    w.run(taArea, [&] {
        w.window.SetShowStyleLegend(true);
        EXPECT_TRUE(w.window.StyleLegend->LegendVisible());
        EXPECT_TRUE(w.window.mnuStylesStyleLegend->isChecked());
        // Cancelling closes the window and takes the legend with it, but the user's wish must
        // survive this.
        w.window.actCancel->trigger();
    });
    EXPECT_FALSE(w.window.StyleLegend->LegendVisible());
    EXPECT_TRUE(w.window.ShowStyleLegend());
    // The legend comes back without another SetShowStyleLegend, from the remembered wish alone.
    w.run(taArea, [&] { EXPECT_TRUE(w.window.StyleLegend->LegendVisible()); });
    w.window.SetShowStyleLegend(false);
    EXPECT_FALSE(w.window.StyleLegend->LegendVisible());
}

TEST(TakeoffWindowPlacement, SavedOnAnotherResolutionIsScaledAtTheFirstShow)
{
    // The screen metrics are shared by the whole process. They are replaced before the window is
    // made, and the former ones are kept so that later tests get them back at the end.
    auto previous = shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(144, QRect(0, 0, 4000, 3000)));
    {
        Window w;
        w.writeSettings("[Main]\r\nLast Screen Pixels per Inch=96\r\nTop=50\r\nLeft=100\r\nWidth=800\r\n"
                        "Height=600\r\n");
        w.window.RestoreSettings();
        w.window.show();
        // The factor is 144 / 96 = 1.5: left 100 becomes 150, top 50 becomes 75, and 800 by 600
        // becomes 1200 by 900.
        EXPECT_EQ(w.window.geometry(), QRect(150, 75, 1200, 900));
        w.window.hide();
        w.window.show();
        // Scaling again at the second show would give 1800 by 1350.
        EXPECT_EQ(w.window.geometry().size(), QSize(1200, 900)) << "scaled once";
        w.window.hide();
    }
    shell::SetScreenMetrics(previous);
}

// A window narrower than its row of tool bars puts the bars on further rows: every button keeps
// the width its label needs, and every bar lies inside the window.
TEST(TakeoffWindowToolBars, ANarrowWindowKeepsEveryButtonWhole)
{
    Window w;
    w.run(
        taArea,
        [&] {
            w.window.resize(800, 600);
            // The tool bars are moved to further rows by layout events, which have to be handled
            // before the buttons are measured.
            QApplication::processEvents();
            int checked = 0;
            for (QToolButton *button : w.window.findChildren<QToolButton *>()) {
                // Only visible buttons with a label that sit directly on a tool bar are measured;
                // the bars are known by object names beginning with atb.
                if (!button->isVisible() || button->text().isEmpty() || !button->parentWidget() ||
                    !button->parentWidget()->objectName().startsWith(QStringLiteral("atb")))
                    continue;
                SCOPED_TRACE(button->text().toStdString());
                EXPECT_GE(button->width(), button->sizeHint().width());
                const QRect bar = button->parentWidget()->geometry();
                EXPECT_LE(bar.right(), w.window.width());
                ++checked;
            }
            // Without this check the test would pass even if the filter let no button through.
            EXPECT_GT(checked, 10);
        },
        true);
}
