#pragma once

#include "ExactResult.h"
#include "ReadWindow.h"

#include <cstdint>
#include <optional>

namespace quaverly::exact {

// What the first bytes of the file say it is, when it is not plain MPEG audio.
struct OtherFormat {
    Problem problem; // not-mpeg or container, naming the format
    // Where the MPEG audio lies inside a container whose frames are whole; nothing for another
    // format, or for a container whose packets cut the frames.
    std::optional<std::int64_t> audioStart;
    std::int64_t audioEnd = 0;
};

// Recognises the formats a file named *.mp3 most often turns out to be: RIFF WAVE and RMP3,
// FLAC, Ogg, MP4/M4A, AAC ADTS and the MPEG transport stream. `start` is where the tags at the
// start end.
[[nodiscard]] std::optional<OtherFormat> RecogniseOtherFormat(Window& window, std::int64_t start,
                                                              std::int64_t length);

} // namespace quaverly::exact
