// Invariants: enumeration ordinals are part of the stored formats and never move; the style
// and units maps answer every ordinal, valid or not.
#include "model/TakeoffConstants.h"

#include <gtest/gtest.h>

// The enumerators are compared with literal numbers, so one inserted or moved ahead of them shows
// up here as a shifted ordinal.
TEST(TakeoffConstants, OrdinalsMatchStoredNumbers)
{
    EXPECT_EQ(taMoveObject, 17);
    EXPECT_EQ(taSelectLayer, 15);
    EXPECT_EQ(daCloseArea, 19);
    EXPECT_EQ(daNegPoint, 26);
    EXPECT_EQ(daBez4, 36);
    EXPECT_EQ(qyxpsCustom, 12);
    EXPECT_EQ(ba_NoButton, 12);
    EXPECT_EQ(osm_Pan, 5);
    EXPECT_EQ(ept_Rect, 7);
    EXPECT_EQ(fswindows10, 20);
    EXPECT_EQ(fsOffice2019Black, 26);
}

TEST(TakeoffConstants, StyleColours)
{
    struct Case
    {
        int style;
        uint32_t border;
        uint32_t button;
    };
    // Styles without colours of their own share one answer, as 4, 8, 20, 27 and 127 do. The last
    // row masks to 153 - 128 = 25 and so gets the colours of 25.
    const Case cases[] = {
        {0, 0xE4E3E2, 0xE3B28D},   {4, 0xE4E3E2, 0xFDEADA},        {8, 0xE4E3E2, 0xFDEADA},  {20, 0xE4E3E2, 0xFDEADA},
        {23, 0xE4E3E2, 0x000000},  {25, 0xD4D4D4, 0xE5E5E5},       {26, 0xE4E3E2, 0x000000}, {27, 0xE4E3E2, 0xFDEADA},
        {127, 0xE4E3E2, 0xFDEADA}, {128 + 25, 0xD4D4D4, 0xE5E5E5}, // only the low seven bits count
    };
    for (const auto &c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(GetStyleBorderColor(c.style)), c.border) << c.style;
        EXPECT_EQ(static_cast<uint32_t>(GetStyleButtonColor(c.style)), c.button) << c.style;
    }
    EXPECT_EQ(GetStyleButtonColor(fsTerminal), rtl::clBtnFace);
}

TEST(TakeoffConstants, UnitsAndRadioIndexes)
{
    struct Case
    {
        int index;
        int units;
    };
    // Units 2 and 3 swap places: index 1 is units 3 and index 2 is units 2. Indexes outside the
    // group, such as 7 and -1, answer units 1.
    const Case toUnits[] = {{0, 1}, {1, 3}, {2, 2}, {7, 1}, {-1, 1}};
    for (const auto &c : toUnits)
        EXPECT_EQ(UnitsFromRadioIndex(c.index), c.units) << c.index;
    // Here units is the input and index the expected answer; the unknown units 0 and 9 fall back
    // to index 0.
    const Case toIndex[] = {{0, 1}, {1, 3}, {2, 2}, {0, 0}, {0, 9}};
    for (const auto &c : toIndex)
        EXPECT_EQ(RadioIndexFromUnits(c.units), c.index) << c.units;
    for (int units : {1, 2, 3})
        EXPECT_EQ(UnitsFromRadioIndex(RadioIndexFromUnits(units)), units);
    // The third coordinate, 9, is dropped.
    EXPECT_EQ(FPointToRealPoint(cad::TFPoint{1.5, 2.5, 9}), RealPoint(1.5, 2.5));
}
