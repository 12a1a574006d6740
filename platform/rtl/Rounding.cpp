#include "platform/rtl/Rounding.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {
constexpr double kInt64Top = 9223372036854775808.0; // 2^63, the first double past the range

int64_t saturate(double whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole >= kInt64Top)
        return std::numeric_limits<int64_t>::max();
    if (whole < -kInt64Top)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(whole);
}
} // namespace

int64_t Round(double value)
{
    // The default rounding mode is to nearest, ties to even. rint rounds as nearbyint does but
    // need not keep the floating-point flags untouched, which costs nearbyint several times its
    // work; nothing here reads those flags, and every point of a redraw is rounded this way.
    return saturate(std::rint(value));
}

int64_t Trunc(double value)
{
    return saturate(std::trunc(value));
}

int32_t SaturateToInt(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t RoundToInt(double value)
{
    return SaturateToInt(Round(value));
}

int32_t TruncToInt(double value)
{
    return SaturateToInt(Trunc(value));
}

} // namespace rtl
