#include "FileRepair.h"

#include "Crc16Arc.h"
#include "InputFile.h"
#include "SafeReplace.h"

#include <algorithm>

namespace quaverly {
namespace {

using Kind = RepairOutcome::Kind;
using exact::Bytes;

std::vector<std::uint8_t> ReadSpan(InputFile& file, ByteSpan span) {
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::max<std::int64_t>(span.size(), 0)));
    bytes.resize(file.readAt(span.from, bytes));
    return bytes;
}

// Whether two files hold the same bytes in the two spans: the tags at either end, which a
// repair never touches.
bool SameBytes(const std::string& a, ByteSpan inA, const std::string& b, ByteSpan inB) {
    InputFile first;
    InputFile second;
    if (inA.size() != inB.size() || !first.open(a) || !second.open(b)) {
        return false;
    }
    constexpr std::int64_t kPiece = 1 << 16;
    for (std::int64_t at = 0; at < inA.size(); at += kPiece) {
        const std::int64_t size = std::min(kPiece, inA.size() - at);
        const auto one = ReadSpan(first, {inA.from + at, inA.from + at + size});
        const auto two = ReadSpan(second, {inB.from + at, inB.from + at + size});
        if (one.size() != static_cast<std::size_t>(size) || one != two) {
            return false;
        }
    }
    return true;
}

// The repaired file as it must be: measured, its frames the input's byte for byte and in order,
// its tags at either end the input's, and no problem but those the repair leaves.
bool Verified(const std::string& name, const ExactResult& input, std::int64_t inputBytes,
              const std::string& repaired, const ExactOptions& analysis, const RepairPlan& plan,
              std::vector<ProblemCode>& after) {
    InputFile file; // one open for the analysis and the length
    const ExactResult output =
        file.open(repaired) ? ExactAnalysis().analyse(file, analysis) : ExactResult{};
    const std::optional<std::int64_t> outputBytes = file.length();
    file.close();
    if (output.outcome != ExactOutcome::Measured || !output.layout || !input.layout ||
        !outputBytes) {
        return false;
    }
    after.clear();
    for (const Problem& problem : output.problems) {
        if (std::find(plan.left.begin(), plan.left.end(), problem.code) == plan.left.end()) {
            return false; // a problem the input did not have, or one the repair was to mend
        }
        after.push_back(problem.code);
    }
    const AudioLayout& in = *input.layout;
    const AudioLayout& out = *output.layout;
    return output.frames == input.frames && out.frameDigest == in.frameDigest &&
           SameBytes(name, {0, in.audioStart}, repaired, {0, out.audioStart}) &&
           SameBytes(name, {in.audioEnd, inputBytes}, repaired, {out.audioEnd, *outputBytes});
}

// Whether the audio as the repair leaves it is what the LAME tag says the encoder wrote: the
// music length and Music CRC of the bytes from the tag frame to the last frame's end. What a
// dry run can tell without writing; a gain tool's change is not taken back here.
bool MatchesItsLameTag(const std::string& name, const ExactResult& exact, const RepairPlan& plan) {
    const AudioLayout& layout = *exact.layout;
    if (!layout.xing || !layout.xing->lameCrcs || layout.partialFrame) {
        return false;
    }
    const XingFields& xing = *layout.xing;
    const std::int64_t end = xing.offset + xing.musicLength; // in the repaired file
    std::int64_t at = 0;
    exact::MusicCrc crc;
    InputFile input;
    const bool read = input.open(name) && WriteRepair(input, plan, [&](Bytes bytes) {
                          const std::int64_t from = std::max(at, xing.offset + xing.length);
                          const std::int64_t to =
                              std::min(at + static_cast<std::int64_t>(bytes.size()), end);
                          if (from < to) {
                              crc.add(bytes.subspan(static_cast<std::size_t>(from - at),
                                                    static_cast<std::size_t>(to - from)));
                          }
                          at += static_cast<std::int64_t>(bytes.size());
                          return true;
                      });
    return read && plan.lastFrameEnd == end && crc.bytes() == xing.musicLength - xing.length &&
           crc.value() == xing.musicCrc;
}

} // namespace

RepairOutcome RepairFile(const std::string& name, const ExactResult& exact,
                         const std::optional<FileIdentity>& identity, std::int64_t fileBytes,
                         const ExactOptions& analysis, const RepairOptions& options) {
    RepairOutcome outcome;
    if (exact.outcome == ExactOutcome::CannotRead || !identity) {
        outcome.kind = Kind::Failed;
        outcome.failure = "it cannot be read";
        return outcome;
    }
    if (exact.problems.empty()) {
        return outcome;
    }
    std::vector<std::uint8_t> tagFrame;
    if (exact.layout && exact.layout->xing) {
        InputFile file;
        const XingFields& xing = *exact.layout->xing;
        if (file.open(name)) {
            tagFrame = ReadSpan(file, {xing.offset, xing.offset + xing.length});
        }
    }
    outcome.plan = PlanRepair(exact, tagFrame, fileBytes);
    outcome.after = outcome.plan.left;
    if (!outcome.plan.writes()) {
        outcome.kind = Kind::CannotMend;
        return outcome;
    }
    if (options.dryRun) {
        outcome.kind = Kind::WouldMend;
        // The one finding a repair can explain away: audio the junk made differ from its tag.
        if (MatchesItsLameTag(name, exact, outcome.plan)) {
            std::erase(outcome.after, ProblemCode::AudioChanged);
        }
        return outcome;
    }
    static_cast<void>(RemoveLeftoversOf(name));
    const auto write = [&](WriteSink& sink) {
        InputFile input; // closed before the new file takes its place
        return input.open(name) && WriteRepair(input, outcome.plan, [&sink](exact::Bytes bytes) {
                   return sink.write(bytes);
               });
    };
    const auto verify = [&](const std::string& repaired) {
        return Verified(name, exact, fileBytes, repaired, analysis, outcome.plan, outcome.after);
    };
    const SafeReplaceOutcome replaced =
        ReplaceSafely(name, *identity, write, verify, {.keepBackup = options.backup});
    if (!replaced.replaced) {
        outcome.kind = Kind::Failed;
        outcome.failure = replaced.failure;
        outcome.after = outcome.plan.left;
        return outcome;
    }
    outcome.kind = Kind::Mended;
    outcome.backupName = replaced.backupName;
    return outcome;
}

} // namespace quaverly
