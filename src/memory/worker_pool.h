#pragma once
// The pool of helper threads behind the passes and the conditioning of large memories, and
// behind the file layer's loads and saves of large memory files: every piece of the program
// that works on several threads takes them from here, so the one limit of pass_threads.h
// bounds them all. Internal to the memory and file layers; the public knob is pass_threads.h.
//
// A job is a number of chunks with disjoint outputs. The calling thread and the helpers take
// chunks one at a time until none is left, so a helper that the system is slow to schedule
// delays nothing: its chunks are taken by the others. The helpers are started the first time
// a job needs them and then wait for the next job. A job allocates nothing and returns when
// every chunk has finished.
#include <cstddef>

namespace bam::memory_detail {

using ChunkFunction = void (*)(void* context, size_t chunk);
using LeadFunction = void (*)(void* context);

// Below this many weights read per thread, waking a helper costs more than it saves: a dense
// pass or energy hands each thread at least this many (see bench_memory's BM_StepBySize).
inline constexpr size_t kMinWeightsPerThread = size_t{1} << 17;

// How many threads a job of `work` units should use: one per `minWorkPerThread` units, at
// most the thread limit, at least 1.
int ThreadsFor(size_t work, size_t minWorkPerThread);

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

// Runs function(context, i) for every chunk i in [0, chunkCount) on at most `threads`
// threads (the calling one included, clamped to the thread limit) and waits for all.
// Jobs from several calling threads run one after another.
//
// With a `lead`, the calling thread first runs lead(context) while the helpers already take
// chunks, and takes chunks itself only afterwards. A chunk may wait for progress that the lead
// publishes; the lead must never wait for a chunk. Without helpers the lead runs first and
// then every chunk in order.
void RunChunks(size_t chunkCount, int threads, ChunkFunction function, void* context,
               LeadFunction lead = nullptr);

// For a lead that waits for chunks (it uses, in order, what the chunks make): the calling
// thread runs only lead(context), and at most `helpers` helper threads (clamped to the thread
// limit less the calling thread) take every chunk. The lead must wait until the chunks it
// needs have finished; chunks may wait for what the lead publishes. Returns false, having run
// nothing, when no helper can take part (a thread limit of 1, or the system refuses to start
// a thread); the caller then does the work alone in its own way.
bool RunChunksBesideLead(size_t chunkCount, int helpers, ChunkFunction function, void* context,
                         LeadFunction lead);

// The bounds [begin, end) of part `part` of `parts` of the range [0, count), cut on
// multiples of `grain` so that neighbouring parts never share a block.
inline void SplitRange(size_t count, size_t grain, size_t part, size_t parts, size_t& begin,
                       size_t& end) {
    const size_t blocks = (count + grain - 1) / grain;
    const size_t first = blocks * part / parts;
    const size_t last = blocks * (part + 1) / parts;
    begin = first * grain < count ? first * grain : count;
    end = last * grain < count ? last * grain : count;
}

}  // namespace bam::memory_detail
