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

// Four reads, each split by shifts. Every field is written, those the stream does not carry as
// zero, so that side information read before leaves nothing behind.
void ReadGranuleChannel(BitReader& reader, bool mpeg1, GranuleChannel& channel) {
    // part2_3_length 12 | big_values 9 | global_gain 8
    const std::uint32_t sizes = reader.read(29);
    channel.part23Length = static_cast<std::uint16_t>(sizes >> 17);
    channel.bigValues = static_cast<std::uint16_t>(sizes >> 8 & 0x1FFU);
    channel.globalGain = static_cast<std::uint8_t>(sizes & 0xFFU);
    // scalefac_compress 4 (MPEG-1) or 9 | window_switching_flag 1
    const std::uint32_t compress = reader.read(mpeg1 ? 5 : 10);
    channel.scalefacCompress = static_cast<std::uint16_t>(compress >> 1);
    channel.windowSwitching = (compress & 1U) != 0;
    const std::uint32_t block = reader.read(22);
    if (channel.windowSwitching) {
        // block_type 2 | mixed 1 | table_select 5 5 | subblock_gain 3 3 3
        channel.blockType = static_cast<std::uint8_t>(block >> 20);
        channel.mixedBlock = (block >> 19 & 1U) != 0;
        channel.tableSelect[0] = static_cast<std::uint8_t>(block >> 14 & 0x1FU);
        channel.tableSelect[1] = static_cast<std::uint8_t>(block >> 9 & 0x1FU);
        channel.subblockGain[0] = static_cast<std::uint8_t>(block >> 6 & 0x7U);
        channel.subblockGain[1] = static_cast<std::uint8_t>(block >> 3 & 0x7U);
        channel.subblockGain[2] = static_cast<std::uint8_t>(block & 0x7U);
        channel.tableSelect[2] = 0;
        channel.region0Count = 0;
        channel.region1Count = 0;
    } else {
        // table_select 5 5 5 | region0_count 4 | region1_count 3
        channel.tableSelect[0] = static_cast<std::uint8_t>(block >> 17);
        channel.tableSelect[1] = static_cast<std::uint8_t>(block >> 12 & 0x1FU);
        channel.tableSelect[2] = static_cast<std::uint8_t>(block >> 7 & 0x1FU);
        channel.region0Count = static_cast<std::uint8_t>(block >> 3 & 0xFU);
        channel.region1Count = static_cast<std::uint8_t>(block & 0x7U);
        channel.blockType = 0;
        channel.mixedBlock = false;
        channel.subblockGain = {};
    }
    // preflag 1 (MPEG-1 only) | scalefac_scale 1 | count1table_select 1
    const std::uint32_t flags = reader.read(mpeg1 ? 3 : 2);
    channel.preflag = mpeg1 && (flags >> 2 & 1U) != 0;
    channel.scalefacScale = (flags >> 1 & 1U) != 0;
    channel.count1TableB = (flags & 1U) != 0;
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

bool ReadLayer3SideInfo(Bytes frameBytes, const FrameHeader& frame, Layer3SideInfo& info) {
    const std::size_t offset = SideInfoOffset(frame);
    if (frameBytes.size() < offset + SideInfoSize(frame)) {
        return false;
    }
    const bool mpeg1 = frame.versionBits == kVersion1;
    info.granules = GranulesPerFrame(frame);
    info.channels = frame.singleChannel() ? 1 : 2;
    info.scfsi = {};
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
            ReadGranuleChannel(reader, mpeg1, info.granule[gr][ch]);
        }
    }
    return true;
}

std::optional<Layer3SideInfo> ReadLayer3SideInfo(Bytes frameBytes, const FrameHeader& frame) {
    Layer3SideInfo info;
    if (!ReadLayer3SideInfo(frameBytes, frame, info)) {
        return std::nullopt;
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
