#pragma once
// Text made on helper threads and used in order on the calling thread: a large file is
// formatted by several threads while the calling thread writes what is ready, block after
// block, so that the file comes out exactly as one thread would write it.
//
// The helpers are the worker pool's (core/worker_pool.h), so its one thread limit bounds
// them. Memory stays bounded: there are two block buffers per
// helper, and a helper waits before it reuses a buffer until the calling thread has used the
// block in it.
#include <cstddef>
#include <functional>
#include <string_view>

namespace bam::files {

enum class BlocksEnd {
    Done,        // every block was used
    Stopped,     // `use` returned false; the blocks after that one were not used
    NotStarted,  // no helper thread could take part (a thread limit of 1, or the system
                 // refused to start one); no block was made or used
};

// Makes blocks 0 .. count-1 with make(block, out), which writes the block's text at `out`
// (at most `blockRoom` bytes) and returns its end, on at most `helpers` helper threads (at
// least 1, within the thread limit), and calls use(text) on the calling thread for each block
// in order. `make` runs on the helpers, several blocks at once; `use` never runs at the same
// time as itself. An exception from `make` or `use` stops the blocks still to come and is
// thrown again on the calling thread once every helper has left the job.
BlocksEnd MakeBlocksInOrder(size_t count, size_t blockRoom, unsigned helpers,
                            const std::function<char*(size_t block, char* out)>& make,
                            const std::function<bool(std::string_view text)>& use);

}  // namespace bam::files
