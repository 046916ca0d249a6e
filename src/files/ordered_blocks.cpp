#include "files/ordered_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "core/worker_pool.h"

namespace bam::files {

namespace {

// One buffer of the ring. Block b goes into buffer b % size once the block before it in that
// buffer (b - size) has been used.
struct Buffer {
    std::vector<char> text;
    size_t length = 0;
    size_t allowed = 0;  // the block that may be made into it next
    int64_t ready = -1;  // the block it holds, made and not yet used
};

// One job: the pool's helpers make the blocks (a chunk per block, claimed in order), and the
// calling thread, as the job's lead, uses them in order and hands each buffer back.
struct BlocksJob {
    size_t count;
    const std::function<char*(size_t block, char* out)>& make;
    const std::function<bool(std::string_view text)>& use;
    std::vector<Buffer> buffers;
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;           // no more block is made or used
    std::exception_ptr failure;  // the first exception of `make` or `use`
    BlocksEnd end = BlocksEnd::Done;

    void Stop(std::exception_ptr error) {
        {
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
            if (error && !failure) failure = error;
        }
        changed.notify_all();
    }
};

void MakeBlock(BlocksJob& job, size_t block) {
    Buffer& buffer = job.buffers[block % job.buffers.size()];
    {
        std::unique_lock<std::mutex> guard(job.lock);
        job.changed.wait(guard, [&] { return job.stop || buffer.allowed == block; });
        if (job.stop) return;
    }
    try {
        const char* const end = job.make(block, buffer.text.data());
        std::lock_guard<std::mutex> guard(job.lock);
        buffer.length = static_cast<size_t>(end - buffer.text.data());
        buffer.ready = static_cast<int64_t>(block);
    } catch (...) {
        job.Stop(std::current_exception());
        return;
    }
    job.changed.notify_all();
}

void UseBlocks(BlocksJob& job) {
    try {
        for (size_t block = 0; block < job.count; ++block) {
            Buffer& buffer = job.buffers[block % job.buffers.size()];
            {
                std::unique_lock<std::mutex> guard(job.lock);
                job.changed.wait(guard, [&] { return job.stop || buffer.ready == static_cast<int64_t>(block); });
                if (job.stop) return;
            }
            // The helpers never touch a buffer that is ready and not yet used.
            const bool goOn = job.use(std::string_view(buffer.text.data(), buffer.length));
            {
                std::lock_guard<std::mutex> guard(job.lock);
                buffer.ready = -1;
                buffer.allowed = block + job.buffers.size();
            }
            job.changed.notify_all();
            if (!goOn) {
                job.end = BlocksEnd::Stopped;
                job.Stop(nullptr);  // the helpers skip the blocks still to come
                return;
            }
        }
    } catch (...) {
        job.Stop(std::current_exception());  // no helper is left waiting when `use` throws
    }
}

}  // namespace

BlocksEnd MakeBlocksInOrder(size_t count, size_t blockRoom, unsigned helpers,
                            const std::function<char*(size_t block, char* out)>& make,
                            const std::function<bool(std::string_view text)>& use) {
    if (count == 0) return BlocksEnd::Done;
    helpers = helpers == 0 ? 1 : helpers;
    BlocksJob job{count, make, use, {}, {}, {}, false, nullptr, BlocksEnd::Done};
    job.buffers.resize(std::min<size_t>(count, size_t{2} * helpers));
    for (size_t i = 0; i < job.buffers.size(); ++i) {
        job.buffers[i].text.resize(blockRoom);
        job.buffers[i].allowed = i;
    }
    if (!ParallelForBesideLead(
            count, static_cast<int>(helpers), [&job](size_t block) { MakeBlock(job, block); },
            [&job] { UseBlocks(job); })) {
        return BlocksEnd::NotStarted;
    }
    if (job.failure) std::rethrow_exception(job.failure);
    return job.end;
}

}  // namespace bam::files
