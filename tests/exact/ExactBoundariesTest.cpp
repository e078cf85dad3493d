#include "ExactAnalysis.h"
#include "Fixtures.h"
#include "InputFile.h"
#include "StreamFixtures.h"
#include "SystemCalls.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

// The edges of each check the exact analysis makes: the last value it takes and the first it
// refuses, one row each, on the smallest file that tells them apart.
namespace quaverly {
namespace {

using testing::ApeBlock;
using testing::ByteString;
using testing::Cbr50;
using testing::Hex;
using testing::kApeFooterAfterAHeader;
using testing::kApeFooterAlone;
using testing::kApeHeader;
using testing::kL3At128k;
using testing::kL3At192k;
using testing::Stream;
using testing::TempFolder;
using testing::Text;
using testing::Vbr40;
using testing::VbriTag;
using testing::XingTag;

// What a row expects: no audio, or the figures of a stream measured from its first frame; the
// rest are those of a plain 44100 Hz stream counted frame by frame, its audio running to the end
// of the file.
struct Expect {
    ExactOutcome outcome = ExactOutcome::Measured;
    std::int64_t firstFrameOffset = 0;
    std::int64_t frames = 0;
    std::int32_t sampleRate = 44100;
    FrameCountSource source = FrameCountSource::EveryFrame;
    std::int32_t streams = 1;
    std::optional<std::pair<std::int32_t, std::int32_t>> delayAndPadding; // the gapless length's
    std::optional<std::int64_t> audioEnd;

    [[nodiscard]] Expect at(std::int32_t rate) const {
        Expect copy = *this;
        copy.sampleRate = rate;
        return copy;
    }
    [[nodiscard]] Expect countedBy(FrameCountSource countSource) const {
        Expect copy = *this;
        copy.source = countSource;
        return copy;
    }
    [[nodiscard]] Expect inStreams(std::int32_t count) const {
        Expect copy = *this;
        copy.streams = count;
        return copy;
    }
    [[nodiscard]] Expect gapless(std::int32_t delay, std::int32_t padding) const {
        Expect copy = *this;
        copy.delayAndPadding = {delay, padding};
        return copy;
    }
    [[nodiscard]] Expect audioEndingAt(std::int64_t offset) const {
        Expect copy = *this;
        copy.audioEnd = offset;
        return copy;
    }
};

Expect Measured(std::int64_t firstFrameOffset, std::int64_t frames) {
    Expect expect;
    expect.firstFrameOffset = firstFrameOffset;
    expect.frames = frames;
    return expect;
}

Expect NoAudio() {
    Expect expect;
    expect.outcome = ExactOutcome::NoAudio;
    return expect;
}

struct Edge {
    const char* name;
    std::function<Stream()> build;
    Expect expect;
};

std::ostream& operator<<(std::ostream& out, const Edge& row) {
    return out << row.name;
}

// Twenty frames of one header, each `length` bytes.
std::function<Stream()> Twenty(std::string_view header, std::size_t length) {
    return [header, length] {
        Stream s;
        s.frames(header, length, 20);
        return s;
    };
}

// A Xing frame counting `frames` over `count` frames of one header and length after it.
std::function<Stream()> XingOver(std::uint32_t frames, std::string_view header, std::size_t length,
                                 int count) {
    return [=] {
        Stream s;
        const auto bytes =
            static_cast<std::uint32_t>(417 + length * static_cast<std::size_t>(count));
        s.frame(kL3At128k, 417, {{36, XingTag("Xing", frames, bytes, "24 03 E8")}});
        return s.frames(header, length, count);
    };
}

// An Info frame counting `frames` over `count` frames of one header and length after it.
std::function<Stream()> InfoOver(std::uint32_t frames, std::string_view header, std::size_t length,
                                 int count) {
    return [=] {
        Stream s;
        const auto bytes =
            static_cast<std::uint32_t>(417 + length * static_cast<std::size_t>(count));
        s.frame(kL3At128k, 417, {{36, XingTag("Info", frames, bytes, "24 03 E8")}});
        return s.frames(header, length, count);
    };
}

// Each field of a frame header that has a reserved or forbidden value, at that value and at the
// last one allowed.
const Edge kHeaderFields[] = {
    {"BitRateIndexOneIsTheLowest", Twenty("FF FB 10 64", 104), Measured(0, 20)},
    {"BitRateIndexFourteenIsTheHighest", Twenty("FF FB E0 64", 1044), Measured(0, 20)},
    {"BitRateIndexFifteenIsNoFrame", Twenty("FF FB F0 64", 417), NoAudio()},
    {"SamplingRateIndexTwoIsTheLast", Twenty("FF FB 98 64", 576), Measured(0, 20).at(32000)},
    // Accepted, it would be measured at the table's placeholder rate: its frames are 184 bytes.
    {"ReservedSamplingRateIndexIsNoFrame", Twenty("FF FB 9C 64", 184), NoAudio()},
    {"ReservedVersionIsNoFrame", Twenty("FF EB 90 64", 417), NoAudio()},
    {"ReservedLayerIsNoFrame", Twenty("FF F9 90 64", 417), NoAudio()},
    // MPEG-2.5 at 11025 Hz defines Layer III alone: its Layer I and II are bytes that look alike.
    {"Mpeg25LayerIIIIsAFrame", Twenty("FF E3 80 64", 417), Measured(0, 20).at(11025)},
    {"Mpeg25LayerIIIsNoFrame", Twenty("FF E5 80 64", 835), NoAudio()},
    {"Mpeg25LayerIIsNoFrame", Twenty("FF E7 80 64", 556), NoAudio()},
};

// A file that starts with the ID3v2 header given, then a tag body of 896 bytes holding two
// frames that confirm each other, then 50 frames: taken as a tag, the body is skipped whole.
std::function<Stream()> TagHeaderBeforeCbr50(std::string_view header) {
    return [header] {
        Stream s;
        s.hex(header);
        Stream body;
        body.frames(kL3At128k, 417, 2).zeros(896 - 2 * 417);
        s.bytes(body.data());
        return Cbr50(s);
    };
}

// Version bytes of 0xFF and size bytes with the top bit set make no tag: the search then finds
// the frames in the would-be body first. Their edges do make one. The top bit stands in the last
// size byte, where a size read with it would still skip the body whole.
const Edge kTagHeaders[] = {
    {"MajorVersionFEIsATag", TagHeaderBeforeCbr50("49 44 33 FE 00 00 00 00 07 00"),
     Measured(906, 50)},
    {"MajorVersionFFIsNoTag", TagHeaderBeforeCbr50("49 44 33 FF 00 00 00 00 07 00"),
     Measured(10, 52)},
    {"MinorVersionFEIsATag", TagHeaderBeforeCbr50("49 44 33 03 FE 00 00 00 07 00"),
     Measured(906, 50)},
    {"MinorVersionFFIsNoTag", TagHeaderBeforeCbr50("49 44 33 03 FF 00 00 00 07 00"),
     Measured(10, 52)},
    {"SizeByteWithTheTopBitIsNoTag", TagHeaderBeforeCbr50("49 44 33 03 00 00 00 00 07 80"),
     Measured(10, 52)},
};

// The count of a Xing, Info or VBRI frame is taken at the edges of what the audio can hold, and
// walked past them; the LAME tag's two 12-bit fields are read apart; a gapless length is given
// for one stream only; a tag frame amid the audio is no audio, but starts a file joined after
// the first: a second stream.
const Edge kTagFrames[] = {
    {"InfoCountOfUnpaddedFramesIsTaken", InfoOver(50, kL3At128k, 417, 50),
     Measured(417, 50).countedBy(FrameCountSource::Info).gapless(576, 1000)},
    {"InfoCountOfPaddedFramesIsTaken", InfoOver(50, "FF FB 92 64", 418, 50),
     Measured(417, 50).countedBy(FrameCountSource::Info).gapless(576, 1000)},
    {"InfoCountOneBelowPaddedFramesIsWalked", InfoOver(49, "FF FB 92 64", 418, 50),
     Measured(417, 50)},
    {"InfoCountOneAboveUnpaddedFramesIsWalked", InfoOver(51, kL3At128k, 417, 50),
     Measured(417, 50)},
    {"XingCountOfTheLongestFramesIsTaken", XingOver(10, "FF FB E2 64", 1045, 10),
     Measured(417, 10).countedBy(FrameCountSource::Xing).gapless(576, 1000)},
    {"XingCountOneBelowTheLongestFramesIsWalked", XingOver(9, "FF FB E2 64", 1045, 10),
     Measured(417, 10)},
    {"XingCountOfTheShortestFramesIsTaken", XingOver(10, "FF FB 10 64", 104, 10),
     Measured(417, 10).countedBy(FrameCountSource::Xing).gapless(576, 1000)},
    {"XingCountOneAboveTheShortestFramesIsWalked", XingOver(11, "FF FB 10 64", 104, 10),
     Measured(417, 10)},
    {"XingCountOfZeroIsWalked", XingOver(0, kL3At128k, 417, 40), Measured(417, 40)},
    // 0x451 and 0x8A3: each bit of both fields and of the nibble they share is told apart.
    {"LameDelayAndPaddingOtherThanLamesOwn",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "45 18 A3")}});
         return Vbr40(s);
     },
     Measured(417, 40).countedBy(FrameCountSource::Xing).gapless(0x451, 0x8A3)},
    {"NoGaplessLengthForTwoStreams",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, std::nullopt, "24 03 E8")}});
         s.frames("FF FB 90 C4", 417, 20);
         return s.frames(kL3At128k, 417, 20);
     },
     Measured(417, 40).inStreams(2)},
    {"VbriFrameAmidTheAudioIsNoAudio",
     [] {
         Stream s;
         s.frames(kL3At128k, 417, 25).frame(kL3At128k, 417, {{36, VbriTag(50, 20850)}});
         return s.frames(kL3At128k, 417, 25);
     },
     Measured(0, 50).inStreams(2)},
    {"XingFrameAmidTheAudioIsNoAudio",
     [] {
         Stream s;
         s.frames(kL3At128k, 417, 25);
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 50, 20850, "24 03 E8")}});
         return s.frames(kL3At128k, 417, 25);
     },
     Measured(0, 50).inStreams(2)},
};

// The tags that end a file, read back to front: the smallest APE tag, and one larger than the
// first read of the end, which the next read, a larger one, takes in.
const Edge kEndTags[] = {
    {"ApeTagOfAFooterAlone",
     [] {
         Stream s;
         return Cbr50(s).bytes(ApeBlock(32, kApeFooterAlone));
     },
     Measured(0, 50).audioEndingAt(20850)},
    {"ApeFooterOneByteShortIsNoTag",
     [] {
         Stream s;
         return Cbr50(s).bytes(ApeBlock(31, kApeFooterAlone));
     },
     Measured(0, 50)},
    {"ApeTagLargerThanTheFirstReadOfTheEnd",
     [] {
         Stream s;
         Cbr50(s).bytes(ApeBlock(10032, kApeHeader)).zeros(10000);
         s.bytes(ApeBlock(10032, kApeFooterAfterAHeader));
         return s.bytes(Text("TAG")).zeros(125);
     },
     Measured(0, 50).audioEndingAt(20850)},
};

constexpr std::int64_t kWindow = static_cast<std::int64_t>(ExactAnalysis::kFirstReadSize);

// A header or field that starts in the first read of the file and ends past it: the window moves
// on before a look comes too near its end, so each is read whole.
const Edge kReadWindowEdges[] = {
    {"FrameHeaderAcrossTheWindowsEnd",
     [] {
         Stream s;
         s.zeros(kWindow - 2 - 9 * 417); // frame 9 starts 2 bytes before the end
         return s.frames(kL3At128k, 417, 200);
     },
     Measured(kWindow - 2 - 9 * 417, 200)},
    {"TagHeaderAcrossTheWindowsEnd",
     [] {
         Stream s;
         s.id3v2(kWindow - 6 - 10); // the next tag's header starts 6 bytes before the end
         Stream body;
         body.frames(kL3At128k, 417, 2);
         s.id3v2(900, 0, body.data());
         return Cbr50(s);
     },
     Measured(kWindow - 6 + 10 + 900, 50)},
    {"TagFrameIdAcrossTheWindowsEnd",
     [] {
         Stream s;
         s.zeros(kWindow - 38 - 9 * 417); // "Info" 2 bytes before the end
         s.frames(kL3At128k, 417, 9);
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 1, 417, "24 03 E8")}});
         return s.frames(kL3At128k, 417, 191);
     },
     Measured(kWindow - 38 - 9 * 417, 200).inStreams(2)},
    {"LameTagAcrossTheWindowsEnd",
     [] {
         Stream s;
         s.id3v2(kWindow - 178 - 10); // the delay bytes 1 byte before the end
         s.frame(kL3At128k, 417, {{36, XingTag("Xing", 40, 417 + 20860, "24 03 E8")}});
         return Vbr40(s);
     },
     Measured(kWindow - 178 + 417, 40).countedBy(FrameCountSource::Xing).gapless(576, 1000)},
};

class AtTheEdge : public ::testing::TestWithParam<Edge> {};

TEST_P(AtTheEdge, TakesWhatIsAllowedAndNothingElse) {
    const Edge& row = GetParam();
    const Expect& expect = row.expect;
    const TempFolder folder;
    const std::string file = folder / "edge.mp3";
    row.build().write(file);

    const ExactResult result = ExactAnalysis().analyse(file);

    ASSERT_EQ(result.outcome, expect.outcome);
    EXPECT_EQ(result.frames, expect.frames);
    if (expect.outcome != ExactOutcome::Measured) {
        return;
    }
    EXPECT_EQ(result.firstFrameOffset, expect.firstFrameOffset);
    EXPECT_EQ(result.sampleRate, expect.sampleRate);
    EXPECT_EQ(result.source, expect.source);
    EXPECT_EQ(result.streams, expect.streams);
    EXPECT_EQ(result.audioEnd, expect.audioEnd.value_or(
                                   static_cast<std::int64_t>(std::filesystem::file_size(file))));
    ASSERT_EQ(result.gapless.has_value(), expect.delayAndPadding.has_value());
    if (result.gapless) {
        EXPECT_EQ(result.gapless->encoderDelay, expect.delayAndPadding->first);
        EXPECT_EQ(result.gapless->encoderPadding, expect.delayAndPadding->second);
        EXPECT_EQ(result.gapless->samples,
                  result.samples - expect.delayAndPadding->first - expect.delayAndPadding->second);
    }
}

const auto kRowName = [](const auto& info) {
    return std::string(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(HeaderFields, AtTheEdge, ::testing::ValuesIn(kHeaderFields), kRowName);
INSTANTIATE_TEST_SUITE_P(TagHeaders, AtTheEdge, ::testing::ValuesIn(kTagHeaders), kRowName);
INSTANTIATE_TEST_SUITE_P(TagFrames, AtTheEdge, ::testing::ValuesIn(kTagFrames), kRowName);
INSTANTIATE_TEST_SUITE_P(EndTags, AtTheEdge, ::testing::ValuesIn(kEndTags), kRowName);
INSTANTIATE_TEST_SUITE_P(ReadWindow, AtTheEdge, ::testing::ValuesIn(kReadWindowEdges), kRowName);

// A file that shrank after its length was taken: the reads of both windows come back short, at
// the front and at the end, and the analysis counts what is there. The file is adopted with the
// longer length, as if taken before the file shrank.
TEST(ShrunkFile, IsMeasuredAsFarAsItGoes) {
    const TempFolder folder;
    const std::string file = folder / "shrunk.mp3";
    Stream s;
    Cbr50(s).write(file);
    std::string reason;
    system::OpenedFile opened = system::OpenRegularFileForReading(file, reason).value();
    opened.length += 3 * static_cast<std::int64_t>(ExactAnalysis::kWindowSize);
    InputFile input;
    input.adopt(OpenedAhead(opened, {}));

    const ExactResult result = ExactAnalysis().analyse(input, ExactOptions{});

    ASSERT_EQ(result.outcome, ExactOutcome::Measured);
    EXPECT_EQ(result.firstFrameOffset, 0);
    EXPECT_EQ(result.frames, 50);
    EXPECT_EQ(result.frameBytes, 50 * 417);
}

} // namespace
} // namespace quaverly
