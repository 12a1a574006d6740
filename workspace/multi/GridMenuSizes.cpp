/*
 * Works out three round grid sizes for a drawing's scale, and converts between a size and the
 * integer tag that carries it. The base length is scaled down by tens until it rounds to 10 or
 * less, matched to a series, then scaled up again. Units that are not kUnitsMetric take the feet
 * branch throughout.
 */
#include "workspace/multi/GridMenuSizes.h"

#include "model/TakeoffConstants.h"
#include "platform/rtl/Rounding.h"
#include <algorithm>
#include <cmath>

namespace {
bool isMetric(int units)
{
    return units == kUnitsMetric;
}
} // namespace

std::optional<std::array<GridMenuItem, 3>> GridMenuSizes(int units, double factor)
{
    double value = 0;
    QString suffix;
    int multiplier = 1;
    if (isMetric(units)) {
        // With factor 100 this is 500 mm, so the suffix is cm and the value 50. It becomes h = 5
        // with p = 10, giving 50, 100 and 200 cm with tags 500, 1000 and 2000.
        const double millimetres = factor * 5;
        if (millimetres > 1000) {
            suffix = QStringLiteral("m");
            value = millimetres / 1000;
            multiplier = 1000;
        } else if (millimetres > 100) {
            suffix = QStringLiteral("cm");
            value = millimetres / 10;
            multiplier = 10;
        } else {
            suffix = QStringLiteral("mm");
            value = millimetres;
            multiplier = 1;
        }
    } else {
        value = factor * 0.25 / 12;
        suffix = QStringLiteral("'");
        multiplier = 100;
    }
    long long p = 1;
    // A factor beyond any sheet would loop for ever through infinity; no sizes then.
    if (!std::isfinite(value))
        return std::nullopt;
    while (rtl::Round(value) > 10) {
        value /= 10;
        p *= 10;
    }
    const long long h = rtl::Round(value);
    std::array<long long, 3> steps{};
    if (h < 0)
        return std::nullopt;
    if (h <= 1)
        steps = {1, 2, 4};
    else if (h <= 3)
        steps = {2, 4, 8};
    else if (h <= 6)
        steps = {5, 10, 20};
    else if (h <= 8)
        steps = {8, 16, 32};
    else
        steps = {10, 20, 40};
    std::array<GridMenuItem, 3> items;
    for (size_t i = 0; i < items.size(); ++i) {
        const long long size = steps[i] * p;
        items[i].caption = QString::number(size) + suffix;
        // The tag stops at the largest 32-bit int, while the caption still shows the full size.
        items[i].tag = static_cast<int>(std::min<long long>(size * multiplier, 2147483647));
    }
    return items;
}

double GridSizeOfTag(int units, int tag)
{
    return isMetric(units) ? tag / 1000.0 : tag / 100.0;
}

int GridTagOfSize(int units, double gridSize)
{
    return rtl::RoundToInt(gridSize * (isMetric(units) ? 1000 : 100));
}
