/*
 * Runs quaverly-report on files for which the exact analysis and the estimate from the first 4096
 * bytes can give different answers, and checks that the exact one decides unless --estimate is
 * given. One fixture builds the files, and the parameterized suites derive from it, each with its
 * own table: exit status and message, the headMatchesAudio field, the six output formats and the
 * totals lines. A further test pins the whole text report of one file. The tests only read the
 * folder, so their order within a suite does not matter.
 */
#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

// One folder for both tables: a file of each kind the two analyses can disagree on.
SharedFolder gFolder;

// A class derived from this one forms a suite of its own, so the folder is made anew before that
// suite and removed after it.
class ExactDefault : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        // Measured by both.
        Stream vbr;
        vbr.alternate(kL3At128k, 417, kL3At192k, 626, 20).write(gFolder / "both.mp3");
        // A tag pushes the audio past the first 4096 bytes: only the exact analysis finds it.
        Stream cover;
        // 5000 is already more than 4096, so the tag fills the whole stretch that the estimate
        // reads.
        cover.id3v2(5000);
        Cbr50(cover).write(gFolder / "cover.mp3");
        // A lone header: the report takes it, but no frame follows it.
        WriteFileStartingWith(gFolder / "lone.mp3", "FF FB 90 64", 4000000);
        // A false sync inside a picture of the tag: the report takes MPEG-2.5 Layer II at 11025 Hz.
        Stream picture;
        // Zeros hold no sync, so the four bytes after them are the first that look like a header.
        // In FF E5 40 00, the E5 says MPEG-2.5 Layer II and the 40 has rate index 0, which is
        // 11025 Hz for that version.
        ByteString body(100, 0);
        const ByteString falseSync = Hex("FF E5 40 00");
        body.insert(body.end(), falseSync.begin(), falseSync.end());
        picture.id3v2(3000, 0, body);
        // The tag takes 3000 bytes and its 10-byte header, so the real audio starts at byte 3010.
        // That is still within the first 4096 bytes, but behind the false sync.
        Cbr50(picture).write(gFolder / "picture.mp3");
        // A false sync that differs from the audio in its sampling rate alone: 48000 Hz.
        Stream rate;
        ByteString rateBody(100, 0);
        // Against the FF FB 90 64 of a 44100 Hz frame, 94 changes just the two rate bits from 00
        // to 01, which means 48000 Hz in MPEG-1.
        const ByteString rateSync = Hex("FF FB 94 64");
        rateBody.insert(rateBody.end(), rateSync.begin(), rateSync.end());
        rate.id3v2(3000, 0, rateBody);
        Cbr50(rate).write(gFolder / "rate.mp3");
    }
    static void TearDownTestSuite() { gFolder.remove(); }
};

struct StatusCase {
    const char* name;
    std::vector<std::string> options;
    const char* file;
    int exitCode;
    const char* message; // after "quaverly-report: FILE: "; empty for none
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c) {
    return out << c.name;
}

// cover.mp3 and lone.mp3 mirror each other: by default the first succeeds and the second fails,
// and with --estimate it is the other way round. picture.mp3 and rate.mp3 succeed without a
// message although their first bytes mislead.
const StatusCase kStatusCases[] = {
    {"MeasuredByBoth", {}, "both.mp3", 0, ""},
    {"MeasuredWhereTheReportHasNoData", {}, "cover.mp3", 0, ""},
    {"NotMeasuredWhereTheReportHasData", {}, "lone.mp3", 1, "no MPEG audio found"},
    {"FalseSyncIsNoMessage", {}, "picture.mp3", 0, ""},
    {"RateAloneIsNoMessage", {}, "rate.mp3", 0, ""},
    {"ExactIsTheDefault", {"--exact"}, "cover.mp3", 0, ""},
    {"EstimateFollowsTheVerdict",
     {"--estimate"},
     "cover.mp3",
     1,
     "no frame header in the first 4096 bytes"},
    {"EstimateKeepsAFileWithoutAudio", {"--estimate"}, "lone.mp3", 0, ""},
    {"EstimateDoesNotWarn", {"--estimate"}, "picture.mp3", 0, ""},
    {"JsonFollowsTheSameRules", {"--json"}, "cover.mp3", 0, ""},
    {"TotalsFollowTheSameRules",
     {"--totals"},
     "lone.mp3",
     1,
     "no MPEG audio found\nquaverly-report: 1 of 1 files could not be counted"},
};

class ExitStatus : public ExactDefault, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExitStatus, FollowsTheExactAnalysisUnlessEstimateIsGiven) {
    const StatusCase& c = GetParam();
    std::vector<std::string> arguments = c.options;
    arguments.push_back(gFolder / c.file);
    const Outcome run = Report(arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::string message = c.message;
    // The whole of standard error is compared, so an extra warning fails the test too. The totals
    // row carries its second line inside the message, prefix included, because only the first
    // prefix and the last line feed are added here.
    EXPECT_EQ(run.err, message.empty()
                           ? ""
                           : "quaverly-report: " + gFolder / c.file + ": " + message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Files, ExitStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeadCase {
    const char* name;
    const char* file;
    // Whether the stream read from the first 4096 bytes is the one the exact analysis found.
    bool matches;
};

std::ostream& operator<<(std::ostream& out, const HeadCase& c) {
    return out << c.name;
}

// The cells of a CSV row; a quoted cell may hold commas.
std::vector<std::string> Cells(const std::string& row) {
    // Starts with one cell, so a row with n separating commas gives n + 1 cells, and empty ones
    // keep their place. Quotes only switch the state and are dropped, so "a,b",c gives a,b and c.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (const char c : row) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

class HeadField : public ExactDefault, public ::testing::WithParamInterface<HeadCase> {};

// What the first 4096 bytes gave against the audio goes into the record, not standard error.
TEST_P(HeadField, SaysWhetherTheFirstBytesGiveTheAudiosStream) {
    const std::string file = gFolder / GetParam().file;
    const Outcome json = Report({"--json", file});
    const Outcome csv = Report({"--csv", file});
    ASSERT_TRUE(json.finished && csv.finished);
    const std::string value = GetParam().matches ? "true" : "false";
    // The text has no space after the colon, so the search depends on the records being written in
    // compact form.
    EXPECT_NE(json.out.find("\"headMatchesAudio\":" + value), std::string::npos) << json.out;
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 2U) << csv.out;
    const std::vector<std::string> header = Cells(rows[0]);
    const std::vector<std::string> cells = Cells(rows[1]);
    // The column is found by its name, so columns may be added or moved without touching this
    // test. Both rows must be split by the same rule, or a comma inside a quoted file name would
    // shift the index.
    const auto column = std::find(header.begin(), header.end(), "exact.headMatchesAudio");
    ASSERT_NE(column, header.end()) << rows[0];
    EXPECT_EQ(cells.at(static_cast<std::size_t>(column - header.begin())), value) << rows[1];
    // A mismatch is no warning: both runs must leave standard error empty, even for the files
    // where the value is false.
    EXPECT_EQ(json.err + csv.err, "");
}

INSTANTIATE_TEST_SUITE_P(Files, HeadField,
                         ::testing::Values(HeadCase{"SameStream", "both.mp3", true},
                                           HeadCase{"FalseSyncInAPicture", "picture.mp3", false},
                                           HeadCase{"RateAlone", "rate.mp3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    std::vector<std::string> options;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << c.name;
}

const FormatCase kFormatCases[] = {
    {"Text", {}},         {"Totals", {"--totals"}},
    {"Json", {"--json"}}, {"JsonTotals", {"--json", "--totals"}},
    {"Csv", {"--csv"}},   {"CsvTotals", {"--csv", "--totals"}},
};

class Output : public ExactDefault, public ::testing::WithParamInterface<FormatCase> {};

// Exact lines, keys and columns all carry "exact"/"Exact"; nothing else in these outputs does.
bool HasExactFigures(const std::string& out) {
    // Leaves out the first letter, so that one search finds both spellings.
    return out.find("xact") != std::string::npos;
}

TEST_P(Output, IsTheExactOneByDefaultAndTheEstimateOnlyWhenAsked) {
    std::vector<std::string> arguments = GetParam().options;
    // The whole folder is given, lone.mp3 included, which the exact analysis cannot measure. The
    // messages and the exit code thus have a failure to agree on, not just success.
    arguments.push_back(gFolder.path());
    const Outcome byDefault = Report(arguments);
    std::vector<std::string> exactArguments = arguments;
    // The switch goes in front of the other options and the path, so the runs differ in that one
    // argument.
    exactArguments.insert(exactArguments.begin(), "--exact");
    const Outcome exact = Report(exactArguments);
    std::vector<std::string> estimateArguments = arguments;
    estimateArguments.insert(estimateArguments.begin(), "--estimate");
    const Outcome estimate = Report(estimateArguments);
    ASSERT_TRUE(byDefault.finished && exact.finished && estimate.finished);

    EXPECT_EQ(byDefault.out, exact.out);
    EXPECT_EQ(byDefault.err, exact.err);
    EXPECT_EQ(byDefault.exitCode, exact.exitCode);
    // Equal outputs alone would not do, since two runs that both gave the estimate would be equal
    // as well. This line shows that the default has exact figures, and the next that --estimate
    // has none.
    EXPECT_TRUE(HasExactFigures(byDefault.out)) << byDefault.out;
    EXPECT_FALSE(HasExactFigures(estimate.out)) << estimate.out;
}

INSTANTIATE_TEST_SUITE_P(Formats, Output, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture's false sync gives the estimate MPEG-2.5 Layer II at 11025 Hz and 4 seconds; the
// default report gives only what the exact analysis found in the audio.
TEST_F(ExactDefault, TextOfAFileWithCoverArtGivesOneAnswer) {
    const std::string file = gFolder / "picture.mp3";
    const Outcome run = Report({file});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The figures follow from the fixture: 50 frames of 1152 samples are 57,600 samples, at 44100
    // Hz 1.306 s. The 50 frames take 20,850 bytes, which over that time makes 127,706 bit/s, and
    // with the 3,010 bytes before them the file has 23,860 bytes, shown as 23 Kb. The Version and
    // Audio lines must also come from the audio and not from the false sync.
    EXPECT_EQ(run.out, "Results:\n" + file +
                           "\n"
                           "Filesize: 23 Kb\n"
                           "Length: 1 seconds (0:01.306)\n"
                           "Version: MPEG-1.0 Layer III\n"
                           "Encoding: 128kb 50 frames\n"
                           "Audio: 44100hz Joint Stereo (Stereo)\n"
                           "Padding: False\n"
                           "Private: False\n"
                           "CRC Protection: False\n"
                           "Copyrighted: False\n"
                           "Original: True\n"
                           "Emphasis: None\n"
                           "Exact length: 0:01.306 (1306 ms)\n"
                           "Exact frames: 50 x 1152 samples at 44100 Hz, MPEG-1.0 Layer III "
                           "(counted frame by frame)\n"
                           "Average bit rate: 127,706 bit/s\n"
                           "First frame at: 0xBC2 (byte 3,010)\n"
                           "Problems: none\n"
                           "\n");
}

struct TotalsCase {
    const char* name;
    std::vector<std::string> options;
    std::size_t lines;
    // Only the starts of lines are given, so the figures after a label are left open unless the
    // label includes them.
    const char* first; // the start of the first line
    const char* last;  // the start of the last line
};

std::ostream& operator<<(std::ostream& out, const TotalsCase& c) {
    return out << c.name;
}

class TotalLines : public ExactDefault, public ::testing::WithParamInterface<TotalsCase> {};

// The two files hold the same 50 frames behind different tags, so the exact total is 100 x 1152
// samples at 44100 Hz, or 2612 ms. With --estimate there is nothing to tell apart, and the time
// line goes without the label.
TEST_P(TotalLines, GiveTheExactTotalFirstAndLabelTheEstimate) {
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(gFolder / "picture.mp3");
    arguments.push_back(gFolder / "cover.mp3");
    const Outcome run = Report(arguments);
    ASSERT_TRUE(run.finished);
    const std::vector<std::string> lines = Lines(run.out);
    // Stops the test on a wrong count, since front() and back() need at least one line.
    ASSERT_EQ(lines.size(), GetParam().lines) << run.out;
    EXPECT_EQ(lines.front().rfind(GetParam().first, 0), 0U) << run.out;
    EXPECT_EQ(lines.back().rfind(GetParam().last, 0), 0U) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TotalLines,
    ::testing::Values(
        TotalsCase{"Exact",
                   {"--totals"},
                   4,
                   "Exact total: 0:02.612 (2612 ms) over 2",
                   "Total Time (estimate from the first 4096 bytes): "},
        TotalsCase{"Estimate", {"--totals", "--estimate"}, 2, "Total Time: ", "Total Size: "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::testing
