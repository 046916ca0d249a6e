#include "files/ordered_blocks.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace bam::files {

namespace {

// One buffer of the ring. Block b goes into buffer b % size once the block before it in that
// buffer (b - size) has been used.
struct Buffer {
    std::vector<char> text;
    size_t length = 0;
    size_t allowed = 0;     // the block that may be made into it next
    int64_t ready = -1;     // the block it holds, made and not yet used
};

}  // namespace

BlocksEnd MakeBlocksInOrder(size_t count, size_t blockRoom, unsigned helpers,
                            const std::function<char*(size_t block, char* out)>& make,
                            const std::function<bool(std::string_view text)>& use) {
    if (count == 0) return BlocksEnd::Done;
    helpers = helpers == 0 ? 1 : helpers;
    std::vector<Buffer> buffers(std::min<size_t>(count, size_t{2} * helpers));
    for (size_t i = 0; i < buffers.size(); ++i) {
        buffers[i].text.resize(blockRoom);
        buffers[i].allowed = i;
    }
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<size_t> nextBlock{0};
    bool stop = false;

    auto helper = [&] {
        for (;;) {
            const size_t block = nextBlock.fetch_add(1);
            if (block >= count) return;
            Buffer& buffer = buffers[block % buffers.size()];
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [&] { return stop || buffer.allowed == block; });
                if (stop) return;
            }
            const char* const end = make(block, buffer.text.data());
            std::lock_guard<std::mutex> guard(lock);
            buffer.length = static_cast<size_t>(end - buffer.text.data());
            buffer.ready = static_cast<int64_t>(block);
            changed.notify_all();
        }
    };

    std::vector<std::thread> threads;
    try {
        for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(helper);
    } catch (const std::exception&) {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    if (threads.size() < helpers) {
        changed.notify_all();
        for (std::thread& thread : threads) thread.join();
        return BlocksEnd::NotStarted;
    }

    auto stopHelpers = [&] {
        {
            std::lock_guard<std::mutex> guard(lock);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& thread : threads) thread.join();
    };
    BlocksEnd end = BlocksEnd::Done;
    try {
        for (size_t block = 0; block < count; ++block) {
            Buffer& buffer = buffers[block % buffers.size()];
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [&] { return buffer.ready == static_cast<int64_t>(block); });
            }
            // The helpers never touch a buffer that is ready and not yet used.
            const bool goOn = use(std::string_view(buffer.text.data(), buffer.length));
            {
                std::lock_guard<std::mutex> guard(lock);
                buffer.ready = -1;
                buffer.allowed = block + buffers.size();
            }
            changed.notify_all();
            if (!goOn) {
                end = BlocksEnd::Stopped;
                break;
            }
        }
    } catch (...) {
        stopHelpers();  // no helper is left waiting when `use` throws
        throw;
    }
    stopHelpers();
    return end;
}

}  // namespace bam::files
