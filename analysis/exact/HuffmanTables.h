#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quaverly::exact {

constexpr std::size_t kPairTables = 32;

// A Huffman table of ISO/IEC 11172-3 for the big_values pairs, as it is printed: one row per
// value of x, each the code words for y = 0, 1, ... in bits, separated by spaces. Tables 16 to
// 23 share one set of code words, 24 to 31 another; they differ in linbits, the bits that follow
// a 15 to extend it. Table 0 codes nothing (every value 0); 4 and 14 do not exist.
struct PairTable {
    std::size_t size = 0; // x and y run from 0 to size - 1
    std::uint8_t linbits = 0;
    std::span<const std::string_view> rows;
};

[[nodiscard]] const PairTable& PairTableOf(std::size_t index);

// The count1 table A (count1table_select 0) or B: one row per (v, w), each the code words for
// (x, y) = (0, 0), (0, 1), (1, 0), (1, 1).
[[nodiscard]] std::span<const std::string_view> QuadrupleRows(bool tableB);

} // namespace quaverly::exact
