#pragma once

#include "FrameHeader.h"
#include "ReadWindow.h"

#include <cstdint>
#include <optional>

namespace quaverly::exact {

// A frame that passed the test of the next header.
struct Located {
    std::int64_t offset = 0;
    FrameHeader frame;
    std::int64_t length = 0;
    std::int64_t freeFormatLength = 0; // unpadded, for a free-format stream
};

// The first confirmed frame at or after `from`; with `first`, only one of that stream.
[[nodiscard]] std::optional<Located> FindFrame(Window& window, std::int64_t from, std::int64_t end,
                                               const std::optional<FrameHeader>& first);

// Counts the frames of the stream from the first one to the end of the audio range. A
// header that does not fit the stream starts a search for the next confirmed frame; a last
// frame cut short is not counted.
[[nodiscard]] std::int64_t CountFrames(Window& window, const Located& first, std::int64_t end);

} // namespace quaverly::exact
