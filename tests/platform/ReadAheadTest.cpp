#include "ReadAhead.h"

#include "Fixtures.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace quaverly {
namespace {

using testing::TempFolder;
using testing::WriteFile;

std::vector<std::string> Names(std::size_t count, const std::string& prefix = "f") {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

// Stands for the file access: records each path read, and what the run's position allowed.
class Recorder {
public:
    // `also` is done first with each path: the real reader, say.
    ReadAhead::Reader reader(ReadAhead::Reader also = {}) {
        return [this, also](const std::string& path) {
            if (also) {
                also(path);
            }
            const std::lock_guard lock(mutex_);
            reads_.push_back(path);
            changed_.notify_all();
        };
    }

    // Waits until `count` reads were made, then a little longer to see that no more come.
    std::vector<std::string> readsOnceSettled(std::size_t count) {
        std::unique_lock lock(mutex_);
        const bool reached = changed_.wait_for(lock, std::chrono::seconds(10),
                                               [&] { return reads_.size() >= count; });
        EXPECT_TRUE(reached) << "only " << reads_.size() << " of " << count << " reads";
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        lock.lock();
        return reads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> reads_;
};

std::set<std::string> AsSet(const std::vector<std::string>& reads) {
    return {reads.begin(), reads.end()};
}

std::set<std::string> Range(const std::vector<std::string>& names, std::size_t from,
                            std::size_t to) {
    return {names.begin() + static_cast<std::ptrdiff_t>(from),
            names.begin() + static_cast<std::ptrdiff_t>(std::min(to, names.size()))};
}

struct DistanceCase {
    const char* name;
    std::size_t files;
    std::size_t distance;
    std::size_t threads;
};

void PrintTo(const DistanceCase& row, std::ostream* out) {
    *out << row.name;
}

class AheadOfTheRun : public ::testing::TestWithParam<DistanceCase> {};

// From the run's file on, the next `distance` files are read, each once, and no others.
TEST_P(AheadOfTheRun, ReadsTheNextFilesUpToTheDistanceOnce) {
    const DistanceCase& row = GetParam();
    const std::vector<std::string> names = Names(row.files);
    Recorder recorder;
    ReadAhead readAhead(row.distance, row.threads, recorder.reader());

    readAhead.follow(names);
    std::vector<std::string> reads =
        recorder.readsOnceSettled(std::min(row.distance, row.files - 1));
    EXPECT_EQ(reads.size(), AsSet(reads).size()) << "a file was read twice";
    EXPECT_EQ(AsSet(reads), Range(names, 1, 1 + row.distance));

    // Past the distance's quarter, the run lets the threads read on.
    const std::size_t position = 1 + row.distance / 4;
    for (std::size_t i = 1; i <= position; ++i) {
        readAhead.reached(i);
    }
    reads = recorder.readsOnceSettled(std::min(position + row.distance, row.files - 1));
    EXPECT_EQ(reads.size(), AsSet(reads).size()) << "a file was read twice";
    EXPECT_EQ(AsSet(reads), Range(names, 1, position + row.distance + 1));
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, AheadOfTheRun,
                         ::testing::Values(DistanceCase{"MoreFilesThanTheDistance", 200, 16, 4},
                                           DistanceCase{"FewerFilesThanTheDistance", 5, 64, 16},
                                           DistanceCase{"OneThread", 40, 8, 1},
                                           DistanceCase{"MoreThreadsThanTheDistance", 40, 4, 16},
                                           DistanceCase{"DistanceOfOne", 10, 1, 4}),
                         [](const ::testing::TestParamInfo<DistanceCase>& info) {
                             return info.param.name;
                         });

TEST(ReadAhead, SkipsTheFilesTheRunHasPassed) {
    const std::vector<std::string> names = Names(100);
    Recorder recorder;
    ReadAhead readAhead(8, 2, recorder.reader());
    readAhead.follow(names);
    recorder.readsOnceSettled(8);

    readAhead.reached(50);

    std::set<std::string> expected = Range(names, 1, 9);
    expected.merge(Range(names, 51, 59));
    EXPECT_EQ(AsSet(recorder.readsOnceSettled(16)), expected);
}

TEST(ReadAhead, FollowsANewListFromTheRunsPosition) {
    const std::vector<std::string> before = Names(100, "old");
    const std::vector<std::string> after = Names(100, "new");
    Recorder recorder;
    ReadAhead readAhead(8, 3, recorder.reader());
    readAhead.follow(before);
    recorder.readsOnceSettled(8);

    readAhead.follow(after, 20);

    std::set<std::string> expected = Range(before, 1, 9);
    expected.merge(Range(after, 21, 29));
    EXPECT_EQ(AsSet(recorder.readsOnceSettled(16)), expected);
}

TEST(ReadAhead, ReadsNothingAfterItStopped) {
    const std::vector<std::string> names = Names(100);
    Recorder recorder;
    ReadAhead readAhead(8, 4, recorder.reader());
    readAhead.follow(names);
    recorder.readsOnceSettled(8);

    readAhead.stop();
    readAhead.reached(40);

    EXPECT_EQ(recorder.readsOnceSettled(8).size(), 8U);
}

TEST(ReadAhead, WaitsForTheReadsUnderWayWhenItGoes) {
    std::atomic<int> underWay{0};
    std::atomic<int> finished{0};
    {
        ReadAhead readAhead(8, 4, [&](const std::string&) {
            ++underWay;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        });
        readAhead.follow(Names(1000));
        while (underWay.load() == 0) {
            std::this_thread::yield();
        }
    }
    EXPECT_EQ(finished.load(), underWay.load());
    EXPECT_LE(finished.load(), 8);
}

// The real reader opens as the analyser does: nothing in the list can hold it up or hurt it.
TEST(ReadAhead, ReadsHeadsPassingOverWhatCannotBeRead) {
    const TempFolder folder;
    WriteFile(folder / "a.mp3", 10000);
    WriteFile(folder / "short.mp3", 10);
    WriteFile(folder / "empty.mp3", 0);
#ifndef _WIN32 // only POSIX makes a FIFO; elsewhere the name is one more that cannot be opened
    ASSERT_EQ(::mkfifo((folder / "fifo.mp3").c_str(), 0600), 0);
#endif
    std::filesystem::create_directory(folder / "folder.mp3");
    const std::vector<std::string> paths{
        folder / "first.mp3",  folder / "fifo.mp3",  folder / "a.mp3",     folder / "missing.mp3",
        folder / "folder.mp3", folder / "short.mp3", folder / "empty.mp3", ""};
    const int descriptorsBefore = testing::OpenDescriptorCount();
    Recorder recorder;

    ReadAhead readAhead(ReadAhead::kDistance, ReadAhead::kThreads,
                        recorder.reader(ReadAhead::ReadHead));
    readAhead.follow(paths);

    // Had a read waited on the FIFO, not every path would be passed.
    EXPECT_EQ(AsSet(recorder.readsOnceSettled(paths.size() - 1)), Range(paths, 1, paths.size()));
    readAhead.stop();
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptorsBefore);
}

} // namespace
} // namespace quaverly
