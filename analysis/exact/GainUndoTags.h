#pragma once

#include "BlockSource.h"
#include "GainUndo.h"

#include <cstdint>
#include <optional>

namespace quaverly::exact {

// The undo value a gain tool (mp3gain, aacgain) left beside the audio: an MP3GAIN_UNDO item of
// an APE tag among those after `audioEnd`, or an MP3GAIN_UNDO user text of an ID3v2 tag before
// `audioStart`. Tags larger than a picture's worth are not read. Fails quietly: nothing.
[[nodiscard]] std::optional<GainUndo> FindGainUndo(BlockSource& file, std::int64_t audioStart,
                                                   std::int64_t audioEnd, std::int64_t length);

} // namespace quaverly::exact
