#include "Crc16Arc.h"

#include <array>
#include <cstddef>

namespace quaverly::exact {
namespace {

constexpr std::uint16_t kReflectedGenerator = 0xA001;
constexpr std::size_t kSlices = 8;

using Table = std::array<std::uint16_t, 256>;

// Slice k holds the CRC of each byte value followed by k zero bytes, so that eight bytes are
// folded in by eight independent lookups rather than a chain of eight.
constexpr std::array<Table, kSlices> MakeSlices() {
    std::array<Table, kSlices> slices{};
    for (std::size_t value = 0; value < 256; ++value) {
        auto crc = static_cast<std::uint16_t>(value);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 1U) != 0 ? (crc >> 1) ^ kReflectedGenerator
                                                             : crc >> 1);
        }
        slices[0][value] = crc;
    }
    for (std::size_t slice = 1; slice < kSlices; ++slice) {
        for (std::size_t value = 0; value < 256; ++value) {
            const std::uint16_t previous = slices[slice - 1][value];
            slices[slice][value] =
                static_cast<std::uint16_t>((previous >> 8) ^ slices[0][previous & 0xFFU]);
        }
    }
    return slices;
}

constexpr std::array<Table, kSlices> kSlicesOf = MakeSlices();

} // namespace

std::uint16_t Crc16Arc(Bytes bytes, std::uint16_t crc) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    const auto& t = kSlicesOf;
    for (; left >= kSlices; left -= kSlices, at += kSlices) {
        // the register meets the first two bytes; the other six go in as they are
        const unsigned first = at[0] ^ (crc & 0xFFU);
        const unsigned second = at[1] ^ (crc >> 8);
        crc = static_cast<std::uint16_t>(t[7][first] ^ t[6][second] ^ t[5][at[2]] ^ t[4][at[3]] ^
                                         t[3][at[4]] ^ t[2][at[5]] ^ t[1][at[6]] ^ t[0][at[7]]);
    }
    for (; left > 0; --left, ++at) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ t[0][(crc ^ *at) & 0xFFU]);
    }
    return crc;
}

} // namespace quaverly::exact
