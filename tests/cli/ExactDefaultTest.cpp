#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

// One folder for both tables: a file of each kind the two analyses can disagree on.
SharedFolder gFolder;

class ExactDefault : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        // Measured by both.
        Stream vbr;
        vbr.alternate(kL3At128k, 417, kL3At192k, 626, 20).write(gFolder / "both.mp3");
        // A tag pushes the audio past the first 4096 bytes: only the exact analysis finds it.
        Stream cover;
        cover.id3v2(5000);
        Cbr50(cover).write(gFolder / "cover.mp3");
        // A lone header: the report takes it, but no frame follows it.
        WriteFileStartingWith(gFolder / "lone.mp3", "FF FB 90 64", 4000000);
        // A false sync inside a picture of the tag: the report takes MPEG-2.5 Layer II at 11025 Hz.
        Stream picture;
        ByteString body(100, 0);
        const ByteString falseSync = Hex("FF E5 40 00");
        body.insert(body.end(), falseSync.begin(), falseSync.end());
        picture.id3v2(3000, 0, body);
        Cbr50(picture).write(gFolder / "picture.mp3");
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

const StatusCase kStatusCases[] = {
    {"MeasuredByBoth", {}, "both.mp3", 0, ""},
    {"MeasuredWhereTheReportHasNoData", {}, "cover.mp3", 0, ""},
    {"NotMeasuredWhereTheReportHasData", {}, "lone.mp3", 1, "no MPEG audio found"},
    {"FalseSyncIsWarnedAbout",
     {},
     "picture.mp3",
     0,
     "warning: the first 4096 bytes give MPEG-2.5 Layer II at 11025 Hz, the audio is MPEG-1.0 "
     "Layer III at 44100 Hz"},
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
    EXPECT_EQ(run.err, message.empty()
                           ? ""
                           : "quaverly-report: " + gFolder / c.file + ": " + message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Files, ExitStatus, ::testing::ValuesIn(kStatusCases),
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
    return out.find("xact") != std::string::npos;
}

TEST_P(Output, IsTheExactOneByDefaultAndTheEstimateOnlyWhenAsked) {
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(gFolder.path());
    const Outcome byDefault = Report(arguments);
    std::vector<std::string> exactArguments = arguments;
    exactArguments.insert(exactArguments.begin(), "--exact");
    const Outcome exact = Report(exactArguments);
    std::vector<std::string> estimateArguments = arguments;
    estimateArguments.insert(estimateArguments.begin(), "--estimate");
    const Outcome estimate = Report(estimateArguments);
    ASSERT_TRUE(byDefault.finished && exact.finished && estimate.finished);

    EXPECT_EQ(byDefault.out, exact.out);
    EXPECT_EQ(byDefault.err, exact.err);
    EXPECT_EQ(byDefault.exitCode, exact.exitCode);
    EXPECT_TRUE(HasExactFigures(byDefault.out)) << byDefault.out;
    EXPECT_FALSE(HasExactFigures(estimate.out)) << estimate.out;
}

INSTANTIATE_TEST_SUITE_P(Formats, Output, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::testing
