#pragma once
// The memory layer's use of the program's one worker pool (core/worker_pool.h): the thresholds
// below which a job stays on the calling thread, the dense jobs' thread choice, and the pool's
// functions under the names the passes use. Internal to the memory layer; the public knob is
// pass_threads.h.
#include <cstddef>

#include "core/thread_choice.h"
#include "core/worker_pool.h"

namespace bam::memory_detail {

using bam::ThreadChoice;

// The few-thread setting of a dense pass or the energy: at least this many weights read per
// thread. On a busy machine a job handed to helpers can wait a millisecond or more for one of
// them, and a dense pass, bound by the memory's bandwidth, then gains from more threads only
// from 4096² on (bench_pass_sizes --threshold-sweep).
inline constexpr size_t kMinWeightsPerThread = size_t{1} << 22;
// When the helpers come at once, a dense pass pays from this many weights a thread on (1024²
// and 2048² then run two to three times faster on every core than on one: each thread's share
// stays in its own core's caches). Which of the two minimums a pass takes is learnt from how
// its jobs run (core/thread_choice.h).
inline constexpr size_t kQuietMinWeightsPerThread = size_t{1} << 16;

// The thread choice of one kind of dense job (a pass's direction, the energy), between the two
// minimums above.
class DenseThreadChoice : public ThreadChoice {
public:
    DenseThreadChoice() : ThreadChoice(kQuietMinWeightsPerThread, kMinWeightsPerThread) {}
};

// How many threads a job of `work` units should use: one per `minWorkPerThread` units, at
// most the thread limit, at least 1.
using bam::ThreadsFor;

using bam::MinWorkPerThreadForTesting;
using bam::ParallelFor;
using bam::SplitRange;
using bam::TakeMostThreadsOfAJob;

}  // namespace bam::memory_detail
