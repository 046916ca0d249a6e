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
    2, 0, 0, -2,   //
    0, -2, 2, 0,   //
    2, 0, 0, -2,   //
    -2, 0, 0, 2,   //
    0, 2, -2, 0,   //
    -2, 0, 0, 2,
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
    EXPECT_EQ(memory.MatrixLearnCurrentPair(c.zeroAsMinusOne), 24u);  // every product is +1 or -1
    GiveInputs(memory, input(kX2), input(kY2));
    EXPECT_EQ(memory.MatrixLearnCurrentPair(c.zeroAsMinusOne), 24u);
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
    EXPECT_EQ(memory.MatrixLearnCurrentPair(false), 6u);
    const std::vector<double> expected = {
        1, 1, 0, 0,  0, 0, 0, 0,  1, 1, 0, 0,  0, 0, 0, 0,  1, 1, 0, 0,  0, 0, 0, 0,
    };
    EXPECT_EQ(AllWeights(memory), expected);
}

TEST(LearnCurrentPair, AddsToTheWeightsAlreadyThereUsingInitialInputsNotActivities) {
    AssociativeMemoryClass memory = Loaded(2, 2, {0.5, -0.25, 3, 0});
    GiveInputs(memory, {2, -1}, {0.5, 4});
    // Activities that differ from the initial inputs play no part.
    memory.SetMatrixOutputRow(0, 100);
    memory.SetMatrixOutputCol(1, -100);
    EXPECT_EQ(memory.MatrixLearnCurrentPair(true), 4u);
    EXPECT_EQ(AllWeights(memory), (std::vector<double>{0.5 + 1, -0.25 + 8, 3 - 0.5, 0 - 4}));
}

TEST(LearnCurrentPair, CountsOnlyTheWeightsWhoseValueChanged) {
    // Row 1 and column 1 have no input: their products are 0 and leave the weights alone,
    // also the -0 weight, which becomes +0 (the same value).
    AssociativeMemoryClass memory = Loaded(2, 2, {1, -0.0, -0.0, 7});
    GiveInputs(memory, {1, 0}, {2, 0});
    EXPECT_EQ(memory.MatrixLearnCurrentPair(false), 1u);
    EXPECT_EQ(AllWeights(memory), (std::vector<double>{3, 0, 0, 7}));

    // With the setting on, the same zeros count as -1 and every weight changes.
    EXPECT_EQ(memory.MatrixLearnCurrentPair(true), 4u);
    EXPECT_EQ(AllWeights(memory), (std::vector<double>{3 + 2, 0 - 1, 0 - 2, 7 + 1}));
}

TEST(LearnCurrentPair, DoesNothingOnAnEmptyObject) {
    AssociativeMemoryClass memory;
    memory.Init();
    EXPECT_EQ(memory.MatrixLearnCurrentPair(true), 0u);
    EXPECT_FALSE(memory.IsMatrixLoaded());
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
