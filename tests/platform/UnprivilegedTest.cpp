/*
 * Checks that while an AsUnprivilegedUser object lives, this thread, another thread and a started
 * program lack the rights of root, and that its destruction brings the earlier user ids back. The
 * scope of the object marks the span, so files are prepared before it is created.
 */
#include "Unprivileged.h"

#include "Fixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

// The guard that lets permission cases run as root: only POSIX has such a root.
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

namespace quaverly {
namespace {

using testing::AsUnprivilegedUser;
using testing::TempFolder;

bool Readable(const std::string& path) {
    return std::ifstream(path).is_open();
}

// The user id a program started now runs as.
std::string UserOfAChild() {
    std::FILE* child = ::popen("id -u", "r");
    if (child == nullptr) {
        return "";
    }
    char line[32] = {};
    // fgets keeps the line feed that id prints, which is why the expected strings end in "\n".
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    ::pclose(child);
    return read ? std::string(line) : "";
}

TEST(AsUnprivilegedUser, CannotReadAFileWithoutPermissionOnAnyThread) {
    const TempFolder folder;
    const std::string locked = folder / "locked.mp3";
    testing::WriteFile(locked, 10);
    std::filesystem::permissions(locked, std::filesystem::perms::none);

    // Declared after folder and so destroyed before it, which means that the folder is removed as
    // the earlier user.
    const AsUnprivilegedUser user;
    EXPECT_FALSE(Readable(locked));
    // Starts as true, so the check below passes only if the thread stored a failed read. The join
    // comes before that check and makes the stored value visible here.
    bool readOnAnotherThread = true;
    std::thread([&] { readOnAnotherThread = Readable(locked); }).join();
    EXPECT_FALSE(readOnAnotherThread);
}

TEST(AsUnprivilegedUser, StartsProgramsAsThatUserAndGivesTheUserBackAfter) {
    const uid_t before = ::geteuid();
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    {
        const AsUnprivilegedUser user;
        // Only root can switch to another user; a run as an ordinary user is expected to keep its
        // own id.
        const uid_t expected = before == 0 ? nobody->pw_uid : before;
        EXPECT_EQ(UserOfAChild(), std::to_string(expected) + "\n");
    }
    EXPECT_EQ(::geteuid(), before);
    EXPECT_EQ(::getuid(), before);
    EXPECT_EQ(UserOfAChild(), std::to_string(before) + "\n");
}

} // namespace
} // namespace quaverly
#endif
