#include "ExactText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

// The frames line names the stream and where its frame count came from, in the user's words.
struct FramesLineCase {
    const char* name;
    std::uint8_t versionBits;
    std::uint8_t layerBits;
    bool freeFormat;
    FrameCountSource source;
    std::string expected;
};

void PrintTo(const FramesLineCase& c, std::ostream* out) {
    *out << c.name;
}

class FramesLine : public ::testing::TestWithParam<FramesLineCase> {};

TEST_P(FramesLine, NamesTheStreamAndTheSourceOfTheCount) {
    const FramesLineCase& c = GetParam();
    ExactResult result;
    result.outcome = ExactOutcome::Measured;
    result.versionBits = c.versionBits;
    result.layerBits = c.layerBits;
    result.freeFormat = c.freeFormat;
    result.source = c.source;
    result.frames = 1234;
    result.samplesPerFrame = 1152;
    result.sampleRate = 44100;

    const std::string lines = ExactLines(result, Separators{});
    const std::size_t start = lines.find("Exact frames: ");
    ASSERT_NE(start, std::string::npos) << lines;
    EXPECT_EQ(lines.substr(start, lines.find('\n', start) + 1 - start), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, FramesLine,
    ::testing::Values(
        FramesLineCase{"XingFrame", 3, 1, false, FrameCountSource::Xing,
                       "Exact frames: 1,234 x 1152 samples at 44100 Hz, MPEG-1.0 Layer III (from "
                       "the Xing frame)\n"},
        FramesLineCase{"InfoFrame", 2, 1, false, FrameCountSource::Info,
                       "Exact frames: 1,234 x 1152 samples at 44100 Hz, MPEG-2.0 Layer III (from "
                       "the Info frame)\n"},
        FramesLineCase{"VbriFrame", 0, 2, false, FrameCountSource::Vbri,
                       "Exact frames: 1,234 x 1152 samples at 44100 Hz, MPEG-2.5 Layer II (from "
                       "the VBRI frame)\n"},
        FramesLineCase{"EveryFrameOfFreeFormat", 3, 3, true, FrameCountSource::EveryFrame,
                       "Exact frames: 1,234 x 1152 samples at 44100 Hz, MPEG-1.0 Layer I free "
                       "format (counted frame by frame)\n"}),
    [](const ::testing::TestParamInfo<FramesLineCase>& info) { return info.param.name; });

// 14112000 ticks make a second; a 1152-sample frame at 44100 Hz is 368640 ticks, 26.122... ms.
constexpr std::int64_t kTicksPerMillisecond = 14112;
constexpr std::int64_t kFrameTicks = 368640;

struct TotalCase {
    const char* name;
    std::vector<std::int64_t> ticks; // a measured file each
    std::int64_t milliseconds;
};

void PrintTo(const TotalCase& c, std::ostream* out) {
    *out << c.name;
}

ExactResult MeasuredFor(std::int64_t ticks) {
    ExactResult result;
    result.outcome = ExactOutcome::Measured;
    result.ticks = ticks;
    // What the analysis gives each file: its own length, rounded half up.
    result.milliseconds = (ticks * 1000 + 14112000 / 2) / 14112000;
    return result;
}

class Total : public ::testing::TestWithParam<TotalCase> {};

// Each file's length is added unrounded and the sum rounded once: rounding each file first would
// be off by up to half a millisecond per file.
TEST_P(Total, IsTheRoundedSumOfTheExactLengths) {
    ExactTotals totals;
    for (const std::int64_t ticks : GetParam().ticks) {
        totals.add(MeasuredFor(ticks));
    }
    EXPECT_EQ(totals.milliseconds(), GetParam().milliseconds);
    EXPECT_EQ(totals.measuredFiles(), static_cast<std::int64_t>(GetParam().ticks.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, Total,
    ::testing::Values(
        TotalCase{"None", {}, 0},
        // 26.122 ms each: the rounded lengths add up to 130, the lengths to 130.612.
        TotalCase{"FiveFramesRoundedUpOnce", std::vector<std::int64_t>(5, kFrameTicks), 131},
        // 0.4 ms each: every file rounds to 0, the two to 1.
        TotalCase{
            "TwoBelowHalf", {6 * kTicksPerMillisecond / 15, 6 * kTicksPerMillisecond / 15}, 1},
        // 0.6 ms each: every file rounds to 1, the two to 1.
        TotalCase{
            "TwoAboveHalf", {9 * kTicksPerMillisecond / 15, 9 * kTicksPerMillisecond / 15}, 1},
        TotalCase{"HalfRoundsUp", {kTicksPerMillisecond / 2}, 1},
        TotalCase{"JustBelowHalf", {kTicksPerMillisecond / 2 - 1}, 0},
        TotalCase{"WholeMilliseconds", {3 * kTicksPerMillisecond, 4 * kTicksPerMillisecond}, 7}),
    [](const ::testing::TestParamInfo<TotalCase>& info) { return info.param.name; });

TEST(Total, LeavesOutTheTicksOfFilesNotMeasured) {
    ExactTotals totals;
    totals.add(MeasuredFor(kFrameTicks));
    ExactResult stopped = MeasuredFor(kFrameTicks);
    stopped.outcome = ExactOutcome::Stopped;
    totals.add(stopped);
    EXPECT_EQ(totals.milliseconds(), 26);
    EXPECT_EQ(totals.Line(Separators{",", ":", "."}),
              "Exact total: 0:00.026 (26 ms) over 1 of 2 files\n");
}

} // namespace
} // namespace quaverly
