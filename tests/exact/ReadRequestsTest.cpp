#include "ExactAnalysis.h"
#include "Fixtures.h"
#include "InputFile.h"
#include "StreamFixtures.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// What the exact analysis asks of the file: on a disk or a share each request is a wait, so a
// file whose tag frame gives the count is answered from a small read of its start and one of its
// end, and only a walk over every frame reads it all.
namespace quaverly {
namespace {

using testing::ApeBlock;
using testing::Cbr50;
using testing::kApeFooterAfterAHeader;
using testing::kApeHeader;
using testing::kL3At128k;
using testing::Stream;
using testing::TempFolder;
using testing::Text;
using testing::XingTag;
using testing::XingVbrStream;

// 200 frames at 128 kbit/s behind an Info frame that counts them, 201 * 417 bytes in all.
Stream& CbrWithInfo(Stream& s) {
    s.frame(kL3At128k, 417, {{36, XingTag("Info", 200, 201 * 417, "24 03 E8")}});
    return s.frames(kL3At128k, 417, 200);
}

Stream& Id3v1(Stream& s) {
    return s.bytes(Text("TAG")).zeros(125);
}

struct Asked {
    std::uint64_t requests;
    std::uint64_t bytes;
};

struct RequestsCase {
    const char* name;
    std::function<Stream()> build;
    std::int64_t frames;
    Asked justOpened;
    Asked startKept; // after the analyser's head was kept
};

void PrintTo(const RequestsCase& row, std::ostream* out) {
    *out << row.name;
}

constexpr std::uint64_t kFirstRead = ExactAnalysis::kFirstReadSize;

const RequestsCase kRequestsCases[] = {
    // A song as encoders and taggers leave it: everything the answer needs in the first 4 KiB
    // and the last 4 KiB.
    {"CbrWithInfoBehindAnId3v2Tag",
     [] {
         Stream s;
         s.id3v2(502);
         return Id3v1(CbrWithInfo(s));
     },
     200,
     {2, 2 * kFirstRead},
     {2, 2 * kFirstRead}},
    {"VbrWithXingBehindAnId3v2Tag",
     [] {
         Stream s;
         s.id3v2(502);
         const Stream vbr = XingVbrStream();
         s.bytes(vbr.data());
         return Id3v1(s);
     },
     40,
     {2, 2 * kFirstRead},
     {2, 2 * kFirstRead}},
    // A tag larger than the first read (a cover picture, say): the audio is read where the tag
    // ends, by the next, larger read.
    {"Id3v2TagLargerThanTheFirstRead",
     [] {
         Stream s;
         s.id3v2(100000);
         return Id3v1(CbrWithInfo(s));
     },
     200,
     {3, 4 * kFirstRead},
     {3, 4 * kFirstRead}},
    // An APE tag larger than the first read of the end: what ends before it, by the next one.
    {"ApeTagLargerThanTheFirstReadOfTheEnd",
     [] {
         Stream s;
         CbrWithInfo(s).bytes(ApeBlock(10032, kApeHeader)).zeros(10000);
         s.bytes(ApeBlock(10032, kApeFooterAfterAHeader));
         return Id3v1(s);
     },
     200,
     {3, 4 * kFirstRead},
     {3, 4 * kFirstRead}},
    // A file smaller than the first read is read once at each end, and no further than it goes;
    // with its start kept it is all in memory already.
    {"FileSmallerThanTheFirstRead",
     [] {
         Stream s;
         s.frame(kL3At128k, 417, {{36, XingTag("Info", 2, 3 * 417, "24 03 E8")}});
         return s.frames(kL3At128k, 417, 2);
     },
     2,
     {2, 2 * 3 * 417},
     {1, 3 * 417}},
};

class Requests : public ::testing::TestWithParam<RequestsCase> {};

// Just opened, or with the analyser's head kept first: the first read of the exact analysis is
// inside that head, so keeping it costs the analysis no further request.
TEST_P(Requests, AreTheFewTheAnswerNeeds) {
    const RequestsCase& row = GetParam();
    const TempFolder folder;
    const std::string path = folder / "song.mp3";
    row.build().write(path);
    for (const bool startKept : {false, true}) {
        SCOPED_TRACE(startKept ? "start kept" : "just opened");
        InputFile file;
        ASSERT_TRUE(file.open(path));
        if (startKept) {
            file.keepStart(4096);
        }

        const ExactResult result = ExactAnalysis().analyse(file);

        ASSERT_EQ(result.outcome, ExactOutcome::Measured);
        EXPECT_EQ(result.frames, row.frames);
        EXPECT_NE(result.source, FrameCountSource::EveryFrame) << "counted by its tag frame";
        const Asked& asked = startKept ? row.startKept : row.justOpened;
        EXPECT_EQ(file.reads().requests, asked.requests);
        EXPECT_EQ(file.reads().bytes, asked.bytes);
        EXPECT_TRUE(file.length().has_value()) << "the file stays open for the next reader";
    }
}

INSTANTIATE_TEST_SUITE_P(TaggedFiles, Requests, ::testing::ValuesIn(kRequestsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file without a tag frame is walked frame by frame: every byte is read about once, in reads
// that soon grow to whole blocks.
TEST(Requests, OfAWalkReadEachByteAboutOnce) {
    const TempFolder folder;
    const std::string path = folder / "walked.mp3";
    Stream s;
    s.frames(kL3At128k, 417, 2000);
    s.write(path);
    const auto length = static_cast<std::uint64_t>(std::filesystem::file_size(path));
    InputFile file;
    ASSERT_TRUE(file.open(path));

    const ExactResult result = ExactAnalysis().analyse(file);

    ASSERT_EQ(result.outcome, ExactOutcome::Measured);
    EXPECT_EQ(result.frames, 2000);
    const std::uint64_t blocks = length / ExactAnalysis::kWindowSize;
    EXPECT_LE(file.reads().requests, blocks + 8) << "a few small reads, then whole blocks";
    // Each read starts at most a frame's look before the last one ended; the end is read once
    // more for its tags.
    EXPECT_LE(file.reads().bytes, length + 512 * file.reads().requests + kFirstRead);
    EXPECT_GE(file.reads().bytes, length);
}

// A walk asks for no byte twice but the frame a read cut at its end, which the next read starts
// with; the end is read once more for its tags.
struct WalkCase {
    const char* name;
    int frames; // of 417 bytes
    Asked justOpened;
    Asked startKept; // counting the one read of the kept start
};

void PrintTo(const WalkCase& row, std::ostream* out) {
    *out << row.name;
}

const WalkCase kWalkCases[] = {
    // 2085 bytes: once at the start, once at the end; kept, all of it is in memory.
    {"SmallerThanTheFirstRead", 5, {2, 2 * 2085}, {1, 2085}},
    // 41700 bytes: reads of 4096, 8192 and 16384 bytes, each from the frame the one before cut
    // (at 3753, 11676, 27939), the rest to the end (13761), and the last 4096 bytes again.
    {"ReadsThatGrowToTheEnd",
     100,
     {5, 4096 + 8192 + 16384 + 13761 + 4096},
     {5, 4096 + 8192 + 16384 + 13761 + 4096}},
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, AsksForEachByteOnceButTheFramesCutAndTheEnd) {
    const WalkCase& row = GetParam();
    const TempFolder folder;
    const std::string path = folder / "walked.mp3";
    Stream s;
    s.frames(kL3At128k, 417, row.frames).write(path);
    for (const bool startKept : {false, true}) {
        SCOPED_TRACE(startKept ? "start kept" : "just opened");
        InputFile file;
        ASSERT_TRUE(file.open(path));
        if (startKept) {
            file.keepStart(4096);
        }

        const ExactResult result = ExactAnalysis().analyse(file);

        ASSERT_EQ(result.outcome, ExactOutcome::Measured);
        EXPECT_EQ(result.frames, row.frames);
        EXPECT_EQ(result.source, FrameCountSource::EveryFrame);
        const Asked& asked = startKept ? row.startKept : row.justOpened;
        EXPECT_EQ(file.reads().requests, asked.requests);
        EXPECT_EQ(file.reads().bytes, asked.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(UntaggedFiles, Walk, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly
