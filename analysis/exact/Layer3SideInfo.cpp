#include "Layer3SideInfo.h"

#include "BitReader.h"
#include "HeaderBits.h"

namespace quaverly::exact {
namespace {

using header::kVersion1;

// The fields before the first granule: main_data_begin, private bits and (MPEG-1) scfsi.
std::size_t FrameFieldBits(const FrameHeader& frame) {
    const bool mono = frame.singleChannel();
    if (frame.versionBits == kVersion1) {
        return 9 + (mono ? 5 : 3) + (mono ? 4 : 8);
    }
    return 8 + (mono ? 1 : 2);
}

// part2_3_length 12, big_values 9, global_gain 8, scalefac_compress 4 or 9, the block fields
// 22, then MPEG-1's preflag, scalefac_scale and count1table_select.
std::size_t GranuleChannelBits(const FrameHeader& frame) {
    return frame.versionBits == kVersion1 ? 12 + 9 + 8 + 4 + 1 + 22 + 3
                                          : 12 + 9 + 8 + 9 + 1 + 22 + 2;
}

constexpr std::size_t kGlobalGainAt = 12 + 9; // after part2_3_length and big_values

GranuleChannel ReadGranuleChannel(BitReader& reader, bool mpeg1) {
    GranuleChannel channel;
    channel.part23Length = static_cast<std::uint16_t>(reader.read(12));
    channel.bigValues = static_cast<std::uint16_t>(reader.read(9));
    channel.globalGain = static_cast<std::uint8_t>(reader.read(8));
    channel.scalefacCompress = static_cast<std::uint16_t>(reader.read(mpeg1 ? 4 : 9));
    channel.windowSwitching = reader.read(1) != 0;
    if (channel.windowSwitching) {
        // block_type 2 | mixed 1 | table_select 5 5 | subblock_gain 3 3 3
        channel.blockType = static_cast<std::uint8_t>(reader.read(2));
        channel.mixedBlock = reader.read(1) != 0;
        for (std::size_t region = 0; region < 2; ++region) {
            channel.tableSelect[region] = static_cast<std::uint8_t>(reader.read(5));
        }
        for (std::uint8_t& gain : channel.subblockGain) {
            gain = static_cast<std::uint8_t>(reader.read(3));
        }
    } else {
        // table_select 5 5 5 | region0_count 4 | region1_count 3
        for (std::uint8_t& table : channel.tableSelect) {
            table = static_cast<std::uint8_t>(reader.read(5));
        }
        channel.region0Count = static_cast<std::uint8_t>(reader.read(4));
        channel.region1Count = static_cast<std::uint8_t>(reader.read(3));
    }
    if (mpeg1) {
        channel.preflag = reader.read(1) != 0;
    }
    channel.scalefacScale = reader.read(1) != 0;
    channel.count1TableB = reader.read(1) != 0;
    return channel;
}

} // namespace

std::size_t Layer3SideInfo::part23Bits() const {
    std::size_t bits = 0;
    for (std::size_t gr = 0; gr < granules; ++gr) {
        for (std::size_t ch = 0; ch < channels; ++ch) {
            bits += granule[gr][ch].part23Length;
        }
    }
    return bits;
}

std::size_t GranulesPerFrame(const FrameHeader& frame) {
    return frame.versionBits == kVersion1 ? 2 : 1;
}

std::size_t SideInfoOffset(const FrameHeader& frame) {
    return kFrameHeaderSize + (frame.crc ? kCrcSize : 0);
}

std::optional<Layer3SideInfo> ReadLayer3SideInfo(Bytes frameBytes, const FrameHeader& frame) {
    const std::size_t offset = SideInfoOffset(frame);
    if (frameBytes.size() < offset + SideInfoSize(frame)) {
        return std::nullopt;
    }
    const bool mpeg1 = frame.versionBits == kVersion1;
    Layer3SideInfo info;
    info.granules = GranulesPerFrame(frame);
    info.channels = frame.singleChannel() ? 1 : 2;
    // The frame's bytes past the side information too: the reader's fast load of eight bytes
    // then serves every field, its last ones included.
    BitReader reader(frameBytes.subspan(offset));
    const bool mono = info.channels == 1;
    if (mpeg1) {
        // main_data_begin 9 | private 5 (mono) or 3 | scfsi 4 per channel
        info.mainDataBegin = static_cast<std::uint16_t>(reader.read(9));
        info.privateBits = static_cast<std::uint8_t>(reader.read(mono ? 5 : 3));
        for (std::size_t ch = 0; ch < info.channels; ++ch) {
            info.scfsi[ch] = static_cast<std::uint8_t>(reader.read(4));
        }
    } else {
        // main_data_begin 8 | private 1 (mono) or 2
        info.mainDataBegin = static_cast<std::uint16_t>(reader.read(8));
        info.privateBits = static_cast<std::uint8_t>(reader.read(mono ? 1 : 2));
    }
    for (std::size_t gr = 0; gr < info.granules; ++gr) {
        for (std::size_t ch = 0; ch < info.channels; ++ch) {
            info.granule[gr][ch] = ReadGranuleChannel(reader, mpeg1);
        }
    }
    return info;
}

GlobalGainFields GlobalGainBitOffsets(const FrameHeader& frame) {
    GlobalGainFields fields;
    const std::size_t channels = frame.singleChannel() ? 1 : 2;
    const std::size_t first = SideInfoOffset(frame) * 8 + FrameFieldBits(frame);
    for (std::size_t gr = 0; gr < GranulesPerFrame(frame); ++gr) {
        for (std::size_t ch = 0; ch < channels; ++ch) {
            fields.bits[fields.count] =
                first + fields.count * GranuleChannelBits(frame) + kGlobalGainAt;
            ++fields.count;
        }
    }
    return fields;
}

} // namespace quaverly::exact
