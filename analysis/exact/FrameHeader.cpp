#include "FrameHeader.h"

#include "HeaderBits.h"
#include "RateTables.h"

namespace quaverly::exact {
namespace {

using namespace header;
constexpr std::uint8_t kBadBitrateIndex = 15;
constexpr std::uint8_t kReservedRateIndex = 3;

const BitRateTableType& BitRates() {
    static const BitRateTableType table = BuildBitRateTable();
    return table;
}

const FrequencyTableType& Frequencies() {
    static const FrequencyTableType table = BuildFrequencyTable();
    return table;
}

// Layer I counts in slots of 4 bytes, the others in bytes.
std::int64_t SlotSize(const FrameHeader& frame) {
    return frame.layerBits == kLayerI ? 4 : 1;
}

} // namespace

std::optional<FrameHeader> ReadFrameHeader(Bytes bytes) {
    if (bytes.size() < kFrameHeaderSize || !header::IsSync(bytes[0], bytes[1])) {
        return std::nullopt;
    }
    FrameHeader frame;
    frame.versionBits = header::VersionBits(bytes[1]);
    frame.layerBits = header::LayerBits(bytes[1]);
    frame.crc = header::HasCrc(bytes[1]);
    frame.bitrateIndex = header::BitrateIndex(bytes[2]);
    frame.rateIndex = header::SampleRateIndex(bytes[2]);
    frame.padded = header::IsPadded(bytes[2]);
    frame.channelModeBits = header::ChannelModeBits(bytes[3]);
    if (frame.versionBits == kVersionReserved || frame.layerBits == kLayerReserved ||
        frame.bitrateIndex == kBadBitrateIndex || frame.rateIndex == kReservedRateIndex) {
        return std::nullopt;
    }
    const unsigned column = BitRateColumn(frame.versionBits, frame.layerBits);
    frame.bitRate = std::int64_t{BitRates()[BitRateCell(column, frame.bitrateIndex)]} * 1000;
    frame.sampleRate = Frequencies()[FrequencyCell(frame.versionBits, frame.rateIndex)];
    return frame;
}

bool SameStream(const FrameHeader& first, const FrameHeader& other) {
    return first.versionBits == other.versionBits && first.layerBits == other.layerBits &&
           first.rateIndex == other.rateIndex && first.freeFormat() == other.freeFormat();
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

std::int64_t PaddingBytes(const FrameHeader& frame) {
    return frame.padded ? SlotSize(frame) : 0;
}

std::int64_t FrameLength(const FrameHeader& frame, std::int64_t freeFormatLength) {
    if (frame.freeFormat()) {
        return freeFormatLength + PaddingBytes(frame);
    }
    if (frame.layerBits == kLayerI) {
        return (12 * frame.bitRate / frame.sampleRate + (frame.padded ? 1 : 0)) * 4;
    }
    const std::int64_t coefficient =
        frame.layerBits == kLayerIII && frame.versionBits != kVersion1 ? 72 : 144;
    return coefficient * frame.bitRate / frame.sampleRate + PaddingBytes(frame);
}

} // namespace quaverly::exact
