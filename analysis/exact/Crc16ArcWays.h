#pragma once

#include "ByteFields.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The ways Crc16Arc and the Music CRC take their CRC, through tables or folded by carry-less
// multiplication, apart so that each is held to the bitwise register on its own, whichever one
// the processor gets.
namespace quaverly::exact {

// x^power modulo the generator, in the register's order (x^15 in bit 0, x^0 in bit 15). It is
// also the CRC of a message whose only set bit lies `power - 16` bits before its end.
[[nodiscard]] constexpr std::uint16_t PowerOfXModGenerator(std::size_t power) {
    std::uint16_t remainder = 0x8000; // x^0
    for (std::size_t i = 0; i < power; ++i) {
        // Times x: every term one place up; x^16 comes back as x^15 + x^2 + 1.
        remainder = static_cast<std::uint16_t>((remainder & 1U) != 0 ? (remainder >> 1) ^ 0xA001
                                                                     : remainder >> 1);
    }
    return remainder;
}

// Eight bytes at a time through sliced tables: any processor.
[[nodiscard]] std::uint16_t Crc16ArcByTables(Bytes bytes, std::uint16_t crc);

// How bytes are folded by carry-less multiplication: not at all, 128 bits at a time, or 256 bits
// at a time where the processor multiplies so on its wide registers.
enum class FoldWidth { None, Narrow, Wide };

// Whether this processor folds so (None always is).
[[nodiscard]] bool Available(FoldWidth width);

// Sixteen bytes at a time folded by carry-less multiplication; only where Narrow is available.
[[nodiscard]] std::uint16_t Crc16ArcByFolding(Bytes bytes, std::uint16_t crc);

// 128 bits congruent, modulo the generator, to the bytes folded into them: the first 64 of
// those bits in `low`.
struct Folded128 {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};

// The sixteen-byte chunks from `at` on folded in after what `folded` holds; only where Narrow
// is available.
[[nodiscard]] Folded128 FoldedOn(Folded128 folded, const std::uint8_t* at, std::size_t chunks);

// Four lanes of 128 bits, for a run of bytes taken 64 at a time, each lane 16 of them: the
// bytes folded so far are congruent to the first lane moved on by three chunks, the second by
// two, the third by one, plus the fourth.
constexpr std::size_t kFoldStripe = 64;
struct FoldedLanes {
    std::array<Folded128, 4> lanes{};
};

// The 64-byte stripes from `at` on folded in after what `folded` holds, as wide as `width`
// says (Narrow or Wide, and only where it is available).
void FoldStripes(FoldedLanes& folded, const std::uint8_t* at, std::size_t stripes, FoldWidth width);

// The four lanes as one; only where Narrow is available.
[[nodiscard]] Folded128 Joined(const FoldedLanes& folded);

// The CRC, from a clear register, of the bytes folded into `folded` followed by `rest`.
[[nodiscard]] std::uint16_t CrcOfFolded(Folded128 folded, Bytes rest);

} // namespace quaverly::exact
