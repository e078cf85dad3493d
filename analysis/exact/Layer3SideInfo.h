#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quaverly::exact {

constexpr std::size_t kMostGranules = 2;
constexpr std::size_t kMostChannels = 2;
constexpr std::uint8_t kShortBlockType = 2;

// One granule of one channel, as the side information codes it. With window switching the
// stream carries no region counts and only two table selections: those read as zero here.
struct GranuleChannel {
    std::uint16_t part23Length = 0;
    std::uint16_t bigValues = 0;
    std::uint8_t globalGain = 0;
    std::uint16_t scalefacCompress = 0;
    bool windowSwitching = false;
    std::uint8_t blockType = 0;
    bool mixedBlock = false;
    std::array<std::uint8_t, 3> tableSelect{};
    std::array<std::uint8_t, 3> subblockGain{};
    std::uint8_t region0Count = 0;
    std::uint8_t region1Count = 0;
    bool preflag = false; // MPEG-1 only
    bool scalefacScale = false;
    bool count1TableB = false;

    [[nodiscard]] bool shortBlocks() const {
        return windowSwitching && blockType == kShortBlockType;
    }
    [[nodiscard]] bool operator==(const GranuleChannel&) const = default;
};

struct Layer3SideInfo {
    std::uint16_t mainDataBegin = 0;
    std::uint8_t privateBits = 0;
    std::array<std::uint8_t, kMostChannels> scfsi{}; // MPEG-1 only: four band groups, first on top
    std::size_t granules = 0;
    std::size_t channels = 0;
    std::array<std::array<GranuleChannel, kMostChannels>, kMostGranules> granule{};

    [[nodiscard]] std::size_t part23Bits() const;
};

// MPEG-1 codes two granules a frame, MPEG-2 and 2.5 one.
[[nodiscard]] std::size_t GranulesPerFrame(const FrameHeader& frame);

// Where the side information starts: after the header and the CRC.
[[nodiscard]] std::size_t SideInfoOffset(const FrameHeader& frame);

// The side information of a Layer III frame; nothing when the bytes end before it does.
[[nodiscard]] std::optional<Layer3SideInfo> ReadLayer3SideInfo(Bytes frameBytes,
                                                               const FrameHeader& frame);

// The same into side information read before, for a walk that reads one a frame: the granules
// and channels the frame has are written whole, the others left as they were. False, and
// `info` left as it was, when the bytes end before the side information does.
[[nodiscard]] bool ReadLayer3SideInfo(Bytes frameBytes, const FrameHeader& frame,
                                      Layer3SideInfo& info);

// The bit positions, counted from the top bit of the frame's first byte, of every granule and
// channel's 8-bit global_gain, granule by granule, channel 0 first.
struct GlobalGainFields {
    std::array<std::size_t, kMostGranules * kMostChannels> bits{};
    std::size_t count = 0;
};
[[nodiscard]] GlobalGainFields GlobalGainBitOffsets(const FrameHeader& frame);

} // namespace quaverly::exact
