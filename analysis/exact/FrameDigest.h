#pragma once

#include "ByteFields.h"

#include <cstdint>

namespace quaverly::exact {

constexpr std::uint64_t kFrameDigestStart = 0xCBF29CE484222325ULL;

// FNV-1a over the bytes, from the digest of the bytes before: what a repair compares to prove
// that every frame it kept is the input's, byte for byte and in order.
[[nodiscard]] inline std::uint64_t FrameDigest(Bytes bytes, std::uint64_t digest) {
    for (const std::uint8_t byte : bytes) {
        digest = (digest ^ byte) * 0x100000001B3ULL;
    }
    return digest;
}

} // namespace quaverly::exact
