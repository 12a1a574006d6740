/*
 * Maps style ordinals to border and button colours, and unit codes to radio button positions and
 * back. The functions share no state, and input outside the known values falls to a default.
 */
#include "model/TakeoffConstants.h"

namespace {
constexpr uint32_t kButtonColors[kStyleCount] = {
    0xE3B28D, 0x447A63, 0x927476, 0xC9D1D5, 0xFDEADA, 0x6E6E6D, 0xB9D8DC, 0x828F92, 0xFDEADA,
    0xE7DCD5, 0xFDF8F1, 0xFCEBDC, 0,        0xF0DAC7, 0xEDE5E0, 0x919191, 0xF7F6F5, 0xFFFFFF,
    0xF6F6F6, 0xE5E5E5, 0xFDEADA, 0xFFFFFF, 0xE5E5E5, 0x000000, 0xFFFFFF, 0xE5E5E5, 0x000000,
};
} // namespace

rtl::TColor GetStyleBorderColor(int style)
{
    return (style & 0x7F) == fsOffice2019Gray ? rtl::MakeColor(0xD4D4D4) : rtl::MakeColor(0xE4E3E2);
}

rtl::TColor GetStyleButtonColor(int style)
{
    // Bits above the low seven are dropped, so 0x8C reads as 12, fsTerminal, and s stays between 0
    // and 127.
    const int s = style & 0x7F;
    if (s == fsTerminal)
        return rtl::clBtnFace; // resolved by the platform when painted
    if (s >= kStyleCount)
        return rtl::MakeColor(0xFDEADA);
    return rtl::MakeColor(kButtonColors[s]);
}

int UnitsFromRadioIndex(int radioIndex)
{
    // Radio order differs from code order: index 1 is code 3 and index 2 is code 2.
    switch (radioIndex) {
    case 1:
        return kUnitsEngineering;
    case 2:
        return kUnitsMetric;
    default:
        return kUnitsArchitectural;
    }
}

int RadioIndexFromUnits(int units)
{
    switch (units) {
    case kUnitsMetric:
        return 2;
    case kUnitsEngineering:
        return 1;
    default:
        return 0;
    }
}
