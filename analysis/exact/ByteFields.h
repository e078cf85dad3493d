#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

// Readers of the multi-byte fields that tags and tag frames store.
namespace quaverly::exact {

using Bytes = std::span<const std::uint8_t>;

[[nodiscard]] constexpr std::uint64_t ByteSwapped(std::uint64_t value) {
#if defined(__GNUC__)
    return __builtin_bswap64(value);
#else
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, value >>= 8) {
        swapped = swapped << 8 | (value & 0xFF);
    }
    return swapped;
#endif
}

inline std::uint32_t BigEndian32(Bytes bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

inline std::uint32_t LittleEndian32(Bytes bytes) {
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[0]};
}

// Four 7-bit bytes, most significant first; a set top bit means it is not a tag size.
inline std::optional<std::int64_t> SyncsafeSize(Bytes bytes) {
    std::int64_t size = 0;
    for (const std::uint8_t byte : bytes.first(4)) {
        if ((byte & 0x80) != 0) {
            return std::nullopt;
        }
        size = size << 7 | byte;
    }
    return size;
}

inline bool StartsWith(Bytes bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

} // namespace quaverly::exact
