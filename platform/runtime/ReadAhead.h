#pragma once

#include "FilesInFlight.h"
#include "HeadSize.h"
#include "OpenedAhead.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quaverly {

// Opens the files a run is about to read, one after the other, ahead of it: a few threads open
// each file of the run's list and read its head, as the analyser will, so that a cold cache, a
// slow disk or a share has several requests in flight. The open file and its head are held for
// the run, which adopts them (see InputFile::adopt) instead of opening and reading the file
// again. Only files of the list, each at most once, never more than `distance` files ahead of the
// run, so that few files are held open at once; files the run passes without taking them are
// closed. Use from one thread.
class ReadAhead {
public:
    static constexpr std::size_t kDistance = 64;
    static constexpr std::size_t kThreads = kFilesInFlight;
    static constexpr std::size_t kHeadSize = quaverly::kHeadSize;

    // What is done with each file ahead, on one of the threads: the file opened for the run, or
    // nothing when there is none to hand over.
    using Opener = std::function<std::optional<OpenedAhead>(const std::string& path)>;
    // Opens the file as the analyser does and reads its first kHeadSize bytes.
    static std::optional<OpenedAhead> OpenAndReadHead(const std::string& path);

    explicit ReadAhead(std::size_t distance = kDistance, std::size_t threads = kThreads,
                       Opener opener = OpenAndReadHead);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // Reads ahead over `paths` from now on, the run being at `position` (which it reads
    // itself); drops the list before and closes what was held of it. Starts the threads when
    // they are not running.
    void follow(std::vector<std::string> paths, std::size_t position = 0);
    // The run has reached `position`: files past it, up to `distance` ahead, may be opened, and
    // the ones before it that are still held are closed.
    void reached(std::size_t position);
    // The file at `position` of the list, opened and read for `path`; nothing when it was not
    // begun, could not be opened, or the list names another file there. A file being opened
    // right now is waited for: opened again by the run, it would be opened twice. The caller
    // owns what it gets.
    [[nodiscard]] std::optional<OpenedAhead> take(std::size_t position, const std::string& path);
    // Files not begun are left alone; the opens under way end, the threads are joined and
    // every file still held is closed.
    void stop();

    // The threads running.
    [[nodiscard]] std::size_t threads() const { return threads_.size(); }

private:
    struct Held {
        std::size_t position = 0;
        OpenedAhead opened;
    };

    void work();
    void keep(std::size_t position, std::size_t generation, OpenedAhead opened);
    void closeHeld(std::size_t before);
    [[nodiscard]] bool mayRead() const;
    [[nodiscard]] std::size_t farthest() const { return position_ + distance_; }
    [[nodiscard]] std::optional<Held>& slot(std::size_t position) {
        return held_[position % held_.size()];
    }

    const std::size_t distance_;
    const std::size_t threadCount_;
    const Opener opener_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable opened_; // an open under way has ended
    std::vector<std::string> paths_; // guarded by mutex_, like the state below
    std::size_t generation_ = 0;     // counts the lists followed: opens for an older one are closed
    std::size_t position_ = 0;       // the file the run is at
    std::size_t next_ = 0;           // the next file to open ahead
    std::size_t idleThreads_ = 0;
    std::vector<std::size_t> opening_; // the positions being opened, for the list followed now
    bool stopping_ = false;
    std::vector<std::optional<Held>> held_; // one place for each file from the run's on
    std::vector<std::thread> threads_;
};

} // namespace quaverly
