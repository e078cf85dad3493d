/*
 * Decodes the four header bytes and derives from them the frame's length, play time and stream
 * identity. ReadFrameHeader is the gate: it rejects reserved values before any table is looked up,
 * and the other functions rely on the fields it fills, dividing by the sampling rate without a
 * check. Free format is the exception throughout, because its length can't be computed from the
 * header and has to be supplied by whoever measured it.
 */
#include "FrameHeader.h"

#include "HeaderBits.h"
#include "RateTables.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

using namespace header;
constexpr std::uint8_t kBadBitrateIndex = 15;
constexpr std::uint8_t kLowestBitrateIndex = 1;
constexpr std::uint8_t kHighestBitrateIndex = 14;
constexpr std::uint8_t kReservedRateIndex = 3;

// Built on the first call and shared from then on; the language makes that initialisation
// thread-safe.
const BitRateTableType& BitRates() {
    static const BitRateTableType table = BuildBitRateTable();
    return table;
}

const FrequencyTableType& Frequencies() {
    static const FrequencyTableType table = BuildFrequencyTable();
    return table;
}

// The table holds kbit/s, widened before the multiplication to bit/s.
std::int64_t BitRateAt(const FrameHeader& frame, std::uint8_t bitrateIndex) {
    const unsigned column = BitRateColumn(frame.versionBits, frame.layerBits);
    return std::int64_t{BitRates()[BitRateCell(column, bitrateIndex)]} * 1000;
}

// The same frame at another bit rate and padding.
FrameHeader AtBitRate(FrameHeader frame, std::uint8_t bitrateIndex, bool padded) {
    // A nonzero index also takes a free-format frame out of free format, so FrameLength then
    // computes from the table and ignores the length passed to it.
    frame.bitrateIndex = bitrateIndex;
    frame.bitRate = BitRateAt(frame, bitrateIndex);
    frame.padded = padded;
    return frame;
}

} // namespace

std::optional<FrameHeader> ReadFrameHeader(Bytes bytes) {
    if (bytes.size() < kFrameHeaderSize || !header::IsSync(bytes[0], bytes[1])) {
        return std::nullopt;
    }
    FrameHeader frame;
    std::copy_n(bytes.begin(), kFrameHeaderSize, frame.bytes.begin());
    frame.versionBits = header::VersionBits(bytes[1]);
    frame.layerBits = header::LayerBits(bytes[1]);
    frame.crc = header::HasCrc(bytes[1]);
    frame.bitrateIndex = header::BitrateIndex(bytes[2]);
    frame.rateIndex = header::SampleRateIndex(bytes[2]);
    frame.padded = header::IsPadded(bytes[2]);
    frame.channelModeBits = header::ChannelModeBits(bytes[3]);
    frame.modeExtensionBits = header::ModeExtensionBits(bytes[3]);
    frame.emphasisBits = header::EmphasisBits(bytes[3]);
    if (frame.versionBits == kVersionReserved || frame.layerBits == kLayerReserved ||
        frame.bitrateIndex == kBadBitrateIndex || frame.rateIndex == kReservedRateIndex) {
        return std::nullopt;
    }
    // MPEG-2.5 extends Layer III alone: its Layer I or II is bytes that only look like a header.
    if (frame.versionBits == kVersion25 && frame.layerBits != kLayerIII) {
        return std::nullopt;
    }
    frame.bitRate = BitRateAt(frame, frame.bitrateIndex);
    frame.sampleRate = Frequencies()[FrequencyCell(frame.versionBits, frame.rateIndex)];
    return frame;
}

// Bit rate, padding and channel mode may differ within a stream, so a variable bit rate does not
// end it.
bool SameStream(const FrameHeader& first, const FrameHeader& other) {
    return first.versionBits == other.versionBits && first.layerBits == other.layerBits &&
           first.rateIndex == other.rateIndex && first.freeFormat() == other.freeFormat();
}

// Packs the fields as mixed-radix digits: MPEG-1 Layer III at 44.1 kHz is ((3 * 4 + 1) * 4 + 0) *
// 2 = 104 in stereo and 105 in mono. The largest possible value is 127, which keeps it below
// kStreamKinds.
std::size_t StreamKind(const FrameHeader& frame) {
    const bool mono = frame.singleChannel();
    return ((std::size_t{frame.versionBits} * 4 + frame.layerBits) * 4 + frame.rateIndex) * 2 +
           (mono ? 1 : 0);
}

std::int32_t SamplesPerFrame(const FrameHeader& frame) {
    if (frame.layerBits == kLayerI) {
        return 384;
    }
    if (frame.layerBits == kLayerIII && frame.versionBits != kVersion1) {
        return 576;
    }
    return 1152;
}

// Dividing first loses nothing, as every sampling rate divides kTicksPerSecond: at 44.1 kHz a
// sample is 320 ticks and a 1152-sample frame 368640.
std::int64_t FrameTicks(const FrameHeader& frame) {
    return SamplesPerFrame(frame) * (kTicksPerSecond / frame.sampleRate);
}

std::int64_t SlotSize(const FrameHeader& frame) {
    return frame.layerBits == kLayerI ? 4 : 1;
}

std::int64_t PaddingBytes(const FrameHeader& frame) {
    return frame.padded ? SlotSize(frame) : 0;
}

std::size_t SideInfoSize(const FrameHeader& frame) {
    const bool mono = frame.singleChannel();
    if (frame.versionBits == kVersion1) {
        return mono ? 17 : 32;
    }
    return mono ? 9 : 17;
}

std::int64_t FrameLength(const FrameHeader& frame, std::int64_t freeFormatLength) {
    if (frame.freeFormat()) {
        return freeFormatLength + PaddingBytes(frame);
    }
    if (frame.layerBits == kLayerI) {
        // The division truncates to whole slots before the multiplication by 4: 384 kbit/s at 44.1
        // kHz gives 104 slots, 416 bytes, or 420 padded. Multiplying by 48 instead would give
        // lengths that are not whole slots.
        return (12 * frame.bitRate / frame.sampleRate + (frame.padded ? 1 : 0)) * 4;
    }
    // An eighth of the samples per frame: 576 gives 72 and 1152 gives 144. At 128 kbit/s and 44.1
    // kHz the frame has 417 bytes, or 418 padded.
    const std::int64_t coefficient =
        frame.layerBits == kLayerIII && frame.versionBits != kVersion1 ? 72 : 144;
    return coefficient * frame.bitRate / frame.sampleRate + PaddingBytes(frame);
}

std::int64_t ShortestFrameLength(const FrameHeader& frame) {
    const std::int64_t fields =
        static_cast<std::int64_t>(kFrameHeaderSize + (frame.crc ? kCrcSize : 0) +
                                  (frame.layerBits == kLayerIII ? SideInfoSize(frame) : 0));
    // The floor leaves one byte after the fixed fields. For stereo MPEG-1 Layer III with a CRC it
    // is 4 + 2 + 32 + 1 = 39, but 32 kbit/s at 44.1 kHz gives 104, so 104 is returned.
    return std::max(FrameLength(AtBitRate(frame, kLowestBitrateIndex, false), 0), fields + 1);
}

std::int64_t LongestFrameLength(const FrameHeader& frame) {
    return FrameLength(AtBitRate(frame, kHighestBitrateIndex, true), 0);
}

bool FitsOneBitRate(const FrameHeader& frame, std::int64_t frames, std::int64_t bytes) {
    if (frame.freeFormat()) {
        return true;
    }
    FrameHeader unpadded = frame;
    // Padding is cleared so that the range does not depend on which frame the header came from.
    // For 100 frames of 417 or 418 bytes, totals from 41700 to 41800 fit, both ends included.
    unpadded.padded = false;
    const std::int64_t shortest = FrameLength(unpadded, 0);
    const std::int64_t longest = shortest + SlotSize(frame);
    return frames * shortest <= bytes && bytes <= frames * longest;
}

} // namespace quaverly::exact
