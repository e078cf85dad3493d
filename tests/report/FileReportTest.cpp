/*
 * Writes files that begin with a chosen MPEG header and have a chosen size, analyses them and
 * compares the text report built from the result. The path is the same in each test: create the
 * file, give its name to the analyser, refresh, then format. Two reports are compared whole, and
 * the other tests look at the name, the line ends, and the size and length lines.
 */
#include "FileReport.h"

#include "Fixtures.h"
#include "clsMP3time.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFileStartingWith;

// The thousands separator comes first, then the one between hours, minutes and seconds. Members
// left out keep their defaults.
const Separators kCommaColon{",", ":"};

// The header is text in hex digits, and fileSize is the size of the whole file in bytes.
// listedName serves both as the name on disk and as the name the report shows.
struct ReportCase {
    const char* name;
    const char* header;
    std::int64_t fileSize;
    const char* listedName;
    std::string expected;
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.name;
}

class WholeReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(WholeReport, MatchesByteForByte) {
    const ReportCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / c.listedName;
    WriteFileStartingWith(file, c.header, c.fileSize);
    clsMP3time analyser;
    analyser.FileName(file);
    // The file name has to be set before this call. A failed refresh ends the test, since a report
    // built after it would say nothing about the file.
    ASSERT_TRUE(analyser.refresh());

    EXPECT_EQ(FileReportText(analyser, c.listedName, kCommaColon), c.expected);
}

// Sizes are shown in units of 1024 bytes, rounded: 4812345 / 1024 is 4699.55 and shows as 4,700,
// while 4000000 / 1024 is 3906.25 and shows as 3,906. A zero in the last bit of the second header
// byte means that a CRC is present, so FF FA and FF E2 both expect True.
INSTANTIATE_TEST_SUITE_P(
    Reports, WholeReport,
    ::testing::Values(
        // The worked report: 4812345 bytes, 300 seconds, 11540 frames, CRC and original set.
        ReportCase{"WorkedReport", "FF FA 90 64", 4812345, "Track01.mp3",
                   "Results:\r\n"
                   "Track01.mp3\r\n"
                   "Filesize: 4,700 Kb\r\n"
                   "Length: 300 seconds (00:05:00)\r\n"
                   "Version: MPEG-1.0 Layer III\r\n"
                   "Encoding: 128kb 11540 frames\r\n"
                   "Audio: 44100hz Joint Stereo (Stereo)\r\n"
                   "Padding: False\r\n"
                   "Private: False\r\n"
                   "CRC Protection: True\r\n"
                   "Copyrighted: False\r\n"
                   "Original: True\r\n"
                   "Emphasis: None\r\n"},
        // MPEG-2.5 at 8 kbit/s with every flag set.
        ReportCase{"EveryFlagSet", "FF E2 13 7F", 4000000, "Flags.MP3",
                   "Results:\r\n"
                   "Flags.MP3\r\n"
                   "Filesize: 3,906 Kb\r\n"
                   "Length: 3996 seconds (01:06:36)\r\n"
                   "Version: MPEG-2.5 Layer III\r\n"
                   "Encoding: 8kb 153846 frames\r\n"
                   "Audio: 11025hz Joint Stereo (Stereo)\r\n"
                   "Padding: True\r\n"
                   "Private: True\r\n"
                   "CRC Protection: True\r\n"
                   "Copyrighted: True\r\n"
                   "Original: True\r\n"
                   "Emphasis: CIT J.17\r\n"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST(FileReport, ShowsTheListedNameAndEndsLinesAsAsked) {
    TempFolder folder;
    const std::string file = folder / "Track01.mp3";
    WriteFileStartingWith(file, "FF FA 90 64", 4812345);
    clsMP3time analyser;
    analyser.FileName(file);
    ASSERT_TRUE(analyser.refresh());

    // The analyser was given the full path, while the report gets a different name and a plain
    // line feed, so the checks can tell which of the two names was used.
    const std::string report = FileReportText(analyser, "Shown Name.mp3", kCommaColon, "\n");
    // "Results:" with its line feed takes 9 characters and the name with its own takes 15,
    // together 24.
    EXPECT_EQ(report.substr(0, 24), "Results:\nShown Name.mp3\n");
    EXPECT_EQ(report.find('\r'), std::string::npos);
    // The folder on disk must not show up in a report that names the file differently.
    EXPECT_EQ(report.find(folder.path()), std::string::npos);
    EXPECT_EQ(report.substr(report.size() - 15), "Emphasis: None\n");
}

// Splits a report at "\r\n" and drops the line ends. Text after the last line end is not returned
// but counts as a failure, so a report that lacks its final line end is noticed.
std::vector<std::string> Lines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = report.find("\r\n"); end != std::string::npos;
         end = report.find("\r\n", start)) {
        lines.push_back(report.substr(start, end - start));
        // Steps over both characters of the line end. After the last one, start equals the size of
        // the report.
        start = end + 2;
    }
    EXPECT_EQ(start, report.size()) << "text after the last line end";
    return lines;
}

struct LinesCase {
    const char* name;
    std::int64_t fileSize; // of an MPEG-1 Layer III 128 kbit/s 44100 Hz file
    Separators separators;
    std::string sizeLine;
    std::string lengthLine;
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.name;
}

class SizeAndLength : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SizeAndLength, Lines) {
    const LinesCase& c = GetParam();
    TempFolder folder;
    const std::string file = folder / "a.mp3";
    WriteFileStartingWith(file, "FF FB 90 64", c.fileSize);
    clsMP3time analyser;
    analyser.FileName(file);
    ASSERT_TRUE(analyser.refresh());

    const std::vector<std::string> lines = Lines(FileReportText(analyser, "a.mp3", c.separators));
    ASSERT_EQ(lines.size(), 13U);
    EXPECT_EQ(lines[2], c.sizeLine);
    EXPECT_EQ(lines[3], c.lengthLine);
}

// 5243392 bytes are exactly 5120.5 units of 1024, and the expected 5,121 tells rounding away from
// zero from rounding to even, which would give 5,120. Sizes written as products are whole numbers
// of 417-byte frames, which puts the length on a chosen second: 138600 frames are expected to give
// 3600 seconds. The clock drops whole days while the seconds do not: 90061 is 86400 + 3661 and
// shows as 01:01:01. The separator U+202F takes three bytes in UTF-8, so separators cannot be
// single chars.
INSTANTIATE_TEST_SUITE_P(
    Files, SizeAndLength,
    ::testing::Values(LinesCase{"HalfAKilobyteRoundsAway", 5243392, kCommaColon,
                                "Filesize: 5,121 Kb", "Length: 327 seconds (00:05:27)"},
                      LinesCase{"ClockShowsTheExactSecond", 11590LL * 417, kCommaColon,
                                "Filesize: 4,720 Kb", "Length: 301 seconds (00:05:01)"},
                      LinesCase{"OneHour", 138600LL * 417, kCommaColon, "Filesize: 56,442 Kb",
                                "Length: 3600 seconds (01:00:00)"},
                      LinesCase{"OneDayShowsOnlyTheTimeOfDay", 3326400LL * 417, kCommaColon,
                                "Filesize: 1,354,598 Kb", "Length: 86400 seconds (00:00:00)"},
                      LinesCase{"DayAndMore", 3467348LL * 417, kCommaColon,
                                "Filesize: 1,411,996 Kb", "Length: 90061 seconds (01:01:01)"},
                      LinesCase{"LocaleSeparators", 3467348LL * 417, Separators{".", "."},
                                "Filesize: 1.411.996 Kb", "Length: 90061 seconds (01.01.01)"},
                      LinesCase{"MultiByteThousandsSeparator", 3467348LL * 417,
                                Separators{"\u202F", ":"}, "Filesize: 1\u202F411\u202F996 Kb",
                                "Length: 90061 seconds (01:01:01)"},
                      LinesCase{"SaturatedFileSize", 2147483648LL, kCommaColon,
                                "Filesize: 2,097,152 Kb", "Length: 133762 seconds (13:09:22)"}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
