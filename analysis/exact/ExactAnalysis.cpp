#include "ExactAnalysis.h"

#include "BlockSource.h"
#include "EdgeTags.h"
#include "FrameHeader.h"
#include "FrameWalk.h"
#include "InputFile.h"
#include "ReadWindow.h"
#include "Rounding.h"
#include "TagFrames.h"
#include "TailWindow.h"

#include <algorithm>

namespace quaverly {
namespace {

using namespace exact;

// A tag frame's count is taken only when the file agrees with it: its byte count matches the
// audio (with or without the tag frame, as writers differ), and that many bytes can hold that
// many frames of the stream. A partial download, a cut file or two files joined keep the first
// tag frame of the whole: their audio disagrees, and every frame is walked instead.
bool Trusted(const TagFrame& tag, const Located& tagFrame, const Located& firstAudio,
             std::int64_t end) {
    if (!tag.frames || *tag.frames == 0 || !tag.bytes ||
        !SameStream(tagFrame.frame, firstAudio.frame)) {
        return false;
    }
    const std::int64_t audio = end - firstAudio.offset;
    if (*tag.bytes != end - tagFrame.offset && *tag.bytes != audio) {
        return false;
    }
    const FrameHeader& stream = firstAudio.frame;
    if (tag.source == FrameCountSource::Info && !stream.freeFormat()) {
        // An Info frame marks a constant bit rate: every frame is as long as the first, or one
        // padding slot longer.
        const std::int64_t unpadded = firstAudio.length - PaddingBytes(stream);
        return *tag.frames * unpadded <= audio &&
               audio <= *tag.frames * (unpadded + SlotSize(stream));
    }
    const std::int64_t shortest =
        stream.freeFormat() ? firstAudio.freeFormatLength : ShortestFrameLength(stream);
    const std::int64_t longest = stream.freeFormat()
                                     ? firstAudio.freeFormatLength + SlotSize(stream)
                                     : LongestFrameLength(stream);
    return *tag.frames * shortest <= audio && audio <= *tag.frames * longest;
}

ExactResult Measure(BlockSource& file, std::int64_t length, std::vector<std::uint8_t>& storage,
                    std::vector<std::uint8_t>& tailStorage) {
    ExactResult result;
    result.outcome = ExactOutcome::NoAudio;
    Window window(file, storage, length);
    const std::int64_t start = SkipLeadingTags(window, length);
    if (start >= length) {
        return result;
    }
    TailWindow tail(file, tailStorage);
    const std::int64_t end = AudioEnd(tail, start, length);
    window.limitTo(end);
    FrameSearch search(window, end);
    const auto first = search.find(start);
    if (!first) {
        return result;
    }

    // A tag frame holds no audio: the stream starts with the frame after it.
    const auto tag = ReadTagFrame(window, *first);
    const auto firstAudio = tag ? search.find(first->offset + first->length) : first;
    if (!firstAudio) {
        return result;
    }
    Walked walked;
    if (tag && Trusted(*tag, *first, *firstAudio, end)) {
        walked.firstAudio = firstAudio;
        walked.frames = *tag->frames;
        walked.samples = walked.frames * SamplesPerFrame(firstAudio->frame);
        walked.ticks = walked.frames * FrameTicks(firstAudio->frame);
        walked.frameBytes = end - firstAudio->offset;
        walked.kinds.set(StreamKind(firstAudio->frame));
        result.source = tag->source;
    } else {
        walked = WalkFrames(search, *firstAudio);
    }
    if (walked.frames == 0 || !walked.firstAudio) {
        return result;
    }

    const FrameHeader& stream = walked.firstAudio->frame;
    result.versionBits = stream.versionBits;
    result.layerBits = stream.layerBits;
    result.sampleRate = static_cast<std::int32_t>(stream.sampleRate);
    result.samplesPerFrame = SamplesPerFrame(stream);
    result.freeFormat = stream.freeFormat();
    result.firstFrameOffset = walked.firstAudio->offset;
    result.audioEnd = end;
    result.audioBytes = end - result.firstFrameOffset;
    result.frameBytes = walked.frameBytes;
    result.frames = walked.frames;
    result.samples = walked.samples;
    result.streams = static_cast<std::int32_t>(walked.kinds.count());
    result.ticks = walked.ticks;
    result.milliseconds = ScaleRounded(walked.ticks, 1000, kTicksPerSecond);
    result.averageBitRate = ScaleRounded(walked.frameBytes * 8, kTicksPerSecond, walked.ticks);
    if (tag && tag->gapless && tag->frames == walked.frames && result.streams == 1) {
        GaplessLength gapless = *tag->gapless;
        gapless.samples = std::max<std::int64_t>(
            result.samples - gapless.encoderDelay - gapless.encoderPadding, 0);
        gapless.milliseconds = ScaleRounded(gapless.samples, 1000, stream.sampleRate);
        result.gapless = gapless;
    }
    // Written last: only a complete result says Measured.
    result.outcome = ExactOutcome::Measured;
    return result;
}

} // namespace

ExactResult ExactAnalysis::analyse(const std::string& path, const std::atomic<bool>* stop) {
    try {
        InputFile file;
        if (!file.open(path)) {
            return {};
        }
        const auto length = file.length();
        if (!length) {
            return {};
        }
        BlockSource source(file, stop);
        ExactResult result = Measure(source, *length, window_, tail_);
        if (source.stopped()) {
            // What was measured before the stop is only part of the file.
            result = ExactResult{};
            result.outcome = ExactOutcome::Stopped;
        }
        return result;
    } catch (...) {
        return {}; // nothing escapes: the outcome says the file could not be read
    }
}

std::string_view FrameCountSourceName(FrameCountSource source) {
    switch (source) {
    case FrameCountSource::Xing:
        return "Xing";
    case FrameCountSource::Info:
        return "Info";
    case FrameCountSource::Vbri:
        return "VBRI";
    case FrameCountSource::EveryFrame:
        break;
    }
    return "every frame";
}

std::string_view ProblemCodeName(ProblemCode code) {
    switch (code) {
    case ProblemCode::Truncated:
        return "truncated";
    case ProblemCode::JunkBeforeAudio:
        return "junk-before-audio";
    case ProblemCode::JunkInAudio:
        return "junk-in-audio";
    case ProblemCode::JunkAfterAudio:
        return "junk-after-audio";
    case ProblemCode::CountMismatch:
        return "count-mismatch";
    case ProblemCode::VbrWithoutHeader:
        return "vbr-without-header";
    case ProblemCode::SeveralStreams:
        return "several-streams";
    case ProblemCode::TagInAudio:
        return "tag-in-audio";
    case ProblemCode::TagSizeWrong:
        return "tag-size-wrong";
    case ProblemCode::CrcMismatch:
        return "crc-mismatch";
    case ProblemCode::ReservedField:
        return "reserved-field";
    case ProblemCode::NoAudio:
        return "no-audio";
    case ProblemCode::NotMpeg:
        return "not-mpeg";
    case ProblemCode::Container:
        break;
    }
    return "container";
}

} // namespace quaverly
