#include "InputFile.h"

#include "Fixtures.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>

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

    std::filesystem::resize_file(path, 100);

    std::array<std::uint8_t, 4096> head{};
    EXPECT_FALSE(file.readExactly(head));
}

TEST(InputFile, FailsToOpenAFileThatVanishedAfterTheProbe) {
    const TempFolder folder;
    const std::string path = folder / "a.mp3";
    WriteFile(path, 8192);
    ASSERT_TRUE(CanOpenForReading(path));

    std::filesystem::remove(path);

    InputFile file;
    EXPECT_FALSE(file.open(path));
    EXPECT_FALSE(file.length().has_value());
}

TEST(InputFile, ReadsTheHeadAndKnowsTheLength) {
    const TempFolder folder;
    const std::string path = folder / "a.mp3";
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

} // namespace
} // namespace quaverly
