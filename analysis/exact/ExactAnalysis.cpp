#include "ExactAnalysis.h"

#include "AudioChecks.h"
#include "BlockSource.h"
#include "EdgeTags.h"
#include "FileFormats.h"
#include "Findings.h"
#include "FrameDigest.h"
#include "FrameHeader.h"
#include "FrameWalk.h"
#include "GainUndoTags.h"
#include "HeaderBits.h"
#include "InputFile.h"
#include "LeadingGap.h"
#include "ReadWindow.h"
#include "Rounding.h"
#include "TagFrames.h"
#include "TailWindow.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quaverly {
namespace {

using namespace exact;

// A tag frame's count is taken only when the file agrees with it: its byte count matches the
// audio (with or without the tag frame, as writers differ), and that many bytes can hold that
// many frames of the stream. A partial download, a cut file or two files joined keep the first
// tag frame of the whole: their audio disagrees, and every frame is walked instead.
bool Trusted(const TagFrame& tag, const Located& tagFrame, const Located& firstAudio,
             std::int64_t end) {
    if (!tag.frames || !tag.bytes || !SameStream(tagFrame.frame, firstAudio.frame)) {
        return false;
    }
    const std::int64_t audio = end - firstAudio.offset;
    if (*tag.bytes != end - tagFrame.offset && *tag.bytes != audio) {
        return false;
    }
    const FrameHeader& stream = firstAudio.frame;
    if (tag.source == FrameCountSource::Info && !stream.freeFormat()) {
        // An Info frame marks a constant bit rate.
        return FitsOneBitRate(stream, *tag.frames, audio);
    }
    const std::int64_t shortest =
        stream.freeFormat() ? firstAudio.freeFormatLength : ShortestFrameLength(stream);
    const std::int64_t longest = stream.freeFormat()
                                     ? firstAudio.freeFormatLength + SlotSize(stream)
                                     : LongestFrameLength(stream);
    return *tag.frames * shortest <= audio && audio <= *tag.frames * longest;
}

// A tag frame's count or byte count that the audio walked does not bear out. Writers count the
// bytes with or without the tag frame, up to the end of the last frame: tags and junk after it
// are not theirs.
std::optional<Problem> CountMismatch(const TagFrame& tag, const Located& tagFrame,
                                     const Walked& walked) {
    const std::int64_t end = walked.end;
    Problem problem = ProblemAt(ProblemCode::CountMismatch, tagFrame.offset);
    problem.what = FrameCountSourceName(tag.source);
    if (tag.frames && *tag.frames != walked.frames) {
        problem.expected = *tag.frames;
        problem.found = walked.frames;
        problem.unit = "frames";
        return problem;
    }
    const std::int64_t withTagFrame = end - tagFrame.offset;
    if (tag.bytes && *tag.bytes != withTagFrame &&
        (!walked.firstAudio || *tag.bytes != end - walked.firstAudio->offset)) {
        problem.expected = *tag.bytes;
        problem.found = withTagFrame;
        problem.unit = "bytes";
        return problem;
    }
    return std::nullopt;
}

// The first confirmed frame, and the tag frame when it is one. A false sync in junk before
// the audio can be confirmed by the tag frame right after it: the tag frame then starts the
// stream, and the false frame is junk.
struct StreamStart {
    Located first;
    std::optional<TagFrame> tag;
};
std::optional<StreamStart> FindStreamStart(FrameSearch& search, std::int64_t start) {
    const auto first = search.find(start);
    if (!first) {
        return std::nullopt;
    }
    StreamStart found{*first, ReadTagFrame(search.window(), *first)};
    const std::int64_t after = first->offset + first->length;
    if (!found.tag && after < search.end()) {
        if (const auto next = search.find(after); next && next->offset == after) {
            if (auto tag = ReadTagFrame(search.window(), *next)) {
                found = {*next, std::move(tag)};
            }
        }
    }
    return found;
}

// Where the audio lies: past the tags at the start and before those at the end, or inside a
// container. Nothing where there is none to look for.
struct AudioRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    LeadingTags leading; // none inside a container
};
std::optional<AudioRange> LocateAudio(Window& window, BlockSource& file,
                                      std::vector<std::uint8_t>& tailStorage, std::int64_t length,
                                      Findings& findings) {
    AudioRange range;
    range.leading = SkipLeadingTags(window, length);
    range.start = range.leading.audioStart;
    if (range.start >= length) {
        return std::nullopt;
    }
    if (const auto other = RecogniseOtherFormat(window, range.start, length)) {
        findings.format = other->problem;
        if (!other->audioStart) {
            return std::nullopt;
        }
        return AudioRange{*other->audioStart, other->audioEnd, LeadingTags{}};
    }
    TailWindow tail(file, tailStorage);
    range.end = AudioEnd(tail, range.start, length);
    return range;
}

// The stream as a trusted tag frame counts it, as if every frame had been walked.
Walked CountedByTagFrame(const TagFrame& tag, const Located& firstAudio, std::int64_t end) {
    Walked walked;
    walked.firstAudio = firstAudio;
    walked.frames = *tag.frames;
    walked.samples = walked.frames * SamplesPerFrame(firstAudio.frame);
    walked.ticks = walked.frames * FrameTicks(firstAudio.frame);
    walked.frameBytes = end - firstAudio.offset;
    walked.end = end;
    walked.kinds.set(StreamKind(firstAudio.frame));
    return walked;
}

// Where the file's audio and tags lie, for the checks of a file read whole.
struct FileSpan {
    BlockSource& file;
    std::int64_t audioStart = 0;
    std::int64_t audioEnd = 0;
    std::int64_t length = 0;
};

// The checks of a walk over the whole file. The LAME tag's figures count only where its own CRC
// holds, and the gain tool's undo value matters only then.
AudioChecks ChecksFor(const FileSpan& span, const StreamStart& start, const ExactOptions& options) {
    std::optional<AudioChecks::TagFrameAt> tagFrame;
    std::optional<GainUndo> undo;
    const std::optional<TagFrame>& tag = start.tag;
    if (tag && tag->lame && tag->lame->tagCrc == LameIntegrity::TagCrc::Matches) {
        tagFrame = AudioChecks::TagFrameAt{start.first.offset,
                                           start.first.offset + start.first.length, *tag->lame};
        if (start.first.frame.layerBits == header::kLayerIII) {
            undo = FindGainUndo(span.file, span.audioStart, span.audioEnd, span.length);
        }
    }
    return AudioChecks(options.thorough, tagFrame, undo);
}

// The tag frame's count where the file agrees with it and the caller lets it stand for the walk,
// every frame walked and checked where not.
Walked CountFrames(FrameSearch& search, const StreamStart& start, const Located& firstAudio,
                   const ExactOptions& options, const FileSpan& span, Findings& findings,
                   ExactResult& result) {
    const std::optional<TagFrame>& tag = start.tag;
    if (tag && !options.wholeFile && Trusted(*tag, start.first, firstAudio, search.end())) {
        // Protected frames are walked all the same, for their CRCs; the count stays the tag's.
        if (firstAudio.frame.crc) {
            static_cast<void>(WalkFrames(search, firstAudio, findings));
        } else if (firstAudio.frame.emphasisBits == kReservedEmphasis) {
            findings.reservedEmphasis.add(firstAudio.offset);
        }
        result.source = tag->source;
        result.extent = ReadExtent::Ends;
        return CountedByTagFrame(*tag, firstAudio, search.end());
    }
    AudioChecks checks = ChecksFor(span, start, options);
    if (tag) {
        checks.between(search.window(), start.first.offset + start.first.length, firstAudio.offset);
    }
    Walked walked = WalkFrames(search, firstAudio, findings, &checks);
    checks.finish(walked.end, findings);
    if (tag) {
        findings.countMismatch = CountMismatch(*tag, start.first, walked);
    }
    return walked;
}

// The figures of the stream. A walk saw whether the bit rate changes; a count taken from a tag
// frame leaves only the bytes to say.
void Describe(ExactResult& result, const Walked& walked, const Findings& findings,
              std::int64_t end) {
    const FrameHeader& stream = walked.firstAudio->frame;
    result.versionBits = stream.versionBits;
    result.layerBits = stream.layerBits;
    result.sampleRate = static_cast<std::int32_t>(stream.sampleRate);
    result.samplesPerFrame = SamplesPerFrame(stream);
    result.freeFormat = stream.freeFormat();
    result.firstFrameOffset = walked.firstAudio->offset;
    result.firstFrameHeader = stream.bytes;
    result.audioEnd = end;
    result.audioBytes = end - result.firstFrameOffset;
    result.frameBytes = walked.frameBytes;
    result.frames = walked.frames;
    result.samples = walked.samples;
    result.streams = static_cast<std::int32_t>(walked.kinds.count()) + walked.laterFiles;
    result.ticks = walked.ticks;
    result.milliseconds = ScaleRounded(walked.ticks, 1000, kTicksPerSecond);
    result.averageBitRate = ScaleRounded(walked.frameBytes * 8, kTicksPerSecond, walked.ticks);
    result.constantBitRate = result.extent == ReadExtent::Whole
                                 ? !findings.bitRateVaries
                                 : FitsOneBitRate(stream, walked.frames, walked.frameBytes);
}

// The gapless length where the tag frame's count holds, in one stream. Delay and padding longer
// than the audio are no gapless length at all: the LAME tag disagrees with the audio.
void DescribeGapless(ExactResult& result, const TagFrame& tag, std::int64_t tagFrameOffset,
                     Findings& findings) {
    if (!tag.gapless || tag.frames != result.frames || result.streams != 1) {
        return;
    }
    const std::int64_t trimmed = tag.gapless->encoderDelay + tag.gapless->encoderPadding;
    if (trimmed > result.samples) {
        Problem& mismatch =
            findings.countMismatch.emplace(ProblemAt(ProblemCode::CountMismatch, tagFrameOffset));
        mismatch.what = "LAME";
        mismatch.unit = "samples";
        mismatch.expected = trimmed;
        mismatch.found = result.samples;
        return;
    }
    GaplessLength gapless = *tag.gapless;
    gapless.samples = result.samples - trimmed;
    gapless.milliseconds = ScaleRounded(gapless.samples, 1000, result.sampleRate);
    result.gapless = gapless;
}

ExactResult Measure(BlockSource& file, std::int64_t length, const ExactOptions& options,
                    std::vector<std::uint8_t>& storage, std::vector<std::uint8_t>& tailStorage) {
    ExactResult result;
    result.outcome = ExactOutcome::NoAudio;
    Findings findings;
    bool countGivenByXingOrVbri = false;
    const auto done = [&] {
        result.problems = findings.problems(result, countGivenByXingOrVbri);
        result.gainChange = findings.gainChange;
        return result;
    };
    AudioLayout layout;
    layout.frameDigest = kFrameDigestStart;
    if (options.layout) {
        findings.layout = &layout;
    }
    Window window(file, storage, length);
    const auto range = LocateAudio(window, file, tailStorage, length, findings);
    if (!range) {
        return done();
    }
    window.limitTo(range->end);
    std::optional<FrameSearch> search(std::in_place, window, range->end);
    auto start = FindStreamStart(*search, range->start);
    if (!start) {
        return done();
    }
    if (const auto trueStart = ExamineLeadingGap(window, range->leading, range->start, start->first,
                                                 search->takeSkippedTags(), findings)) {
        // A tag declared too big covers the first frames: the stream starts inside it, where
        // no search that never goes back can look again.
        search.emplace(window, range->end);
        start = FindStreamStart(*search, *trueStart);
        if (!start) {
            return done();
        }
    }
    const std::optional<TagFrame>& tag = start->tag;
    countGivenByXingOrVbri = tag && tag->frames && tag->source != FrameCountSource::Info;
    if (tag && tag->lame && tag->lame->tagCrc == LameIntegrity::TagCrc::Fails) {
        Problem& damaged = findings.infoTagDamaged.emplace(
            ProblemAt(ProblemCode::InfoTagDamaged, start->first.offset));
        damaged.what = FrameCountSourceName(tag->source);
    }

    // A tag frame holds no audio: the stream starts with the frame after it.
    const std::int64_t tagFrameEnd = start->first.offset + start->first.length;
    const auto firstAudio = tag ? search->find(tagFrameEnd) : start->first;
    if (!firstAudio) {
        return done();
    }
    if (tag) {
        // What lies between the tag frame and the first audio frame: tags, or else junk such as
        // a frame cut short.
        const Tally skipped = search->takeSkippedTags();
        if (const std::int64_t junk = firstAudio->offset - tagFrameEnd - skipped.bytes; junk > 0) {
            findings.junkInAudio.add(tagFrameEnd, junk);
            findings.junk(tagFrameEnd, firstAudio->offset, skipped.count > 0);
        }
        findings.tagsInAudio.merge(skipped);
    }
    const FileSpan span{file, range->start, range->end, length};
    const Walked walked =
        CountFrames(*search, *start, *firstAudio, options, span, findings, result);
    if (walked.frames == 0 || !walked.firstAudio) {
        return done();
    }
    Describe(result, walked, findings, range->end);
    if (tag) {
        DescribeGapless(result, *tag, start->first.offset, findings);
    }
    if (options.layout) {
        layout.audioStart = range->start;
        layout.audioEnd = range->end;
        layout.lastFrameEnd = walked.end;
        layout.xing = tag ? tag->fields : std::nullopt;
        result.layout = std::move(layout);
    }
    // Written last: only a complete result says Measured.
    result.outcome = ExactOutcome::Measured;
    return done();
}

} // namespace

ExactResult ExactAnalysis::analyse(const std::string& path, ExactOptions options,
                                   const std::atomic<bool>* stop,
                                   std::atomic<std::int64_t>* bytesRead) {
    try {
        InputFile file;
        if (!file.open(path)) {
            return {};
        }
        return analyse(file, options, stop, bytesRead);
    } catch (...) {
        return {}; // nothing escapes: the outcome says the file could not be read
    }
}

ExactResult ExactAnalysis::analyse(InputFile& file, ExactOptions options,
                                   const std::atomic<bool>* stop,
                                   std::atomic<std::int64_t>* bytesRead) {
    try {
        const auto length = file.length();
        if (!length) {
            return {};
        }
        options.wholeFile = options.wholeFile || options.thorough || options.layout;
        BlockSource source(file, stop, bytesRead);
        ExactResult result = Measure(source, *length, options, window_, tail_);
        if (source.stopped()) {
            // What was measured before the stop is only part of the file.
            result = ExactResult{};
            result.outcome = ExactOutcome::Stopped;
        } else if (source.readError()) {
            // The bytes after a failed read are unknown, not missing: no finding holds.
            result = ExactResult{};
            result.readError = *source.readError();
        }
        return result;
    } catch (...) {
        return {}; // nothing escapes: the outcome says the file could not be read
    }
}

} // namespace quaverly
