#pragma once
// Text made on helper threads and used in order on the calling thread: a large file is
// formatted by several threads while the calling thread writes what is ready, block after
// block, so that the file comes out exactly as one thread would write it.
//
// Memory stays bounded: there are two block buffers per helper, and a helper waits before
// it reuses a buffer until the calling thread has used the block in it.
#include <cstddef>
#include <functional>
#include <string_view>

namespace bam::files {

enum class BlocksEnd {
    Done,        // every block was used
    Stopped,     // `use` returned false; the blocks after that one were not used
    NotStarted,  // the helper threads could not be started; no block was used
};

// Makes blocks 0 .. count-1 with make(block, out), which writes the block's text at `out`
// (at most `blockRoom` bytes) and returns its end, on `helpers` threads (at least 1), and
// calls use(text) on the calling thread for each block in order. `make` runs on the
// helpers, several blocks at once; `use` never runs at the same time as itself.
BlocksEnd MakeBlocksInOrder(size_t count, size_t blockRoom, unsigned helpers,
                            const std::function<char*(size_t block, char* out)>& make,
                            const std::function<bool(std::string_view text)>& use);

}  // namespace bam::files
