#pragma once

#include "AudioLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the exact analysis finds in one file.
namespace quaverly {

enum class ExactOutcome {
    Measured,   // at least one audio frame was found and counted
    CannotRead, // the file could not be opened or read as a regular file
    NoAudio,    // readable, but no confirmed MPEG audio frame in it
    Stopped,    // the caller asked the analysis to stop before it was done
};

// What is wrong with a file, as the analysis met it. A clean file has none. The problems of a
// file come in the order of kProblemCodeNames, which is the order of this list.
enum class ProblemCode {
    Truncated,        // the stream ends inside a frame; `bytes` are missing
    CutAtStart,       // the first frames' main data lies before the first frame: `count` frames
    JunkBeforeAudio,  // `bytes` of neither tag nor audio before the first frame
    JunkInAudio,      // `count` gaps of `bytes` in all between frames, the first at `offset`
    JunkAfterAudio,   // `bytes` after the last frame, before the tags that end the file
    CountMismatch,    // the tag frame's `expected` frames or bytes (see `unit`); the audio `found`
    InfoTagDamaged,   // the LAME tag at `offset` fails its own CRC: its fields are not trusted
    AudioChanged,     // the audio is not what the LAME tag's music length and CRC say (`what`)
    AudioDamaged,     // `count` frames whose side information or main data cannot be (`what`)
    VbrWithoutHeader, // the bit rate varies and no tag frame gives the count
    SeveralStreams,   // `count` streams; the second starts at `offset`
    TagInAudio,       // `count` tags between frames, the first at `offset`
    TagSizeWrong,     // the tag at `offset` declares `expected` bytes where `found` would land
    CrcMismatch,      // `count` of `found` protected frames fail their CRC, the first at `offset`
    ReservedField,    // `count` frames hold the reserved value of the field `what`
    NoAudio,          // no whole MPEG audio frame
    NotMpeg,          // another format, `what` names it
    Container,        // MPEG audio inside the container `what`
};

// The stable code of each problem, in the order of ProblemCode: the one list the names, the
// order of a file's problems and the documented list come from.
inline constexpr std::string_view kProblemCodeNames[] = {
    "truncated",          // Truncated
    "cut-at-start",       // CutAtStart
    "junk-before-audio",  // JunkBeforeAudio
    "junk-in-audio",      // JunkInAudio
    "junk-after-audio",   // JunkAfterAudio
    "count-mismatch",     // CountMismatch
    "info-tag-damaged",   // InfoTagDamaged
    "audio-changed",      // AudioChanged
    "audio-damaged",      // AudioDamaged
    "vbr-without-header", // VbrWithoutHeader
    "several-streams",    // SeveralStreams
    "tag-in-audio",       // TagInAudio
    "tag-size-wrong",     // TagSizeWrong
    "crc-mismatch",       // CrcMismatch
    "reserved-field",     // ReservedField
    "no-audio",           // NoAudio
    "not-mpeg",           // NotMpeg
    "container",          // Container
};
static_assert(std::size(kProblemCodeNames) == static_cast<std::size_t>(ProblemCode::Container) + 1,
              "every problem code has its name");

// Every code, in order.
[[nodiscard]] std::vector<ProblemCode> AllProblemCodes();

struct Problem {
    ProblemCode code = ProblemCode::NoAudio;
    std::int64_t offset = 0; // the first byte concerned
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    std::int64_t expected = 0;
    std::int64_t found = 0;
    std::string_view what; // static text: a format, a container, a field or a tag frame's name
    std::string_view unit; // count-mismatch: "frames", "bytes" or "samples" (the LAME tag's)
    // Where the first place concerned starts to play, in ms from the start of the audio, where
    // the problem lies inside the audio; -1 elsewhere.
    std::int64_t atMilliseconds = -1;
};

// Where the frame count came from.
enum class FrameCountSource {
    Xing,       // the "Xing" frame of a VBR file
    Info,       // the "Info" frame that LAME writes into a CBR file
    Vbri,       // the "VBRI" frame of the Fraunhofer encoder
    EveryFrame, // no count in a tag frame, or one the file disagrees with: every frame was walked
};

// From a LAME tag: the samples the encoder added before and after the input. Given only where
// it is defined: the tag frame's count agrees with the frames found, in one stream.
struct GaplessLength {
    std::int32_t encoderDelay = 0;
    std::int32_t encoderPadding = 0;
    // samples - delay - padding. The decoder delay (529 samples for Layer III) is not added:
    // it moves both ends of the output by the same amount and leaves the count unchanged.
    std::int64_t samples = 0;
    std::int64_t milliseconds = 0; // rounded like ExactResult::milliseconds
};

// How much of the file the analysis read: its problems are those of the bytes read.
enum class ReadExtent {
    Whole, // every byte between the tags at both ends, every frame walked and checked
    Ends,  // the start and the end: a tag frame's count the file agrees with stood for the walk
};

// The change a gain tool (mp3gain, aacgain) made to every frame's global gain, in steps of
// 1.5 dB, as the undo value it left in a tag gives it back.
struct GainChange {
    int left = 0;
    int right = 0;
};

struct ExactResult {
    ExactOutcome outcome = ExactOutcome::CannotRead;
    // CannotRead: the system's words for a read that failed in the middle of the file; empty
    // where the file could not be opened (the caller asks the file system why).
    std::string readError;
    ReadExtent extent = ReadExtent::Whole;

    // The stream, as its first audio frame gives it (coded header fields). A file may hold
    // more than one: see `streams`.
    std::uint8_t versionBits = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    std::uint8_t layerBits = 0;   // 3 Layer I, 2 Layer II, 1 Layer III
    std::int32_t sampleRate = 0;  // Hz
    std::int32_t samplesPerFrame = 0;
    bool freeFormat = false;

    FrameCountSource source = FrameCountSource::EveryFrame;
    std::int64_t firstFrameOffset = 0; // the first audio frame; a Xing/Info/VBRI frame is not one
    std::array<std::uint8_t, 4> firstFrameHeader{}; // its header's bytes, for the flags
    std::int64_t audioEnd = 0;   // where the audio range ends, before any tag at the end
    std::int64_t audioBytes = 0; // from the first audio frame to the audio range's end
    // The audio frames' own bytes: no junk, no tag frame (with a trusted count: audioBytes).
    std::int64_t frameBytes = 0;

    std::int64_t frames = 0;
    std::int64_t samples = 0;        // every frame's samples, each at its own stream's rate
    std::int64_t ticks = 0;          // the sum of every frame's play time, in 1/14112000 s
    std::int64_t milliseconds = 0;   // the sum of every frame's play time, to the nearest, half up
    std::int64_t averageBitRate = 0; // bit/s: frameBytes * 8 / seconds, to the nearest, half up
    // Every frame of each stream has its first frame's bit rate (free format: always).
    bool constantBitRate = true;
    // Streams of different version, layer, sampling rate or channel count, and files joined
    // after the first that start with their own Xing/Info/VBRI frame; 1 in most files.
    std::int32_t streams = 0;
    std::optional<GaplessLength> gapless;
    // Where the audio matches its LAME tag's Music CRC once a gain tool's change is undone.
    std::optional<GainChange> gainChange;

    // In the order of the codes; empty for a clean file and for one that cannot be read.
    std::vector<Problem> problems;

    // With ExactOptions::layout, for a file measured.
    std::optional<AudioLayout> layout;
};

[[nodiscard]] std::string_view FrameCountSourceName(FrameCountSource source);

// The stable code of a problem: "truncated", "junk-before-audio", ...
[[nodiscard]] std::string_view ProblemCodeName(ProblemCode code);

// The codes in their order, joined by ", ": "truncated, junk-after-audio".
[[nodiscard]] std::string ProblemCodeList(const std::vector<ProblemCode>& codes);
[[nodiscard]] std::string ProblemCodeList(const std::vector<Problem>& problems);

[[nodiscard]] std::string_view ReadExtentName(ReadExtent extent); // "whole" or "ends"

} // namespace quaverly
