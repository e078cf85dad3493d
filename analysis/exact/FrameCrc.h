#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quaverly::exact {

// CRC-16 of ISO/IEC 11172-3: generator x^16 + x^15 + x^2 + 1, register preset to all ones,
// bits taken most significant first; `bits` counts from the first byte's top bit.
[[nodiscard]] std::uint16_t Crc16(Bytes bytes, std::size_t bits, std::uint16_t crc = 0xFFFF);

// Whether the CRC a protected frame stores matches the bits it protects: the header's last two
// bytes, then the bit allocation (Layer I), the bit allocation and scale factor selection
// (Layer II) or the side information (Layer III). Nothing when the frame does not say how many
// bits are protected (a free-format Layer II frame) or its bytes end before them.
[[nodiscard]] std::optional<bool> CrcMatches(Bytes frameBytes, const FrameHeader& frame);

} // namespace quaverly::exact
