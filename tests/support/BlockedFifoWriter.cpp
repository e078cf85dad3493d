/*
 * Keeps a thread blocked in opening a FIFO for writing and tells whether it still is. The thread
 * publishes its id and its release through atomics, which the constructor polls until /proc shows
 * it in the call. The destructor frees a thread that is still blocked before joining it.
 */
#include "BlockedFifoWriter.h"

#ifndef _WIN32

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quaverly::testing {
namespace {

// Whether the thread sits in the system call that opens a file: /proc gives the number of the
// call a task waits in first.
bool WaitsInOpen(int thread) {
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    // A thread that is running has a word there instead of a number, so the read fails and the
    // answer is false.
    return call >> number && number == SYS_openat;
}

} // namespace

BlockedFifoWriter::BlockedFifoWriter(std::string fifo) : fifo_(std::move(fifo)) {
    if (::mkfifo(fifo_.c_str(), 0600) != 0) {
        // With no thread started, waiting() stays false and the destructor has nothing to join.
        return;
    }
    writer_ = std::thread([this] {
        thread_ = static_cast<int>(::gettid());
        const int descriptor = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
        released_ = true;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!released_ && std::chrono::steady_clock::now() < deadline) {
        if (thread_ != 0 && WaitsInOpen(thread_)) {
            waiting_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool BlockedFifoWriter::waiting() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (waiting_ && !released_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return waiting_ && !released_;
}

BlockedFifoWriter::~BlockedFifoWriter() {
    if (!writer_.joinable()) {
        return;
    }
    if (!released_) {
        // Without O_NONBLOCK this open could itself wait for a writer. The descriptor stays open
        // until after the join, so a thread that has not yet reached its open still finds a
        // reader.
        const int descriptor = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return;
    }
    writer_.join();
}

} // namespace quaverly::testing

#endif
