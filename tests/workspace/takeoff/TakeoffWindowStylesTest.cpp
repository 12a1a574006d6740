// Invariants of the takeoff window's styles:
// - a style chosen in the tree box, on the palette or in the Style menu becomes the draw list's
//   style and its name shows in the info bar; a style that is gone gives way to style 0;
// - the simple style tools write to the draw list, except while they are being filled from it;
//   the line and width menus mark the draw list's values and keep the width within 1 to 8;
// - the selection colour reaches the draw list and the menu shows a swatch of it;
// - selecting objects switches the zoom and pan tools off, and another button while selecting
//   ends selecting without touching the takeoff;
// - a change of resolution scales the size limits; a theme gives the fields its border colour.
#include "TakeoffWindowFixture.h"

#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvStylePalette.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "model/ZavPointList.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The sixth number of a style line is the index by which the tests address that style: 6 is Red, 7
// is Mark and 2 is Second. Index 99 belongs to no line here, so the tests use it as the style that
// is gone.
const QByteArray kStyleSets = "[Default]=0\r\n"
                              "  Default=0,0,0,1,2,0\r\n"
                              "  Second=255,1,0,2,3,2,4,\r\n"
                              "[Mine]=5\r\n"
                              "  Red=255,0,0,2,1,6,4,\r\n"
                              "  Mark=65280,12,2,3,17,7,4,AB\r\n";

struct StyledWindow : TakeoffWindowWithSettings
{
    // The file is written and closed before its name goes to the window, so a load finds the whole
    // text. A failed open is reported with EXPECT because ASSERT returns from the function and
    // cannot be used in a constructor.
    StyledWindow()
    {
        QFile f(settings.dir.filePath(QStringLiteral("StyleSets.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kStyleSets);
        f.close();
        window.setUseStyles(true);
        window.setInternalStyleFile(f.fileName());
    }
    // Submenus are searched before the menu's own items and the first exact match on the text
    // wins, so a name that occurs in both places gives the submenu's item. The result is null when
    // nothing matches; callers check it before triggering.
    QAction *styleMenuItem(const QString &name)
    {
        for (QMenu *menu : window.mnuStyles->findChildren<QMenu *>())
            for (QAction *item : menu->actions())
                if (item->text() == name)
                    return item;
        for (QAction *item : window.mnuStyles->actions())
            if (item->text() == name)
                return item;
        return nullptr;
    }
};
} // namespace

TEST(TakeoffWindowStyleSets, ChosenStyleReachesTheDrawListAndTheInfoBar)
{
    StyledWindow w;
    TfrmAdvOSTakeoff_Base &t = w.window;
    EXPECT_TRUE(t.SelectStyle(6));
    // The refused index must leave the earlier choice alone: ApplySelectedStyle below still brings
    // 6 to the draw list.
    EXPECT_FALSE(t.SelectStyle(99));
    t.ApplySelectedStyle();
    t.ShowStyleName();
    EXPECT_EQ(w.draw->Style(), 6);
    EXPECT_EQ(t.sbInfo[1]->text(), "Red");

    // Calling the palette's callback directly stands for a click on it. This path must reach the
    // draw list by itself, with no ApplySelectedStyle after it.
    t.StylePalette->OnStyleSelect(2, nullptr);
    EXPECT_EQ(w.draw->Style(), 2);

    QAction *mark = w.styleMenuItem(QStringLiteral("Mark"));
    ASSERT_NE(mark, nullptr);
    mark->trigger();
    EXPECT_EQ(t.ZavStyleSet1->StyleIndex(), 7);
    EXPECT_EQ(t.sbInfo[1]->text(), "Mark");
    // The legend item has to stay last after the style sets have been put into the menu.
    EXPECT_EQ(t.mnuStyles->actions().last(), t.mnuStylesStyleLegend);

    // The unknown index is written straight to the draw list, past the checks of SelectStyle, so
    // UpdateStyleControls is what has to notice it and write 0 back.
    w.draw->setStyle(99);
    t.UpdateStyleControls();
    EXPECT_EQ(w.draw->Style(), 0) << "a style that is gone gives way to the first";

    t.setUseStyles(false);
    t.ShowStyleName();
    EXPECT_EQ(t.sbInfo[1]->text(), "");
}

TEST(TakeoffWindowStyleSets, EditStylesFollowsSharingAndWriting)
{
    struct Row
    {
        const char *name;
        bool useStyles, share, allowWriting, enabled;
    };
    // Editing is enabled when style sets are in use and they are either not shared or writable.
    // The first row shows that allowWriting does not matter for styles of one's own.
    const Row rows[] = {
        {"own styles", true, false, false, true},
        {"shared and writable", true, true, true, true},
        {"shared, read only", true, true, false, false},
        {"no style sets", false, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TakeoffWindowWithSettings w;
        w.window.setUseStyles(row.useStyles);
        w.window.setShareStyles(row.share);
        w.window.setAllowWriting(row.allowWriting);
        EXPECT_EQ(w.window.actChangeStyles->isEnabled(), row.enabled);
        // The window is not shown in this test, so isVisible would be false for both bars;
        // isHidden tells which of them was switched off explicitly.
        EXPECT_EQ(!w.window.atbStyle->isHidden(), row.useStyles);
        EXPECT_EQ(!w.window.atbStyle_Simple->isHidden(), !row.useStyles);
    }
}

TEST(TakeoffWindowSimpleStyles, ToolsWriteToTheDrawListExceptWhileFilled)
{
    TakeoffWindowWithSettings w;
    TfrmAdvOSTakeoff_Base &t = w.window;
    // Changing the controls sends their signals, and these carry the values to the draw list; no
    // apply step follows.
    t.seWidth->setValue(5);
    t.cmbLineStyle->setCurrentIndex(3);
    t.cmbPointStyle->setCurrentIndex(5);
    t.ChangeLineColor(rtl::MakeColor(0x0000FF));
    EXPECT_EQ(w.draw->LineWidth(), 5);
    EXPECT_EQ(w.draw->LineStyle(), 3);
    EXPECT_EQ(w.draw->PointStyle(), 5);
    EXPECT_EQ(w.draw->LineColor(), rtl::MakeColor(0x0000FF));

    // Now the other direction: the list is changed behind the controls' back and
    // UpdateStyleControls fills them. Filling sends the same change signals as a user's input, so
    // the last two checks make sure that no old control value was written back over the list.
    w.draw->setLineWidth(2);
    w.draw->setLineStyle(1);
    w.draw->setPointStyle(qyxpsCircle);
    w.draw->setLineColor(rtl::MakeColor(0x00FF00));
    t.UpdateStyleControls();
    EXPECT_EQ(t.seWidth->value(), 2);
    EXPECT_EQ(t.cmbLineStyle->currentText(), "Dash");
    EXPECT_EQ(t.cmbPointStyle->currentText(), "Circle");
    EXPECT_EQ(t.ColorBox1->SelectedColor(), rtl::MakeColor(0x00FF00));
    EXPECT_EQ(w.draw->LineWidth(), 2);
    EXPECT_EQ(w.draw->LineStyle(), 1);

    // The marks are set when the menu is about to open, so the signal is sent by hand instead of
    // popping the menu up.
    emit t.mnuStyleLineStyle->aboutToShow();
    for (QAction *item : t.mnuStyleLineStyle->actions())
        EXPECT_EQ(item->isChecked(), item->text() == "&Dash") << item->text().toStdString();
    t.mnuStyleWidthIncrease->trigger();
    EXPECT_EQ(w.draw->LineWidth(), 3);
    t.seWidth->setValue(8);
    emit t.mnuStyleLineWidth->aboutToShow();
    EXPECT_FALSE(t.mnuStyleWidthIncrease->isEnabled());
    // Qt ignores a trigger on a disabled action, so at width 8 the disabled item is what keeps the
    // width from growing to 9.
    t.mnuStyleWidthIncrease->trigger();
    EXPECT_EQ(w.draw->LineWidth(), 8);
    t.seWidth->setValue(1);
    t.mnuStyleWidthDecrease->trigger();
    EXPECT_EQ(w.draw->LineWidth(), 1);
    // The width items stand at the head of the menu in rising order, so position 3 gives width 4.
    t.mnuStyleLineWidth->actions().at(3)->trigger();
    EXPECT_EQ(w.draw->LineWidth(), 4);
}

TEST(TakeoffWindowSimpleStyles, SelectionColorReachesTheDrawListWithASwatch)
{
    TakeoffWindowWithSettings w;
    // The colour value holds red in its lowest byte, so 255 is pure red, as the swatch check below
    // expects.
    w.window.setSelectionColor(255);
    EXPECT_EQ(w.draw->SelectionColor, 255);
    const QImage swatch = w.window.mnuOptSelectionColor->icon().pixmap(20, 20).toImage();
    ASSERT_FALSE(swatch.isNull());
    // The middle of the 20 by 20 picture is sampled, away from a frame that may be drawn at its
    // edge.
    EXPECT_EQ(swatch.pixelColor(10, 10), QColor(255, 0, 0));
}

TEST(TakeoffWindowSelection, SelectingSwitchesZoomOffAndAnotherButtonEndsIt)
{
    TakeoffWindowWithSettings w;
    // The runner takes the place of the modal loop: StartFunction calls it while the takeoff is
    // running, and the checks have to be made in here, before the takeoff ends.
    w.window.ModalRunner = [&](TfrmAdvDigCtrl_VB &) {
        TfrmAdvOSTakeoff_Base &t = w.window;
        // A press and a move without a button at the same place leave one count point, which the
        // last check in this runner expects to find untouched.
        t.Takeoff().ButtonAction(ba_Point, {100, 100});
        t.Takeoff().ButtonAction(ba_NoButton, {100, 100});
        t.actZoom->trigger();
        EXPECT_EQ(t.Takeoff().State.mouseAction, osm_ZoomOut);
        t.actSelectObject->trigger();
        EXPECT_FALSE(t.actZoom->isChecked());
        EXPECT_EQ(t.Takeoff().State.mouseAction, osm_Draw);
        EXPECT_TRUE(w.draw->ShowPoints());
        // While objects are being selected, the stop button only ends selecting. The point list is
        // counted afterwards to show that nothing was added or removed.
        t.HandleButtonAction(ba_Stop, {}, 40, 40);
        EXPECT_FALSE(w.draw->ShowPoints());
        EXPECT_EQ(w.draw->CurrentList()->count(), 1);
        return 2;
    };
    w.window.StartFunction(QStringLiteral("Count"), taCount);
}

TEST(TakeoffWindowScreen, ResolutionChangeScalesTheLimitsAndAThemeTheFields)
{
    TakeoffWindowWithSettings w;
    const QSize minimum = w.window.minimumSize();
    const int dpi = w.window.CurrentDPI();
    // The limits grow by the new resolution over the old one, here a factor of 2, so both values
    // are read before the change.
    w.window.DpiChanged(dpi * 2);
    EXPECT_EQ(w.window.minimumSize(), minimum * 2);
    EXPECT_EQ(w.window.CurrentDPI(), dpi * 2);

    const auto theme = static_cast<TTMSStyle>(17);
    w.window.setTheme(theme);
    EXPECT_EQ(w.window.Theme(), theme);
    EXPECT_TRUE(w.window.edtCount->styleSheet().contains(rtl::ToQColor(GetStyleBorderColor(theme)).name()));
}

TEST(TakeoffWindowScreen, StatusBarsKeepTheScaleTextAndTheirProportions)
{
    TakeoffWindowWithSettings w;
    w.window.resize(1600, 700);
    // The panel widths are known only after the window has been laid out, hence the show and the
    // wait.
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    const QFontMetrics metrics(w.window.font());
    // This panel is as wide as a long sample text in the window's font, with three W as slack, so
    // the scale text is not cut off.
    EXPECT_EQ(w.window.sbInfo[3]->width(),
              metrics.horizontalAdvance(QStringLiteral("Scale: millimeter (Metric) Factor: 125.0000WWW")));
    EXPECT_EQ(w.window.sbInfo[1]->width(), 2 * w.window.sbInfo[2]->width());
    const int panel = w.window.sbDigitizer[0]->width();
    // The division drops the remainder: a contents width of 1600 gives 266 for a panel. The last
    // panel should then be near 798, and the tolerance of 20 takes up what rounding and spacing
    // leave.
    EXPECT_EQ(panel, w.window.contentsRect().width() / 6);
    EXPECT_NEAR(w.window.sbDigitizer[3]->width(), 3 * panel, 20);
    // The fixed panel widths must not push the window wider than it was made.
    EXPECT_EQ(w.window.width(), 1600);
    w.window.hide();
}
