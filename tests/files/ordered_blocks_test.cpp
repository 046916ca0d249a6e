// Blocks made on helper threads are used in order, each exactly once, with bounded buffers.
#include "files/ordered_blocks.h"

#include "memory/pass_threads.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace bam::files {
namespace {

// Block b's text: its number, then b % 7 letters (blocks of different lengths).
char* MakeBlock(size_t block, char* out) {
    const std::string text = std::to_string(block).append(block % 7, 'x').append(";");
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

std::string Expected(size_t count) {
    std::string all;
    char buffer[64];
    for (size_t b = 0; b < count; ++b) all.append(buffer, MakeBlock(b, buffer));
    return all;
}

struct Case {
    size_t count;
    unsigned helpers;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.count << "_blocks_" << c.helpers << "_helpers"; }

class OrderedBlocks : public ::testing::TestWithParam<Case> {};

TEST_P(OrderedBlocks, UseEveryBlockOnceInOrder) {
    const auto [count, helpers] = GetParam();
    std::string used;
    const std::thread::id caller = std::this_thread::get_id();
    bool usedElsewhere = false;
    std::atomic<int> madeOnCaller{0};
    const BlocksEnd end = MakeBlocksInOrder(
        count, 64, helpers,
        [&](size_t block, char* out) {
            if (std::this_thread::get_id() == caller) ++madeOnCaller;
            if (block % 3 == 0) std::this_thread::yield();  // helpers finish out of order
            return MakeBlock(block, out);
        },
        [&](std::string_view text) {
            usedElsewhere = usedElsewhere || std::this_thread::get_id() != caller;
            used.append(text);
            return true;
        });
    EXPECT_EQ(end, BlocksEnd::Done);
    EXPECT_EQ(used, Expected(count));
    EXPECT_FALSE(usedElsewhere);
    EXPECT_EQ(madeOnCaller.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, OrderedBlocks,
                         ::testing::Values(Case{0, 3}, Case{1, 4}, Case{5, 8}, Case{1000, 1}, Case{1000, 3},
                                           Case{5000, 7}));

TEST(OrderedBlocksStop, AFalseFromUseStopsAfterThatBlock) {
    std::vector<size_t> lengths;
    std::atomic<size_t> made{0};
    const BlocksEnd end = MakeBlocksInOrder(
        10000, 64, 4,
        [&](size_t block, char* out) {
            ++made;
            return MakeBlock(block, out);
        },
        [&](std::string_view text) {
            lengths.push_back(text.size());
            return lengths.size() < 10;
        });
    EXPECT_EQ(end, BlocksEnd::Stopped);
    EXPECT_EQ(lengths.size(), 10u);
    // Two buffers per helper: the helpers cannot run far ahead of the blocks used.
    EXPECT_LE(made.load(), 10u + 2 * 4);
}

// The helpers come from the one worker pool: under a limit of one thread there is none, and
// nothing is made or used, so that the caller writes the blocks itself.
TEST(OrderedBlocksLimit, AThreadLimitOfOneStartsNothing) {
    SetPassThreadCount(1);
    std::atomic<size_t> made{0};
    size_t used = 0;
    const BlocksEnd end = MakeBlocksInOrder(
        100, 64, 4,
        [&](size_t block, char* out) {
            ++made;
            return MakeBlock(block, out);
        },
        [&](std::string_view) {
            ++used;
            return true;
        });
    SetPassThreadCount(0);
    EXPECT_EQ(end, BlocksEnd::NotStarted);
    EXPECT_EQ(made.load(), 0u);
    EXPECT_EQ(used, 0u);
}

// An exception from either side stops the blocks still to come and reaches the caller once
// every helper has left. What was used is the blocks in order: all those before a failing
// `use`, and never block 20 or later when making block 20 fails.
TEST(OrderedBlocksFailure, AnExceptionFromMakeOrUseReachesTheCaller) {
    for (const bool inMake : {true, false}) {
        std::string used;
        EXPECT_THROW(MakeBlocksInOrder(
                         1000, 64, 3,
                         [&](size_t block, char* out) {
                             if (inMake && block == 20) throw std::runtime_error("make");
                             return MakeBlock(block, out);
                         },
                         [&](std::string_view text) {
                             if (!inMake && used.size() >= Expected(20).size()) throw std::runtime_error("use");
                             used.append(text);
                             return true;
                         }),
                     std::runtime_error)
            << (inMake ? "make" : "use");
        if (inMake) {
            EXPECT_LE(used.size(), Expected(20).size());
            EXPECT_EQ(used, Expected(1000).substr(0, used.size()));
        } else {
            EXPECT_EQ(used, Expected(20));
        }
    }
}

}  // namespace
}  // namespace bam::files
