#pragma once

#include "FileCollection.h"
#include "PathList.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quaverly::cli {

// The run's items in order: those of the paths given, then those of the list of paths as it is
// read. Several threads take items by index, each index once, in any order; of a list only what
// they have not taken yet is held, so a list of any length costs the memory of a few items.
// Without a list every item is known at once, and so is their number: they are taken without a
// lock, each leaving an empty item behind.
class WorkFeed {
public:
    WorkFeed(const std::vector<std::string>& paths, std::optional<PathReader> list,
             std::string listName, bool recursive);

    // The item at the index, waiting for the list to give it; End past the last one.
    [[nodiscard]] WorkItem take(std::size_t index);

    // How many files the items name, when that is known before the run.
    [[nodiscard]] std::optional<std::size_t> fileCount() const { return fileCount_; }
    // How many items there are before the End, when that is known before the run.
    [[nodiscard]] std::optional<std::size_t> itemCount() const { return itemCount_; }

private:
    // The items of the next path; End alone once there is none.
    [[nodiscard]] std::vector<WorkItem> produce();
    void append(std::vector<WorkItem> items);

    std::vector<std::string> paths_;
    std::size_t nextPath_ = 0;
    std::optional<PathReader> list_;
    std::string listName_;
    bool recursive_;
    std::optional<std::size_t> fileCount_;
    std::optional<std::size_t> itemCount_;

    std::vector<WorkItem> known_; // every item, when there is no list

    std::mutex mutex_;
    std::condition_variable produced_;
    std::deque<std::optional<WorkItem>> ready_; // a taken item is left empty until the front
    std::size_t firstIndex_ = 0;                // the index of ready_'s front
    bool producing_ = false; // one thread reads and lists at a time, without the lock
    bool ended_ = false;
};

} // namespace quaverly::cli
