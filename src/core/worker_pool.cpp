#include "core/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace bam {

using pool_detail::ChunkFunction;
using pool_detail::LeadFunction;

namespace {

// The cores this process may run on.
int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

constexpr int kMaxThreads = 64;

int DefaultThreadCount() {
    static const int cores = std::clamp(AvailableCores(), 1, kMaxThreads);
    return cores;
}

std::atomic<int> threadLimit{0};           // 0: the default
std::atomic<size_t> minWorkForTesting{0};  // 0: every caller's own threshold
std::atomic<int> mostThreadsOfAJob{1};

void NoteThreadsOfAJob(int threads) {
    int most = mostThreadsOfAJob.load(std::memory_order_relaxed);
    while (threads > most && !mostThreadsOfAJob.compare_exchange_weak(most, threads, std::memory_order_relaxed)) {
    }
}

// Before going to sleep a thread watches for a while for what it waits for: the passes of
// one step, the steps of a recall and the memories of one command come one right after the
// other, and a sleeping helper is slow to wake (on a virtual machine waking a dozen of them
// cost the caller 70-80 µs, and a helper that slept missed most of a short job). It watches
// closely at first, then lets any other thread that is ready run on its core between looks,
// so that a busy machine loses little to the watching.
constexpr auto kCloseWatchTime = std::chrono::microseconds(50);
constexpr auto kWatchTime = std::chrono::microseconds(1000);

template <typename Ready>
bool SpinUntil(Ready ready) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 32; ++i) {
            if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= kWatchTime) return ready();
        if (waited >= kCloseWatchTime) sched_yield();
    }
}

class WorkerPool {
public:
    static WorkerPool& Instance() {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    // With `callerTakesChunks` false the calling thread runs the lead alone and the helpers
    // take every chunk; then nothing runs, and false is returned, when no helper is available.
    bool Run(size_t chunkCount, int threads, ChunkFunction function, void* context, LeadFunction lead,
             bool callerTakesChunks = true) {
        std::lock_guard<std::mutex> job(jobMutex_);
        uint32_t tag;
        int slots;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Helpers busy with a task take no chunks: the job counts only the others.
            StartWorkers(threads - 1 + busy_);
            const int helpers = std::min(threads - 1, static_cast<int>(workers_.size()) - busy_);
            if (helpers <= 0) {
                lock.unlock();
                if (!callerTakesChunks) return false;
                RunAlone(chunkCount, function, context, lead);
                return true;
            }
            NoteThreadsOfAJob(helpers + 1);
            ++generation_;
            tag = static_cast<uint32_t>(generation_);
            slots = helpers + 1;
            // The places to join are closed (no place, the new tag) before the description
            // changes, and opened after it: a helper that took a place with the old tag read
            // the old description (see WorkLoop). Then the new generation, which the watching
            // helpers look for.
            joinable_.exchange(static_cast<uint64_t>(tag) << 32);
            function_.store(function, std::memory_order_relaxed);
            context_.store(context, std::memory_order_relaxed);
            chunkCount_.store(chunkCount, std::memory_order_relaxed);
            slots_.store(slots, std::memory_order_relaxed);
            ordered_.store(lead != nullptr, std::memory_order_relaxed);
            done_.store(0);
            for (int slot = 0; slot < slots; ++slot) slotNext_[slot].store(static_cast<uint64_t>(tag) << 32);
            joinable_.store(static_cast<uint64_t>(tag) << 32 | static_cast<uint32_t>(helpers));
            posted_.store(generation_);
        }
        wake_.notify_all();
        if (lead != nullptr) lead(context);
        if (callerTakesChunks) TakeChunks(tag, function, context, chunkCount, slots, 0);
        if (SpinUntil([&] { return done_.load() == chunkCount; })) return true;
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return done_.load() == chunkCount; });
        return true;
    }

    static void RunAlone(size_t chunkCount, ChunkFunction function, void* context, LeadFunction lead) {
        if (lead != nullptr) lead(context);
        for (size_t chunk = 0; chunk < chunkCount; ++chunk) function(context, chunk);
    }

    // Queues the task for the next free helper, starting one for it when the limit allows
    // (at most `limit` - 1 helpers run tasks; further tasks wait for one of them). False when
    // no helper exists and none can be started.
    bool Post(std::function<void()>& task, int limit) {
        std::lock_guard<std::mutex> lock(mutex_);
        StartWorkers(std::min(busy_ + static_cast<int>(tasks_.size()) + 1, limit - 1));
        if (workers_.empty()) return false;
        tasks_.push_back(std::move(task));
        wake_.notify_all();
        return true;
    }

private:
    WorkerPool() = default;

    // Claims and runs chunks of the job tagged `tag` until none is left: first those of its
    // own slot `home`, then those of the others in turn. The chunks are dealt out to the job's
    // slots in runs of consecutive chunks, the calling thread's slot 0 and helper i's slot i + 1
    // (when the job has that many), so that a thread takes the same chunks in every job of the
    // same shape while the helpers come at once, and finds their data in its own core's caches.
    // A job with a lead may have chunks that wait for the lead while the lead waits for the
    // chunks in order: there every thread starts at slot 0, so that the chunks are claimed in
    // ascending order. Each slot's claim counter holds the job's tag in its upper half, so a
    // helper that wakes up late, after its job has ended, claims nothing and never touches the
    // job's context.
    void TakeChunks(uint32_t tag, ChunkFunction function, void* context, size_t chunkCount, int slots, int home) {
        for (int step = 0; step < slots; ++step) {
            const int slot = (home + step) % slots;
            const size_t first = chunkCount * static_cast<size_t>(slot) / static_cast<size_t>(slots);
            const size_t count = chunkCount * static_cast<size_t>(slot + 1) / static_cast<size_t>(slots) - first;
            std::atomic<uint64_t>& next = slotNext_[slot];
            uint64_t claim = next.load();
            for (;;) {
                if (static_cast<uint32_t>(claim >> 32) != tag) return;  // the job is over
                const size_t index = static_cast<size_t>(claim & 0xFFFFFFFFu);
                if (index >= count) break;
                if (!next.compare_exchange_weak(claim, claim + 1)) continue;
                function(context, first + index);
                if (done_.fetch_add(1) + 1 == chunkCount) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    finished_.notify_one();
                }
                claim = next.load();
            }
        }
    }

    // Makes sure `wanted` helpers exist; keeps the ones it could start if the system refuses.
    // Called with mutex_ held.
    void StartWorkers(int wanted) {
        wanted = std::min(wanted, DefaultThreadCount() - 1);
        while (static_cast<int>(workers_.size()) < wanted) {
            // Jobs are posted only after this returns, so the helper waits for the next one.
            const uint64_t seen = generation_;
            const int index = static_cast<int>(workers_.size());
            try {
                workers_.emplace_back([this, seen, index] { WorkLoop(seen, index); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    // A job posted since the helper last looked comes before a task: the job has counted
    // this helper as free. `index` is the helper's place among the pool's threads.
    void WorkLoop(uint64_t seen, int index) {
        for (;;) {
            if (!SpinUntil([&] { return posted_.load() != seen; })) {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || posted_.load() != seen || !tasks_.empty(); });
                if (posted_.load() == seen) {
                    if (tasks_.empty()) return;  // stopping, with every task done
                    std::function<void()> task = std::move(tasks_.front());
                    tasks_.pop_front();
                    ++busy_;
                    lock.unlock();
                    task();
                    lock.lock();
                    --busy_;
                    continue;
                }
            }
            seen = posted_.load();
            const uint32_t tag = static_cast<uint32_t>(seen);
            // Joins without the lock, so that the helpers of a job never queue for it. The
            // helper reads the job's description, then takes a place from the job's count of
            // places, which carries the job's tag. The place is taken only if the count has
            // not changed since it was read before the description: the count is closed with
            // an exchange before every new description, so a helper that takes a place read
            // the description of that very job, and a helper late for a job takes no place of
            // the next. (Claims check the tag too, and once a job has ended none succeeds.)
            uint64_t places = joinable_.load();
            ChunkFunction function = nullptr;
            void* context = nullptr;
            size_t chunkCount = 0;
            int slots = 1;
            bool ordered = false;
            int left = 0;
            for (;;) {
                left = static_cast<uint32_t>(places >> 32) == tag ? static_cast<int>(places & 0xFFFFFFFFu) : 0;
                if (left == 0) break;  // that job is over, or has all its helpers
                function = function_.load(std::memory_order_relaxed);
                context = context_.load(std::memory_order_relaxed);
                chunkCount = chunkCount_.load(std::memory_order_relaxed);
                slots = std::clamp(slots_.load(std::memory_order_relaxed), 1, kMaxThreads);
                ordered = ordered_.load(std::memory_order_relaxed);
                if (joinable_.compare_exchange_weak(places, places - 1)) break;
            }
            if (left == 0) continue;
            // A helper past the job's slots has none of its own: it starts on one by the
            // order in which it came.
            const int home = ordered ? 0 : index + 1 < slots ? index + 1 : 1 + (left - 1) % std::max(slots - 1, 1);
            TakeChunks(tag, function, context, chunkCount, slots, home);
        }
    }

    std::mutex jobMutex_;  // one job at a time
    std::mutex mutex_;     // guards the helpers' sleep, the tasks and the count of helpers
    std::condition_variable wake_;
    std::condition_variable finished_;
    uint64_t generation_ = 0;          // the last job's, under mutex_
    std::atomic<uint64_t> posted_{0};  // generation_, for watching without the lock
    // The current job, written before posted_ and read by the helpers without the lock.
    std::atomic<ChunkFunction> function_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<size_t> chunkCount_{0};
    std::atomic<int> slots_{1};                    // its slots (its threads)
    std::atomic<bool> ordered_{false};             // its chunks go in ascending order
    std::atomic<uint64_t> joinable_{0};            // its tag << 32 | how many more helpers may join
    std::atomic<uint64_t> slotNext_[kMaxThreads];  // per slot: its tag << 32 | the next unclaimed chunk
    std::atomic<size_t> done_{0};                  // its chunks finished
    int busy_ = 0;                                 // helpers running a task
    std::deque<std::function<void()>> tasks_;      // tasks no helper has taken yet
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

void SetPassThreadCount(int count) { threadLimit.store(count > 0 ? count : 0); }

int GetPassThreadCount() {
    const int limit = threadLimit.load();
    const int cores = DefaultThreadCount();
    return limit > 0 ? std::min(limit, cores) : cores;
}

int ThreadsFor(size_t work, size_t minWorkPerThread) {
    const size_t forTesting = minWorkForTesting.load(std::memory_order_relaxed);
    if (forTesting > 0) minWorkPerThread = forTesting;
    const size_t byWork = minWorkPerThread > 0 ? work / minWorkPerThread : work;
    const size_t limit = static_cast<size_t>(GetPassThreadCount());
    return static_cast<int>(std::clamp<size_t>(byWork, 1, limit));
}

MinWorkPerThreadForTesting::MinWorkPerThreadForTesting(size_t minWorkPerThread) {
    minWorkForTesting.store(minWorkPerThread > 0 ? minWorkPerThread : 1);
}

MinWorkPerThreadForTesting::~MinWorkPerThreadForTesting() { minWorkForTesting.store(0); }

int TakeMostThreadsOfAJob() { return mostThreadsOfAJob.exchange(1); }

namespace pool_detail {

void RunChunks(size_t chunkCount, int threads, ChunkFunction function, void* context, LeadFunction lead) {
    threads = std::clamp(threads, 1, GetPassThreadCount());
    if (threads == 1 || (chunkCount <= 1 && lead == nullptr)) {
        WorkerPool::RunAlone(chunkCount, function, context, lead);
        return;
    }
    WorkerPool::Instance().Run(chunkCount, threads, function, context, lead);
}

bool RunChunksBesideLead(size_t chunkCount, int helpers, ChunkFunction function, void* context, LeadFunction lead) {
    const int threads = std::clamp(helpers + 1, 1, GetPassThreadCount());
    if (threads == 1) return false;
    if (chunkCount == 0) {
        lead(context);
        return true;
    }
    return WorkerPool::Instance().Run(chunkCount, threads, function, context, lead, false);
}

void StartPoolTask(std::function<void()> task) {
    const int limit = GetPassThreadCount();
    if (limit > 1 && WorkerPool::Instance().Post(task, limit)) return;
    task();
}

}  // namespace pool_detail

}  // namespace bam
