#include "Rounding.h"

namespace quaverly {
namespace {

// An unsigned 128-bit number in two halves: not every compiler has a 128-bit integer type.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

constexpr std::uint64_t kLowHalf = 0xFFFFFFFFu;

Wide Multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t lowByLow = (a & kLowHalf) * (b & kLowHalf);
    const std::uint64_t lowByHigh = (a & kLowHalf) * (b >> 32);
    const std::uint64_t highByLow = (a >> 32) * (b & kLowHalf);
    const std::uint64_t highByHigh = (a >> 32) * (b >> 32);
    const std::uint64_t middle = (lowByLow >> 32) + (lowByHigh & kLowHalf) + (highByLow & kLowHalf);
    return {highByHigh + (lowByHigh >> 32) + (highByLow >> 32) + (middle >> 32),
            (middle << 32) | (lowByLow & kLowHalf)};
}

bool Less(Wide a, Wide b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

Wide Add(Wide a, Wide b) {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1u : 0u), low};
}

// a - b for a >= b.
Wide Subtract(Wide a, Wide b) {
    return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

Wide Doubled(Wide a) {
    return {(a.high << 1) | (a.low >> 63), a.low << 1};
}

Wide Halved(Wide a) {
    return {a.high >> 1, (a.low >> 1) | (a.high << 63)};
}

// The low 64 bits of a / divisor. The quotient's bits above those come from the high half alone,
// so only its remainder takes part: a long division of 64 steps on remainder:low.
std::uint64_t QuotientLowBits(Wide a, std::uint64_t divisor) {
    std::uint64_t remainder = a.high % divisor;
    std::uint64_t quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const bool overflows = (remainder >> 63) != 0;
        remainder = (remainder << 1) | ((a.low >> bit) & 1u);
        quotient <<= 1;
        if (overflows || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1u;
        }
    }
    return quotient;
}

std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

} // namespace

std::int64_t ScaleRounded(std::int64_t value, std::int64_t scale, std::int64_t divisor) {
    // The numerator 2 * value * scale + divisor as a sign and a magnitude.
    const bool productNegative = (value < 0) != (scale < 0);
    const bool divisorNegative = divisor < 0;
    const Wide product = Doubled(Multiply(Magnitude(value), Magnitude(scale)));
    const Wide divisorMagnitude{0, Magnitude(divisor)};
    Wide numerator;
    bool numeratorNegative = productNegative;
    if (productNegative == divisorNegative) {
        numerator = Add(product, divisorMagnitude);
    } else if (!Less(product, divisorMagnitude)) {
        numerator = Subtract(product, divisorMagnitude);
    } else {
        numerator = Subtract(divisorMagnitude, product);
        numeratorNegative = divisorNegative;
    }
    // Halving first and then dividing by |divisor| gives the same whole quotient as dividing by
    // 2 * |divisor|, which for the smallest divisor would not fit in 64 bits.
    const std::uint64_t quotient = QuotientLowBits(Halved(numerator), Magnitude(divisor));
    const bool negative = numeratorNegative != divisorNegative;
    return static_cast<std::int64_t>(negative ? 0 - quotient : quotient);
}

} // namespace quaverly
