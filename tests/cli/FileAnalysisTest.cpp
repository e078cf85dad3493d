#include "FileAnalysis.h"

#include "BlockedFifoWriter.h"
#include "Fixtures.h"
#include "StreamFixtures.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace quaverly::cli {
namespace {

using quaverly::testing::kL3At128k;
using quaverly::testing::Stream;
using quaverly::testing::TempFolder;

// Counts the opens of one file, as the system reports them. It coalesces an event with the one
// before it when they are alike: reads and closes are watched too, so that opens between them
// stand apart.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& path)
        : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watch_ = ::inotify_add_watch(descriptor_, path.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    ~OpenCounter() { ::close(descriptor_); }

    [[nodiscard]] bool watching() const { return watch_ >= 0; }
    // The opens since the last call.
    [[nodiscard]] int opens() {
        int count = 0;
        std::array<char, 4096> events{};
        for (ssize_t got; (got = ::read(descriptor_, events.data(), events.size())) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
                count += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int descriptor_;
    int watch_ = -1;
};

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
            OpenCounter counter(name);
            ASSERT_TRUE(counter.watching());
            FileAnalysis slot;

            AnalyseFile(name, exact ? std::optional(ExactOptions{}) : std::nullopt, slot);

            EXPECT_EQ(slot.verdict, name == good);
            EXPECT_EQ(counter.opens(), 1);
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

        AnalyseFile(folder / "track.mp3", exact ? std::optional(ExactOptions{}) : std::nullopt,
                    slot);

        EXPECT_FALSE(slot.verdict);
        ASSERT_TRUE(slot.failure.has_value());
        EXPECT_EQ(slot.failure->code, "not-regular");
        EXPECT_TRUE(writer.waiting()) << "the FIFO was opened";
    }
}

} // namespace
} // namespace quaverly::cli
