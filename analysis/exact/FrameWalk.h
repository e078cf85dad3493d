#pragma once

#include "Findings.h"
#include "FrameHeader.h"
#include "Located.h"
#include "ReadWindow.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quaverly::exact {

class AudioChecks;

// Free-format headers by stream, recorded by one forward scan: a free-format frame's length
// is the distance to a later header of its stream, and looking that up must not scan the same
// bytes again for every candidate.
class FreeFormatSyncs {
public:
    static constexpr std::size_t kMostTried = 3;
    struct Nearest {
        std::array<std::int64_t, kMostTried> positions{};
        std::size_t count = 0;
    };

    // The first few positions in [from, upTo] of free-format headers of the frame's stream.
    // Older positions are dropped for good: `from` must never go back.
    [[nodiscard]] Nearest after(Window& window, const FrameHeader& frame, std::int64_t from,
                                std::int64_t upTo, std::int64_t end);

private:
    static constexpr std::size_t kStreams = 64; // version, layer and rate index
    void scanTo(Window& window, std::int64_t upTo, std::int64_t end);
    void record(std::size_t stream, std::int64_t position);

    std::int64_t scanned_ = 0;
    std::vector<std::int64_t> positions_[kStreams];
    std::size_t dropped_[kStreams] = {};
};

// Searches the audio range for confirmed frames of any stream, skipping ID3v2 tags on the way:
// no frame is ever taken from inside a tag. The work is linear in the bytes searched.
class FrameSearch {
public:
    FrameSearch(Window& window, std::int64_t end) : window_(window), end_(end) {}

    // The first confirmed frame at or after `from`; `from` never goes back between calls.
    [[nodiscard]] std::optional<Located> find(std::int64_t from);

    [[nodiscard]] Window& window() { return window_; }
    [[nodiscard]] std::int64_t end() const { return end_; }

    // The ID3v2 tags the searches passed over since the last call.
    [[nodiscard]] Tally takeSkippedTags();

private:
    // The frame whose header stands at the offset, when the next frame starts where its length
    // says (or the audio ends there).
    [[nodiscard]] std::optional<Located> confirm(std::int64_t offset, const FrameHeader& frame);
    [[nodiscard]] std::optional<std::int64_t> freeFormatLength(std::int64_t offset,
                                                               const FrameHeader& frame);
    [[nodiscard]] bool streamGoesOnAt(std::int64_t next, const FrameHeader& first);
    [[nodiscard]] std::int64_t pastTag(std::int64_t tag);

    Window& window_;
    std::int64_t end_;
    // The next 0xFF byte and the next "I" (of "ID3") at or after the search's offset: no byte is
    // looked at twice, however the candidates fare.
    std::int64_t nextSync_ = -1;
    std::int64_t nextTag_ = -1;
    std::optional<FreeFormatSyncs> freeFormat_; // made when the first free-format header shows
    Tally skippedTags_;
};

// What a walk over the audio found.
struct Walked {
    std::optional<Located> firstAudio; // the first frame counted
    std::int64_t frames = 0;
    std::int64_t samples = 0;
    std::int64_t ticks = 0;      // play time in ticks of kTicksPerSecond
    std::int64_t frameBytes = 0; // the bytes of the frames counted
    std::int64_t end = 0;        // where the last whole frame ends, tag frames included
    std::bitset<kStreamKinds> kinds;
    // Files joined after the first whose stream is of a kind met before: each starts with its
    // own Xing/Info/VBRI frame.
    std::int32_t laterFiles = 0;
};

// Walks every frame from `first` to the end of the audio range and adds up each frame's own
// play time. A header of the current stream is taken as it comes; any other header must be
// confirmed by the next, and may start a new stream; bytes that are no frame start a search.
// A Xing/Info/VBRI frame holds no audio and is passed over, but starts another file joined
// after the first: another stream. A last frame cut short is not counted. What it meets on the
// way that a clean file does not have goes into `findings`. With `checks`, every audio frame and
// every byte between frames goes through them too.
[[nodiscard]] Walked WalkFrames(FrameSearch& search, const Located& first, Findings& findings,
                                AudioChecks* checks = nullptr);

} // namespace quaverly::exact
