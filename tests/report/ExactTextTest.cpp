#include "ExactText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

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

} // namespace
} // namespace quaverly
