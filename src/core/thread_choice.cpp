#include "core/thread_choice.h"

#include <algorithm>

#include "core/worker_pool.h"

namespace bam {

namespace {

constexpr uint32_t kFirstInterval = 16;
constexpr uint32_t kLongestInterval = 4096;
// A setting is timed over a few jobs in a row and judged by the fastest of them: the first job
// after a while on the other setting also pays for waking the helpers (or, the other way, finds
// the caches holding other threads' shares), which the jobs after it do not.
constexpr uint32_t kCheckJobs = 3;
// A check ends at once when a job of it takes more than this many times the other setting's
// figure: on a busy machine that is the common case, and the rest of the check would only cost.
constexpr double kClearlySlower = 2.0;
// The weight of a setting's running figure against the time of each new job that it runs.
constexpr double kKept = 0.75;
// A job counts as at most this many times the running figure: a virtual machine can stand
// still for milliseconds at a time (seen here: every thread of a 0.1 ms job held up 3 ms), and
// one such job must not switch the setting. A machine that really turns busy moves the figure
// over a few jobs.
constexpr double kMostPerJob = 4.0;
// The many threads are preferred only when they are clearly faster: near a tie the few threads
// run, which wakes no helpers and leaves every core's caches to its own work.
constexpr double kQuietMustBeBelow = 0.9;

bool QuietPreferred(double quietPerUnit, double busyPerUnit) { return quietPerUnit < kQuietMustBeBelow * busyPerUnit; }

size_t SizeOf(size_t work) { return work == 0 ? 0 : static_cast<size_t>(63 - __builtin_clzll(work)); }

}  // namespace

ThreadChoice::ThreadChoice(size_t quietMinimum, size_t busyMinimum)
    : quietMinimum_(quietMinimum), busyMinimum_(busyMinimum) {}

ThreadChoice::Pick ThreadChoice::Choose(size_t work) {
    const int quiet = ThreadsFor(work, quietMinimum_);
    const int busy = ThreadsFor(work, busyMinimum_);
    if (quiet == busy) return {busy, false, false, false};
    std::lock_guard<std::mutex> lock(mutex_);
    Size& size = sizes_[SizeOf(work)];
    if (size.checkLeft == 0) {
        // Not in a check: start one for a setting not timed yet (the many threads first) or
        // when the countdown is over, or run the faster setting.
        int next = -1;
        if (size.perUnit[1] < 0.0) {
            next = 1;
        } else if (size.perUnit[0] < 0.0) {
            next = 0;
        } else if (size.countdown == 0) {
            next = QuietPreferred(size.perUnit[1], size.perUnit[0]) ? 0 : 1;
        }
        if (next < 0) {
            --size.countdown;
            const bool useQuiet = QuietPreferred(size.perUnit[1], size.perUnit[0]);
            return {useQuiet ? quiet : busy, useQuiet, false, true};
        }
        size.checking = next;
        size.checkLeft = kCheckJobs;
        size.checkBest = -1.0;
    }
    const bool useQuiet = size.checking == 1;
    return {useQuiet ? quiet : busy, useQuiet, true, true};
}

void ThreadChoice::Record(const Pick& pick, size_t work, double nanoseconds) {
    if (!pick.timed || work == 0) return;
    const double perUnit = nanoseconds / static_cast<double>(work);
    std::lock_guard<std::mutex> lock(mutex_);
    Size& size = sizes_[SizeOf(work)];
    const int mine = pick.quiet ? 1 : 0;
    const double other = size.perUnit[1 - mine];
    if (!pick.check || size.checkLeft == 0 || size.checking != mine) {
        // A job of the faster setting (or of a check another thread has already ended).
        double& figure = size.perUnit[mine];
        if (figure >= 0.0) figure = kKept * figure + (1.0 - kKept) * std::min(perUnit, kMostPerJob * figure);
        return;
    }
    if (size.checkBest < 0.0 || perUnit < size.checkBest) size.checkBest = perUnit;
    --size.checkLeft;
    const bool clearlySlower = other >= 0.0 && perUnit > kClearlySlower * other;
    if (size.checkLeft > 0 && !clearlySlower) return;
    // The check is over: its fastest job is the setting's figure. If that setting is now the
    // preferred one, it takes over and the other one is checked soon; if not, the next check
    // waits twice as long as this one did. The first timing of either setting also starts the
    // countdown from its shortest wait.
    size.checkLeft = 0;
    const bool first = size.perUnit[mine] < 0.0;
    size.perUnit[mine] = size.checkBest;
    const bool wins =
        other < 0.0 || (pick.quiet ? QuietPreferred(size.checkBest, other) : !QuietPreferred(other, size.checkBest));
    size.interval = wins || first ? kFirstInterval : std::min(size.interval * 2, kLongestInterval);
    size.countdown = size.interval;
}

ThreadChoice::Job::Job(ThreadChoice& choice, size_t work) : choice_(choice), work_(work), pick_(choice.Choose(work)) {
    if (pick_.timed) start_ = std::chrono::steady_clock::now();
}

ThreadChoice::Job::~Job() {
    if (!pick_.timed) return;
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start_;
    choice_.Record(pick_, work_, elapsed.count());
}

}  // namespace bam
