#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly {

enum class ExactOutcome {
    Measured,   // at least one audio frame was found and counted
    CannotRead, // the file could not be opened or read as a regular file
    NoAudio,    // readable, but no confirmed MPEG audio frame in it
};

// Where the frame count came from.
enum class FrameCountSource {
    Xing,       // the "Xing" frame of a VBR file
    Info,       // the "Info" frame that LAME writes into a CBR file
    Vbri,       // the "VBRI" frame of the Fraunhofer encoder
    EveryFrame, // no usable count in a tag frame: every frame was walked
};

// From a LAME tag: the samples the encoder added before and after the input.
struct GaplessLength {
    std::int32_t encoderDelay = 0;
    std::int32_t encoderPadding = 0;
    // samples - delay - padding. The decoder delay (529 samples for Layer III) is not added:
    // it moves both ends of the output by the same amount and leaves the count unchanged.
    std::int64_t samples = 0;
    std::int64_t milliseconds = 0; // rounded like ExactResult::milliseconds
};

struct ExactResult {
    ExactOutcome outcome = ExactOutcome::CannotRead;

    // The stream, as its first audio frame gives it (coded header fields).
    std::uint8_t versionBits = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    std::uint8_t layerBits = 0;   // 3 Layer I, 2 Layer II, 1 Layer III
    std::int32_t sampleRate = 0;  // Hz
    std::int32_t samplesPerFrame = 0;
    bool freeFormat = false;

    FrameCountSource source = FrameCountSource::EveryFrame;
    std::int64_t firstFrameOffset = 0; // the first audio frame; a Xing/Info/VBRI frame is not one
    std::int64_t audioEnd = 0;         // where the audio range ends, before any tag at the end
    std::int64_t audioBytes = 0;       // from the first audio frame to the audio range's end

    std::int64_t frames = 0;
    std::int64_t samples = 0;        // frames * samplesPerFrame
    std::int64_t milliseconds = 0;   // samples * 1000 / sampleRate, to the nearest, half up
    std::int64_t averageBitRate = 0; // bit/s: audioBytes * 8 / seconds, to the nearest, half up
    std::optional<GaplessLength> gapless;
};

// A standards-exact second analysis: skips ID3v2 tags at the start and ID3v1, APE and
// appended ID3v2 tags at the end, confirms each frame header by the next one, reads the
// Xing/Info/VBRI frame, and otherwise counts every frame. One object may be re-used for
// many files: it keeps its read buffer.
class ExactAnalysis {
public:
    static constexpr std::size_t kWindowSize = 64 * 1024;

    // Fails quietly: the outcome says what went wrong, nothing is thrown. Reads the file
    // front to back through one buffer, plus a few small reads of the last bytes for tags.
    [[nodiscard]] ExactResult analyse(const std::string& path);

private:
    std::vector<std::uint8_t> window_;
};

[[nodiscard]] std::string_view FrameCountSourceName(FrameCountSource source);

} // namespace quaverly
