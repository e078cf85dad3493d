#pragma once

#include "ExactResult.h"
#include "FrameHeader.h"
#include "LameIntegrity.h"
#include "Located.h"
#include "ReadWindow.h"

#include <cstdint>
#include <optional>

namespace quaverly::exact {

// What a Xing/Info/VBRI frame tells.
struct TagFrame {
    FrameCountSource source = FrameCountSource::EveryFrame;
    std::optional<std::int64_t> frames;
    std::optional<std::int64_t> bytes;    // the stream's bytes, where the frame gives them
    std::optional<GaplessLength> gapless; // delay and padding only; none from an altered tag
    std::optional<LameIntegrity> lame;    // for a LAME tag (LAME's, or FFmpeg's "Lavf"/"Lavc")
    std::optional<XingFields> fields;     // of a Xing or Info frame
};

// The Xing/Info frame (with its LAME tag) or the VBRI frame, when the frame is one.
[[nodiscard]] std::optional<TagFrame> ReadTagFrame(Window& window, const Located& frame);

// The LAME tag CRC of the tag frame's bytes whose field stands at `field`: of the bytes before
// it, as LAME sums them, or of the first 190 with the field zero, as FFmpeg's muxer does.
[[nodiscard]] std::uint16_t LameTagCrc(Bytes frameBytes, std::size_t field, bool fixedSpanRule);

// True when the frame, whose bytes start the span, is a Xing/Info/VBRI frame: it holds no
// audio. Cheap enough for every frame of a walk.
[[nodiscard]] bool IsTagFrame(Bytes frameBytes, const FrameHeader& frame, std::int64_t length);

} // namespace quaverly::exact
