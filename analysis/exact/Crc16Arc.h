#pragma once

#include "ByteFields.h"
#include "Crc16ArcWays.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

// CRC-16/ARC, the checksum of the LAME tag and of the audio it describes: generator
// x^16 + x^15 + x^2 + 1 taken least significant bit first, register preset to zero, no final
// inversion. Streams: the CRC of two spans in a row is the CRC of the second started from the
// first's.
[[nodiscard]] std::uint16_t Crc16Arc(Bytes bytes, std::uint16_t crc = 0);

// How widely Crc16Arc and the Music CRC fold on this processor, the widest it has: asked once.
// Crc16Arc folds no wider than Narrow.
[[nodiscard]] FoldWidth ChosenFoldWidth();

// The Music CRC of bytes added piece by piece, and how many there were. Where the processor
// folds, the pieces are folded as one run of bytes, and only value() reduces them to 16 bits:
// a piece of a frame costs no reduction of its own.
class MusicCrc {
public:
    explicit MusicCrc(FoldWidth width = ChosenFoldWidth()) : width_(width) {}

    void add(Bytes bytes);
    [[nodiscard]] std::uint16_t value() const;
    [[nodiscard]] std::int64_t bytes() const { return bytes_; }

private:
    FoldWidth width_;
    std::uint16_t crc_ = 0; // without folding
    // With folding: the whole stripes so far, and the bytes after them that wait for a stripe.
    FoldedLanes folded_;
    std::array<std::uint8_t, kFoldStripe> waiting_{};
    std::size_t waitingBytes_ = 0;
    std::int64_t bytes_ = 0;
};

} // namespace quaverly::exact
