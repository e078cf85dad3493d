/*
 * Turns Huffman tables written as rows of '0' and '1' text into flat arrays that decode a word in
 * at most two look-ups. The rows become code words whose index is their symbol, the constructor
 * spreads each word over every entry that starts with it, and each entry also carries the count of
 * sign and escape bits behind the word. PairLookup and QuadrupleLookup build their tables on first
 * use and then hand out references to the same objects.
 */
#include "HuffmanLookup.h"

#include "HuffmanTables.h"

#include <algorithm>
#include <array>
#include <bit>

namespace quaverly::exact {
namespace {

constexpr std::size_t kLongestWord = 32;

// "0101" gives bits 5 and length 4; the length is what keeps leading zeros apart, as "101" also
// gives bits 5.
CodeWord ParseWord(std::string_view text) {
    if (text.empty() || text.size() > kLongestWord) {
        return {};
    }
    CodeWord word;
    for (const char bit : text) {
        if (bit != '0' && bit != '1') {
            return {};
        }
        word.bits = word.bits << 1 | static_cast<std::uint32_t>(bit - '0');
    }
    word.length = static_cast<std::uint8_t>(text.size());
    return word;
}

} // namespace

std::vector<CodeWord> CodeWordsOf(std::span<const std::string_view> rows) {
    std::vector<CodeWord> words;
    for (std::string_view row : rows) {
        while (!row.empty()) {
            const std::size_t gap = row.find(' ');
            // A piece that does not parse is still added, with length 0, because dropping it would
            // shift the symbol of every word after it.
            words.push_back(ParseWord(row.substr(0, gap)));
            row = gap == std::string_view::npos ? std::string_view{} : row.substr(gap + 1);
        }
    }
    return words;
}

// The words must be prefix-free: a short word that begins a longer one would overwrite the entry
// leading to the longer word's table. The tail sizes are gathered first, since each second table
// must fit the longest word sharing its first 8 bits.
HuffmanLookup::HuffmanLookup(std::span<const CodeWord> words,
                             std::span<const std::uint8_t> followingBits) {
    constexpr std::size_t kFirstEntries = std::size_t{1} << kFirstBits;
    entries_.resize(kFirstEntries);
    std::array<std::uint8_t, kFirstEntries> tailBits{};
    for (const CodeWord& word : words) {
        if (word.length > kFirstBits) {
            const std::size_t first = word.bits >> (word.length - kFirstBits);
            tailBits[first] =
                std::max(tailBits[first], static_cast<std::uint8_t>(word.length - kFirstBits));
        }
    }
    for (std::size_t first = 0; first < kFirstEntries; ++first) {
        if (tailBits[first] != 0) {
            // The offset is the size before the resize, which is where the new table begins. It is
            // kept in 16 bits, so every second table must start below 65536.
            entries_[first] = {static_cast<std::uint16_t>(entries_.size()), 0, tailBits[first]};
            entries_.resize(entries_.size() + (std::size_t{1} << tailBits[first]));
        }
    }
    for (std::size_t symbol = 0; symbol < words.size(); ++symbol) {
        const CodeWord& word = words[symbol];
        // Entries no word fills keep length 0, which decode returns as no match.
        if (word.length == 0) {
            continue;
        }
        const Decoded decoded{static_cast<std::uint16_t>(symbol), word.length, 0,
                              symbol < followingBits.size() ? followingBits[symbol]
                                                            : std::uint8_t{0}};
        if (word.length <= kFirstBits) {
            // Every 8-bit start that begins with the word.
            const std::size_t spare = kFirstBits - word.length;
            // The word 101 leaves 5 spare bits, so it fills the 32 entries from 160 to 191.
            const std::size_t from = std::size_t{word.bits} << spare;
            std::fill_n(entries_.begin() + static_cast<std::ptrdiff_t>(from),
                        std::size_t{1} << spare, decoded);
            continue;
        }
        const std::size_t first = word.bits >> (word.length - kFirstBits);
        const std::size_t tailLength = word.length - kFirstBits;
        const std::size_t spare = tailBits[first] - tailLength;
        const std::size_t tail = word.bits & ((std::size_t{1} << tailLength) - 1);
        // With 4 tail bits in the table and a word whose tail is 10, 2 bits are spare: the word
        // fills 4 entries from offset 8 of that table.
        const std::size_t from = entries_[first].symbol + (tail << spare);
        std::fill_n(entries_.begin() + static_cast<std::ptrdiff_t>(from), std::size_t{1} << spare,
                    decoded);
    }
}

namespace {

constexpr std::size_t kEscape = 15;

// A value's bits after the word: linbits after an escape, then a sign when it is not zero.
std::uint8_t ValueTailBits(std::size_t value, std::size_t linbits) {
    // With 4 linbits, 15 is followed by 5 bits, 3 by its sign alone and 0 by nothing.
    return static_cast<std::uint8_t>((value == kEscape ? linbits : 0) + (value != 0 ? 1 : 0));
}

// A pair table's symbol is x * size + y.
HuffmanLookup PairLookupOf(const PairTable& table) {
    const std::vector<CodeWord> words = CodeWordsOf(table.rows);
    std::vector<std::uint8_t> following(words.size());
    for (std::size_t symbol = 0; symbol < words.size(); ++symbol) {
        // For size 16, symbol 47 is x = 2 and y = 15; with 4 linbits that makes 1 + 5 = 6 bits.
        following[symbol] =
            static_cast<std::uint8_t>(ValueTailBits(symbol / table.size, table.linbits) +
                                      ValueTailBits(symbol % table.size, table.linbits));
    }
    return HuffmanLookup(words, following);
}

// A quadruple's symbol is v w x y, one bit each: a sign follows each that is set.
HuffmanLookup QuadrupleLookupOf(std::span<const std::string_view> rows) {
    const std::vector<CodeWord> words = CodeWordsOf(rows);
    std::vector<std::uint8_t> following(words.size());
    for (std::size_t symbol = 0; symbol < words.size(); ++symbol) {
        // Symbol 11 is 1011 in binary, so three signs follow.
        following[symbol] = static_cast<std::uint8_t>(std::popcount(symbol));
    }
    return HuffmanLookup(words, following);
}

} // namespace

const HuffmanLookup& PairLookup(std::size_t table) {
    // The first call builds all the tables, and the language runs this initialisation once even
    // when threads race to it. `table` is not range-checked and must be below kPairTables.
    static const std::array<HuffmanLookup, kPairTables> lookups = [] {
        std::array<HuffmanLookup, kPairTables> built;
        for (std::size_t index = 0; index < kPairTables; ++index) {
            built[index] = PairLookupOf(PairTableOf(index));
        }
        return built;
    }();
    return lookups[table];
}

const HuffmanLookup& QuadrupleLookup(bool tableB) {
    // Table A comes first to match the index chosen below.
    static const std::array<HuffmanLookup, 2> lookups{QuadrupleLookupOf(QuadrupleRows(false)),
                                                      QuadrupleLookupOf(QuadrupleRows(true))};
    return lookups[tableB ? 1 : 0];
}

} // namespace quaverly::exact
