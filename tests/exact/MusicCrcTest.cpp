#include "ExactAnalysis.h"
#include "StreamFixtures.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::ByteString;
using testing::kL3At128k;
using testing::Stream;
using testing::TempFolder;

using testing::kAudioFrames;
using testing::kFrame;
using testing::SealedLameStream;

ByteString Encoded() {
    return SealedLameStream();
}

// An APE tag of one item, MP3GAIN_UNDO, as a gain tool leaves it after the audio: the item
// (value size, flags, key, NUL, value), then the footer.
ByteString GainUndoApeTag(std::string_view undo) {
    ByteString item = testing::LittleEndian32(static_cast<std::uint32_t>(undo.size()));
    const ByteString rest = testing::Text(std::string(4, '\0') + "MP3GAIN_UNDO");
    item.insert(item.end(), rest.begin(), rest.end());
    item.push_back(0);
    item.insert(item.end(), undo.begin(), undo.end());
    ByteString tag = item;
    const ByteString footer = testing::ApeBlock(static_cast<std::uint32_t>(item.size() + 32), 0);
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
}

struct Case {
    const char* name;
    std::function<void(ByteString&)> change;
    std::vector<std::string> codes;
    std::string_view changedAs; // what audio-changed says, where it is found
    std::int64_t found = 0;     // the bytes from the Info frame to the end of the last frame
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"AsEncoded", [](ByteString&) {}, {}, ""},
    {"ByteOfMainDataChanged",
     [](ByteString& b) { b[20 * kFrame + 200] ^= 0x01; },
     {"audio-changed"},
     "changed",
     41 * kFrame},
    {"LastFrameCut",
     [](ByteString& b) { b.resize(b.size() - 100); },
     {"truncated", "count-mismatch", "audio-changed"},
     "shorter",
     40 * kFrame},
    {"JunkBetweenFrames",
     [](ByteString& b) { b.insert(b.begin() + 10 * kFrame, 50, 'j'); },
     {"junk-in-audio", "count-mismatch", "audio-changed"},
     "longer",
     41 * kFrame + 50},
    {"LastFrameDropped",
     [](ByteString& b) { b.resize(b.size() - kFrame); },
     {"count-mismatch", "audio-changed"},
     "shorter",
     40 * kFrame},
    // a gain tool's undo value excuses a Music CRC that fails (a value it clamped cannot be
    // taken back), never a length that does not hold
    {"GainChangedWithItsUndoValue",
     [](ByteString& b) {
         b[20 * kFrame + 200] ^= 0x01;
         const ByteString tag = GainUndoApeTag("+002,+002,N");
         b.insert(b.end(), tag.begin(), tag.end());
     },
     {},
     "",
     0},
    {"GainChangedAndCut",
     [](ByteString& b) {
         b.resize(b.size() - kFrame);
         const ByteString tag = GainUndoApeTag("+002,+002,N");
         b.insert(b.end(), tag.begin(), tag.end());
     },
     {"count-mismatch", "audio-changed"},
     "shorter",
     40 * kFrame},
    // the tag's own CRC fails: its music length and CRC say nothing, whatever the audio holds
    {"TagEditedAfterEncoding",
     [](ByteString& b) {
         b[166] ^= 0x01;
         b[20 * kFrame + 200] ^= 0x01;
     },
     {"info-tag-damaged"},
     ""},
};

class MusicCrc : public ::testing::TestWithParam<Case> {};

TEST_P(MusicCrc, HoldsTheAudioToWhatItsLameTagSaysTheEncoderWrote) {
    ByteString bytes = Encoded();
    GetParam().change(bytes);
    const TempFolder folder;
    const std::string path = folder / "song.mp3";
    Stream().bytes(bytes).write(path);

    const ExactResult whole = ExactAnalysis().analyse(path, {.wholeFile = true, .thorough = false});

    std::vector<std::string> codes;
    for (const Problem& problem : whole.problems) {
        codes.emplace_back(ProblemCodeName(problem.code));
        if (problem.code == ProblemCode::AudioChanged) {
            EXPECT_EQ(problem.what, GetParam().changedAs);
            EXPECT_EQ(problem.expected, static_cast<std::int64_t>(Encoded().size()));
            EXPECT_EQ(problem.found, GetParam().found);
        }
    }
    EXPECT_EQ(codes, GetParam().codes);
    EXPECT_EQ(whole.extent, ReadExtent::Whole);
}

INSTANTIATE_TEST_SUITE_P(LameTag, MusicCrc, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Read at its ends, the same file is answered from its Info frame: nothing is said of the bytes
// the analysis did not read, and the text says so.
TEST(MusicCrc, IsNotCheckedOnAFileReadAtItsEnds) {
    ByteString bytes = Encoded();
    bytes[20 * kFrame + 200] ^= 0x01;
    const TempFolder folder;
    const std::string path = folder / "song.mp3";
    Stream().bytes(bytes).write(path);

    const ExactResult ends = ExactAnalysis().analyse(path);

    EXPECT_EQ(ends.extent, ReadExtent::Ends);
    EXPECT_TRUE(ends.problems.empty());
}

} // namespace
} // namespace quaverly
