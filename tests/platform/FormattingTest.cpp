/*
 * Pins down the exact text that numbers, times of day, day counts and truth values are turned
 * into. Most groups are tables: a row holds a name, an input and the expected text, a
 * parameterised fixture carries it into one shared check, and the instantiation lists the rows and
 * names each test after its row. Plain tests cover the rest, among them a sweep over whole days of
 * seconds and a result whose exact spelling is left open.
 */
#include "Formatting.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quaverly {
namespace {

// The analyser's seconds-to-days factor, slightly above 1/86400.
constexpr double kSecondsToDays = std::bit_cast<double>(0x3EE845C8A0CE5139ULL);

// The name becomes part of the test's name, so within its table it must be unique, not empty, and
// made of ASCII letters, digits or underscores.
struct GroupedCase {
    const char* name;
    double value;
    std::string separator;
    std::string expected;
};

// GoogleTest finds this through the row's namespace, so the two must stay together. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const GroupedCase& c, std::ostream* out) {
    *out << c.name;
}

class GroupedWhole : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(GroupedWhole, RoundsHalfAwayAndGroupsByThree) {
    const GroupedCase& c = GetParam();
    EXPECT_EQ(FormatGroupedWhole(c.value, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GroupedWhole,
    ::testing::Values(GroupedCase{"WorkedFileSize", 4812345 / 1024.0, ",", "4,700"},
                      GroupedCase{"HalfGoesAwayFromZero", 5243392 / 1024.0, ",", "5,121"},
                      GroupedCase{"Zero", 0.0, ",", "0"}, GroupedCase{"BelowOne", 0.4, ",", "0"},
                      GroupedCase{"ThreeDigits", 999.4, ",", "999"},
                      GroupedCase{"RoundsUpIntoAGroup", 999.5, ",", "1,000"},
                      GroupedCase{"ExactThousand", 1000.0, ",", "1,000"},
                      GroupedCase{"WorkedTotalAfterFirstFile", 3000000 / 1024.0, ",", "2,930"},
                      GroupedCase{"WorkedTotalAfterThirdFile", 12000000 / 1024.0, ",", "11,719"},
                      GroupedCase{"ThirteenDigits", 1234567890123.0, ",", "1,234,567,890,123"},
                      GroupedCase{"LargestFileSize", 2147483647 / 1024.0, ",", "2,097,152"},
                      GroupedCase{"DotForThousands", 4812345 / 1024.0, ".", "4.700"},
                      GroupedCase{"NarrowNoBreakSpace", 1234567.0, "\u202F", "1\u202F234\u202F567"},
                      GroupedCase{"Negative", -1234.5, ",", "-1,235"},
                      GroupedCase{"NegativeRoundingToZeroHasNoSign", -0.4, ",", "0"}),
    [](const ::testing::TestParamInfo<GroupedCase>& info) { return info.param.name; });

struct ClockCase {
    const char* name;
    double seconds;
    std::string separator;
    std::string expected;
};

void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.name;
}

class ClockTime : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTime, ShowsTheTimeOfDayOfTheDateValue) {
    const ClockCase& c = GetParam();
    EXPECT_EQ(FormatClockTime(c.seconds * kSecondsToDays, c.separator), c.expected);
}

// Whole days drop out: 90061 is 86400 + 3661 and shows 01:01:01, and 2147483647 is 24855 days and
// 11647 seconds, hence 03:14:07. Rounding comes before the day is dropped, so 86399.6 becomes
// 86400 and shows 00:00:00, not 24:00:00.
INSTANTIATE_TEST_SUITE_P(
    Values, ClockTime,
    ::testing::Values(ClockCase{"Zero", 0, ":", "00:00:00"},
                      ClockCase{"OneHour", 3600, ":", "01:00:00"},
                      ClockCase{"FiveMinutes", 300, ":", "00:05:00"},
                      ClockCase{"FiveMinutesOneSecond", 301, ":", "00:05:01"},
                      ClockCase{"LastSecondOfTheDay", 86399, ":", "23:59:59"},
                      ClockCase{"OneDayShowsMidnight", 86400, ":", "00:00:00"},
                      ClockCase{"DayAndMore", 90061, ":", "01:01:01"},
                      ClockCase{"LargestPlayLength", 2147483647.0, ":", "03:14:07"},
                      ClockCase{"BelowHalfASecond", 0.4, ":", "00:00:00"},
                      ClockCase{"AboveHalfASecond", 0.6, ":", "00:00:01"},
                      ClockCase{"RoundsIntoTheNextDay", 86399.6, ":", "00:00:00"},
                      ClockCase{"DotAsTimeSeparator", 3661, ".", "01.01.01"},
                      ClockCase{"MultiByteSeparator", 3661, "\u2236", "01\u223601\u223601"}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// Works in whole numbers, independent of the function under test. The argument must lie in 0 to
// 86399: 45296 gives 12 hours, 754 % 60 = 34 minutes and 56 seconds.
std::string ExpectedClock(std::int64_t secondOfDay) {
    const auto two = [](std::int64_t v) {
        // The braces make a string of these two characters; parentheses would select the
        // constructor that takes a count and a character.
        return std::string{char('0' + v / 10), char('0' + v % 10)};
    };
    return two(secondOfDay / 3600) + ":" + two(secondOfDay / 60 % 60) + ":" + two(secondOfDay % 60);
}

// The factor lies above 1/86400, so every product is a little late; none may reach the next second.
TEST(ClockTime, ShowsExactlyTheWholeSecondsOfEveryLength) {
    // Day 24854 is the last that fits whole below 2147483647: 24854 * 86400 + 86399 is 2147471999.
    for (const std::int64_t day : {0, 1, 7, 365, 24854}) {
        for (std::int64_t second = 0; second < 86400; ++second) {
            const double seconds = static_cast<double>(day * 86400 + second);
            ASSERT_EQ(FormatClockTime(seconds * kSecondsToDays, ":"), ExpectedClock(second))
                << "day " << day << ", second " << second;
        }
    }
}

struct DayCountCase {
    const char* name;
    double days;
    std::string separator;
    std::string expected;
};

void PrintTo(const DayCountCase& c, std::ostream* out) {
    *out << c.name;
}

class DayCount : public ::testing::TestWithParam<DayCountCase> {};

TEST_P(DayCount, IsUngroupedAndEndsInTheTimeSeparator) {
    const DayCountCase& c = GetParam();
    EXPECT_EQ(FormatDayCount(c.days, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, DayCount,
                         ::testing::Values(DayCountCase{"NoDays", 0, ":", "0:"},
                                           DayCountCase{"OneDay", 1, ":", "1:"},
                                           DayCountCase{"ManyDaysNotGrouped", 24855, ":", "24855:"},
                                           DayCountCase{"DotSeparator", 3, ".", "3."}),
                         [](const ::testing::TestParamInfo<DayCountCase>& info) {
                             return info.param.name;
                         });

TEST(BooleanText, IsTrueOrFalse) {
    EXPECT_EQ(FormatBoolean(true), "True");
    EXPECT_EQ(FormatBoolean(false), "False");
}

TEST(IntegerText, HasNoGroupingAndASignWhenNegative) {
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(11540), "11540");
    EXPECT_EQ(FormatInteger(-5), "-5");
    EXPECT_EQ(FormatInteger(2147483647), "2147483647");
    EXPECT_EQ(FormatInteger(-2147483648LL), "-2147483648");
}

struct GeneralCase {
    const char* name;
    double value;
    std::string expected;
};

void PrintTo(const GeneralCase& c, std::ostream* out) {
    *out << c.name;
}

class GeneralNumber : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralNumber, IsTheShortestFormToFifteenDigits) {
    const GeneralCase& c = GetParam();
    EXPECT_EQ(FormatGeneralNumber(c.value), c.expected);
}

// 0.1 + 0.2 is stored as about 0.30000000000000004; at fifteen significant digits the excess falls
// away and the trailing zeros are dropped. Two thirds ends in 7 because the fifteenth digit is
// rounded, not cut.
INSTANTIATE_TEST_SUITE_P(
    Values, GeneralNumber,
    ::testing::Values(GeneralCase{"WholeBitRate", 128000 / 1000.0, "128"},
                      GeneralCase{"SmallestBitRate", 8000 / 1000.0, "8"},
                      GeneralCase{"LargestBitRate", 448000 / 1000.0, "448"},
                      GeneralCase{"Zero", 0.0, "0"}, GeneralCase{"Half", 0.5, "0.5"},
                      GeneralCase{"NoTrailingZeros", 128.5, "128.5"},
                      GeneralCase{"Negative", -2.5, "-2.5"},
                      GeneralCase{"OneThirdToFifteenDigits", 1.0 / 3.0, "0.333333333333333"},
                      GeneralCase{"TwoThirdsRoundedAtFifteen", 2.0 / 3.0, "0.666666666666667"},
                      GeneralCase{"FifteenDigitsHideTheBinaryError", 0.1 + 0.2, "0.3"},
                      GeneralCase{"FifteenNines", 999999999999999.0, "999999999999999"}),
    [](const ::testing::TestParamInfo<GeneralCase>& info) { return info.param.name; });

// 1e15 has sixteen digits, one more than the form above keeps, so plain digits and an exponent are
// both accepted and the value is compared instead.
TEST(GeneralNumber, TenToTheFifteenReadsBackWithoutDecimals) {
    const std::string text = FormatGeneralNumber(1e15);
    double back = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(error, std::errc{});
    // from_chars reports no error when it stops before the end of the text, so only this pointer
    // shows that nothing was left unread.
    EXPECT_EQ(end, text.data() + text.size()) << text;
    EXPECT_EQ(back, 1e15) << text;
    EXPECT_EQ(text.find('.'), std::string::npos) << text;
}

} // namespace
} // namespace quaverly
