#include "ExactAnalysis.h"

#include "EdgeTags.h"
#include "FrameHeader.h"
#include "FrameWalk.h"
#include "InputFile.h"
#include "ReadWindow.h"
#include "Rounding.h"
#include "TagFrames.h"

#include <algorithm>

namespace quaverly {
namespace {

using namespace exact;

ExactResult Measure(InputFile& file, std::int64_t length, std::vector<std::uint8_t>& storage) {
    ExactResult result;
    result.outcome = ExactOutcome::NoAudio;
    Window window(file, storage, length);
    const std::int64_t start = SkipLeadingTags(window);
    if (start >= length) {
        return result;
    }
    const std::int64_t end = AudioEnd(file, start, length);
    window.limitTo(end);
    const auto first = FindFrame(window, start, end, std::nullopt);
    if (!first) {
        return result;
    }

    // A tag frame holds no audio: the stream starts with the frame after it.
    const auto tagFrame = ReadTagFrame(window, *first);
    const auto firstAudio =
        tagFrame ? FindFrame(window, first->offset + first->length, end, first->frame) : first;
    if (tagFrame && tagFrame->frames.value_or(0) > 0) {
        result.frames = *tagFrame->frames;
        result.source = tagFrame->source;
    } else if (firstAudio) {
        result.frames = CountFrames(window, *firstAudio, end);
    }
    if (result.frames == 0) {
        return result;
    }

    const FrameHeader& stream = first->frame;
    result.versionBits = stream.versionBits;
    result.layerBits = stream.layerBits;
    result.sampleRate = static_cast<std::int32_t>(stream.sampleRate);
    result.samplesPerFrame = SamplesPerFrame(stream);
    result.freeFormat = stream.freeFormat();
    result.firstFrameOffset = firstAudio ? firstAudio->offset : end;
    result.audioEnd = end;
    result.audioBytes = end - result.firstFrameOffset;
    result.samples = result.frames * result.samplesPerFrame;
    result.milliseconds = ScaleRounded(result.samples, 1000, stream.sampleRate);
    result.averageBitRate = ScaleRounded(result.audioBytes * 8, stream.sampleRate, result.samples);
    if (tagFrame && tagFrame->gapless) {
        GaplessLength gapless = *tagFrame->gapless;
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

ExactResult ExactAnalysis::analyse(const std::string& path) {
    try {
        InputFile file;
        if (!file.open(path)) {
            return {};
        }
        const auto length = file.length();
        if (!length) {
            return {};
        }
        return Measure(file, *length, window_);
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

} // namespace quaverly
