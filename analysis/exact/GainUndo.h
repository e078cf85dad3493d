#pragma once

#include "ByteFields.h"
#include "FrameHeader.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quaverly::exact {

// The change that takes back what a gain tool (mp3gain, aacgain) did to every frame's
// global_gain, in steps of 1.5 dB: for the left channel (channel 0) and the right (channel 1).
struct GainUndo {
    int left = 0;
    int right = 0;
    bool wrapped = false; // the tool let values wrap around 0..255 rather than stop at the ends
};

// The tool's MP3GAIN_UNDO value: "-002,-002,N" (left, right, then Y when it wrapped).
[[nodiscard]] std::optional<GainUndo> ParseGainUndo(std::string_view value);

// The Layer III frame as its encoder wrote it: the undo added to the global_gain of every
// granule and channel. A value standing at the end the tool moved it to (255 after a raise,
// 0 after a cut) may have been stopped there and is left as it is. A protected frame gets the
// CRC of its restored side information. Other frames, and frames too short for their side
// information, are copied as they are. `out` keeps its storage from frame to frame.
void UndoGain(Bytes frame, const FrameHeader& header, const GainUndo& undo,
              std::vector<std::uint8_t>& out);

} // namespace quaverly::exact
