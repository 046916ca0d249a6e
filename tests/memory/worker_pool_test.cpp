/*
 * Checks how a range is split into parts, how chunks are run over several threads and how a thread
 * count is chosen from the amount of work. The thread limit and the record of the most threads
 * used outlast a single test. So the tests that set a limit end by setting 0 again, and the test
 * of the record empties it before its first case.
 */
#include "memory/worker_pool.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "memory/pass_threads.h"

namespace bam::memory_detail {
namespace {

// The parts are walked in order, and next holds where the previous one ended, so a gap or an
// overlap fails at once. Empty parts are allowed: 7 items with grain 8 in 2 parts leave one part
// with everything and the other with nothing.
TEST(SplitRange, PartsCoverTheRangeOnceOnGrainBoundaries) {
    struct Case { size_t count, grain, parts; };
    const Case cases[] = {{0, 8, 3}, {1, 8, 1}, {1, 8, 4}, {7, 8, 2}, {64, 8, 8}, {1000, 8, 15}, {4099, 4, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " / " << c.parts);
        size_t next = 0;
        for (size_t part = 0; part < c.parts; ++part) {
            size_t begin, end;
            SplitRange(c.count, c.grain, part, c.parts, begin, end);
            EXPECT_EQ(begin, next);
            EXPECT_LE(begin, end);
            // Only an end equal to the count may lie off a grain boundary: 4099 with grain 4
            // leaves 3 items over.
            if (end != c.count) {
                EXPECT_EQ(end % c.grain, 0u);
            }
            next = end;
        }
        EXPECT_EQ(next, c.count);
    }
}

// Chunk k may run once published is greater than k. The job lives on the test's stack, so no
// thread may touch it after RunChunks has returned.
struct CountingJob {
    std::vector<std::atomic<int>> runs;
    std::atomic<size_t> published{0};
    explicit CountingJob(size_t chunks) : runs(chunks) {}
};

// A chunk waits until the lead has published it, so the job only ends if the helpers take
// chunks while the lead runs, or (without helpers) the lead runs first.
void CountChunk(void* context, size_t chunk) {
    CountingJob& job = *static_cast<CountingJob*>(context);
    while (job.published.load() <= chunk) std::this_thread::yield();
    job.runs[chunk].fetch_add(1);
}

void PublishAll(void* context) {
    CountingJob& job = *static_cast<CountingJob*>(context);
    for (size_t chunk = 0; chunk < job.runs.size(); ++chunk) job.published.store(chunk + 1);
}

TEST(RunChunks, EveryChunkRunsExactlyOnceAfterTheLeadPublishesIt) {
    for (int threads : {1, 2, 4, 16}) {
        for (size_t chunks : {size_t{1}, size_t{3}, size_t{50}}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, " << chunks << " chunks");
            for (int round = 0; round < 20; ++round) {
                CountingJob job(chunks);
                RunChunks(chunks, threads, CountChunk, &job, PublishAll);
                for (size_t chunk = 0; chunk < chunks; ++chunk) ASSERT_EQ(job.runs[chunk].load(), 1) << chunk;
            }
        }
    }
}

TEST(ThreadsFor, OnePerShareUpToTheLimit) {
    SetPassThreadCount(3);
    EXPECT_EQ(ThreadsFor(0, 100), 1);
    EXPECT_EQ(ThreadsFor(199, 100), 1);
    // The limit is read back instead of taken as 3, so the expectation also holds where fewer
    // threads are granted.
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
        // By its own threshold of 1 this call would ask for 20 threads; the minimum of 10 allows
        // two.
        EXPECT_EQ(ThreadsFor(20, 1), std::min(2, three));
    }
    EXPECT_EQ(ThreadsFor(1000, size_t{1} << 30), 1);
    EXPECT_EQ(ThreadsFor(1000, 1), three);
    SetPassThreadCount(0);
}

void Nothing(void*, size_t) {}

TEST(RunChunks, TellsTheMostThreadsAJobWasHandedTo) {
    // Each case runs its jobs, then reads the count once: the most over them, counted afresh.
    struct Case { std::vector<int> threads; size_t chunks; int most; };
    const int all = GetPassThreadCount();
    const Case cases[] = {
        {{1}, 10, 1},
        {{2}, 10, std::min(2, all)},
        {{2, 5, 3}, 10, std::min(5, all)},
        {{4}, 1, 1},          // one chunk runs on the calling thread
        {{1000}, 50, all},    // clamped to the limit
        {{}, 0, 1},           // nothing since the last reading
    };
    // Throws away what earlier jobs left in the record, which the first case would otherwise read
    // as its own.
    TakeMostThreadsOfAJob();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threads.size() << " jobs, " << c.chunks << " chunks");
        for (int threads : c.threads) RunChunks(c.chunks, threads, Nothing, nullptr);
        EXPECT_EQ(TakeMostThreadsOfAJob(), c.most);
    }
}

}  // namespace
}  // namespace bam::memory_detail
