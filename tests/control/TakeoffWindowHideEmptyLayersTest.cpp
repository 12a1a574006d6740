// "Hide Empty" of the takeoff window the control builds, chosen from the window's menu where the
// menu draws it. Invariants:
// - its check shows what the layer panel does: on a vector PDF, whose layer list never shows
//   empty layers, the item stays ticked however often it is chosen; on a DXF it unticks and ticks
//   again;
// - the choice kept is the one the window showed: a vector PDF leaves none behind for the next
//   session's CAD drawings.
#include "control/RealTakeoffWindow.h"
#include "control/WhereDrawn.h"
#include "display/ZavLayerPanel_II.h"

using realwindow::DuringAreaTakeoff;
using realwindow::RealTakeoffWindow;

namespace {

// Chooses Hide Empty from the drawing's menu; answers whether it was ticked before the choice.
bool chooseHideEmpty(TfrmAdvOSTakeoffMulti &w, const QString &drawingMenu)
{
    QMap<QString, bool> checks;
    EXPECT_TRUE(wheredrawn::ChooseFromMenu(w.btnMenu, {drawingMenu, QStringLiteral("Hide Empty")}, &checks));
    EXPECT_TRUE(checks.contains(QStringLiteral("Hide Empty")));
    return checks.value(QStringLiteral("Hide Empty"));
}

} // namespace

TEST(TakeoffWindowHideEmptyLayers, TheCheckShowsWhatTheLayerPanelDoes)
{
    struct Row
    {
        const char *name;
        const char *drawing;
        const char *menu;
        bool toggles;
    };
    const Row rows[] = {
        {"vector PDF", "plan.pdf", "Vector PDF", false},
        {"DXF", "site.dxf", "CAD", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RealTakeoffWindow real;
        real.startUp();
        ASSERT_TRUE(real.open(row.drawing));
        DuringAreaTakeoff(real, [&](TfrmAdvOSTakeoffMulti &w) {
            bool hiding = true;
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(chooseHideEmpty(w, QLatin1String(row.menu)), hiding) << "the menu shows the panel";
                hiding = row.toggles ? !hiding : hiding;
                EXPECT_EQ(w.LayerPanel->HideEmptyLayers(), hiding);
            }
        });
    }
}

TEST(TakeoffWindowHideEmptyLayers, AVectorPdfLeavesTheNextSessionsCadDrawingsAlone)
{
    RealTakeoffWindow real;
    real.startUp();
    ASSERT_TRUE(real.open("plan.pdf"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) { chooseHideEmpty(w, QStringLiteral("Vector PDF")); });
    real.restart();
    real.startUp();
    ASSERT_TRUE(real.open("site.dxf"));
    DuringAreaTakeoff(real, [](TfrmAdvOSTakeoffMulti &w) {
        EXPECT_TRUE(chooseHideEmpty(w, QStringLiteral("CAD"))) << "ticked as before the vector PDF";
        EXPECT_FALSE(w.LayerPanel->HideEmptyLayers()) << "and unticked by the choice";
    });
}
