/*
 * Checks when the progress line is drawn, redrawn and erased. Each test writes to a string stream
 * and moves the clock itself, so the time limits are tested to the millisecond without waiting.
 */
#include "ProgressLine.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quaverly::cli {
namespace {

using std::chrono::milliseconds;

// A clock the test moves by hand.
struct HandClock {
    std::chrono::steady_clock::time_point now{};
    // The returned clock points back to this object, so the HandClock must outlive the
    // ProgressLine that reads it.
    [[nodiscard]] ProgressLine::Clock reader() {
        return [this] {
            return now;
        };
    }
};

// Back to the first column, then erase to the end of the line.
constexpr const char* kClear = "\r\033[K";

TEST(ProgressLine, ShowsOnlyOnceTheRunHasLastedASecond) {
    std::ostringstream err;
    HandClock clock;
    ProgressLine line(err, true, clock.reader());
    clock.now += milliseconds(999);
    line.update(1, 40);
    EXPECT_EQ(err.str(), "");
    clock.now += milliseconds(1);
    line.update(2, 40);
    EXPECT_EQ(err.str(), std::string(kClear) + "Analysed 2 of 40 files");
}

// The clear at 1099 ms does not restart the 100 ms interval: update 3 comes 99 ms after the first
// drawing and is dropped, update 4 comes 100 ms after it and is drawn.
TEST(ProgressLine, IsRedrawnAtMostTenTimesASecond) {
    std::ostringstream err;
    HandClock clock;
    ProgressLine line(err, true, clock.reader());
    clock.now += milliseconds(1000);
    line.update(1, std::nullopt);
    clock.now += milliseconds(99);
    line.update(2, std::nullopt);
    line.clear();
    line.update(3, std::nullopt); // cleared for a record: not drawn again at once
    clock.now += milliseconds(1);
    line.update(4, std::nullopt);
    EXPECT_EQ(err.str(),
              std::string(kClear) + "Analysed 1 files" + kClear + kClear + "Analysed 4 files");
}

TEST(ProgressLine, IsClearedOnlyWhenItShows) {
    std::ostringstream err;
    HandClock clock;
    ProgressLine line(err, true, clock.reader());
    line.clear();
    EXPECT_EQ(err.str(), "");
    clock.now += milliseconds(1000);
    line.update(1, 2);
    line.clear();
    line.clear();
    EXPECT_EQ(err.str(), std::string(kClear) + "Analysed 1 of 2 files" + kClear);
}

TEST(ProgressLine, WritesNothingWhereStandardErrorIsNoTerminal) {
    std::ostringstream err;
    HandClock clock;
    ProgressLine line(err, false, clock.reader());
    clock.now += milliseconds(5000);
    line.update(1, 2);
    line.clear();
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace quaverly::cli
