/*
 * Checks how a list of paths is read from a file and split at a separator. Each row of the table
 * is written to a temporary file, read back entry by entry until the reader gives none, and
 * compared with the expected entries and their too-long flags. Two further tests cover a list that
 * cannot be opened and one that opens but cannot be read.
 */
#include "Fixtures.h"
#include "PathList.h"
#include "SystemCalls.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quaverly::cli {
namespace {

struct ListCase {
    const char* name;
    std::string list;
    char separator;
    std::vector<ListedPath> entries;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) {
    return out << c.name;
}

std::string Longest() {
    return std::string(system::LongestName(), 'x');
}

// The start a path too long to open is named by.
std::string StartOfTooLong() {
    return std::string(64, 'x');
}

class Reader : public ::testing::TestWithParam<ListCase> {};

// next() gives nothing both at the end and on a read error, so failed() is asked after the loop to
// tell the two apart.
TEST_P(Reader, GivesEachEntryOnce) {
    testing::TempFolder folder;
    const std::string file = folder / "list";
    // The unnamed stream closes at the end of this statement, so the whole list is written before
    // the reader opens it.
    std::ofstream(file, std::ios::binary) << GetParam().list;
    std::string reason;
    std::optional<PathReader> reader = PathReader::open(file, GetParam().separator, reason);
    ASSERT_TRUE(reader) << reason;
    std::vector<ListedPath> entries;
    while (const std::optional<ListedPath> entry = reader->next()) {
        entries.push_back(*entry);
    }
    EXPECT_FALSE(reader->failed());
    EXPECT_EQ(entries, GetParam().entries);
}

// The NUL row passes its length, 5, because a plain literal would end at the NUL and lose the
// entry "c".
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

TEST(Reader, OfAMissingListSaysWhy) {
    testing::TempFolder folder;
    std::string reason;
    EXPECT_FALSE(PathReader::open(folder / "missing", '\n', reason));
    EXPECT_EQ(reason, "No such file or directory");
}

// A folder can be opened for reading and only the read is refused, so open() succeeds and the
// error shows after next().
TEST(Reader, OfAFolderFailsOnItsFirstRead) {
    testing::TempFolder folder;
    std::string reason;
    std::optional<PathReader> reader = PathReader::open(folder.path(), '\n', reason);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->next());
    EXPECT_TRUE(reader->failed());
    EXPECT_EQ(reader->error(), "Is a directory");
}

} // namespace
} // namespace quaverly::cli
