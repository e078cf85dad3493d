#include "ReadAhead.h"

#include "InputFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace quaverly {

// Opens and reads through InputFile, so that the run is handed only what it would have opened
// itself. A file that cannot be opened is left: the run finds that out itself.
std::optional<OpenedAhead> ReadAhead::OpenAndReadHead(const std::string& path) {
    InputFile file;
    if (!file.open(path)) {
        return std::nullopt;
    }
    file.keepStart(kHeadSize);
    return file.handOver();
}

ReadAhead::ReadAhead(std::size_t distance, std::size_t threads, Opener opener)
    : distance_(std::max<std::size_t>(distance, 1)),
      threadCount_(std::max<std::size_t>(threads, 1)), opener_(std::move(opener)),
      held_(distance_ + 1) {}

ReadAhead::~ReadAhead() {
    stop();
}

void ReadAhead::follow(std::vector<std::string> paths, std::size_t position) {
    const std::size_t ahead = paths.size() > position + 1 ? paths.size() - (position + 1) : 0;
    {
        const std::lock_guard lock(mutex_);
        closeHeld(std::numeric_limits<std::size_t>::max());
        ++generation_;
        opening_.clear(); // opens for the list left are no file of the new one
        paths_ = std::move(paths);
        position_ = position;
        next_ = position + 1;
        if (threads_.empty()) {
            stopping_ = false;
        }
    }
    wake_.notify_all();
    const std::size_t wanted = std::min({threadCount_, distance_, ahead});
    while (threads_.size() < wanted) {
        threads_.emplace_back([this] { work(); });
    }
}

void ReadAhead::reached(std::size_t position) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        closeHeld(position);
        position_ = position;
        // Files the run has passed are of no use any more.
        next_ = std::max(next_, position + 1);
        // Waking idle threads for every file would cost more than it brings: they are woken
        // once half the distance is free, and then open that much at once.
        const std::size_t free = next_ <= farthest() ? farthest() - next_ + 1 : 0;
        wake = idleThreads_ > 0 && next_ < paths_.size() &&
               free >= std::max<std::size_t>(distance_ / 2, 1);
    }
    if (wake) {
        wake_.notify_all();
    }
}

std::optional<OpenedAhead> ReadAhead::take(std::size_t position, const std::string& path) {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] {
        return stopping_ || std::find(opening_.begin(), opening_.end(), position) == opening_.end();
    });
    // A file held is one of the list followed now: kept only for it, dropped when it is left.
    std::optional<Held>& place = slot(position);
    if (!place || place->position != position || paths_[position] != path) {
        return std::nullopt;
    }
    std::optional<OpenedAhead> opened = std::move(place->opened);
    place.reset();
    return opened;
}

void ReadAhead::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    opened_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
    const std::lock_guard lock(mutex_);
    closeHeld(std::numeric_limits<std::size_t>::max());
    paths_.clear();
}

// Drops, and so closes, the held files before `before`. Called with the lock held.
void ReadAhead::closeHeld(std::size_t before) {
    for (std::optional<Held>& place : held_) {
        if (place && place->position < before) {
            place.reset();
        }
    }
}

// A file opened for a list the run has left, or for a file it has passed, is dropped, and so
// closed; one opened while the read-ahead stops is closed with the rest once the threads end.
void ReadAhead::keep(std::size_t position, std::size_t generation, OpenedAhead opened) {
    if (generation == generation_ && position >= position_) {
        slot(position) = Held{position, std::move(opened)};
    }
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
        const std::size_t position = next_++;
        const std::size_t generation = generation_;
        const std::string path = paths_[position];
        opening_.push_back(position);
        lock.unlock();
        std::optional<OpenedAhead> opened = opener_(path);
        lock.lock();
        if (generation == generation_) {
            std::erase(opening_, position);
        }
        if (opened) {
            keep(position, generation, std::move(*opened));
        }
        opened_.notify_all();
    }
}

} // namespace quaverly
