// The style palette and the style sample of the takeoff window the control builds, used with the
// pointer as the user moves it. Invariants:
// - with "Auto Hide Style Palette" on (its default), the palette opened from its dock hides
//   itself once the pointer goes onto the drawing, with no further step of the user: it narrows
//   first, then goes, and the layer panel's close button under it is reachable again;
// - the Style tool bar shows the sample of the takeoff's style, in the style's line colour, and
//   the style as it is after Edit Styles changed it.
#include "control/RealTakeoffWindow.h"
#include "control/WhereDrawn.h"
#include "display/ZavLayerPanel_II.h"

#include "dialogs/AdvStyleSetDlg.h"
#include "dialogs/AdvStyleSetFrame.h"
#include "dialogs/ZavAdvColorLookup.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "dialogs/ZavStyleExample.h"

#include <QTest>
#include <QToolButton>

using realwindow::DuringAreaTakeoff;
using realwindow::RealTakeoffWindow;

TEST(TakeoffWindowStylePalette, HidesItselfOnceThePointerGoesOntoTheDrawing)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.window().AutoHideStylePalette()) << "hiding itself is the default";
    ASSERT_TRUE(real.open("plan.pdf"));
    bool ran = false;
    DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        ran = true;
        QMap<QString, bool> checks;
        ASSERT_TRUE(
            wheredrawn::ChooseFromMenu(w.btnMenu, {QStringLiteral("View"), QStringLiteral("Style Palette")}, &checks));
        ASSERT_FALSE(checks.value(QStringLiteral("Style Palette"))) << "off at first";
        QWidget *dock = w.pnlStylePaletteDock;
        QWidget *palette = w.pnlStylePalette;
        QWidget *drawing = w.SelectedViewer()->PointerSurface();
        ASSERT_TRUE(wheredrawn::Reachable(dock));
        ASSERT_TRUE(palette->isHidden());
        // The first visit of the dock after the palette hid is ignored; the second opens it.
        for (int visit = 0; visit < 2 && palette->isHidden(); ++visit) {
            wheredrawn::MovePointer(drawing, drawing->rect().center());
            wheredrawn::MovePointer(dock, dock->rect().center());
        }
        ASSERT_TRUE(palette->isVisible()) << "the dock opens the palette";
        ASSERT_TRUE(wheredrawn::Reachable(w.btnHideStylePalette));
        const int opened = palette->width();

        wheredrawn::MovePointer(drawing, drawing->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return palette->isVisible() && palette->width() < opened; }, 4000))
            << "the palette narrows after the pointer went onto the drawing";
        EXPECT_TRUE(QTest::qWaitFor([&] { return palette->isHidden(); }, 4000)) << "then it hides";
        EXPECT_TRUE(wheredrawn::Reachable(w.LayerPanel->btnClose)) << "the layer panel's close button shows again";
    });
    EXPECT_TRUE(ran);
}

namespace {

// Pixels of the colour (within a small tolerance) in the widget as it shows.
int pixelsOf(QWidget *widget, rtl::TColor colour)
{
    const QColor wanted = rtl::ToQColor(colour);
    const QImage image = widget->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - wanted.red()) < 24 && std::abs(c.green() - wanted.green()) < 24 &&
                std::abs(c.blue() - wanted.blue()) < 24;
        }
    return n;
}

} // namespace

TEST(TakeoffWindowStylePalette, TheStyleToolBarShowsTheChosenStylesSample)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    bool edited = false;
    DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
        ASSERT_TRUE(w.UseStyles());
        auto *sample = w.findChild<TZavStyleExample *>(QStringLiteral("ZavStyleExample1"));
        ASSERT_NE(sample, nullptr) << "the Style tool bar has a sample";
        EXPECT_TRUE(wheredrawn::Reachable(sample)) << "the takeoff's style is chosen from the start";
        TZavStyleInfo style;
        ASSERT_TRUE(w.ZavStyleSet1->FindStyle(w.ZavStyleSet1->StyleIndex(), style));
        ASSERT_NE(style.LineColor, rtl::RGB(255, 0, 0));
        EXPECT_GT(pixelsOf(sample, style.LineColor), 5) << "the sample is drawn in the style's colour";

        // The style edited to red in the style editor, opened from its button where it is drawn.
        real.whenDialogShows<TdlgAdvStyleSet>([&](TdlgAdvStyleSet &editor) {
            edited = true;
            TfrmAdvStyleSet *frame = editor.StyleFrame();
            frame->ColorBox1->setFocus();
            QTest::keyClick(frame->ColorBox1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(frame->ColorBox1, QStringLiteral("Red"));
            EXPECT_TRUE(wheredrawn::Click(editor.btnOK));
        });
        ASSERT_TRUE(wheredrawn::Click(wheredrawn::ButtonOf(w.atbStyle, w.actChangeStyles)));
        EXPECT_TRUE(wheredrawn::Reachable(sample));
        EXPECT_GT(pixelsOf(sample, rtl::RGB(255, 0, 0)), 5) << "the sample shows the style as it now is";
    });
    EXPECT_TRUE(edited) << "Edit Styles opened the style editor";
}
