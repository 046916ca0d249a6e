// The passes against the plain loops of reference_passes.h, bit for bit: every shape, pass,
// activation, filter and random-term setting must give exactly the same activities and
// leave the shared generator at exactly the same place. The passes leave out the weights of
// zero inputs, so activity vectors with few, some or no values that are not zero, and zeros
// of both signs, get the same comparison.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/side.h"
#include "memory/associative_memory.h"
#include "memory/memory_contents.h"
#include "memory/pass_threads.h"
#include "memory/reference_passes.h"
#include "memory/thread_limit.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ReferenceMemory;
using testing::ThreadLimit;

enum class Pass { RowToCol, ColToRow, Bidirection, Hopfield };
const char* const kPassNames[] = {"row to column", "column to row", "bidirectional", "Hopfield"};

struct Shape {
    size_t rows, cols;
    int threads;  // the thread limit; 0 for the default
};

// A job of at least this much work is handed to every thread the limit allows (a machine
// gives at most 64) while a test's ThreadLimit holds.
constexpr size_t kEveryThreadWork = 64 * testing::kTestMinWorkPerThread;

// After the jobs of one case: a limit of 1 kept every job on the calling thread, and a memory
// of at least kEveryThreadWork weights, whose passes read them all, ran on every thread.
void ExpectThreadsOf(const Shape& shape) {
    const int most = ThreadLimit::MostThreads();
    if (shape.threads == 1) {
        EXPECT_EQ(most, 1);
    } else if (shape.rows * shape.cols >= kEveryThreadWork) {
        EXPECT_EQ(most, GetPassThreadCount());
    }
}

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

// Mostly zero weights (+0.0 and -0.0), so that the outputs of one pass are mostly exactly
// zero too and the next pass of a step gets sparse inputs of its own.
std::vector<double> MostlyZeroWeights(RandomGenerator& random, size_t count) {
    std::vector<double> weights = MixedWeights(random, count);
    for (double& w : weights) {
        const float draw = random.NextFloat();
        if (draw < 0.45f)
            w = 0.0;
        else if (draw < 0.9f)
            w = -0.0;
    }
    return weights;
}

// `count` values of which `nonZero`, at random places, are not zero; the zeros alternate
// between +0.0 and -0.0.
std::vector<double> SparseValues(RandomGenerator& random, size_t count, size_t nonZero) {
    std::vector<size_t> places(count);
    std::iota(places.begin(), places.end(), size_t{0});
    for (size_t i = 0; i < nonZero; ++i) {
        const size_t j = i + static_cast<size_t>(random.NextFloat() * static_cast<float>(count - i));
        std::swap(places[i], places[std::min(j, count - 1)]);
    }
    std::vector<double> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = i % 2 == 0 ? 0.0 : -0.0;
    for (size_t i = 0; i < nonZero; ++i) {
        const double v = static_cast<double>(random.NextFloat()) * 2.0 - 1.0;
        values[places[i]] = v != 0.0 ? v : 0.5;
    }
    return values;
}

// How many of the values are not zero, for k = 0, 1, a few, half, all but one and all.
std::vector<size_t> SparseCounts(size_t count) {
    std::vector<size_t> counts = {0, 1, 3, count / 2, count - 1, count};
    for (size_t& k : counts) k = std::min(k, count);
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    return counts;
}

std::vector<double> Activities(const AssociativeMemoryClass& memory, Side side) {
    const bool rows = side == Side::Row;
    std::vector<double> values(rows ? memory.RowCount() : memory.ColumnCount());
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = rows ? memory.GetMatrixOutputRow(int16_t(i)) : memory.GetMatrixOutputCol(int16_t(i));
    }
    return values;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The same bits, except that a NaN matches any NaN: where two NaNs meet in a sum, which one's
// sign and payload goes on is up to the compiler's choice of operand order.
bool SameBitsOrBothNaN(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const bool same = std::isnan(a[i]) ? std::isnan(b[i]) : std::memcmp(&a[i], &b[i], sizeof(double)) == 0;
        if (!same) return false;
    }
    return true;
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

    // Activities with `rowsSet` row and `colsSet` column values that are not zero, like a
    // query. Half of them are also initial inputs, a few zero activities of `drifting` labels
    // get an initial input of their own (the filter makes those inputs non-zero), and other
    // zero activities get an initial input of -0.0.
    void SetSparseState(RandomGenerator& random, size_t rowsSet, size_t colsSet, size_t drifting) {
        auto fill = [&](size_t count, size_t set, std::vector<double>& initial, std::vector<double>& activity) {
            activity = SparseValues(random, count, set);
            initial.assign(count, 0.0);
            size_t given = 0, drifted = 0;
            for (size_t i = 0; i < count; ++i) {
                if (activity[i] != 0.0) {
                    if (given++ % 2 == 0) initial[i] = activity[i];
                } else if (drifted < drifting && i % 5 == 4) {
                    initial[i] = i % 2 == 0 ? 0.25 : -0.75;
                    ++drifted;
                } else if (i % 3 == 0) {
                    initial[i] = -0.0;
                }
            }
        };
        fill(memory_.RowCount(), rowsSet, initialRow_, activityRow_);
        fill(memory_.ColumnCount(), colsSet, initialCol_, activityCol_);
    }

    // Two steps of one pass (run counts t and t + 1) on both sides, from the same state and
    // the same seed; then the activities and the generator's next draw are compared.
    void Compare(Pass pass, bool sigmoid, bool filter, bool randomTerm, int16_t firstRun = 2) {
        SCOPED_TRACE(::testing::Message()
                     << kPassNames[int(pass)] << (sigmoid ? ", sigmoid" : ", cut-off") << (filter ? ", filter" : "")
                     << (randomTerm ? ", random term" : "") << ", run " << firstRun);
        testing::ScriptedDialogs dialogs;
        ResetState();
        SharedRandom().Seed(4321);
        for (int16_t t = firstRun; t <= firstRun + 1; ++t) {
            switch (pass) {
                case Pass::RowToCol: memory_.MatrixCalculationRowToCol(t, sigmoid, filter, randomTerm); break;
                case Pass::ColToRow: memory_.MatrixCalculationColToRow(t, sigmoid, filter, randomTerm); break;
                case Pass::Bidirection: memory_.MatrixCalculationBidirection(t, sigmoid, filter, randomTerm); break;
                case Pass::Hopfield: memory_.MatrixCalculationHopfield(dialogs, t, sigmoid, filter, randomTerm); break;
            }
        }
        const float fastNext = SharedRandom().NextFloat();
        SharedRandom().Seed(4321);
        for (int16_t t = firstRun; t <= firstRun + 1; ++t) {
            switch (pass) {
                case Pass::RowToCol: reference_->RowToCol(t, sigmoid, filter, randomTerm); break;
                case Pass::ColToRow: reference_->ColToRow(t, sigmoid, filter, randomTerm); break;
                case Pass::Bidirection: reference_->Bidirection(t, sigmoid, filter, randomTerm); break;
                case Pass::Hopfield: reference_->Hopfield(t, sigmoid, filter, randomTerm); break;
            }
        }
        const auto same = nanPayloadsMayDiffer_ ? SameBitsOrBothNaN : SameBits;
        EXPECT_TRUE(same(Activities(memory_, Side::Row), reference_->outputRow));
        EXPECT_TRUE(same(Activities(memory_, Side::Column), reference_->outputCol));
        EXPECT_EQ(fastNext, SharedRandom().NextFloat());
        EXPECT_TRUE(dialogs.log.empty());
    }

    void CompareAll(bool square, int16_t firstRun = 2) {
        for (Pass pass : {Pass::RowToCol, Pass::ColToRow, Pass::Bidirection, Pass::Hopfield}) {
            if (pass == Pass::Hopfield && !square) continue;
            for (int options = 0; options < 8; ++options) {
                Compare(pass, options & 1, options & 2, options & 4, firstRun);
            }
        }
    }

    void SetInitialInputValue(double value) {
        memory_.SetInitialInputValue(value);
        reference_->initialInputValue = value;
    }

    AssociativeMemoryClass memory_;
    std::unique_ptr<ReferenceMemory> reference_;
    std::vector<double> initialRow_, initialCol_, activityRow_, activityCol_;
    bool nanPayloadsMayDiffer_ = false;
};

TEST_F(FastPasses, SameBitsAsThePlainLoops) {
    const Shape shapes[] = {
        {1, 1, 0},     {1, 37, 0},      {37, 1, 0},    {1, 4099, 0},   {4099, 1, 0},   {2, 3, 0},     {4, 4, 0},
        {8, 8, 0},     {7, 13, 0},      {9, 31, 0},    {17, 17, 0},    {12, 2053, 0},  {2053, 12, 0}, {5, 4100, 0},
        {300, 301, 0}, {1030, 1030, 1}, {700, 700, 0}, {515, 1021, 4}, {1021, 515, 3}, {3, 32767, 0}, {16, 20000, 0},
    };
    RandomGenerator random(8);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols << ", threads " << shape.threads);
        ThreadLimit limit(shape.threads);
        Load(shape.rows, shape.cols, MixedWeights(random, shape.rows * shape.cols));
        CompareAll(shape.rows == shape.cols);
        ExpectThreadsOf(shape);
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
        EXPECT_EQ(ThreadLimit::MostThreads(), GetPassThreadCount());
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

TEST_F(FastPasses, SparseActivitiesGiveTheSameBits) {
    // Wide shapes, where reading only a few columns of every row pays, and narrow ones, where
    // it does not; dense and mostly zero weights.
    const Shape shapes[] = {
        {1, 1, 0},    {1, 37, 0},    {37, 1, 0},    {2, 3, 0},   {7, 13, 0},    {17, 17, 0},    {9, 4099, 0},
        {4099, 9, 0}, {33, 2053, 0}, {300, 301, 0}, {64, 64, 0}, {2, 32767, 0}, {129, 1021, 0},
    };
    RandomGenerator random(10);
    for (const Shape& shape : shapes) {
        ThreadLimit limit(shape.threads);
        for (bool mostlyZero : {false, true}) {
            const size_t weights = shape.rows * shape.cols;
            Load(shape.rows, shape.cols,
                 mostlyZero ? MostlyZeroWeights(random, weights) : MixedWeights(random, weights));
            const std::vector<size_t> rowCounts = SparseCounts(shape.rows), colCounts = SparseCounts(shape.cols);
            for (size_t i = 0; i < std::max(rowCounts.size(), colCounts.size()); ++i) {
                const size_t rowsSet = rowCounts[std::min(i, rowCounts.size() - 1)];
                const size_t colsSet = colCounts[std::min(i, colCounts.size() - 1)];
                // Every other state lets a few labels with zero activity drift in through the filter.
                const size_t drifting = i % 2 == 1 ? 2 : 0;
                SCOPED_TRACE(::testing::Message()
                             << shape.rows << " x " << shape.cols << ", threads " << shape.threads
                             << (mostlyZero ? ", mostly zero weights" : "") << ", " << rowsSet << " rows and "
                             << colsSet << " columns set, " << drifting << " drifting");
                SetSparseState(random, rowsSet, colsSet, drifting);
                CompareAll(shape.rows == shape.cols);
            }
        }
    }
}

TEST_F(FastPasses, SparseActivitiesOnEveryThreadCountGiveTheSameBits) {
    // Large enough that the listed rows and the listed columns are summed on several threads.
    RandomGenerator random(11);
    Load(3001, 1003, MixedWeights(random, 3001 * 1003));
    for (size_t set : {size_t{1}, size_t{3}, size_t{9}, size_t{40}, size_t{501}}) {
        SetSparseState(random, set, set, 0);
        for (int threads : {1, 2, 5, 0}) {
            SCOPED_TRACE(::testing::Message() << set << " set, threads " << threads);
            ThreadLimit limit(threads);
            Compare(Pass::RowToCol, true, true, true);
            Compare(Pass::ColToRow, false, false, false);
            Compare(Pass::ColToRow, true, true, false);
            // Even a single listed row or column is enough work for several threads here.
            EXPECT_EQ(ThreadLimit::MostThreads() > 1, GetPassThreadCount() > 1);
        }
    }
}

TEST_F(FastPasses, AllZeroActivitiesGivePositiveZeroSumsBeforeTheRandomTerm) {
    // Every input is +0.0 or -0.0, and far into a run the random term is +0.0 or -0.0 too
    // (with a negative scale, mostly -0.0). The plain loop adds the term to a sum of +0.0,
    // which gives +0.0 whatever the term's sign: no output may come out as -0.0.
    RandomGenerator random(12);
    for (const Shape& shape : {Shape{5, 9, 0}, Shape{9, 4099, 0}, Shape{12, 12, 0}}) {
        SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols);
        Load(shape.rows, shape.cols, MixedWeights(random, shape.rows * shape.cols));
        SetInitialInputValue(-0.7);
        SetSparseState(random, 0, 0, 0);
        CompareAll(shape.rows == shape.cols, 1100);
        Compare(Pass::Bidirection, false, false, true, 1100);
        for (int16_t r = 0; r < int16_t(shape.rows); ++r)
            EXPECT_FALSE(std::signbit(memory_.GetMatrixOutputRow(r))) << r;
        for (int16_t c = 0; c < int16_t(shape.cols); ++c)
            EXPECT_FALSE(std::signbit(memory_.GetMatrixOutputCol(c))) << c;
    }
}

TEST_F(FastPasses, WeightsThatAreNotFiniteReachTheSumsOfZeroInputsToo) {
    // 0 x infinity and 0 x NaN are NaN: a zero input cannot be left out when its weights are
    // not all finite, so the outputs turn NaN as in the plain loop.
    const double notFinite[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    RandomGenerator random(13);
    nanPayloadsMayDiffer_ = true;
    // The weights are checked at load on one thread and, in stretches, on several.
    for (int threads : {1, 4}) {
        for (double bad : notFinite) {
            for (size_t place : {size_t{0}, size_t{4098}, size_t{9 * 4099 - 1}}) {
                SCOPED_TRACE(::testing::Message() << bad << " at " << place << ", " << threads << " threads");
                ThreadLimit limit(threads);
                std::vector<double> weights = MixedWeights(random, 9 * 4099);
                weights[place] = bad;
                Load(9, 4099, std::move(weights));
                SetSparseState(random, 1, 1, 0);
                for (int options = 0; options < 8; ++options) {
                    Compare(Pass::Bidirection, options & 1, options & 2, options & 4);
                    Compare(Pass::ColToRow, options & 1, options & 2, options & 4);
                }
                EXPECT_TRUE(std::isnan(memory_.GetMatrixOutputRow(int16_t(place / 4099))));
            }
        }
    }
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

namespace bam {
namespace {

// The energy as the plain loop gives it: rows of activity exactly 0 are left out, every other
// row's sum runs over ascending columns, and the row terms are added in ascending row order.
double PlainEnergy(const testing::ReferenceMemory& m) {
    double total = 0.0;
    for (size_t r = 0; r < m.rows; ++r) {
        if (m.outputRow[r] == 0.0) continue;
        double sum = 0.0;
        for (size_t c = 0; c < m.cols; ++c) sum = sum + m.Weight(r, c) * m.outputCol[c];
        total = total + m.outputRow[r] * sum;
    }
    return 0.0 - total;
}

std::vector<double> Weights(const AssociativeMemoryClass& memory) {
    std::vector<double> weights;
    for (size_t r = 0; r < memory.RowCount(); ++r) {
        for (size_t c = 0; c < memory.ColumnCount(); ++c) {
            weights.push_back(memory.GetMatrixAssociativeMemory(int16_t(r), int16_t(c)));
        }
    }
    return weights;
}

TEST_F(FastPasses, EnergyIsThePlainLoopsEnergyForEveryShareOfActiveRowsAndThreadCount) {
    // Few active rows take the row-by-row path, most or all of them the pass kernel over every
    // row; shapes below, at and above the size that spreads over threads, in and out of cache.
    const Shape shapes[] = {{1, 1, 0},       {3, 5, 0},       {7, 4099, 0},   {37, 129, 0},   {300, 301, 0},
                            {1030, 1030, 1}, {1030, 1030, 0}, {515, 1021, 3}, {2100, 2100, 0}};
    RandomGenerator random(13);
    for (const Shape& shape : shapes) {
        ThreadLimit limit(shape.threads);
        Load(shape.rows, shape.cols, MixedWeights(random, shape.rows * shape.cols));
        for (size_t rowsSet : SparseCounts(shape.rows)) {
            SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols << ", threads " << shape.threads
                                              << ", " << rowsSet << " rows active");
            SetSparseState(random, rowsSet, shape.cols / 2 + 1, 0);
            ResetState();
            const double fast = memory_.MatrixEnergy();
            const double plain = PlainEnergy(*reference_);
            EXPECT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << fast << " vs " << plain;
        }
        ExpectThreadsOf(shape);
    }
}

TEST_F(FastPasses, EnergyAfterAPassIsThePlainLoopsEnergyWithOrWithoutTheFilter) {
    // A column-to-row pass keeps row sums for the energy: its own without the filter, and,
    // with the filter, sums over the column activities beside its own when the energy was
    // read before it (as here, where every check reads it). The energy must still follow every
    // change of the state or the weights made after the pass.
    RandomGenerator random(14);
    testing::ScriptedDialogs dialogs;
    auto expectPlain = [&](const char* after) {
        SCOPED_TRACE(after);
        reference_->outputRow = Activities(memory_, Side::Row);
        reference_->outputCol = Activities(memory_, Side::Column);
        const double fast = memory_.MatrixEnergy();
        const double plain = PlainEnergy(*reference_);
        EXPECT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << fast << " vs " << plain;
    };
    for (const bool filter : {false, true}) {
        for (const Shape& shape : {Shape{37, 129, 0}, Shape{1030, 1030, 0}}) {
            SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols << (filter ? ", filter" : ""));
            ThreadLimit limit(shape.threads);
            Load(shape.rows, shape.cols, MixedWeights(random, shape.rows * shape.cols));
            ResetState();
            expectPlain("the first state");
            memory_.MatrixCalculationBidirection(2, true, filter, true);
            expectPlain("a step");
            memory_.MatrixCalculationColToRow(3, false, filter, false);
            memory_.SetMatrixOutputRow(1, 0.0);
            expectPlain("a row activity changed");
            memory_.SetMatrixOutputCol(2, 0.375);
            expectPlain("a column activity changed");
            memory_.MatrixCalculationColToRow(4, true, filter, false);
            memory_.MatrixAssociativeMemoryAddNoise(dialogs);
            reference_->weights = Weights(memory_);
            expectPlain("noise");
            memory_.MatrixCalculationColToRow(5, true, filter, false);
            memory_.MatrixAssociativeMemoryNormalization(dialogs);
            reference_->weights = Weights(memory_);
            expectPlain("normalisation");
            memory_.MatrixCalculationColToRow(6, true, filter, false);
            memory_.SetMatrixInitialInputRow(0, 1.0);
            memory_.SetMatrixInitialInputCol(0, 1.0);
            memory_.MatrixLearnCurrentPair(dialogs, true);
            reference_->weights = Weights(memory_);
            expectPlain("learning");
            memory_.MatrixCalculationColToRow(7, true, filter, false);
            memory_.MatrixCalculationRowToCol(8, true, true, false);
            expectPlain("a row-to-column pass");
            memory_.MatrixCalculationColToRow(9, true, filter, false);
            memory_.ClearIOMatrix();
            memory_.SetMatrixOutputRow(0, 1.0);
            expectPlain("clearing");
        }
    }
}

TEST_F(FastPasses, PassesThatKeepTheEnergysSumsGiveTheSameBits) {
    // The energy read before a step with the filter makes its column-to-row pass sum the
    // column activities beside its own inputs; its activities must not change by a bit.
    // Shapes with rows and columns left over from the blocks, in and out of the caches.
    const Shape shapes[] = {{1, 1, 0},      {3, 5, 0},       {13, 7, 0},     {37, 129, 0},
                            {515, 1021, 3}, {1030, 1030, 1}, {2100, 2100, 0}};
    RandomGenerator random(15);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols << ", threads " << shape.threads);
        ThreadLimit limit(shape.threads);
        Load(shape.rows, shape.cols, MixedWeights(random, shape.rows * shape.cols));
        for (int options = 0; options < 4; ++options) {
            ResetState();
            memory_.MatrixEnergy();
            Compare(Pass::ColToRow, options & 1, true, options & 2);
            memory_.MatrixEnergy();
            Compare(Pass::Bidirection, options & 1, true, options & 2);
        }
    }
}

}  // namespace
}  // namespace bam
