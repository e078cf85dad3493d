/*
 * Turns the given paths and an optional list into one indexed sequence of items for several
 * threads. Without a list the constructor expands everything and take() only moves items out. With
 * one, take() lets a single thread at a time call produce() outside the lock and queue the result
 * through append(), while threads whose item is not there yet wait. produce() goes through the
 * paths before the list and closes with an End item.
 */
#include "WorkFeed.h"

#include "SystemCalls.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quaverly::cli {

WorkFeed::WorkFeed(const std::vector<std::string>& paths, std::optional<PathReader> list,
                   std::string listName, bool recursive)
    : paths_(paths), list_(std::move(list)), listName_(std::move(listName)), recursive_(recursive) {
    if (list_) {
        return;
    }
    for (bool ended = false; !ended;) {
        std::vector<WorkItem> items = produce();
        const auto end = std::find_if(items.begin(), items.end(), [](const WorkItem& item) {
            return item.kind == WorkItem::Kind::End;
        });
        ended = end != items.end();
        items.erase(end, items.end());
        if (known_.empty()) {
            known_ = std::move(items);
        } else {
            known_.insert(known_.end(), std::make_move_iterator(items.begin()),
                          std::make_move_iterator(items.end()));
        }
    }
    itemCount_ = known_.size();
    fileCount_ = static_cast<std::size_t>(
        std::count_if(known_.begin(), known_.end(),
                      [](const WorkItem& item) { return item.kind == WorkItem::Kind::File; }));
}

WorkItem WorkFeed::take(std::size_t index) {
    if (itemCount_) {
        // Each index is taken once, by one thread, from items that no longer change: no lock.
        return index < known_.size() ? std::move(known_[index]) : WorkItem{};
    }
    std::unique_lock lock(mutex_);
    while (true) {
        // With firstIndex_ 5 and three slots, indexes 5 to 7 are here. Taking 6 first only empties
        // its slot; taking 5 then drops both and firstIndex_ becomes 7. An index below firstIndex_
        // has been taken already, and asking for it again would make the subtraction wrap.
        if (index < firstIndex_ + ready_.size()) {
            std::optional<WorkItem>& slot = ready_[index - firstIndex_];
            WorkItem item = std::move(*slot);
            slot.reset();
            while (!ready_.empty() && !ready_.front()) {
                ready_.pop_front();
                ++firstIndex_;
            }
            return item;
        }
        if (ended_) {
            return {};
        }
        if (producing_) {
            produced_.wait(lock);
            continue;
        }
        // A read of the list may wait for its writer: the others take what is ready meanwhile.
        producing_ = true;
        lock.unlock();
        std::vector<WorkItem> items = produce();
        lock.lock();
        producing_ = false;
        append(std::move(items));
        // Wakes every waiter, as each wants its own index; one whose item is still absent loops
        // and may become the next producer.
        produced_.notify_all();
    }
}

void WorkFeed::append(std::vector<WorkItem> items) {
    for (WorkItem& item : items) {
        if (item.kind == WorkItem::Kind::End) {
            ended_ = true;
            return;
        }
        ready_.emplace_back(std::move(item));
    }
}

std::vector<WorkItem> WorkFeed::produce() {
    if (nextPath_ < paths_.size()) {
        return ExpandPath(paths_[nextPath_++], recursive_);
    }
    if (!list_) {
        return {WorkItem{}};
    }
    const std::optional<ListedPath> entry = list_->next();
    if (entry && entry->tooLong) {
        // No End follows, so the feed goes on with the next entry; a failed list, below, ends it.
        return {{WorkItem::Kind::Failure, entry->path + "...",
                 "longer than the longest path the system opens (" +
                     std::to_string(system::LongestName()) + " bytes)"}};
    }
    if (entry) {
        return ExpandPath(entry->path, recursive_);
    }
    if (list_->failed()) {
        return {{WorkItem::Kind::ListFailure, listName_, list_->error()}, WorkItem{}};
    }
    return {WorkItem{}};
}

} // namespace quaverly::cli
