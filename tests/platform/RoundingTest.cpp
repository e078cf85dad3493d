/*
 * Runs tables of named cases through functions that round a double, clamp a number to 32 bits and
 * scale an integer by a fraction, and compares each result exactly with a written-out value. Each
 * table has the same shape: a case struct, a PrintTo overload, a parameterised fixture, the test
 * body and an instantiation whose lambda turns the case name into part of the test name. The rows
 * sit on the edges: ties and their neighbours, the limits of the integer types and negative
 * operands. The floating-point rounding mode is the one piece of shared state, and the test that
 * changes it puts it back.
 */
#include "Rounding.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace quaverly {
namespace {

// One input carries both expected results, so the same table drives the tests of both ways to
// break a tie: 2.5 gives 2 to even and 3 away from zero.
struct RoundCase {
    const char* name;
    double value;
    double halfEven;
    double halfAway;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failure message would dump the raw bytes of the struct, pointer
// included.
void PrintTo(const RoundCase& c, std::ostream* out) {
    *out << c.name;
}

class Round : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Round, HalfToEven) {
    const RoundCase& c = GetParam();
    // Doubles are compared with ==, for which -0.0 equals 0.0. The rows for -0.4 and -0.5
    // therefore accept a zero of either sign.
    EXPECT_EQ(RoundHalfEven(c.value), c.halfEven);
}

TEST_P(Round, HalfAwayFromZero) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.halfAway);
}

// The directed rounding modes must not move the results.
TEST_P(Round, HalfToEvenUnderEveryRoundingMode) {
    const RoundCase& c = GetParam();
    // The rounding mode belongs to the thread and would outlive this test, so the mode found here
    // is put back after each call.
    const int saved = std::fegetround();
    for (const int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO, FE_TONEAREST}) {
        // A nonzero return means that the mode was not set. Stopping here keeps the test from
        // passing without having tried that mode.
        ASSERT_EQ(std::fesetround(mode), 0);
        // The result is held in a local so that the saved mode is back before the comparison and
        // its message run.
        const double rounded = RoundHalfEven(c.value);
        std::fesetround(saved);
        EXPECT_EQ(rounded, c.halfEven) << "rounding mode " << mode;
    }
}

// Several rows catch the shortcut floor(value + 0.5). 0.49999999999999994 is the double just below
// 0.5, and adding 0.5 to it rounds to 1.0, yet 0 is expected. 4503599627370497 is 2^52 + 1, where
// doubles are 1 apart, so adding 0.5 would move it to the next even number. 1e300 fits no 64-bit
// integer and so catches a detour through one. Case names must be unique and made of letters,
// digits and underscores, since they become test names.
INSTANTIATE_TEST_SUITE_P(
    Values, Round,
    ::testing::Values(RoundCase{"Zero", 0.0, 0.0, 0.0}, RoundCase{"HalfOfZero", 0.5, 0.0, 1.0},
                      RoundCase{"HalfOfOne", 1.5, 2.0, 2.0}, RoundCase{"HalfOfTwo", 2.5, 2.0, 3.0},
                      RoundCase{"NegativeHalfOfTwo", -2.5, -2.0, -3.0},
                      RoundCase{"NegativeHalfOfOne", -1.5, -2.0, -2.0},
                      RoundCase{"FrameCountHalf", 19230.5, 19230.0, 19231.0},
                      RoundCase{"KilobytesHalf", 5120.5, 5120.0, 5121.0},
                      RoundCase{"JustBelowHalf", 0.49999999999999994, 0.0, 0.0},
                      RoundCase{"JustAboveHalf", 2.5000000000000004, 3.0, 3.0},
                      RoundCase{"NegativeBelowHalf", -0.4, 0.0, 0.0},
                      RoundCase{"NegativeHalfOfZero", -0.5, 0.0, -1.0},
                      RoundCase{"FramesBySeconds", 249.14285714285714, 249.0, 249.0},
                      RoundCase{"OddBeyondFractions", 4503599627370497.0, 4503599627370497.0,
                                4503599627370497.0},
                      RoundCase{"Huge", 1e300, 1e300, 1e300}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct SaturateDoubleCase {
    const char* name;
    double value;
    std::int32_t expected;
};

void PrintTo(const SaturateDoubleCase& c, std::ostream* out) {
    *out << c.name;
}

class SaturateDouble : public ::testing::TestWithParam<SaturateDoubleCase> {};

TEST_P(SaturateDouble, StaysInThirtyTwoBits) {
    EXPECT_EQ(SaturateToInt32(GetParam().value), GetParam().expected);
}

// Converting a double outside the target range, or a NaN, to an integer is undefined in C++, so
// these rows need a check before the conversion. Values beyond a limit are expected to give that
// limit, and NaN gives 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, SaturateDouble,
    ::testing::Values(
        SaturateDoubleCase{"InRange", 9592.0, 9592}, SaturateDoubleCase{"Negative", -42.0, -42},
        SaturateDoubleCase{"Largest", 2147483647.0, kMax},
        SaturateDoubleCase{"OneAboveLargest", 2147483648.0, kMax},
        SaturateDoubleCase{"FarAbove", 1e20, kMax},
        SaturateDoubleCase{"PositiveInfinity", std::numeric_limits<double>::infinity(), kMax},
        SaturateDoubleCase{"Smallest", -2147483648.0, kMin},
        SaturateDoubleCase{"OneBelowSmallest", -2147483649.0, kMin},
        SaturateDoubleCase{"FarBelow", -1e20, kMin},
        SaturateDoubleCase{"NegativeInfinity", -std::numeric_limits<double>::infinity(), kMin},
        SaturateDoubleCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0}),
    [](const ::testing::TestParamInfo<SaturateDoubleCase>& info) { return info.param.name; });

struct SaturateIntegerCase {
    const char* name;
    std::int64_t value;
    std::int32_t expected;
};

void PrintTo(const SaturateIntegerCase& c, std::ostream* out) {
    *out << c.name;
}

class SaturateInteger : public ::testing::TestWithParam<SaturateIntegerCase> {};

TEST_P(SaturateInteger, StaysInThirtyTwoBits) {
    EXPECT_EQ(SaturateToInt32(GetParam().value), GetParam().expected);
}

// Plain truncation to 32 bits would change the sign just past each edge: 2147483648 would become
// -2147483648, and -2147483649 would become 2147483647. The nearest limit is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Edges, SaturateInteger,
    ::testing::Values(SaturateIntegerCase{"FileOfFourMillion", 4000000, 4000000},
                      SaturateIntegerCase{"Largest", 2147483647LL, kMax},
                      SaturateIntegerCase{"TwoGiB", 2147483648LL, kMax},
                      // A wrap modulo 2^32 would give 5.
                      SaturateIntegerCase{"FourGiBAndFive", 4294967301LL, kMax},
                      SaturateIntegerCase{"Largest64", std::numeric_limits<std::int64_t>::max(),
                                          kMax},
                      SaturateIntegerCase{"Smallest", -2147483648LL, kMin},
                      SaturateIntegerCase{"OneBelowSmallest", -2147483649LL, kMin}),
    [](const ::testing::TestParamInfo<SaturateIntegerCase>& info) { return info.param.name; });

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
// Taken from numeric_limits because -9223372036854775808LL cannot be written directly: the digits
// before the minus sign is applied are already one too large for the type.
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

struct ScaleCase {
    const char* name;
    std::int64_t value;
    std::int64_t scale;
    std::int64_t divisor;
    std::int64_t expected;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class Scale : public ::testing::TestWithParam<ScaleCase> {};

// The negative rows fix how the quotient is cut: toward zero, as C++ integer division does. For -5
// * 1 / 4 the sum is 2 * -5 + 4 = -6, and -6 / 8 gives 0, not -1. A positive tie goes up: 1 * 1 /
// 2 gives (2 + 2) / 4 = 1. A quotient too large for 64 bits keeps its low 64 bits, so the largest
// value squared, 2^126 - 2^64 + 1, gives 1.
TEST_P(Scale, RoundsAsTheFormulaInOneHundredTwentyEightBits) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(ScaleRounded(c.value, c.scale, c.divisor), c.expected);
}

// Each expected value was computed with floor((2 * value * scale + divisor) / (2 * divisor)) in
// a compiler's 128-bit integers, truncated to 64 bits as such a cast does.
INSTANTIATE_TEST_SUITE_P(
    Edges, Scale,
    ::testing::Values(
        ScaleCase{"Zero", 0, 1000, 44100, 0}, ScaleCase{"ExactHalfRoundsUp", 1, 1, 2, 1},
        ScaleCase{"ThreeHalvesRoundUp", 3, 1, 2, 2}, ScaleCase{"JustBelowHalf", 22049, 1, 44100, 0},
        ScaleCase{"JustAboveHalf", 22051, 1, 44100, 1},
        ScaleCase{"MillisecondsOfAThousandFrames", 1152000, 1000, 44100, 26122},
        ScaleCase{"BitRateOfFourMegabytes", 32000000, 44100, 1152000, 1225000},
        ScaleCase{"MillisecondsOfTheLongestCount", kLargest, 1000, 44100, 209146758205323714LL},
        ScaleCase{"ProductJustAbove64Bits", 4294967296LL, 4294967296LL, 3, 6148914691236517205LL},
        ScaleCase{"ProductOfTwoLargest", kLargest, kLargest, kLargest, kLargest},
        ScaleCase{"LargestByOne", kLargest, 1, 1, kLargest},
        ScaleCase{"LargestDoubledThenHalved", kLargest, 2, 2, kLargest},
        ScaleCase{"QuotientBeyond64BitsWraps", kLargest, kLargest, 1, 1},
        ScaleCase{"QuotientJustBeyond64BitsWraps", kLargest, 3, 2, -4611686018427387905LL},
        ScaleCase{"LargestDivisor", kLargest, 1000, kLargest, 1000},
        ScaleCase{"HalfOfLargestDivisor", 4611686018427387904LL, 1, kLargest, 1},
        ScaleCase{"NegativeHalfTowardZero", -1, 1, 2, 0},
        ScaleCase{"NegativeThreeHalves", -3, 1, 2, -1}, ScaleCase{"NegativeBelowHalf", -5, 1, 4, 0},
        ScaleCase{"NegativeScale", 7, -1000, 44100, 0}, ScaleCase{"NegativeDivisor", 3, 1, -2, -1},
        ScaleCase{"AllNegative", -1152000, -1000, -44100, -26121},
        ScaleCase{"SmallestValue", kSmallest, 1, 1, -9223372036854775807LL},
        ScaleCase{"SmallestValueByLargest", kSmallest, kLargest, kLargest, -9223372036854775807LL},
        ScaleCase{"SmallestDivisor", 1, 1, kSmallest, 0},
        ScaleCase{"SmallestByLargestOverSmallest", kSmallest, kLargest, kSmallest, kLargest},
        ScaleCase{"SmallestSquaredOverSmallest", kSmallest, -9223372036854775807LL, kSmallest,
                  -9223372036854775806LL}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
