/*
 * Pins the sigmoid, its inverse, the clamp to [-1, 1] and the random term as plain number
 * functions, then the hold step on a small loaded matrix. Expected values come from short tables
 * or from the formula written out in the test; in the second case the comparison is exact, so the
 * order of operations counts. Random terms draw from SharedRandom(), which is shared state, so a
 * test that needs known draws seeds it first.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/memory_contents.h"

namespace bam {
namespace {

using Memory = AssociativeMemoryClass;

TEST(Sigmoid, Table) {
    const std::pair<double, double> cases[] = {
        {0.0, 0.0},           {2.0, 0.761594156}, {-2.0, -0.761594156}, {1.0, 0.462117157},
        {-1.0, -0.462117157}, {0.5, 0.244918662}, {10.0, 0.999909204},  {-800.0, -1.0},
    };
    for (const auto& [x, y] : cases) EXPECT_NEAR(Memory::Sigmoid(x), y, 5e-10) << x;
}

TEST(Sigmoid, TwoRoundedStepsNotTanh) {
    // 2 * (1 / (1 + e^-x)) - 1 exactly, step by step.
    for (double x : {0.1, 0.3, -0.7, 1.25, 3.0, -5.5, 20.0}) {
        // tanh(x / 2) is the same function on paper but rounds differently, so switching to it can
        // break the exact comparison below.
        const double s = 1.0 / (1.0 + std::exp(-x));
        EXPECT_EQ(Memory::Sigmoid(x), 2.0 * s - 1.0) << x;
    }
}

TEST(Sigmoid, SaturatesToExactlyOneFromAbout36_74) {
    // e^-36.74 is about 1.107e-16, just under half the gap between 1 and the next double, so 1 +
    // e^-x rounds to 1. At 36.0 it is about 2.3e-16 and still counts.
    for (double x : {36.74, 37.0, 50.0, 700.0, 1e6}) EXPECT_EQ(Memory::Sigmoid(x), 1.0) << x;
    EXPECT_LT(Memory::Sigmoid(36.0), 1.0);
    // Far below, e^-x is infinite and the limit -1 comes out.
    EXPECT_EQ(Memory::Sigmoid(-1000.0), -1.0);
}

TEST(SigmoidInverse, Table) {
    const std::pair<double, double> cases[] = {
        {0.0, 0.0},
        {0.5, 1.098612289},
        {-0.5, -1.098612289},
        {0.9, 2.944438979},
    };
    for (const auto& [y, x] : cases) EXPECT_NEAR(Memory::SigmoidInverse(y), x, 5e-10) << y;
    for (double x : {1.5, -0.25, 4.0}) EXPECT_NEAR(Memory::SigmoidInverse(Memory::Sigmoid(x)), x, 1e-12) << x;
}

TEST(CutOff, Table) {
    const std::pair<double, double> cases[] = {
        {1.0000001, 1.0}, {1.0, 1.0},       {-3.0, -1.0}, {0.25, 0.25},
        {-1.0, -1.0},     {-0.999, -0.999}, {1e300, 1.0}, {0.0, 0.0},
    };
    for (const auto& [x, y] : cases) EXPECT_EQ(Memory::CutOff(x), y) << x;
}

TEST(RandomTerm, BoundsHalveWithTheRunCount) {
    struct Case {
        int16_t t;
        double initialInputValue;
        double bound;  // the term lies in [-bound, +bound)
    };
    // The bound is 0.01 * initialInputValue * 0.5 * 2^-t: for t = 1 and value 1 that is 0.005 / 2
    // = 0.0025.
    const Case cases[] = {
        {1, 1.0, 0.0025},
        {10, 1.0, 0.0000048828125},
        {1, 2.0, 0.005},
        {0, 1.0, 0.005},
    };
    SharedRandom().Seed(2024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        Memory memory;
        memory.Init();
        memory.SetInitialInputValue(c.initialInputValue);
        double lowest = 1.0, highest = -1.0;
        // Each outer hundredth checked below is 0.5% of the range, so about 100 of the 20000 draws
        // are expected there.
        for (int i = 0; i < 20000; ++i) {
            const double term = memory.RandomTerm(c.t);
            lowest = std::min(lowest, term);
            highest = std::max(highest, term);
        }
        EXPECT_GE(lowest, -c.bound);
        EXPECT_LT(highest, c.bound);
        // The draws spread over the whole range.
        EXPECT_LT(lowest, -0.99 * c.bound);
        EXPECT_GT(highest, 0.99 * c.bound);
    }
}

TEST(RandomTerm, IsTheFormulaOnOneDraw) {
    Memory memory;
    memory.Init();
    memory.SetInitialInputValue(0.7);
    SharedRandom().Seed(99);
    // The copy starts in the seeded state and advances one draw per round. A RandomTerm that drew
    // twice, or not at all, would put the two out of step by the second t.
    RandomGenerator copy = SharedRandom();
    for (int16_t t : {1, 3, 12}) {
        const double r = static_cast<double>(copy.NextFloat());
        EXPECT_EQ(memory.RandomTerm(t), ((0.01 * 0.7) * (r - 0.5)) * std::pow(2.0, -t)) << t;
    }
}

TEST(RandomTerm, VanishesForLargeRunCounts) {
    Memory memory;
    memory.Init();
    // 2^-1100 is below the smallest subnormal, 2^-1074, so the power is already 0.
    for (int16_t t : {1100, 32767}) EXPECT_EQ(std::abs(memory.RandomTerm(t)), 0.0) << t;
    // -(-32768) wraps to -32768 in 16 bits: 2^-32768 is 0 as well.
    EXPECT_EQ(std::abs(memory.RandomTerm(std::numeric_limits<int16_t>::min())), 0.0);
}

TEST(MatrixActivityHold, PutsBackNonZeroInitialInputs) {
    Memory memory;
    memory.Init();
    ASSERT_TRUE(memory.TakeMatrix(testing::Contents(3, 2, std::vector<double>(6, 1.0))));
    const double initialRow[] = {0.8, 0.0, -0.5};
    const double activityRow[] = {0.1, 0.3, 0.2};
    const double expectedRow[] = {0.8, 0.3, -0.5};
    for (int16_t i = 0; i < 3; ++i) {
        // The initial input must be set first, because setting it also overwrites the activity of
        // that row.
        memory.SetMatrixInitialInputRow(i, initialRow[i]);
        memory.SetMatrixOutputRow(i, activityRow[i]);
    }
    memory.SetMatrixInitialInputCol(1, 0.4);
    memory.SetMatrixOutputCol(0, -0.6);
    memory.SetMatrixOutputCol(1, 0.9);
    memory.MatrixActivityHold();
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(memory.GetMatrixOutputRow(i), expectedRow[i]) << i;
    EXPECT_EQ(memory.GetMatrixOutputCol(0), -0.6);
    EXPECT_EQ(memory.GetMatrixOutputCol(1), 0.4);
    // Row 1 has no initial input, so its activity 0.3 survives the hold and is not copied back
    // into the input.
    EXPECT_EQ(memory.GetMatrixInitialInputRow(1), 0.0);
}

}  // namespace
}  // namespace bam
