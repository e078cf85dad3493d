/*
 * Holds SortNaturally to the order that std::sort gives with NaturalLess as its predicate. Both
 * sorts start from the same unsorted list and the results are compared string by string, so
 * NaturalLess itself is the reference and a mistake in it would not show here. The lists are first
 * hand-picked rows, then every short string over a small alphabet. NaturalOrder, which returns
 * indices rather than sorted names, is checked against a written-out answer.
 */
#include "NaturalOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using Names = std::vector<std::string>;

// The order the natural comparison itself gives, one comparison at each step of the sort.
Names ComparedOneByOne(Names names) {
    // std::sort is not stable, so comparing the results exactly relies on NaturalLess ranking any
    // two different strings; only identical ones may tie.
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

// Takes its list by value, since SortNaturally reorders in place and the caller passes the same
// names to the other sort.
Names SortedWithKeys(Names names) {
    SortNaturally(names);
    return names;
}

// `name` becomes part of the test's name, so it must be unique among the rows and hold only
// letters, digits and underscores.
struct OrderCase {
    const char* name;
    Names names;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class SortedByKeys : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortedByKeys, EqualTheOrderOfTheComparison) {
    EXPECT_EQ(SortedWithKeys(GetParam().names), ComparedOneByOne(GetParam().names));
}

// Each row holds names that a key could put in another order than the comparison does.
INSTANTIATE_TEST_SUITE_P(
    Names, SortedByKeys,
    ::testing::Values(
        OrderCase{"LeadingZeros",
                  {"Track 10", "Track 2", "Track 01", "Track 002", "Track 1", "Track 0", "Track 00",
                   "Track", "Track 000010"}},
        OrderCase{"RunsAroundNineSignificantDigits",
                  {"x99999999", "x100000000", "x0100000000", "x999999999", "x1000000000",
                   "x12345678", "x123456789", "x1234567890", "x12345678901", "x9", "x0000000009",
                   "x:", "x;", "x/"}},
        OrderCase{"RunsLongerThanAnyInteger",
                  {"x99999999999999999999999", "x100000000000000000000000",
                   "x" + std::string(300, '9'), "x1" + std::string(300, '0'),
                   "x" + std::string(299, '9') + "a", "x" + std::string(300, '0'),
                   "x" + std::string(44, '9')}},
        OrderCase{"CaseAndBytesForTies",
                  {"b", "A", "a", "B", "a1", "A1", "a01", "Track 2", "track 2", "TRACK 2"}},
        OrderCase{"BytesNextToTheDigits",
                  {"a/", "a:", "a0", "a9", "a.", "a ", "a-1", "a@", "a`", "a[", "a{", "a\x7f",
                   "a\x01", std::string("a\0b", 3)}},
        OrderCase{"BytesPastAscii",
                  {"\xff.mp3", "\xc3\xa9.mp3", "e.mp3", "\x80", "z", "Z",
                   "\xff"
                   "1",
                   "\xff"
                   "01",
                   "\xff"
                   "10"}},
        OrderCase{"NamesThatArePrefixes",
                  {"", "a", "a1", "a1a", "a10", "a1 ", "a 1", "1", "1a", "01", "10"}},
        OrderCase{"DifferingFarPastASharedStart",
                  {"Artist - Album - 01 - Song b.mp3", "Artist - Album - 01 - Song a.mp3",
                   "Artist - Album - 01 - Song A.mp3", "Artist - Album - 01 - Song.mp3",
                   "Artist - Album - 1 - Song a.mp3", "Artist - Album - 10 - Song.mp3",
                   "Artist - Album - 2 - Song a.mp3", "Artist - Album - 01 - Song a.mp3\x01",
                   "Artist - Album - 01 - Song a.mp3" + std::string(1, '\0')}},
        OrderCase{"RunsBetweenLetters",
                  {"a9b", "a09b", "a9B", "a10b", "x9y", "x10y", "x09y", "v1.2.10", "v1.2.9",
                   "v1.10.0", "v1.9.9", "v01.9.9"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// Every name of up to four bytes from a few that meet each trap: digits on both sides of a
// run's key byte, letters of both cases, the bytes next to the digits and one past ASCII.
TEST(SortedByKeysOfEveryShortName, EqualTheOrderOfTheComparison) {
    // The \xff stands last because a hex escape swallows every hex digit after it.
    const std::string alphabet = "019aA/:\xff";
    Names names = {""};
    // Each round extends only the names of the previous length, which begin at `from`: round one
    // turns "" into 8 names, round two turns indices 1 to 8 into 64 more.
    for (std::size_t from = 0, length = 1; length <= 4; ++length) {
        // Fixed before the loop, which appends to the list it walks and would otherwise never
        // reach its end.
        const std::size_t to = names.size();
        for (std::size_t i = from; i < to; ++i) {
            for (const char c : alphabet) {
                names.push_back(names[i] + c);
            }
        }
        from = to;
    }
    ASSERT_EQ(names.size(), 1U + 8U + 64U + 512U + 4096U);
    EXPECT_EQ(SortedWithKeys(names), ComparedOneByOne(names));
}

TEST(NaturalOrder, GivesEachIndexOnceInOrder) {
    const std::vector<std::string_view> names = {"Track 10", "track 1", "Track 2", "a"};
    // Case does not separate "track 1" from the others, and 1 < 2 < 10 by value; plain byte order
    // would put "Track 10" first.
    EXPECT_EQ(NaturalOrder(names), (std::vector<std::size_t>{3, 1, 2, 0}));
    EXPECT_TRUE(NaturalOrder({}).empty());
}

} // namespace
} // namespace quaverly
