// Invariants: the window's kept settings and the setup options agree on every value both hold,
// in both directions, and the three cursor flags are one cursor style.
#include "workspace/setup/SetupWindowSettings.h"
#include "workspace/takeoff/TakeoffSettings.h"

#include <gtest/gtest.h>

TEST(SetupWindowSettings, DefaultsOfBothAgree)
{
    SetupOptions filled;
    // The cursor style is set to 0 first, so the comparison below tests the style the fill writes
    // and not the one the member starts with. The other members keep their own defaults here.
    filled.CursorStyle = 0;
    FillFromTakeoffSettings(filled, TakeoffSettings());
    SetupOptions defaults;
    EXPECT_EQ(filled, defaults);
}

TEST(SetupWindowSettings, EveryValueTheWindowKeepsTravelsBothWays)
{
    // Each row moves one setting off its default, so a failure names the one value that got lost.
    // A new row must pick a value unlike the default, or the inequality check in the loop fails.
    struct Row
    {
        const char *name;
        std::function<void(TakeoffSettings &)> change;
    } rows[] = {
        {"share styles", [](TakeoffSettings &s) { s.shareStyles = true; }},
        {"allow writing", [](TakeoffSettings &s) { s.allowWriting = false; }},
        {"suppress acrobat", [](TakeoffSettings &s) { s.suppressAcrobat = true; }},
        {"scale prompt", [](TakeoffSettings &s) { s.scalePrompt = false; }},
        {"multiple drawings", [](TakeoffSettings &s) { s.multiPreview = true; }},
        {"accept drawing", [](TakeoffSettings &s) { s.suppressAcceptDrawing = true; }},
        {"always save", [](TakeoffSettings &s) { s.alwaysSaveChanges = true; }},
        {"close prompt", [](TakeoffSettings &s) { s.showClosePrompt = false; }},
        {"style palette", [](TakeoffSettings &s) { s.showStylePalette = true; }},
        {"auto hide", [](TakeoffSettings &s) { s.autoHideStylePalette = false; }},
        {"rounding toolbar", [](TakeoffSettings &s) { s.showRoundingToolbar = true; }},
        {"snap toolbar", [](TakeoffSettings &s) { s.showSnapToolbar = true; }},
        {"view toolbar", [](TakeoffSettings &s) { s.showViewToolbar = false; }},
        {"all takeoffs", [](TakeoffSettings &s) { s.showAllTakeoffs = false; }},
        {"view selection", [](TakeoffSettings &s) { s.takeoffViewSelection = true; }},
        {"style legend 2nd page", [](TakeoffSettings &s) { s.printStyle2nd = true; }},
        {"compress", [](TakeoffSettings &s) { s.compressPdf = true; }},
        {"scale warning", [](TakeoffSettings &s) { s.suppressScaleMessage = true; }},
        {"selection colour", [](TakeoffSettings &s) { s.selectionColor = 255; }},
        {"snap angle", [](TakeoffSettings &s) { s.snapAngle = 3; }},
        {"snap grid", [](TakeoffSettings &s) { s.snapGrid = 4; }},
        {"sound", [](TakeoffSettings &s) { s.soundAction = 8; }},
        {"sound file", [](TakeoffSettings &s) { s.soundFile = QStringLiteral("/a.wav"); }},
        {"shadow cross",
         [](TakeoffSettings &s) {
             // The three flags are set together because they stand for one style. Here only the
             // second is on.
             s.cursors = {false, true, false};
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TakeoffSettings changed;
        row.change(changed);
        SetupOptions options;
        FillFromTakeoffSettings(options, changed);
        // Without this check, a value dropped by both functions would still pass, since both sets
        // of options would hold the default.
        EXPECT_NE(options, SetupOptions());
        TakeoffSettings back;
        // The target starts from defaults, so the changed value can only reach it through the
        // options.
        ApplyToTakeoffSettings(options, back);
        SetupOptions again;
        FillFromTakeoffSettings(again, back);
        EXPECT_EQ(again, options);
        // The flags are also compared directly, because equal options only show that the single
        // style number came back.
        EXPECT_EQ(back.cursors, changed.cursors);
    }
}
