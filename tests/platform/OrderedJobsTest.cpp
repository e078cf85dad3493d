#include "OrderedJobs.h"

#include "Waiting.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace quaverly {
namespace {

struct Result {
    std::size_t index = 0;
    std::size_t square = 0;
};

void Square(std::size_t index, Result& slot) {
    slot.index = index;
    slot.square = index * index;
}

struct PoolCase {
    const char* name;
    std::size_t count;
    std::size_t threads;
    std::size_t window;
};

void PrintTo(const PoolCase& row, std::ostream* out) {
    *out << row.name;
}

class InOrder : public ::testing::TestWithParam<PoolCase> {};

// Every index comes back once, in order, with its own result, however the threads finish.
TEST_P(InOrder, EveryResultComesBackAtItsIndex) {
    const PoolCase& row = GetParam();
    OrderedJobs<Result> jobs(row.count, row.threads, row.window, Square);
    for (std::size_t i = 0; i < row.count; ++i) {
        const Result& result = jobs.next();
        ASSERT_EQ(result.index, i);
        ASSERT_EQ(result.square, i * i);
    }
}

INSTANTIATE_TEST_SUITE_P(OrderedJobs, InOrder,
                         ::testing::Values(PoolCase{"NoIndexAtAll", 0, 4, 8},
                                           PoolCase{"OneThreadRunsInline", 100, 1, 1},
                                           PoolCase{"OneIndexManyThreads", 1, 16, 64},
                                           PoolCase{"WindowOfOneSlotPerThread", 500, 4, 4},
                                           PoolCase{"ManyThreadsWideWindow", 2000, 16, 64},
                                           PoolCase{"WindowNarrowerThanTheThreads", 300, 8, 2},
                                           PoolCase{"ZeroWindowTakesOneSlot", 50, 1, 0}),
                         [](const ::testing::TestParamInfo<PoolCase>& info) {
                             return info.param.name;
                         });

// Started jobs, and the consumer's calls to next() so far; a job checks it is within the window.
struct Tracker {
    std::atomic<std::size_t> started{0};
    std::atomic<std::size_t> calls{0};
    std::atomic<bool> tooFarAhead{false};
};

TEST(OrderedJobs, RunsNoFurtherAheadThanTheWindow) {
    constexpr std::size_t kWindow = 8;
    Tracker tracker;
    OrderedJobs<Result> jobs(1000, 4, kWindow, [&tracker](std::size_t index, Result& slot) {
        // The consumer holds the result of call - 1: the window begins there.
        const std::size_t calls = tracker.calls.load();
        if (index >= (calls == 0 ? 0 : calls - 1) + kWindow) {
            tracker.tooFarAhead = true;
        }
        Square(index, slot);
        ++tracker.started;
    });
    for (std::size_t i = 0; i < 1000; ++i) {
        ++tracker.calls; // before the call, so that the check above can only be lenient
        ASSERT_EQ(jobs.next().index, i);
    }
    EXPECT_FALSE(tracker.tooFarAhead);
}

// Holding a result, the threads fill every other slot, and each result taken frees one: a job
// started past the window says so itself, whenever it starts. With a window this small every freed
// slot wakes a thread.
TEST(OrderedJobs, WaitsForTheConsumerOnceEverySlotIsFull) {
    constexpr std::size_t kWindow = 6;
    constexpr std::size_t kCount = 100;
    std::atomic<std::size_t> started{0};
    std::atomic<std::size_t> windowStart{0}; // the result the consumer holds or is about to take
    std::atomic<bool> tooFarAhead{false};
    OrderedJobs<Result> jobs(kCount, 3, kWindow, [&](std::size_t index, Result& slot) {
        if (index >= windowStart.load() + kWindow) {
            tooFarAhead = true;
        }
        Square(index, slot);
        ++started;
    });
    for (std::size_t i = 0; i < kCount; ++i) {
        windowStart = i; // before the call, so that the check above can only be lenient
        ASSERT_EQ(jobs.next().index, i);
        const std::size_t full = std::min(i + kWindow, kCount);
        ASSERT_TRUE(testing::WaitUntil([&] { return started.load() >= full; }))
            << "holding result " << i << ", only " << started.load() << " jobs started";
    }
    EXPECT_FALSE(tooFarAhead);
    EXPECT_EQ(started.load(), kCount);
}

TEST(OrderedJobs, ThrowsAJobsExceptionAtItsIndexAfterTheResultsBefore) {
    for (const std::size_t threads : {1U, 4U}) {
        OrderedJobs<Result> jobs(20, threads, 8, [](std::size_t index, Result& slot) {
            if (index == 7) {
                throw std::runtime_error("job 7 failed");
            }
            Square(index, slot);
        });
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(jobs.next().index, i) << threads << " threads";
        }
        EXPECT_THROW(static_cast<void>(jobs.next()), std::runtime_error) << threads << " threads";
        EXPECT_EQ(jobs.next().index, 8U) << threads << " threads";
    }
}

// Leaving the run with jobs under way: they finish before the threads are joined, and no job past
// the window of the last result taken is begun.
TEST(OrderedJobs, StopsWhenLeftMidRunWithoutStartingTheRest) {
    constexpr std::size_t kWindow = 8;
    constexpr std::size_t kThreads = 4;
    std::atomic<std::size_t> started{0};
    std::atomic<std::size_t> running{0};
    testing::Gate gate; // jobs from the fourth on wait here
    {
        OrderedJobs<Result> jobs(100000, kThreads, kWindow, [&](std::size_t index, Result& slot) {
            ++started;
            ++running;
            if (index >= 3) {
                EXPECT_TRUE(gate.pass());
            }
            Square(index, slot);
            --running;
        });
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(jobs.next().index, i);
        }
        ASSERT_TRUE(testing::WaitUntil([&] { return running.load() == kThreads; }))
            << "every thread is in a job that waits";
        gate.open();
    }
    EXPECT_EQ(running.load(), 0U) << "a job was still running after the threads were joined";
    EXPECT_LE(started.load(), 2 + kWindow);
}

// What a thread keeps between its jobs, and where it was made and destroyed.
struct ThreadContext {
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> destroyedElsewhere{0};

    ThreadContext() { ++alive; }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
    ~ThreadContext() {
        if (owner != std::this_thread::get_id()) {
            ++destroyedElsewhere;
        }
        --alive;
    }

    std::thread::id owner = std::this_thread::get_id();
    std::size_t jobsBefore = 0;
};

// Each thread's jobs share one context of the thread's own, which lives across them and is
// destroyed on that thread once it is done: what a job keeps there is freed, never leaked.
TEST(OrderedJobs, GivesEachThreadOneContextOfItsOwnForAllItsJobs) {
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(threads);
        std::atomic<std::size_t> reused{0};
        {
            OrderedJobs<Result, ThreadContext> jobs(
                300, threads, 8,
                [&reused](std::size_t index, Result& slot, ThreadContext& context) {
                    slot.index = index;
                    slot.square = context.owner == std::this_thread::get_id() ? 1 : 0;
                    reused += context.jobsBefore++ > 0 ? 1 : 0;
                });
            for (std::size_t i = 0; i < 300; ++i) {
                ASSERT_EQ(jobs.next().square, 1U) << "job " << i << " ran in another's context";
            }
        }
        EXPECT_EQ(ThreadContext::alive, 0);
        EXPECT_EQ(ThreadContext::destroyedElsewhere, 0);
        EXPECT_GE(reused.load(), 300 - threads);
    }
}

// A job that waits for its storage, as a file on a cold disk does: longer than a slow job, on
// the clock the jobs are timed by (a short sleep may end at once where the system sleeps in
// whole milliseconds).
void SlowSquare(std::size_t index, Result& slot) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start <= 2 * OrderedJobs<Result>::kSlowJob) {
        std::this_thread::yield();
    }
    Square(index, slot);
}

struct GrowthCase {
    const char* name;
    OrderedJobs<Result>::Job job;
    std::size_t count;
    std::size_t threads;
    std::size_t mostThreads;
    std::size_t threadsAtTheEnd;
};

void PrintTo(const GrowthCase& row, std::ostream* out) {
    *out << row.name;
}

class Growth : public ::testing::TestWithParam<GrowthCase> {};

// Threads are added only while the jobs keep them waiting, and never past the most asked for or
// the indices; the results still come back in order.
TEST_P(Growth, AddsThreadsOnlyForJobsThatWait) {
    const GrowthCase& row = GetParam();
    OrderedJobs<Result> jobs(row.count, row.threads, 8, row.job, row.mostThreads);
    EXPECT_EQ(jobs.threads(), row.threads > 1 ? std::min(row.threads, row.count) : 0U);
    for (std::size_t i = 0; i < row.count; ++i) {
        const Result& result = jobs.next();
        ASSERT_EQ(result.index, i);
        ASSERT_EQ(result.square, i * i);
    }
    EXPECT_EQ(jobs.threads(), row.threadsAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(
    OrderedJobs, Growth,
    ::testing::Values(GrowthCase{"SlowJobsAddThreadsUpToTheMost", SlowSquare, 40, 2, 4, 4},
                      GrowthCase{"SlowJobsAddSeveralAtOnceUpToTheMost", SlowSquare, 200, 2, 11, 11},
                      GrowthCase{"FastJobsAddNone", Square, 2000, 2, 4, 2},
                      GrowthCase{"NoMoreThanTheIndices", SlowSquare, 5, 2, 8, 5},
                      GrowthCase{"NoneWithoutAMostAboveTheStart", SlowSquare, 40, 2, 0, 2},
                      GrowthCase{"NoneOnTheCallersThread", SlowSquare, 10, 1, 4, 0}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

} // namespace
} // namespace quaverly
