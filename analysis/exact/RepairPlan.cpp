#include "RepairPlan.h"

#include "BlockSource.h"
#include "FrameHeader.h"
#include "TagFrames.h"
#include "VbriSeekTable.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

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
    bool tableFits = true; // a VBRI seek table can tell the audio
};
TagFrameRewrite RewriteTagFrame(Bytes input, const XingFields& xing, const AudioLayout& layout,
                                const std::vector<ByteSpan>& removed, std::int64_t frames,
                                std::int64_t bytes, bool counts, bool clearPadding) {
    TagFrameRewrite rewrite{std::vector<std::uint8_t>(input.begin(), input.end()), {}, true};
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
        if (xing.vbriTable) {
            const auto at = [&](std::int64_t offset) {
                return offset - RemovedBefore(removed, offset);
            };
            std::vector<std::int64_t> starts;
            starts.reserve(layout.frameOffsets.size());
            for (const std::int64_t offset : layout.frameOffsets) {
                starts.push_back(at(offset));
            }
            const exact::VbriTableFit fit = exact::FitVbriTable(
                frame, *xing.vbriTable, at(xing.offset), starts, at(layout.lastFrameEnd));
            rewrite.tableFits = fit != exact::VbriTableFit::CannotHold;
            if (fit == exact::VbriTableFit::Rewritten) {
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

// A Xing frame for a stream of a varying bit rate that has none, to stand before its first
// frame: a header of the same version, sampling frequency and channel mode at the lowest bit
// rate whose frame holds the fields, no CRC, side information of zeros, and the frame count,
// byte count and seek table of the audio. No LAME field is made up. Empty where no bit rate's
// frame is long enough.
std::vector<std::uint8_t> XingFrameFor(const ExactResult& analysis, const AudioLayout& layout,
                                       const std::vector<ByteSpan>& removed,
                                       std::int64_t audioBytes) {
    constexpr std::size_t kFields = 8 + 4 + 4 + kTocEntries; // "Xing", flags, frames, bytes, TOC
    constexpr std::uint32_t kFramesBytesToc = 0x7;
    for (std::uint8_t index = 1; index < 15; ++index) {
        std::array<std::uint8_t, exact::kFrameHeaderSize> header = analysis.firstFrameHeader;
        // byte 1: ...VVLLP, P set: no CRC; byte 2: BBBBRRPX, the bit rate, no padding
        header[1] = static_cast<std::uint8_t>(header[1] | 0x01);
        header[2] = static_cast<std::uint8_t>(index << 4 | (header[2] & 0x0D));
        const auto frame = exact::ReadFrameHeader(header);
        if (!frame) {
            continue;
        }
        const std::int64_t length = exact::FrameLength(*frame, 0);
        const std::size_t xingAt = exact::kFrameHeaderSize + exact::SideInfoSize(*frame);
        if (length < static_cast<std::int64_t>(xingAt + kFields)) {
            continue;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), 0);
        std::copy(header.begin(), header.end(), bytes.begin());
        const std::string_view id = "Xing";
        std::copy(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(xingAt));
        PutBigEndian(bytes, xingAt + 4, kFramesBytesToc, 4);
        PutBigEndian(bytes, xingAt + 8, static_cast<std::uint32_t>(analysis.frames), 4);
        const std::int64_t total = length + audioBytes;
        PutBigEndian(bytes, xingAt + 12, static_cast<std::uint32_t>(total), 4);
        // The seek table counts from the new frame, which stands where the first frame did.
        const std::int64_t first = layout.frameOffsets.front();
        const std::int64_t firstAt = first - RemovedBefore(removed, first);
        for (std::size_t i = 0; i < kTocEntries; ++i) {
            const std::int64_t at =
                layout.frameOffsets[i * layout.frameOffsets.size() / kTocEntries];
            const std::int64_t from = length + at - RemovedBefore(removed, at) - firstAt;
            bytes[xingAt + 16 + i] = // truncated
                static_cast<std::uint8_t>(std::min(kLargestTocEntry, 256 * from / total));
        }
        return bytes;
    }
    return {};
}

// The file as the spans removed and the tag frame rewritten leave it, with a new frame put
// before the input's byte `insertAt` where one is given.
std::vector<RepairPiece> Pieces(const std::vector<ByteSpan>& removed,
                                const std::optional<XingFields>& xing,
                                std::vector<std::uint8_t> tagFrame, std::int64_t length,
                                std::int64_t insertAt = -1,
                                std::vector<std::uint8_t> inserted = {}) {
    std::vector<RepairPiece> pieces;
    std::int64_t at = 0;
    const auto copyTo = [&](std::int64_t to) {
        if (!inserted.empty() && insertAt >= at && insertAt < to) {
            if (insertAt > at) {
                pieces.push_back({{at, insertAt}, {}});
            }
            pieces.push_back({{insertAt, insertAt}, std::move(inserted)});
            inserted.clear();
            at = insertAt;
        }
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

// Whether the junk between the frames was put in among them, rather than taking the place of
// frames the encoder wrote (a zeroed block, a bad sector): only then does removing it give the
// encoder's bytes back. The tag frame's byte count, or the LAME tag's music length where its
// own CRC holds, tells which length the encoder wrote; without either, frames found damaged
// inside say that some were overwritten.
bool JunkWasAdded(const ExactResult& analysis, const AudioLayout& layout, Bytes tagFrame,
                  std::int64_t junk) {
    if (junk == 0) {
        return true;
    }
    if (const std::optional<XingFields>& xing = layout.xing;
        xing && static_cast<std::int64_t>(tagFrame.size()) == xing->length) {
        const std::int64_t with = layout.lastFrameEnd - xing->offset;
        const std::int64_t without = with - junk;
        const auto isLength = [&](std::int64_t stated, std::int64_t span) {
            return stated == span || stated == span - xing->length;
        };
        if (xing->bytesAt) {
            const std::int64_t bytes = exact::BigEndian32(tagFrame.subspan(*xing->bytesAt, 4));
            if (isLength(bytes, without) || isLength(bytes, with)) {
                return isLength(bytes, without);
            }
        }
        if (xing->lameCrcs && (xing->musicLength == with || xing->musicLength == without)) {
            return xing->musicLength == without;
        }
    }
    return !Has(analysis, ProblemCode::AudioDamaged) && !Has(analysis, ProblemCode::CutAtStart);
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
    // Junk among the frames: between the first frame (the tag frame where there is one) and
    // the end of the last.
    const std::int64_t firstFrame = layout.xing                   ? layout.xing->offset
                                    : layout.frameOffsets.empty() ? layout.lastFrameEnd
                                                                  : layout.frameOffsets.front();
    const auto amongFrames = [&](const ByteSpan& span) {
        return span.from >= firstFrame && span.to <= layout.lastFrameEnd;
    };
    std::int64_t junkAmongFrames = 0;
    for (const ByteSpan& span : layout.removable) {
        junkAmongFrames += amongFrames(span) ? span.size() : 0;
    }
    const bool junkInAudioKept =
        layout.junkKept || !JunkWasAdded(analysis, layout, tagFrame, junkAmongFrames);
    if (!layout.junkKept) {
        for (const ByteSpan& span : layout.removable) {
            if (!junkInAudioKept || !amongFrames(span)) {
                removed.push_back(span);
            }
        }
        for (const ProblemCode code : {ProblemCode::JunkBeforeAudio, ProblemCode::JunkInAudio,
                                       ProblemCode::JunkAfterAudio}) {
            if (Has(analysis, code) && (code != ProblemCode::JunkInAudio || !junkInAudioKept)) {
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
        // Counts that stand for another file's frames too, or for bytes that are no frame (a
        // tag, junk kept beside it), or a LAME tag that no longer vouches for itself, are not
        // rewritten: they would claim what nothing proves.
        const bool rewritable = analysis.streams == 1 && !junkInAudioKept &&
                                !Has(analysis, ProblemCode::TagInAudio) &&
                                !Has(analysis, ProblemCode::InfoTagDamaged);
        bool counts = !hold && rewritable;
        TagFrameRewrite rewrite = RewriteTagFrame(tagFrame, *xing, layout, removed, analysis.frames,
                                                  bytes, counts, cutFrameDropped && rewritable);
        if (!rewrite.tableFits) {
            counts = false; // counts beside a seek table that tells other bytes claim too much
            rewrite = RewriteTagFrame(tagFrame, *xing, layout, removed, analysis.frames, bytes,
                                      counts, cutFrameDropped && rewritable);
        }
        if (Has(analysis, ProblemCode::CountMismatch) && (hold || counts)) {
            mended.push_back(ProblemCode::CountMismatch);
        }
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
    // A Xing frame goes before a first frame that takes nothing from the reservoir: before any
    // other, its payload would become reservoir for the frame after it.
    std::vector<std::uint8_t> xingFrame;
    if (Has(analysis, ProblemCode::VbrWithoutHeader) && !xing && analysis.streams == 1 &&
        !junkInAudioKept && !Has(analysis, ProblemCode::TagInAudio) &&
        layout.firstFrameTakesNoReservoir && !layout.frameOffsets.empty() && !analysis.freeFormat) {
        const std::int64_t first = layout.frameOffsets.front();
        const std::int64_t audioBytes =
            layout.lastFrameEnd - first -
            (RemovedBefore(removed, layout.lastFrameEnd) - RemovedBefore(removed, first));
        xingFrame = XingFrameFor(analysis, layout, removed, audioBytes);
        if (!xingFrame.empty()) {
            mended.push_back(ProblemCode::VbrWithoutHeader);
            plan.changes.push_back({"Xing frame", 0, static_cast<std::int64_t>(xingFrame.size())});
        }
    }
    plan.lastFrameEnd = layout.lastFrameEnd - RemovedBefore(removed, layout.lastFrameEnd) +
                        static_cast<std::int64_t>(xingFrame.size());
    plan.pieces = Pieces(removed, xing, std::move(rewritten), fileLength,
                         layout.frameOffsets.empty() ? -1 : layout.frameOffsets.front(),
                         std::move(xingFrame));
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
