#include "HandOver.h"

#include "Fixtures.h"
#include "InputFile.h"

#include <array>
#include <gtest/gtest.h>
#include <thread>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// Files told apart by their first byte and length: the one handed over, the name it is handed
// over for, and a third name.
struct ThreeFiles {
    TempFolder folder;
    std::string handed = folder / "handed.mp3";
    std::string named = folder / "named.mp3";
    std::string other = folder / "other.mp3";
    ThreeFiles() {
        WriteFile(handed, 5000, {{0, {0xAA}}});
        WriteFile(named, 6000, {{0, {0xBB}}});
        WriteFile(other, 7000, {{0, {0xCC}}});
    }
    // The handed file, with `start` as the bytes read from its start.
    [[nodiscard]] OpenedAhead openHanded(std::vector<std::uint8_t> start = {}) const {
        return {system::OpenRegularFileForReading(handed).value(), std::move(start)};
    }
};

// What an InputFile opened by `name` reads: its first byte.
int FirstByteOpenedAs(const std::string& name) {
    InputFile file;
    std::array<std::uint8_t, 1> byte{};
    return file.open(name) && file.readAt(0, byte) == 1 ? byte[0] : -1;
}

TEST(HandOver, TheNextOpenOfTheNameTakesTheFileOnce) {
    const ThreeFiles files;
    const HandOver handOver(files.named, files.openHanded());

    InputFile file;
    ASSERT_TRUE(file.open(files.named));
    EXPECT_EQ(file.length(), 5000) << "the handed file's length, not the name's";
    file.close();
    EXPECT_EQ(FirstByteOpenedAs(files.named), 0xBB) << "a second open opens the name";
}

struct MissCase {
    const char* name;
    bool fileHanded;
    bool openOtherName;
    bool openOnOtherThread;
};

void PrintTo(const MissCase& row, std::ostream* out) {
    *out << row.name;
}

class Misses : public ::testing::TestWithParam<MissCase> {};

// An open that does not take the file opens its name, and the file not taken is closed.
TEST_P(Misses, OpenTheNameAndCloseWhatWasNotTaken) {
    const MissCase& row = GetParam();
    const ThreeFiles files;
    const int before = testing::OpenDescriptorCount();
    {
        const HandOver handOver(files.named,
                                row.fileHanded ? std::optional(files.openHanded()) : std::nullopt);
        // Another name than the one handed over for, whose own file is not the one handed over.
        const std::string opened = row.openOtherName ? files.other : files.named;
        const int expected = row.openOtherName ? 0xCC : 0xBB;
        if (row.openOnOtherThread) {
            int got = -1;
            std::thread([&] { got = FirstByteOpenedAs(opened); }).join();
            EXPECT_EQ(got, expected);
        } else {
            EXPECT_EQ(FirstByteOpenedAs(opened), expected);
        }
    }
    EXPECT_EQ(testing::OpenDescriptorCount(), before);
}

INSTANTIATE_TEST_SUITE_P(HandOver, Misses,
                         ::testing::Values(MissCase{"NothingHanded", false, false, false},
                                           MissCase{"AnotherName", true, true, false},
                                           MissCase{"AnotherThread", true, false, true}),
                         [](const ::testing::TestParamInfo<MissCase>& info) {
                             return info.param.name;
                         });

// What was read of the start is read from memory; whatever reaches past it, from the file.
TEST(HandOver, TheStartReadAheadIsReadFromMemory) {
    const ThreeFiles files;
    const HandOver handOver(files.named, files.openHanded(std::vector<std::uint8_t>(4096, 0x11)));
    InputFile file;
    ASSERT_TRUE(file.open(files.named));

    std::array<std::uint8_t, 4096> head{};
    ASSERT_TRUE(file.readExactly(head));
    EXPECT_EQ(head.front(), 0x11);
    EXPECT_EQ(head.back(), 0x11);
    std::array<std::uint8_t, 2> across{};
    ASSERT_EQ(file.readAt(4095, across), 2U);
    EXPECT_EQ(across[0], 0x00) << "the file's own byte";
    std::array<std::uint8_t, 4097> longer{};
    ASSERT_TRUE(file.readExactly(longer));
    EXPECT_EQ(longer.front(), 0xAA) << "the file's own byte";
}

TEST(HandOver, AnInnerOneHidesTheOuterUntilItGoes) {
    const ThreeFiles files;
    const HandOver outer(files.named, files.openHanded());
    {
        const HandOver inner(files.handed, std::nullopt);
        EXPECT_EQ(FirstByteOpenedAs(files.named), 0xBB);
    }
    EXPECT_EQ(FirstByteOpenedAs(files.named), 0xAA);
}

} // namespace
} // namespace quaverly
