#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace quaverly {

// For jobs that keep nothing from one index to the next.
struct NoJobContext {};

// Runs one job per index, 0 to count - 1, on a few threads ahead of a consumer, and hands the
// results back strictly in index order. A job fills one of `window` slots, and a slot is filled
// again only after the consumer has moved past it: however many indices there are, at most
// `window` results exist at once. With one thread none is started and next() runs the job itself,
// so one thread costs nothing over a plain loop.
//
// With `mostThreads` above `threads`, a thread whose jobs keep waiting (a cold cache, a slow disk
// or share) starts a few more, up to that many: more requests in flight then answer sooner, while a
// run whose jobs take no time pays for no thread it does not need.
//
// A Context is what a job keeps from one index to the next on the same thread (its buffers, say):
// each thread has one of its own, made when it starts and destroyed before it ends. A thread_local
// would not do: mingw-w64 frees a thread's storage before it runs the destructors of the
// thread_local objects in it.
template <typename Slot, typename Context = NoJobContext> class OrderedJobs {
    static constexpr bool kHasContext = !std::is_same_v<Context, NoJobContext>;

public:
    using Job = std::conditional_t<kHasContext,
                                   std::function<void(std::size_t index, Slot& slot, Context&)>,
                                   std::function<void(std::size_t index, Slot& slot)>>;

    OrderedJobs(std::size_t count, std::size_t threads, std::size_t window, Job job,
                std::size_t mostThreads = 0)
        : count_(count), job_(std::move(job)), slots_(std::max({window, threads, std::size_t{1}})),
          states_(slots_.size()) {
        if (threads > 1) {
            const std::size_t started = std::min(threads, count);
            pooled_ = started > 0;
            mostThreads_ = std::max(started, std::min(mostThreads, count));
            workers_.reserve(mostThreads_);
            // A thread may add another as soon as it runs.
            const std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < started; ++i) {
                workers_.emplace_back([this] { work(); });
            }
        }
    }

    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    // Jobs not yet begun are dropped; the running ones finish before the threads are joined.
    ~OrderedJobs() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        roomFreed_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    // The threads started so far: none for one thread, else one for each index at most.
    [[nodiscard]] std::size_t threads() const {
        const std::lock_guard lock(mutex_);
        return workers_.size();
    }

    // A job that takes longer than this waited for its storage: a warm file takes some tens of
    // microseconds, one from a cold disk some hundreds.
    static constexpr auto kSlowJob = std::chrono::microseconds(200);
    // One slow job may have been put aside by the scheduler; this many in a row were not.
    static constexpr std::size_t kSlowJobsBeforeGrowing = 2;
    // Storage that keeps one thread waiting keeps them all: a few at a time reach the most sooner
    // (on a cold disk here 64 in flight were reached some milliseconds earlier than one by one).
    static constexpr std::size_t kThreadsAddedAtOnce = 4;

    // The next index's slot once its job is done, valid until the next call. An exception that
    // the job threw is thrown here, in order. Calling it more than count times is an error.
    Slot& next() {
        if (!pooled_) {
            Slot& slot = slots_[consumed_ % slots_.size()];
            run(consumed_++, slot, callerContext_);
            return slot;
        }
        std::unique_lock lock(mutex_);
        const std::size_t index = consumed_++;
        if (index > 0) {
            states_[(index - 1) % slots_.size()] = State{}; // its slot may be filled again
        }
        // Waking a thread for every freed slot would cost more than it brings: idle threads are
        // woken once a quarter of the slots is free, and fill them at once. An awaited result not
        // even begun leaves every slot free.
        const std::size_t room = consumedBefore() + slots_.size() - claimed_;
        if (idleWorkers_ > 0 && claimed_ < count_ &&
            room >= std::max<std::size_t>(slots_.size() / 4, 1)) {
            roomFreed_.notify_all();
        }
        State& state = states_[index % slots_.size()];
        awaited_ = index;
        consumerWaits_ = true;
        resultReady_.wait(lock, [&state] { return state.done; });
        consumerWaits_ = false;
        if (state.failure) {
            std::rethrow_exception(std::exchange(state.failure, nullptr));
        }
        return slots_[index % slots_.size()];
    }

private:
    struct State {
        bool done = false;
        std::exception_ptr failure;
    };

    void run(std::size_t index, Slot& slot, Context& context) {
        if constexpr (kHasContext) {
            job_(index, slot, context);
        } else {
            job_(index, slot);
        }
    }

    void work() {
        Context context;
        std::size_t slowInARow = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            // A slot is free once the consumer has taken the result that last filled it.
            const auto mayStart = [this] {
                return stopping_ || claimed_ >= count_ ||
                       claimed_ < consumedBefore() + slots_.size();
            };
            ++idleWorkers_;
            roomFreed_.wait(lock, mayStart);
            --idleWorkers_;
            if (stopping_ || claimed_ >= count_) {
                return;
            }
            const std::size_t index = claimed_++;
            lock.unlock();
            std::exception_ptr failure;
            const auto started = std::chrono::steady_clock::now();
            try {
                run(index, slots_[index % slots_.size()], context);
            } catch (...) {
                failure = std::current_exception();
            }
            slowInARow = std::chrono::steady_clock::now() - started > kSlowJob ? slowInARow + 1 : 0;
            lock.lock();
            State& state = states_[index % slots_.size()];
            state.done = true;
            state.failure = std::move(failure);
            if (consumerWaits_ && index == awaited_) {
                resultReady_.notify_one();
            }
            if (slowInARow >= kSlowJobsBeforeGrowing && workers_.size() < mostThreads_ &&
                claimed_ < count_ && !stopping_) {
                // Started under the lock, so that the destructor never joins while one is added.
                for (std::size_t added = 0;
                     added < kThreadsAddedAtOnce && workers_.size() < mostThreads_; ++added) {
                    workers_.emplace_back([this] { work(); });
                }
                slowInARow = 0;
            }
        }
    }

    // The results the consumer is done with: all before the one it holds.
    [[nodiscard]] std::size_t consumedBefore() const { return consumed_ == 0 ? 0 : consumed_ - 1; }

    const std::size_t count_;
    const Job job_;
    std::vector<Slot> slots_;
    Context callerContext_;     // for the jobs next() runs itself, when no thread is started
    std::vector<State> states_; // guarded by mutex_, like every counter below
    mutable std::mutex mutex_;
    std::condition_variable roomFreed_;
    std::condition_variable resultReady_;
    std::size_t claimed_ = 0;  // the indices handed to a thread so far
    std::size_t consumed_ = 0; // the indices next() has returned so far
    std::size_t idleWorkers_ = 0;
    std::size_t awaited_ = 0; // the index the consumer waits for, while consumerWaits_
    bool consumerWaits_ = false;
    bool stopping_ = false;
    bool pooled_ = false; // else next() runs each job itself
    std::size_t mostThreads_ = 0;
    std::vector<std::thread> workers_; // reserved for mostThreads_: never moved while threads run
};

} // namespace quaverly
