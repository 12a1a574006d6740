#pragma once
#include <QBrush>
#include <QColor>
#include <array>
#include <cstdint>

namespace paint {

// The platform's hatch styles, numbered as its hatch brushes number them. Qt knows six hatches
// and draws them at its own spacing; these are the platform's own 8x8 patterns, so an area keeps
// the look estimators know from every other program on their desk.
enum HatchStyle : int {
    HatchHorizontal,
    HatchVertical,
    HatchForwardDiagonal,
    HatchBackwardDiagonal,
    HatchCross,
    HatchDiagonalCross,
    Hatch05Percent,
    Hatch10Percent,
    Hatch20Percent,
    Hatch25Percent,
    Hatch30Percent,
    Hatch40Percent,
    Hatch50Percent,
    Hatch60Percent,
    Hatch70Percent,
    Hatch75Percent,
    Hatch80Percent,
    Hatch90Percent,
    HatchLightDownwardDiagonal,
    HatchLightUpwardDiagonal,
    HatchDarkDownwardDiagonal,
    HatchDarkUpwardDiagonal,
    HatchWideDownwardDiagonal,
    HatchWideUpwardDiagonal,
    HatchLightVertical,
    HatchLightHorizontal,
    HatchNarrowVertical,
    HatchNarrowHorizontal,
    HatchDarkVertical,
    HatchDarkHorizontal,
    HatchDashedDownwardDiagonal,
    HatchDashedUpwardDiagonal,
    HatchDashedHorizontal,
    HatchDashedVertical,
    HatchSmallConfetti,
    HatchLargeConfetti,
    HatchZigZag,
    HatchWave,
    HatchDiagonalBrick,
    HatchHorizontalBrick,
    HatchWeave,
    HatchPlaid,
    HatchDivot,
    HatchDottedGrid,
    HatchDottedDiamond,
    HatchShingle,
    HatchTrellis,
    HatchSphere,
    HatchSmallGrid,
    HatchSmallCheckerBoard,
    HatchLargeCheckerBoard,
    HatchOutlinedDiamond,
    HatchSolidDiamond
};
constexpr int HatchStyleCount = 53;

// One byte per row, top row first, the leftmost pixel in the high bit. A set bit is painted in
// the foreground colour, a clear one in the background colour.
using HatchBits = std::array<uint8_t, 8>;

bool IsHatchStyle(int hatchStyle);
// The pattern of a hatch style; a style outside 0..52 has none and reads as all clear.
const HatchBits &HatchPattern(int hatchStyle);

// A brush that repeats the pattern from the painter's brush origin, pixel for pixel. The
// platform refuses a hatch style it does not know, so such a style gives no brush (Qt::NoBrush)
// and an area filled with it stays unfilled.
QBrush HatchBrush(int hatchStyle, const QColor &foreground, const QColor &background);

} // namespace paint
