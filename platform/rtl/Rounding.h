#pragma once
#include <cstdint>

namespace rtl {

// Round half to even, saturating at the ends of the 64-bit range; NaN gives 0.
int64_t Round(double value);
// Toward zero, saturating; NaN gives 0.
int64_t Trunc(double value);
// The same, into a 32-bit integer.
int32_t RoundToInt(double value);
int32_t TruncToInt(double value);
// Clamps a 64-bit integer into 32 bits.
int32_t SaturateToInt(int64_t value);

} // namespace rtl
