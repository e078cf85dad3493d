#pragma once

#include <cstdint>
#include <string_view>

// Field extraction from the three bytes that follow a frame header's sync byte.
// Bit 7 is the most significant bit of a byte.
namespace quaverly::header {

// The coded values of the version id and the layer code.
inline constexpr std::uint8_t kVersion25 = 0;
inline constexpr std::uint8_t kVersionReserved = 1;
inline constexpr std::uint8_t kVersion2 = 2;
inline constexpr std::uint8_t kVersion1 = 3;
inline constexpr std::uint8_t kLayerReserved = 0;
inline constexpr std::uint8_t kLayerIII = 1;
inline constexpr std::uint8_t kLayerII = 2;
inline constexpr std::uint8_t kLayerI = 3;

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

// The names the reports give a version id, a channel mode, an emphasis and a layer code; the
// reserved version and layer codes have none.
[[nodiscard]] constexpr std::string_view VersionName(std::uint8_t versionBits) {
    switch (versionBits) {
    case kVersion25:
        return "MPEG-2.5";
    case kVersion2:
        return "MPEG-2.0";
    case kVersion1:
        return "MPEG-1.0";
    default:
        return "";
    }
}

[[nodiscard]] constexpr std::string_view ChannelModeName(std::uint8_t channelModeBits) {
    constexpr std::string_view kNames[] = {"Stereo", "Joint Stereo (Stereo)",
                                           "Dual Channel (Stereo)", "Single Channel (Mono)"};
    return kNames[channelModeBits & 0x3];
}

[[nodiscard]] constexpr std::string_view EmphasisName(std::uint8_t emphasisBits) {
    constexpr std::string_view kNames[] = {"None", "50/15 ms", "reserved", "CIT J.17"};
    return kNames[emphasisBits & 0x3];
}

[[nodiscard]] constexpr std::string_view LayerName(std::uint8_t layerBits) {
    switch (layerBits) {
    case kLayerIII:
        return "Layer III";
    case kLayerII:
        return "Layer II";
    case kLayerI:
        return "Layer I";
    default:
        return "";
    }
}

} // namespace quaverly::header
