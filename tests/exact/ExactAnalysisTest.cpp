/*
 * Builds small MP3 files byte by byte in a temporary folder, runs ExactAnalysis on them and
 * compares what it reports with figures worked out by hand. The measurable files stand in tables
 * that pair a stream builder with an Expected, and one parameterised test runs through these
 * tables. A second table pairs unusable inputs with the outcome they must give. The remaining
 * tests stand alone: a huge empty tail, a tag frame without a count, two files where the plain
 * analyser differs from the exact one, and one analyser used for several files. Milliseconds and
 * bit rates in the tables are rounded to the nearest whole number.
 */
#include "ExactAnalysis.h"

#include "Fixtures.h"
#include "StreamFixtures.h"
#include "clsMP3time.h"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::ByteString;
using testing::Cbr50;
using testing::Hex;
using testing::Inside;
using testing::kL3At128k;
using testing::kL3At128kPadded;
using testing::kL3At192k;
using testing::OpenDescriptorCount;
using testing::Stream;
using testing::TempFolder;
using testing::Text;
using testing::Vbr40;
using testing::VbriTag;
using testing::XingTag;

// The two-bit version codes as they stand in an MPEG frame header, where 1 is reserved. They are
// codes and not version numbers, so MPEG-1 is 3.
constexpr std::uint8_t kMpeg1 = 3;
constexpr std::uint8_t kMpeg2 = 2;
constexpr std::uint8_t kMpeg25 = 0;
constexpr std::uint8_t kLayerI = 3;
constexpr std::uint8_t kLayerII = 2;
constexpr std::uint8_t kLayerIII = 1;

// A CBR file as lame writes it: an Info frame counting 50 frames, then the 50 frames.
Stream& InfoCbr50(Stream& stream) {
    // The tag starts at byte 36: 4 of header and 32 of stereo MPEG-1 side information. Its byte
    // count takes in the Info frame itself, hence 51 frames of 417 bytes, while its frame count
    // leaves that frame out. The last three bytes hold two 12-bit numbers, 0x240 = 576 samples of
    // delay and 0x3E8 = 1000 of padding, which the gapless figures below subtract.
    stream.frame(kL3At128k, 417, {{36, XingTag("Info", 50, 51 * 417, "24 03 E8")}});
    return Cbr50(stream);
}

// What one file must give. The defaults describe the plain case, where every frame was walked, no
// tag ends the file and there is one stream, so a table entry names only what differs.
struct Expected {
    std::int64_t firstFrameOffset = 0;
    std::int64_t frames = 0;
    std::int64_t samples = 0;
    std::int64_t milliseconds = 0;
    std::int64_t averageBitRate = 0;
    std::int32_t sampleRate = 0;
    std::int32_t samplesPerFrame = 0;
    std::uint8_t versionBits = 0;
    std::uint8_t layerBits = 0;
    FrameCountSource source = FrameCountSource::EveryFrame;
    bool freeFormat = false;
    std::optional<std::int64_t> gaplessSamples;
    std::optional<std::int64_t> gaplessMilliseconds;
    // Left empty, the test expects the audio to run to the end of the file.
    std::optional<std::int64_t> audioEnd;   // when tags end the file
    // Left empty, the test expects the frames to fill everything from the first frame to the end
    // of the audio.
    std::optional<std::int64_t> frameBytes; // when bytes that are no frame lie in the audio
    std::int32_t streams = 1;

    // This and the methods below return a changed copy, so they can be chained on the temporary
    // that Figures or Cbr50At returns.
    [[nodiscard]] Expected countedBy(FrameCountSource countSource) const {
        Expected copy = *this;
        copy.source = countSource;
        return copy;
    }
    // Sets both gapless fields together. The test checks only that the sample count is present
    // before it reads the two of them, so one must not be set without the other.
    [[nodiscard]] Expected gaplessOf(std::int64_t samplesLeft, std::int64_t ms) const {
        Expected copy = *this;
        copy.gaplessSamples = samplesLeft;
        copy.gaplessMilliseconds = ms;
        return copy;
    }
    [[nodiscard]] Expected inFreeFormat() const {
        Expected copy = *this;
        copy.freeFormat = true;
        return copy;
    }
    [[nodiscard]] Expected audioEndingAt(std::int64_t offset) const {
        Expected copy = *this;
        copy.audioEnd = offset;
        return copy;
    }
    [[nodiscard]] Expected withFrameBytes(std::int64_t bytes) const {
        Expected copy = *this;
        copy.frameBytes = bytes;
        return copy;
    }
    [[nodiscard]] Expected inStreams(std::int32_t count) const {
        Expected copy = *this;
        copy.streams = count;
        return copy;
    }
};

// The figures every measured file has, in the order of Expected's first fields.
Expected Figures(std::int64_t firstFrameOffset, std::int64_t frames, std::int64_t samples,
                 std::int64_t milliseconds, std::int64_t averageBitRate, std::int32_t sampleRate,
                 std::int32_t samplesPerFrame, std::uint8_t versionBits, std::uint8_t layerBits) {
    // Five arguments in a row share one type, so two figures swapped in a call still compile; keep
    // the order of the parameters when adding a case.
    Expected expected;
    expected.firstFrameOffset = firstFrameOffset;
    expected.frames = frames;
    expected.samples = samples;
    expected.milliseconds = milliseconds;
    expected.averageBitRate = averageBitRate;
    expected.sampleRate = sampleRate;
    expected.samplesPerFrame = samplesPerFrame;
    expected.versionBits = versionBits;
    expected.layerBits = layerBits;
    return expected;
}

// One file and its figures. The name becomes part of the test's name, so it must be unique within
// its table and made of letters and digits.
struct MeasuredCase {
    const char* name;
    // Runs when the test does, not when the table is made. The lambdas have no written return
    // type, so they return a Stream by value, and a local stream is copied out even where the last
    // call gives back a reference to it.
    std::function<Stream()> build;
    Expected expected;
};

// GoogleTest prints the parameter of a failing case through this; without it the output would be a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const MeasuredCase& c) {
    return out << c.name;
}

// The 128 kbit/s stream of Cbr50 at 44100 Hz, its first frame at the offset.
Expected Cbr50At(std::int64_t offset) {
    // 50 frames of 1152 samples are 57600 samples, or 1306.1 ms at 44100 Hz. The rate is 417 * 8 *
    // 44100 / 1152 = 127706 and not 128000, because no frame is padded to make up the fraction of
    // a byte.
    return Figures(offset, 50, 57600, 1306, 127706, 44100, 1152, kMpeg1, kLayerIII);
}

// Files of each layer and version, with tags, junk and cut frames around the audio.
const MeasuredCase kMeasuredCases[] = {
    {"CbrWithPaddedFramesAcrossSeveralBuffers",
     [] {
         Stream s;
         // 200 pairs make 400 frames with a mean of 417.5 bytes, so the rate is 127859. The length
         // is 10448.98 ms, which must come out as 10449 and not be cut down to 10448.
         s.alternate(kL3At128k, 417, kL3At128kPadded, 418, 200);
         return s;
     },
     Figures(0, 400, 460800, 10449, 127859, 44100, 1152, kMpeg1, kLayerIII)},
    {"SingleFrameThatEndsTheFile",
     [] {
         Stream s;
         // There is no second header to confirm this frame; it counts because it ends exactly
         // where the file does. LoneHeaderWithoutASecondFrame below is the opposite case.
         s.frames(kL3At128k, 417);
         return s;
     },
     Figures(0, 1, 1152, 26, 127706, 44100, 1152, kMpeg1, kLayerIII)},
    {"VbrWithXingAndLameTag",
     [] {
         Stream s;
         // The tag frame carries no audio, so the first frame is expected after it, at 417 =
         // 0x1A1. The byte count is that frame plus 20 * (417 + 626) = 20860. Without delay and
         // padding 44504 samples remain, or 1009 ms.
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         return Vbr40(s);
     },
     Figures(0x1A1, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)
         .countedBy(FrameCountSource::Xing)
         .gaplessOf(46080 - 576 - 1000, 1009)},
    {"VbrWithVbri",
     [] {
         Stream s;
         // A VBRI tag stands 32 bytes after the header. No gapless length is expected here, unlike
         // in the Xing case with the same audio.
         s.frame(kL3At128k, 417, {{36, VbriTag(40, 417 + 20860)}});
         return Vbr40(s);
     },
     Figures(0x1A1, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)
         .countedBy(FrameCountSource::Vbri)},
    {"VbrWithNeitherCountsEveryFrame",
     [] {
         Stream s;
         return Vbr40(s);
     },
     Figures(0, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)},
    {"InfoFrameOfMonoMpeg2AfterNineBytesOfSideInfo",
     [] {
         Stream s;
         // The tag starts at 4 + 9 = 13. The padding is 0x5DC = 1500 this time, so 57600 - 576 -
         // 1500 = 55524 samples are left, or 2518 ms at 22050 Hz.
         s.frame("FF F3 80 C4", 208, {{13, XingTag("Info", 100, 101 * 208, "24 05 DC")}});
         s.frames("FF F3 80 C4", 208, 100);
         return s;
     },
     Figures(0xD0, 100, 57600, 2612, 63700, 22050, 576, kMpeg2, kLayerIII)
         .countedBy(FrameCountSource::Info)
         .gaplessOf(57600 - 576 - 1500, 2518)},
    {"FreeFormatFromTheDistanceToTheNextSync",
     [] {
         Stream s;
         // The bit rate field is 0, so the header does not give the length. The first frame is the
         // padded one: its distance of 601 bytes must lead to 600 for the frames without padding,
         // or the walk would lose the stream at the second frame.
         s.alternate("FF FB 02 64", 601, "FF FB 00 64", 600, 10);
         return s;
     },
     Figures(0, 20, 23040, 522, 183903, 44100, 1152, kMpeg1, kLayerIII).inFreeFormat()},
    {"Mpeg2LayerIIIAt22050",
     [] {
         Stream s;
         s.frames("FF F3 80 64", 208, 100);
         return s;
     },
     Figures(0, 100, 57600, 2612, 63700, 22050, 576, kMpeg2, kLayerIII)},
    {"Mpeg25LayerIIIAt8000",
     [] {
         Stream s;
         // 72 * 8000 / 8000 gives 72 bytes a frame, and 57600 samples at 8000 Hz last 7.2 seconds.
         s.frames("FF E3 18 C4", 72, 100);
         return s;
     },
     Figures(0, 100, 57600, 7200, 8000, 8000, 576, kMpeg25, kLayerIII)},
    {"XingFrameOfMonoMpeg1AfterSeventeenBytesOfSideInfo",
     [] {
         Stream s;
         // Mono MPEG-1 has 17 bytes of side information, so the tag starts at 4 + 17 = 21.
         s.frame("FF FB 90 C4", 417, {{21, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         s.alternate("FF FB 90 C4", 417, "FF FB B0 C4", 626, 20);
         return s;
     },
     Figures(0x1A1, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)
         .countedBy(FrameCountSource::Xing)
         .gaplessOf(46080 - 576 - 1000, 1009)},
    {"Mpeg2LayerIIFrameIs144TimesTheBitRateOverTheRate",
     [] {
         Stream s;
         // 144 * 64000 / 22050 gives 417 bytes. The factor 72 that MPEG-2 Layer III uses would
         // give 208 and put the next header in the wrong place; the samples per frame are 1152
         // here too, not 576.
         s.frames("FF F5 80 04", 417, 50);
         return s;
     },
     Figures(0, 50, 57600, 2612, 63853, 22050, 1152, kMpeg2, kLayerII)},
    {"LayerIIAt48000",
     [] {
         Stream s;
         s.frames("FF FD A4 04", 576, 50);
         return s;
     },
     Figures(0, 50, 57600, 1200, 192000, 48000, 1152, kMpeg1, kLayerII)},
    {"LayerIPaddingIsOneSlotOfFourBytes",
     [] {
         Stream s;
         s.alternate("FF FF C2 04", 420, "FF FF C0 04", 416, 15);
         return s;
     },
     Figures(0, 30, 11520, 261, 384038, 44100, 384, kMpeg1, kLayerI)},
    {"TagLargerThanThePlainHead",
     [] {
         Stream s;
         // The header of 10 bytes is not part of the tag's size, so the audio starts at 5010 =
         // 0x1392.
         s.id3v2(5000);
         return Cbr50(s);
     },
     Cbr50At(0x1392)},
    {"SeveralTagsInARowOneWithAFooter",
     [] {
         Stream s;
         // The flag 0x10 announces a footer of 10 more bytes: 10 + 100 + 10 for the first tag and
         // 10 + 50 for the second make 180 = 0xB4.
         s.id3v2(100, 0x10).id3v2(50);
         return Cbr50(s);
     },
     Cbr50At(0xB4)},
    {"Utf16TagTextWithAFalseSync",
     [] {
         Stream s;
         s.id3v2(200, 0, Hex("54 49 54 32 00 00 00 0B 00 00 01 FF FE 54 00 65 00 73 00 74 00"));
         return Cbr50(s);
     },
     Cbr50At(0xD2)},
    {"UnconfirmedSyncInJunkBeforeTheStream",
     [] {
         Stream s;
         // The header promises a frame of 417 bytes, but the real stream starts after 300, so no
         // header stands where the next one should be and the sync is dropped.
         s.hex(kL3At128k).zeros(296);
         return Cbr50(s);
     },
     Cbr50At(0x12C)},
    {"JunkBetweenFramesIsSkipped",
     [] {
         Stream s;
         // The 37 zeros lie within the audio and count in audioBytes, but not in frameBytes, which
         // is 50 * 417 = 20850. The bit rate is taken from the frames alone and stays at 127706.
         s.frames(kL3At128k, 417, 25).zeros(37).frames(kL3At128k, 417, 25);
         return s;
     },
     Figures(0, 50, 57600, 1306, 127706, 44100, 1152, kMpeg1, kLayerIII).withFrameBytes(20850)},
    {"LastFrameCutShortIsNotCounted",
     [] {
         Stream s;
         // Only 200 of the frame's 417 bytes are there. They remain part of the audio's extent,
         // since no tag ends the file, but add neither samples nor frame bytes.
         Cbr50(s).hex(kL3At128k).zeros(196);
         return s;
     },
     Figures(0, 50, 57600, 1306, 127706, 44100, 1152, kMpeg1, kLayerIII).withFrameBytes(20850)},
    {"ApeTagWithHeaderThenId3v1AtTheEnd",
     [] {
         Stream s;
         Cbr50(s);
         // The size in an APE tag covers the items and the footer but not the header: 40 + 32 = 72
         // = 0x48. The header's 32 bytes must be taken off as well, after the 128 bytes of ID3v1,
         // for the audio to end at 20850.
         const ByteString apeFields = testing::LittleEndian32(2000);
         s.bytes(Text("APETAGEX")).bytes(apeFields).hex("48 00 00 00 01 00 00 00 00 00 00 A0");
         s.zeros(8).zeros(40);
         s.bytes(Text("APETAGEX")).bytes(apeFields).hex("48 00 00 00 01 00 00 00 00 00 00 80");
         s.zeros(8);
         s.bytes(Text("TAG")).zeros(125);
         return s;
     },
     Figures(0, 50, 57600, 1306, 127706, 44100, 1152, kMpeg1, kLayerIII).audioEndingAt(20850)},
    {"Id3v2WithFooterAppendedAtTheEnd",
     [] {
         Stream s;
         // The footer is what lets a tag be recognised from the end of the file. All 40 bytes of
         // it, 10 + 20 + 10, are outside the audio.
         Cbr50(s).id3v2(20, 0x10);
         return s;
     },
     Figures(0, 50, 57600, 1306, 127706, 44100, 1152, kMpeg1, kLayerIII).audioEndingAt(20850)},
};

// A Xing/Info/VBRI count is taken only when the file agrees with it; otherwise every frame is
// walked, and a gapless length is given only when the count and the walk agree.
const MeasuredCase kTagFrameCountCases[] = {
    {"FalseSyncInJunkLandingOnTheXingFrame",
     [] {
         Stream s;
         s.frames(kL3At128k, 417); // junk that happens to read as one frame
         // The junk frame ends just where this one starts, so the two confirm each other. The tag
         // must still be looked for in the second frame, and the audio then starts at 2 * 417 =
         // 0x342.
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         return Vbr40(s);
     },
     Figures(0x342, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)
         .countedBy(FrameCountSource::Xing)
         .gaplessOf(46080 - 576 - 1000, 1009)},
    {"DelayAndPaddingLongerThanTheAudioGiveNoGaplessLength",
     [] {
         Stream s;
         // FF FF FF means 4095 samples of delay and 4095 of padding, more than the 3 * 1152 = 3456
         // there are. The frame count is still good and is taken.
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 3, 4 * 417, "FF FF FF")}});
         return s.frames(kL3At128k, 417, 3);
     },
     Figures(0x1A1, 3, 3456, 78, 127706, 44100, 1152, kMpeg1, kLayerIII)
         .countedBy(FrameCountSource::Info)},
    {"AgreeingInfoCountIsTaken",
     [] {
         Stream s;
         return InfoCbr50(s);
     },
     Cbr50At(0x1A1).countedBy(FrameCountSource::Info).gaplessOf(57600 - 576 - 1000, 1270)},
    {"PartialDownloadKeepsTheWholeFilesCount",
     [] {
         Stream s;
         // The tag speaks of 100 frames and 42117 bytes, but 40 frames follow. Their walked count
         // is expected, and no gapless length, because the end that the padding belongs to is not
         // there.
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 100, 101 * 417, "24 03 E8")}});
         return s.frames(kL3At128k, 417, 40);
     },
     Figures(0x1A1, 40, 46080, 1045, 127706, 44100, 1152, kMpeg1, kLayerIII)},
    {"FileCutInHalfKeepsTheWholeFilesCount",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         return s.alternate(kL3At128k, 417, kL3At192k, 626, 10);
     },
     Figures(0x1A1, 20, 23040, 522, 159709, 44100, 1152, kMpeg1, kLayerIII)},
    {"TwoFilesJoinedCountBothAndNotTheSecondInfoFrame",
     [] {
         Stream s;
         // The first tag counts 50 frames where the walk finds 100. The second Info frame lies
         // inside the audio but is left out of both the frames and frameBytes, and it makes the
         // file count as two streams although the format stays the same.
         InfoCbr50(s);
         return InfoCbr50(s);
     },
     Figures(0x1A1, 100, 115200, 2612, 127706, 44100, 1152, kMpeg1, kLayerIII)
         .withFrameBytes(100 * 417)
         .inStreams(2)},
    {"XingCountOfAllOnesInAOneFrameFile",
     [] {
         Stream s;
         // The byte count of 834 = 2 * 417 matches the file, so the frame count alone must give
         // the tag away.
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 0xFFFFFFFF, 834, "24 03 E8")}});
         return s.frames(kL3At128k, 417);
     },
     Figures(0x1A1, 1, 1152, 26, 127706, 44100, 1152, kMpeg1, kLayerIII)},
    {"VbriCountOfAllOnesInAOneFrameFile",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, VbriTag(0xFFFFFFFF, 834)}});
         return s.frames(kL3At128k, 417);
     },
     Figures(0x1A1, 1, 1152, 26, 127706, 44100, 1152, kMpeg1, kLayerIII)},
    {"InfoCountOfOneBeforeAHundredFrames",
     [] {
         Stream s;
         // The byte count is right here as well; a count of 1 must not cut the length down to 26
         // ms.
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 1, 101 * 417, "24 03 E8")}});
         return s.frames(kL3At128k, 417, 100);
     },
     Figures(0x1A1, 100, 115200, 2612, 127706, 44100, 1152, kMpeg1, kLayerIII)},
    {"XingWithoutAByteCountIsWalkedAndKeepsItsGaplessLength",
     [] {
         Stream s;
         // With no byte count the tag cannot be held against the file's size, so the source is
         // EveryFrame. The walk also finds 40 frames, which is why the gapless length is still
         // given.
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, std::nullopt, "24 03 E8")}});
         return Vbr40(s);
     },
     Figures(0x1A1, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)
         .gaplessOf(46080 - 576 - 1000, 1009)},
};

// A change of sampling rate, version, layer or channels does not end the audio: the length is
// the sum of every frame's own, and the file is said to hold more than one stream.
const MeasuredCase kStreamChangeCases[] = {
    {"MonoSpotAt22050BeforeA44100Programme",
     [] {
         Stream s;
         // 522.45 ms and 1306.12 ms make 1828.57, rounded once to 1829; rounding each part first
         // would give 1828. Sample rate, version and layer are those of the first frame.
         s.frames("FF F3 80 C4", 208, 20);
         return Cbr50(s);
     },
     Figures(0, 70, 20 * 576 + 57600, 1829, 109419, 22050, 576, kMpeg2, kLayerIII).inStreams(2)},
    {"At44100ThenAt48000",
     [] {
         Stream s;
         Cbr50(s);
         return s.frames("FF FB 94 64", 384, 50);
     },
     Figures(0, 100, 115200, 2506, 127847, 44100, 1152, kMpeg1, kLayerIII).inStreams(2)},
    {"LayerIIThenLayerIII",
     [] {
         Stream s;
         s.frames("FF FD A4 04", 576, 20);
         return Cbr50(s);
     },
     Figures(0, 70, 70 * 1152, 1786, 144984, 48000, 1152, kMpeg1, kLayerII).inStreams(2)},
    {"MonoThenStereoAtOneRate",
     [] {
         Stream s;
         // Only the channels change, so the figures equal those of a plain stream and the number
         // of streams alone shows it.
         s.frames("FF FB 90 C4", 417, 25);
         return s.frames(kL3At128k, 417, 25);
     },
     Cbr50At(0).inStreams(2)},
};

// lame -p writes its Info frame right after the side information, as if there were no CRC.
// Header, CRC-protected frame, where the tag starts, frame length.
const MeasuredCase kCrcCases[] = {
    {"Mpeg1Stereo",
     [] {
         Stream s;
         // FA instead of FB in the second byte says that a two-byte CRC follows the header. The
         // tag is still at 36 and not at 38.
         s.frame("FF FA 90 64", 417, {{36, XingTag("Info", 50, 51 * 417, "24 03 E8")}});
         return s.frames("FF FA 90 64", 417, 50);
     },
     Cbr50At(0x1A1).countedBy(FrameCountSource::Info).gaplessOf(57600 - 576 - 1000, 1270)},
    {"Mpeg1Mono",
     [] {
         Stream s;
         s.frame("FF FA 90 C4", 417, {{21, XingTag("Info", 50, 51 * 417, "24 03 E8")}});
         return s.frames("FF FA 90 C4", 417, 50);
     },
     Cbr50At(0x1A1).countedBy(FrameCountSource::Info).gaplessOf(57600 - 576 - 1000, 1270)},
    {"Mpeg2Stereo",
     [] {
         Stream s;
         s.frame("FF F2 80 64", 208, {{21, XingTag("Info", 50, 51 * 208, "24 03 E8")}});
         return s.frames("FF F2 80 64", 208, 50);
     },
     Figures(0xD0, 50, 28800, 1306, 63700, 22050, 576, kMpeg2, kLayerIII)
         .countedBy(FrameCountSource::Info)
         .gaplessOf(28800 - 576 - 1000, 1235)},
    {"Mpeg2Mono",
     [] {
         Stream s;
         s.frame("FF F2 80 C4", 208, {{13, XingTag("Info", 50, 51 * 208, "24 03 E8")}});
         return s.frames("FF F2 80 C4", 208, 50);
     },
     Figures(0xD0, 50, 28800, 1306, 63700, 22050, 576, kMpeg2, kLayerIII)
         .countedBy(FrameCountSource::Info)
         .gaplessOf(28800 - 576 - 1000, 1235)},
    {"TagAfterTheCrcAsAWriterCountingItPutsIt",
     [] {
         Stream s;
         // Here the two CRC bytes are counted: 4 + 2 + 32 = 38. Both places must be searched for
         // the tag.
         s.frame("FF FA 90 64", 417, {{38, XingTag("Info", 50, 51 * 417, "24 03 E8")}});
         return s.frames("FF FA 90 64", 417, 50);
     },
     Cbr50At(0x1A1).countedBy(FrameCountSource::Info).gaplessOf(57600 - 576 - 1000, 1270)},
};

// UTF-16 text "T\xFF\xFEst" around three Layer I headers that confirm one another.
ByteString TagTextWithLayerIFrames() {
    Stream text;
    text.hex("54 49 54 32 00 00 03 AB 00 00 01").frames("FF FF 90 04", 312, 3);
    return text.data();
}

// Tags found by the search for the audio are skipped whole, wherever they stand; no frame is
// ever taken from inside one.
const MeasuredCase kTagCases[] = {
    {"TagAfterAnHttpHeaderWithFramesInItsText",
     [] {
         Stream s;
         // These 45 bytes keep the tag from standing at the start of the file, so it has to be
         // noticed during the search for a frame.
         s.bytes(Text("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n"));
         s.id3v2(1000, 0, TagTextWithLayerIFrames());
         return Cbr50(s);
     },
     Cbr50At(45 + 10 + 1000)},
    {"TagAfterZeroBytesWithFramesInItsText",
     [] {
         Stream s;
         s.zeros(5).id3v2(1000, 0, TagTextWithLayerIFrames());
         return Cbr50(s);
     },
     Cbr50At(5 + 10 + 1000)},
    {"TagWithAFooterHoldingTwoConfirmableFrames",
     [] {
         Stream s;
         Stream inside;
         inside.frames(kL3At128k, 417, 2);
         // The two frames take 834 of the 900 bytes and would confirm each other. The audio starts
         // after header, body and footer, at 920.
         s.id3v2(900, 0x10, inside.data());
         return Cbr50(s);
     },
     Cbr50At(10 + 900 + 10)},
    {"TagSizePastTheEndIsReadFromAfterItsHeader",
     [] {
         Stream s;
         // Each size byte gives seven bits, so this declares 268435455 bytes. Such a size cannot
         // be followed, and the search goes on right after the 10 bytes of header.
         s.hex("49 44 33 03 00 00 7F 7F 7F 7F");
         return Cbr50(s);
     },
     Cbr50At(10)},
    {"FooterCountsInTheTagSizeThatRunsPastTheEnd",
     [] {
         Stream s;
         // The file has 20860 bytes. Header and body alone would end at 20855 and seem to fit,
         // hiding nearly all the audio; with the footer the tag ends at 20865, so its size is
         // rejected.
         s.hex("49 44 33 04 00 10 00 01 22 6D"); // 20845 bytes and a footer: 5 bytes too many
         return Cbr50(s);
     },
     Cbr50At(10)},
    {"Lyrics3v1BeforeId3v1",
     [] {
         Stream s;
         // This version of the tag stores no size, so its start has to be found by looking back
         // from LYRICSEND for LYRICSBEGIN.
         Cbr50(s).bytes(Text("LYRICSBEGIN")).bytes(ByteString(300, 'a')).bytes(Text("LYRICSEND"));
         return s.bytes(Text("TAG")).zeros(125);
     },
     Cbr50At(0).audioEndingAt(20850)},
    {"Lyrics3v2BeforeId3v1",
     [] {
         Stream s;
         Cbr50(s).bytes(Text("LYRICSBEGIN")).bytes(Text("LYR00300")).bytes(ByteString(300, 'a'));
         // The size 000319 covers LYRICSBEGIN and the field, 11 + 8 + 300, but neither its own six
         // digits nor the closing mark of nine characters.
         s.bytes(Text("000319LYRICS200"));
         return s.bytes(Text("TAG")).zeros(125);
     },
     Cbr50At(0).audioEndingAt(20850)},
    {"ZeroBytesAfterTheLastFrameAreNoAudio",
     [] {
         Stream s;
         return s.frames(kL3At128k, 417, 20).zeros(100 * 1024);
     },
     Figures(0, 20, 23040, 522, 127706, 44100, 1152, kMpeg1, kLayerIII).withFrameBytes(20 * 417)},
    {"Id3v2TagRightAfterTheLastFrameHoldingAClipIsNoAudio",
     [] {
         Stream clip;
         clip.frames("FF FB 94 64", 384, 10); // 48000 Hz: another stream, were it walked
         Stream s;
         // A tag without a footer is not recognised from the end, so audioEnd stays at the file's
         // size. The walk must stop at the tag's header, or the clip would add ten frames and a
         // second stream.
         return Cbr50(s).id3v2(static_cast<std::uint32_t>(clip.data().size()), 0, clip.data());
     },
     Cbr50At(0).withFrameBytes(20850)},
    {"EnhancedId3v1BeforeId3v1",
     [] {
         Stream s;
         // The enhanced block is 4 + 223 = 227 bytes long and stands directly before the ID3v1
         // tag, so it can only be found once that one is taken off.
         Cbr50(s).bytes(Text("TAG+")).zeros(223);
         return s.bytes(Text("TAG")).zeros(125);
     },
     Cbr50At(0).audioEndingAt(20850)},
    {"Id3v2TagDeclaredTooBigOverTheXingFrameKeepsItsCount",
     [] {
         Stream s;
         s.hex("49 44 33 03 00 00 00 00 03 74").zeros(100); // declares 500 bytes
         // This frame runs from 110 to 527, and the declared end of the tag, 510, lies inside it.
         // Going on from 510 would miss the tag frame and with it the count and the gapless
         // length.
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         return Vbr40(s);
     },
     Figures(110 + 417, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)
         .countedBy(FrameCountSource::Xing)
         .gaplessOf(46080 - 576 - 1000, 1009)},
    {"FooterFlagWithoutAFooterWritten",
     [] {
         Stream s;
         // The flag promises a footer, but audio follows the 100 bytes directly. Adding 10 for the
         // footer would land at 120, inside the first frame, and lose it.
         s.hex("49 44 33 04 00 10 00 00 00 64").zeros(100);
         return Cbr50(s);
     },
     Cbr50At(110)},
};

class Measured : public ::testing::TestWithParam<MeasuredCase> {};

// Runs once for each entry of the five tables instantiated below, with a new folder and a new
// analyser each time, so no case depends on another.
TEST_P(Measured, GivesTheExactFigures) {
    const MeasuredCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / "case.mp3";
    c.build().write(file);

    const ExactResult result = ExactAnalysis().analyse(file);
    const Expected& e = c.expected;
    // Stops here on any other outcome, since the figures would then say nothing.
    ASSERT_EQ(result.outcome, ExactOutcome::Measured);
    EXPECT_EQ(result.firstFrameOffset, e.firstFrameOffset);
    EXPECT_EQ(result.frames, e.frames);
    EXPECT_EQ(result.samples, e.samples);
    EXPECT_EQ(result.milliseconds, e.milliseconds);
    EXPECT_EQ(result.averageBitRate, e.averageBitRate);
    EXPECT_EQ(result.sampleRate, e.sampleRate);
    EXPECT_EQ(result.samplesPerFrame, e.samplesPerFrame);
    EXPECT_EQ(result.versionBits, e.versionBits);
    EXPECT_EQ(result.layerBits, e.layerBits);
    EXPECT_EQ(result.source, e.source);
    EXPECT_EQ(result.freeFormat, e.freeFormat);
    // Must stop the test on a mismatch: the lines below read the expected values without checking
    // that they are there.
    ASSERT_EQ(result.gapless.has_value(), e.gaplessSamples.has_value());
    if (result.gapless) {
        EXPECT_EQ(result.gapless->samples, *e.gaplessSamples);
        EXPECT_EQ(result.gapless->milliseconds, *e.gaplessMilliseconds);
    }
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file));
    EXPECT_EQ(result.audioEnd, e.audioEnd.value_or(fileSize));
    // Checked against the result's own fields, so it holds the three of them together for every
    // case.
    EXPECT_EQ(result.audioBytes, result.audioEnd - result.firstFrameOffset);
    EXPECT_EQ(result.frameBytes, e.frameBytes.value_or(result.audioBytes));
    EXPECT_EQ(result.streams, e.streams);
}

// GoogleTest appends this to the table's prefix, which gives names such as
// Tags/Measured.GivesTheExactFigures/Lyrics3v1BeforeId3v1 to filter by.
const auto kCaseName = [](const auto& info) {
    return std::string(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Files, Measured, ::testing::ValuesIn(kMeasuredCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(TagFrameCounts, Measured, ::testing::ValuesIn(kTagFrameCountCases),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(StreamChanges, Measured, ::testing::ValuesIn(kStreamChangeCases),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(CrcProtected, Measured, ::testing::ValuesIn(kCrcCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Tags, Measured, ::testing::ValuesIn(kTagCases), kCaseName);

// An input that cannot be measured. It makes a path and not a Stream, because a missing file, a
// folder and an empty name have no bytes to write.
struct FailureCase {
    const char* name;
    std::function<std::string(const TempFolder&)> make; // returns the path to analyse
    ExactOutcome outcome;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

// The file goes when the folder does, so the path is good only while the caller keeps its
// TempFolder.
std::string Written(const TempFolder& folder, const Stream& stream) {
    const std::string file = folder / "case.mp3";
    stream.write(file);
    return file;
}

// NoAudio is for files that open but hold no stream that can be confirmed, CannotRead for paths
// that give no file to read.
const FailureCase kFailureCases[] = {
    {"EmptyFile", [](const TempFolder& f) { return Written(f, Stream()); }, ExactOutcome::NoAudio},
    {"TextFile",
     [](const TempFolder& f) {
         Stream s;
         s.bytes(Text("Not an MPEG audio file, just some words.\n"));
         return Written(f, s);
     },
     ExactOutcome::NoAudio},
    {"LoneHeaderWithoutASecondFrame",
     [](const TempFolder& f) {
         Stream s;
         // The frame would end at 417, where there are only zeros, and the file goes on to 1004,
         // so neither a second header nor the end of the file confirms it.
         s.hex(kL3At128k).zeros(1000);
         return Written(f, s);
     },
     ExactOutcome::NoAudio},
    {"ReservedFieldsEverywhere",
     [](const TempFolder& f) {
         Stream s;
         // Every position has the sync bits, but all ones are also an invalid bit rate and a
         // reserved sampling rate.
         s.bytes(ByteString(5000, 0xFF));
         return Written(f, s);
     },
     ExactOutcome::NoAudio},
    {"TagOnly",
     [](const TempFolder& f) {
         Stream s;
         s.id3v2(300);
         return Written(f, s);
     },
     ExactOutcome::NoAudio},
    {"FreeFormatFramesOfThreeBytes",
     [](const TempFolder& f) {
         Stream s;
         for (int i = 0; i < 3000; ++i) {
             // A sync every three bytes looks like free format at a steady distance, yet a frame
             // cannot be shorter than its own header of four bytes.
             s.hex("FF FB 00");
         }
         return Written(f, s);
     },
     ExactOutcome::NoAudio},
    {"FreeFormatFramesShorterThanTheShortestTheLayerAllows",
     [](const TempFolder& f) {
         Stream s;
         s.frames("FF FB 00 64", 100, 30); // 32 kbit/s at 44100 Hz would be 104 bytes
         return Written(f, s);
     },
     ExactOutcome::NoAudio},
    {"MissingFile", [](const TempFolder& f) { return f / "missing.mp3"; },
     ExactOutcome::CannotRead},
    {"Folder", [](const TempFolder& f) { return f.path(); }, ExactOutcome::CannotRead},
    {"EmptyName", [](const TempFolder&) { return std::string(); }, ExactOutcome::CannotRead},
};

class Failing : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failing, SaysWhyWithoutThrowing) {
    TempFolder folder;
    const std::string path = GetParam().make(folder);
    // Declared outside the macro so that it can be checked after it. The zeros expected below mean
    // that a failed run leaves no half-made figures.
    ExactResult result;
    EXPECT_NO_THROW(result = ExactAnalysis().analyse(path));
    EXPECT_EQ(result.outcome, GetParam().outcome);
    EXPECT_EQ(result.frames, 0);
    EXPECT_EQ(result.milliseconds, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Failing, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZeroTail, ASparseHundredMegabytesAfterTheFramesAddNothingToTheBitRate) {
    TempFolder folder;
    const std::string file = folder / "sparse.mp3";
    Stream s;
    s.frames(kL3At128k, 417, 20).write(file);
    // Growing the file after the frames are written leaves a hole that reads as zeros, so the test
    // need not write 100 MB where the file system supports this. Counted as audio, the tail would
    // raise the rate to about 1.6 Gbit/s.
    std::filesystem::resize_file(file, 20 * 417 + 100 * 1024 * 1024);

    const ExactResult result = ExactAnalysis().analyse(file);
    EXPECT_EQ(result.frames, 20);
    EXPECT_EQ(result.frameBytes, 20 * 417);
    EXPECT_EQ(result.averageBitRate, 127706);
}

TEST(XingFrame, WithoutAFrameCountTheFramesAfterItAreWalked) {
    TempFolder folder;
    const std::string file = folder / "noframes.mp3";
    Stream s;
    // Only the four letters are put in. The frame must still be known as a tag frame, so 40 frames
    // are expected and not 41, starting at 417.
    s.frame(kL3At128k, 417, {{36, Text("Xing")}});
    Vbr40(s).write(file);

    const ExactResult result = ExactAnalysis().analyse(file);
    EXPECT_EQ(result.frames, 40);
    EXPECT_EQ(result.firstFrameOffset, 0x1A1);
    EXPECT_EQ(result.source, FrameCountSource::EveryFrame);
}

// Pins down a difference between the two analysers: the plain one reports failure on this file. If
// it learns to read past large tags, this test has to change with it.
TEST(PlainAnalyser, GivesUpOnATagPastItsHeadWhereTheExactOneFindsTheAudio) {
    TempFolder folder;
    const std::string file = folder / "cover.mp3";
    Stream s;
    s.id3v2(5000);
    Cbr50(s).write(file);

    clsMP3time plain;
    plain.FileName(file);
    EXPECT_FALSE(plain.refresh());
    const ExactResult exact = ExactAnalysis().analyse(file);
    EXPECT_EQ(exact.outcome, ExactOutcome::Measured);
    EXPECT_EQ(exact.firstFrameOffset, 0x1392);
}

TEST(PlainAnalyser, TakesUtf16TagTextForLayerIWhereTheExactOneSkipsTheTag) {
    TempFolder folder;
    const std::string file = folder / "utf16.mp3";
    Stream s;
    s.id3v2(200, 0, Hex("54 49 54 32 00 00 00 0B 00 00 01 FF FE 54 00 65 00 73 00 74 00"));
    Cbr50(s).write(file);

    clsMP3time plain;
    plain.FileName(file);
    // The plain analyser reports success here, with the wrong layer: it takes FF FE 54 00 from the
    // tag's text for a header.
    EXPECT_TRUE(plain.refresh());
    EXPECT_EQ(plain.LayerText(), "Layer I");
    const ExactResult exact = ExactAnalysis().analyse(file);
    EXPECT_EQ(exact.layerBits, kLayerIII);
    EXPECT_EQ(exact.firstFrameOffset, 0xD2);
}

TEST(Reuse, EachFileIsMeasuredAfreshAndNothingStaysOpen) {
    TempFolder folder;
    const std::string vbr = folder / "vbr.mp3";
    const std::string layerII = folder / "layer2.mp3";
    Stream first;
    Vbr40(first).write(vbr);
    Stream second;
    second.frames("FF FD A4 04", 576, 50);
    second.write(layerII);

    // Counted before the analyser exists and again while it is still alive, so a file closed only
    // by its destructor would show up as a difference.
    const int openBefore = OpenDescriptorCount();
    ExactAnalysis analysis;
    const ExactResult one = analysis.analyse(vbr);
    // A failure between two good files: what the first run left behind must not appear here or in
    // the third, which has another layer, rate and frame count.
    const ExactResult missing = analysis.analyse(folder / "missing.mp3");
    const ExactResult two = analysis.analyse(layerII);
    EXPECT_EQ(OpenDescriptorCount(), openBefore);
    EXPECT_EQ(one.frames, 40);
    EXPECT_EQ(missing.outcome, ExactOutcome::CannotRead);
    EXPECT_EQ(two.frames, 50);
    EXPECT_EQ(two.layerBits, kLayerII);
    EXPECT_EQ(two.averageBitRate, 192000);
}

} // namespace
} // namespace quaverly
