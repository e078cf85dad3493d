#include "Fixtures.h"
#include "ReportProcess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::Hex;
using testing::Outcome;
using testing::Placed;
using testing::Report;
using testing::TempFolder;
using testing::WriteFile;

// `frames` frames of `length` bytes with the header, from `offset` on, in a file of `size`.
std::vector<Placed> Frames(std::string_view header, std::int64_t length, int frames,
                           std::int64_t offset = 0) {
    std::vector<Placed> placed;
    for (int i = 0; i < frames; ++i) {
        placed.push_back({offset + i * length, Hex(header)});
    }
    return placed;
}

// Files of every kind each analysis tells apart, more of them than the jobs' slots hold, so
// that slots are re-used: the output must not depend on which thread analysed which file.
void FillVariedFolder(const TempFolder& folder) {
    constexpr std::string_view k128 = "FF FB 90 64"; // MPEG-1 Layer III 128 kbit/s: 417 bytes
    constexpr std::string_view k64 = "FF FB 50 C4";  // 64 kbit/s mono: 208 bytes
    for (int i = 0; i < 150; ++i) {
        const std::string path = folder / ("track " + std::to_string(i) + ".mp3");
        switch (i % 8) {
        case 0: // every frame counted
            WriteFile(path, 417 * (20 + i), Frames(k128, 417, 20 + i));
            break;
        case 1: { // an ID3v2 tag of 300 bytes in front
            std::vector<Placed> placed = Frames(k64, 208, 30 + i, 310);
            placed.push_back({0, Hex("49 44 33 03 00 00 00 00 02 2C")});
            WriteFile(path, 310 + 208 * (30 + i), placed);
            break;
        }
        case 2: // no header at all
            WriteFile(path, 5000 + i);
            break;
        case 3: // shorter than the head
            WriteFile(path, 100, Frames(k128, 417, 1));
            break;
        case 4:
            WriteFile(path, 0);
            break;
        case 5: // one header, then a long sparse file
            WriteFile(path, 4000000 + i, Frames(k128, 417, 1));
            break;
        case 6: // junk before the first header
            WriteFile(path, 3000 + 417 * 12, Frames(k128, 417, 12, 3000 + i));
            break;
        default: // listed but cannot be opened
            std::filesystem::create_symlink(folder / "nowhere", path);
            break;
        }
    }
}

struct ModeCase {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const ModeCase& row, std::ostream* out) {
    *out << row.name;
}

class SameOutput : public ::testing::TestWithParam<ModeCase> {};

// One job is the plain loop; any other number must give the same bytes and the same status.
TEST_P(SameOutput, WhateverTheNumberOfJobs) {
    const ModeCase& row = GetParam();
    const TempFolder folder;
    FillVariedFolder(folder);
    const auto run = [&](std::vector<std::string> jobs) {
        std::vector<std::string> arguments = row.options;
        arguments.insert(arguments.end(), jobs.begin(), jobs.end());
        arguments.push_back(folder.path());
        return Report(arguments);
    };

    const Outcome one = run({"--jobs", "1"});
    ASSERT_TRUE(one.finished);
    EXPECT_EQ(one.exitCode, 1); // some files fail in every mode
    ASSERT_NE(one.out, "");
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs", "16"}, std::vector<std::string>{"--jobs=3"},
          std::vector<std::string>{"--jobs", "64"}, std::vector<std::string>{}}) {
        const Outcome many = run(jobs);
        const std::string shown = jobs.empty() ? "the default" : jobs.back();
        ASSERT_TRUE(many.finished) << shown;
        EXPECT_EQ(many.exitCode, one.exitCode) << shown;
        EXPECT_EQ(many.out, one.out) << shown;
        EXPECT_EQ(many.err, one.err) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SameOutput,
    ::testing::Values(ModeCase{"Text", {}}, ModeCase{"Json", {"--json"}},
                      ModeCase{"Csv", {"--csv"}}, ModeCase{"Totals", {"--totals"}},
                      ModeCase{"TotalsJson", {"--totals", "--json"}},
                      ModeCase{"TextEstimate", {"--estimate"}},
                      ModeCase{"JsonEstimate", {"--json", "--estimate"}},
                      ModeCase{"TotalsEstimate", {"--totals", "--estimate"}},
                      ModeCase{"TotalsJsonEstimate", {"--totals", "--json", "--estimate"}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

class BadJobs : public ::testing::TestWithParam<const char*> {};

TEST_P(BadJobs, IsAUsageErrorOnOneLine) {
    const TempFolder folder;
    const Outcome run = Report({"--jobs", GetParam(), folder.path()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quaverly-report: --jobs takes a whole number from 1 to 64 (see --help)\n");
}

INSTANTIATE_TEST_SUITE_P(Jobs, BadJobs,
                         ::testing::Values("0", "65", "-1", "+4", " 4", "4x", "1.5", "",
                                           "99999999999999999999999"));

TEST(Jobs, WithoutANumberIsAUsageError) {
    const TempFolder folder;
    const Outcome run = Report({folder.path(), "--jobs"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
}

} // namespace
} // namespace quaverly
