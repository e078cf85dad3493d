#pragma once

#include "ExactResult.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quaverly::exact {

// Occurrences of one kind: how many, how many bytes, and where the first one is.
struct Tally {
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    std::int64_t first = 0;

    void add(std::int64_t offset, std::int64_t size = 0) {
        if (count++ == 0) {
            first = offset;
        }
        bytes += size;
    }

    void merge(const Tally& other) {
        if (other.count == 0) {
            return;
        }
        if (count == 0) {
            first = other.first;
        }
        count += other.count;
        bytes += other.bytes;
    }
};

// Frames found wrong inside, the first with where it plays and what is wrong with it.
struct FrameFaults {
    Tally tally;
    std::int64_t firstTicks = 0;
    std::string_view what; // static text

    void merge(const FrameFaults& other) {
        if (tally.count == 0 && other.tally.count > 0) {
            firstTicks = other.firstTicks;
            what = other.what;
        }
        tally.merge(other.tally);
    }
};

// A problem of the code at the offset; the caller sets the other fields it gives.
[[nodiscard]] inline Problem ProblemAt(ProblemCode code, std::int64_t offset = 0) {
    Problem problem;
    problem.code = code;
    problem.offset = offset;
    return problem;
}

// What the analysis met on its way that a clean file does not have. Gathered as it reads, so
// that finding it costs no read of its own; turned into problems once the analysis is done.
struct Findings {
    Tally junkBeforeAudio;
    Tally junkInAudio;
    Tally junkAfterAudio;
    Tally tagsInAudio;
    Tally crcFailures;
    std::int64_t crcChecked = 0;
    Tally reservedEmphasis;
    bool bitRateVaries = false;
    std::int64_t secondStreamAt = -1;
    std::optional<Problem> truncated;
    std::optional<Problem> countMismatch;
    std::optional<Problem> tagSizeWrong;
    std::optional<Problem> format; // not-mpeg or container
    FrameFaults cutAtStart;
    FrameFaults audioDamaged;
    std::optional<Problem> infoTagDamaged;
    std::optional<Problem> audioChanged;
    std::optional<GainChange> gainChange; // the audio is the encoder's but for a gain tool's change
    AudioLayout* layout = nullptr;        // where the parts lie, when the caller asked for it

    // Bytes of neither frame nor tag; `amongTags` where tags lie in the same gap.
    void junk(std::int64_t from, std::int64_t to, bool amongTags) {
        if (layout == nullptr) {
            return;
        }
        if (amongTags || layout->removable.size() >= kMostRemovableSpans) {
            layout->junkKept = true;
        } else {
            layout->removable.push_back({from, to});
        }
    }
    // A repair keeps track of this many gaps at most: a file of more is no file to mend.
    static constexpr std::size_t kMostRemovableSpans = 1 << 16;

    // The problems, in the order of their codes. `result` gives the stream count and outcome.
    [[nodiscard]] std::vector<Problem> problems(const ExactResult& result,
                                                bool countGivenByXingOrVbri) const;
};

} // namespace quaverly::exact
