/*
 * Tests the life cycle of one clsMP3time object: what it holds when new, what a name write clears,
 * what a refresh fills in and how often it reports. State is compared field by field or as one
 * string from Properties, so a reused object can be set against a fresh one. The usual order is
 * FileName, then refresh, then the getters. A table-driven group checks the conversion of seconds
 * into a date value bit for bit.
 */
#include "Fixtures.h"
#include "clsMP3time.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFileStartingWith;

// Every read property, in one line, so that two states compare at a glance.
std::string Properties(const clsMP3time& a) {
    std::ostringstream out;
    // The one-byte numbers are widened to int, since a stream would print them as characters. Time
    // goes out as its bit pattern because the default precision of six digits would hide small
    // differences.
    out << "FileName=" << a.FileName() << " BitRate=" << a.BitRate()
        << " CRCProtected=" << a.CRCProtected() << " Frames=" << a.Frames()
        << " FrameSize=" << a.FrameSize() << " seconds=" << a.seconds()
        << " Frequency=" << a.Frequency() << " FileSize=" << a.FileSize()
        << " Version=" << int{a.Version()} << " VersionText=" << a.VersionText()
        << " Layer=" << int{a.Layer()} << " LayerText=" << a.LayerText()
        << " Padding=" << a.Padding() << " PrivateBit=" << a.PrivateBit()
        << " ChannelMode=" << int{a.ChannelMode()} << " ChannelModeText=" << a.ChannelModeText()
        << " ChannelModeExtention=" << int{a.ChannelModeExtention()}
        << " Copyright=" << a.Copyright() << " Original=" << a.Original()
        << " Emphasis=" << int{a.Emphasis()} << " EmphasisText=" << a.EmphasisText()
        << " Time=" << std::bit_cast<std::uint64_t>(a.Time());
    return out.str();
}

// What a freshly created analyser shows, but for its name.
std::string ClearedProperties(const std::string& fileName) {
    clsMP3time fresh;
    fresh.FileName(fileName);
    return Properties(fresh);
}

// FileName is left out because clearing does not empty it; callers check it themselves where it
// matters. Time is compared as bits, so only +0.0 passes, where a plain comparison would also
// accept -0.0.
void ExpectEveryDecodedFieldCleared(const clsMP3time& a) {
    EXPECT_EQ(a.BitRate(), 0);
    EXPECT_FALSE(a.CRCProtected());
    EXPECT_EQ(a.Frames(), 0);
    EXPECT_EQ(a.FrameSize(), 0);
    EXPECT_EQ(a.seconds(), 0);
    EXPECT_EQ(a.Frequency(), 0);
    EXPECT_EQ(a.FileSize(), 0);
    EXPECT_EQ(a.Version(), 0);
    EXPECT_EQ(a.VersionText(), "");
    EXPECT_EQ(a.Layer(), 0);
    EXPECT_EQ(a.LayerText(), "");
    EXPECT_FALSE(a.Padding());
    EXPECT_FALSE(a.PrivateBit());
    EXPECT_EQ(a.ChannelMode(), 0);
    EXPECT_EQ(a.ChannelModeText(), "");
    EXPECT_EQ(a.ChannelModeExtention(), 0);
    EXPECT_FALSE(a.Copyright());
    EXPECT_FALSE(a.Original());
    EXPECT_EQ(a.Emphasis(), 0);
    EXPECT_EQ(a.EmphasisText(), "");
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.Time()), 0U);
}

// A file whose every flag and text is set, so that clearing shows in each field.
std::string WriteRichFile(const TempFolder& folder, const char* name = "rich.mp3") {
    const std::string file = folder / name;
    WriteFileStartingWith(file, "FF FB 93 7F", 4000000);
    return file;
}

TEST(NewAnalyser, HasEveryFieldClearedAndNoName) {
    const clsMP3time analyser;
    ExpectEveryDecodedFieldCleared(analyser);
    EXPECT_EQ(analyser.FileName(), "");
}

TEST(NewAnalyser, RefreshProbesTheEmptyNameAndFails) {
    clsMP3time analyser;
    std::vector<bool> raised;
    analyser.ReadComplete.connect([&](bool success) { raised.push_back(success); });
    EXPECT_FALSE(analyser.refresh());
    EXPECT_EQ(raised, std::vector<bool>{false});
    ExpectEveryDecodedFieldCleared(analyser);
}

TEST(FileNameWrite, ClearsEveryFieldOfASuccessfulRefresh) {
    TempFolder folder;
    clsMP3time analyser;
    analyser.FileName(WriteRichFile(folder));
    ASSERT_TRUE(analyser.refresh());
    // Without these set beforehand, the check for cleared flags below would pass even if the name
    // write cleared nothing.
    ASSERT_TRUE(analyser.Padding() && analyser.PrivateBit() && analyser.Copyright() &&
                analyser.Original());

    const std::string other = folder / "other.mp3";
    analyser.FileName(other);
    ExpectEveryDecodedFieldCleared(analyser);
    EXPECT_EQ(analyser.FileName(), other);
}

TEST(FileNameWrite, OfTheSameNameClearsToo) {
    TempFolder folder;
    clsMP3time analyser;
    const std::string file = WriteRichFile(folder);
    analyser.FileName(file);
    ASSERT_TRUE(analyser.refresh());
    analyser.FileName(file);
    ExpectEveryDecodedFieldCleared(analyser);
    EXPECT_EQ(analyser.FileName(), file);
}

TEST(FileNameWrite, KeepsTheTextExactlyAsGiven) {
    clsMP3time analyser;
    // The NUL is added as a char, because inside one literal it would end the text there. A name
    // kept as a C string would lose the tail and fail the comparison.
    const std::string name = std::string(" odd//name\\with\xff bytes.MP3 ") + '\0' + "tail";
    analyser.FileName(name);
    EXPECT_EQ(analyser.FileName(), name);
    EXPECT_FALSE(analyser.refresh());
    EXPECT_EQ(analyser.FileName(), name);
}

TEST(Refresh, StartsFromClearedFieldsWithoutANewName) {
    TempFolder folder;
    clsMP3time analyser;
    const std::string file = WriteRichFile(folder);
    analyser.FileName(file);
    ASSERT_TRUE(analyser.refresh());
    // With the file gone and no name write in between, only refresh itself can have cleared the
    // old values.
    std::filesystem::remove(file);

    EXPECT_FALSE(analyser.refresh());
    ExpectEveryDecodedFieldCleared(analyser);
    EXPECT_EQ(analyser.FileName(), file);
}

TEST(Refresh, TwiceOnAnUnchangedFileGivesTheSameResultAndFields) {
    TempFolder folder;
    // F0 in the third byte holds bit-rate index 15, the bad one, and EB in the second holds
    // version id 1, the reserved one. The verdicts themselves are not asserted here, only that a
    // second refresh repeats the first.
    const std::vector<std::pair<const char*, const char*>> files = {
        {"accepted.mp3", "FF FB 93 7F"},
        {"rejected.mp3", "FF FB F0 00"},
        {"reserved.mp3", "FF EB 93 7F"},
    };
    for (const auto& [name, header] : files) {
        SCOPED_TRACE(name);
        const std::string file = folder / name;
        WriteFileStartingWith(file, header, 4000000);
        clsMP3time analyser;
        analyser.FileName(file);
        const bool first = analyser.refresh();
        const std::string firstProperties = Properties(analyser);
        EXPECT_NE(firstProperties, ClearedProperties(file)); // the file did set something
        EXPECT_EQ(analyser.refresh(), first);
        EXPECT_EQ(Properties(analyser), firstProperties);
    }
}

TEST(Refresh, OnAReusedAnalyserMatchesAFreshOne) {
    TempFolder folder;
    const std::string rich = WriteRichFile(folder);
    const std::string plain = folder / "plain.mp3";
    WriteFileStartingWith(plain, "FF F3 80 C4", 4000000);

    clsMP3time reused;
    // The rich file comes first and last, so the middle pass shows anything left over from rich,
    // and the last pass anything left over from plain.
    for (const std::string& file : {rich, plain, rich}) {
        reused.FileName(file);
        const bool verdict = reused.refresh();
        clsMP3time fresh;
        fresh.FileName(file);
        EXPECT_EQ(verdict, fresh.refresh());
        EXPECT_EQ(Properties(reused), Properties(fresh));
    }
}

TEST(ReadComplete, ReachesEveryListenerOncePerRefresh) {
    TempFolder folder;
    clsMP3time analyser;
    std::vector<bool> first;
    std::vector<bool> second;
    analyser.ReadComplete.connect([&](bool success) { first.push_back(success); });
    analyser.ReadComplete.connect([&](bool success) { second.push_back(success); });

    analyser.FileName(WriteRichFile(folder));
    const bool success = analyser.refresh();
    analyser.FileName(folder / "missing.mp3");
    const bool failure = analyser.refresh();

    // Exactly two entries: the name writes add none, and both listeners see the same verdicts in
    // the same order.
    EXPECT_EQ(first, (std::vector<bool>{success, failure}));
    EXPECT_EQ(second, first);
    EXPECT_TRUE(success);
    EXPECT_FALSE(failure);
}

TEST(ReadComplete, IsNotRaisedByANameWrite) {
    clsMP3time analyser;
    int raised = 0;
    analyser.ReadComplete.connect([&](bool) { ++raised; });
    analyser.FileName("x.mp3");
    EXPECT_EQ(raised, 0);
}

// Comparing bits demands the exact double and tells +0.0 from -0.0.
constexpr std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

struct TimeCase {
    const char* name;
    std::int32_t seconds;
    // Frames are 417 bytes long and 38.5 make a second: 138600 * 417 bytes are 138600 frames, and
    // 138600 / 38.5 is 3600 seconds.
    std::int64_t fileSize; // an MPEG-1 Layer III 128 kbit/s file of that play length
    double expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.name;
}

class DateValue : public ::testing::TestWithParam<TimeCase> {};

TEST_P(DateValue, ConvertSecondsUsesTheFactorAboveOneDayIn86400) {
    const TimeCase& c = GetParam();
    const clsMP3time analyser;
    const double seconds = c.seconds;
    EXPECT_EQ(Bits(analyser.ConvertSeconds(seconds)), Bits(c.expected))
        << analyser.ConvertSeconds(seconds);
}

TEST_P(DateValue, TimeConvertsTheFilesSeconds) {
    const TimeCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / "long.mp3";
    WriteFileStartingWith(file, "FF FB 90 64", c.fileSize);
    clsMP3time analyser;
    analyser.FileName(file);
    // A play length of zero seconds counts as a failed refresh. The 4096-byte file has 4096 / 417
    // = 9.82, so 10 frames, and 10 / 38.5 rounds to 0.
    EXPECT_EQ(analyser.refresh(), c.seconds != 0);
    ASSERT_EQ(analyser.seconds(), c.seconds);
    EXPECT_EQ(Bits(analyser.Time()), Bits(c.expected)) << analyser.Time();
}

// 90061 is 86400 + 3600 + 60 + 1. Its 3467348 frames at 38.5 per second come to 90060.99, which
// rounds to 90061.
INSTANTIATE_TEST_SUITE_P(
    Factor, DateValue,
    ::testing::Values(TimeCase{"Zero", 0, 4096, 0.0},
                      // 3600 / 86400 would be 0.041666666666666664.
                      TimeCase{"OneHour", 3600, 138600LL * 417, 0.04166666666666676},
                      // A division by 86400 would give exactly 1.
                      TimeCase{"OneDay", 86400, 3326400LL * 417, 1.0000000000000022},
                      TimeCase{"OneDayOneHourOneMinuteOneSecond", 90061, 3467348LL * 417,
                               1.0423726851851876}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
