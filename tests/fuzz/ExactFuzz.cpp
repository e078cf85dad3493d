// libFuzzer target: the exact analysis of one whole file, the input being the file. It is put in
// an in-memory file so that the analysis reads it through the same calls as a file on disk: its
// untrusted sizes (ID3v2, APE, Lyrics3, Xing/VBRI fields, free-format distances) all come from
// the input. The file is then read once more with every read past an offset taken from the input
// failing, as on a bad sector or a share that drops, so that each read's failure is fuzzed too.
// Any broken invariant traps, so the fuzzer keeps the input; -timeout catches inputs that take
// long.

#include "ExactAnalysis.h"
#include "RepairPlan.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// The first byte no read reaches: a read that starts before it stops short of it, one that
// starts at it or past it fails. Negative while reads do not fail.
off_t gFailReadsFrom = -1;

} // namespace

// The positioned reads of the code under test come here (the link wraps them, see
// CMakeLists.txt) on their way to the system.
extern "C" ssize_t __real_pread(int descriptor, void* buffer, size_t count, off_t offset);
extern "C" ssize_t __wrap_pread(int descriptor, void* buffer, size_t count, off_t offset) {
    if (gFailReadsFrom >= 0 && count > 0) {
        if (offset >= gFailReadsFrom) {
            errno = EIO;
            return -1;
        }
        count = std::min(count, static_cast<size_t>(gFailReadsFrom - offset));
    }
    return __real_pread(descriptor, buffer, count, offset);
}

namespace {

using quaverly::ExactOutcome;
using quaverly::ExactResult;
using quaverly::FrameCountSource;

// The shortest frame any table allows: MPEG-2 Layer III at 8 kbit/s and 24 kHz.
constexpr std::int64_t kShortestFrame = 24;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckMeasured(const ExactResult& r, std::int64_t size) {
    Check(r.frames > 0 && r.streams >= 1);
    Check(r.firstFrameOffset >= 0 && r.firstFrameOffset < r.audioEnd && r.audioEnd <= size);
    Check(r.audioBytes == r.audioEnd - r.firstFrameOffset);
    Check(r.frameBytes > 0 && r.frameBytes <= r.audioBytes);
    Check(r.samples >= r.frames * 384 && r.samples <= r.frames * 1152);
    // Each frame lasts between 384 samples at 48 kHz and 1152 at 8 kHz.
    Check(r.milliseconds >= r.frames * 8 - 1 && r.milliseconds <= r.frames * 144 + 1);
    Check(r.averageBitRate >= 0);
    if (r.source == FrameCountSource::EveryFrame) {
        Check(r.frameBytes >= r.frames * kShortestFrame);
    } else {
        // A count is only taken when the audio holds that many frames of one stream.
        Check(r.streams == 1 && r.frames * kShortestFrame <= r.audioBytes);
    }
    if (r.gapless) {
        Check(r.streams == 1 && r.gapless->samples >= 0 && r.gapless->samples <= r.samples);
        Check(r.gapless->encoderDelay >= 0 && r.gapless->encoderDelay < 4096);
        Check(r.gapless->encoderPadding >= 0 && r.gapless->encoderPadding < 4096);
    }
}

// Problems come once each, in the order of their codes, and point into the file; "no-audio"
// is said exactly when nothing was measured and no other format explains it.
void CheckProblems(const ExactResult& r, std::int64_t size) {
    using quaverly::ProblemCode;
    bool explained = false;
    bool noAudio = false;
    for (std::size_t i = 0; i < r.problems.size(); ++i) {
        const quaverly::Problem& problem = r.problems[i];
        Check(i == 0 || r.problems[i - 1].code < problem.code);
        Check(problem.offset >= 0 && problem.offset <= size);
        Check(problem.count >= 0 && problem.bytes >= 0 && problem.bytes <= size + 8196);
        explained = explained || problem.code == ProblemCode::NotMpeg ||
                    problem.code == ProblemCode::Container;
        noAudio = noAudio || problem.code == ProblemCode::NoAudio;
    }
    Check(noAudio == (r.outcome == ExactOutcome::NoAudio && !explained));
}

// Frames found wrong inside are frames counted, and they play within the stream's length; a
// change the audio shows against its LAME tag is of the kind its figures say; a gain tool's
// change stands only where the audio is otherwise the encoder's.
void CheckDeeperFindings(const ExactResult& r) {
    using quaverly::ProblemCode;
    for (const quaverly::Problem& problem : r.problems) {
        if (problem.code == ProblemCode::CutAtStart || problem.code == ProblemCode::AudioDamaged) {
            Check(r.outcome == ExactOutcome::Measured);
            Check(problem.count >= 1 && problem.count <= r.frames);
            Check(problem.atMilliseconds >= 0 && problem.atMilliseconds <= r.milliseconds);
            Check(problem.offset >= r.firstFrameOffset && problem.offset < r.audioEnd);
            Check(problem.code == ProblemCode::CutAtStart || !problem.what.empty());
        }
        if (problem.code == ProblemCode::AudioChanged) {
            const std::string_view kind = problem.expected < problem.found   ? "longer"
                                          : problem.expected > problem.found ? "shorter"
                                                                             : "changed";
            Check(problem.what == kind && problem.expected >= 0 && problem.found >= 0);
            Check(!r.gainChange);
        }
    }
}

// Reading the whole file and decoding every granule's code words only ever adds findings: it
// measures the same audio as a walk over the whole file.
void CheckWholeAndThorough(const ExactResult& whole, const ExactResult& thorough) {
    Check(whole.outcome == thorough.outcome && whole.frames == thorough.frames &&
          whole.ticks == thorough.ticks && whole.extent == quaverly::ReadExtent::Whole &&
          thorough.extent == quaverly::ReadExtent::Whole);
    std::size_t at = 0;
    for (const quaverly::Problem& problem : whole.problems) {
        while (at < thorough.problems.size() && thorough.problems[at].code != problem.code) {
            ++at;
        }
        Check(at < thorough.problems.size());
    }
}

// A repair keeps the file's bytes in order: every piece copied lies in the file after the one
// before, and what it writes is the file less what it removes, plus the frame it puts in; it
// says it mends only what it writes.
void CheckRepair(const ExactResult& r, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> tagFrame;
    if (r.layout && r.layout->xing) {
        const quaverly::XingFields& xing = *r.layout->xing;
        Check(xing.offset >= 0 && xing.offset + xing.length <= static_cast<std::int64_t>(size));
        tagFrame.assign(data + xing.offset, data + xing.offset + xing.length);
    }
    const quaverly::RepairPlan plan =
        quaverly::PlanRepair(r, tagFrame, static_cast<std::int64_t>(size));
    std::int64_t at = 0;
    std::int64_t written = 0;
    std::int64_t inserted = 0;
    for (const quaverly::RepairPiece& piece : plan.pieces) {
        Check(piece.copy.from >= at && piece.copy.to >= piece.copy.from &&
              piece.copy.to <= static_cast<std::int64_t>(size));
        const bool replaces = !piece.bytes.empty() && piece.copy.to > piece.copy.from;
        Check(!replaces || static_cast<std::int64_t>(piece.bytes.size()) == piece.copy.size());
        if (!piece.bytes.empty() && piece.copy.size() == 0) {
            inserted += static_cast<std::int64_t>(piece.bytes.size());
        }
        written +=
            piece.bytes.empty() ? piece.copy.size() : static_cast<std::int64_t>(piece.bytes.size());
        at = piece.copy.to;
    }
    // A file not measured has no plan to write: no pieces.
    Check(plan.pieces.empty() ||
          written == static_cast<std::int64_t>(size) - plan.removedBytes + inserted);
    Check(plan.writes() || plan.mended.empty());
}

// Reads that fail past an offset of the input's last four bytes: the analysis says the file could
// not be read, with the system's reason and no finding, or it never read that far and says what
// it said with every read whole. The first read is at the start: failing there, it always shows.
void CheckFailingReads(quaverly::ExactAnalysis& analysis, const std::string& path,
                       const std::uint8_t* data, std::size_t size, const ExactResult& result,
                       const ExactResult& whole) {
    if (size < 4) {
        return;
    }
    const std::uint32_t last = std::uint32_t{data[size - 4]} | std::uint32_t{data[size - 3]} << 8 |
                               std::uint32_t{data[size - 2]} << 16 |
                               std::uint32_t{data[size - 1]} << 24;
    const bool wholeFile = (last & 1) != 0;
    gFailReadsFrom = static_cast<off_t>(last % (size + 1));
    const ExactResult failing = analysis.analyse(path, {.wholeFile = wholeFile});
    const off_t from = gFailReadsFrom;
    gFailReadsFrom = -1;
    if (!failing.readError.empty()) {
        Check(failing.outcome == ExactOutcome::CannotRead);
        Check(failing.frames == 0 && failing.problems.empty() && !failing.layout);
        return;
    }
    Check(from > 0);
    const ExactResult& unfailed = wholeFile ? whole : result;
    Check(failing.outcome == unfailed.outcome && failing.frames == unfailed.frames &&
          failing.ticks == unfailed.ticks && failing.problems.size() == unfailed.problems.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int descriptor = memfd_create("quaverly-exact-fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    static quaverly::ExactAnalysis analysis; // re-used, as a batch run re-uses its one analysis
    Check(descriptor >= 0);
    Check(ftruncate(descriptor, 0) == 0);
    Check(size == 0 || pwrite(descriptor, data, size, 0) == static_cast<ssize_t>(size));

    const ExactResult result = analysis.analyse(path);
    Check(result.outcome != ExactOutcome::CannotRead);
    CheckProblems(result, static_cast<std::int64_t>(size));
    const ExactResult whole = analysis.analyse(path, {.wholeFile = true, .thorough = false});
    const ExactResult thorough =
        analysis.analyse(path, {.wholeFile = true, .thorough = true, .layout = true});
    for (const ExactResult* each : {&result, &whole, &thorough}) {
        CheckProblems(*each, static_cast<std::int64_t>(size));
        CheckDeeperFindings(*each);
    }
    CheckWholeAndThorough(whole, thorough);
    CheckRepair(thorough, data, size);
    CheckFailingReads(analysis, path, data, size, result, whole);
    if (result.extent == quaverly::ReadExtent::Whole) {
        Check(result.frames == whole.frames && result.ticks == whole.ticks &&
              result.problems.size() == whole.problems.size());
    }
    if (result.outcome == ExactOutcome::NoAudio) {
        Check(result.frames == 0 && result.milliseconds == 0);
        return 0;
    }
    CheckMeasured(result, static_cast<std::int64_t>(size));
    return 0;
}
