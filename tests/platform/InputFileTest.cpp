/*
 * Checks reading from real files in a temporary folder: opening, exact reads from the start, reads
 * at an offset, and the reported length. Each test writes its own file with known bytes, and two
 * of them change the disk behind the reader's back, where a failure must be reported rather than
 * hidden.
 */
#include "InputFile.h"

#include "Fixtures.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// The analyser opens a file twice; between the two it may shrink or vanish.
TEST(InputFile, FailsToReadAFileThatShrankAfterItOpened) {
    const TempFolder folder;
    const std::string path = folder / "a.mp3";
    WriteFile(path, 8192);
    InputFile file;
    ASSERT_TRUE(file.open(path));

    // The file is already open, so the shortage can only come to light in the read: 100 bytes
    // remain where 4096 are asked for, and a partial read must not count as success.
    std::filesystem::resize_file(path, 100);

    std::array<std::uint8_t, 4096> head{};
    EXPECT_FALSE(file.readExactly(head));
}

TEST(InputFile, FailsToOpenAFileThatVanishedAfterAnEarlierOpen) {
    const TempFolder folder;
    const std::string path = folder / "a.mp3";
    WriteFile(path, 8192);
    {
        InputFile earlier;
        ASSERT_TRUE(earlier.open(path));
    }

    std::filesystem::remove(path);

    InputFile file;
    EXPECT_FALSE(file.open(path));
    EXPECT_FALSE(file.length().has_value());
}

TEST(InputFile, ReadsTheHeadAndKnowsTheLength) {
    const TempFolder folder;
    const std::string path = folder / "a.mp3";
    // Offset 4095 is the last byte of the 4096-byte head. The buffer starts zeroed, so finding
    // 0x7E there proves the read reached its end.
    WriteFile(path, 5000, {{0, testing::Hex("FF FB 90 64")}, {4095, testing::Hex("7E")}});
    InputFile file;
    ASSERT_TRUE(file.open(path));

    std::array<std::uint8_t, 4096> head{};
    ASSERT_TRUE(file.readExactly(head));
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[3], 0x64);
    EXPECT_EQ(head[4095], 0x7E);
    EXPECT_EQ(file.length(), 5000);
}

struct ReadAtCase {
    const char* name;
    std::int64_t offset;
    std::size_t asked;
    std::string_view expected; // hex
};

std::ostream& operator<<(std::ostream& out, const ReadAtCase& c) {
    return out << c.name;
}

// With six bytes in the file, offset 4 leaves two, so asking for 8 yields 05 06. Offsets at the
// end, past it or below zero yield a count of 0.
const ReadAtCase kReadAtCases[] = {
    {"FromTheMiddle", 2, 3, "03 04 05"},  {"ShortAtTheEnd", 4, 8, "05 06"},
    {"NothingAtTheEnd", 6, 4, ""},        {"NothingPastTheEnd", 100, 4, ""},
    {"NothingBeforeTheStart", -1, 4, ""},
};

class ReadAt : public ::testing::TestWithParam<ReadAtCase> {};

TEST_P(ReadAt, ReadsWhatExistsFromTheOffset) {
    TempFolder folder;
    const std::string file = folder / "six";
    WriteFile(file, 6, {{0, testing::Hex("01 02 03 04 05 06")}});
    InputFile input;
    ASSERT_TRUE(input.open(file));
    // 0xEE does not occur in the file. After the cut to the reported count, a count that is too
    // high leaves filler in the comparison and one that is too low leaves bytes out, so both fail.
    std::vector<std::uint8_t> buffer(GetParam().asked, 0xEE);
    const std::size_t got = input.readAt(GetParam().offset, buffer);
    buffer.resize(got);
    EXPECT_EQ(buffer, testing::Hex(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Offsets, ReadAt, ::testing::ValuesIn(kReadAtCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quaverly
