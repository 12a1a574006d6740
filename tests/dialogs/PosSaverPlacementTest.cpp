// Invariants: window placement is a pure function of (stored values, resolutions, screen):
// stored at 96 pixels per inch and scaled on restore, a corner off the primary screen gives the
// defaults, what does not fit is shrunk and centred; a fixed-border dialog reopens at its design
// size scaled to the screen and moved inside the desktop; a centred default stays on the screen.
#include "dialogs/PosSaverPlacement.h"

#include <gtest/gtest.h>

TEST(Placement, SavedAtOneResolutionRestoresScaledAtAnother)
{
    // The rectangle is left, top, right, bottom, while the keys are top, left, width, height. From
    // 120 to 96 the factor is 0.8: top 60 gives 48, left 120 gives 96, width 600 gives 480 and
    // height 450 gives 360.
    const auto keys = placement::Save(TPlacementRect{120, 60, 720, 510}, 96, 120);
    EXPECT_EQ(keys, (placement::SavedKeys{48, 96, 480, 360}));
    placement::StoredWindowKeys stored{false, keys.Top, keys.Left, keys.Width, keys.Height, 0};
    struct Case
    {
        int ppi;
        TPlacementRect expected;
    };
    // The corner and the size are scaled, and the far edges follow from them: at 144, left 96 *
    // 1.5 = 144 and width 480 * 1.5 = 720 give a right edge of 864. The row for 120 gets back the
    // rectangle that was saved.
    const Case cases[] = {
        {96, {96, 48, 576, 408}},
        {120, {120, 60, 720, 510}},
        {144, {144, 72, 864, 612}},
    };
    for (const Case &c : cases) {
        const auto r = placement::Restore(stored, {}, 96, c.ppi, QSize(1920, 1080), false, {});
        EXPECT_EQ(r.placement.rcNormalPosition, c.expected) << c.ppi;
        EXPECT_FALSE(r.firstRestore);
    }
}

TEST(Placement, EdgeCasesOfRestore)
{
    // Left, top, width and height; they are used as they stand, without scaling, even at 144.
    const placement::Defaults d{10, 20, 300, 200};
    const TPlacementRect defaults{10, 20, 310, 220};
    const QSize screen(1024, 768);
    struct Case
    {
        const char *name;
        placement::StoredWindowKeys keys;
        int ppi;
        TPlacementRect expected;
        bool first;
        uint32_t show;
    };
    // The keys are the empty-section flag, top, left, width, height and window state (0 normal, 1
    // minimised, 2 maximised). The corner is tested after scaling: top 600 is 900 at 144, below a
    // screen of 768. A window that does not fit is centred both ways even if one side fitted: 1500
    // wide becomes 1024 at left 0, and its height of 300 moves to top (768 - 300) / 2 = 234.
    const Case cases[] = {
        {"empty section: unscaled defaults", {true, {}, {}, {}, {}, {}}, 144, defaults, true, SW_SHOWNORMAL},
        {"top -1: first restore and defaults", {false, -1, 50, 400, 300, 0}, 96, defaults, true, SW_SHOWNORMAL},
        {"left beyond the screen", {false, 100, 1100, 400, 300, 0}, 96, defaults, false, SW_SHOWNORMAL},
        {"top beyond the screen at 144", {false, 600, 100, 400, 300, 0}, 144, defaults, false, SW_SHOWNORMAL},
        {"maximised keeps the normal rectangle",
         {false, 100, 50, 400, 300, 2},
         96,
         {50, 100, 450, 400},
         false,
         SW_SHOWMAXIMIZED},
        {"wider than the screen: shrunk and centred",
         {false, 10, 10, 1500, 300, 0},
         96,
         {0, 234, 1024, 534},
         false,
         SW_SHOWNORMAL},
        {"too large at 120: shrunk both ways",
         {false, 0, 0, 1000, 700, 0},
         120,
         {0, 0, 1024, 768},
         false,
         SW_SHOWNORMAL},
        {"off the bottom edge: centred",
         {false, 500, 100, 400, 300, 1},
         96,
         {312, 234, 712, 534},
         false,
         SW_SHOWMINIMIZED},
    };
    for (const Case &c : cases) {
        const auto r = placement::Restore(c.keys, d, 96, c.ppi, screen, false, {});
        EXPECT_EQ(r.placement.rcNormalPosition, c.expected) << c.name;
        EXPECT_EQ(r.firstRestore, c.first) << c.name;
        EXPECT_EQ(r.placement.showCmd, c.show) << c.name;
        // The size of the Win32 WINDOWPLACEMENT structure: three 4-byte fields, two points and a
        // rectangle, 12 + 16 + 16.
        EXPECT_EQ(r.placement.length, 44u);
    }
}

TEST(Placement, DialogsWithAFixedBorderReopenAtDesignSize)
{
    const QRect desktop(0, 0, 1920, 1080);
    struct Case
    {
        const char *name;
        TPlacementRect restored;
        int ppi;
        bool dialog;
        TPlacementRect expected;
    };
    // The design size of 340 x 360 replaces the stored one: at 120 it is 425 x 450, so a corner at
    // 100, 100 ends at 525, 550. A left of 1700 would end at 2040 and is moved back to 1920 - 340
    // = 1580. The last row already has the design size and keeps its place, although it reaches
    // past the desktop.
    const Case cases[] = {
        {"96 ppi", {100, 100, 600, 700}, 96, true, {100, 100, 440, 460}},
        {"120 ppi", {100, 100, 600, 700}, 120, true, {100, 100, 525, 550}},
        {"144 ppi", {100, 100, 600, 700}, 144, true, {100, 100, 610, 640}},
        {"resizable keeps its size", {100, 100, 600, 700}, 120, false, {100, 100, 600, 700}},
        {"beyond the right edge shifts left", {1700, 100, 1800, 200}, 96, true, {1580, 100, 1920, 460}},
        {"beyond the bottom shifts up", {10, 1000, 20, 1010}, 96, true, {10, 720, 350, 1080}},
        {"design size already: not moved", {1700, 900, 2040, 1260}, 96, true, {1700, 900, 2040, 1260}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placement::FitDialogToDesign(c.restored, QSize(340, 360), 96, c.ppi, desktop, c.dialog), c.expected)
            << c.name;
}

TEST(Placement, CentredDefaultIsClampedToTheScreen)
{
    EXPECT_EQ(placement::CenteredDefault(QSize(400, 300), {}, QSize(1024, 768), true), QPoint(312, 234));
    // Centring would give (1024 - 2000) / 2 = -488; the left edge is held at 0 so that the
    // window's start stays visible.
    EXPECT_EQ(placement::CenteredDefault(QSize(2000, 300), {}, QSize(1024, 768), true), QPoint(0, 234));
    // Centred on the given rectangle the corner would be 900, 650; it is pulled back to 1024 - 400
    // = 624 and 768 - 300 = 468.
    EXPECT_EQ(placement::CenteredDefault(QSize(400, 300), QRect(900, 600, 400, 400), QSize(1024, 768), false),
              QPoint(624, 468));
}
