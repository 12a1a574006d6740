/*
 * Moves a point to the nearest allowed angle or grid position, both measured from a reference
 * point r. SnapAngleStep and SnapGridStep turn a choice number into a step, in hundredths of a
 * degree for angles. A step of 0 means no snapping, and the point comes back unchanged.
 */
#include "workspace/takeoff/TakeoffSnap.h"

#include "platform/rtl/Rounding.h"

#include <cmath>
#include <numbers>

int SnapAngleStep(int item)
{
    switch (item) {
    case 1:
        return 3000;
    case 2:
        return 4500;
    case 3:
        return 9000;
    default:
        return 0;
    }
}

TZavRealPoint SnapToAngle(const TZavRealPoint &r, double x, double y, int step)
{
    if (step <= 0)
        return {x, y};
    const double dx = x - r.X;
    const double dy = y - r.Y;
    const int64_t e = rtl::Round(std::atan2(dy, dx) * 18000 / std::numbers::pi);
    const int64_t f = e > 0 ? (e + step / 2) / step : (e - step / 2) / step;
    const double toRadians = std::numbers::pi / 18000;
    // The cosine projects the point onto the snapped direction instead of keeping its distance.
    // From r at (0, 0), the point (10, 2) has e = 1131; with step 3000 f is 0, and the result is
    // (10, 0).
    const double length = std::hypot(dx, dy) * std::cos(static_cast<double>(e - step * f) * toRadians);
    const double direction = static_cast<double>(step * f) * toRadians;
    return {r.X + length * std::cos(direction), r.Y + length * std::sin(direction)};
}

double SnapGridStep(int item, int units, double xRes)
{
    if (item < 1 || item > 4)
        return 0;
    if (units == kUnitsMetric) {
        static constexpr double centimetres[] = {0.25, 0.5, 1, 2};
        return xRes * centimetres[item - 1];
    }
    static constexpr double parts[] = {8, 4, 2, 1};
    return xRes / parts[item - 1];
}

TZavRealPoint SnapToGrid(const TZavRealPoint &r, double x, double y, double step)
{
    if (step <= 0)
        return {x, y};
    // The grid starts at r, not at the origin: with r.X 5, step 12 and x 30, 25 / 12 rounds to 2
    // and gives 29.
    return {r.X + step * static_cast<double>(rtl::Round((x - r.X) / step)),
            r.Y + step * static_cast<double>(rtl::Round((y - r.Y) / step))};
}

QStringList SnapGridNames(int units)
{
    if (units == kUnitsMetric)
        return {QStringLiteral("None"), QStringLiteral("0.25cm"), QStringLiteral("0.5cm"), QStringLiteral("1cm"),
                QStringLiteral("2cm")};
    return {QStringLiteral("None"), QStringLiteral("1/8\""), QStringLiteral("1/4\""), QStringLiteral("1/2\""),
            QStringLiteral("1\"")};
}
