#include "InputFile.h"

#include "BlockedFifoWriter.h"
#include "Fixtures.h"
#include "ReadAhead.h"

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

// A file may shrink or vanish between two reads of it.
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

// The same bytes whether they come from the system or from a start kept whole, which asks the
// system nothing more.
TEST_P(ReadAt, ReadsWhatExistsFromTheOffset) {
    TempFolder folder;
    const std::string file = folder / "six";
    WriteFile(file, 6, {{0, testing::Hex("01 02 03 04 05 06")}});
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "start kept" : "from the system");
        InputFile input;
        ASSERT_TRUE(input.open(file));
        if (kept) {
            input.keepStart(4096);
        }
        const std::uint64_t requestsBefore = input.reads().requests;
        std::vector<std::uint8_t> buffer(GetParam().asked, 0xEE);
        const std::size_t got = input.readAt(GetParam().offset, buffer);
        buffer.resize(got);
        EXPECT_EQ(buffer, testing::Hex(GetParam().expected));
        if (kept) {
            EXPECT_EQ(input.reads().requests, requestsBefore);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, ReadAt, ::testing::ValuesIn(kReadAtCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two analyses of one file read its start once: the first keeps it, and hands it over with the
// open file to the second.
TEST(InputFile, KeepsItsStartForTheReaderItIsHandedTo) {
    const TempFolder folder;
    const std::string path = folder / "kept.mp3";
    WriteFile(path, 10000, {{0, testing::Hex("FF FB")}, {4095, testing::Hex("7E 7F")}});
    InputFile first;
    ASSERT_TRUE(first.open(path));
    first.keepStart(4096);
    first.keepStart(4096);
    EXPECT_EQ(first.reads().requests, 1U) << "kept once";
    EXPECT_EQ(first.reads().bytes, 4096U);

    std::array<std::uint8_t, 8> inside{};
    ASSERT_EQ(first.readAt(4088, inside), inside.size());
    EXPECT_EQ(inside[7], 0x7E);
    EXPECT_EQ(first.reads().requests, 1U) << "inside the kept start";
    ASSERT_EQ(first.readAt(4095, std::span(inside).first(2)), 2U);
    EXPECT_EQ(inside[1], 0x7F) << "the byte after the kept start, from the file";
    EXPECT_EQ(first.reads().requests, 2U);

    InputFile second;
    second.adopt(first.handOver());
    EXPECT_FALSE(first.length().has_value()) << "the file went with the hand-over";
    std::array<std::uint8_t, 4096> head{};
    ASSERT_TRUE(second.readExactly(head));
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[4095], 0x7E);
    EXPECT_EQ(second.reads().requests, 0U);
    EXPECT_EQ(second.length(), 10000);
}

#ifndef _WIN32 // only POSIX makes a FIFO
// A link to a FIFO is found out before it is opened, by the analyses and the read-ahead alike:
// opening it would release the writer that waits for a reader.
TEST(InputFile, OpensNoFifoBehindALink) {
    const TempFolder folder;
    const testing::BlockedFifoWriter writer(folder / "feed");
    ASSERT_TRUE(writer.waiting());
    std::filesystem::create_symlink(folder / "feed", folder / "track.mp3");

    InputFile file;
    EXPECT_FALSE(file.open(folder / "track.mp3"));
    EXPECT_EQ(file.openError(), "not a regular file");
    EXPECT_FALSE(ReadAhead::OpenAndReadHead(folder / "track.mp3").has_value());
    EXPECT_TRUE(writer.waiting()) << "the FIFO was opened";
}

// A name its folder listed as a regular file is opened without a look first; a FIFO put in its
// place since is opened without waiting for a writer, and refused unread.
TEST(InputFile, RefusesAFifoPutInTheListedFilesPlaceWithoutWaiting) {
    const TempFolder folder;
    ASSERT_TRUE(testing::MakeFifo(folder / "track.mp3"));
    InputFile file;
    EXPECT_FALSE(file.open(folder / "track.mp3", true));
    EXPECT_EQ(file.openError(), "not a regular file");
    EXPECT_FALSE(file.length().has_value());
}
#endif

// What the listing found spares the look, not the open's own checks: a listed file opens and
// reads as any other, one gone since fails with the system's words, as it would unlisted.
TEST(InputFile, OpensAListedFileAsAnyOther) {
    const TempFolder folder;
    WriteFile(folder / "track.mp3", 5000, {{0, {0xFF, 0xFB}}});
    InputFile listed;
    ASSERT_TRUE(listed.open(folder / "track.mp3", true));
    EXPECT_EQ(listed.length(), 5000);
    std::array<std::uint8_t, 2> head{};
    EXPECT_EQ(listed.readAt(0, head), 2U);
    EXPECT_EQ(head, (std::array<std::uint8_t, 2>{0xFF, 0xFB}));

    InputFile gone;
    InputFile unlisted;
    EXPECT_FALSE(gone.open(folder / "gone.mp3", true));
    EXPECT_FALSE(unlisted.open(folder / "gone.mp3"));
    EXPECT_FALSE(gone.openError().empty());
    EXPECT_EQ(gone.openError(), unlisted.openError());
}

// A file shorter than the start asked for is read in one request that asks no more than it has,
// and kept whole: what lies past its end is known without asking.
TEST(InputFile, KeepsAShortFileWholeInOneRequest) {
    const TempFolder folder;
    for (const std::int64_t size : {0, 1000, 4096}) {
        SCOPED_TRACE(size);
        const std::string path = folder / ("short" + std::to_string(size));
        WriteFile(path, size);
        InputFile file;
        ASSERT_TRUE(file.open(path));
        file.keepStart(4096);
        EXPECT_EQ(file.reads().requests, size == 0 ? 0U : 1U);
        EXPECT_EQ(file.reads().bytes, static_cast<std::uint64_t>(size));

        std::array<std::uint8_t, 4096> head{};
        EXPECT_EQ(file.readExactly(head), size == 4096);
        std::array<std::uint8_t, 16> past{};
        EXPECT_EQ(file.readAt(size, past), 0U);
        EXPECT_EQ(file.reads().requests, size == 0 ? 0U : 1U) << "nothing more asked";
    }
}

} // namespace
} // namespace quaverly
