#include "core/worker_pool.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(SplitRange, PartsCoverTheRangeOnceOnGrainBoundaries) {
    struct Case {
        size_t count, grain, parts;
    };
    const Case cases[] = {{0, 8, 3}, {1, 8, 1}, {1, 8, 4}, {7, 8, 2}, {64, 8, 8}, {1000, 8, 15}, {4099, 4, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " / " << c.parts);
        size_t next = 0;
        for (size_t part = 0; part < c.parts; ++part) {
            size_t begin, end;
            SplitRange(c.count, c.grain, part, c.parts, begin, end);
            EXPECT_EQ(begin, next);
            EXPECT_LE(begin, end);
            if (end != c.count) {
                EXPECT_EQ(end % c.grain, 0u);
            }
            next = end;
        }
        EXPECT_EQ(next, c.count);
    }
}

struct CountingJob {
    std::vector<std::atomic<int>> runs;
    std::atomic<size_t> published{0};
    explicit CountingJob(size_t chunks) : runs(chunks) {}
};

// A chunk waits until the lead has published it, so the job only ends if the helpers take
// chunks while the lead runs, or (without helpers) the lead runs first.
TEST(ParallelFor, EveryChunkRunsExactlyOnceAfterTheLeadPublishesIt) {
    for (int threads : {1, 2, 4, 16}) {
        for (size_t chunks : {size_t{1}, size_t{3}, size_t{50}}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << chunks << " chunks");
            for (int round = 0; round < 20; ++round) {
                CountingJob job(chunks);
                ParallelFor(
                    chunks, threads,
                    [&](size_t chunk) {
                        while (job.published.load() <= chunk) std::this_thread::yield();
                        job.runs[chunk].fetch_add(1);
                    },
                    [&] {
                        for (size_t chunk = 0; chunk < job.runs.size(); ++chunk) job.published.store(chunk + 1);
                    });
                for (size_t chunk = 0; chunk < chunks; ++chunk) ASSERT_EQ(job.runs[chunk].load(), 1) << chunk;
            }
        }
    }
}

TEST(ThreadsFor, OnePerShareUpToTheLimit) {
    SetPassThreadCount(3);
    EXPECT_EQ(ThreadsFor(0, 100), 1);
    EXPECT_EQ(ThreadsFor(199, 100), 1);
    EXPECT_EQ(ThreadsFor(200, 100), std::min(2, GetPassThreadCount()));
    EXPECT_EQ(ThreadsFor(100000, 100), GetPassThreadCount());
    SetPassThreadCount(1);
    EXPECT_EQ(ThreadsFor(100000, 100), 1);
    SetPassThreadCount(0);
}

TEST(ThreadsFor, ATestsMinimumStandsForEveryCallersThresholdWhileItLives) {
    SetPassThreadCount(3);
    const int three = GetPassThreadCount();
    {
        MinWorkPerThreadForTesting small(10);
        EXPECT_EQ(ThreadsFor(19, size_t{1} << 30), 1);
        EXPECT_EQ(ThreadsFor(20, size_t{1} << 30), std::min(2, three));
        EXPECT_EQ(ThreadsFor(20, 1), std::min(2, three));
    }
    EXPECT_EQ(ThreadsFor(1000, size_t{1} << 30), 1);
    EXPECT_EQ(ThreadsFor(1000, 1), three);
    SetPassThreadCount(0);
}

TEST(ParallelFor, TellsTheMostThreadsAJobWasHandedTo) {
    // Each case runs its jobs, then reads the count once: the most over them, counted afresh.
    struct Case {
        std::vector<int> threads;
        size_t chunks;
        int most;
    };
    const int all = GetPassThreadCount();
    const Case cases[] = {
        {{1}, 10, 1},      {{2}, 10, std::min(2, all)}, {{2, 5, 3}, 10, std::min(5, all)},
        {{4}, 1, 1},        // one chunk runs on the calling thread
        {{1000}, 50, all},  // clamped to the limit
        {{}, 0, 1},         // nothing since the last reading
    };
    TakeMostThreadsOfAJob();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threads.size() << " jobs, " << c.chunks << " chunks");
        for (int threads : c.threads) ParallelFor(c.chunks, threads, [](size_t) {});
        EXPECT_EQ(TakeMostThreadsOfAJob(), c.most);
    }
}

// The thread limit of one test, put back to the default when it ends.
class Limit {
public:
    explicit Limit(int count) { SetPassThreadCount(count); }
    ~Limit() { SetPassThreadCount(0); }
};

TEST(ParallelFor, EveryIndexRunsExactlyOnceWithOrWithoutALead) {
    for (int threads : {1, 2, 4}) {
        for (size_t count : {size_t{0}, size_t{1}, size_t{37}}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << count << " indices");
            std::vector<std::atomic<int>> runs(count);
            ParallelFor(count, threads, [&](size_t i) { runs[i].fetch_add(1); });
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;

            // Each index waits until the lead has published it.
            std::vector<std::atomic<int>> led(count);
            std::atomic<size_t> published{0};
            ParallelFor(
                count, threads,
                [&](size_t i) {
                    while (published.load() <= i) std::this_thread::yield();
                    led[i].fetch_add(1);
                },
                [&] { published.store(count); });
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(led[i].load(), 1) << i;
        }
    }
}

// Helpers join jobs without a lock, and a helper may still be looking at one job while the
// next is posted: thousands of short jobs of changing shapes, right after one another, must
// each run their own chunks exactly once, and nothing of another job's.
TEST(ParallelFor, ShortJobsOfChangingShapesEachRunOnlyTheirOwnChunks) {
    const int limit = GetPassThreadCount();
    if (limit < 2) GTEST_SKIP() << "one core";
    for (int job = 0; job < 20000; ++job) {
        const size_t count = 2 + static_cast<size_t>(job * 7) % 61;
        const int threads = 2 + job % (limit - 1);
        std::vector<std::atomic<int>> runs(count);
        std::atomic<int> strays{0};
        ParallelFor(count, threads, [&runs, &strays, count](size_t i) {
            if (i < count) {
                runs[i].fetch_add(1);
            } else {
                strays.fetch_add(1);
            }
        });
        ASSERT_EQ(strays.load(), 0) << "job " << job;
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "job " << job << ", chunk " << i;
    }
}

TEST(ParallelForBesideLead, HelpersMakeWhatTheLeadWaitsForOrNothingRuns) {
    for (int limit : {1, 2, 4}) {
        SCOPED_TRACE(::testing::Message() << "limit " << limit);
        const Limit threads(limit);
        constexpr size_t kCount = 20;
        std::vector<std::atomic<int>> made(kCount);
        std::atomic<size_t> done{0};
        std::thread::id leadThread;
        const bool ran = ParallelForBesideLead(
            kCount, limit - 1,
            [&](size_t i) {
                made[i].fetch_add(1);
                done.fetch_add(1);
            },
            [&] {
                leadThread = std::this_thread::get_id();
                while (done.load() < kCount) std::this_thread::yield();
            });
        EXPECT_EQ(ran, GetPassThreadCount() > 1);
        for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(made[i].load(), ran ? 1 : 0) << i;
        if (ran) {
            EXPECT_EQ(leadThread, std::this_thread::get_id());
        }
    }
}

TEST(PoolTask, GivesBackItsValueFromAHelperOrAtOnceOnALimitOfOne) {
    for (int limit : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "limit " << limit);
        const Limit threads(limit);
        PoolTask<std::thread::id> task([] { return std::this_thread::get_id(); });
        EXPECT_TRUE(task.WaitFor(std::chrono::seconds(10)));
        const std::thread::id ranOn = task.Take();
        if (GetPassThreadCount() == 1) {
            EXPECT_EQ(ranOn, std::this_thread::get_id());
        } else {
            EXPECT_NE(ranOn, std::this_thread::get_id());
        }
    }
    PoolTask<int> failing([]() -> int { throw std::runtime_error("layout failed"); });
    EXPECT_THROW(failing.Take(), std::runtime_error);
}

// A helper running a task takes no chunks: a job that needs helpers gets others, or is told
// that none can take part; it never waits for the busy one.
TEST(PoolTask, AJobBesideALeadNeverWaitsForAHelperBusyWithATask) {
    const Limit threads(2);
    if (GetPassThreadCount() < 2) GTEST_SKIP() << "one core";
    std::atomic<bool> started{false}, release{false};
    PoolTask<int> busy([&] {
        started.store(true);
        while (!release.load()) std::this_thread::yield();
        return 1;
    });
    while (!started.load()) std::this_thread::yield();

    constexpr size_t kCount = 8;
    std::atomic<size_t> done{0};
    size_t doneBeforeRelease = 0;
    const bool ran = ParallelForBesideLead(
        kCount, 1, [&](size_t) { done.fetch_add(1); },
        [&] {
            // Waits a while for the chunks; then frees the busy helper so that a pool that
            // handed them to it still ends, and the check below fails rather than hangs.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (done.load() < kCount && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            doneBeforeRelease = done.load();
            release.store(true);
            while (done.load() < kCount) std::this_thread::yield();
        });
    release.store(true);
    EXPECT_EQ(busy.Take(), 1);
    if (ran) {
        EXPECT_EQ(doneBeforeRelease, kCount);
    } else {
        EXPECT_EQ(done.load(), 0u);
    }
}

}  // namespace
}  // namespace bam
