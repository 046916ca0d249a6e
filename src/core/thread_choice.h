#pragma once
// How many threads a kind of job takes, learnt from how its jobs have run on this machine.
//
// A job can stay on few threads (one per `busyMinimum` units of work: what pays even when the
// helpers come late, on a machine that other work keeps busy) or take many (one per
// `quietMinimum` units: what pays when the helpers come at once, and a job's share then fits
// in each core's own caches). Which one is faster depends on the machine and its load, so for
// every size of job (its work to within a factor of two) both are timed: at first each over a
// few jobs in a row, then the faster one runs (the many threads only when they take under 0.9
// of the few threads' time), its running figure following each job it runs (one job moving it
// by at most a few times, so that a moment when the machine stands still switches nothing),
// and every so often the other one is checked again in case the load has changed. A check
// that finds the other one still slower makes the next wait twice as long (up to 4096 jobs),
// and ends after its first job when that job is clearly slower, so that on a machine where it
// loses it costs almost nothing; one that finds it faster switches at once. Where both give
// the same number of threads (small jobs, a thread limit, the tests' override of the
// minimums) there is nothing to choose or time.
//
// The choice changes only how many threads share the job; which thread runs a chunk never
// changes what the chunk computes (worker_pool.h), so results do not depend on it. Safe to
// use from several threads at once.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace bam {

class ThreadChoice {
public:
    ThreadChoice(size_t quietMinimum, size_t busyMinimum);
    ThreadChoice(const ThreadChoice&) = delete;
    ThreadChoice& operator=(const ThreadChoice&) = delete;

    // The choice for one job: its number of threads, whether it is the many-thread setting,
    // whether it times the slower setting again (a check), and whether the two settings differ
    // at all (only then is its time to be recorded).
    struct Pick {
        int threads;
        bool quiet;
        bool check;
        bool timed;
    };
    Pick Choose(size_t work);
    // The time a job of `work` units took with `pick`.
    void Record(const Pick& pick, size_t work, double nanoseconds);

    // A job being timed: Threads() for it, and its time recorded when this goes.
    class Job {
    public:
        Job(ThreadChoice& choice, size_t work);
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        int Threads() const { return pick_.threads; }

    private:
        ThreadChoice& choice_;
        size_t work_;
        Pick pick_;
        std::chrono::steady_clock::time_point start_;
    };

private:
    struct Size {
        double perUnit[2] = {-1.0, -1.0};  // nanoseconds per unit, [busy, quiet]; < 0: not timed yet
        uint32_t countdown = 0;            // jobs before the slower setting is checked again
        uint32_t interval = 0;             // the wait before the last check
        int checking = 0;                  // the setting being checked, while checkLeft > 0
        uint32_t checkLeft = 0;            // jobs of the check still to be recorded
        double checkBest = -1.0;           // the fastest of them so far
    };

    size_t quietMinimum_;
    size_t busyMinimum_;
    std::mutex mutex_;
    Size sizes_[64];  // by the bit width of the work
};

}  // namespace bam
