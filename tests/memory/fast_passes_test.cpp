// The passes against the plain loops of reference_passes.h, bit for bit: every shape, pass,
// activation, filter and random-term setting must give exactly the same activities and
// leave the shared generator at exactly the same place.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/memory_contents.h"
#include "memory/pass_threads.h"
#include "memory/reference_passes.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ReferenceMemory;

enum class Pass { RowToCol, ColToRow, Bidirection, Hopfield };
const char* const kPassNames[] = {"row to column", "column to row", "bidirectional", "Hopfield"};

struct Shape {
    size_t rows, cols;
    int threads;  // the thread limit; 0 for the default
};

// Restores the default thread limit when a test ends.
struct ThreadLimit {
    explicit ThreadLimit(int count) { SetPassThreadCount(count); }
    ~ThreadLimit() { SetPassThreadCount(0); }
};

// Weights of very different sizes, so that any change in the order of the additions shows.
std::vector<double> MixedWeights(RandomGenerator& random, size_t count) {
    std::vector<double> weights(count);
    for (double& w : weights) {
        const double mantissa = static_cast<double>(random.NextFloat()) - 0.5;
        const int exponent = static_cast<int>(random.NextFloat() * 24.0f) - 12;
        w = std::ldexp(mantissa, exponent);
    }
    return weights;
}

std::vector<double> Activities(const AssociativeMemoryClass& memory, bool rows) {
    std::vector<double> values(rows ? memory.RowCount() : memory.ColumnCount());
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = rows ? memory.GetMatrixOutputRow(int16_t(i)) : memory.GetMatrixOutputCol(int16_t(i));
    }
    return values;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Loads the same weights into both and gives both the same inputs and activities.
class FastPasses : public ::testing::Test {
protected:
    void Load(size_t rows, size_t cols, std::vector<double> weights) {
        memory_.Init();
        memory_.SetInitialInputValue(0.7);
        ASSERT_TRUE(memory_.TakeMatrix(testing::Contents(rows, cols, weights)));
        reference_ = std::make_unique<ReferenceMemory>(rows, cols, std::move(weights));
        reference_->initialInputValue = 0.7;
        RandomGenerator random(rows * 31 + cols);
        initialRow_ = testing::RandomValues(random, rows, -1.0, 1.0);
        initialCol_ = testing::RandomValues(random, cols, -1.0, 1.0);
        for (size_t i = 0; i < rows; i += 2) initialRow_[i] = 0.0;
        for (size_t i = 1; i < cols; i += 3) initialCol_[i] = 0.0;
        activityRow_ = testing::RandomValues(random, rows, -1.0, 1.0);
        activityCol_ = testing::RandomValues(random, cols, -1.0, 1.0);
    }

    void ResetState() {
        for (size_t i = 0; i < initialRow_.size(); ++i) {
            memory_.SetMatrixInitialInputRow(int16_t(i), initialRow_[i]);
            memory_.SetMatrixOutputRow(int16_t(i), activityRow_[i]);
        }
        for (size_t i = 0; i < initialCol_.size(); ++i) {
            memory_.SetMatrixInitialInputCol(int16_t(i), initialCol_[i]);
            memory_.SetMatrixOutputCol(int16_t(i), activityCol_[i]);
        }
        reference_->initialInputRow = initialRow_;
        reference_->outputRow = activityRow_;
        reference_->initialInputCol = initialCol_;
        reference_->outputCol = activityCol_;
    }

    // Two steps of one pass (run counts t and t + 1) on both sides, from the same state and
    // the same seed; then the activities and the generator's next draw are compared.
    void Compare(Pass pass, bool sigmoid, bool filter, bool randomTerm) {
        SCOPED_TRACE(::testing::Message() << kPassNames[int(pass)] << (sigmoid ? ", sigmoid" : ", cut-off")
                                          << (filter ? ", filter" : "") << (randomTerm ? ", random term" : ""));
        testing::ScriptedDialogs dialogs;
        ResetState();
        SharedRandom().Seed(4321);
        for (int16_t t = 2; t <= 3; ++t) {
            switch (pass) {
                case Pass::RowToCol: memory_.MatrixCalculationRowToCol(t, sigmoid, filter, randomTerm); break;
                case Pass::ColToRow: memory_.MatrixCalculationColToRow(t, sigmoid, filter, randomTerm); break;
                case Pass::Bidirection: memory_.MatrixCalculationBidirection(t, sigmoid, filter, randomTerm); break;
                case Pass::Hopfield: memory_.MatrixCalculationHopfield(dialogs, t, sigmoid, filter, randomTerm); break;
            }
        }
        const float fastNext = SharedRandom().NextFloat();
        SharedRandom().Seed(4321);
        for (int16_t t = 2; t <= 3; ++t) {
            switch (pass) {
                case Pass::RowToCol: reference_->RowToCol(t, sigmoid, filter, randomTerm); break;
                case Pass::ColToRow: reference_->ColToRow(t, sigmoid, filter, randomTerm); break;
                case Pass::Bidirection: reference_->Bidirection(t, sigmoid, filter, randomTerm); break;
                case Pass::Hopfield: reference_->Hopfield(t, sigmoid, filter, randomTerm); break;
            }
        }
        EXPECT_TRUE(SameBits(Activities(memory_, true), reference_->outputRow));
        EXPECT_TRUE(SameBits(Activities(memory_, false), reference_->outputCol));
        EXPECT_EQ(fastNext, SharedRandom().NextFloat());
        EXPECT_TRUE(dialogs.log.empty());
    }

    void CompareAll(bool square) {
        for (Pass pass : {Pass::RowToCol, Pass::ColToRow, Pass::Bidirection, Pass::Hopfield}) {
            if (pass == Pass::Hopfield && !square) continue;
            for (int options = 0; options < 8; ++options) {
                Compare(pass, options & 1, options & 2, options & 4);
            }
        }
    }

    AssociativeMemoryClass memory_;
    std::unique_ptr<ReferenceMemory> reference_;
    std::vector<double> initialRow_, initialCol_, activityRow_, activityCol_;
};

TEST_F(FastPasses, SameBitsAsThePlainLoops) {
    const Shape shapes[] = {
        {1, 1, 0},       {1, 37, 0},    {37, 1, 0},      {1, 4099, 0},    {4099, 1, 0},
        {2, 3, 0},       {4, 4, 0},     {8, 8, 0},       {7, 13, 0},      {9, 31, 0},
        {17, 17, 0},     {12, 2053, 0}, {2053, 12, 0},   {5, 4100, 0},    {300, 301, 0},
        {1030, 1030, 1}, {700, 700, 0}, {515, 1021, 4},  {1021, 515, 3},  {3, 32767, 0},  {16, 20000, 0},
    };
    RandomGenerator random(8);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols << ", threads " << shape.threads);
        ThreadLimit limit(shape.threads);
        Load(shape.rows, shape.cols, MixedWeights(random, shape.rows * shape.cols));
        CompareAll(shape.rows == shape.cols);
    }
}

TEST_F(FastPasses, EveryThreadCountGivesTheSameBits) {
    RandomGenerator random(9);
    Load(640, 900, MixedWeights(random, 640 * 900));
    for (int threads : {1, 2, 5, 0}) {
        SCOPED_TRACE(threads);
        ThreadLimit limit(threads);
        Compare(Pass::Bidirection, true, true, true);
        Compare(Pass::ColToRow, false, false, false);
    }
}

TEST_F(FastPasses, NegativeZeroWeightsSumToPositiveZero) {
    // Every product is -0; a sum started at +0 stays +0, and the cut-off passes it on.
    Load(9, 11, std::vector<double>(99, -0.0));
    Compare(Pass::RowToCol, false, false, false);
    for (int16_t c = 0; c < 11; ++c) EXPECT_FALSE(std::signbit(memory_.GetMatrixOutputCol(c))) << c;
    Compare(Pass::ColToRow, false, false, false);
    for (int16_t r = 0; r < 9; ++r) EXPECT_FALSE(std::signbit(memory_.GetMatrixOutputRow(r))) << r;
}

TEST(PassThreadCount, LimitsAndDefault) {
    SetPassThreadCount(1);
    EXPECT_EQ(GetPassThreadCount(), 1);
    SetPassThreadCount(0);
    const int all = GetPassThreadCount();
    EXPECT_GE(all, 1);
    SetPassThreadCount(1000);
    EXPECT_EQ(GetPassThreadCount(), all);
    SetPassThreadCount(-3);
    EXPECT_EQ(GetPassThreadCount(), all);
}

}  // namespace
}  // namespace bam
