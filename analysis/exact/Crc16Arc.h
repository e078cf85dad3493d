#pragma once

#include "ByteFields.h"

#include <cstdint>

namespace quaverly::exact {

// CRC-16/ARC, the checksum of the LAME tag and of the audio it describes: generator
// x^16 + x^15 + x^2 + 1 taken least significant bit first, register preset to zero, no final
// inversion. Streams: the CRC of two spans in a row is the CRC of the second started from the
// first's.
[[nodiscard]] std::uint16_t Crc16Arc(Bytes bytes, std::uint16_t crc = 0);

// The Music CRC of bytes added piece by piece, and how many there were.
class MusicCrc {
public:
    void add(Bytes bytes) {
        crc_ = Crc16Arc(bytes, crc_);
        bytes_ += static_cast<std::int64_t>(bytes.size());
    }
    [[nodiscard]] std::uint16_t value() const { return crc_; }
    [[nodiscard]] std::int64_t bytes() const { return bytes_; }

private:
    std::uint16_t crc_ = 0;
    std::int64_t bytes_ = 0;
};

} // namespace quaverly::exact
