#pragma once

#include "ExactResult.h"
#include "FrameHeader.h"
#include "FrameWalk.h"
#include "ReadWindow.h"

#include <cstdint>
#include <optional>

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

// What a Xing/Info/VBRI frame tells.
struct TagFrame {
    FrameCountSource source = FrameCountSource::EveryFrame;
    std::optional<std::int64_t> frames;
    std::optional<std::int64_t> bytes;    // the stream's bytes, where the frame gives them
    std::optional<GaplessLength> gapless; // delay and padding only; none from an altered tag
    std::optional<LameIntegrity> lame;    // for a LAME tag (LAME's, or FFmpeg's "Lavf"/"Lavc")
};

// The Xing/Info frame (with its LAME tag) or the VBRI frame, when the frame is one.
[[nodiscard]] std::optional<TagFrame> ReadTagFrame(Window& window, const Located& frame);

// True when the frame, whose bytes start the span, is a Xing/Info/VBRI frame: it holds no
// audio. Cheap enough for every frame of a walk.
[[nodiscard]] bool IsTagFrame(Bytes frameBytes, const FrameHeader& frame, std::int64_t length);

} // namespace quaverly::exact
