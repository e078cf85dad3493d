#pragma once

#include "ExactAnalysis.h"
#include "FrameWalk.h"
#include "ReadWindow.h"

#include <cstdint>
#include <optional>

namespace quaverly::exact {

// What a Xing/Info/VBRI frame tells.
struct TagFrame {
    FrameCountSource source = FrameCountSource::EveryFrame;
    std::optional<std::int64_t> frames;
    std::optional<GaplessLength> gapless; // delay and padding only
};

// The Xing/Info frame (with its LAME tag) or the VBRI frame, when the first frame is one.
[[nodiscard]] std::optional<TagFrame> ReadTagFrame(Window& window, const Located& frame);

} // namespace quaverly::exact
