#pragma once

#include "ByteFields.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quaverly::exact {

constexpr std::size_t kFrameHeaderSize = 4;
constexpr std::uint8_t kFreeFormatIndex = 0;

struct FrameHeader {
    std::uint8_t versionBits = 0;
    std::uint8_t layerBits = 0;
    std::uint8_t bitrateIndex = 0;
    std::uint8_t rateIndex = 0;
    std::uint8_t channelModeBits = 0;
    bool padded = false;
    bool crc = false;
    std::int64_t bitRate = 0; // bit/s; 0 for free format
    std::int64_t sampleRate = 0;

    [[nodiscard]] bool freeFormat() const { return bitrateIndex == kFreeFormatIndex; }
};

// A header of a real stream: the sync, and no reserved version, layer, bit rate or rate.
[[nodiscard]] std::optional<FrameHeader> ReadFrameHeader(Bytes bytes);

// Frames of one stream share version, layer and sampling rate, and are all free format or none.
[[nodiscard]] bool SameStream(const FrameHeader& first, const FrameHeader& other);

[[nodiscard]] std::int32_t SamplesPerFrame(const FrameHeader& frame);

[[nodiscard]] std::int64_t PaddingBytes(const FrameHeader& frame);

// The frame length of ISO/IEC 11172-3 and 13818-3, divisions truncated; for a free-format
// frame, from the unpadded length its stream was measured to have.
[[nodiscard]] std::int64_t FrameLength(const FrameHeader& frame, std::int64_t freeFormatLength);

} // namespace quaverly::exact
