/*
 * Checks the random generator through fixed seeds, so each run sees the same draws. Single draws
 * are tested for range and spread, and then serve as the reference for the rest: equal seeds, a
 * jump ahead and block draws must all continue the same sequence.
 */
#include "core/random.h"

#include <vector>

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(RandomGenerator, DrawsUniformFloatsInUnitInterval) {
    RandomGenerator generator(42);
    double sum = 0.0;
    float lowest = 1.0f, highest = 0.0f;
    constexpr int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        const float r = generator.NextFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        sum += r;
    }
    // The mean of 200000 uniform draws strays by about 0.29 / sqrt(200000) = 0.0006, so 0.01
    // leaves ample room while still catching a skewed generator.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(RandomGenerator, SameSeedRepeatsDifferentSeedsDiffer) {
    RandomGenerator a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 16; ++i) {
        const float x = a.NextFloat();
        EXPECT_EQ(x, b.NextFloat());
        differs |= x != c.NextFloat();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace bam

namespace bam {
namespace {

TEST(RandomGenerator, AdvanceSkipsExactlyThatManyDraws) {
    for (uint64_t skip : {0ULL, 1ULL, 2ULL, 7ULL, 1000ULL, 123457ULL}) {
        RandomGenerator stepped(99), jumped(99);
        for (uint64_t i = 0; i < skip; ++i) stepped.NextFloat();
        jumped.Advance(skip);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(stepped.NextFloat(), jumped.NextFloat()) << skip;
    }
}

}  // namespace
}  // namespace bam

namespace bam {
namespace {

TEST(RandomGenerator, BlocksOfDrawsAreTheDrawsOneByOne) {
    // Counts below, at and around the four lanes, one after the other from the same generator,
    // so that each block must also leave the generator where single draws would.
    RandomGenerator single(2024), blocks(2024);
    for (size_t count : {0, 1, 3, 4, 5, 8, 11, 64, 1001}) {
        // One element more than asked for: -1 can't be a draw, so it shows a block that writes
        // past its count.
        std::vector<float> drawn(count + 1, -1.0f);
        blocks.NextFloats(drawn.data(), count);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(drawn[i], single.NextFloat()) << count << " draws, draw " << i;
        EXPECT_EQ(drawn[count], -1.0f) << count;
    }
    // Both generators have now made 1097 draws, so this compares the 1098th.
    EXPECT_EQ(blocks.NextFloat(), single.NextFloat());
}

}  // namespace
}  // namespace bam
