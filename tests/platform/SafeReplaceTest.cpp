/*
 * Runs the replacement of a file by new content against a scratch folder and checks what is left
 * on disk, both after success and after each kind of failure staged here. A table of cases drives
 * the main test: a case prepares the folder, the original's identity is taken, and the writer and
 * the check are called back by ReplaceSafely, which is where a case interferes. Outcome, folder
 * listing, bytes and identity are then compared with the row. Further tests cover the temporary
 * file, the modification time, leftovers of killed runs and the copied backup. On Linux, a small
 * mounted file system adds a full disk and a read-only one.
 */
#include "SafeReplace.h"

#include "BackupFile.h"
#include "Fixtures.h"
#include "PathNames.h"
#include "RepairTemporary.h"
#include "Unprivileged.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

namespace quaverly {
namespace {

using testing::FolderNames;
using testing::PathOf;
using testing::ReadWholeFile;
using testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// Values wrap at 256, so seed 1 gives 1, 8, 15 and seed 2 gives 2, 9, 16. Two patterns whose seeds
// differ by less than 256 differ at every index, so even a partial mix of old and new content
// shows.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return bytes;
}

// The lengths differ as well, so a size alone tells the old file from the new. Both stand above
// kReplaceCases and the helpers that use them, as objects in one file are initialised in order.
const Bytes kOld = Pattern(5000, 1);
const Bytes kNew = Pattern(3000, 2);

// Truncates a file that exists but keeps it the same file: its inode and permissions stay. Tests
// that need another file under the name must rename one there, as SwapTheOriginal does.
void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

#ifndef _WIN32
// The failure texts end in the system's message for the error, which differs between C libraries,
// so the expected text is built at run time from the same error.
std::string Words(std::errc error) {
    return std::make_error_code(error).message();
}
#endif

// A rename of a file that is gone, in the system's words: Windows has its own.
std::string NoSuchFileWords() {
#ifdef _WIN32
    return std::system_category().message(2); // ERROR_FILE_NOT_FOUND
#else
    return Words(std::errc::no_such_file_or_directory);
#endif
}

// A folder to work in that the unprivileged user may enter, with the original "a.mp3" in it.
struct Scene {
    // The members are initialised in this order, each from the one before: folder needs root,
    // original needs folder, given needs original. Reordering them would read strings that are not
    // built yet.
    TempFolder root;
    std::string folder = root / "work";
    std::string original = folder + "/a.mp3";
    std::string given = original; // the name handed to ReplaceSafely

    Scene() {
        std::filesystem::create_directory(PathOf(folder));
        Write(original, kOld);
        // Mode 0640 is not the 0600 the new file starts with, so a replacement that forgot to take
        // over the permissions would be noticed.
        std::filesystem::permissions(PathOf(original), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_read);
#ifndef _WIN32
        // Someone else's file, so that keeping the owner shows.
        if (::geteuid() == 0) {
            // Changing the owner takes root. Run by another user, the original stays that user's
            // own, and the owner checks cannot tell a kept owner from a new file's default.
            EXPECT_EQ(::chown(original.c_str(), 65534, 65534), 0);
        }
#endif
    }
};

// Offers 1000 bytes, then the other 2000. The && holds the second piece back once the first is
// refused, so a sink that failed is not written to again.
bool WriteWhole(WriteSink& sink) {
    // In pieces, as a repair writes the runs of bytes it keeps.
    return sink.write(std::span(kNew).first(1000)) && sink.write(std::span(kNew).subspan(1000));
}

// The sink itself has not failed here. That separates a writer that gives up, reported as content
// that could not be made, from a write error, which is reported with the system's words.
bool GiveUpMidway(WriteSink& sink) {
    (void)sink.write(std::span(kNew).first(1000));
    return false;
}

// Chooses which checks the main test makes on the original afterwards. The last two values exist
// because a refused replacement must leave the other party's change in place, not bring the old
// file back.
enum class Content {
    Old,              // the very file, untouched
    New,              // the replacement
    ChangedMeanwhile, // written by someone else while the repair ran
    SwappedMeanwhile, // the old bytes in another file put in its place meanwhile
};

// These two stand in as defaults, so the test can call through the pointers without testing them
// for null.
void NoPreparation(Scene&) {}
void NoLook(const Scene&, const std::string&) {}

// With .bak and .bak.1 taken, .bak.2 is the first free name. The folder listing shows that the two
// files are still there.
void TakeTwoBackupNames(Scene& scene) {
    Write(scene.original + ".bak", {1});
    Write(scene.original + ".bak.1", {2});
}

// Runs before the identity is taken, so the link count of 2 is part of the starting state and not
// a change made meanwhile.
void LinkTwice(Scene& scene) {
    std::filesystem::create_hard_link(PathOf(scene.original), PathOf(scene.folder + "/b.mp3"));
}

// Called from the check, when the new file is complete but not yet in place. The original grows
// from 5000 to 5001 bytes and keeps its inode.
void AppendToTheOriginal(const Scene& scene, const std::string&) {
    std::ofstream(PathOf(scene.original), std::ios::binary | std::ios::app) << 'x';
}

// The same bytes and time in another file: only its identity tells them apart.
void SwapTheOriginal(const Scene& scene, const std::string&) {
    const std::string other = scene.folder + "/swap";
    Write(other, kOld);
    // Copied after the write, which sets a time of its own. The rename that follows leaves the
    // modification time alone.
    std::filesystem::last_write_time(PathOf(other),
                                     std::filesystem::last_write_time(PathOf(scene.original)));
    std::filesystem::rename(PathOf(other), PathOf(scene.original));
}

// Takes away the source of the coming rename, so the replacement fails at its last step, when the
// backup asked for may already exist and has to go again.
void RemoveTheNewFile(const Scene&, const std::string& newFile) {
    std::filesystem::remove(PathOf(newFile));
}

#ifndef _WIN32
// Mode 0755: others may list and enter the folder but not create a file in it, which the
// replacement needs for its new file.
void ReadOnlyFolder(Scene& scene) {
    std::filesystem::permissions(PathOf(scene.folder), std::filesystem::perms::owner_all |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::group_exec |
                                                           std::filesystem::perms::others_read |
                                                           std::filesystem::perms::others_exec);
}

// A folder anyone may write, with a file that no one may.
void ReadOnlyFile(Scene& scene) {
    // On POSIX a rename over a file asks for write permission on the folder, not on the file. With
    // the folder open to all, only a check of the file itself can refuse this case.
    std::filesystem::permissions(PathOf(scene.folder), std::filesystem::perms::all);
    std::filesystem::permissions(PathOf(scene.original), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
}

// The target is relative and resolves from the link's own folder. Only given changes: original
// still names the target, which is where the new content is expected, while link.mp3 must remain
// in the listing.
void ReachThroughALink(Scene& scene) {
    scene.given = scene.folder + "/link.mp3";
    std::filesystem::create_symlink("a.mp3", PathOf(scene.given));
}

// The system stops writes past 2000 bytes: the sink fails midway as on a full disk.
bool WriteBeyondTheSizeLimit(WriteSink& sink) {
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with the error "file
    // too large", which the sink can report.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit goes down. The hard limit stays, so a process without privileges can
    // raise the soft one again.
    limited.rlim_cur = 2000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The second piece covers bytes 1000 to 2999 and so crosses the limit of 2000. The limit holds
    // for the whole process, so it is lifted right after this call, before a failed expectation
    // could print to a redirected log.
    const bool wrote = WriteWhole(sink);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Put back after the limit is lifted: in the other order, a write in between could end the
    // process.
    std::signal(SIGXFSZ, signal);
    EXPECT_EQ(sink.written(), 1000) << "the first piece went in";
    return wrote;
}
#endif

// The defaults describe a refusal: old content, no backup, a.mp3 alone in the folder. A row states
// only what differs, and must name its fields in the order declared here, as designated
// initialisers require.
struct ReplaceCase {
    const char* name;
    void (*prepare)(Scene&) = NoPreparation;
    WriteFunction write = WriteWhole;
    void (*verify)(const Scene&, const std::string& newFile) = NoLook; // before its answer
    bool verifies = true;
    bool keepBackup = true;
    bool unprivileged = false;
    // What stands afterwards.
    bool replaced = false;
    // Compared in every case, so a successful row also demands that no failure text was set.
    std::string failure = "";
    Content original = Content::Old;
    std::string backup = ""; // its name in the folder; empty: none
    // The whole folder in the order FolderNames gives, hidden names included, so a forgotten
    // temporary file fails the case.
    Names files = {"a.mp3"};
};

// Lets gtest print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ReplaceCase& c) {
    return out << c.name;
}

// A row can be read against the defaults. RefusesWhatTheCheckRefuses sets only verifies and
// failure, so it also demands kOld in a.mp3, no backup name and no other file, although a backup
// was asked for.
const ReplaceCase kReplaceCases[] = {
    {.name = "ReplacesAndKeepsABackup",
     .replaced = true,
     .original = Content::New,
     .backup = "a.mp3.bak",
     .files = {"a.mp3", "a.mp3.bak"}},
    {.name = "ReplacesWithoutABackup",
     .keepBackup = false,
     .replaced = true,
     .original = Content::New},
    {.name = "TakesTheNextFreeBackupName",
     .prepare = TakeTwoBackupNames,
     .replaced = true,
     .original = Content::New,
     .backup = "a.mp3.bak.2",
     .files = {"a.mp3", "a.mp3.bak", "a.mp3.bak.1", "a.mp3.bak.2"}},
    {.name = "RefusesWhatTheCheckRefuses",
     .verifies = false,
     .failure = "the check of the new file refused it"},
    {.name = "GivesUpWhenTheWriterDoes",
     .write = GiveUpMidway,
     .failure = "the new content could not be made"},
    // Without a backup, whose link would notice the change too.
    {.name = "RefusesAnOriginalWrittenMeanwhile",
     .verify = AppendToTheOriginal,
     .keepBackup = false,
     .failure = "the file changed meanwhile",
     .original = Content::ChangedMeanwhile},
    {.name = "RefusesAnOriginalSwappedMeanwhile",
     .verify = SwapTheOriginal,
     .keepBackup = false,
     .failure = "the file changed meanwhile",
     .original = Content::SwappedMeanwhile},
    {.name = "RefusesAFileWithTwoHardLinks",
     .prepare = LinkTwice,
     .failure = "it has 2 hard links: the repair would split them",
     .files = {"a.mp3", "b.mp3"}},
    {.name = "TakesTheBackupAwayWhenTheRenameFails",
     .verify = RemoveTheNewFile,
     .failure = "cannot put the new file in its place: " + NoSuchFileWords()},
#ifndef _WIN32
    {.name = "StopsWhereTheSinkFails",
     .write = WriteBeyondTheSizeLimit,
     .failure = "cannot write the new file: " + Words(std::errc::file_too_large)},
    {.name = "RefusesAReadOnlyFolder",
     .prepare = ReadOnlyFolder,
     .unprivileged = true,
     .failure = "cannot create a new file in its folder: " + Words(std::errc::permission_denied)},
    {.name = "RefusesAFileItMayNotWrite",
     .prepare = ReadOnlyFile,
     .unprivileged = true,
     .failure = "cannot write to it: " + Words(std::errc::permission_denied)},
    {.name = "ReplacesTheTargetOfASymbolicLink",
     .prepare = ReachThroughALink,
     .replaced = true,
     .original = Content::New,
     .backup = "a.mp3.bak",
     .files = {"a.mp3", "a.mp3.bak", "link.mp3"}},
#endif
};

class Replace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, LeavesTheOriginalOrItsReplacementAndNothingElse) {
    const ReplaceCase& c = GetParam();
    Scene scene;
    c.prepare(scene);
    // Taken after the preparation, so permissions and links made there belong to the expected
    // state. It goes through the given name, yet is compared below with the target's identity, so
    // for a symbolic link it has to describe the target.
    const std::optional<FileIdentity> before = IdentityOf(scene.given);
    ASSERT_TRUE(before.has_value());
    SafeReplaceOptions options;
    options.keepBackup = c.keepBackup;

    SafeReplaceOutcome outcome;
    {
        // The optional holds the other user only in the cases that need it. The block ends its
        // life before the checks below, which read files and list the folder.
        std::optional<testing::AsUnprivilegedUser> user;
        if (c.unprivileged) {
            user.emplace();
        }
        outcome = ReplaceSafely(
            scene.given, *before, c.write,
            [&](const std::string& newFile) {
                // Must come before the case's own step, which may delete the new file. It also
                // guards the writers that fail: were the check called after them, the file would
                // be shorter than kNew and this would fail.
                EXPECT_EQ(ReadWholeFile(newFile), kNew) << "flushed and closed whole";
                c.verify(scene, newFile);
                return c.verifies;
            },
            options);
    }

    EXPECT_EQ(outcome.replaced, c.replaced);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(FolderNames(scene.folder), c.files);
    const std::optional<FileIdentity> after = IdentityOf(scene.original);
    ASSERT_TRUE(after.has_value());
    // A swapped-in file was created by the test with its own default mode and owner, so it has
    // nothing to keep. In the other cases the name must still carry the original's.
    if (c.original != Content::SwappedMeanwhile) {
        EXPECT_EQ(after->mode, before->mode);
        EXPECT_EQ(after->owner, before->owner);
        EXPECT_EQ(after->group, before->group);
    }
    switch (c.original) {
    case Content::New:
        EXPECT_EQ(ReadWholeFile(scene.original), kNew);
        // Compares the files and not the spelling, since the name reported may be written
        // differently from the one built here.
        EXPECT_TRUE(
            std::filesystem::equivalent(PathOf(outcome.replacedName), PathOf(scene.original)));
        break;
    case Content::Old:
        EXPECT_EQ(ReadWholeFile(scene.original), kOld);
        // Holds for the case with the failed rename too: whatever was done for its backup must not
        // count as a change of content.
        EXPECT_TRUE(SameContent(*after, *before)) << "time and inode as they were";
        break;
    case Content::ChangedMeanwhile:
        // 5001 bytes: the appended byte survived. The replacement would have left 3000.
        EXPECT_EQ(ReadWholeFile(scene.original).size(), kOld.size() + 1);
        break;
    case Content::SwappedMeanwhile:
        EXPECT_EQ(ReadWholeFile(scene.original), kOld);
        // The bytes equal kOld in both files, so only the index shows that the swapped-in file
        // stayed. Both files existed at the same time, so the number cannot be a reused one.
        EXPECT_NE(after->fileIndex, before->fileIndex);
        break;
    }
    // Also covers failures after a backup was asked for: the outcome must not name a file that is
    // no longer there.
    if (c.backup.empty()) {
        EXPECT_EQ(outcome.backupName, "");
        return;
    }
    EXPECT_TRUE(std::filesystem::equivalent(PathOf(outcome.backupName),
                                            PathOf(scene.folder + "/" + c.backup)));
    EXPECT_EQ(ReadWholeFile(outcome.backupName), kOld);
    const std::optional<FileIdentity> backup = IdentityOf(outcome.backupName);
    ASSERT_TRUE(backup.has_value());
    // A hard link keeps the old file alive when the rename gives its name to the new one, so the
    // backup has the original's inode and time, not those of a copy.
    EXPECT_TRUE(SameContent(*backup, *before)) << "the original itself, linked";
}

// The row's name becomes part of the test's name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, Replace, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A killed run must leave nothing that passes for a finished file, and no one else may read
// the new content before it has the original's permissions.
TEST(ReplaceSafely, WritesIntoAHiddenFileOfItsOwnBesideTheOriginal) {
    Scene scene;
    const std::optional<FileIdentity> before = IdentityOf(scene.original);
    ASSERT_TRUE(before.has_value());
    std::string seen;
    const SafeReplaceOutcome outcome = ReplaceSafely(
        scene.original, *before,
        [&](WriteSink& sink) {
            // Listed while the writer runs: the original and the new file, and nothing else yet.
            Names names = FolderNames(scene.folder);
            EXPECT_EQ(names.size(), 2U);
            std::erase(names, "a.mp3");
            // A failed EXPECT does not stop the callback, so an empty list must not reach front().
            seen = names.empty() ? "" : names.front();
            EXPECT_TRUE(IsRepairTemporaryOf(scene.original, seen)) << seen;
#ifndef _WIN32
            EXPECT_EQ(std::filesystem::status(PathOf(scene.folder + "/" + seen)).permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
            return WriteWhole(sink);
        },
        [&](const std::string& newFile) {
            // The check sees the file under the name the writer saw, so it was not renamed between
            // the two steps.
            EXPECT_EQ(PathOf(newFile).filename(), PathOf(seen));
            EXPECT_TRUE(
                std::filesystem::equivalent(PathOf(newFile).parent_path(), PathOf(scene.folder)));
            return true;
        });
    EXPECT_TRUE(outcome.replaced) << outcome.failure;
    EXPECT_TRUE(seen.starts_with(".a.mp3.quaverly-repair-")) << seen;
}

TEST(ReplaceSafely, GivesTheNewFileTheOriginalsTimeWhenAsked) {
    Scene scene;
    // 400 days back, so the time of a file written just now cannot equal it by chance. Parts of a
    // second count as well, since the comparison below is in nanoseconds.
    const auto longAgo = std::filesystem::last_write_time(PathOf(scene.original)) -
                         std::chrono::hours(24 * 400) + std::chrono::nanoseconds(123456700);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        // Set anew in each round, because the first one leaves a file with the present time. It
        // comes before the identity is taken, or the file would seem changed to ReplaceSafely.
        std::filesystem::last_write_time(PathOf(scene.original), longAgo);
        const std::optional<FileIdentity> before = IdentityOf(scene.original);
        ASSERT_TRUE(before.has_value());
        SafeReplaceOptions options;
        options.keepBackup = false;
        options.keepModificationTime = keep;
        const SafeReplaceOutcome outcome = ReplaceSafely(
            scene.original, *before, WriteWhole, [](const std::string&) { return true; }, options);
        ASSERT_TRUE(outcome.replaced) << outcome.failure;
        const std::optional<FileIdentity> after = IdentityOf(scene.original);
        ASSERT_TRUE(after.has_value());
        // One comparison serves both rounds: the times must be equal when keep is true and must
        // differ when it is false.
        EXPECT_EQ(after->modifiedNs == before->modifiedNs, keep);
    }
}

TEST(RemoveLeftoversOf, RemovesTheNewFilesOfAKilledRunOfThatFileOnly) {
    Scene scene;
    const std::optional<FileIdentity> before = IdentityOf(scene.original);
    ASSERT_TRUE(before.has_value());
    // The name a real run gave its new file, left behind as a killed run would leave it.
    std::string left;
    (void)ReplaceSafely(scene.original, *before, WriteWhole, [&](const std::string& newFile) {
        // The refusal makes ReplaceSafely clear its new file away. Only the name is kept, and the
        // file is written again below under it.
        left = newFile;
        return false;
    });
    ASSERT_FALSE(left.empty());
    Write(left, kNew);
    // A second leftover with a suffix of six letters and digits, so that removing more than one is
    // tested.
    Write(scene.folder + "/.a.mp3.quaverly-repair-Ab12Cd", kNew);
    const Names others = {".a.mp3.quaverly-repair-Ab12C",   // too short
                          ".a.mp3.quaverly-repair-Ab12Cd7", // too long
                          ".a.mp3.quaverly-repair-Ab-2Cd",  // not a letter of ours
                          ".b.mp3.quaverly-repair-Ab12Cd",  // another file's
                          "a.mp3.quaverly-repair-Ab12Cd",   // not hidden
                          "a.mp3.bak"};
    for (const std::string& other : others) {
        Write(scene.folder + "/" + other, kNew);
    }
    // "Folder" has six letters, so the name fits the pattern in full. Only its being a directory
    // keeps it from being removed.
    std::filesystem::create_directory(PathOf(scene.folder + "/.a.mp3.quaverly-repair-Folder"));

    Names removed;
    for (const std::string& name : RemoveLeftoversOf(scene.original)) {
        EXPECT_TRUE(std::filesystem::equivalent(PathOf(name).parent_path(), PathOf(scene.folder)));
        removed.push_back(NameOfPath(PathOf(name).filename()));
    }

    // The order in which a folder is read is not fixed, so both lists are sorted before they are
    // compared.
    std::sort(removed.begin(), removed.end());
    Names expected = {NameOfPath(PathOf(left).filename()), ".a.mp3.quaverly-repair-Ab12Cd"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    // Everything that should survive, checked against the folder itself and not only against the
    // list of names returned.
    Names stays = others;
    stays.push_back(".a.mp3.quaverly-repair-Folder");
    stays.push_back("a.mp3");
    std::sort(stays.begin(), stays.end());
    EXPECT_EQ(FolderNames(scene.folder), stays);
    EXPECT_EQ(ReadWholeFile(scene.original), kOld);
}

// Where the file system has no hard links (FAT), the backup is a copy, made as safely.
TEST(CopyToBackup, CopiesTheOriginalWithItsModeAndTimeUnderTheFirstFreeName) {
    Scene scene;
    Write(scene.original + ".bak", {1});
    const std::optional<FileIdentity> before = IdentityOf(scene.original);
    ASSERT_TRUE(before.has_value());
    std::string failure = "";

    const std::optional<std::string> backup = CopyToBackup(scene.original, *before, failure);

    ASSERT_TRUE(backup.has_value()) << failure;
    EXPECT_EQ(*backup, scene.original + ".bak.1");
    EXPECT_EQ(ReadWholeFile(*backup), kOld);
    // The older backup keeps its single byte: a name in use is passed over, not overwritten.
    EXPECT_EQ(ReadWholeFile(scene.original + ".bak"), Bytes{1});
    const std::optional<FileIdentity> copy = IdentityOf(*backup);
    ASSERT_TRUE(copy.has_value());
    EXPECT_NE(copy->fileIndex, before->fileIndex) << "a copy, no link";
    EXPECT_EQ(copy->modifiedNs, before->modifiedNs);
    EXPECT_EQ(copy->mode, before->mode);
    EXPECT_EQ(copy->owner, before->owner);
    EXPECT_EQ(IdentityOf(scene.original)->links, 1U);
    EXPECT_EQ(FolderNames(scene.folder), (Names{"a.mp3", "a.mp3.bak", "a.mp3.bak.1"}));
}

TEST(CopyToBackup, LeavesNoCopyOfAnOriginalThatChanged) {
    Scene scene;
    std::optional<FileIdentity> before = IdentityOf(scene.original);
    ASSERT_TRUE(before.has_value());
    // Falsifies the expected size, 5001 against the 5000 on disk, which looks to CopyToBackup like
    // a file changed since its identity was taken.
    before->size += 1;
    std::string failure = "";
    EXPECT_FALSE(CopyToBackup(scene.original, *before, failure).has_value());
    EXPECT_EQ(failure, "the file changed meanwhile");
    // Neither a backup nor a partly made copy may remain.
    EXPECT_EQ(FolderNames(scene.folder), Names{"a.mp3"});
}

#ifdef __linux__
// A file system of 64 KiB of its own, mounted for one case and gone after it: a full disk and a
// read-only mount are had no other way.
class SmallMount {
public:
    // A mount that cannot be had is recorded and not thrown, so the test can skip itself with the
    // reason on a machine without the rights.
    explicit SmallMount(const std::string& at) : at_(at) {
        std::filesystem::create_directory(at);
        if (::geteuid() != 0) {
            refusal_ = "only root may mount a file system";
        } else if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0) {
            refusal_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        }
    }
    // A copy would unmount the same folder a second time when it is destroyed.
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;
    ~SmallMount() {
        // A refusal means nothing was mounted, so there is nothing to undo. A plain unmount fails
        // while something still uses the mount; detaching then takes it out of the tree at once
        // and releases it when the last use ends.
        if (!refusal_ && ::umount2(at_.c_str(), 0) != 0) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }

    [[nodiscard]] const std::optional<std::string>& refusal() const { return refusal_; }

    // Changes the existing mount in place, so files already written stay readable. When it returns
    // false, errno still holds the reason for the caller to print.
    [[nodiscard]] bool makeReadOnly() const {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    std::string at_;
    std::optional<std::string> refusal_;
};

struct MountCase {
    const char* name;
    bool readOnly;
    std::size_t written;
    std::string failure = "";
};

std::ostream& operator<<(std::ostream& out, const MountCase& c) {
    return out << c.name;
}

// 200000 bytes cannot fit in 64 KiB, which is 65536. The 3000 of the other row would fit, so there
// only the read-only mount stands in the way.
const MountCase kMountCases[] = {
    {"NoSpaceLeft", false, 200000,
     "cannot write the new file: " + Words(std::errc::no_space_on_device)},
    {"ReadOnlyMount", true, 3000, "cannot write to it: " + Words(std::errc::read_only_file_system)},
};

class ReplaceOnASmallFileSystem : public ::testing::TestWithParam<MountCase> {};

TEST_P(ReplaceOnASmallFileSystem, LeavesTheOriginalAndNothingElse) {
    const MountCase& c = GetParam();
    const TempFolder root;
    const std::string folder = root / "mount";
    // Declared after root and so destroyed before it: the file system is unmounted before the
    // folder it sits on is removed.
    const SmallMount mount(folder);
    if (mount.refusal()) {
        GTEST_SKIP() << *mount.refusal();
    }
    const std::string original = folder + "/a.mp3";
    // Has to come before the remount, after which no file can be created here.
    Write(original, kOld);
    if (c.readOnly) {
        ASSERT_TRUE(mount.makeReadOnly()) << std::strerror(errno);
    }
    const std::optional<FileIdentity> before = IdentityOf(original);
    ASSERT_TRUE(before.has_value());
    const Bytes content = Pattern(c.written, 3);
    bool verified = false;

    // The check would accept the file and leave a mark that it was asked. Both rows must fail
    // earlier, so verified staying false shows that an incomplete file is never offered for
    // checking.
    const SafeReplaceOutcome outcome = ReplaceSafely(
        original, *before, [&](WriteSink& sink) { return sink.write(content); },
        [&](const std::string&) { return verified = true; });

    EXPECT_FALSE(outcome.replaced);
    EXPECT_FALSE(verified);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(FolderNames(folder), Names{"a.mp3"});
    EXPECT_EQ(ReadWholeFile(original), kOld);
    const std::optional<FileIdentity> after = IdentityOf(original);
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(SameContent(*after, *before));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceOnASmallFileSystem, ::testing::ValuesIn(kMountCases),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

} // namespace
} // namespace quaverly
