// Memories kept in the compressed form: every reader, pass, energy, learning and conditioning
// must give what the dense form gives, bit for bit. Each case loads the same weights into a
// memory (compressed, since at most 10 % of them are not zero) and compares it with the plain
// loops of reference_passes.h or with a dense memory of the same weights.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/side.h"
#include "memory/associative_memory.h"
#include "memory/memory_contents.h"
#include "memory/memory_use.h"
#include "memory/messages.h"
#include "memory/pass_threads.h"
#include "memory/reference_passes.h"
#include "memory/thread_limit.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::Contents;
using testing::ReferenceMemory;
using testing::ThreadLimit;

struct MemoryLimit {
    explicit MemoryLimit(size_t bytes) { SetAvailableMemoryBytesForTesting(bytes); }
    ~MemoryLimit() { SetAvailableMemoryBytesForTesting(0); }
};

// At most `share` of the weights not +0.0, at random places, of very different sizes so that
// any change in the order of the additions shows; a quarter of the stored ones are -0.0.
std::vector<double> RandomSparseWeights(RandomGenerator& random, size_t count, double share) {
    std::vector<double> weights(count, 0.0);
    const size_t stored = static_cast<size_t>(share * static_cast<double>(count));
    for (size_t k = 0; k < stored; ++k) {
        const size_t i = std::min(count - 1, static_cast<size_t>(random.NextFloat() * static_cast<float>(count)));
        const double mantissa = static_cast<double>(random.NextFloat()) - 0.5;
        const int exponent = static_cast<int>(random.NextFloat() * 24.0f) - 12;
        weights[i] = random.NextFloat() < 0.25f ? -0.0 : std::ldexp(mantissa, exponent);
    }
    return weights;
}

// `set` of `count` values not zero, the others +0.0 and -0.0 by turns.
std::vector<double> Activities(RandomGenerator& random, size_t count, size_t set) {
    std::vector<double> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = i % 2 == 0 ? 0.0 : -0.0;
    for (size_t j = 0; j < set; ++j) {
        const size_t i = std::min(count - 1, static_cast<size_t>(random.NextFloat() * static_cast<float>(count)));
        values[i] = static_cast<double>(random.NextFloat()) * 2.0 - 1.0;
    }
    return values;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBitsOrBothNaN(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) ? !std::isnan(b[i]) : !SameBits(a[i], b[i])) return false;
    }
    return true;
}

std::vector<double> Outputs(const AssociativeMemoryClass& m, Side side) {
    const bool rows = side == Side::Row;
    std::vector<double> v(rows ? m.RowCount() : m.ColumnCount());
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = rows ? m.GetMatrixOutputRow(int16_t(i)) : m.GetMatrixOutputCol(int16_t(i));
    return v;
}

std::vector<double> AllWeights(const AssociativeMemoryClass& m) {
    std::vector<double> out, buffer(m.ColumnCount());
    for (size_t r = 0; r < m.RowCount(); ++r) {
        const double* row = m.ReadWeightRow(int(r), buffer.data());
        out.insert(out.end(), row, row + m.ColumnCount());
    }
    return out;
}

bool SameWeightBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

enum class Pass { RowToCol, ColToRow, Bidirection, Hopfield };

class SparsePasses : public ::testing::Test {
protected:
    void Load(size_t rows, size_t cols, std::vector<double> weights) {
        memory_.Init();
        memory_.SetInitialInputValue(0.7);
        ASSERT_TRUE(memory_.TakeMatrix(Contents(rows, cols, weights)));
        ASSERT_TRUE(memory_.IsSparse());
        reference_ = std::make_unique<ReferenceMemory>(rows, cols, std::move(weights));
        reference_->initialInputValue = 0.7;
    }

    // Activities and initial inputs on both sides; half the set labels are initial inputs too.
    void SetState(RandomGenerator& random, size_t rowsSet, size_t colsSet) {
        auto fill = [&](size_t count, size_t set, Side side) {
            const std::vector<double> activity = Activities(random, count, set);
            for (size_t i = 0; i < count; ++i) {
                const double initial = (i % 2 == 0 && activity[i] != 0.0) ? activity[i] : (i % 7 == 3 ? 0.25 : 0.0);
                if (side == Side::Row) {
                    memory_.SetMatrixInitialInputRow(int16_t(i), initial);
                    memory_.SetMatrixOutputRow(int16_t(i), activity[i]);
                    reference_->initialInputRow[i] = initial;
                    reference_->outputRow[i] = activity[i];
                } else {
                    memory_.SetMatrixInitialInputCol(int16_t(i), initial);
                    memory_.SetMatrixOutputCol(int16_t(i), activity[i]);
                    reference_->initialInputCol[i] = initial;
                    reference_->outputCol[i] = activity[i];
                }
            }
        };
        fill(memory_.RowCount(), rowsSet, Side::Row);
        fill(memory_.ColumnCount(), colsSet, Side::Column);
    }

    // Two runs of one pass on both, from the same state and seed.
    void Compare(Pass pass, bool sigmoid, bool filter, bool randomTerm) {
        SCOPED_TRACE(::testing::Message() << "pass " << int(pass) << (sigmoid ? " sigmoid" : " cut-off")
                                          << (filter ? " filter" : "") << (randomTerm ? " random" : ""));
        const std::vector<double> row = Outputs(memory_, Side::Row), col = Outputs(memory_, Side::Column);
        testing::ScriptedDialogs dialogs;
        SharedRandom().Seed(99);
        for (int16_t t = 2; t <= 3; ++t) {
            switch (pass) {
                case Pass::RowToCol: memory_.MatrixCalculationRowToCol(t, sigmoid, filter, randomTerm); break;
                case Pass::ColToRow: memory_.MatrixCalculationColToRow(t, sigmoid, filter, randomTerm); break;
                case Pass::Bidirection: memory_.MatrixCalculationBidirection(t, sigmoid, filter, randomTerm); break;
                case Pass::Hopfield: memory_.MatrixCalculationHopfield(dialogs, t, sigmoid, filter, randomTerm); break;
            }
        }
        const float next = SharedRandom().NextFloat();
        SharedRandom().Seed(99);
        for (int16_t t = 2; t <= 3; ++t) {
            switch (pass) {
                case Pass::RowToCol: reference_->RowToCol(t, sigmoid, filter, randomTerm); break;
                case Pass::ColToRow: reference_->ColToRow(t, sigmoid, filter, randomTerm); break;
                case Pass::Bidirection: reference_->Bidirection(t, sigmoid, filter, randomTerm); break;
                case Pass::Hopfield: reference_->Hopfield(t, sigmoid, filter, randomTerm); break;
            }
        }
        EXPECT_TRUE(SameBitsOrBothNaN(Outputs(memory_, Side::Row), reference_->outputRow));
        EXPECT_TRUE(SameBitsOrBothNaN(Outputs(memory_, Side::Column), reference_->outputCol));
        EXPECT_EQ(next, SharedRandom().NextFloat());
        EXPECT_TRUE(dialogs.log.empty());
        // Back to the state before, for the next comparison.
        for (size_t i = 0; i < row.size(); ++i)
            memory_.SetMatrixOutputRow(int16_t(i), reference_->outputRow[i] = row[i]);
        for (size_t i = 0; i < col.size(); ++i)
            memory_.SetMatrixOutputCol(int16_t(i), reference_->outputCol[i] = col[i]);
    }

    void CompareAll() {
        const bool square = memory_.RowCount() == memory_.ColumnCount();
        for (Pass pass : {Pass::RowToCol, Pass::ColToRow, Pass::Bidirection, Pass::Hopfield}) {
            if (pass == Pass::Hopfield && !square) continue;
            for (int options = 0; options < 8; ++options) Compare(pass, options & 1, options & 2, options & 4);
        }
    }

    AssociativeMemoryClass memory_;
    std::unique_ptr<ReferenceMemory> reference_;
};

TEST_F(SparsePasses, SameBitsAsThePlainLoopsOverShapesSharesAndActivities) {
    struct Shape {
        size_t rows, cols;
        double share;
        int threads;
    };
    const Shape shapes[] = {
        {1, 1, 0.0, 0},       {1, 40, 0.05, 0},     {40, 1, 0.05, 0},      {13, 7, 0.1, 0},
        {31, 31, 0.08, 0},    {64, 300, 0.02, 0},   {300, 64, 0.1, 0},     {500, 500, 0.01, 0},
        {997, 1021, 0.03, 1}, {997, 1021, 0.03, 3}, {1200, 1200, 0.01, 0}, {3, 32767, 0.02, 0},
    };
    RandomGenerator random(21);
    for (const Shape& shape : shapes) {
        ThreadLimit limit(shape.threads);
        Load(shape.rows, shape.cols, RandomSparseWeights(random, shape.rows * shape.cols, shape.share));
        // No label set, one, a few, half and all.
        const size_t counts[] = {0, 1, 3, shape.rows / 2, shape.rows};
        for (size_t set : counts) {
            SCOPED_TRACE(::testing::Message() << shape.rows << " x " << shape.cols << " at " << shape.share
                                              << ", threads " << shape.threads << ", " << set << " set");
            SetState(random, set, std::min(set, shape.cols));
            CompareAll();
        }
        // A limit of 1 keeps every job on the calling thread; from 500 x 500 on, the gathers
        // and activations of a whole state are split over several.
        const int most = ThreadLimit::MostThreads();
        if (shape.threads == 1) {
            EXPECT_EQ(most, 1);
        } else if (shape.rows * shape.cols >= 500 * 500) {
            EXPECT_EQ(most > 1, GetPassThreadCount() > 1);
        }
    }
}

TEST_F(SparsePasses, EveryThreadCountGivesTheSameBits) {
    // Enough stored weights that the gathers are split over several threads.
    RandomGenerator random(27);
    Load(2500, 2600, RandomSparseWeights(random, 2500 * 2600, 0.05));
    for (size_t set : {size_t{2}, size_t{2500}}) {
        SetState(random, set, set);
        for (int threads : {1, 2, 5, 0}) {
            SCOPED_TRACE(::testing::Message() << set << " set, threads " << threads);
            ThreadLimit limit(threads);
            Compare(Pass::Bidirection, true, true, true);
            Compare(Pass::Bidirection, false, false, false);
            EXPECT_EQ(ThreadLimit::MostThreads(), GetPassThreadCount());
        }
    }
}

TEST_F(SparsePasses, ANaNMadeByTheFirstPassOfAStepReachesTheSecondOnEveryThreadCount) {
    // An infinite weight meets a zero input: column 9's sum is NaN, and so is its working
    // input for the column-to-row pass, which the first pass builds in its own chunks. The
    // second pass must then read the rows whole, whatever the threads.
    const double inf = std::numeric_limits<double>::infinity();
    RandomGenerator random(31);
    std::vector<double> weights = RandomSparseWeights(random, 2500 * 2600, 0.05);
    weights[7 * 2600 + 9] = inf;
    Load(2500, 2600, std::move(weights));
    SetState(random, 2500, 2500);
    memory_.SetMatrixOutputRow(7, reference_->outputRow[7] = 0.0);
    memory_.SetMatrixInitialInputRow(7, reference_->initialInputRow[7] = 0.0);
    for (int threads : {1, 2, 5, 0}) {
        SCOPED_TRACE(::testing::Message() << "threads " << threads);
        ThreadLimit limit(threads);
        Compare(Pass::Bidirection, true, true, true);
        Compare(Pass::Bidirection, true, false, false);
        Compare(Pass::Bidirection, false, true, true);
        EXPECT_EQ(ThreadLimit::MostThreads(), GetPassThreadCount());
    }
    memory_.MatrixCalculationRowToCol(1, true, true, false);
    EXPECT_TRUE(std::isnan(memory_.GetMatrixOutputCol(9)));
}

TEST_F(SparsePasses, InputsAndWeightsThatAreNotFiniteGiveThePlainLoopsNaNs) {
    // 0 x infinity is NaN: the weights that are not stored still meet an infinite input, and
    // a stored infinite weight still meets the zero inputs.
    const double inf = std::numeric_limits<double>::infinity();
    RandomGenerator random(22);
    for (bool badWeight : {false, true}) {
        SCOPED_TRACE(badWeight ? "infinite weight" : "infinite input");
        std::vector<double> weights = RandomSparseWeights(random, 40 * 50, 0.05);
        if (badWeight) weights[7 * 50 + 9] = -inf;
        Load(40, 50, std::move(weights));
        SetState(random, 2, 2);
        if (!badWeight) {
            memory_.SetMatrixOutputRow(5, inf);
            reference_->outputRow[5] = inf;
            memory_.SetMatrixOutputCol(11, -inf);
            reference_->outputCol[11] = -inf;
        }
        for (int options = 0; options < 8; ++options) {
            if (!badWeight && (options & 2)) continue;  // the filter cuts infinite inputs to 1
            Compare(Pass::RowToCol, options & 1, options & 2, options & 4);
            Compare(Pass::ColToRow, options & 1, options & 2, options & 4);
        }
    }
}

TEST(SparseMemory, ReadsGiveTheBitsOfTheDenseWeights) {
    RandomGenerator random(23);
    std::vector<double> weights = RandomSparseWeights(random, 37 * 53, 0.1);
    weights[3] = -0.0;
    AssociativeMemoryClass memory;
    memory.Init();
    ASSERT_TRUE(memory.TakeMatrix(Contents(37, 53, weights)));
    ASSERT_TRUE(memory.IsSparse());
    EXPECT_TRUE(SameWeightBits(AllWeights(memory), weights));
    for (int16_t r = 0; r < 37; ++r) {
        for (int16_t c = 0; c < 53; ++c) {
            ASSERT_TRUE(SameBits(memory.GetMatrixAssociativeMemory(r, c), weights[size_t(r) * 53 + c]))
                << r << ", " << c;
        }
    }
    EXPECT_EQ(memory.MatrixNonZeroCount(), size_t(std::count_if(weights.begin(), weights.end(),
                                                                [](double w) { return w != 0.0 || std::signbit(w); })));
}

TEST(SparseMemory, TheFormFollowsTheShareOfWeightsThatAreNotZero) {
    // 10 of 100 weights not zero: compressed; 11: dense.
    for (size_t set : {size_t{0}, size_t{10}, size_t{11}, size_t{100}}) {
        SCOPED_TRACE(set);
        std::vector<double> weights(100, 0.0);
        for (size_t i = 0; i < set; ++i) weights[i * 7 % 100] = 1.0 + double(i);
        AssociativeMemoryClass memory;
        memory.Init();
        ASSERT_TRUE(memory.TakeMatrix(Contents(10, 10, weights)));
        EXPECT_EQ(memory.IsSparse(), set <= 10);
        EXPECT_TRUE(SameWeightBits(AllWeights(memory), weights));
        if (set <= 10)
            EXPECT_LT(memory.MatrixStorageBytes(), size_t{800});
        else
            EXPECT_EQ(memory.MatrixStorageBytes(), size_t{800});
    }
}

TEST(SparseMemory, TheShareIsCountedOnEveryThreadCountWithZerosOfBothSigns) {
    // 128 x 128 weights: 1638 stored (a -0.0 is stored, a +0.0 is not) is compressed, 1639 dense.
    for (int threads : {1, 4}) {
        for (size_t set : {size_t{1638}, size_t{1639}}) {
            SCOPED_TRACE(::testing::Message() << set << " stored, " << threads << " threads");
            ThreadLimit limit(threads);
            std::vector<double> weights(128 * 128, 0.0);
            for (size_t i = 0; i < set; ++i) weights[i * 10 % weights.size()] = i % 2 == 0 ? -0.0 : 0.25 + double(i);
            AssociativeMemoryClass memory;
            memory.Init();
            ASSERT_TRUE(memory.TakeMatrix(Contents(128, 128, weights)));
            EXPECT_EQ(memory.IsSparse(), set == 1638);
            EXPECT_EQ(memory.MatrixNonZeroCount(), set);
            EXPECT_TRUE(SameWeightBits(AllWeights(memory), weights));
            if (threads > 1) {
                EXPECT_GT(ThreadLimit::MostThreads(), 1);
            }
        }
    }
}

// Two memories of the same weights, one compressed and one dense (a weight in each row keeps
// the second above the share).
struct Pair {
    AssociativeMemoryClass sparse, dense;
    std::vector<double> weights;
    Pair(size_t rows, size_t cols, std::vector<double> w) : weights(std::move(w)) {
        sparse.Init();
        dense.Init();
        EXPECT_TRUE(sparse.TakeMatrix(Contents(rows, cols, weights)));
        std::vector<double> full(rows * cols, 0.5);
        EXPECT_TRUE(dense.TakeMatrix(Contents(rows, cols, full)));
        // A memory keeps the form it was given at load: the dense one starts from weights that
        // are all 0.5, normalised to all 0, and then learns the weights row by row.
        testing::ScriptedDialogs dialogs;
        dense.MatrixAssociativeMemoryNormalization(dialogs);  // all 0.5 becomes all 0, still dense
        // One pair per row: row i learns its weights through y, with only x[i] = 1.
        for (size_t i = 0; i < rows; ++i) {
            for (size_t j = 0; j < rows; ++j) dense.SetMatrixInitialInputRow(int16_t(j), j == i ? 1.0 : 0.0);
            for (size_t c = 0; c < cols; ++c) dense.SetMatrixInitialInputCol(int16_t(c), weights[i * cols + c]);
            dense.MatrixLearnCurrentPair(dialogs, false);
        }
        dense.ClearIOMatrix();
        EXPECT_TRUE(sparse.IsSparse());
        EXPECT_FALSE(dense.IsSparse());
    }
};

TEST(SparseMemory, EnergyIsTheDenseEnergy) {
    RandomGenerator random(24);
    const size_t rows = 60, cols = 45;
    std::vector<double> weights = RandomSparseWeights(random, rows * cols, 0.08);
    for (double& w : weights) w = w == 0.0 && !std::signbit(w) ? 0.0 : std::fabs(w) + 0.125;  // no -0 for the learning
    Pair pair(rows, cols, weights);
    ASSERT_TRUE(SameWeightBits(AllWeights(pair.dense), weights));
    for (size_t set : {size_t{0}, size_t{1}, size_t{20}, size_t{45}}) {
        const std::vector<double> a = Activities(random, rows, set), b = Activities(random, cols, set);
        for (AssociativeMemoryClass* m : {&pair.sparse, &pair.dense}) {
            for (size_t i = 0; i < rows; ++i) m->SetMatrixOutputRow(int16_t(i), a[i]);
            for (size_t j = 0; j < cols; ++j) m->SetMatrixOutputCol(int16_t(j), b[j]);
        }
        EXPECT_TRUE(SameBits(pair.sparse.MatrixEnergy(), pair.dense.MatrixEnergy())) << set;
    }
    // An infinite column activity meets the weights that are not stored: NaN, as in the dense form.
    pair.sparse.SetMatrixOutputCol(3, std::numeric_limits<double>::infinity());
    pair.dense.SetMatrixOutputCol(3, std::numeric_limits<double>::infinity());
    EXPECT_EQ(std::isnan(pair.sparse.MatrixEnergy()), std::isnan(pair.dense.MatrixEnergy()));
}

TEST(SparseMemory, LearningGivesTheDenseWeightsAndCounts) {
    RandomGenerator random(25);
    const size_t rows = 50, cols = 40;
    std::vector<double> weights = RandomSparseWeights(random, rows * cols, 0.05);
    for (double& w : weights) w = w == 0.0 && !std::signbit(w) ? 0.0 : std::fabs(w) + 0.25;
    for (bool zeroAsMinusOne : {false, true}) {
        SCOPED_TRACE(zeroAsMinusOne);
        Pair pair(rows, cols, weights);
        // A pair with two row and three column labels: stays compressed without the -1 rule.
        for (AssociativeMemoryClass* m : {&pair.sparse, &pair.dense}) {
            m->SetMatrixInitialInputRow(4, 1.0);
            m->SetMatrixInitialInputRow(30, -0.5);
            for (int16_t c : {0, 17, 39}) m->SetMatrixInitialInputCol(c, 0.75);
        }
        testing::ScriptedDialogs dialogs;
        const size_t changedSparse = pair.sparse.MatrixLearnCurrentPair(dialogs, zeroAsMinusOne).changedWeights;
        const size_t changedDense = pair.dense.MatrixLearnCurrentPair(dialogs, zeroAsMinusOne).changedWeights;
        EXPECT_TRUE(dialogs.log.empty());  // 16 KB dense: nothing to ask
        EXPECT_EQ(changedSparse, changedDense);
        EXPECT_TRUE(SameWeightBits(AllWeights(pair.sparse), AllWeights(pair.dense)));
        EXPECT_EQ(pair.sparse.IsSparse(), !zeroAsMinusOne);  // every weight changes with -1 for 0
    }
}

TEST(SparseMemory, NoiseAndNormalisationTurnItDenseAndGiveTheDenseResult) {
    RandomGenerator random(26);
    const size_t rows = 30, cols = 70;
    std::vector<double> weights = RandomSparseWeights(random, rows * cols, 0.06);
    for (double& w : weights) w = w == 0.0 && !std::signbit(w) ? 0.0 : std::fabs(w) + 0.5;
    for (bool noise : {true, false}) {
        SCOPED_TRACE(noise ? "noise" : "normalisation");
        Pair pair(rows, cols, weights);
        testing::ScriptedDialogs dialogs;
        for (AssociativeMemoryClass* m : {&pair.sparse, &pair.dense}) {
            SharedRandom().Seed(5);
            if (noise)
                m->MatrixAssociativeMemoryAddNoise(dialogs);
            else
                m->MatrixAssociativeMemoryNormalization(dialogs);
        }
        EXPECT_FALSE(pair.sparse.IsSparse());
        EXPECT_TRUE(SameWeightBits(AllWeights(pair.sparse), AllWeights(pair.dense)));
        EXPECT_TRUE(dialogs.log.empty());  // 16.8 KB: nothing to ask
    }
}

TEST(SparseMemory, TurningDenseAsksAboveOneGibibyteAndRefusesWhatDoesNotFit) {
    // 32767 x 4097 weights take 1.07 GB dense; one in every 97th row is stored.
    const size_t rows = 32767, cols = 4097;
    struct Case {
        const char* what;
        size_t available;
        bool asked;  // answered No; otherwise refused
    };
    const Case cases[] = {
        {"No to the question", size_t{64} << 30, true},
        {"too little memory", size_t{512} << 20, false},
    };
    for (const Case& c : cases) {
        MemoryLimit limit(c.available);
        for (const char* operation : {"noise", "normalisation", "learning"}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << operation);
            const std::string op = operation;
            std::vector<uint64_t> rowStart(rows + 1, 0);
            std::vector<SparseWeights::Index> columns;
            std::vector<double> values;
            for (size_t r = 0; r < rows; ++r) {
                if (r % 97 == 0) {
                    columns.push_back(SparseWeights::Index(r % cols));
                    values.push_back(2.0);
                }
                rowStart[r + 1] = values.size();
            }
            AssociativeMemoryClass memory;
            memory.Init();
            ASSERT_TRUE(memory.TakeSparseMatrix(Contents(rows, cols, {}, "big.csv"),
                                                SparseWeights::FromRows(rows, cols, rowStart, columns, values)));
            ASSERT_TRUE(memory.IsSparse());
            testing::ScriptedDialogs dialogs;
            if (c.asked) dialogs.answerNo();
            SharedRandom().Seed(3);
            const float next = RandomGenerator(SharedRandom()).NextFloat();
            if (op == "noise") {
                memory.MatrixAssociativeMemoryAddNoise(dialogs);
            } else if (op == "normalisation") {
                memory.MatrixAssociativeMemoryNormalization(dialogs);
            } else {
                // With 0 counted as -1 every weight changes: the memory must turn dense.
                memory.SetMatrixInitialInputRow(1, 1.0);
                memory.SetMatrixInitialInputCol(1, 1.0);
                EXPECT_EQ(memory.MatrixLearnCurrentPair(dialogs, true).outcome, LearnOutcome::Refused);
            }
            ASSERT_EQ(dialogs.log.size(), 1u);
            const testing::RecordedDialog& shown = dialogs.log[0];
            EXPECT_EQ(shown.kind,
                      c.asked ? testing::RecordedDialog::Kind::Question : testing::RecordedDialog::Kind::Error);
            EXPECT_EQ(shown.defaultNo, c.asked);  // Enter must not commit 1.1 GB
            EXPECT_EQ(shown.text, c.asked ? memory_messages::DenseQuestion("big.csv", "1.1 GB")
                                          : memory_messages::DenseRefusal("big.csv", "1.1 GB"));
            EXPECT_TRUE(memory.IsSparse());
            EXPECT_EQ(memory.GetMatrixAssociativeMemory(97, 97), 2.0);
            EXPECT_EQ(memory.GetMatrixAssociativeMemory(0, 1), 0.0);
            EXPECT_EQ(SharedRandom().NextFloat(), next);  // nothing drawn
        }
    }
}

TEST(MemoryUse, BytesAndFormReadAsTheToolTipShowsThem) {
    const struct {
        size_t bytes;
        const char* text;
    } table[] = {
        {0, "0 B"},         {999, "999 B"},          {1000, "1.0 KB"},       {3100000, "3.1 MB"},
        {999960, "1.0 MB"}, {128000000, "128.0 MB"}, {8589672712, "8.6 GB"},
    };
    for (const auto& row : table) EXPECT_EQ(FormatBytes(row.bytes), row.text) << row.bytes;

    AssociativeMemoryClass memory;
    memory.Init();
    EXPECT_EQ(MemoryUseText(memory), "");
    ASSERT_TRUE(memory.TakeMatrix(Contents(2000, 2000, std::vector<double>(2000 * 2000, 1.0))));
    EXPECT_EQ(MemoryUseText(memory), "密 32.0 MB");
    AssociativeMemoryClass sparse;
    sparse.Init();
    std::vector<double> weights(2000 * 2000, 0.0);
    for (size_t i = 0; i < 2000; ++i) weights[i * 2001] = 1.0;
    ASSERT_TRUE(sparse.TakeMatrix(Contents(2000, 2000, std::move(weights))));
    // 2000 entries of 2 x (2 + 8) bytes and 2 x 2001 offsets of 8 bytes.
    EXPECT_EQ(sparse.MatrixStorageBytes(), 2000u * 20u + 2u * 2001u * 8u);
    EXPECT_EQ(MemoryUseText(sparse), "疎 72.0 KB");
}

}  // namespace
}  // namespace bam
