// Learning the current inputs as a pair (the correlation rule w[i][j] += x[i] * y[j]) and
// the outer product it is built on.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "memory/associative_memory.h"
#include "memory/memory_contents.h"
#include "memory/outer_product.h"

namespace bam {
namespace {

using testing::Contents;
using Pattern = std::vector<double>;

// The textbook pairs and the weights they give together in an empty 6 x 4 memory.
const Pattern kX1 = {1, -1, 1, -1, 1, -1};
const Pattern kY1 = {1, 1, -1, -1};
const Pattern kX2 = {1, 1, 1, -1, -1, -1};
const Pattern kY2 = {1, -1, 1, -1};
const std::vector<double> kTwoPairs = {
    2,  0,  0,  -2,  //
    0,  -2, 2,  0,   //
    2,  0,  0,  -2,  //
    -2, 0,  0,  2,   //
    0,  2,  -2, 0,   //
    -2, 0,  0,  2,
};

// The same pairs as binary patterns (-1 written as 0).
Pattern Binary(const Pattern& bipolar) {
    Pattern out;
    for (double v : bipolar) out.push_back(v > 0 ? 1.0 : 0.0);
    return out;
}

AssociativeMemoryClass Loaded(size_t rows, size_t cols, std::vector<double> weights) {
    AssociativeMemoryClass memory;
    memory.Init();
    EXPECT_TRUE(memory.TakeMatrix(Contents(rows, cols, std::move(weights))));
    return memory;
}

// Learns the current pair with a port that asks nothing; how many weights changed.
size_t Learn(AssociativeMemoryClass& memory, bool zeroAsMinusOne) {
    SilentDialogs dialogs;
    return memory.MatrixLearnCurrentPair(dialogs, zeroAsMinusOne).changedWeights;
}

void GiveInputs(AssociativeMemoryClass& memory, const Pattern& x, const Pattern& y) {
    for (size_t i = 0; i < x.size(); ++i) memory.SetMatrixInitialInputRow(static_cast<int16_t>(i), x[i]);
    for (size_t j = 0; j < y.size(); ++j) memory.SetMatrixInitialInputCol(static_cast<int16_t>(j), y[j]);
}

std::vector<double> AllWeights(const AssociativeMemoryClass& memory) {
    std::vector<double> out, buffer(memory.ColumnCount());
    for (size_t r = 0; r < memory.RowCount(); ++r) {
        const double* row = memory.ReadWeightRow(static_cast<int>(r), buffer.data());
        out.insert(out.end(), row, row + memory.ColumnCount());
    }
    return out;
}

struct TextbookCase {
    const char* name;
    bool binary;
    bool zeroAsMinusOne;
};
void PrintTo(const TextbookCase& c, std::ostream* out) { *out << c.name; }

class TextbookPairs : public ::testing::TestWithParam<TextbookCase> {};

TEST_P(TextbookPairs, TwoPairsInAnEmptyMemoryGiveTheTextbookWeights) {
    const TextbookCase& c = GetParam();
    AssociativeMemoryClass memory = Loaded(6, 4, std::vector<double>(24, 0.0));
    const auto input = [&](const Pattern& p) { return c.binary ? Binary(p) : p; };

    GiveInputs(memory, input(kX1), input(kY1));
    EXPECT_EQ(Learn(memory, c.zeroAsMinusOne), 24u);  // every product is +1 or -1
    GiveInputs(memory, input(kX2), input(kY2));
    EXPECT_EQ(Learn(memory, c.zeroAsMinusOne), 24u);
    EXPECT_EQ(AllWeights(memory), kTwoPairs);
    // The inputs themselves stay as they were given (a binary 0 is not turned into -1).
    EXPECT_EQ(memory.GetMatrixInitialInputRow(3), input(kX2)[3]);
    EXPECT_EQ(memory.GetMatrixInitialInputCol(3), input(kY2)[3]);
}

INSTANTIATE_TEST_SUITE_P(Inputs, TextbookPairs,
                         ::testing::Values(TextbookCase{"Bipolar", false, false},
                                           TextbookCase{"BipolarWithZeroAsMinusOne", false, true},
                                           TextbookCase{"BinaryWithZeroAsMinusOne", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LearnCurrentPair, BinaryInputsWithoutTheSettingOnlyStrengthenTheOnes) {
    AssociativeMemoryClass memory = Loaded(6, 4, std::vector<double>(24, 0.0));
    GiveInputs(memory, Binary(kX1), Binary(kY1));  // rows 0, 2, 4 and columns 0, 1 are 1
    EXPECT_EQ(Learn(memory, false), 6u);
    const std::vector<double> expected = {
        1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(AllWeights(memory), expected);
}

TEST(LearnCurrentPair, AddsToTheWeightsAlreadyThereUsingInitialInputsNotActivities) {
    AssociativeMemoryClass memory = Loaded(2, 2, {0.5, -0.25, 3, 0});
    GiveInputs(memory, {2, -1}, {0.5, 4});
    // Activities that differ from the initial inputs play no part.
    memory.SetMatrixOutputRow(0, 100);
    memory.SetMatrixOutputCol(1, -100);
    EXPECT_EQ(Learn(memory, true), 4u);
    EXPECT_EQ(AllWeights(memory), (std::vector<double>{0.5 + 1, -0.25 + 8, 3 - 0.5, 0 - 4}));
}

TEST(LearnCurrentPair, CountsOnlyTheWeightsWhoseValueChanged) {
    // Row 1 and column 1 have no input: their products are 0 and leave the weights alone,
    // also the -0 weight, which becomes +0 (the same value).
    AssociativeMemoryClass memory = Loaded(2, 2, {1, -0.0, -0.0, 7});
    GiveInputs(memory, {1, 0}, {2, 0});
    EXPECT_EQ(Learn(memory, false), 1u);
    EXPECT_EQ(AllWeights(memory), (std::vector<double>{3, 0, 0, 7}));

    // With the setting on, the same zeros count as -1 and every weight changes.
    EXPECT_EQ(Learn(memory, true), 4u);
    EXPECT_EQ(AllWeights(memory), (std::vector<double>{3 + 2, 0 - 1, 0 - 2, 7 + 1}));
}

TEST(LearnCurrentPair, DoesNothingOnAnEmptyObject) {
    AssociativeMemoryClass memory;
    memory.Init();
    EXPECT_EQ(Learn(memory, true), 0u);
    EXPECT_FALSE(memory.IsMatrixLoaded());
}

// A side with no input that is not 0 leaves the memory as it is, whatever the setting: with
// 0 counted as -1 it would otherwise get +1 or -1 on every weight.
TEST(LearnCurrentPair, AMemoryWithoutInputOnASideIsLeftAsItIs) {
    struct Case {
        const char* what;
        Pattern x, y;
        LearnOutcome outcome;
    };
    const Case cases[] = {
        {"no input at all", {0, 0}, {0, 0, 0}, LearnOutcome::NoInput},
        {"rows only", {1, 0}, {0, -0.0, 0}, LearnOutcome::NoInput},
        {"columns only", {0, 0}, {0, 0.5, 0}, LearnOutcome::NoInput},
        {"both sides", {0, 1}, {0, 0, -1}, LearnOutcome::Learnt},
    };
    const std::vector<double> loaded = {0.5, -0.25, 3, 0, 1, 2};
    for (const Case& c : cases) {
        for (const bool zeroAsMinusOne : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.what << (zeroAsMinusOne ? ", 0 as -1" : ""));
            AssociativeMemoryClass memory = Loaded(2, 3, loaded);
            GiveInputs(memory, c.x, c.y);
            SilentDialogs dialogs;
            const PairLearning result = memory.MatrixLearnCurrentPair(dialogs, zeroAsMinusOne);
            EXPECT_EQ(result.outcome, c.outcome);
            if (c.outcome == LearnOutcome::NoInput) {
                EXPECT_EQ(result.changedWeights, 0u);
                EXPECT_EQ(AllWeights(memory), loaded);
            } else {
                EXPECT_EQ(result.changedWeights, zeroAsMinusOne ? 6u : 1u);
            }
        }
    }
}

// A port whose progress asks to cancel from the first report on.
class CancellingDialogs : public SilentDialogs {
public:
    bool ProgressCancelled(double) override {
        ++reports;
        return true;
    }
    void ProgressDone() override { ++done; }
    int reports = 0;
    int done = 0;
};

// A large memory reports its progress; a cancel leaves a memory that learns into new weights
// (compressed, or turned dense) exactly as it was, stops a dense one half way, and is not
// taken when the caller cannot put the weights back.
TEST(LearnCurrentPair, ALargeMemoryShowsProgressAndACancelLeavesItAsItWas) {
    const size_t n = 4100;  // 16.8 million weights
    struct Case {
        const char* what;
        bool dense;
        bool zeroAsMinusOne;  // with it the compressed memory must turn dense
        bool mayCancel;
        LearnOutcome outcome;
    };
    const Case cases[] = {
        {"compressed, staying compressed", false, false, true, LearnOutcome::Cancelled},
        {"compressed, turning dense", false, true, true, LearnOutcome::Cancelled},
        {"dense", true, true, true, LearnOutcome::Cancelled},
        {"dense, no cancel taken", true, true, false, LearnOutcome::Learnt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> weights(n * n, c.dense ? 0.25 : 0.0);
        for (size_t i = 0; i < n; ++i) weights[i * n + i] = 1.0;
        AssociativeMemoryClass memory = Loaded(n, n, weights);
        ASSERT_EQ(memory.IsSparse(), !c.dense);
        memory.SetMatrixInitialInputRow(3, 1.0);
        memory.SetMatrixInitialInputCol(5, 2.0);
        CancellingDialogs dialogs;
        const PairLearning result = memory.MatrixLearnCurrentPair(dialogs, c.zeroAsMinusOne, c.mayCancel);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_GE(dialogs.reports, 1);
        EXPECT_EQ(dialogs.done, 1);
        EXPECT_EQ(memory.IsSparse(), !c.dense);
        if (!c.dense) {
            EXPECT_EQ(AllWeights(memory), weights);  // every weight as it was
        } else if (c.mayCancel) {
            EXPECT_EQ(memory.GetMatrixAssociativeMemory(0, 0), 1.0 + 1.0);          // the first rows learnt
            EXPECT_EQ(memory.GetMatrixAssociativeMemory(int16_t(n - 1), 0), 0.25);  // the last did not
        } else {
            EXPECT_EQ(dialogs.reports, static_cast<int>(n / 64));  // every report, none taken
            EXPECT_EQ(memory.GetMatrixAssociativeMemory(int16_t(n - 1), 0), 0.25 + 1.0);
            EXPECT_EQ(result.changedWeights, n * n);
        }
    }
}

TEST(OuterProduct, MultipliesThenAddsInTwoRoundedSteps) {
    // 0.1 * 0.7 rounded, then added: a fused multiply-add would round once and differ.
    const double x = 0.1, y = 0.7, w = -0.07;
    std::vector<double> weights = {w};
    AddOuterProduct(weights.data(), std::vector<double>{x}, std::vector<double>{y});
    const double product = x * y;
    EXPECT_EQ(std::bit_cast<uint64_t>(weights[0]), std::bit_cast<uint64_t>(w + product));
    EXPECT_NE(weights[0], std::fma(x, y, w));
}

TEST(OuterProduct, ANanThatStaysNanIsNotAChange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> weights = {nan, 1};
    EXPECT_EQ(AddOuterProduct(weights.data(), std::vector<double>{1}, std::vector<double>{1, nan}), 1u);
    EXPECT_TRUE(std::isnan(weights[0]));
    EXPECT_TRUE(std::isnan(weights[1]));  // 1 + NaN: a change
}

TEST(LearningInputs, ZeroOfEitherSignBecomesMinusOneOnlyWithTheSetting) {
    const std::vector<double> inputs = {0.0, -0.0, 1, -1, 0.5, 1e-300};
    EXPECT_EQ(LearningInputs(inputs, true), (std::vector<double>{-1, -1, 1, -1, 0.5, 1e-300}));
    const std::vector<double> kept = LearningInputs(inputs, false);
    EXPECT_EQ(kept, inputs);
    EXPECT_TRUE(std::signbit(kept[1]));
}

}  // namespace
}  // namespace bam
