#include "FileAnalysis.h"

#include "BlockedFifoWriter.h"
#include "FileOpens.h"
#include "Fixtures.h"
#include "StreamFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace quaverly::cli {
namespace {

using quaverly::testing::kL3At128k;
using quaverly::testing::Stream;
using quaverly::testing::TempFolder;

#ifndef _WIN32 // the opens are counted with Linux's inotify, and FIFOs are POSIX's
// Both analyses of a file read it through one open, whether they measure it or fail on it: a
// second open costs as much as the first on a share.
TEST(FileAnalysis, OpensTheFileOnceForBothAnalyses) {
    const TempFolder folder;
    const std::string good = folder / "good.mp3";
    Stream().frames(kL3At128k, 417, 30).write(good);
    const std::string zeros = folder / "zeros.mp3";
    testing::WriteFile(zeros, 5000);
    for (const std::string& name : {good, zeros}) {
        for (const bool exact : {false, true}) {
            SCOPED_TRACE(name + (exact ? ", exact" : ", estimate"));
            testing::FileOpens opens(name);
            ASSERT_TRUE(opens.watching());
            FileAnalysis slot;
            ExactAnalysis analysis;

            AnalyseFile(name, exact ? std::optional(ExactOptions{}) : std::nullopt, analysis, slot);

            EXPECT_EQ(slot.verdict, name == good);
            EXPECT_EQ(opens.take().opens, (std::map<std::string, int>{{"", 1}}));
        }
    }
}

// A link named like a song to a FIFO is told apart without being opened: opening it would
// release the program that waits to write into it.
TEST(FileAnalysis, LeavesAWriterBlockedOnAFifoWaiting) {
    const TempFolder folder;
    const testing::BlockedFifoWriter writer(folder / "feed");
    ASSERT_TRUE(writer.waiting());
    std::filesystem::create_symlink(folder / "feed", folder / "track.mp3");
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "estimate");
        FileAnalysis slot;
        ExactAnalysis analysis;

        AnalyseFile(folder / "track.mp3", exact ? std::optional(ExactOptions{}) : std::nullopt,
                    analysis, slot);

        EXPECT_FALSE(slot.verdict);
        ASSERT_TRUE(slot.failure.has_value());
        EXPECT_EQ(slot.failure->code, "not-regular");
        EXPECT_TRUE(writer.waiting()) << "the FIFO was opened";
    }
}

#endif

} // namespace
} // namespace quaverly::cli
