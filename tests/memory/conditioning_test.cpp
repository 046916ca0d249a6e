/*
 * Runs the normalisation and the noise over whole weight matrices and compares the result with a
 * plain serial calculation, in nearly every case bit for bit. The flow is the same throughout:
 * load the weights, run one operation with ScriptedDialogs to catch its messages, then read the
 * weights back in row-major order. Matrix shapes and thread limits vary, because the number of
 * threads must not change a single bit. Noise also depends on the shared generator, so the
 * expected draws come from a copy taken right after seeding.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/memory_contents.h"
#include "memory/messages.h"
#include "memory/pass_threads.h"
#include "memory/thread_limit.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::Contents;
using testing::ThreadLimit;

struct Shape {
    size_t rows, cols;
    int threads;  // the thread limit; 0 for the default
};

// After one case: a limit of 1 kept every sweep on the calling thread, and a memory of at
// least 64 shares of a test's work per thread went over every thread the limit allows.
void ExpectThreadsOf(const Shape& shape) {
    // Must be read while the case's ThreadLimit is still in scope. Shapes that fit neither branch
    // below, such as 1 x 7 with the default limit, are left unchecked.
    const int most = ThreadLimit::MostThreads();
    if (shape.threads == 1) {
        EXPECT_EQ(most, 1);
    } else if (shape.rows * shape.cols >= 64 * testing::kTestMinWorkPerThread) {
        EXPECT_EQ(most, GetPassThreadCount());
    }
}

std::vector<double> Weights(const AssociativeMemoryClass& memory) {
    std::vector<double> weights, buffer(memory.ColumnCount());
    for (size_t r = 0; r < memory.RowCount(); ++r) {
        // Values are copied out before the next round, because the buffer is used again for each
        // row.
        const double* row = memory.ReadWeightRow(int(r), buffer.data());
        weights.insert(weights.end(), row, row + memory.ColumnCount());
    }
    return weights;
}

// The four sweeps of the normalisation, one after the other, in row-major order.
std::vector<double> PlainNormalization(std::vector<double> w) {
    // Addition runs strictly from the first weight to the last. Floating-point sums depend on
    // their order, so adding partial sums instead could change the last bits of every result.
    double sum = 0.0;
    for (double x : w) sum = sum + x;
    const double offset = -sum / static_cast<double>(static_cast<int32_t>(w.size()));
    for (double& x : w) x = x + offset;
    // The start values are part of the result. If largest began at the first weight, equal
    // residues below zero would give a spread of 0, and the test with nine times 0.7 would no
    // longer see small negative weights.
    double smallest = 65535.0, largest = 0.0;
    for (double x : w) {
        if (x < smallest) smallest = x;
        if (x > largest) largest = x;
    }
    const double spread = largest - smallest;
    for (double& x : w) x = spread * x;
    return w;
}

struct NormalizationCase {
    const char* what;
    size_t rows, cols;
    std::vector<double> weights;
    std::vector<double> expected;
    double tolerance;  // 0: exact
};

TEST(Normalization, Examples) {
    // Two by two, traced: the sum is 10 and the offset -2.5, which gives -1.5, -0.5, 0.5, 1.5; the
    // spread is 3, and multiplying by it gives -4.5 to 4.5.
    const NormalizationCase cases[] = {
        {"one by one", 1, 1, {5}, {0}, 0},
        {"two by two", 2, 2, {1, 2, 3, 4}, {-4.5, -1.5, 1.5, 4.5}, 0},
        {"one by two", 1, 2, {0.2, 0.4}, {-0.02, 0.02}, 1e-15},
        {"equal and exactly representable", 2, 3, std::vector<double>(6, 0.75), std::vector<double>(6, 0.0), 0},
        {"negative weights", 1, 3, {-3, -2, -1}, {-2, 0, 2}, 0},
    };
    for (const NormalizationCase& c : cases) {
        SCOPED_TRACE(c.what);
        AssociativeMemoryClass memory;
        memory.Init();
        ASSERT_TRUE(memory.TakeMatrix(Contents(c.rows, c.cols, c.weights)));
        testing::ScriptedDialogs dialogs;
        memory.MatrixAssociativeMemoryNormalization(dialogs);
        EXPECT_TRUE(dialogs.log.empty());
        const std::vector<double> result = Weights(memory);
        ASSERT_EQ(result.size(), c.expected.size());
        for (size_t i = 0; i < result.size(); ++i) {
            // 0.2 and 0.4 have no exact binary form, so that case carries a tolerance. The other
            // examples stay exact through every step.
            if (c.tolerance == 0) {
                EXPECT_EQ(result[i], c.expected[i]) << i;
            } else {
                EXPECT_NEAR(result[i], c.expected[i], c.tolerance) << i;
            }
        }
    }
}

TEST(Normalization, EqualWeightsThatAreNotRepresentableBecomeTinyButNotZero) {
    // Nine times 0.7 centred leaves every weight a rounding residue below zero; the largest
    // stays at its start 0, so the spread is the size of that residue.
    AssociativeMemoryClass memory;
    memory.Init();
    ASSERT_TRUE(memory.TakeMatrix(Contents(3, 3, std::vector<double>(9, 0.7))));
    testing::ScriptedDialogs dialogs;
    memory.MatrixAssociativeMemoryNormalization(dialogs);
    const std::vector<double> result = Weights(memory);
    EXPECT_EQ(result, PlainNormalization(std::vector<double>(9, 0.7)));
    // The spread and the centred weights are both around 1e-16, so their product is near 1e-32.
    for (double w : result) {
        EXPECT_LT(w, 0.0);
        EXPECT_GT(w, -1e-30);
    }
}

TEST(Normalization, SameBitsAsTheFourPlainSweeps) {
    const Shape shapes[] = {{1, 7, 0}, {13, 17, 0}, {300, 1000, 0}, {1024, 1030, 1}, {700, 1500, 3}};
    RandomGenerator random(3);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols);
        ThreadLimit limit(shape.threads);
        std::vector<double> weights = testing::RandomValues(random, shape.rows * shape.cols, -3.0, 5.0);
        // Mixed magnitudes make the sum more sensitive to the order of additions, so a sweep that
        // adds in another order is more likely to show up.
        for (size_t i = 0; i < weights.size(); i += 5) weights[i] *= 1e-9;
        AssociativeMemoryClass memory;
        memory.Init();
        ASSERT_TRUE(memory.TakeMatrix(Contents(shape.rows, shape.cols, weights)));
        testing::ScriptedDialogs dialogs;
        memory.MatrixAssociativeMemoryNormalization(dialogs);
        const std::vector<double> expected = PlainNormalization(weights);
        const std::vector<double> result = Weights(memory);
        // Comparing bytes also tells 0.0 from -0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(result.data(), expected.data(), result.size() * sizeof(double)), 0);
        EXPECT_TRUE(dialogs.log.empty());
        ExpectThreadsOf(shape);
    }
}

TEST(Normalization, OverflowShowsTheMessageAndStopsWhereItIs) {
    const double big = 1.7e308;
    // Nothing is rolled back: weights handled before the overflow keep their new values, and the
    // one that overflows and those after it keep the value they had when that sweep began.
    struct Case {
        const char* what;
        std::vector<double> weights;
        std::vector<double> after;
    };
    // In the third case the second shift would give 1.7e308 + 3.4e307 = 2.04e308, past the largest
    // double of about 1.8e308. In the last, 2 * 2e160 = 4e160 fits but 1e160 * 2e160 = 2e320 does
    // not.
    const Case cases[] = {
        {"the sum overflows: nothing changes", {DBL_MAX, DBL_MAX}, {DBL_MAX, DBL_MAX}},
        {"a weight is infinite", {1.0, INFINITY}, {1.0, INFINITY}},
        // sum -1.7e308, offset 1.7e308 / 5: the second shift overflows.
        {"the shift overflows at the second weight",
         {-big, big, -big, big, -big},
         {-big + big / 5, big, -big, big, -big}},
        // sum 1e308, offset -1e308 / 3: the spread 2e308 overflows after the whole shift.
        {"the spread overflows", {1e308, -1e308, 1e308}, {1e308 + -1e308 / 3, -1e308 + -1e308 / 3, 1e308 + -1e308 / 3}},
        // sum 0, spread 2e160: the third product overflows.
        {"the scale overflows at the third weight", {2, -2, 1e160, -1e160}, {4e160, -4e160, 1e160, -1e160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssociativeMemoryClass memory;
        memory.Init();
        ASSERT_TRUE(memory.TakeMatrix(Contents(1, c.weights.size(), c.weights)));
        testing::ScriptedDialogs dialogs;
        memory.MatrixAssociativeMemoryNormalization(dialogs);
        // Exactly one message is expected, and the test must stop here if there is none, since
        // log[0] is read next.
        ASSERT_EQ(dialogs.log.size(), 1u);
        EXPECT_EQ(dialogs.log[0].kind, testing::RecordedDialog::Kind::Error);
        // The literal pins the wording; a comparison with the constant alone would still pass if
        // the text were changed.
        EXPECT_EQ(dialogs.log[0].text, "連想メモリが大きすぎるため、正規化できません。");
        EXPECT_EQ(dialogs.log[0].text, memory_messages::kTooLargeToNormalize);
        EXPECT_EQ(Weights(memory), c.after);
    }
}

TEST(Noise, MovesEveryWeightByLessThanHalfAHundredthInRowMajorDrawOrder) {
    const Shape shapes[] = {{37, 53, 0}, {1, 5, 0}, {800, 900, 0}, {900, 800, 2}, {700, 1001, 1}};
    RandomGenerator random(5);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols);
        ThreadLimit limit(shape.threads);
        const std::vector<double> before = testing::RandomValues(random, shape.rows * shape.cols, -2.0, 2.0);
        AssociativeMemoryClass memory;
        memory.Init();
        memory.SetInitialInputValue(3.0);  // the amplitude does not depend on it
        ASSERT_TRUE(memory.TakeMatrix(Contents(shape.rows, shape.cols, before)));
        SharedRandom().Seed(11);
        // Copied after seeding and before the noise, so both generators give the same sequence.
        RandomGenerator expected = SharedRandom();
        testing::ScriptedDialogs dialogs;
        memory.MatrixAssociativeMemoryAddNoise(dialogs);
        const std::vector<double> after = Weights(memory);
        for (size_t i = 0; i < after.size(); ++i) {
            // Weight i gets draw i, even when several threads share the work.
            const double q = static_cast<double>(expected.NextFloat());
            ASSERT_EQ(after[i], 0.01 * (q - 0.5) + before[i]) << i;
            // The bound is inclusive because rounding in the addition can land the difference on
            // 0.005 itself.
            ASSERT_LE(std::abs(after[i] - before[i]), 0.005) << i;
        }
        // Equal next draws show that the noise used up exactly one draw per weight.
        EXPECT_EQ(SharedRandom().NextFloat(), expected.NextFloat());
        ExpectThreadsOf(shape);
    }
}

TEST(Noise, OnZeroWeightsStaysInsideTheHalfOpenRange) {
    AssociativeMemoryClass memory;
    memory.Init();
    // With zero weights the stored value is the noise itself, with no rounding from an addition,
    // so the upper bound can be checked strictly.
    ASSERT_TRUE(memory.TakeMatrix(Contents(100, 100, std::vector<double>(10000, 0.0))));
    SharedRandom().Seed(12);
    testing::ScriptedDialogs dialogs;
    memory.MatrixAssociativeMemoryAddNoise(dialogs);
    double lowest = 1.0, highest = -1.0;
    for (double w : Weights(memory)) {
        lowest = std::min(lowest, w);
        highest = std::max(highest, w);
    }
    EXPECT_GE(lowest, -0.005);
    EXPECT_LT(highest, 0.005);
    // The strip from -0.005 to -0.0049 is 1% of the range, so about 100 of the 10000 draws should
    // fall there.
    EXPECT_LT(lowest, -0.0049);
    EXPECT_GT(highest, 0.0049);
}

}  // namespace
}  // namespace bam
