/*
 * Checks that text is split at exact matches of a delimiter with empty pieces kept, and that a
 * piece is read as a decimal number. Joined rows of numbers end in a delimiter, so the split of
 * such a table has one empty piece more than it has numbers.
 */
#include "TextSplit.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using Pieces = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string text;
    std::string delimiter;
    Pieces expected;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, ReturnsEveryPiece) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitText(c.text, c.delimiter), c.expected);
}

// The number of pieces is the number of delimiters plus one, so empty text still gives one empty
// piece. With "::" as delimiter, the single colon in "b:c" does not split.
INSTANTIATE_TEST_SUITE_P(
    Texts, Split,
    ::testing::Values(
        SplitCase{"EmptyPieceAfterFinalDelimiter", "032,064,", ",", {"032", "064", ""}},
        SplitCase{"NoFinalDelimiter", "a,b", ",", {"a", "b"}},
        SplitCase{"EmptyText", "", ",", {""}}, SplitCase{"OnlyADelimiter", ",", ",", {"", ""}},
        SplitCase{"EmptyPiecesBetweenDelimiters", ",,a,,", ",", {"", "", "a", "", ""}},
        SplitCase{"NoDelimiterInText", "44100", ",", {"44100"}},
        SplitCase{"LongerDelimiter", "a::b:c::", "::", {"a", "b:c", ""}},
        // Exact comparison: no letter case folding.
        SplitCase{"DelimiterComparedExactly", "aXbxc", "x", {"aXb", "c"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// Sixteen rows of six numbers, each followed by a comma, hold 96 commas and so give 97 pieces.
// Index 95 is the last number and index 96 the empty piece after the last comma.
TEST(Split, SixteenBitRateRowsGiveNinetySevenPieces) {
    std::string joined;
    for (int row = 0; row < 16; ++row) {
        joined += "032,032,032,032,008,008,";
    }
    const Pieces pieces = SplitText(joined, ",");
    // Has to stop the test on a mismatch, because the indexing below does not check its range.
    ASSERT_EQ(pieces.size(), 97U);
    EXPECT_EQ(pieces[95], "008");
    EXPECT_EQ(pieces[96], "");
}

struct NumberCase {
    const char* name;
    const char* text;
    double expected;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadNumberOf : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberOf, ReadsTheDecimalValue) {
    EXPECT_EQ(ReadNumber(GetParam().text), GetParam().expected);
}

// A leading zero must not switch to octal, where "032" would be 26. Reading skips leading blanks
// and stops at the first character that does not fit, so "12kb" gives 12, and text with no number
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberOf,
    ::testing::Values(NumberCase{"LeadingZero", "032", 32.0},
                      NumberCase{"LeadingZeroBeforeThousands", "08000", 8000.0},
                      NumberCase{"ManyLeadingZeros", "0000448", 448.0},
                      NumberCase{"Marker", "99999", 99999.0}, NumberCase{"Zero", "000", 0.0},
                      NumberCase{"Fraction", "27.8", 27.8},
                      NumberCase{"LeadingBlanks", "  128", 128.0},
                      NumberCase{"TrailingText", "12kb", 12.0}, NumberCase{"EmptyPiece", "", 0.0},
                      NumberCase{"NoDigits", "abc", 0.0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
