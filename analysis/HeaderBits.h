#pragma once

#include <cstdint>

// Field extraction from the three bytes that follow a frame header's sync byte.
// Bit 7 is the most significant bit of a byte.
namespace quaverly::header {

// byte 1: SSSVVLLP  (S sync, V version id, L layer code, P protection bit)
[[nodiscard]] constexpr std::uint8_t VersionBits(std::uint8_t byte1) {
    return (byte1 >> 3) & 0x3;
}
[[nodiscard]] constexpr std::uint8_t LayerBits(std::uint8_t byte1) {
    return (byte1 >> 1) & 0x3;
}
[[nodiscard]] constexpr bool HasCrc(std::uint8_t byte1) {
    return (byte1 & 0x1) == 0;
}

// byte 2: BBBBRRPX  (B bit-rate index, R sampling-rate index, P padding, X private)
[[nodiscard]] constexpr std::uint8_t BitrateIndex(std::uint8_t byte2) {
    return byte2 >> 4;
}
[[nodiscard]] constexpr std::uint8_t SampleRateIndex(std::uint8_t byte2) {
    return (byte2 >> 2) & 0x3;
}
[[nodiscard]] constexpr bool IsPadded(std::uint8_t byte2) {
    return (byte2 & 0x2) != 0;
}
[[nodiscard]] constexpr bool IsPrivate(std::uint8_t byte2) {
    return (byte2 & 0x1) != 0;
}

// byte 3: CCXXROEE  (C channel mode, X mode extension, R copyright, O original, E emphasis)
[[nodiscard]] constexpr std::uint8_t ChannelModeBits(std::uint8_t byte3) {
    return byte3 >> 6;
}
[[nodiscard]] constexpr std::uint8_t ModeExtensionBits(std::uint8_t byte3) {
    return (byte3 >> 4) & 0x3;
}
[[nodiscard]] constexpr bool IsCopyright(std::uint8_t byte3) {
    return (byte3 & 0x8) != 0;
}
[[nodiscard]] constexpr bool IsOriginal(std::uint8_t byte3) {
    return (byte3 & 0x4) != 0;
}
[[nodiscard]] constexpr std::uint8_t EmphasisBits(std::uint8_t byte3) {
    return byte3 & 0x3;
}

// The eleven sync bits: a 255 byte, then a byte whose top three bits are set.
[[nodiscard]] constexpr bool IsSync(std::uint8_t first, std::uint8_t second) {
    return first == 0xFF && (second & 0xE0) == 0xE0;
}

} // namespace quaverly::header
