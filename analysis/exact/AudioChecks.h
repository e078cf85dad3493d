#pragma once

#include "ByteFields.h"
#include "Crc16Arc.h"
#include "Findings.h"
#include "FrameHeader.h"
#include "GainUndo.h"
#include "LameIntegrity.h"
#include "Layer3Checks.h"
#include "ReadWindow.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quaverly::exact {

// What a file read whole is checked for beyond its frame headers: each frame's side information
// and audio data, and the audio's bytes against the LAME tag's music length and Music CRC. Fed
// by the walk in file order; what it finds goes into the findings once the walk is done.
class AudioChecks {
public:
    struct TagFrameAt {
        std::int64_t offset = 0;
        std::int64_t end = 0; // where the audio the LAME tag describes starts
        LameIntegrity lame;
    };

    // `tag` only where the LAME tag's own CRC matches: only then do its figures count.
    AudioChecks(bool thorough, const std::optional<TagFrameAt>& tag,
                const std::optional<GainUndo>& undo);

    // Bytes between the tag frame or a frame and the next frame: junk or tags, which the
    // Music CRC covers too. Read through the window, which then no longer holds what it did.
    void between(Window& window, std::int64_t from, std::int64_t to);

    // One audio frame, all of its bytes; `ticks` is where it starts to play.
    void frame(Bytes bytes, const FrameHeader& header, std::int64_t offset, std::int64_t ticks);

    // The next frame starts a stream of another kind.
    void newStream() { layer3_.restart(); }

    // What was found, given where the last whole frame ends.
    void finish(std::int64_t audioEnd, Findings& findings) const;

private:
    void damaged(std::int64_t offset, std::int64_t ticks, std::string_view what);

    Layer3Checks layer3_;
    std::optional<TagFrameAt> tag_;
    std::optional<GainUndo> undo_;
    MusicCrc asWritten_;
    MusicCrc undone_; // with the gain tool's change taken back
    std::vector<std::uint8_t> undoneFrame_;
    FrameFaults cutAtStart_;
    FrameFaults damaged_;
};

} // namespace quaverly::exact
