#pragma once

#include <array>
#include <cstdint>

namespace quaverly {

// Bit rates in kbit/s; cell (column, row) is element column + 8 * row. The column is
// 4 * (version AND 1) + layer code, the row the four-bit bit-rate index.
using BitRateTableType = std::array<std::int16_t, 8 * 16>;

// Sampling frequencies in Hz; cell (version, rate index) is element version + 4 * rate index.
// 99999 marks a reserved rate index, 0 the reserved version id.
using FrequencyTableType = std::array<std::int32_t, 4 * 8>;

// Divisors from frame count to seconds, one per sampling-rate index.
using FramesPerSecondType = std::array<double, 4>;

// The analysers' tables, built from the literal text rows once for the process.
[[nodiscard]] BitRateTableType BuildBitRateTable();
[[nodiscard]] FrequencyTableType BuildFrequencyTable();
[[nodiscard]] FramesPerSecondType BuildFramesPerSecond();

// The column of a version id and layer code: odd ids (MPEG-1 and the reserved one) take the
// MPEG-1 columns 4 to 7, even ids the columns 0 to 3.
[[nodiscard]] constexpr unsigned BitRateColumn(std::uint8_t version, std::uint8_t layer) {
    return static_cast<unsigned>((version & 1) * 4 | layer);
}

[[nodiscard]] constexpr std::size_t BitRateCell(unsigned column, unsigned row) {
    return column + 8U * row;
}

[[nodiscard]] constexpr std::size_t FrequencyCell(unsigned version, unsigned rateIndex) {
    return version + 4U * rateIndex;
}

} // namespace quaverly
