#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quaverly {

// Warms the system's cache for the files a run is about to read, one after the other: a few
// threads open each file of the run's list ahead of the run and read its head, as the analyser
// will, so that the run's own reads find it ready and a cold cache, a slow disk or a share has
// several requests in flight. Only files of the list, each at most once, never more than
// `distance` files ahead of the run; nothing read is kept. Use from one thread.
class ReadAhead {
public:
    static constexpr std::size_t kDistance = 64;
    static constexpr std::size_t kThreads = 16;
    static constexpr std::size_t kHeadSize = 4096;

    // What is done with each file ahead, on one of the threads.
    using Reader = std::function<void(const std::string& path)>;
    // Opens the file as the analyser does and reads its first kHeadSize bytes.
    static void ReadHead(const std::string& path);

    explicit ReadAhead(std::size_t distance = kDistance, std::size_t threads = kThreads,
                       Reader reader = ReadHead);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead();

    // Reads ahead over `paths` from now on, the run being at `position` (which it reads
    // itself); drops the list before. Starts the threads when they are not running.
    void follow(std::vector<std::string> paths, std::size_t position = 0);
    // The run has reached `position`: files past it, up to `distance` ahead, may be read.
    void reached(std::size_t position);
    // Files not begun are left alone; the reads under way end and the threads are joined.
    void stop();

private:
    void work();
    [[nodiscard]] bool mayRead() const;
    [[nodiscard]] std::size_t farthest() const { return position_ + distance_; }

    const std::size_t distance_;
    const std::size_t threadCount_;
    const Reader reader_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> paths_; // guarded by mutex_, like the state below
    std::size_t position_ = 0;       // the file the run is at
    std::size_t next_ = 0;           // the next file to read ahead
    std::size_t idleThreads_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace quaverly
