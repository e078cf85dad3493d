/*
 * Writes lists of paths to temporary files, reads them back through PathReader and compares the
 * entries with the expected ones. Each entry is a text with a flag, set when the path is too long
 * to open and only its start is given. Further tests feed a list through a pipe whose writer does
 * not close it, and open a missing list and a folder. Together they separate a failure to open,
 * told through the reason, from a failure to read, told by failed() and error().
 */
#include "Fixtures.h"
#include "PathList.h"
#include "SystemCalls.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quaverly::cli {
namespace {

// The list is a std::string because it may hold a NUL, as the NulSeparated case does.
struct ListCase {
    const char* name;
    std::string list;
    char separator;
    std::vector<ListedPath> entries;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) {
    return out << c.name;
}

// The length at the limit: a path this long is given whole, and one byte more turns it into a
// flagged start.
std::string Longest() {
    return std::string(system::LongestName(), 'x');
}

// The start a path too long to open is named by.
std::string StartOfTooLong() {
    return std::string(64, 'x');
}

class Reader : public ::testing::TestWithParam<ListCase> {};

TEST_P(Reader, GivesEachEntryOnce) {
    testing::TempFolder folder;
    const std::string file = folder / "list";
    // The unnamed stream is destroyed at the end of this statement, so the list is flushed and
    // closed before the reader opens it.
    std::ofstream(file, std::ios::binary) << GetParam().list;
    std::string reason;
    std::optional<PathReader> reader = PathReader::open(file, GetParam().separator, reason);
    ASSERT_TRUE(reader) << reason;
    std::vector<ListedPath> entries;
    while (const std::optional<ListedPath> entry = reader->next()) {
        entries.push_back(*entry);
    }
    // next() gives nothing both at the end and on a failed read, so only failed() tells the two
    // apart.
    EXPECT_FALSE(reader->failed());
    EXPECT_EQ(entries, GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Reader,
    ::testing::Values(
        ListCase{"Lines", "a\nb\n", '\n', {{"a", false}, {"b", false}}},
        ListCase{"LastWithoutLineEnd", "a\nb", '\n', {{"a", false}, {"b", false}}},
        ListCase{"EmptyEntriesSkipped", "\n\na\n\n", '\n', {{"a", false}}},
        ListCase{"CarriageReturnKept", "a\r\n", '\n', {{"a\r", false}}},
        ListCase{"NulSeparated", std::string("a\nb\0c", 5), '\0', {{"a\nb", false}, {"c", false}}},
        ListCase{"Empty", "", '\n', {}},
        ListCase{"LongestThatOpens", Longest() + "\n", '\n', {{Longest(), false}}},
        ListCase{
            "OneByteTooLong", Longest() + "x\nb\n", '\n', {{StartOfTooLong(), true}, {"b", false}}},
        ListCase{"TooLongAtTheEnd", Longest() + "x", '\n', {{StartOfTooLong(), true}}},
        // Longer than a read block: the rest is passed over, not held.
        ListCase{"TooLongOverSeveralBlocks",
                 std::string(200000, 'x') + "\nb\n",
                 '\n',
                 {{StartOfTooLong(), true}, {"b", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A list whose entry passes the longest path and goes on without an end (/dev/zero, say) has
// that entry given as soon as it passes: waiting for its end would wait for ever.
TEST(Reader, GivesAnEntryTooLongBeforeItsEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::atomic<bool> given{false};
    std::atomic<bool> writerClosed{false};
    std::thread writer([&] {
        const std::string part(4096, 'x');
        // The count is checked before each write, so the loop ends with at least LongestName() + 2
        // bytes sent and no separator among them.
        for (std::size_t written = 0; written <= system::LongestName() + 1;
             written += part.size()) {
            if (::write(ends[1], part.data(), part.size()) != static_cast<ssize_t>(part.size())) {
                break;
            }
        }
        // Held open, as an endless list would be, until the entry was given or long after.
        for (int i = 0; i < 2000 && !given; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Set before the close, so a reader that only the close could release would find it true.
        writerClosed = true;
        ::close(ends[1]);
    });
    const std::string list = "/dev/fd/" + std::to_string(ends[0]);
    std::string reason;
    std::optional<PathReader> reader = PathReader::open(list, '\n', reason);
    ASSERT_TRUE(reader) << reason;

    const std::optional<ListedPath> entry = reader->next();
    EXPECT_FALSE(writerClosed) << "the entry waited for the list to end";
    // Ends the writer's wait, which could otherwise last 2000 times 10 ms, or 20 seconds, before
    // the join returns.
    given = true;
    writer.join();
    ::close(ends[0]);

    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (ListedPath{StartOfTooLong(), true}));
    EXPECT_FALSE(reader->next()) << "the rest of the entry is passed over";
}
#endif

TEST(Reader, OfAMissingListSaysWhy) {
    testing::TempFolder folder;
    std::string reason;
    EXPECT_FALSE(PathReader::open(folder / "missing", '\n', reason));
    EXPECT_EQ(reason, "No such file or directory");
}

TEST(Reader, OfAFolderFailsOnItsFirstRead) {
    testing::TempFolder folder;
    std::string reason;
    std::optional<PathReader> reader = PathReader::open(folder.path(), '\n', reason);
    // Opening a folder succeeds here; the error comes only with the first next().
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->next());
    EXPECT_TRUE(reader->failed());
    EXPECT_EQ(reader->error(), "Is a directory");
}

} // namespace
} // namespace quaverly::cli
