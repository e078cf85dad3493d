#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quaverly::exact {

// A code word, right aligned in `bits`; a length of 0 marks a row that does not read as bits.
struct CodeWord {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;
};

// The code words of a table's rows, row after row: the symbol of each is its index.
[[nodiscard]] std::vector<CodeWord> CodeWordsOf(std::span<const std::string_view> rows);

// Decodes one code word from the next 32 bits of a stream with two table look-ups: the first
// 8 bits find the word, or for a longer word the table its remaining bits index.
class HuffmanLookup {
public:
    struct Decoded {
        std::uint16_t symbol = 0;
        std::uint8_t length = 0; // 0: no code word starts with these bits
        std::uint8_t tailBits = 0;
        // The bits that follow the word before the next one: its values' escapes and signs,
        // counted once here so that a pass over the words needs no arithmetic per word.
        std::uint8_t followingBits = 0;
    };

    HuffmanLookup() = default;
    // `followingBits` holds each symbol's, or is empty where none follow.
    explicit HuffmanLookup(std::span<const CodeWord> words,
                           std::span<const std::uint8_t> followingBits = {});

    [[nodiscard]] Decoded decode(std::uint32_t next32) const {
        const Decoded first = entries_[next32 >> (32 - kFirstBits)];
        if (first.tailBits == 0) {
            return first;
        }
        const std::uint32_t tail = (next32 << kFirstBits) >> (32 - first.tailBits);
        return entries_[first.symbol + tail];
    }

private:
    static constexpr unsigned kFirstBits = 8;
    // The first 2^8 entries, then the tables of longer words, each found at the offset its
    // first entry keeps in `symbol`.
    std::vector<Decoded> entries_;
};

// The look-up of big_values table 0 to 31 (tables 0, 4 and 14 decode nothing), and of count1
// table A or B (the symbol is v w x y, v in the top bit).
[[nodiscard]] const HuffmanLookup& PairLookup(std::size_t table);
[[nodiscard]] const HuffmanLookup& QuadrupleLookup(bool tableB);

} // namespace quaverly::exact
