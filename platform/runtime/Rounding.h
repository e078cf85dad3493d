#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quaverly {

// Round to the nearest whole number, an exact half going to the even neighbour,
// whatever the floating-point environment's rounding mode is.
[[nodiscard]] inline double RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor; // exact for every finite double
    if (fraction > 0.5) {
        return floor + 1.0;
    }
    if (fraction < 0.5) {
        return floor;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// Round to the nearest whole number, an exact half going away from zero.
// Not std::round: mingw-w64's adds one half and takes the floor, which turns the largest double
// below one half into 1.
[[nodiscard]] inline double RoundHalfAwayFromZero(double value) {
    const double whole = std::trunc(value);
    const double fraction = value - whole; // exact for every finite double
    return std::fabs(fraction) >= 0.5 ? whole + std::copysign(1.0, value) : whole;
}

// Store a whole-valued double into 32 bits: out-of-range values saturate, NaN gives 0.
[[nodiscard]] inline std::int32_t SaturateToInt32(double wholeValue) {
    if (std::isnan(wholeValue)) {
        return 0;
    }
    if (wholeValue >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (wholeValue <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(wholeValue);
}

// value * scale / divisor to the nearest whole number, a half rounded up, for the values >= 0 and
// the divisors > 0 the analyses give: floor((2 * value * scale + divisor) / (2 * divisor)), worked
// in 128 bits so that no product of 64-bit inputs overflows. Other signs truncate that quotient
// toward zero, and a quotient beyond 64 bits keeps its low 64 bits, as 128-bit integers would.
// The divisor must not be 0.
[[nodiscard]] std::int64_t ScaleRounded(std::int64_t value, std::int64_t scale,
                                        std::int64_t divisor);

[[nodiscard]] inline std::int32_t SaturateToInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace quaverly
