#include "FrameCrc.h"

#include "HeaderBits.h"

#include <algorithm>
#include <array>

namespace quaverly::exact {
namespace {

using namespace header;

constexpr std::uint16_t kGenerator = 0x8005;
constexpr std::size_t kCrcOffset = kFrameHeaderSize;
constexpr std::size_t kProtectedOffset = kFrameHeaderSize + kCrcSize;
constexpr std::size_t kSubbands = 32;
constexpr std::size_t kLayerIAllocationBits = 4;
constexpr std::size_t kScaleFactorSelectionBits = 2;

// Layer II: how many bits code each subband's allocation, up to the table's last subband.
struct AllocationTable {
    // Entries from this index on are zero and are not read.
    std::size_t subbands = 0;
    std::array<std::uint8_t, 30> bits{};
};
// ISO/IEC 11172-3 tables B.2a to B.2d, and the one table of 13818-3 for the lower rates.
constexpr AllocationTable kTableA{
    27, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}};
constexpr AllocationTable kTableB{
    30, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2}};
constexpr AllocationTable kTableC{8, {4, 4, 3, 3, 3, 3, 3, 3}};
constexpr AllocationTable kTableD{12, {4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}};
constexpr AllocationTable kLowerRatesTable{
    30, {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}};

// MPEG-1 picks its table by the bit rate per channel and the sampling rate.
const AllocationTable& LayerIITable(const FrameHeader& frame) {
    if (frame.versionBits != kVersion1) {
        return kLowerRatesTable;
    }
    const bool at48k = frame.sampleRate == 48000;
    // A free-format header gives no bit rate to choose by, so the sampling rate alone decides.
    if (frame.freeFormat()) {
        return at48k ? kTableA : kTableB;
    }
    // At 44100 Hz, 128000 bit/s in stereo is 64 per channel and takes table A, 192000 is 96 and
    // takes table B, and 64000 is 32 and falls through to table C. At 32000 Hz that last case
    // takes table D.
    const std::int64_t perChannel = frame.bitRate / 1000 / (frame.singleChannel() ? 1 : 2);
    if ((at48k && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80)) {
        return kTableA;
    }
    if (!at48k && perChannel >= 96) {
        return kTableB;
    }
    return frame.sampleRate != 32000 ? kTableC : kTableD;
}

// Reads bits most significant first; past the end it reads nothing and says so.
class BitReader {
public:
    explicit BitReader(Bytes bytes) : bytes_(bytes) {}

    // An overrun returns 0 and leaves the position at the end, so further reads are harmless and
    // the caller can test overrun() once, after its last read.
    std::uint32_t read(std::size_t count) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i, ++position_) {
            if (position_ / 8 >= bytes_.size()) {
                overrun_ = true;
                return 0;
            }
            value = value << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1U);
        }
        return value;
    }

    [[nodiscard]] std::size_t position() const { return position_; }
    [[nodiscard]] bool overrun() const { return overrun_; }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    bool overrun_ = false;
};

// Joint stereo codes the subbands from the bound up once for both channels.
std::size_t StereoBound(const FrameHeader& frame, std::size_t subbands) {
    if (!frame.jointStereo()) {
        return subbands;
    }
    // Mode extension 1 puts the bound at (1 + 1) * 4 = 8. The cap matters for short tables:
    // extension 2 gives 12, but table C has only 8 subbands.
    return std::min<std::size_t>((std::size_t{frame.modeExtensionBits} + 1) * 4, subbands);
}

// Counts the allocation bits plus 2 selection bits for each channel and subband with a non-zero
// allocation. With table C and one channel the allocation takes 4 + 4 + 6 * 3 = 26 bits; if 5
// subbands are in use, the total is 26 + 10 = 36.
std::optional<std::size_t> LayerIIProtectedBits(Bytes afterCrc, const FrameHeader& frame) {
    const AllocationTable& table = LayerIITable(frame);
    const std::size_t channels = frame.singleChannel() ? 1 : 2;
    const std::size_t bound = StereoBound(frame, table.subbands);
    std::array<std::array<std::uint32_t, kSubbands>, 2> allocation{};
    BitReader reader(afterCrc);
    for (std::size_t subband = 0; subband < table.subbands; ++subband) {
        for (std::size_t channel = 0; channel < (subband < bound ? channels : 1); ++channel) {
            allocation[channel][subband] = reader.read(table.bits[subband]);
        }
        // Above the bound the allocation is stored once, but each channel has its own selection
        // bits. The copy lets the second loop count them for both.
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
    // The sum is meaningless if the allocation was cut short, so it is dropped here.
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
        // Two channels without joint stereo give 4 * 64 = 256 bits; a bound of 8 gives 4 * (16 +
        // 24) = 160.
        return kLayerIAllocationBits * (channels * bound + (kSubbands - bound));
    }
    case kLayerII:
        return LayerIIProtectedBits(afterCrc, frame);
    default:
        // Layer III protects its whole side information, which is counted in bytes.
        return SideInfoSize(frame) * 8;
    }
}

} // namespace

// Works bit by bit, most significant first, because the protected part need not end on a byte
// boundary. `bytes` must hold at least `bits` bits. Passing an earlier result as `crc` continues
// that calculation over a further range.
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

std::optional<bool> CrcMatches(Bytes frameBytes, const FrameHeader& frame) {
    if (frameBytes.size() < kProtectedOffset) {
        return std::nullopt;
    }
    const Bytes afterCrc = frameBytes.subspan(kProtectedOffset);
    const auto bits = ProtectedBits(afterCrc, frame);
    // Rounds up to whole bytes, so 36 bits need 5. This check keeps Crc16 inside the frame.
    if (!bits || (*bits + 7) / 8 > afterCrc.size()) {
        return std::nullopt;
    }
    const std::uint16_t stored =
        static_cast<std::uint16_t>(frameBytes[kCrcOffset] << 8 | frameBytes[kCrcOffset + 1]);
    // The inner call covers header bytes 2 and 3, and its result seeds the outer one. The stored
    // CRC lies between the two ranges and is not part of the sum.
    const std::uint16_t computed = Crc16(afterCrc, *bits, Crc16(frameBytes.subspan(2, 2), 16));
    return computed == stored;
}

} // namespace quaverly::exact
