#pragma once

#include <cstdint>

namespace quaverly::exact {

// What a LAME tag says of the encoder's output, and whether the tag itself is as written.
struct LameIntegrity {
    // NotCarried: a tag of LAME before 3.90, or FFmpeg's older layout, which hold no CRCs.
    enum class TagCrc { NotCarried, Matches, Fails };
    TagCrc tagCrc = TagCrc::NotCarried;
    // Matched only as FFmpeg's muxer sums it: the frame's first 190 bytes with the tag-CRC
    // field still zero. LAME sums the bytes before the field; for MPEG-1 stereo the two agree.
    bool fixedSpanRule = false;
    // Both only as the encoder wrote them, so to be trusted when the tag CRC matches.
    std::int64_t musicLength = 0; // the tag frame's and the audio's bytes
    std::uint16_t musicCrc = 0;   // CRC-16/ARC from after the tag frame to the last frame's end
};

} // namespace quaverly::exact
