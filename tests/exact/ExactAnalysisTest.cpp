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

constexpr std::uint8_t kMpeg1 = 3;
constexpr std::uint8_t kMpeg2 = 2;
constexpr std::uint8_t kMpeg25 = 0;
constexpr std::uint8_t kLayerI = 3;
constexpr std::uint8_t kLayerII = 2;
constexpr std::uint8_t kLayerIII = 1;

// 20 pairs of 128 and 192 kbit/s frames: 40 frames, 20860 bytes, 46080 samples.
Stream& Vbr40(Stream& stream) {
    return stream.alternate(kL3At128k, 417, kL3At192k, 626, 20);
}

// The Xing tag LAME writes: all four fields, then its own tag with delay and padding at 0x15.
ByteString XingAndLame(std::string_view id, std::uint32_t frames, std::string_view delayPadding) {
    ByteString bytes = Text(id);
    for (const ByteString& part :
         {Hex("00 00 00 0F"), testing::BigEndian32(frames), Hex("00 00 53 1D"), ByteString(100, 0),
          Hex("00 00 00 4E"), Text("LAME3.100"), ByteString(12, 0), Hex(delayPadding)}) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// "VBRI", version 1, delay, quality, bytes, frames.
ByteString Vbri(std::uint32_t frames) {
    ByteString bytes = Text("VBRI");
    for (const ByteString& part :
         {Hex("00 01 04 B0 00 4B 00 00 51 84"), testing::BigEndian32(frames)}) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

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
    std::optional<std::int64_t> audioEnd; // when tags end the file

    [[nodiscard]] Expected countedBy(FrameCountSource countSource) const {
        Expected copy = *this;
        copy.source = countSource;
        return copy;
    }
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
};

// The figures every measured file has, in the order of Expected's first fields.
Expected Figures(std::int64_t firstFrameOffset, std::int64_t frames, std::int64_t samples,
                 std::int64_t milliseconds, std::int64_t averageBitRate, std::int32_t sampleRate,
                 std::int32_t samplesPerFrame, std::uint8_t versionBits, std::uint8_t layerBits) {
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

struct MeasuredCase {
    const char* name;
    std::function<Stream()> build;
    Expected expected;
};

std::ostream& operator<<(std::ostream& out, const MeasuredCase& c) {
    return out << c.name;
}

// The 128 kbit/s stream of Cbr50 at 44100 Hz, its first frame at the offset.
Expected Cbr50At(std::int64_t offset) {
    return Figures(offset, 50, 57600, 1306, 127706, 44100, 1152, kMpeg1, kLayerIII);
}

const MeasuredCase kMeasuredCases[] = {
    {"CbrWithPaddedFramesAcrossSeveralBuffers",
     [] {
         Stream s;
         s.alternate(kL3At128k, 417, kL3At128kPadded, 418, 200);
         return s;
     },
     Figures(0, 400, 460800, 10449, 127859, 44100, 1152, kMpeg1, kLayerIII)},
    {"SingleFrameThatEndsTheFile",
     [] {
         Stream s;
         s.frames(kL3At128k, 417);
         return s;
     },
     Figures(0, 1, 1152, 26, 127706, 44100, 1152, kMpeg1, kLayerIII)},
    {"VbrWithXingAndLameTag",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingAndLame("Xing", 40, "24 03 E8")}});
         return Vbr40(s);
     },
     Figures(0x1A1, 40, 46080, 1045, 159709, 44100, 1152, kMpeg1, kLayerIII)
         .countedBy(FrameCountSource::Xing)
         .gaplessOf(46080 - 576 - 1000, 1009)},
    {"VbrWithVbri",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, Vbri(40)}});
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
         s.frame("FF F3 80 C4", 208, {{13, XingAndLame("Info", 100, "24 05 DC")}});
         s.frames("FF F3 80 C4", 208, 100);
         return s;
     },
     Figures(0xD0, 100, 57600, 2612, 63700, 22050, 576, kMpeg2, kLayerIII)
         .countedBy(FrameCountSource::Info)
         .gaplessOf(57600 - 576 - 1500, 2518)},
    {"FreeFormatFromTheDistanceToTheNextSync",
     [] {
         Stream s;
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
         s.frames("FF E3 18 C4", 72, 100);
         return s;
     },
     Figures(0, 100, 57600, 7200, 8000, 8000, 576, kMpeg25, kLayerIII)},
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
         s.id3v2(5000);
         return Cbr50(s);
     },
     Cbr50At(0x1392)},
    {"SeveralTagsInARowOneWithAFooter",
     [] {
         Stream s;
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
         s.hex(kL3At128k).zeros(296);
         return Cbr50(s);
     },
     Cbr50At(0x12C)},
    {"JunkBetweenFramesIsSkipped",
     [] {
         Stream s;
         s.frames(kL3At128k, 417, 25).zeros(37).frames(kL3At128k, 417, 25);
         return s;
     },
     Figures(0, 50, 57600, 1306, 127933, 44100, 1152, kMpeg1, kLayerIII)},
    {"LastFrameCutShortIsNotCounted",
     [] {
         Stream s;
         Cbr50(s).hex(kL3At128k).zeros(196);
         return s;
     },
     Figures(0, 50, 57600, 1306, 128931, 44100, 1152, kMpeg1, kLayerIII)},
    {"ApeTagWithHeaderThenId3v1AtTheEnd",
     [] {
         Stream s;
         Cbr50(s);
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
         Cbr50(s).id3v2(20, 0x10);
         return s;
     },
     Figures(0, 50, 57600, 1306, 127706, 44100, 1152, kMpeg1, kLayerIII).audioEndingAt(20850)},
};

class Measured : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(Measured, GivesTheExactFigures) {
    const MeasuredCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / "case.mp3";
    c.build().write(file);

    const ExactResult result = ExactAnalysis().analyse(file);
    const Expected& e = c.expected;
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
    ASSERT_EQ(result.gapless.has_value(), e.gaplessSamples.has_value());
    if (result.gapless) {
        EXPECT_EQ(result.gapless->samples, *e.gaplessSamples);
        EXPECT_EQ(result.gapless->milliseconds, *e.gaplessMilliseconds);
    }
    const auto fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file));
    EXPECT_EQ(result.audioEnd, e.audioEnd.value_or(fileSize));
    EXPECT_EQ(result.audioBytes, result.audioEnd - result.firstFrameOffset);
}

INSTANTIATE_TEST_SUITE_P(Files, Measured, ::testing::ValuesIn(kMeasuredCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::function<std::string(const TempFolder&)> make; // returns the path to analyse
    ExactOutcome outcome;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

std::string Written(const TempFolder& folder, const Stream& stream) {
    const std::string file = folder / "case.mp3";
    stream.write(file);
    return file;
}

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
         s.hex(kL3At128k).zeros(1000);
         return Written(f, s);
     },
     ExactOutcome::NoAudio},
    {"ReservedFieldsEverywhere",
     [](const TempFolder& f) {
         Stream s;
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
    {"TagSizeBeyondTheFile",
     [](const TempFolder& f) {
         Stream s;
         s.hex("49 44 33 03 00 00 7F 7F 7F 7F");
         return Written(f, Cbr50(s));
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
    ExactResult result;
    EXPECT_NO_THROW(result = ExactAnalysis().analyse(path));
    EXPECT_EQ(result.outcome, GetParam().outcome);
    EXPECT_EQ(result.frames, 0);
    EXPECT_EQ(result.milliseconds, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Failing, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XingFrame, CountIsTakenOverTheFramesThatFollow) {
    TempFolder folder;
    const std::string file = folder / "claims.mp3";
    Stream s;
    s.frame(kL3At128k, 417, {{36, XingAndLame("Xing", 1000, "24 03 E8")}});
    Vbr40(s).write(file);

    const ExactResult result = ExactAnalysis().analyse(file);
    EXPECT_EQ(result.frames, 1000);
    EXPECT_EQ(result.milliseconds, 26122);
    EXPECT_EQ(result.source, FrameCountSource::Xing);
}

TEST(XingFrame, WithoutAFrameCountTheFramesAfterItAreWalked) {
    TempFolder folder;
    const std::string file = folder / "noframes.mp3";
    Stream s;
    s.frame(kL3At128k, 417, {{36, Text("Xing")}});
    Vbr40(s).write(file);

    const ExactResult result = ExactAnalysis().analyse(file);
    EXPECT_EQ(result.frames, 40);
    EXPECT_EQ(result.firstFrameOffset, 0x1A1);
    EXPECT_EQ(result.source, FrameCountSource::EveryFrame);
}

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

    const int openBefore = OpenDescriptorCount();
    ExactAnalysis analysis;
    const ExactResult one = analysis.analyse(vbr);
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
