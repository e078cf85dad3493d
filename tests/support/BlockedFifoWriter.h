#pragma once

#ifndef _WIN32

#include <atomic>
#include <string>
#include <thread>

namespace quaverly::testing {

// A FIFO with a writer blocked in open(), as a program that feeds one waits for its reader: any
// open of the FIFO for reading releases it. Made once the writer is seen waiting in the call.
class BlockedFifoWriter {
public:
    explicit BlockedFifoWriter(std::string fifo);
    BlockedFifoWriter(const BlockedFifoWriter&) = delete;
    BlockedFifoWriter& operator=(const BlockedFifoWriter&) = delete;
    // Releases the writer if nothing did.
    ~BlockedFifoWriter();

    // Whether the writer was found waiting and still waits: a writer released wakes on its
    // own thread, so it is given a moment to.
    [[nodiscard]] bool waiting() const;

private:
    std::string fifo_;
    std::atomic<bool> released_{false};
    std::atomic<int> thread_{0};
    bool waiting_ = false;
    std::thread writer_;
};

} // namespace quaverly::testing

#endif
