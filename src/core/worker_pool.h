#pragma once
// The program's one pool of helper threads: behind the passes, the energy and the conditioning
// of large memories, the loads and saves of large memory files, and the layout of the concept
// graph. Every piece of the program that works on several threads takes them from here, so the
// one thread limit below bounds them all.
//
// A job is a number of chunks with disjoint outputs. The calling thread and the helpers take
// chunks one at a time until none is left, so a helper that the system is slow to schedule
// delays nothing: its chunks are taken by the others. Which thread runs a chunk never changes
// what the chunk computes, so a job's results do not depend on the thread count. The helpers
// are started the first time a job needs them; after a job they watch for the next one for
// about a millisecond (so that the jobs of one step or one recall find them awake), then sleep.
// A job allocates nothing and returns when every chunk has finished.
//
// A task (PoolTask) is one piece of work that runs on a helper while the calling thread goes on,
// and gives back a value. While it runs, its helper takes no chunks of jobs.
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace bam {

// At most `count` threads, the calling thread included, for any job; 1 keeps all work (tasks
// too) on the calling thread, 0 or less restores the default (one per available core).
void SetPassThreadCount(int count);

// The current limit (at least 1).
int GetPassThreadCount();

// How many threads a job of `work` units should use: one per `minWorkPerThread` units, at
// most the thread limit, at least 1.
int ThreadsFor(size_t work, size_t minWorkPerThread);

// Runs fn(i) for every i in [0, count) on at most `threads` threads (the calling one included,
// clamped to the thread limit) and waits for all. Jobs from several calling threads run one
// after another.
template <typename Fn>
void ParallelFor(size_t count, int threads, Fn&& fn);

// The same with a lead: the calling thread first runs lead() while the helpers already take
// chunks, and takes chunks itself only afterwards. A chunk may wait for progress that the lead
// publishes; the lead must never wait for a chunk. Without helpers the lead runs first and
// then every chunk in order.
template <typename Fn, typename Lead>
void ParallelFor(size_t count, int threads, Fn&& fn, Lead&& lead);

// For a lead that waits for chunks (it uses, in order, what the chunks make): the calling
// thread runs only lead(), and at most `helpers` helper threads (clamped to the thread limit
// less the calling thread) take every chunk. The lead must wait until the chunks it needs have
// finished; chunks may wait for what the lead publishes. Returns false, having run nothing,
// when no helper can take part (a thread limit of 1, every helper busy with a task, or the
// system refuses to start a thread); the caller then does the work alone in its own way.
template <typename Fn, typename Lead>
bool ParallelForBesideLead(size_t count, int helpers, Fn&& fn, Lead&& lead);

// The value of `work()`, computed on a helper of the pool while the calling thread goes on.
// With a thread limit of 1, or when no helper can be had, the work runs at once on the calling
// thread, in the constructor. An exception thrown by the work comes out of Take. The
// destructor waits for the work to end.
template <typename T>
class PoolTask {
public:
    template <typename Work>
    explicit PoolTask(Work&& work);
    PoolTask(const PoolTask&) = delete;
    PoolTask& operator=(const PoolTask&) = delete;
    ~PoolTask() {
        if (result_.valid()) result_.wait();
    }

    // True once the work has ended, waiting at most `timeout` for it.
    bool WaitFor(std::chrono::milliseconds timeout) const {
        return result_.wait_for(timeout) == std::future_status::ready;
    }
    // The value; waits for it. Only once.
    T Take() { return result_.get(); }

private:
    std::future<T> result_;
};

// The bounds [begin, end) of part `part` of `parts` of the range [0, count), cut on
// multiples of `grain` so that neighbouring parts never share a block.
inline void SplitRange(size_t count, size_t grain, size_t part, size_t parts, size_t& begin, size_t& end) {
    const size_t blocks = (count + grain - 1) / grain;
    const size_t first = blocks * part / parts;
    const size_t last = blocks * (part + 1) / parts;
    begin = first * grain < count ? first * grain : count;
    end = last * grain < count ? last * grain : count;
}

// For tests only: while one lives, ThreadsFor counts every job's work against
// `minWorkPerThread` instead of the threshold its caller passes, so that the small memories of
// a test take the threaded paths whatever the thresholds are. One at a time.
class MinWorkPerThreadForTesting {
public:
    explicit MinWorkPerThreadForTesting(size_t minWorkPerThread);
    ~MinWorkPerThreadForTesting();
    MinWorkPerThreadForTesting(const MinWorkPerThreadForTesting&) = delete;
    MinWorkPerThreadForTesting& operator=(const MinWorkPerThreadForTesting&) = delete;
};

// The most threads, the calling thread included, that any job was handed to since the last
// call (at least 1), and starts counting again: a test reads it to know that it really ran a
// job on several threads.
int TakeMostThreadsOfAJob();

// ---- The templates, and the untyped calls they are built on.

namespace pool_detail {

// function(context, i) for every chunk, lead(context) for the lead: ParallelFor and
// ParallelForBesideLead pass their callables through these.
using ChunkFunction = void (*)(void* context, size_t chunk);
using LeadFunction = void (*)(void* context);
void RunChunks(size_t chunkCount, int threads, ChunkFunction function, void* context, LeadFunction lead = nullptr);
bool RunChunksBesideLead(size_t chunkCount, int helpers, ChunkFunction function, void* context, LeadFunction lead);

// Hands `task` to an idle helper, starting one when the limit allows; runs it at once on the
// calling thread when the limit is 1 or no helper can be had. PoolTask is built on it.
void StartPoolTask(std::function<void()> task);

template <typename Fn>
void CallChunk(void* context, size_t chunk) {
    (*static_cast<std::remove_reference_t<Fn>*>(context))(chunk);
}

template <typename Fn, typename Lead>
struct WithLead {
    Fn& fn;
    Lead& lead;
    static void Chunk(void* context, size_t chunk) { static_cast<WithLead*>(context)->fn(chunk); }
    static void RunLead(void* context) { static_cast<WithLead*>(context)->lead(); }
};

}  // namespace pool_detail

template <typename Fn>
void ParallelFor(size_t count, int threads, Fn&& fn) {
    pool_detail::RunChunks(count, threads, &pool_detail::CallChunk<Fn>,
                           const_cast<void*>(static_cast<const void*>(std::addressof(fn))));
}

template <typename Fn, typename Lead>
void ParallelFor(size_t count, int threads, Fn&& fn, Lead&& lead) {
    using Job = pool_detail::WithLead<std::remove_reference_t<Fn>, std::remove_reference_t<Lead>>;
    Job job{fn, lead};
    pool_detail::RunChunks(count, threads, &Job::Chunk, &job, &Job::RunLead);
}

template <typename Fn, typename Lead>
bool ParallelForBesideLead(size_t count, int helpers, Fn&& fn, Lead&& lead) {
    using Job = pool_detail::WithLead<std::remove_reference_t<Fn>, std::remove_reference_t<Lead>>;
    Job job{fn, lead};
    return pool_detail::RunChunksBesideLead(count, helpers, &Job::Chunk, &job, &Job::RunLead);
}

template <typename T>
template <typename Work>
PoolTask<T>::PoolTask(Work&& work) {
    auto task = std::make_shared<std::packaged_task<T()>>(std::forward<Work>(work));
    result_ = task->get_future();
    pool_detail::StartPoolTask([task] { (*task)(); });
}

}  // namespace bam
