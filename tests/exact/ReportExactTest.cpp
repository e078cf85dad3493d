/*
 * Runs the report program on small generated MP3 files and compares what it prints, as text and as
 * JSON, with values worked out from the frames that were written. The writer functions put a file
 * in a temporary folder and return its path; Report then runs the program with the given options
 * and hands back whether it finished, its exit code and its output. Tests of added output also run
 * with --estimate, take the exact part out of the --exact result and expect the remainder to
 * match. The clock cases at the end need no files or program run: they call ExactClock directly
 * from a table.
 */
#include "ExactText.h"
#include "Fixtures.h"
#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly {
namespace {

using testing::Cbr50;
using testing::Outcome;
using testing::Report;
using testing::Stream;
using testing::TempFolder;
using testing::Text;

// The file is a 417-byte Xing frame followed by 20 pairs of 417 and 626 byte frames: 417 + 20860 =
// 21277 bytes. The path is returned because the text report prints it.
std::string WriteXingFile(const TempFolder& folder) {
    const std::string file = folder / "vbr.mp3";
    testing::XingVbrStream().write(file);
    return file;
}

// The figures follow from the fixture: 40 x 1152 = 46080 samples, and 46080 / 44100 gives 1045 ms.
// Taking off the delay and padding leaves 46080 - 576 - 1000 = 44504 samples, or 1009 ms. The bit
// rate uses the audio bytes without the Xing frame: 20860 x 8 / 1.0449 s = 159709.
constexpr const char* kXingLines = "Exact length: 0:01.045 (1045 ms)\n"
                                   "Exact frames: 40 x 1152 samples at 44100 Hz, MPEG-1.0 Layer "
                                   "III (from the Xing frame)\n"
                                   "Gapless length: 0:01.009 (1009 ms; encoder delay 576, "
                                   "padding 1000 samples)\n"
                                   "Average bit rate: 159,709 bit/s\n"
                                   "First frame at: 0x1A1 (byte 417)\n";

// A tag of 5000 bytes pushes the audio past the plain analyser's head.
std::string WriteCoverFile(const TempFolder& folder) {
    Stream s;
    s.id3v2(5000);
    const std::string file = folder / "cover.mp3";
    // Cbr50 appends to the stream it is given, so the tag has to be written first. Its 10-byte
    // header and 5000-byte body put the first frame at byte 5010.
    Cbr50(s).write(file);
    return file;
}

// 50 x 1152 = 57600 samples, which is 1306 ms at 44100 Hz, and 20850 audio bytes over that time
// give 127706 bit/s. The tag's bytes are left out of the rate. There is no gapless line because
// this stream carries no encoder delay or padding.
constexpr const char* kCoverLines = "Exact length: 0:01.306 (1306 ms)\n"
                                    "Exact frames: 50 x 1152 samples at 44100 Hz, MPEG-1.0 Layer "
                                    "III (counted frame by frame)\n"
                                    "Average bit rate: 127,706 bit/s\n"
                                    "First frame at: 0x1392 (byte 5,010)\n";

// The plain analyser accepts its first header; no second frame follows it.
std::string WriteLoneHeaderFile(const TempFolder& folder) {
    const std::string file = folder / "lone.mp3";
    // This header belongs to 417-byte frames in the other fixtures, so a following frame would
    // have to start at byte 417.
    testing::WriteFileStartingWith(file, "FF FB 90 64", 4000000);
    return file;
}

// Text that is not one valid JSON document gives an empty object, not an error. Output holding
// several records must therefore be split with Lines first, and a test that cares about validity
// has to ask for the parse error itself.
QJsonObject ParseObject(const std::string& line) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

// Only text ended by a newline counts as a line: "a\n\nb" gives "a" and "", and the "b" is
// dropped. The counts asserted by the callers therefore also show that the last line was ended.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The step moves start past the newline before searching again; the other order would find the
    // same newline forever.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The familiar lines of the audio measured, from its first frame after the Xing frame.
std::string MeasuredLines(const std::string& file, const std::string& size,
                          const std::string& length, const std::string& encoding) {
    // The fixed fields suit both callers because their audio headers differ only in bit rate. A
    // fixture with another version, channel mode or flag needs those fields passed in too.
    return "Results:\n" + file + "\nFilesize: " + size + " Kb\nLength: " + length +
           "\nVersion: MPEG-1.0 Layer III\nEncoding: " + encoding +
           "\nAudio: 44100hz Joint Stereo (Stereo)\nPadding: False\nPrivate: False\n"
           "CRC Protection: False\nCopyrighted: False\nOriginal: True\nEmphasis: None\n";
}

TEST(ExactText, FollowsTheReportOfTheAudioMeasured) {
    TempFolder folder;
    const std::string file = WriteXingFile(folder);

    const Outcome exact = Report({"--exact", file});
    ASSERT_TRUE(exact.finished);
    EXPECT_EQ(exact.exitCode, 0);
    // The closing line is the guarded wording, since the frame count came from the Xing frame and
    // the file was not read through. The cover file, counted frame by frame, gets a plain
    // "Problems: none".
    EXPECT_EQ(exact.out, MeasuredLines(file, "21", "1 seconds (0:01.045)",
                                       "VBR, average 159.709kb 40 frames") +
                             kXingLines +
                             "Problems: none found in the parts read; --check reads the whole "
                             "file\n\n");
}

TEST(ExactText, FindsTheAudioWhereTheReportHasNoDataAndCountsTheFileAsAnalysed) {
    TempFolder folder;
    const std::string file = WriteCoverFile(folder);

    const Outcome run = Report({"--exact", file});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, MeasuredLines(file, "25", "1 seconds (0:01.306)", "128kb 50 frames") +
                           kCoverLines + "Problems: none\n\n");
}

TEST(ExactText, SaysWhenThereIsNoAudioAndFailsTheFileWhateverTheReportSays) {
    TempFolder folder;
    const std::string file = WriteLoneHeaderFile(folder);

    const Outcome run = Report({"--exact", file});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, file +
                           "\nData Not Available\nExact analysis: no MPEG audio frames found\n"
                           "Problem: no-audio: no whole MPEG audio frame (empty, tags only, or cut "
                           "before the first frame): fetch the file again\n\n");
}

TEST(ExactJson, AddsAnExactObjectAndLeavesEveryOtherKeyAsItWas) {
    TempFolder folder;
    const std::string file = WriteXingFile(folder);

    const Outcome plain = Report({"--json", "--estimate", file});
    const Outcome run = Report({"--json", "--exact", file});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    QJsonObject record = ParseObject(run.out);
    // take() removes the key as well as returning it, so the next comparison sees only the keys
    // that the --estimate run should have too.
    const QJsonObject exact = record.take(QStringLiteral("exact")).toObject();
    EXPECT_EQ(record, ParseObject(plain.out));
    // Comparing objects ignores key order but needs the same set of keys, so a new field in the
    // output must be added here. One piece uses the j delimiter because its text contains a
    // parenthesis followed by a quote, which would end a plain raw string early.
    EXPECT_EQ(exact,
              ParseObject(R"({"outcome":"measured","read":"ends","milliseconds":1045,"frames":40,)"
                          R"("samples":46080,"samplesPerFrame":1152,"sampleRate":44100,)"
                          R"("version":"MPEG-1.0","layer":"Layer III","freeFormat":false,)"
                          R"("frameCountSource":"Xing","averageBitRate":159709,)"
                          R"("firstFrameOffset":417,"audioBytes":20860,"frameBytes":20860,)"
                          R"("streams":1,"problems":[],"bitRateMode":"variable",)"
                          R"("bitRate":128000,)"
                          R"j("channelMode":1,"channelModeText":"Joint Stereo (Stereo)",)j"
                          R"("modeExtension":2,"padding":false,"privateBit":false,)"
                          R"("crcProtected":false,"copyright":false,"original":true,)"
                          R"("emphasis":0,"emphasisText":"None","headMatchesAudio":true,"gapless":)"
                          R"({"encoderDelay":576,"encoderPadding":1000,"samples":44504,)"
                          R"("milliseconds":1009}})"));
}

// A 22050 Hz single-channel spot of 20 frames before a 44100 Hz programme of 50.
std::string WriteSpotAndProgrammeFile(const TempFolder& folder) {
    Stream s;
    // 20 frames of 208 bytes take 4160 bytes, so the second stream starts at 0x1040.
    s.frames("FF F3 80 C4", 208, 20);
    const std::string file = folder / "spot.mp3";
    Cbr50(s).write(file);
    return file;
}

TEST(ExactText, SaysWhenTheFileHoldsMoreThanOneStream) {
    TempFolder folder;
    const std::string file = WriteSpotAndProgrammeFile(folder);

    const Outcome run = Report({"--exact", file});
    ASSERT_TRUE(run.finished);
    // The length adds both streams: 20 x 576 / 22050 is 522 ms and 50 x 1152 / 44100 is 1306 ms,
    // together 1829 ms after rounding the sum. The frame line counts all 70 frames but gives the
    // sample count and rate of the first stream.
    const std::string lines = "Exact length: 0:01.829 (1829 ms)\n"
                              "Exact frames: 70 x 576 samples at 22050 Hz, MPEG-2.0 Layer III "
                              "(counted frame by frame)\n"
                              "Streams: 2 (the file holds more than one stream; the line above "
                              "names the first)\n"
                              "Average bit rate: 109,419 bit/s\n"
                              "First frame at: 0x0 (byte 0)\n"
                              "Problem: several-streams: 2 streams: files joined one after the "
                              "other, or a change of version, layer, sampling rate or channels; "
                              "the second starts at byte 4160 (0x1040)\n\n";
    // Only the end of the output is compared. Without this check a shorter output would wrap the
    // unsigned subtraction below, and substr would throw instead of the test failing with a
    // message.
    ASSERT_GE(run.out.size(), std::string(lines).size());
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(lines).size()), lines);
}

TEST(ExactJson, CountsTheStreamsAndStaysValid) {
    TempFolder folder;
    const std::string file = WriteSpotAndProgrammeFile(folder);

    const Outcome run = Report({"--json", "--exact", file});
    ASSERT_TRUE(run.finished);
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    // A parse failure would otherwise show up only as zeros in the checks below, so it stops the
    // test here and prints the raw output.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
    const QJsonObject exact = document.object().value(QStringLiteral("exact")).toObject();
    EXPECT_EQ(exact.value(QStringLiteral("streams")).toInt(), 2);
    EXPECT_EQ(exact.value(QStringLiteral("frames")).toInt(), 70);
    EXPECT_EQ(exact.value(QStringLiteral("milliseconds")).toInt(), 1829);
    EXPECT_EQ(exact.value(QStringLiteral("sampleRate")).toInt(), 22050);
    EXPECT_EQ(exact.value(QStringLiteral("frameBytes")).toInt(), 20 * 208 + 20850);
}

TEST(ExactJson, GivesOnlyTheOutcomeAndTheProblemsOfAFileWithoutAudio) {
    TempFolder folder;
    const std::string file = folder / "words.mp3";
    Stream s;
    s.bytes(Text("no audio in here\n")).write(file);

    // missing.mp3 is never created. One run thus covers a readable file without audio and a file
    // that cannot be opened, with one record expected for each, in argument order.
    const Outcome run = Report({"--json", "--exact", file, folder / "missing.mp3"});
    ASSERT_TRUE(run.finished);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(ParseObject(lines[0]).value(QStringLiteral("exact")).toObject(),
              ParseObject(R"({"outcome":"no-audio","read":"whole","problems":[{"code":"no-audio",)"
                          R"("text":"no whole MPEG audio frame (empty, tags only, or cut before )"
                          R"(the first frame): fetch the file again","offset":0,"count":0,)"
                          R"("bytes":0,"expected":0,"found":0}]})"));
    EXPECT_EQ(ParseObject(lines[1]).value(QStringLiteral("exact")).toObject(),
              ParseObject(R"({"outcome":"cannot-read","problems":[]})"));
}

TEST(ExactTotals, ComeFirstAndTheEstimateIsLabelled) {
    TempFolder folder;
    WriteXingFile(folder);
    WriteCoverFile(folder);
    WriteLoneHeaderFile(folder);

    const Outcome plain = Report({"--totals", "--estimate", folder.path()});
    const Outcome run = Report({"--totals", "--exact", folder.path()});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> plainLines = Lines(plain.out);
    ASSERT_EQ(plainLines.size(), 2U) << plain.out;
    const std::string timeLabel = "Total Time: ";
    // rfind with position 0 matches only at the start of the string, so this is a prefix test. It
    // must hold before the label's length is cut off below.
    ASSERT_EQ(plainLines[0].rfind(timeLabel, 0), 0U) << plain.out;
    // The exact total is 1045 + 1306 = 2351 ms; the lone header file adds no time but counts among
    // the three files and as the one with problems. The estimate's own figures are taken from the
    // other run, so only their order and label are fixed here.
    EXPECT_EQ(run.out, "Exact total: 0:02.351 (2351 ms) over 2 of 3 files\n"
                       "Files with problems: 1 of 3\n" +
                           plainLines[1] + "\nTotal Time (estimate from the first 4096 bytes): " +
                           plainLines[0].substr(timeLabel.size()) + "\n");
}

TEST(ExactTotals, PutsTheExactTotalUnderItsOwnKey) {
    TempFolder folder;
    WriteXingFile(folder);
    WriteCoverFile(folder);
    WriteLoneHeaderFile(folder);

    const Outcome plain = Report({"--totals", "--json", "--estimate", folder.path()});
    const Outcome run = Report({"--totals", "--json", "--exact", folder.path()});
    ASSERT_TRUE(run.finished);
    const std::vector<std::string> plainLines = Lines(plain.out);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1U);
    ASSERT_EQ(plainLines.size(), 1U);
    QJsonObject totals = ParseObject(lines.back());
    const QJsonObject exact = totals.take(QStringLiteral("exact")).toObject();
    EXPECT_EQ(totals, ParseObject(plainLines.back()));
    EXPECT_EQ(exact, ParseObject(R"({"milliseconds":2351,"measuredFiles":2,"files":3,)"
                                 R"("filesWithProblems":1})"));
}

TEST(ExactHelp, TellsWhatExactAddsAndThatAMeasuredFileCountsAsAnalysed) {
    const Outcome run = Report({"--help"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // simplified() turns each run of whitespace, line breaks included, into one space, so the
    // phrases are found wherever the help text wraps.
    const QString help = QString::fromStdString(run.out).simplified();
    EXPECT_TRUE(help.contains(QStringLiteral("--exact"))) << run.out;
    EXPECT_TRUE(help.contains(QStringLiteral("The default")));
    EXPECT_TRUE(help.contains(QStringLiteral("A file counts as analysed when its audio was "
                                             "measured")))
        << run.out;
}

// One row of the clock table. The name also becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct ClockCase {
    const char* name;
    std::int64_t milliseconds;
    const char* separator;
    const char* decimal;
    const char* expected;
};

// GoogleTest uses this to print a parameter; without it the struct would be shown as raw bytes. It
// has to stay in the namespace of ClockCase to be found.
std::ostream& operator<<(std::ostream& out, const ClockCase& c) {
    return out << c.name;
}

// The leading field is not padded and later ones are: 3723456 ms is 1 h, 2 min, 3 s and 456 ms,
// shown as 1:02:03.456. Hours appear only when there are some, and do not roll over into days:
// 90061001 ms starts with 25.
const ClockCase kClockCases[] = {
    {"Zero", 0, ":", ".", "0:00.000"},
    {"UnderASecond", 7, ":", ".", "0:00.007"},
    {"Minutes", 249796, ":", ".", "4:09.796"},
    {"AnHourOrMoreShowsHours", 3723456, ":", ".", "1:02:03.456"},
    {"OverADayKeepsCountingHours", 90061001, ":", ".", "25:01:01.001"},
    {"TheLocalesTimeSeparator", 3723456, ".", ",", "1.02.03,456"},
    {"TheLocalesDecimalSeparator", 220344, ":", ",", "3:40,344"},
};

class Clock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clock, ShowsMinutesSecondsAndThousandths) {
    EXPECT_EQ(ExactClock(GetParam().milliseconds, GetParam().separator, GetParam().decimal),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Clock, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly
