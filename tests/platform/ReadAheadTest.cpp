#include "ReadAhead.h"

#include "Fixtures.h"
#include "Waiting.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/stat.h>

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
    // `also` is done first with each path, and gives what is handed on: the real opener, say.
    ReadAhead::Opener reader(ReadAhead::Opener also = {}) {
        return [this, also](const std::string& path) {
            std::optional<OpenedAhead> opened;
            if (also) {
                opened = also(path);
            }
            const std::lock_guard lock(mutex_);
            reads_.push_back(path);
            changed_.notify_all();
            return opened;
        };
    }

    // Waits until `count` reads were made. Only a stop, which joins the threads, shows that no
    // more come: reads() after it is final.
    void waitForReads(std::size_t count) {
        std::unique_lock lock(mutex_);
        const bool reached = changed_.wait_for(lock, testing::kGenerousDeadline,
                                               [&] { return reads_.size() >= count; });
        EXPECT_TRUE(reached) << "only " << reads_.size() << " of " << count << " reads";
    }

    std::vector<std::string> reads() {
        const std::lock_guard lock(mutex_);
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
    recorder.waitForReads(std::min(row.distance, row.files - 1));
    std::vector<std::string> reads = recorder.reads();
    EXPECT_EQ(reads.size(), AsSet(reads).size()) << "a file was read twice";
    EXPECT_EQ(AsSet(reads), Range(names, 1, 1 + row.distance));

    // Once half the distance is free, the run lets the threads read on. A thread on its way back
    // from the last file when the run moves reads on by itself.
    const std::size_t position = std::max<std::size_t>(row.distance / 2, 1);
    readAhead.reached(position);
    recorder.waitForReads(std::min(position + row.distance, row.files - 1));
    readAhead.stop();
    reads = recorder.reads();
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

struct ThreadsCase {
    const char* name;
    std::size_t files;
    std::size_t position;
    std::size_t threads; // asked for
    std::size_t started;
};

class ThreadsStarted : public ::testing::TestWithParam<ThreadsCase> {};

// A thread that could never have a file to open costs its start and its stop for nothing: a
// window run over one file starts none.
TEST_P(ThreadsStarted, AreNoMoreThanTheFilesAhead) {
    const ThreadsCase& row = GetParam();
    Recorder recorder;
    ReadAhead readAhead(8, row.threads, recorder.reader());
    readAhead.follow(Names(row.files), row.position);
    EXPECT_EQ(readAhead.threads(), row.started);
    readAhead.stop();
}

INSTANTIATE_TEST_SUITE_P(
    ReadAhead, ThreadsStarted,
    ::testing::Values(ThreadsCase{"NoFile", 0, 0, 4, 0}, ThreadsCase{"OneFile", 1, 0, 4, 0},
                      ThreadsCase{"AtTheLastFile", 10, 9, 4, 0},
                      ThreadsCase{"TwoAhead", 3, 0, 4, 2}, ThreadsCase{"ManyAhead", 100, 0, 4, 4},
                      ThreadsCase{"NoMoreThanTheDistance", 100, 0, 16, 8}),
    [](const ::testing::TestParamInfo<ThreadsCase>& info) { return info.param.name; });

TEST(ReadAhead, StartsTheThreadsALongerListNeeds) {
    Recorder recorder;
    ReadAhead readAhead(8, 4, recorder.reader());
    readAhead.follow(Names(1));
    readAhead.follow(Names(100));
    EXPECT_EQ(readAhead.threads(), 4U);
    recorder.waitForReads(8);
    readAhead.stop();
    EXPECT_EQ(AsSet(recorder.reads()), Range(Names(100), 1, 9));
}

TEST(ReadAhead, SkipsTheFilesTheRunHasPassed) {
    const std::vector<std::string> names = Names(100);
    Recorder recorder;
    ReadAhead readAhead(8, 2, recorder.reader());
    readAhead.follow(names);
    recorder.waitForReads(8);

    readAhead.reached(50);

    recorder.waitForReads(16);
    readAhead.stop();
    std::set<std::string> expected = Range(names, 1, 9);
    expected.merge(Range(names, 51, 59));
    EXPECT_EQ(AsSet(recorder.reads()), expected);
}

TEST(ReadAhead, FollowsANewListFromTheRunsPosition) {
    const std::vector<std::string> before = Names(100, "old");
    const std::vector<std::string> after = Names(100, "new");
    Recorder recorder;
    ReadAhead readAhead(8, 3, recorder.reader());
    readAhead.follow(before);
    recorder.waitForReads(8);

    readAhead.follow(after, 20);

    recorder.waitForReads(16);
    readAhead.stop();
    std::set<std::string> expected = Range(before, 1, 9);
    expected.merge(Range(after, 21, 29));
    EXPECT_EQ(AsSet(recorder.reads()), expected);
}

TEST(ReadAhead, ReadsNothingAfterItStopped) {
    const std::vector<std::string> names = Names(100);
    Recorder recorder;
    ReadAhead readAhead(8, 4, recorder.reader());
    readAhead.follow(names);
    recorder.waitForReads(8);

    readAhead.stop();
    const std::size_t atStop = recorder.reads().size();
    readAhead.reached(40);

    EXPECT_EQ(recorder.reads().size(), atStop);
    EXPECT_EQ(AsSet(recorder.reads()), Range(names, 1, 9));
}

// Every thread is in a read, held until the read-ahead goes: it waits for them, and begins no
// other read.
TEST(ReadAhead, WaitsForTheReadsUnderWayWhenItGoes) {
    constexpr std::size_t kThreads = 4;
    std::atomic<std::size_t> underWay{0};
    std::atomic<std::size_t> finished{0};
    testing::Gate gate;
    {
        ReadAhead readAhead(8, kThreads, [&](const std::string&) {
            ++underWay;
            EXPECT_TRUE(gate.pass());
            ++finished;
            return std::optional<OpenedAhead>();
        });
        readAhead.follow(Names(1000));
        ASSERT_TRUE(testing::WaitUntil([&] { return underWay.load() == kThreads; }));
        gate.open();
    }
    EXPECT_EQ(finished.load(), underWay.load());
    EXPECT_LE(finished.load(), 8U);
}

// The real opener opens as the analyser does: nothing in the list can hold it up or hurt it,
// and what it held is closed when it stops.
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
                        recorder.reader(ReadAhead::OpenAndReadHead));
    readAhead.follow(paths);

    // Had a read waited on the FIFO, not every path would be passed.
    recorder.waitForReads(paths.size() - 1);
    readAhead.stop();
    EXPECT_EQ(AsSet(recorder.reads()), Range(paths, 1, paths.size()));
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptorsBefore);
}

// Each file is written with its own number in its first byte, to tell which one a handle reads.
std::vector<std::string> NumberedFiles(const TempFolder& folder, std::size_t count) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.push_back(folder / ("f" + std::to_string(i) + ".mp3"));
        WriteFile(paths.back(), 5000, {{0, {static_cast<std::uint8_t>(i)}}});
    }
    return paths;
}

int FirstByte(const system::OpenedFile& file) {
    std::array<std::uint8_t, 1> byte{};
    std::string reason;
    return system::ReadSomeAt(file.handle, 0, byte, reason) == std::optional<std::size_t>(1)
               ? byte[0]
               : -1;
}

// Waits until the thread that opens `position` has handed it in.
std::optional<OpenedAhead> TakeOnceOpened(ReadAhead& readAhead, std::size_t position,
                                          const std::string& path) {
    std::optional<OpenedAhead> file;
    static_cast<void>(testing::WaitUntil([&] {
        file = readAhead.take(position, path);
        return file.has_value();
    }));
    return file;
}

// Descriptors are closed on the threads as well: wait until the count settles at `expected`.
int DescriptorsOnceSettledAt(int expected) {
    static_cast<void>(
        testing::WaitUntil([expected] { return testing::OpenDescriptorCount() == expected; }));
    return testing::OpenDescriptorCount();
}

TEST(ReadAhead, HandsTheRunTheFileOpenedAndReadForItsPositionOnce) {
    const TempFolder folder;
    const std::vector<std::string> paths = NumberedFiles(folder, 6);
    ReadAhead readAhead(8, 2);
    readAhead.follow(paths);
    readAhead.reached(1);

    const std::optional<OpenedAhead> opened = TakeOnceOpened(readAhead, 3, paths[3]);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(FirstByte(opened->file), 3);
    EXPECT_EQ(opened->file.length, 5000);
    ASSERT_EQ(opened->start.size(), ReadAhead::kHeadSize) << "the head was read";
    EXPECT_EQ(opened->start.front(), 3);

    EXPECT_FALSE(readAhead.take(3, paths[3]).has_value()) << "handed over twice";
    EXPECT_FALSE(readAhead.take(4, paths[5]).has_value()) << "handed over for another name";
    EXPECT_FALSE(readAhead.take(0, paths[0]).has_value()) << "the run opens its own file";
}

// One thread reads the files in turn: once it has read a file, it has kept the one before. A file
// is held in the place of its position within the distance; a position as far again past it
// shares the place, and gets nothing of it.
TEST(ReadAhead, HandsNothingForAPositionWhosePlaceHoldsAnother) {
    const TempFolder folder;
    const std::vector<std::string> paths = NumberedFiles(folder, 12);
    Recorder recorder;
    ReadAhead readAhead(4, 1, recorder.reader(ReadAhead::OpenAndReadHead));
    readAhead.follow(paths);
    recorder.waitForReads(3); // file 1 is held

    EXPECT_FALSE(readAhead.take(1 + 5, paths[1 + 5]).has_value());
    const std::optional<OpenedAhead> first = readAhead.take(1, paths[1]);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(FirstByte(first->file), 1);
}

// A file whose read was under way when the run followed another list is not kept for the new
// list, even where that list has a file at its position.
TEST(ReadAhead, KeepsNothingReadForAListItLeft) {
    const TempFolder folder;
    const std::vector<std::string> before = NumberedFiles(folder, 3);
    const std::vector<std::string> after{folder / "run.mp3", folder / "missing.mp3"};
    testing::Gate gate;
    std::atomic<bool> underWay{false};
    Recorder recorder;
    ReadAhead readAhead(1, 1, recorder.reader([&](const std::string& path) {
        if (path == before[1]) {
            underWay = true;
            EXPECT_TRUE(gate.pass());
        }
        return ReadAhead::OpenAndReadHead(path);
    }));
    readAhead.follow(before);
    ASSERT_TRUE(testing::WaitUntil([&] { return underWay.load(); }));

    readAhead.follow(after);
    gate.open();
    recorder.waitForReads(2); // the one thread read the new list's file after the old one's

    EXPECT_FALSE(readAhead.take(1, after[1]).has_value());
}

// The files are held open until the run takes them: those it passes, those of a list it leaves
// and those left when it stops are closed.
TEST(ReadAhead, ClosesWhatTheRunPassesLeavesOrStopsAt) {
    const TempFolder folder;
    const std::vector<std::string> paths = NumberedFiles(folder, 12);
    const std::vector<std::string> missing = Names(12, folder / "missing");
    const int beforeAll = testing::OpenDescriptorCount();
    if (beforeAll == 0) {
        GTEST_SKIP() << "this system does not count a process's open handles (wine says 0)";
    }
    ReadAhead readAhead(16, 4);
    // The threads start here and open nothing: on Windows each holds a handle of its own.
    readAhead.follow(missing);
    const int before = testing::OpenDescriptorCount();

    readAhead.follow(paths);
    EXPECT_EQ(DescriptorsOnceSettledAt(before + 11), before + 11) << "files 1 to 11 are held";
    readAhead.reached(6);
    EXPECT_EQ(DescriptorsOnceSettledAt(before + 6), before + 6) << "files 1 to 5 are passed";
    readAhead.follow(missing);
    EXPECT_EQ(DescriptorsOnceSettledAt(before), before) << "the list was left";

    readAhead.follow(paths);
    EXPECT_EQ(DescriptorsOnceSettledAt(before + 11), before + 11);
    readAhead.stop();
    EXPECT_EQ(testing::OpenDescriptorCount(), beforeAll) << "the read-ahead stopped";
}

} // namespace
} // namespace quaverly
