#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quaverly::testing {

// Long enough that only a fault reaches it, on the most loaded machine.
inline constexpr std::chrono::seconds kGenerousDeadline{60};

// Checks the condition again and again until it holds; false when the deadline came first.
// For conditions that nothing signals, such as another thread's counter or the open files.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition condition,
                             std::chrono::steady_clock::duration deadline = kGenerousDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Holds the threads that pass it until it is opened, so that a test decides when work under way
// may end.
class Gate {
public:
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    // Waits until the gate is open; false when the deadline came first.
    bool pass() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, kGenerousDeadline, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

} // namespace quaverly::testing
