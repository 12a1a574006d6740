// Invariants: hue, saturation and value convert to and from red, green and blue as the colour
// dialog computes them (integer steps, hue 0 right of the wheel's centre and 90 above it); the
// close colours of a colour are the named colours nearer than 64, at most six, nearest first and
// in table order on ties; a typed colour that is a standard or additional colour selects that
// entry instead; at most 128 additional colours are kept, and their text lines read back as
// written.
#include "dialogs/ColorPicker.h"
#include "dialogs/NamedColors.h"

#include <QSet>
#include <gtest/gtest.h>

// Pins the exact integer results of the colour arithmetic, the images drawn from it, the colour
// tables and the picker's list of additional colours. Expectations are compared without tolerance,
// so a change from truncating to rounding shows up as a difference of one. Table-driven tests name
// the failing row through SCOPED_TRACE. The state tests work on one ColorPickerState throughout,
// so their later steps depend on the earlier ones.
TEST(ColorPicker, RgbToHsv)
{
    struct Row
    {
        const char *name;
        RGBTriple rgb;
        HSVValue hsv;
    };
    // Magenta has red as a maximum, so its hue is 60 * (0 - 255) / 255 = -60, and adding 360 gives
    // 300. Orange gives 60 * 128 / 255 = 30.1, cut to 30. The last row's saturation is 255 * 100 /
    // 200 = 127.5, rounded up to 128.
    const Row rows[] = {
        {"red", {255, 0, 0}, {0, 255, 255}},
        {"green", {0, 255, 0}, {120, 255, 255}},
        {"blue", {0, 0, 255}, {240, 255, 255}},
        {"magenta: a negative hue wraps", {255, 0, 255}, {300, 255, 255}},
        {"grey has no hue or saturation", {128, 128, 128}, {0, 0, 128}},
        {"black", {0, 0, 0}, {0, 0, 0}},
        {"orange", {255, 128, 0}, {30, 255, 255}},
        {"saturation rounds", {200, 100, 100}, {0, 128, 200}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RGBToHSV(row.rgb), row.hsv);
    }
}

TEST(ColorPicker, HsvToRgb)
{
    struct Row
    {
        const char *name;
        HSVValue hsv;
        RGBTriple rgb;
    };
    // At hue 30 the middle channel lies halfway, at 127.5. The expected 128 comes from truncating
    // the part that is subtracted: 255 - 127. With saturation 0 the hue is ignored and the value
    // fills all three channels.
    const Row rows[] = {
        {"green", {120, 255, 255}, {0, 255, 0}},
        {"360 is red", {360, 255, 255}, {255, 0, 0}},
        {"no saturation is grey", {200, 0, 77}, {77, 77, 77}},
        {"orange: divisions truncate", {30, 255, 255}, {255, 128, 0}},
        {"sector 1", {90, 255, 255}, {128, 255, 0}},
        {"sector 3", {210, 255, 255}, {0, 128, 255}},
        {"sector 4", {270, 255, 255}, {128, 0, 255}},
        {"sector 5", {300, 255, 255}, {255, 0, 255}},
        {"half saturation", {0, 128, 200}, {200, 100, 100}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HSVToRGB(row.hsv.H, row.hsv.S, row.hsv.V), row.rgb);
    }
}

TEST(ColorPicker, TheWheelPutsHueAroundAndSaturationOutward)
{
    const QColor background(10, 20, 30);
    // An odd size gives an exact centre pixel: 64 is the middle of 0 to 128 and the radius is 64.
    // The corner (0, 0) is about 90 pixels away, so it keeps the background colour.
    const QImage wheel = MakeHueSaturationWheel(129, 255, background);
    ASSERT_EQ(wheel.size(), QSize(129, 129));
    struct Row
    {
        const char *name;
        QPoint at;
        QRgb colour;
    };
    const Row rows[] = {
        {"centre: no saturation", {64, 64}, qRgb(255, 255, 255)},
        {"right: hue 0", {128, 64}, qRgb(255, 0, 0)},
        {"above: hue 90", {64, 0}, qRgb(128, 255, 0)},
        {"left: hue 180", {0, 64}, qRgb(0, 255, 255)},
        {"below: hue 270", {64, 128}, qRgb(128, 0, 255)},
        {"outside the disc", {0, 0}, background.rgb()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wheel.pixel(row.at), row.colour);
    }
    // The second argument is the value: at the centre, where saturation is 0, it appears directly
    // as the grey level.
    EXPECT_EQ(MakeHueSaturationWheel(129, 100, background).pixel(64, 64), qRgb(100, 100, 100));
}

TEST(ColorPicker, TheGreyRampAndTheMarkers)
{
    const QImage ramp = MakeGreyRamp(128, 4);
    EXPECT_EQ(ramp.pixel(0, 0), qRgb(0, 0, 0));
    // Column x holds x * 255 / 128, truncated: 64 gives 127 and the last column, 127, gives 253,
    // so the ramp ends short of pure white.
    EXPECT_EQ(ramp.pixel(64, 3), qRgb(127, 127, 127));
    EXPECT_EQ(ramp.pixel(127, 0), qRgb(253, 253, 253));

    // The marker is at 128 * 144 / 255 = 72.3, cut to 72, while level 255 lands on the full width,
    // 144.
    EXPECT_EQ(GreyBarMarkerX(128, 144), 72);
    EXPECT_EQ(GreyBarMarkerX(255, 144), 144);
    struct Row
    {
        const char *name;
        rtl::TColor colour;
        QPoint marker;
    };
    // Green (hue 120) and blue (hue 240) share x 40 and lie about 63 pixels from the centre at 72,
    // so full saturation stays inside the 144 pixel square. Their y values are 55 above and 54
    // below the centre, so exact mirroring must not be assumed.
    const Row rows[] = {
        {"green: up and left", rtl::RGB(0, 255, 0), {40, 17}},
        {"blue: down and left", rtl::RGB(0, 0, 255), {40, 126}},
        {"white: the centre", rtl::RGB(255, 255, 255), {72, 72}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WheelMarkerPosition(row.colour, 144), row.marker);
    }
}

TEST(ColorPicker, TheStandardColoursAreFortyDifferentCells)
{
    ASSERT_EQ(StandardColors().size(), 40u);
    // The set drops duplicates, so a size of 40 proves that no two cells share a colour.
    QSet<rtl::TColor> seen;
    for (const ColorEntry &entry : StandardColors())
        seen.insert(entry.Color);
    EXPECT_EQ(seen.size(), 40);
    EXPECT_EQ(StandardColors()[10].Name, QStringLiteral("Auqamarine"));
    // Cells count from 0 by rows of eight: 2 * 8 + 5 = 21.
    EXPECT_EQ(StandardColorIndex(rtl::RGB(255, 0, 0)), 21) << "row 2, column 5";
    EXPECT_EQ(StandardColorIndex(rtl::RGB(128, 128, 0)), 39);
    EXPECT_EQ(StandardColorIndex(rtl::RGB(1, 2, 3)), -1);
}

TEST(ColorPicker, CloseColoursNearestFirst)
{
    struct Row
    {
        const char *name;
        rtl::TColor colour;
        QStringList expected;
        QList<int> distances;
    };
    // The distance is the sum of the three channel differences. White is 5 + 5 + 5 = 15 from (250,
    // 250, 250), and Firebrick (178, 34, 34) is 22 + 4 + 4 = 30 from the dark red. Black at 60 is
    // still under the limit of 64.
    const Row rows[] = {
        {"near white: six of 24 candidates, ties in table order",
         rtl::RGB(250, 250, 250),
         {"Snow", "Ghost White", "Mint Cream", "Floral White", "Whitesmoke", "White"},
         {5, 9, 10, 15, 15, 15}},
        {"dark red", rtl::RGB(200, 30, 30), {"Firebrick", "Brown", "Crimson"}, {30, 59, 60}},
        {"near black", rtl::RGB(20, 20, 20), {"Black"}, {60}},
        {"nothing within reach", rtl::RGB(60, 60, 200), {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList names;
        QList<int> distances;
        for (const CloseColor &c : FindCloseColors(row.colour)) {
            names << c.Name;
            distances << c.Distance;
            EXPECT_EQ(GetColorName(c.Color), c.Name);
        }
        EXPECT_EQ(names, row.expected);
        EXPECT_EQ(distances, row.distances);
    }
}

TEST(ColorPicker, ApplyingAColourFindsItsEntry)
{
    ColorPickerState state;
    state.setAdditional({{rtl::RGB(1, 2, 3), QStringLiteral("Mine")}});
    struct Row
    {
        const char *name;
        rtl::TColor colour;
        ColorPickerState::Outcome outcome;
        int cell;
        QString currentName;
    };
    // A cell is an index into the list named by the outcome, and -1 means that neither list holds
    // the colour. The name then comes from the named colours, or else is built from the three
    // channel values.
    const Row rows[] = {
        {"standard", rtl::RGB(255, 0, 0), ColorPickerState::Outcome::InStandard, 21, "Red"},
        {"additional", rtl::RGB(1, 2, 3), ColorPickerState::Outcome::InAdditional, 0, "Mine"},
        {"named", rtl::RGB(30, 144, 255), ColorPickerState::Outcome::Applied, -1, "Dodger Blue"},
        {"unnamed", rtl::RGB(1, 2, 4), ColorPickerState::Outcome::Applied, -1, "RGB: 1, 2, 4"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto applied = state.ApplyColor(row.colour);
        EXPECT_EQ(applied.outcome, row.outcome);
        EXPECT_EQ(applied.cell, row.cell);
        // The colour becomes current in every case, also when an existing entry is selected.
        EXPECT_EQ(state.Current(), row.colour);
        EXPECT_EQ(state.CurrentName(), row.currentName);
    }
}

TEST(ColorPicker, AtMost128AdditionalColours)
{
    ColorPickerState state;
    for (int i = 0; i < kMaxAdditionalColors; ++i) {
        state.SetCurrent(rtl::RGB(i, 0, 1), QString::number(i));
        // New entries go to the end, so the returned index equals the number of entries before the
        // call.
        ASSERT_EQ(state.AddCurrentToAdditional(), i);
    }
    EXPECT_FALSE(state.CanAddAdditional());
    EXPECT_EQ(state.AddCurrentToAdditional(), -1);
    EXPECT_EQ(state.Additional().size(), kMaxAdditionalColors);

    EXPECT_TRUE(state.DeleteAdditional(0));
    EXPECT_EQ(state.Additional().first().Name, QStringLiteral("1")) << "later entries move up";
    // After one deletion 127 entries remain, so index 200 is out of range and is refused.
    EXPECT_FALSE(state.DeleteAdditional(200));
    EXPECT_TRUE(state.CanAddAdditional());
}

TEST(ColorPicker, AdditionalColourLinesReadBackAsWritten)
{
    const QList<ColorEntry> entries{{rtl::RGB(255, 0, 0), QStringLiteral("Red")},
                                    {rtl::RGB(1, 2, 3), QStringLiteral("RGB: 1, 2, 3")}};
    const QStringList lines = AdditionalColorLines(entries);
    // Red is the lowest byte of the number: 1 + 2 * 256 + 3 * 65536 = 197121. The second name
    // contains commas itself, so reading back must split at the first comma only.
    EXPECT_EQ(lines, QStringList({QStringLiteral("255, Red"), QStringLiteral("197121, RGB: 1, 2, 3")}));
    EXPECT_EQ(ParseAdditionalColorLines(lines), entries);

    // Neither odd line is dropped: an unreadable number becomes colour 0 with its name kept, and a
    // line without a comma gives a colour with an empty name.
    const QList<ColorEntry> odd = ParseAdditionalColorLines({QStringLiteral("abc, Name"), QStringLiteral("12")});
    EXPECT_EQ(odd, (QList<ColorEntry>{{0, QStringLiteral("Name")}, {12, QString()}}));
}
