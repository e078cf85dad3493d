#pragma once

#include "ByteFields.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quaverly::exact {

// Reads bits most significant first from any bit position. Past the last byte it reads zeros,
// and position() runs on, so that a caller finds an overrun by comparing it with its limit
// instead of testing every read.
class BitReader {
public:
    explicit BitReader(Bytes bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position) {}

    // The next 32 bits, the first in the top bit.
    [[nodiscard]] std::uint32_t peek32() const {
        const std::size_t byte = position_ / 8;
        std::uint64_t window = 0;
        if (byte + 8 <= bytes_.size()) {
            // One load of eight bytes, turned most significant first on a little-endian machine.
            std::memcpy(&window, bytes_.data() + byte, sizeof window);
            if constexpr (std::endian::native == std::endian::little) {
                window = ByteSwapped(window);
            }
        } else {
            for (std::size_t i = 0; i < 8; ++i) {
                window = window << 8 | (byte + i < bytes_.size() ? bytes_[byte + i] : 0U);
            }
        }
        // 64 bits from the byte holding the position: drop the bits before it, keep 32.
        return static_cast<std::uint32_t>((window << (position_ % 8)) >> 32);
    }

    // At most 32 bits.
    std::uint32_t read(unsigned count) {
        if (count == 0) {
            return 0;
        }
        const std::uint32_t value = peek32() >> (32 - count);
        position_ += count;
        return value;
    }

    void skip(std::size_t count) { position_ += count; }

    [[nodiscard]] std::size_t position() const { return position_; }
    // Some bit read or skipped lay past the last byte.
    [[nodiscard]] bool overrun() const { return position_ > bytes_.size() * 8; }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
};

} // namespace quaverly::exact
