/*
 * Runs the report command through short shell scripts and checks exit status, output and the
 * message on standard error for edge cases such as a full disk, a closed output, empty folders and
 * overlong list entries. Each case is a row of one table, and a single parameterised test runs the
 * row's script in the row's locale over a folder built once for the suite. Expected texts write
 * FOLDER for that folder, and InFolder puts in the real path before they are compared.
 */
#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quaverly::testing {
namespace {

SharedFolder gFolder;

class SmallFault : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gFolder.make();
        // Measured by both analyses: a run over it writes nothing on standard error.
        Stream stream;
        stream.alternate(kL3At128k, 417, kL3At192k, 626, 20).write(gFolder / "a.mp3");
        // A file one level down separates a plain run from a recursive one: only --recursive may
        // reach sub/b.mp3.
        std::filesystem::create_directories(gFolder / "sub/deeper");
        stream.write(gFolder / "sub/b.mp3");
        std::filesystem::create_directories(gFolder / "empty/inner");
        // The tree under empty holds a file, but none that matches *.mp3, so both the plain and
        // the recursive run must say they found nothing.
        WriteFile(gFolder / "empty/inner/notes.txt", 10);
    }
    static void TearDownTestSuite() { gFolder.remove(); }
};

struct FaultCase {
    const char* name;
    const char* script; // $0 the command, $1 the fixture folder
    const char* locale;
    int exitCode;
    const char* outHas;     // a piece the output must hold, FOLDER for the folder
    // Compared as written, without putting in the folder's path.
    const char* outLacks;   // a piece it must not hold; empty for none
    const char* errMessage; // the one message on standard error, FOLDER for the folder
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
    return out << c.name;
}

// Replaces each FOLDER, not just the first, and returns text without one unchanged. The 6 is the
// length of the word.
std::string InFolder(std::string text) {
    for (std::size_t at = text.find("FOLDER"); at != std::string::npos;
         at = text.find("FOLDER", at)) {
        text.replace(at, 6, gFolder.path());
    }
    return text;
}

// Writing to /dev/full fails with "No space left on device", and >&- starts the command with its
// standard output closed; both must end in status 3. The two clock cases show the same 1045 ms
// with the separators of their locale, 0.01,045 and 0:01,045. MessageFollowsTheRecordsBeforeIt
// saves $? before cat overwrites it, and expects no separate message because both streams went
// into the file. In the list case 5000 bytes exceed the limit of 4095, so that entry is reported
// with its name cut short, and the entry after it is still analysed.
const FaultCase kFaultCases[] = {
    {"TrailingSlashJoinsWithOneSeparator", R"(exec "$0" --json "$1/")", "C", 0,
     "\"FileName\":\"FOLDER/a.mp3\"", "//", ""},
    {"TrailingSlashInSubfolders", R"(exec "$0" --json --recursive "$1/")", "C", 0,
     "\"FileName\":\"FOLDER/sub/b.mp3\"", "//", ""},
    {"FullDisk", R"(exec "$0" "$1" >/dev/full)", "C", 3, "", "",
     "cannot write the output: No space left on device"},
    {"FullDiskWithJson", R"(exec "$0" --json "$1" >/dev/full)", "C", 3, "", "",
     "cannot write the output: No space left on device"},
    {"FullDiskWithHelp", R"(exec "$0" --help >/dev/full)", "C", 3, "", "",
     "cannot write the output: No space left on device"},
    {"ClosedOutput", R"(exec "$0" --totals "$1" >&-)", "C", 3, "", "",
     "cannot write the output: Bad file descriptor"},
    {"FinnishClockKeepsItsDecimals", R"(exec "$0" "$1/a.mp3")", "fi_FI.UTF-8", 0,
     "Exact length: 0.01,045 (1045 ms)", "", ""},
    {"GermanClock", R"(exec "$0" "$1/a.mp3")", "de_DE.UTF-8", 0, "Exact length: 0:01,045", "", ""},
    {"EmptyFolder", R"(exec "$0" "$1/empty")", "C", 0, "", "",
     "FOLDER/empty: no *.mp3 files in the folder"},
    {"EmptyFolderTree", R"(exec "$0" --recursive "$1/empty")", "C", 0, "", "",
     "FOLDER/empty: no *.mp3 files in the folder or its subfolders"},
    {"EmptyFolderWithCsvKeepsTheHeader", R"(exec "$0" --csv "$1/empty")", "C", 0,
     "FileName,FileNameBytes,", "", "FOLDER/empty: no *.mp3 files in the folder"},
    {"JsonTotalsAreOnlyTheTotals", R"(exec "$0" --json --totals "$1")", "C", 0, "\"totals\":true",
     "FileName", ""},
    // Both streams into one file: the message comes after the record of the file before it.
    {"MessageFollowsTheRecordsBeforeIt",
     R"("$0" --json --estimate "$1/a.mp3" "$1/missing.mp3" >"$1/both.txt" 2>&1; )"
     R"(status=$?; cat "$1/both.txt"; exit $status)",
     "C", 1, "}\nquaverly-report: FOLDER/missing.mp3: not found\n{", "", ""},
    {"ListEntryLongerThanAPath",
     R"({ printf '%s/a.mp3\n' "$1"; head -c 5000 /dev/zero | tr '\0' x; )"
     R"(printf '\n%s/sub/b.mp3\n' "$1"; } | exec "$0" --json --files-from -)",
     "C", 1, "\"FileName\":\"FOLDER/sub/b.mp3\"", "xxx",
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...: longer than the "
     "longest path the system opens (4095 bytes)"},
};

class Fault : public SmallFault, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Fault, IsFixed) {
    const FaultCase& c = GetParam();
    const Outcome run = ReportInShell(c.script, gFolder.path(), c.locale);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // An empty outHas is found at position 0 in whatever text there is, so rows that leave it
    // empty pass here.
    EXPECT_NE(run.out.find(InFolder(c.outHas)), std::string::npos) << run.out;
    // The guard is needed for the same reason: an empty piece would be found and the check would
    // fail.
    if (*c.outLacks != '\0') {
        EXPECT_EQ(run.out.find(c.outLacks), std::string::npos) << run.out;
    }
    const std::string message = c.errMessage;
    // Standard error is compared in full, so a row without a message demands that nothing at all
    // was written there.
    EXPECT_EQ(run.err, message.empty() ? "" : "quaverly-report: " + InFolder(message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, Fault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly::testing
