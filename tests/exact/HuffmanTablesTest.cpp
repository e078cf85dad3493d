/*
 * Checks the Huffman tables of MPEG audio Layer III against known facts, and checks that the
 * lookups decode their code words. CodeWordsOf turns a table's rows of text into a list in which a
 * word's position is its symbol. One helper then proves the list to be a complete prefix code, and
 * a second sends each word through the matching lookup; the second needs word lengths in the range
 * that the first one checks. The pair tables run from a list of expected facts, while the
 * quadruple tables, the empty tables and a malformed row have tests of their own.
 */
#include "HuffmanTables.h"

#include "HuffmanLookup.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quaverly::exact {
namespace {

// Whether the words form a prefix code that leaves no bit pattern undecoded: no word begins
// another, and the Kraft sum of 2^-length is exactly 1.
void ExpectCompletePrefixCode(const std::vector<CodeWord>& words) {
    constexpr unsigned kScale = 24; // longer than any word: the sum counts in 2^-24 units
    std::uint64_t kraft = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_GT(words[i].length, 0U) << "word " << i << " is no bit string";
        ASSERT_LE(words[i].length, kScale);
        // A word of n bits uses up 2^-n of all bit patterns. The words 1, 01 and 00 add 2^23 +
        // 2^22 + 2^22 = 2^24, exactly full; without 00 the sum would fall short.
        kraft += std::uint64_t{1} << (kScale - words[i].length);
        for (std::size_t j = 0; j < words.size(); ++j) {
            // A longer word cannot begin a shorter one, and the pair is compared when the two swap
            // places. Equal lengths stay in, so a duplicate word fails too.
            if (i == j || words[j].length < words[i].length) {
                continue;
            }
            // Keeps only as many leading bits of word j as word i has: for 0110 against 01, 6 >> 2
            // gives 1, which equals 01 and is reported.
            const std::uint32_t head = words[j].bits >> (words[j].length - words[i].length);
            EXPECT_NE(head, words[i].bits) << "word " << i << " begins word " << j;
        }
    }
    EXPECT_EQ(kraft, std::uint64_t{1} << kScale);
}

// Every word decodes to its own symbol and length, whatever bits follow it.
void ExpectLookupFindsEveryWord(const HuffmanLookup& lookup, const std::vector<CodeWord>& words) {
    for (std::size_t symbol = 0; symbol < words.size(); ++symbol) {
        // The lookup reads the next bit of the stream from bit 31, so the word 01 becomes
        // 0x40000000. The length must be 1 to 31, since shifting a 32-bit value by 32 is
        // undefined.
        const std::uint32_t aligned = words[symbol].bits << (32 - words[symbol].length);
        for (const std::uint32_t after : {0U, ~0U, 0x5A5A5A5AU}) {
            // The shift clears the bits the word occupies, so the filler cannot alter it: all ones
            // after 01 become 0x3FFFFFFF, and `next` is 0x7FFFFFFF.
            const std::uint32_t next = aligned | (after >> words[symbol].length);
            const HuffmanLookup::Decoded decoded = lookup.decode(next);
            EXPECT_EQ(decoded.symbol, symbol);
            EXPECT_EQ(decoded.length, words[symbol].length);
        }
    }
}

struct TableFacts {
    std::size_t index;
    // One side of the square of value pairs: a size of 16 means 256 code words.
    std::size_t size;
    std::uint8_t linbits;
    std::size_t sharesWordsWith; // the table whose code words it uses: itself, 16 or 24
};

// GoogleTest finds this by argument-dependent lookup and shows the table's number on a failure
// instead of the raw bytes of the struct.
void PrintTo(const TableFacts& facts, std::ostream* out) {
    *out << "table " << facts.index;
}

class PairTables : public ::testing::TestWithParam<TableFacts> {};

TEST_P(PairTables, HoldTheirSizeLinbitsAndACompleteCode) {
    const TableFacts& facts = GetParam();
    const PairTable& table = PairTableOf(facts.index);
    EXPECT_EQ(table.size, facts.size);
    EXPECT_EQ(table.linbits, facts.linbits);
    ASSERT_EQ(table.rows.size(), facts.size);
    const std::vector<CodeWord> words = CodeWordsOf(table.rows);
    ASSERT_EQ(words.size(), facts.size * facts.size);
    ExpectCompletePrefixCode(words);
    ExpectLookupFindsEveryWord(PairLookup(facts.index), words);
    // Only tables 17 to 23 and 25 to 31 are compared with another table here; the rest name
    // themselves.
    const std::vector<CodeWord> shared = CodeWordsOf(PairTableOf(facts.sharesWordsWith).rows);
    ASSERT_EQ(shared.size(), words.size());
    for (std::size_t symbol = 0; symbol < words.size(); ++symbol) {
        EXPECT_EQ(words[symbol].bits, shared[symbol].bits);
        EXPECT_EQ(words[symbol].length, shared[symbol].length);
    }
}

// Indices 0, 4 and 14 are absent because they have no words: an empty list would fail the
// completeness check with a sum of 0.
INSTANTIATE_TEST_SUITE_P(Layer3, PairTables,
                         ::testing::Values(TableFacts{1, 2, 0, 1}, TableFacts{2, 3, 0, 2},
                                           TableFacts{3, 3, 0, 3}, TableFacts{5, 4, 0, 5},
                                           TableFacts{6, 4, 0, 6}, TableFacts{7, 6, 0, 7},
                                           TableFacts{8, 6, 0, 8}, TableFacts{9, 6, 0, 9},
                                           TableFacts{10, 8, 0, 10}, TableFacts{11, 8, 0, 11},
                                           TableFacts{12, 8, 0, 12}, TableFacts{13, 16, 0, 13},
                                           TableFacts{15, 16, 0, 15}, TableFacts{16, 16, 1, 16},
                                           TableFacts{17, 16, 2, 16}, TableFacts{18, 16, 3, 16},
                                           TableFacts{19, 16, 4, 16}, TableFacts{20, 16, 6, 16},
                                           TableFacts{21, 16, 8, 16}, TableFacts{22, 16, 10, 16},
                                           TableFacts{23, 16, 13, 16}, TableFacts{24, 16, 4, 24},
                                           TableFacts{25, 16, 5, 24}, TableFacts{26, 16, 6, 24},
                                           TableFacts{27, 16, 7, 24}, TableFacts{28, 16, 8, 24},
                                           TableFacts{29, 16, 9, 24}, TableFacts{30, 16, 11, 24},
                                           TableFacts{31, 16, 13, 24}),
                         [](const ::testing::TestParamInfo<TableFacts>& info) {
                             return "Table" + std::to_string(info.param.index);
                         });

// Table 0 codes its zeros in no bits; tables 4 and 14 were left out of the standard: none of
// them decodes anything.
TEST(PairTables, ZeroFourAndFourteenHaveNoCodeWords) {
    for (const std::size_t index : {0U, 4U, 14U}) {
        EXPECT_EQ(PairTableOf(index).size, 0U) << index;
        EXPECT_TRUE(PairTableOf(index).rows.empty()) << index;
        // A decoded length of 0 means that no word matched. The patterns start with a 0 as well as
        // with a 1.
        for (const std::uint32_t next : {0U, ~0U, 0x80000000U}) {
            EXPECT_EQ(PairLookup(index).decode(next).length, 0U) << index;
        }
    }
}

TEST(QuadrupleTables, AreCompleteAndTableBIsTheValuesInverted) {
    for (const bool tableB : {false, true}) {
        const std::vector<CodeWord> words = CodeWordsOf(QuadrupleRows(tableB));
        ASSERT_EQ(words.size(), 16U);
        ExpectCompletePrefixCode(words);
        ExpectLookupFindsEveryWord(QuadrupleLookup(tableB), words);
    }
    const std::vector<CodeWord> tableB = CodeWordsOf(QuadrupleRows(true));
    for (std::size_t symbol = 0; symbol < tableB.size(); ++symbol) {
        EXPECT_EQ(tableB[symbol].length, 4U);
        // Symbol 0 is 1111, symbol 5 is 1010 and symbol 15 is 0000.
        EXPECT_EQ(tableB[symbol].bits, 15U - symbol);
    }
    // Table A gives all zeros the one 1-bit word.
    EXPECT_EQ(CodeWordsOf(QuadrupleRows(false))[0].length, 1U);
}

TEST(CodeWords, ARowOfOtherCharactersReadsAsNoWord) {
    constexpr std::string_view kRows[] = {"01 1x 0"};
    const std::vector<CodeWord> words = CodeWordsOf(kRows);
    ASSERT_EQ(words.size(), 3U);
    EXPECT_EQ(words[0].length, 2U);
    // The bad word keeps its place with length 0, so the words after it keep their symbols, and
    // the completeness check rejects the table that holds it.
    EXPECT_EQ(words[1].length, 0U);
    EXPECT_EQ(words[2].length, 1U);
}

} // namespace
} // namespace quaverly::exact
