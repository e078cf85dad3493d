#pragma once

#include "ByteFields.h"

#include <cstddef>
#include <cstdint>

namespace quaverly::exact {

// Reads fields of up to 24 bits, most significant bit first; a field that would run past the
// end reads as 0 and says so.
class BitReader {
public:
    explicit BitReader(Bytes bytes) : bytes_(bytes) {}

    std::uint32_t read(std::size_t count) {
        const std::size_t end = position_ + count;
        if (end > bytes_.size() * 8) {
            overrun_ = true;
            position_ = bytes_.size() * 8;
            return 0;
        }
        // The bytes that hold the field, then the bits after it and before it shifted away.
        std::uint32_t value = 0;
        for (std::size_t byte = position_ / 8; byte < (end + 7) / 8; ++byte) {
            value = value << 8 | bytes_[byte];
        }
        value >>= (8 - end % 8) % 8;
        position_ = end;
        return value & ((std::uint32_t{1} << count) - 1);
    }

    void skip(std::size_t count) { position_ += count; }

    [[nodiscard]] std::size_t position() const { return position_; }
    [[nodiscard]] bool overrun() const { return overrun_; }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    bool overrun_ = false;
};

} // namespace quaverly::exact
