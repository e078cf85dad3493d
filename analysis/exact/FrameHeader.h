#pragma once

#include "ByteFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quaverly::exact {

constexpr std::size_t kFrameHeaderSize = 4;
constexpr std::size_t kCrcSize = 2;
constexpr std::uint8_t kFreeFormatIndex = 0;
constexpr std::uint8_t kReservedEmphasis = 2;
constexpr std::uint8_t kJointStereoMode = 1;
constexpr std::uint8_t kSingleChannelMode = 3;

// Every sampling rate divides this many ticks per second, so that frames of different rates
// add up to an exact length: 2^8 * 3^2 * 5^3 * 7^2, the least common multiple of the nine.
constexpr std::int64_t kTicksPerSecond = 14112000;

struct FrameHeader {
    std::array<std::uint8_t, kFrameHeaderSize> bytes{}; // as they stand in the file
    std::uint8_t versionBits = 0;
    std::uint8_t layerBits = 0;
    std::uint8_t bitrateIndex = 0;
    std::uint8_t rateIndex = 0;
    std::uint8_t channelModeBits = 0;
    std::uint8_t modeExtensionBits = 0;
    std::uint8_t emphasisBits = 0;
    bool padded = false;
    bool crc = false;
    std::int64_t bitRate = 0; // bit/s; 0 for free format
    std::int64_t sampleRate = 0;

    [[nodiscard]] bool freeFormat() const { return bitrateIndex == kFreeFormatIndex; }
    [[nodiscard]] bool singleChannel() const { return channelModeBits == kSingleChannelMode; }
    [[nodiscard]] bool jointStereo() const { return channelModeBits == kJointStereoMode; }
};

// A header of a real stream: the sync, and no reserved version, layer, bit rate or rate.
[[nodiscard]] std::optional<FrameHeader> ReadFrameHeader(Bytes bytes);

// Frames of one stream share version, layer and sampling rate, and are all free format or none.
// The walk takes the next frame of the same stream without confirming it by the one after.
[[nodiscard]] bool SameStream(const FrameHeader& first, const FrameHeader& other);

// What a listener would call one stream: version, layer, sampling rate and one or two
// channels, as a number below kStreamKinds. Stereo, joint stereo and dual channel are alike.
constexpr std::size_t kStreamKinds = 128;
[[nodiscard]] std::size_t StreamKind(const FrameHeader& frame);

[[nodiscard]] std::int32_t SamplesPerFrame(const FrameHeader& frame);

// The frame's play time in ticks of kTicksPerSecond.
[[nodiscard]] std::int64_t FrameTicks(const FrameHeader& frame);

// Layer I counts in slots of 4 bytes, the others in bytes; padding adds one slot.
[[nodiscard]] std::int64_t SlotSize(const FrameHeader& frame);
[[nodiscard]] std::int64_t PaddingBytes(const FrameHeader& frame);

// Layer III side information: MPEG-1 32 bytes (17 single channel), MPEG-2/2.5 17 (9).
[[nodiscard]] std::size_t SideInfoSize(const FrameHeader& frame);

// The frame length of ISO/IEC 11172-3 and 13818-3, divisions truncated; for a free-format
// frame, from the unpadded length its stream was measured to have.
[[nodiscard]] std::int64_t FrameLength(const FrameHeader& frame, std::int64_t freeFormatLength);

// The unpadded length of the shortest and the padded length of the longest frame the stream's
// bit-rate table allows. A free-format frame is never shorter than the shortest: below that
// the header, CRC and side information would not even fit.
[[nodiscard]] std::int64_t ShortestFrameLength(const FrameHeader& frame);

// Whether `bytes` are as many as `frames` frames of this header's bit rate hold, each padded or
// not: a constant bit rate. A free-format stream has one rate by definition.
[[nodiscard]] bool FitsOneBitRate(const FrameHeader& frame, std::int64_t frames,
                                  std::int64_t bytes);
[[nodiscard]] std::int64_t LongestFrameLength(const FrameHeader& frame);

} // namespace quaverly::exact
