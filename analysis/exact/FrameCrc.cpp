#include "FrameCrc.h"

#include "BitReader.h"
#include "HeaderBits.h"
#include "LayerIIAllocation.h"

#include <array>

namespace quaverly::exact {
namespace {

using namespace header;

// The x^16 term is the bit shifted out at the top, so only x^15, x^2 and 1 are stored.
constexpr std::uint16_t kGenerator = 0x8005;
constexpr std::size_t kCrcOffset = kFrameHeaderSize;
constexpr std::size_t kProtectedOffset = kFrameHeaderSize + kCrcSize;
constexpr std::size_t kLayerIAllocationBits = 4;
constexpr std::size_t kScaleFactorSelectionBits = 2;

std::optional<std::size_t> LayerIIProtectedBits(Bytes afterCrc, const FrameHeader& frame) {
    const AllocationTable& table = LayerIIAllocationTable(frame);
    const std::size_t channels = frame.singleChannel() ? 1 : 2;
    const std::size_t bound = StereoBound(frame, table.subbands);
    std::array<std::array<std::uint32_t, kSubbands>, 2> allocation{};
    BitReader reader(afterCrc);
    for (std::size_t subband = 0; subband < table.subbands; ++subband) {
        for (std::size_t channel = 0; channel < (subband < bound ? channels : 1); ++channel) {
            allocation[channel][subband] = reader.read(table.bands[subband].indexBits);
        }
        // From the bound up, both channels share one allocation that is read once. It is copied
        // because each channel still has its own selection bits: a shared nonzero index adds 4
        // bits in stereo.
        if (subband >= bound) {
            allocation[1][subband] = allocation[0][subband];
        }
    }
    std::size_t bits = reader.position();
    for (std::size_t subband = 0; subband < table.subbands; ++subband) {
        for (std::size_t channel = 0; channel < channels; ++channel) {
            bits += allocation[channel][subband] != 0 ? kScaleFactorSelectionBits : 0;
        }
    }
    if (reader.overrun()) {
        return std::nullopt;
    }
    return bits;
}

std::optional<std::size_t> ProtectedBits(Bytes afterCrc, const FrameHeader& frame) {
    switch (frame.layerBits) {
    case kLayerI: {
        const std::size_t channels = frame.singleChannel() ? 1 : 2;
        const std::size_t bound = StereoBound(frame, kSubbands);
        // Two channels with a bound of 8 give 4 * (2 * 8 + 24) = 160 bits; a single channel gives
        // 128 whatever the bound.
        return kLayerIAllocationBits * (channels * bound + (kSubbands - bound));
    }
    case kLayerII:
        return LayerIIProtectedBits(afterCrc, frame);
    default:
        return SideInfoSize(frame) * 8;
    }
}

} // namespace

// `bits` must not exceed the bits in `bytes`, which is not checked here. With zero bits the
// register comes back unchanged, and passing an earlier result as `crc` continues over separate
// pieces.
std::uint16_t Crc16(Bytes bytes, std::size_t bits, std::uint16_t crc) {
    for (std::size_t i = 0; i < bits; ++i) {
        const unsigned bit = (bytes[i / 8] >> (7 - i % 8)) & 1U;
        const unsigned top = (crc >> 15) & 1U;
        crc = static_cast<std::uint16_t>(crc << 1);
        if ((top ^ bit) != 0) {
            crc ^= kGenerator;
        }
    }
    return crc;
}

// Call this only for a frame whose `crc` flag is set, since otherwise the two bytes after the
// header are not a CRC.
std::optional<bool> CrcMatches(Bytes frameBytes, const FrameHeader& frame) {
    if (frameBytes.size() < kProtectedOffset) {
        return std::nullopt;
    }
    const Bytes afterCrc = frameBytes.subspan(kProtectedOffset);
    const auto bits = ProtectedBits(afterCrc, frame);
    // Rounded up to whole bytes, so 137 bits need 18; this keeps Crc16 inside the span.
    if (!bits || (*bits + 7) / 8 > afterCrc.size()) {
        return std::nullopt;
    }
    const std::uint16_t stored =
        static_cast<std::uint16_t>(frameBytes[kCrcOffset] << 8 | frameBytes[kCrcOffset + 1]);
    const std::uint16_t computed = Crc16(afterCrc, *bits, Crc16(frameBytes.subspan(2, 2), 16));
    return computed == stored;
}

} // namespace quaverly::exact
