/*
 * Checks how Layer3Reservoir judges where each frame's main data lies in the stream. The table
 * holds short runs of frames, and one reservoir takes a whole run in order, so an expected fault
 * depends on the frames placed before it. The last test shows that restart() clears that history.
 */
#include "Layer3Reservoir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quaverly::exact {
namespace {

struct Placement {
    std::size_t mainDataBegin;
    std::size_t mainDataBytes;
    // Counted from mainDataBegin bytes before the frame's own main data. With 50 bytes back and
    // 100 of its own, 1200 bits fill exactly 150 bytes and 1201 bits overflow.
    std::size_t part23Bits;
    Layer3Fault fault;
};

struct ReservoirCase {
    const char* name;
    std::vector<Placement> frames;
};

void PrintTo(const ReservoirCase& row, std::ostream* out) {
    *out << row.name;
}

class ReservoirBookkeeping : public ::testing::TestWithParam<ReservoirCase> {};

TEST_P(ReservoirBookkeeping, FaultsEachFrameAsItLies) {
    Layer3Reservoir reservoir;
    for (std::size_t i = 0; i < GetParam().frames.size(); ++i) {
        const Placement& frame = GetParam().frames[i];
        // A faulted frame is placed like the others, because the next expectation builds on it.
        // After 401 bits, 51 of 100 bytes are taken, so reaching back 50 overlaps by one byte.
        EXPECT_EQ(reservoir.place(frame.mainDataBegin, frame.mainDataBytes, frame.part23Bits).fault,
                  frame.fault)
            << "frame " << i;
    }
}

constexpr Layer3Fault kNone = Layer3Fault::None;

// Frames of 100 main-data bytes. Bits round up to whole bytes: 801 bits end a byte later.
INSTANTIATE_TEST_SUITE_P(
    Layer3, ReservoirBookkeeping,
    ::testing::Values(
        ReservoirCase{"EachFrameItsOwn", {{0, 100, 800, kNone}, {0, 100, 800, kNone}}},
        ReservoirCase{"ReachingBackIntoUnusedBytes",
                      {{0, 100, 400, kNone}, {50, 100, 1200, kNone}, {0, 100, 800, kNone}}},
        ReservoirCase{"BackFartherThanTheStream",
                      {{0, 100, 0, kNone}, {101, 100, 0, Layer3Fault::CutAtStart}}},
        ReservoirCase{"FirstFrameReachesBack", {{1, 100, 0, Layer3Fault::CutAtStart}}},
        ReservoirCase{"IntoThePreviousFramesData",
                      {{0, 100, 400, kNone}, {51, 100, 400, Layer3Fault::ReservoirOverlap}}},
        ReservoirCase{"ALastBitTakesItsWholeByte",
                      {{0, 100, 401, kNone}, {50, 100, 400, Layer3Fault::ReservoirOverlap}}},
        ReservoirCase{"PastTheFrameEnd", {{0, 100, 801, Layer3Fault::MainDataOverflow}}},
        ReservoirCase{"PastTheEndFromTheReservoir",
                      {{0, 100, 400, kNone}, {50, 100, 1201, Layer3Fault::MainDataOverflow}}},
        ReservoirCase{"AnOverflowDoesNotMakeTheNextOverlap",
                      {{0, 100, 1000, Layer3Fault::MainDataOverflow}, {0, 100, 800, kNone}}}),
    [](const ::testing::TestParamInfo<ReservoirCase>& info) {
        return std::string(info.param.name);
    });

TEST(ReservoirBookkeeping, RestartForgetsTheEarlierStream) {
    Layer3Reservoir reservoir;
    EXPECT_EQ(reservoir.place(0, 100, 0).fault, kNone);
    EXPECT_EQ(reservoir.place(100, 100, 0).fault, kNone);
    reservoir.restart();
    // The same arguments passed just before the restart, when 100 bytes of an earlier frame lay
    // behind them.
    EXPECT_EQ(reservoir.place(100, 100, 0).fault, Layer3Fault::CutAtStart);
}

} // namespace
} // namespace quaverly::exact
