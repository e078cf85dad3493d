/*
 * Checks the folder totals at two levels: the label texts alone, from numbers in a table, and the
 * running sums, from real files written into a temporary folder. For the sums, one analyser is
 * pointed at each file in turn, refreshed and handed to a FolderTotals, and both labels are taken
 * after every file, so a test can see what each file added. The order matters, since the totals
 * add what the analyser holds at that moment. The expected values are literal texts, which pins
 * rounding, grouping and the behaviour past 2147483647 bytes.
 */
#include "FolderTotals.h"

#include "Fixtures.h"
#include "clsMP3time.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFile;
using testing::WriteFileStartingWith;

// The first separator groups the thousands of the size, the second parts the fields of the time.
const Separators kCommaColon{",", ":"};

struct TotalsCase {
    // Also becomes the last part of the test's name, so it must be unique in its table and made of
    // letters, digits and underscores.
    const char* name;
    // Doubles, because the table goes past the 32-bit range: 3.0 * 2147483647 is 6442450941.
    double seconds;
    double bytes;
    Separators separators;
    std::string timeText;
    std::string sizeText;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a case would be printed as raw bytes.
void PrintTo(const TotalsCase& c, std::ostream* out) {
    *out << c.name;
}

class TotalsTexts : public ::testing::TestWithParam<TotalsCase> {};

// The label texts from the numbers a totals run holds: the day quotient is the seconds over
// 86400, the clock value the analyser's date value of the seconds.
TEST_P(TotalsTexts, ReadAsTheLabelsShowThem) {
    const TotalsCase& c = GetParam();
    const clsMP3time analyser;
    // The days come from the quotient and the rest from the clock value: 90061 / 86400 is a little
    // over 1, and the 3661 seconds left read 01:01:01.
    EXPECT_EQ(TotalTimeText(c.seconds / 86400.0, analyser.ConvertSeconds(c.seconds), c.separators),
              c.timeText);
    EXPECT_EQ(TotalSizeText(c.bytes, c.separators), c.sizeText);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, TotalsTexts,
    ::testing::Values(
        TotalsCase{"WorkedAfterFirstFile", 200, 3000000, kCommaColon, "Total Time: 0:00:03:20",
                   "Total Size: 2,930 Kb"},
        TotalsCase{"WorkedAfterSecondFile", 450, 7000000, kCommaColon, "Total Time: 0:00:07:30",
                   "Total Size: 6,836 Kb"},
        TotalsCase{"WorkedAfterThirdFile", 750, 12000000, kCommaColon, "Total Time: 0:00:12:30",
                   "Total Size: 11,719 Kb"},
        TotalsCase{"Nothing", 0, 0, kCommaColon, "Total Time: 0:00:00:00", "Total Size: 0 Kb"},
        TotalsCase{"LastSecondOfTheFirstDay", 86399, 1024, kCommaColon, "Total Time: 0:23:59:59",
                   "Total Size: 1 Kb"},
        TotalsCase{"JustBelowOneKilobyte", 86399, 1023, kCommaColon, "Total Time: 0:23:59:59",
                   "Total Size: 1 Kb"},
        TotalsCase{"JustBelowHalfAKilobyte", 0, 511, kCommaColon, "Total Time: 0:00:00:00",
                   "Total Size: 0 Kb"},
        // 5120.5: a half rounds away from zero.
        TotalsCase{"HalfAKilobyteOverMany", 90061, 5243392, kCommaColon, "Total Time: 1:01:01:01",
                   "Total Size: 5,121 Kb"},
        TotalsCase{"ExactlyOneDay", 86400, 1536, kCommaColon, "Total Time: 1:00:00:00",
                   "Total Size: 2 Kb"},
        TotalsCase{"DayHourMinuteSecond", 90061, 1445884116, kCommaColon, "Total Time: 1:01:01:01",
                   "Total Size: 1,411,996 Kb"},
        TotalsCase{"ManyDaysNotGrouped", 3.0 * 2147483647, 3.0 * 2147483647, kCommaColon,
                   "Total Time: 74565:09:42:21", "Total Size: 6,291,456 Kb"},
        TotalsCase{"LocaleSeparators", 90061, 1445884116, Separators{".", "."},
                   "Total Time: 1.01.01.01", "Total Size: 1.411.996 Kb"}),
    [](const ::testing::TestParamInfo<TotalsCase>& info) { return info.param.name; });

using Labels = std::pair<std::string, std::string>;

// One analyser re-used for every file, as the totals run does; the labels after each file.
std::vector<Labels> RunTotals(const std::vector<std::string>& files) {
    clsMP3time analyser;
    // New in each call, so no sum carries over to the next run.
    FolderTotals totals;
    std::vector<Labels> labels;
    for (const std::string& file : files) {
        analyser.FileName(file);
        // The verdict is dropped because a file that fails still goes into the totals, with
        // whatever the analyser holds.
        static_cast<void>(analyser.refresh());
        totals.add(analyser);
        labels.emplace_back(totals.TimeText(analyser, kCommaColon), totals.SizeText(kCommaColon));
    }
    return labels;
}

// The order of the files is part of the test: missing.mp3 comes right after good.mp3, so a length
// or size left in the re-used analyser would be counted twice and show in the second pair of
// labels.
TEST(FolderTotals, AddWhatEachAnalyserHoldsWhateverItsVerdict) {
    TempFolder folder;
    WriteFileStartingWith(folder / "good.mp3", "FF FB 90 64", 4000000);     // 249 s
    WriteFile(folder / "noheader.mp3", 5000);                               // opens, fails
    WriteFileStartingWith(folder / "short.mp3", "FF FB 90 64", 100);        // read fails
    // The second byte EB carries the reserved version bits 01, where the FB of good.mp3 carries 11
    // for MPEG-1.
    WriteFileStartingWith(folder / "reserved.mp3", "FF EB 90 64", 4000000); // stops at size

    const std::vector<Labels> labels =
        RunTotals({folder / "good.mp3", folder / "missing.mp3", folder / "noheader.mp3",
                   folder / "short.mp3", folder / "reserved.mp3"});
    // The 100 bytes of short.mp3 are too few to move the label: 4005000 / 1024 = 3911.1 becomes
    // 4005100 / 1024 = 3911.2. With the last file the sum is 8005100 bytes, or 7817.5 Kb just
    // short of the half.
    const std::vector<Labels> expected = {
        {"Total Time: 0:00:04:09", "Total Size: 3,906 Kb"},
        {"Total Time: 0:00:04:09", "Total Size: 3,906 Kb"}, // cannot be opened: adds 0
        {"Total Time: 0:00:04:09", "Total Size: 3,911 Kb"}, // adds its 5000 bytes
        {"Total Time: 0:00:04:09", "Total Size: 3,911 Kb"}, // too short: adds its 100 bytes
        {"Total Time: 0:00:04:09", "Total Size: 7,817 Kb"}, // adds its length, no seconds
    };
    EXPECT_EQ(labels, expected);
}

// Twice 133762 seconds is 267524: 3 days take 259200, and the 8324 left read 02:18:44.
TEST(FolderTotals, GoBeyondWhatOneFileCanHold) {
    TempFolder folder;
    WriteFileStartingWith(folder / "a.mp3", "FF FB 90 64", 2147483648LL);
    WriteFileStartingWith(folder / "b.mp3", "FF FB 90 64", 2147483648LL);

    const std::vector<Labels> labels = RunTotals({folder / "a.mp3", folder / "b.mp3"});
    ASSERT_EQ(labels.size(), 2U);
    // Each saturates at 2147483647 bytes and 133762 seconds; the sums do not wrap.
    EXPECT_EQ(labels[1], Labels("Total Time: 3:02:18:44", "Total Size: 4,194,304 Kb"));
}

// The analyser's own size stops at 2147483647 bytes; the total takes the files' true sizes.
TEST(FolderTotals, AddTheTrueSizesOfFilesPastTwoGibibytes) {
    TempFolder folder;
    WriteFileStartingWith(folder / "a.mp3", "FF FB 90 64", 3LL << 30);
    WriteFileStartingWith(folder / "b.mp3", "FF FB 90 64", 5LL << 30);

    const std::vector<Labels> labels = RunTotals({folder / "a.mp3", folder / "b.mp3"});
    ASSERT_EQ(labels.size(), 2U);
    // A size capped at 2147483647 bytes would read 2,097,152 Kb here.
    EXPECT_EQ(labels[0].second, "Total Size: 3,145,728 Kb");
    EXPECT_EQ(labels[1].second, "Total Size: 8,388,608 Kb");
}

struct TrueSizeCase {
    const char* name;
    std::int64_t size; // -1: no file
    std::int64_t trueSize;
};

void PrintTo(const TrueSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class TrueFileSize : public ::testing::TestWithParam<TrueSizeCase> {};

TEST_P(TrueFileSize, IsTheFileSystemsWhereTheAnalyserStops) {
    TempFolder folder;
    const std::string file = folder / "a.mp3";
    // With -1 nothing is written, so the analyser is pointed at a path that does not exist and the
    // size must come back as 0.
    if (GetParam().size >= 0) {
        WriteFileStartingWith(file, "FF FB 90 64", GetParam().size);
    }
    clsMP3time analyser;
    analyser.FileName(file);
    static_cast<void>(analyser.refresh());
    EXPECT_EQ(FolderTotals::TrueFileSize(analyser), GetParam().trueSize);
}

// The last three rows go round the ceiling: a held size of 2147483647 can mean a file of exactly
// that length or a longer one, so the value below, the value itself and the one above must all
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Files, TrueFileSize,
    ::testing::Values(TrueSizeCase{"Missing", -1, 0},
                      // The analyser reads no length from a file shorter than its head.
                      TrueSizeCase{"ShorterThanTheHead", 100, 100},
                      TrueSizeCase{"Ordinary", 4000000, 4000000},
                      TrueSizeCase{"LastTheAnalyserHolds", 2147483646LL, 2147483646LL},
                      TrueSizeCase{"TheAnalysersCeiling", 2147483647LL, 2147483647LL},
                      TrueSizeCase{"PastTheCeiling", 2147483648LL, 2147483648LL}),
    [](const ::testing::TestParamInfo<TrueSizeCase>& info) { return info.param.name; });

// 3467348 * 417 is 1445884116 bytes, a size the label table uses too, and long enough to fill
// every field of the time. A sum kept between the two runs would double the second labels.
TEST(FolderTotals, StartFromZeroInEveryRun) {
    TempFolder folder;
    WriteFileStartingWith(folder / "day.mp3", "FF FB 90 64", 3467348LL * 417);
    const std::vector<std::string> files = {folder / "day.mp3"};
    const std::vector<Labels> first = RunTotals(files);
    EXPECT_EQ(first, (std::vector<Labels>{{"Total Time: 1:01:01:01", "Total Size: 1,411,996 Kb"}}));
    EXPECT_EQ(RunTotals(files), first);
}

} // namespace
} // namespace quaverly
