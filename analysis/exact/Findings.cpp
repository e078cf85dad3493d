/*
 * Turns what the frame walk and other checks gathered in a Findings into the list of problems a
 * caller sees. Tallies and frame faults become problems only when their count is above zero,
 * optional problems are copied when set, and a few depend on the result or on another finding. The
 * list is built in any convenient order and then sorted by code, so the order of the enumerators
 * in ProblemCode decides what is reported first.
 */
#include "Findings.h"

#include "FrameHeader.h"
#include "Rounding.h"

#include <algorithm>

namespace quaverly::exact {
namespace {

void AddTally(std::vector<Problem>& problems, ProblemCode code, const Tally& tally) {
    if (tally.count > 0) {
        Problem problem = ProblemAt(code, tally.first);
        problem.count = tally.count;
        problem.bytes = tally.bytes;
        problems.push_back(problem);
    }
}

// The problem is placed twice, by byte offset and by play time: a first fault after one
// 1152-sample frame at 44.1 kHz has 368640 ticks, about 26 ms.
void AddFaults(std::vector<Problem>& problems, ProblemCode code, const FrameFaults& faults) {
    if (faults.tally.count > 0) {
        Problem problem = ProblemAt(code, faults.tally.first);
        problem.count = faults.tally.count;
        problem.what = faults.what;
        problem.atMilliseconds = ScaleRounded(faults.firstTicks, 1000, kTicksPerSecond);
        problems.push_back(problem);
    }
}

void AddIf(std::vector<Problem>& problems, const std::optional<Problem>& problem) {
    if (problem) {
        problems.push_back(*problem);
    }
}

} // namespace

std::vector<Problem> Findings::problems(const ExactResult& result,
                                        bool countGivenByXingOrVbri) const {
    std::vector<Problem> found;
    AddIf(found, truncated);
    AddTally(found, ProblemCode::JunkBeforeAudio, junkBeforeAudio);
    AddTally(found, ProblemCode::JunkInAudio, junkInAudio);
    AddTally(found, ProblemCode::JunkAfterAudio, junkAfterAudio);
    AddIf(found, countMismatch);
    AddFaults(found, ProblemCode::CutAtStart, cutAtStart);
    AddIf(found, infoTagDamaged);
    AddIf(found, audioChanged);
    AddFaults(found, ProblemCode::AudioDamaged, audioDamaged);
    // Varying bit rates count as a problem only when no Xing or VBRI header gives the frame count.
    if (bitRateVaries && !countGivenByXingOrVbri) {
        found.push_back(ProblemAt(ProblemCode::VbrWithoutHeader));
    }
    if (result.streams > 1) {
        Problem& streams =
            found.emplace_back(ProblemAt(ProblemCode::SeveralStreams, secondStreamAt));
        streams.count = result.streams;
    }
    AddTally(found, ProblemCode::TagInAudio, tagsInAudio);
    AddIf(found, tagSizeWrong);
    if (crcFailures.count > 0) {
        Problem& crc = found.emplace_back(ProblemAt(ProblemCode::CrcMismatch, crcFailures.first));
        crc.count = crcFailures.count;
        // Here `found` holds how many CRCs were checked, so that the failures can be read against
        // it.
        crc.found = crcChecked;
    }
    if (reservedEmphasis.count > 0) {
        Problem& reserved =
            found.emplace_back(ProblemAt(ProblemCode::ReservedField, reservedEmphasis.first));
        reserved.count = reservedEmphasis.count;
        reserved.what = "emphasis";
    }
    const bool explained = format.has_value(); // another format, or frames the container cut
    if (result.outcome == ExactOutcome::NoAudio && !explained) {
        found.push_back(ProblemAt(ProblemCode::NoAudio));
    }
    AddIf(found, format);
    // Stable, so problems of equal code keep the order they were added in.
    std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) {
        return static_cast<int>(a.code) < static_cast<int>(b.code);
    });
    return found;
}

} // namespace quaverly::exact
