#include "RepairPlan.h"

#include "BlockSource.h"
#include "TagFrames.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quaverly {
namespace {

using exact::Bytes;

// Where the LAME tag keeps delay and padding (12 bits each) and its own CRC, from its start.
constexpr std::size_t kLameDelayPadding = 21;
constexpr std::size_t kLameTagCrc = 34;
constexpr std::size_t kTocEntries = 100;
constexpr std::int64_t kLargestTocEntry = 255;

bool Has(const ExactResult& analysis, ProblemCode code) {
    return std::any_of(analysis.problems.begin(), analysis.problems.end(),
                       [code](const Problem& problem) { return problem.code == code; });
}

// The bytes removed before `at`: no removed span straddles a frame's first byte.
std::int64_t RemovedBefore(const std::vector<ByteSpan>& removed, std::int64_t at) {
    std::int64_t bytes = 0;
    for (const ByteSpan& span : removed) {
        if (span.to <= at) {
            bytes += span.size();
        }
    }
    return bytes;
}

std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return exact::BigEndian32(Bytes(bytes).subspan(at, 4));
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value,
                  std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    }
}

// The counts of a tag frame that the repaired audio bears out: its frames, and its bytes with or
// without the tag frame, as writers differ.
bool CountsHold(const std::vector<std::uint8_t>& frame, const XingFields& xing, std::int64_t frames,
                std::int64_t bytes) {
    const auto tagFrames = static_cast<std::int64_t>(ReadBigEndian32(frame, *xing.framesAt));
    const auto tagBytes = static_cast<std::int64_t>(ReadBigEndian32(frame, *xing.bytesAt));
    return tagFrames == frames && (tagBytes == bytes || tagBytes == bytes - xing.length);
}

// The seek table: for each percent of the frames, where its frame starts, in 256ths of the
// bytes from the tag frame on.
std::array<std::uint8_t, kTocEntries> Toc(const XingFields& xing, const AudioLayout& layout,
                                          const std::vector<ByteSpan>& removed,
                                          std::int64_t bytes) {
    std::array<std::uint8_t, kTocEntries> toc{};
    const auto frames = layout.frameOffsets.size();
    const std::int64_t tagAt = xing.offset - RemovedBefore(removed, xing.offset);
    for (std::size_t i = 0; i < kTocEntries; ++i) {
        const std::int64_t offset = layout.frameOffsets[i * frames / kTocEntries];
        const std::int64_t at = offset - RemovedBefore(removed, offset) - tagAt;
        toc[i] =
            static_cast<std::uint8_t>(std::min(kLargestTocEntry, 256 * at / bytes)); // truncated
    }
    return toc;
}

// A seek table that still points where the frames are: LAME sums each frame's nominal rate, so
// its entries stray from the frames' true places by a few 256ths in a short file, never more.
bool TocHolds(Bytes toc, const std::array<std::uint8_t, kTocEntries>& truth) {
    constexpr int kStray = 8;
    for (std::size_t i = 0; i < kTocEntries; ++i) {
        if (std::abs(int{toc[i]} - int{truth[i]}) > kStray || (i > 0 && toc[i] < toc[i - 1])) {
            return false;
        }
    }
    return true;
}

// The tag frame with its counts, seek table and padding as the repaired audio has them, and
// its LAME tag CRC made anew by the rule it was written with.
struct TagFrameRewrite {
    std::vector<std::uint8_t> bytes;
    std::vector<FieldChange> changes;
};
TagFrameRewrite RewriteTagFrame(Bytes input, const XingFields& xing, const AudioLayout& layout,
                                const std::vector<ByteSpan>& removed, std::int64_t frames,
                                std::int64_t bytes, bool counts, bool clearPadding) {
    TagFrameRewrite rewrite{std::vector<std::uint8_t>(input.begin(), input.end()), {}};
    std::vector<std::uint8_t>& frame = rewrite.bytes;
    if (counts) {
        for (const auto& [field, at, value] :
             {std::tuple{std::string_view("frames"), *xing.framesAt, frames},
              std::tuple{std::string_view("bytes"), *xing.bytesAt, bytes}}) {
            const std::int64_t before = ReadBigEndian32(frame, at);
            if (before != value) {
                PutBigEndian(frame, at, static_cast<std::uint32_t>(value), 4);
                rewrite.changes.push_back({field, before, value});
            }
        }
        if (xing.tocAt && !layout.frameOffsets.empty() && bytes > 0) {
            const auto toc = Toc(xing, layout, removed, bytes);
            if (!TocHolds(Bytes(frame).subspan(*xing.tocAt, kTocEntries), toc)) {
                std::copy(toc.begin(), toc.end(),
                          frame.begin() + static_cast<std::ptrdiff_t>(*xing.tocAt));
                rewrite.changes.push_back({"seek table", 0, 0});
            }
        }
    }
    if (clearPadding && xing.lameAt) {
        // three bytes: DDDDDDDD DDDDPPPP PPPPPPPP  (D delay, P padding)
        const std::size_t at = *xing.lameAt + kLameDelayPadding;
        const std::int64_t padding = (frame[at + 1] & 0x0F) << 8 | frame[at + 2];
        if (padding != 0) {
            frame[at + 1] = static_cast<std::uint8_t>(frame[at + 1] & 0xF0);
            frame[at + 2] = 0;
            rewrite.changes.push_back({"padding", padding, 0});
        }
    }
    if (!rewrite.changes.empty() && xing.lameAt && xing.lameCrcs) {
        const std::size_t field = *xing.lameAt + kLameTagCrc;
        PutBigEndian(frame, field, exact::LameTagCrc(frame, field, xing.fixedSpanRule), 2);
    }
    return rewrite;
}

// The file as the spans removed and the tag frame rewritten leave it.
std::vector<RepairPiece> Pieces(const std::vector<ByteSpan>& removed,
                                const std::optional<XingFields>& xing,
                                std::vector<std::uint8_t> tagFrame, std::int64_t length) {
    std::vector<RepairPiece> pieces;
    std::int64_t at = 0;
    const auto copyTo = [&](std::int64_t to) {
        if (to > at) {
            pieces.push_back({{at, to}, {}});
        }
        at = std::max(at, to);
    };
    bool tagFrameDone = !xing || tagFrame.empty();
    const auto tagFrameBefore = [&](std::int64_t limit) {
        if (!tagFrameDone && xing->offset >= at && xing->offset < limit) {
            copyTo(xing->offset);
            pieces.push_back({{xing->offset, xing->offset + xing->length}, std::move(tagFrame)});
            at = xing->offset + xing->length;
            tagFrameDone = true;
        }
    };
    for (const ByteSpan& span : removed) {
        tagFrameBefore(span.from);
        copyTo(span.from);
        at = span.to;
    }
    tagFrameBefore(length);
    copyTo(length);
    return pieces;
}

} // namespace

RepairPlan PlanRepair(const ExactResult& analysis, Bytes tagFrame, std::int64_t fileLength) {
    RepairPlan plan;
    for (const Problem& problem : analysis.problems) {
        plan.left.push_back(problem.code);
    }
    if (analysis.outcome != ExactOutcome::Measured || !analysis.layout) {
        return plan;
    }
    const AudioLayout& layout = *analysis.layout;
    std::vector<ProblemCode> mended;
    std::vector<ByteSpan> removed;
    if (!layout.junkKept) {
        removed = layout.removable;
        for (const ProblemCode code : {ProblemCode::JunkBeforeAudio, ProblemCode::JunkInAudio,
                                       ProblemCode::JunkAfterAudio}) {
            if (Has(analysis, code)) {
                mended.push_back(code);
            }
        }
    }
    const bool cutFrameDropped = Has(analysis, ProblemCode::Truncated) && layout.partialFrame;
    if (cutFrameDropped) {
        removed.push_back(*layout.partialFrame);
        mended.push_back(ProblemCode::Truncated);
    }

    const std::optional<XingFields>& xing = layout.xing;
    std::vector<std::uint8_t> rewritten;
    if (xing && static_cast<std::int64_t>(tagFrame.size()) == xing->length && xing->framesAt &&
        xing->bytesAt) {
        const std::int64_t bytes =
            layout.lastFrameEnd - xing->offset -
            (RemovedBefore(removed, layout.lastFrameEnd) - RemovedBefore(removed, xing->offset));
        const std::vector<std::uint8_t> input(tagFrame.begin(), tagFrame.end());
        const bool hold = CountsHold(input, *xing, analysis.frames, bytes);
        // Counts that stand for another file's frames too, or a LAME tag that no longer vouches
        // for itself, are not rewritten: they would claim what nothing proves.
        const bool rewritable =
            analysis.streams == 1 && !Has(analysis, ProblemCode::InfoTagDamaged);
        const bool counts = !hold && rewritable;
        if (Has(analysis, ProblemCode::CountMismatch) && (hold || counts)) {
            mended.push_back(ProblemCode::CountMismatch);
        }
        TagFrameRewrite rewrite = RewriteTagFrame(tagFrame, *xing, layout, removed, analysis.frames,
                                                  bytes, counts, cutFrameDropped && rewritable);
        if (!rewrite.changes.empty()) {
            plan.changes = std::move(rewrite.changes);
            rewritten = std::move(rewrite.bytes);
        }
    }
    // A count of the LAME tag's samples, and every other problem, is not mended here.
    if (Has(analysis, ProblemCode::CountMismatch)) {
        for (const Problem& problem : analysis.problems) {
            if (problem.code == ProblemCode::CountMismatch && problem.unit == "samples") {
                std::erase(mended, ProblemCode::CountMismatch);
            }
        }
    }
    std::sort(removed.begin(), removed.end(),
              [](const ByteSpan& a, const ByteSpan& b) { return a.from < b.from; });
    for (const ByteSpan& span : removed) {
        plan.removedBytes += span.size();
    }
    plan.pieces = Pieces(removed, xing, std::move(rewritten), fileLength);
    std::sort(mended.begin(), mended.end());
    plan.mended = mended;
    std::erase_if(plan.left, [&](ProblemCode code) {
        return std::find(mended.begin(), mended.end(), code) != mended.end();
    });
    return plan;
}

bool WriteRepair(InputFile& input, const RepairPlan& plan, const std::function<bool(Bytes)>& sink) {
    std::vector<std::uint8_t> block(exact::kBlockSize);
    for (const RepairPiece& piece : plan.pieces) {
        if (!piece.bytes.empty()) {
            if (!sink(piece.bytes)) {
                return false;
            }
            continue;
        }
        for (std::int64_t at = piece.copy.from; at < piece.copy.to;) {
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(
                piece.copy.to - at, static_cast<std::int64_t>(block.size())));
            const std::size_t got = input.readAt(at, std::span(block).first(want));
            if (got != want || !sink(Bytes(block).first(got))) {
                return false;
            }
            at += static_cast<std::int64_t>(got);
        }
    }
    return true;
}

} // namespace quaverly
