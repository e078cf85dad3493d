#include "RepairPlan.h"

#include "ExactAnalysis.h"
#include "InputFile.h"
#include "StreamFixtures.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::ApeBlock;
using testing::ByteString;
using testing::kApeFooterAfterAHeader;
using testing::kApeHeader;
using testing::kFrame;
using testing::SealedLameStream;
using testing::SealLameTag;
using testing::Stream;
using testing::TempFolder;
using testing::Text;

// The encoder's stream between the tags a tagged file keeps at both ends: an ID3v2 tag, then an
// APE tag and an ID3v1 tag.
ByteString Tagged(const ByteString& audio) {
    Stream tagged;
    tagged.id3v2(100, 0, Text("TIT2"));
    tagged.bytes(audio)
        .bytes(ApeBlock(32, kApeHeader))
        .bytes(ApeBlock(32, kApeFooterAfterAHeader))
        .bytes(Text("TAG"))
        .zeros(125);
    return tagged.data();
}

constexpr std::size_t kId3v2 = 110; // where the audio starts in a tagged file

struct Repaired {
    RepairPlan plan;
    ByteString bytes;
    ExactResult after;
};

// The file written, analysed whole, planned and repaired into memory, and the repaired bytes
// analysed again.
Repaired Repair(const ByteString& bytes) {
    const TempFolder folder;
    const std::string input = folder / "in.mp3";
    Stream().bytes(bytes).write(input);
    const ExactOptions whole{.wholeFile = true, .thorough = true, .layout = true};
    const ExactResult before = ExactAnalysis().analyse(input, whole);
    ByteString tagFrame;
    if (before.layout && before.layout->xing) {
        const XingFields& xing = *before.layout->xing;
        tagFrame.assign(bytes.begin() + xing.offset, bytes.begin() + xing.offset + xing.length);
    }
    Repaired repaired{
        PlanRepair(before, tagFrame, static_cast<std::int64_t>(bytes.size())), {}, {}};
    InputFile file;
    EXPECT_TRUE(file.open(input));
    EXPECT_TRUE(WriteRepair(file, repaired.plan, [&](exact::Bytes piece) {
        repaired.bytes.insert(repaired.bytes.end(), piece.begin(), piece.end());
        return true;
    }));
    const std::string output = folder / "out.mp3";
    Stream().bytes(repaired.bytes).write(output);
    repaired.after = ExactAnalysis().analyse(output, whole);
    return repaired;
}

std::vector<std::string> Codes(const std::vector<ProblemCode>& codes) {
    std::vector<std::string> names;
    for (const ProblemCode code : codes) {
        names.emplace_back(ProblemCodeName(code));
    }
    return names;
}

std::vector<std::string> Codes(const ExactResult& result) {
    std::vector<std::string> names;
    for (const Problem& problem : result.problems) {
        names.emplace_back(ProblemCodeName(problem.code));
    }
    return names;
}

struct Case {
    const char* name;
    std::function<void(ByteString&)> damage; // on the tagged file
    std::vector<std::string> mended;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Each gives the encoder's file back, byte for byte; junk among the frames also made the Info
// frame's byte count disagree, which it bears out again once the junk is gone.
const Case kLosslessCases[] = {
    {"JunkBeforeTheFirstFrame",
     [](ByteString& b) { b.insert(b.begin() + kId3v2, 300, 'x'); },
     {"junk-before-audio"}},
    {"JunkBetweenFrames",
     [](ByteString& b) { b.insert(b.begin() + kId3v2 + 10 * kFrame, 50, 'j'); },
     {"junk-in-audio", "count-mismatch"}},
    {"JunkInSeveralGaps",
     [](ByteString& b) {
         b.insert(b.begin() + kId3v2 + 30 * kFrame, 7, 'j');
         b.insert(b.begin() + kId3v2 + 10 * kFrame, 50, 'j');
     },
     {"junk-in-audio", "count-mismatch"}},
    {"JunkAfterTheLastFrame",
     [](ByteString& b) { b.insert(b.begin() + kId3v2 + 41 * kFrame, 77, 'z'); },
     {"junk-after-audio"}},
    {"CountsMadeWrongWithTheLameCrcAgreeing",
     [](ByteString& b) {
         b[kId3v2 + 47] = 90; // frames: 40 becomes 90
         SealLameTag(b, kId3v2);
     },
     {"count-mismatch"}},
};

class LosslessRepair : public ::testing::TestWithParam<Case> {};

TEST_P(LosslessRepair, GivesTheEncodersFileBack) {
    const ByteString clean = Tagged(SealedLameStream());
    ByteString damaged = clean;
    GetParam().damage(damaged);

    const Repaired repaired = Repair(damaged);

    EXPECT_EQ(Codes(repaired.plan.mended), GetParam().mended);
    EXPECT_TRUE(repaired.plan.writes());
    EXPECT_EQ(repaired.bytes, clean);
    EXPECT_EQ(Codes(repaired.after), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Repairs, LosslessRepair, ::testing::ValuesIn(kLosslessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Repair, LeavesACleanFileAlone) {
    const Repaired repaired = Repair(Tagged(SealedLameStream()));
    EXPECT_FALSE(repaired.plan.writes());
    EXPECT_TRUE(repaired.plan.mended.empty() && repaired.plan.left.empty());
}

// The frames before the cut stay byte for byte; the counts and the padding describe what is
// left, and the LAME tag's own CRC holds; its music length and CRC still say the end was lost.
TEST(Repair, DropsALastFrameCutShortAndSaysWhatIsLost) {
    ByteString cut = SealedLameStream();
    cut.resize(cut.size() - 100);
    const Repaired repaired = Repair(Tagged(cut));

    EXPECT_EQ(Codes(repaired.plan.mended),
              (std::vector<std::string>{"truncated", "count-mismatch"}));
    EXPECT_EQ(Codes(repaired.plan.left), std::vector<std::string>{"audio-changed"});
    EXPECT_EQ(Codes(repaired.after), std::vector<std::string>{"audio-changed"});
    ASSERT_EQ(repaired.after.frames, 39);
    ASSERT_TRUE(repaired.after.gapless);
    EXPECT_EQ(repaired.after.gapless->encoderPadding, 0) << "padding left to trim real samples";
    const ByteString clean = Tagged(SealedLameStream());
    const std::size_t frames = kId3v2 + 40 * kFrame;
    EXPECT_TRUE(std::equal(clean.begin() + kFrame + kId3v2, clean.begin() + frames,
                           repaired.bytes.begin() + kFrame + kId3v2))
        << "a kept frame changed";
    EXPECT_TRUE(std::equal(clean.end() - 192, clean.end(), repaired.bytes.end() - 192))
        << "the tags at the end changed";
    std::vector<std::string> fields;
    for (const FieldChange& change : repaired.plan.changes) {
        fields.emplace_back(change.field);
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"frames", "bytes", "padding"}));
}

// A stream of a varying bit rate without a Xing frame gets one before its first frame, which
// takes nothing from the reservoir; the frames after it stay byte for byte.
TEST(Repair, PutsAXingFrameBeforeAVariableRateStreamThatHasNone) {
    Stream vbr;
    testing::Vbr40(vbr);
    const Repaired repaired = Repair(Tagged(vbr.data()));

    EXPECT_EQ(Codes(repaired.plan.mended), std::vector<std::string>{"vbr-without-header"});
    EXPECT_EQ(Codes(repaired.after), std::vector<std::string>{});
    EXPECT_EQ(repaired.after.frames, 40);
    const ByteString tagged = Tagged(vbr.data());
    // 48 kbit/s: the lowest rate whose frame (156 bytes) holds the side information and fields
    constexpr std::size_t kXingFrame = 156;
    ASSERT_EQ(repaired.bytes.size(), tagged.size() + kXingFrame);
    EXPECT_TRUE(std::equal(tagged.begin() + kId3v2, tagged.end(),
                           repaired.bytes.begin() + kId3v2 + kXingFrame));
}

// A first frame that takes main data from before it would take the new frame's bytes instead.
TEST(Repair, PutsNoXingFrameBeforeAFrameThatTakesFromTheReservoir) {
    Stream vbr;
    testing::Vbr40(vbr);
    ByteString bytes = vbr.data();
    bytes[5] = 0x80; // main_data_begin 1 (9 bits: byte 4 and the top bit of byte 5)
    const Repaired repaired = Repair(bytes);
    EXPECT_FALSE(repaired.plan.writes());
    EXPECT_NE(std::find(repaired.plan.left.begin(), repaired.plan.left.end(),
                        ProblemCode::VbrWithoutHeader),
              repaired.plan.left.end());
}

// Zeros in place of frames the encoder wrote (a bad sector): the Info frame's byte count is the
// file's as it stands, so removing them would not give the encoder's bytes back.
TEST(Repair, KeepsJunkThatTookThePlaceOfFrames) {
    ByteString bytes = Tagged(SealedLameStream());
    std::fill_n(bytes.begin() + kId3v2 + 20 * kFrame, 2 * kFrame, 0);
    const Repaired repaired = Repair(bytes);
    EXPECT_FALSE(repaired.plan.writes());
    EXPECT_EQ(Codes(repaired.plan.left),
              (std::vector<std::string>{"junk-in-audio", "count-mismatch", "audio-changed"}));
}

// Junk that lies beside a tag between frames is not told apart from the tag's own bytes with
// certainty: the gap stays whole, and the file is not written.
TEST(Repair, KeepsJunkThatLiesAmongTags) {
    ByteString bytes = Tagged(SealedLameStream());
    Stream inside;
    inside.id3v2(40).bytes(Text("junk"));
    bytes.insert(bytes.begin() + kId3v2 + 10 * kFrame, inside.data().begin(), inside.data().end());
    const Repaired repaired = Repair(bytes);
    EXPECT_FALSE(repaired.plan.writes());
    EXPECT_EQ(Codes(repaired.plan.mended), std::vector<std::string>{});
}

// Frames damaged inside, or files joined, keep their problems: nothing is written.
TEST(Repair, WritesNothingWhereNothingCanBeMended) {
    ByteString flipped = Tagged(SealedLameStream());
    flipped[kId3v2 + 20 * kFrame + 200] ^= 0x01;
    ByteString joined = SealedLameStream();
    const ByteString second = SealedLameStream();
    joined.insert(joined.end(), second.begin(), second.end());
    for (const ByteString& bytes : {flipped, joined}) {
        const Repaired repaired = Repair(bytes);
        EXPECT_FALSE(repaired.plan.writes());
        EXPECT_TRUE(repaired.plan.mended.empty());
        EXPECT_FALSE(repaired.plan.left.empty());
    }
}

// A VBRI frame with a seek table of ten entries of four frames each, then 40 frames. Writers
// differ on whether the first entry counts the VBRI frame; `scale` and `entrySize` as given.
struct VbriShape {
    bool firstEntryCountsTheTagFrame = false;
    std::uint16_t scale = 1;
    std::uint16_t entrySize = 2;
};
constexpr std::size_t kVbriTableAt = 36 + 26;
constexpr std::size_t kVbriEntries = 10;
constexpr std::size_t kVbriFramesPerEntry = 4;

ByteString VbriStream(const VbriShape& shape) {
    ByteString vbri = testing::VbriTag(40, 41 * kFrame);
    for (const std::uint16_t field : {std::uint16_t{kVbriEntries}, shape.scale, shape.entrySize,
                                      std::uint16_t{kVbriFramesPerEntry}}) {
        vbri.push_back(static_cast<std::uint8_t>(field >> 8));
        vbri.push_back(static_cast<std::uint8_t>(field));
    }
    for (std::size_t i = 0; i < kVbriEntries; ++i) {
        const std::int64_t bytes = kVbriFramesPerEntry * kFrame +
                                   (i == 0 && shape.firstEntryCountsTheTagFrame ? kFrame : 0);
        for (std::size_t byte = 0; byte < shape.entrySize; ++byte) {
            vbri.push_back(static_cast<std::uint8_t>(bytes / shape.scale >>
                                                     (8 * (shape.entrySize - 1 - byte))));
        }
    }
    Stream s;
    s.frame(testing::kL3At128k, kFrame, {{36, vbri}});
    for (int i = 0; i < 40; ++i) {
        s.frame(testing::kL3At128k, kFrame,
                {{36, ByteString(kFrame - 36, std::uint8_t(i * 7 + 1))}});
    }
    return s.data();
}

std::vector<std::int64_t> VbriEntries(const ByteString& file, std::size_t frameAt) {
    std::vector<std::int64_t> entries;
    for (std::size_t i = 0; i < kVbriEntries; ++i) {
        const std::size_t at = frameAt + kVbriTableAt + 2 * i;
        entries.push_back(std::int64_t{file[at]} << 8 | file[at + 1]);
    }
    return entries;
}

// Junk between the frames made the VBRI frame's byte count and one entry of its seek table
// wrong: removing it gives the encoder's file back, whichever way its writer counted.
TEST(Repair, GivesAVbriFileBackWhicheverWayItsTableCounts) {
    for (const bool countsTheTagFrame : {false, true}) {
        SCOPED_TRACE(countsTheTagFrame ? "first entry counts the VBRI frame" : "audio frames only");
        const ByteString clean =
            Tagged(VbriStream({.firstEntryCountsTheTagFrame = countsTheTagFrame}));
        ByteString damaged = clean;
        damaged.insert(damaged.begin() + kId3v2 + 10 * kFrame, 50, 'j');

        const Repaired repaired = Repair(damaged);

        EXPECT_EQ(Codes(repaired.plan.mended),
                  (std::vector<std::string>{"junk-in-audio", "count-mismatch"}));
        EXPECT_EQ(repaired.bytes, clean);
        EXPECT_EQ(Codes(repaired.after), std::vector<std::string>{});
    }
}

// A cut last frame: the counts and the last entry tell the 39 frames left.
TEST(Repair, MakesAVbriSeekTableTellTheFramesLeft) {
    ByteString cut = VbriStream({});
    cut.resize(cut.size() - 100);
    const Repaired repaired = Repair(Tagged(cut));

    EXPECT_EQ(Codes(repaired.plan.mended),
              (std::vector<std::string>{"truncated", "count-mismatch"}));
    EXPECT_EQ(Codes(repaired.after), std::vector<std::string>{});
    EXPECT_EQ(repaired.after.frames, 39);
    std::vector<std::int64_t> expected(kVbriEntries, kVbriFramesPerEntry * kFrame);
    expected.back() = 3 * kFrame;
    EXPECT_EQ(VbriEntries(repaired.bytes, kId3v2), expected);
}

// Entries of one byte unscaled cannot tell four frames of 417 bytes: counts beside such a table
// would claim more than it does, so they stay as they are, and say so.
TEST(Repair, LeavesTheCountsOfAVbriTableThatCannotTellTheAudio) {
    ByteString cut = VbriStream({.entrySize = 1});
    cut.resize(cut.size() - 100);

    const Repaired repaired = Repair(Tagged(cut));

    EXPECT_EQ(Codes(repaired.plan.mended), std::vector<std::string>{"truncated"});
    EXPECT_EQ(Codes(repaired.plan.left), std::vector<std::string>{"count-mismatch"});
    EXPECT_EQ(Codes(repaired.after), std::vector<std::string>{"count-mismatch"});
    EXPECT_TRUE(repaired.plan.changes.empty());
}

} // namespace
} // namespace quaverly
