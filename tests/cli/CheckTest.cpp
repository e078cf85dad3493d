#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

SharedFolder gFolder;

// A clean file, a cut one, one whose Xing frame counts more frames than it holds, and one that
// holds no audio.
class Check : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        Stream clean;
        Cbr50(clean).write(gFolder / "clean.mp3");
        Stream cut;
        cut.frames(kL3At128k, 417, 49).frames(kL3At128k, 300).write(gFolder / "cut.mp3");
        Stream words;
        words.bytes(Text("no audio in here\n")).write(gFolder / "words.mp3");
        // A tag whose UTF-16 text the first 4096 bytes take for a Layer I header.
        Stream utf16;
        utf16.id3v2(200, 0, Hex("54 49 54 32 00 00 00 0B 00 00 01 FF FE 54 00 65 00 73 00 74 00"));
        Cbr50(utf16).write(gFolder / "utf16.mp3");
        // A Xing frame whose counts the file bears out, and 4 KiB zeroed in the middle of its
        // frames: the two ends alone say nothing is wrong.
        Stream zeroed = XingVbrStream();
        ByteString bytes = zeroed.data();
        std::fill_n(bytes.begin() + 5000, 4096, 0);
        Stream().bytes(bytes).write(gFolder / "zeroed.mp3");
    }
    static void TearDownTestSuite() { gFolder.remove(); }
};

struct CheckCase {
    const char* name;
    std::vector<std::string> files; // in the fixture folder; "" for the folder itself
    int exitCode;
    std::vector<std::string> out; // lines, NAME for the fixture folder's path
    const char* err;              // a piece standard error must hold; "" for nothing at all
};

std::ostream& operator<<(std::ostream& out, const CheckCase& c) {
    return out << c.name;
}

const CheckCase kCheckCases[] = {
    {"CleanFileSaysNoneAndSucceeds", {"clean.mp3"}, 0, {"0 of 1 file has problems"}, ""},
    {"CutFileIsNamedWithItsCodeAndFails",
     {"cut.mp3"},
     4,
     {"NAME/cut.mp3: truncated", "1 of 1 file has problems"},
     ""},
    {"FolderListsOnlyTheFilesWithProblems",
     {""},
     4,
     {"NAME/cut.mp3: truncated", "NAME/words.mp3: no-audio",
      "NAME/zeroed.mp3: junk-in-audio, count-mismatch", "3 of 5 files have problems"},
     ""},
    {"CleanFileWhoseFirstBytesMisleadTheEstimateIsNotWarnedAbout",
     {"utf16.mp3"},
     0,
     {"0 of 1 file has problems"},
     ""},
    {"AFileThatCannotBeReadKeepsItsFailureStatus",
     {"cut.mp3", "missing.mp3"},
     1,
     {"NAME/cut.mp3: truncated", "1 of 1 file has problems; 1 could not be checked"},
     "missing.mp3: not found"},
    {"AMissingFileIsNeverCalledClean",
     {"missing.mp3"},
     1,
     {"1 file could not be checked"},
     "missing.mp3: not found"},
    {"AFileWithoutAudioIsAFindingNotAFailure",
     {"words.mp3"},
     4,
     {"NAME/words.mp3: no-audio", "1 of 1 file has problems"},
     ""},
    {"ZeroedBlockUnderAMatchingCountIsFound",
     {"zeroed.mp3"},
     4,
     {"NAME/zeroed.mp3: junk-in-audio, count-mismatch", "1 of 1 file has problems"},
     ""},
};

class Checking : public Check, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Checking, PrintsOnlyTheFilesWithProblemsAndSaysSoInItsStatus) {
    std::vector<std::string> arguments{"--check"};
    for (const std::string& file : GetParam().files) {
        arguments.push_back(file.empty() ? gFolder.path() : gFolder / file);
    }
    const Outcome run = Report(arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    std::vector<std::string> expected;
    for (std::string line : GetParam().out) {
        if (const auto at = line.find("NAME"); at != std::string::npos) {
            line.replace(at, 4, gFolder.path());
        }
        expected.push_back(line);
    }
    EXPECT_EQ(Lines(run.out), expected);
    if (*GetParam().err == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(GetParam().err), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Checking, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that fails in the middle of a file (here from byte 8192 on, of 20850) is no end of the
// file: the file could not be checked, for the system's reason, and nothing is said of its audio.
TEST_F(Check, AReadThatFailsInTheMiddleIsNoEndOfTheFile) {
    const std::string preload = std::string("LD_PRELOAD=") + QUAVERLY_FAILING_READS_PATH +
                                " QUAVERLY_FAIL_READS_FROM=8192 ";
    const Outcome check =
        ReportInShell(preload + R"(exec "$0" --check "$1/clean.mp3")", gFolder.path());
    const Outcome json =
        ReportInShell(preload + R"(exec "$0" --json "$1/clean.mp3")", gFolder.path());
    ASSERT_TRUE(check.finished && json.finished);
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "1 file could not be checked\n");
    EXPECT_NE(check.err.find("clean.mp3: not readable: Input/output error"), std::string::npos)
        << check.err;
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject record = ParseObject(Lines(json.out).at(0));
    EXPECT_EQ(record.value(QStringLiteral("exact")).toObject().value(QStringLiteral("outcome")),
              QStringLiteral("cannot-read"));
    EXPECT_EQ(record.value(QStringLiteral("reason")).toObject().value(QStringLiteral("code")),
              QStringLiteral("not-readable"));
    EXPECT_EQ(json.out.find("truncated"), std::string::npos) << json.out;
}

// A library manager appends the path to the command it is given and reads the status alone.
TEST_F(Check, WorksAsACheckerCommandWithThePathAppended) {
    const Outcome clean =
        ReportInShell(R"(exec "$0" --check "$1/clean.mp3" >/dev/null)", gFolder.path());
    const Outcome cut =
        ReportInShell(R"(exec "$0" --check "$1/cut.mp3" >/dev/null)", gFolder.path());
    ASSERT_TRUE(clean.finished && cut.finished);
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(cut.exitCode, 4);
}

TEST_F(Check, CannotBeMixedWithAnotherOutput) {
    for (const char* other : {"--json", "--csv", "--totals", "--estimate"}) {
        const Outcome run = Report({"--check", other, gFolder / "clean.mp3"});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << other;
        EXPECT_NE(run.err.find(std::string("--check and ") + other), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A read that fails gives no verdict on the audio: the text report says no "Problems: none".
TEST_F(Check, AFileThatCannotBeReadIsNeverSaidToHaveNoProblems) {
    const Outcome text =
        ReportInShell(std::string("LD_PRELOAD=") + QUAVERLY_FAILING_READS_PATH +
                          R"( QUAVERLY_FAIL_READS_FROM=8192 exec "$0" "$1/clean.mp3")",
                      gFolder.path());
    ASSERT_TRUE(text.finished);
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_NE(text.out.find("clean.mp3"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Problems"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Problem:"), std::string::npos) << text.out;
}

// Junk before the audio and a cut last frame: one file with two problems.
TEST(TwoProblems, CountTheFileOnceAndJoinItsCodes) {
    TempFolder folder;
    const std::string file = folder / "two.mp3";
    Stream two;
    two.bytes(Text("junk before the audio"));
    two.frames(kL3At128k, 417, 49).frames(kL3At128k, 300).write(file);

    const Outcome totals = Report({"--totals", file});
    const Outcome json = Report({"--json", "--totals", file});
    const Outcome csv = Report({"--csv", file});
    ASSERT_TRUE(totals.finished && json.finished && csv.finished);
    const std::vector<std::string> lines = Lines(totals.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Files with problems: 1 of 1"), lines.end())
        << totals.out;
    const QJsonObject record = ParseObject(Lines(json.out).at(0));
    EXPECT_EQ(
        record.value(QStringLiteral("exact")).toObject().value(QStringLiteral("filesWithProblems")),
        QJsonValue(1))
        << json.out;
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 2U) << csv.out;
    EXPECT_NE(rows[1].find(",truncated;junk-before-audio,"), std::string::npos) << rows[1];
}

} // namespace
} // namespace quaverly::testing
