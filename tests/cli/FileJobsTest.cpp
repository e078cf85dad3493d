#include "FileJobs.h"

#include "Fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quaverly::cli {
namespace {

using quaverly::testing::TempFolder;
using quaverly::testing::WriteFile;

struct PoolCase {
    const char* name;
    std::size_t files;
    std::size_t emptyFolders; // each gives an item that names no file and takes no time
    std::size_t jobs;
    std::size_t threads;
};

class Pool : public ::testing::TestWithParam<PoolCase> {};

// `quaverly-report --check FILE` runs once for every file a library imports: a pool of threads
// for a single file costs more than the file.
TEST_P(Pool, HasNoMoreThreadsThanFiles) {
    const PoolCase& row = GetParam();
    const TempFolder folder;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < row.files; ++i) {
        paths.push_back(folder / ("f" + std::to_string(i) + ".mp3"));
        WriteFile(paths.back(), 100);
    }
    for (std::size_t i = 0; i < row.emptyFolders; ++i) {
        paths.push_back(folder / ("empty" + std::to_string(i)));
        std::filesystem::create_directory(paths.back());
    }
    WorkFeed feed(paths, std::nullopt, "", false);
    FileJobs jobs(feed, std::nullopt, row.jobs);
    EXPECT_EQ(jobs.threads(), row.threads);
    std::size_t items = 0;
    while (jobs.next().item.kind != WorkItem::Kind::End) {
        ++items;
    }
    EXPECT_EQ(items, row.files + row.emptyFolders);
}

INSTANTIATE_TEST_SUITE_P(FileJobs, Pool,
                         ::testing::Values(PoolCase{"NoFile", 0, 1, 16, 0},
                                           PoolCase{"OneFile", 1, 0, 16, 0},
                                           PoolCase{"OneFileAndEmptyFolders", 1, 5, 16, 0},
                                           PoolCase{"FewerFilesThanJobs", 3, 0, 16, 3},
                                           PoolCase{"MoreFilesThanJobs", 20, 0, 4, 4},
                                           PoolCase{"OneJob", 20, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A list is read as the run goes: its length is not known, and every job may be needed.
TEST(FileJobs, ForAListStartAllTheJobs) {
    const TempFolder folder;
    const std::string list = folder / "list";
    WriteFile(list, 0);
    std::string reason;
    WorkFeed feed({}, PathReader::open(list, '\n', reason), list, false);
    FileJobs jobs(feed, std::nullopt, 4);
    EXPECT_EQ(jobs.threads(), 4U);
    EXPECT_EQ(jobs.next().item.kind, WorkItem::Kind::End);
}

} // namespace
} // namespace quaverly::cli
