/*
 * Runs the report command on files and folders that cannot be read or measured, and checks exit
 * status, standard error and JSON. Failure fills the shared gFolder with one set of files, which
 * Reason and FolderEntry inherit. Reason names one path at a time, while FolderEntry and the
 * totals test hand over the whole folder. LockedFolder works in a folder of its own, as it takes
 * away permissions and may have to switch user.
 */
#include "ReportProcess.h"

#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quaverly::testing {
namespace {

// One folder with a file for every reason a file can fail.
SharedFolder gFolder;

class Failure : public ::testing::Test {
public:
    // GoogleTest calls this once for each suite that inherits it, so Failure, Reason and
    // FolderEntry each get the folder made anew. Tests within a suite share the files and must
    // leave them unchanged.
    static void SetUpTestSuite() {
        gFolder.make();
        ASSERT_TRUE(MakeFifo(gFolder / "fifo.mp3"));
        std::filesystem::create_symlink("loop.mp3", gFolder / "loop.mp3");
        std::filesystem::create_symlink("nowhere", gFolder / "dangling.mp3");
        std::filesystem::create_directory(gFolder / "folder.mp3");
        // One byte under the 4096 that --estimate asks for. The header is the one good.mp3 has, so
        // only the size can be the cause of too-short.
        WriteFileStartingWith(gFolder / "short.mp3", "FF FB 90 64", 4095);
        WriteFile(gFolder / "zeros.mp3", 5000);
        // A header the report takes, in a file too short for a whole second.
        WriteFileStartingWith(gFolder / "instant.mp3", "FF FB 90 64", 4096);
        // At 128 kbit/s, 4000000 bytes play for 250 seconds, so an estimate succeeds, while the
        // 4096 bytes of instant.mp3 come to about 0.26 seconds. Just one frame has a header, so
        // the exact analysis still finds no audio here.
        WriteFileStartingWith(gFolder / "good.mp3", "FF FB 90 64", 4000000);
    }
    static void TearDownTestSuite() { gFolder.remove(); }
};

struct ReasonCase {
    const char* name;
    std::vector<std::string> options;
    const char* file;
    const char* code;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const ReasonCase& c) {
    return out << c.name;
}

// The reason depends on the analysis as well as on the file: zeros.mp3 gives no-frame-header with
// --estimate and no-audio without it, while missing.mp3 gives not-found either way. A path that
// runs through a regular file, as in UnderAFile, counts as not found.
const ReasonCase kReasonCases[] = {
    {"Missing", {}, "missing.mp3", "not-found", "not found"},
    {"UnderAFile", {}, "zeros.mp3/inner.mp3", "not-found", "not found"},
    {"Fifo", {}, "fifo.mp3", "not-regular", "not a regular file"},
    {"DanglingLink", {}, "dangling.mp3", "not-found", "not found"},
    {"LinkLoop", {}, "loop.mp3", "not-readable", "not readable: Too many levels of symbolic links"},
    {"ShortWithEstimate", {"--estimate"}, "short.mp3", "too-short", "shorter than 4096 bytes"},
    {"NoHeaderWithEstimate",
     {"--estimate"},
     "zeros.mp3",
     "no-frame-header",
     "no frame header in the first 4096 bytes"},
    {"NoLengthWithEstimate",
     {"--estimate"},
     "instant.mp3",
     "no-length",
     "the frame header in the first 4096 bytes gives no play length"},
    {"Short", {}, "short.mp3", "no-audio", "no MPEG audio found"},
    {"NoHeader", {}, "zeros.mp3", "no-audio", "no MPEG audio found"},
    {"LoneHeader", {}, "good.mp3", "no-audio", "no MPEG audio found"},
    {"FileSystemFirstWithEstimate", {"--estimate"}, "missing.mp3", "not-found", "not found"},
};

class Reason : public Failure, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(Reason, IsOneLineOnStandardErrorAndACodeAndTextInJson) {
    const ReasonCase& c = GetParam();
    const std::string file = gFolder / c.file;
    std::vector<std::string> arguments = c.options;
    arguments.push_back(file);
    const Outcome text = Report(arguments);
    ASSERT_TRUE(text.finished);
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.err, "quaverly-report: " + file + ": " + c.text + "\n");

    // Goes in front so that the file stays the last argument, after the case's own options.
    arguments.insert(arguments.begin(), "--json");
    const Outcome json = Report(arguments);
    ASSERT_TRUE(json.finished);
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.err, text.err);
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(ParseObject(lines[0]).value(QStringLiteral("reason")).toObject(),
              (QJsonObject{{QStringLiteral("code"), QString::fromLatin1(c.code)},
                           {QStringLiteral("text"), QString::fromLatin1(c.text)}}));
}

INSTANTIATE_TEST_SUITE_P(Files, Reason, ::testing::ValuesIn(kReasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Success needs --estimate: without it good.mp3 fails with no-audio, as the LoneHeader case shows.
TEST_F(Failure, AnAnalysedFileHasNoReasonAndNoMessage) {
    const Outcome run = Report({"--json", "--estimate", gFolder / "good.mp3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(ParseObject(run.out).contains(QStringLiteral("reason")));
}

TEST_F(Failure, TotalsEndStandardErrorWithTheCountOfFilesNotCounted) {
    const Outcome run = Report({"--totals", gFolder.path(), gFolder / "missing.mp3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.err);
    // Every file fails, the entries that are no regular files too.
    ASSERT_FALSE(lines.empty());
    // The folder's eight entries and missing.mp3 give 9 failures with a line each, and the closing
    // count makes 10. A failing .mp3 added in SetUpTestSuite raises both this number and the 9
    // below.
    EXPECT_EQ(lines.size(), 10U) << run.err;
    EXPECT_EQ(lines.back(), "quaverly-report: 9 of 9 files could not be counted");
}

struct EntryCase {
    const char* name;
    std::vector<std::string> options;
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c) {
    return out << c.name;
}

class FolderEntry : public Failure, public ::testing::WithParamInterface<EntryCase> {};

// A *.mp3 entry of a folder that is no readable regular file is named with its reason, in the
// folder's order, exactly as when it is named itself: a total must not look complete without it.
TEST_P(FolderEntry, ThatCannotBeReadIsAccountedFor) {
    std::vector<std::string> arguments = GetParam().options;
    arguments.push_back(gFolder.path());
    const Outcome run = Report(arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> reasons;
    for (const std::string& line : Lines(run.err)) {
        for (const char* entry : {"dangling.mp3", "fifo.mp3", "folder.mp3", "loop.mp3"}) {
            // Matches only at the start of a line. Lines about other files, which fail in some
            // modes too, are passed over.
            if (line.rfind("quaverly-report: " + gFolder / entry + ": ", 0) == 0) {
                reasons.push_back(line.substr(line.find(entry)));
            }
        }
    }
    // Comparing the whole list checks the order and that each entry is reported exactly once.
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "dangling.mp3: not found", "fifo.mp3: not a regular file",
                           "folder.mp3: not a regular file",
                           "loop.mp3: not readable: Too many levels of symbolic links"}))
        << run.err;
}

struct LockedCase {
    const char* name;
    const char* arguments; // after the command, $1 the fixture folder
    const char* folder;    // the one named in the message, under the fixture folder
};

std::ostream& operator<<(std::ostream& out, const LockedCase& c) {
    return out << c.name;
}

class LockedFolder : public ::testing::TestWithParam<LockedCase> {};

// Root reads every folder: where the tests run as root, the command runs as an unprivileged user,
// so that the case runs on every machine.
TEST_P(LockedFolder, FailsTheRun) {
    TempFolder folder;
    // The unprivileged user must be able to pass through the outer folder, or the refusal would
    // come from there and not from locked.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::filesystem::create_directory(folder / "locked");
    WriteFileStartingWith(folder / "locked/a.mp3", "FF FB 90 64", 4000000);
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::none);
    // The command is $0 and the fixture folder $1. Root runs the command as nobody through
    // setpriv, any other user runs it directly, so the arguments are spliced in twice. With exec
    // the status is the command's own, and a failed search for setpriv ends with 9, which cannot
    // pass for the expected 1.
    const std::string script = std::string(R"sh(if [ "$(id -u)" -eq 0 ]; then
  setpriv=$(bash ")sh") + QUAVERLY_SOURCE_DIR +
                               R"(/scripts/require-tool.sh" setpriv util-linux util-linux) || exit 9
  exec "$setpriv" --reuid=nobody --regid=nogroup --clear-groups "$0" )" +
                               GetParam().arguments + R"(
fi
exec "$0" )" + GetParam().arguments;
    const Outcome run = ReportInShell(script, folder.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // All of standard error is compared, so --totals must not add its closing count here.
    EXPECT_EQ(run.err, "quaverly-report: " + folder / GetParam().folder +
                           ": cannot read the folder: Permission denied\n");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LockedFolder,
    ::testing::Values(LockedCase{"Named", R"("$1/locked")", "locked"},
                      LockedCase{"NamedWithTotals", R"(--totals "$1/locked")", "locked"},
                      LockedCase{"Subfolder", R"(--recursive --json "$1")", "locked"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Runs, FolderEntry,
                         ::testing::Values(EntryCase{"Text", {}},
                                           EntryCase{"Estimate", {"--estimate"}},
                                           EntryCase{"Totals", {"--totals"}},
                                           EntryCase{"Recursive", {"--recursive", "--json"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::testing
