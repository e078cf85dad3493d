#include "ReadAhead.h"

#include "InputFile.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quaverly {

// Through the same per-system file access as the analyser, so that the same directory entries,
// file status and first block land in the cache. A file that cannot be opened is left: the run
// finds that out itself.
void ReadAhead::ReadHead(const std::string& path) {
    std::array<std::uint8_t, kHeadSize> buffer;
    InputFile file;
    if (file.open(path)) {
        static_cast<void>(file.readAt(0, buffer));
    }
}

ReadAhead::ReadAhead(std::size_t distance, std::size_t threads, Reader reader)
    : distance_(std::max<std::size_t>(distance, 1)),
      threadCount_(std::max<std::size_t>(threads, 1)), reader_(std::move(reader)) {}

ReadAhead::~ReadAhead() {
    stop();
}

void ReadAhead::follow(std::vector<std::string> paths, std::size_t position) {
    {
        const std::lock_guard lock(mutex_);
        paths_ = std::move(paths);
        position_ = position;
        next_ = position + 1;
        if (threads_.empty()) {
            stopping_ = false;
        }
    }
    wake_.notify_all();
    if (threads_.empty()) {
        const std::size_t count = std::min(threadCount_, distance_);
        threads_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            threads_.emplace_back([this] { work(); });
        }
    }
}

void ReadAhead::reached(std::size_t position) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        position_ = position;
        // Files the run has passed are of no use any more.
        next_ = std::max(next_, position + 1);
        // Waking idle threads for every file would cost more than it brings: they are woken
        // once a quarter of the distance is free, and then read that much at once.
        wake = idleThreads_ > 0 && next_ < paths_.size() && next_ + distance_ / 4 <= farthest();
    }
    if (wake) {
        wake_.notify_all();
    }
}

void ReadAhead::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
    paths_.clear();
}

bool ReadAhead::mayRead() const {
    return next_ < paths_.size() && next_ <= farthest();
}

void ReadAhead::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleThreads_;
        wake_.wait(lock, [this] { return stopping_ || mayRead(); });
        --idleThreads_;
        if (stopping_) {
            return;
        }
        const std::string path = paths_[next_++];
        lock.unlock();
        reader_(path);
        lock.lock();
    }
}

} // namespace quaverly
