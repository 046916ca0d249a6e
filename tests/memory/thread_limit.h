#pragma once
// The thread limit of one test case, put back to the default when the case ends.
//
// The program spreads a job over threads only when each thread gets enough work to pay for
// waking it, which the small memories of the tests never give. So while a limit other than 1
// holds, every job is counted against kTestMinWorkPerThread instead: a memory of a few
// thousand weights takes the same threaded paths as a large one, whatever thresholds the
// program uses. MostThreads() then tells how many threads the jobs since were handed to, so
// that a test can check it really ran on several.
#include <cstddef>
#include <optional>

#include "memory/pass_threads.h"
#include "memory/worker_pool.h"

namespace bam::testing {

// Work units (weights read, or a label's own work) per thread while a test's limit holds.
inline constexpr size_t kTestMinWorkPerThread = 4096;

class ThreadLimit {
public:
    explicit ThreadLimit(int count) {
        SetPassThreadCount(count);
        if (count != 1) small_.emplace(kTestMinWorkPerThread);
        memory_detail::TakeMostThreadsOfAJob();
    }
    ~ThreadLimit() { SetPassThreadCount(0); }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;

    // The most threads any job was handed to since the limit was set or since the last call.
    static int MostThreads() { return memory_detail::TakeMostThreadsOfAJob(); }

private:
    std::optional<memory_detail::MinWorkPerThreadForTesting> small_;
};

}  // namespace bam::testing
