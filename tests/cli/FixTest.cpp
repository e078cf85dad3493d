/*
 * Damages a sound stream in a known way, runs the command with --fix on it, and compares the file,
 * its backup and the folder's contents with what should be left. Fixing takes its damage from a
 * table, and the tests after it cover a cut end, a backup name already in use and a missing file.
 * KilledFix stops the repair at a chosen system call and then runs it again without the
 * interruption, to show that the original survives and no leftovers stay.
 */
#include "ReportProcess.h"
#include "StreamFixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly::testing {
namespace {

struct FixCase {
    const char* name;
    // Changes a copy of the sound stream in place; the test keeps the untouched stream to compare
    // the mended file with.
    std::function<void(ByteString&)> damage;
    std::vector<std::string> options;
    int exitCode;
    std::string line; // after "NAME: "
    bool written;     // the file holds the encoder's bytes afterwards, the original beside it
};

std::ostream& operator<<(std::ostream& out, const FixCase& c) {
    return out << c.name;
}

// Junk goes in at 10 * kFrame, the border between two frames, so taking out those 50 bytes gives
// back the sound stream exactly. The flipped bit lies 200 bytes inside a frame and changes no
// length: nothing can be cut out to undo it, so the file is left alone with status 4.
const FixCase kFixCases[] = {
    {"JunkBetweenFramesIsRemoved",
     [](ByteString& b) { b.insert(b.begin() + 10 * kFrame, 50, 'j'); },
     {},
     0,
     "mended junk-in-audio, count-mismatch (50 bytes removed; backup NAME.bak)",
     true},
    {"WithoutABackup",
     [](ByteString& b) { b.insert(b.begin() + 10 * kFrame, 50, 'j'); },
     {"--no-backup"},
     0,
     "mended junk-in-audio, count-mismatch (50 bytes removed)",
     true},
    {"ADryRunWritesNothing",
     [](ByteString& b) { b.insert(b.begin() + 10 * kFrame, 50, 'j'); },
     {"--dry-run"},
     0,
     "would mend junk-in-audio, count-mismatch (50 bytes removed)",
     false},
    {"CountsMadeWrongAreRewritten",
     [](ByteString& b) {
         b[47] = 90; // the Info frame's frame count: 40 becomes 90
         // Comes after the edit, so that the seal covers the wrong count and count-mismatch is the
         // only problem reported.
         SealLameTag(b);
     },
     {},
     0,
     "mended count-mismatch (frames 90 -> 40; backup NAME.bak)",
     true},
    {"ACleanFileIsNotWritten", [](ByteString&) {}, {}, 0, "nothing to mend", false},
    {"DamageInsideAFrameIsNotMended",
     [](ByteString& b) { b[20 * kFrame + 200] ^= 0x01; },
     {},
     4,
     "cannot be mended: audio-changed",
     false},
};

class Fixing : public ::testing::TestWithParam<FixCase> {};

TEST_P(Fixing, MendsOnlyWhatItCanAndKeepsTheOriginal) {
    const TempFolder folder;
    const std::string file = folder / "song.mp3";
    const ByteString clean = SealedLameStream();
    ByteString damaged = clean;
    GetParam().damage(damaged);
    Stream().bytes(damaged).write(file);
    // Read before the run: equal bytes alone would not show that an unmended file was never
    // rewritten.
    const auto written = std::filesystem::last_write_time(file);
    std::vector<std::string> arguments{"--fix"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back(file);

    const Outcome run = Report(arguments);

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.err;
    std::string line = GetParam().line;
    // The table cannot know the temporary path, so NAME stands for it. Lines without a backup have
    // no NAME and stay as they are.
    if (const auto at = line.find("NAME"); at != std::string::npos) {
        line.replace(at, 4, file);
    }
    ASSERT_FALSE(Lines(run.out).empty()) << run.err;
    EXPECT_EQ(Lines(run.out).front(), file + ": " + line);
    EXPECT_EQ(run.err, "");
    const bool backup =
        GetParam().written && std::find(GetParam().options.begin(), GetParam().options.end(),
                                        "--no-backup") == GetParam().options.end();
    EXPECT_EQ(ReadWholeFile(file), GetParam().written ? clean : damaged);
    if (!GetParam().written) {
        EXPECT_EQ(std::filesystem::last_write_time(file), written) << "a file not mended is kept";
    }
    // Listing the whole folder also catches a temporary file left behind by the repair.
    EXPECT_EQ(FolderNames(folder.path()),
              backup ? (std::vector<std::string>{"song.mp3", "song.mp3.bak"})
                     : std::vector<std::string>{"song.mp3"});
    if (backup) {
        EXPECT_EQ(ReadWholeFile(file + ".bak"), damaged);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Fixing, ::testing::ValuesIn(kFixCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The frames before the cut are kept; the file still says, by its LAME tag, that its end was
// lost.
TEST(Fix, DropsALastFrameCutShortAndKeepsWhatSaysTheEndIsLost) {
    const TempFolder folder;
    const std::string file = folder / "cut.mp3";
    ByteString cut = SealedLameStream();
    cut.resize(cut.size() - 100);
    Stream().bytes(cut).write(file);

    const Outcome run = Report({"--fix", "--no-backup", file});

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 4);
    // The last 417-byte frame lost 100 bytes, so the 317 left of it are removed. The stream was
    // the Info frame and 40 more, 41 * 417 = 17097 bytes; it is now 40 * 417 = 16680, with 39
    // counted frames. The status is 4 although the file was mended, because audio-changed remains.
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  file + ": mended truncated, count-mismatch (317 bytes removed; frames 40 -> 39; "
                         "bytes 17097 -> 16680; padding 1000 -> 0); left audio-changed",
                  "1 of 1 file mended; 1 keep problems"}));
    const Outcome check = Report({"--check", file});
    EXPECT_EQ(Lines(check.out).front(), file + ": audio-changed");
}

TEST(Fix, TakesTheNextFreeBackupNameAndNeverOverwritesOne) {
    const TempFolder folder;
    const std::string file = folder / "song.mp3";
    ByteString damaged = SealedLameStream();
    damaged.insert(damaged.begin() + 10 * kFrame, 50, 'j');
    Stream().bytes(damaged).write(file);
    Stream().bytes(Text("an older backup")).write(file + ".bak");

    const Outcome run = Report({"--fix", file});

    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadWholeFile(file + ".bak"), Text("an older backup"));
    EXPECT_EQ(ReadWholeFile(file + ".bak.1"), damaged);
}

// Killed at any step, the repair leaves the original byte for byte; the new file it left beside
// it is one the next repair of the file recognises and removes before it mends the file.
struct KillCase {
    const char* call;
    // Must be true for link, the call that makes the backup: with --no-backup the kill would not
    // be reached.
    bool backup;
};

std::ostream& operator<<(std::ostream& out, const KillCase& c) {
    return out << c.call;
}

class KilledFix : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledFix, LosesNothingAndTheNextRunCleansUp) {
    const TempFolder folder;
    const std::string file = folder / "song.mp3";
    ByteString damaged = SealedLameStream();
    damaged.insert(damaged.begin() + 10 * kFrame, 50, 'j');
    Stream().bytes(damaged).write(file);
    // Set in front of exec, the variables reach only the command of this first run. The second run
    // goes without them and can finish.
    const std::string kill = std::string("LD_PRELOAD=") + QUAVERLY_KILL_AT_PATH +
                             " QUAVERLY_KILL_AT=" + GetParam().call + " ";
    const std::string backup = GetParam().backup ? "" : "--no-backup ";

    const Outcome killed =
        ReportInShell(kill + R"(exec "$0" --fix )" + backup + R"("$1/song.mp3")", folder.path());

    ASSERT_TRUE(killed.finished);
    EXPECT_NE(killed.exitCode, 0) << "it was not killed";
    EXPECT_EQ(ReadWholeFile(file), damaged);
    const Outcome again =
        ReportInShell(R"(exec "$0" --fix )" + backup + R"("$1/song.mp3")", folder.path());
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(ReadWholeFile(file), SealedLameStream());
    // The link case was killed before its backup existed, so the second run gets the plain .bak
    // name and not .bak.1. Any file left by the first run would show up here.
    EXPECT_EQ(FolderNames(folder.path()),
              GetParam().backup ? (std::vector<std::string>{"song.mp3", "song.mp3.bak"})
                                : std::vector<std::string>{"song.mp3"});
}

// Before the new file is flushed, before the backup is linked, before the rename.
INSTANTIATE_TEST_SUITE_P(Steps, KilledFix,
                         ::testing::Values(KillCase{"fsync", false}, KillCase{"link", true},
                                           KillCase{"rename", false}),
                         [](const auto& info) { return std::string(info.param.call); });

TEST(Fix, SaysWhatCannotBeReadAndFails) {
    const TempFolder folder;
    const Outcome run = Report({"--fix", folder / "missing.mp3"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("missing.mp3: not found"), std::string::npos) << run.err;
    // A failed repair must not leave a new or backup file behind.
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{});
}

} // namespace
} // namespace quaverly::testing
