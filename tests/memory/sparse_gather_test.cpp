// Every form of the compressed gathers against the plain sum of the stored weights in ascending
// index, bit for bit, on rows of many lengths (none, short, around the lengths where a pass
// changes form, long, one long row among empty ones), over whole and partial ranges of outputs,
// on both sides, with weights that are not finite among them, and with finite and infinite
// inputs.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/memory_contents.h"
#include "memory/sparse_passes.h"
#include "memory/sparse_weights.h"

namespace bam::memory_detail {
namespace {

struct Case {
    size_t rows, cols;
    std::vector<size_t> lengths;  // stored weights of row r: lengths[r % size], at most cols
};

// Rows of the given lengths at random distinct columns, ascending; a few weights are NaN,
// infinite, -0.0 or subnormal.
SparseWeights Weights(const Case& c, RandomGenerator& random) {
    const double special[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), -0.0, 4.9e-324};
    std::vector<uint64_t> rowStart(1, 0);
    std::vector<SparseWeights::Index> columns;
    std::vector<double> values;
    std::vector<char> taken(c.cols);
    for (size_t r = 0; r < c.rows; ++r) {
        const size_t length = c.lengths[r % c.lengths.size()];
        std::fill(taken.begin(), taken.end(), 0);
        for (size_t placed = 0; placed < length;) {
            const size_t col = static_cast<size_t>(random.NextFloat() * static_cast<float>(c.cols)) % c.cols;
            if (taken[col] == 0) {
                taken[col] = 1;
                ++placed;
            }
        }
        for (size_t col = 0; col < c.cols; ++col) {
            if (taken[col] == 0) continue;
            columns.push_back(static_cast<SparseWeights::Index>(col));
            const size_t k = values.size();
            values.push_back(k % 97 == 13 ? special[(k / 97) % 5]
                                          : 2.0 * static_cast<double>(random.NextFloat()) - 1.0);
        }
        rowStart.push_back(values.size());
    }
    return SparseWeights::FromRows(c.rows, c.cols, std::move(rowStart), std::move(columns), std::move(values));
}

// The plain sums, from the dense weights: over the stored ones of each output, in ascending index.
std::vector<double> PlainSums(const SparseWeights& w, bool sumColumns, const std::vector<double>& in) {
    std::vector<double> dense(w.Rows() * w.Cols());
    w.ToDense(dense.data());
    const size_t outputs = sumColumns ? w.Cols() : w.Rows();
    const size_t inputs = sumColumns ? w.Rows() : w.Cols();
    std::vector<double> sums(outputs);
    for (size_t o = 0; o < outputs; ++o) {
        double sum = 0.0;
        for (size_t i = 0; i < inputs; ++i) {
            const double weight = sumColumns ? dense[i * w.Cols() + o] : dense[o * w.Cols() + i];
            if (SparseWeights::Stored(weight)) sum = sum + weight * in[i];
        }
        sums[o] = sum;
    }
    return sums;
}

bool SameBits(double a, double b) {
    // Two NaNs count as the same: which NaN a sum of two of them keeps is the processor's choice.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(SparseGather, EveryFormGivesThePlainSums) {
    const Case cases[] = {
        {1, 1, {0}},
        {3, 5, {5}},                                // fewer outputs than lanes
        {9, 40, {0, 0, 3, 0}},                      // mostly empty
        {50, 200, {1, 2, 3, 4, 5, 6, 7}},           // short rows
        {37, 300, {15, 16, 17}},                    // around the side-by-side form
        {41, 300, {63, 64, 65, 0}},                 // around the streams form
        {33, 500, {0, 400, 0, 0, 2}},               // long rows among short and empty ones
        {17, 1000, {0, 0, 0, 0, 0, 0, 0, 0, 900}},  // nearly every entry in a few rows
        {64, 128, {128}},                           // every weight stored
        {6, 3000, {2500, 1, 0}},
    };
    const GatherForm forms[] = {GatherForm::kRows, GatherForm::kSideBySide, GatherForm::kStreams};
    RandomGenerator random(7);
    for (const Case& c : cases) {
        const SparseWeights w = Weights(c, random);
        for (bool sumColumns : {false, true}) {
            for (bool finiteInputs : {true, false}) {
                const size_t outputs = sumColumns ? c.cols : c.rows;
                std::vector<double> in = testing::RandomValues(random, sumColumns ? c.rows : c.cols, -2.0, 2.0);
                in[in.size() / 2] = -0.0;
                if (!finiteInputs) {
                    // The stored weights' products with them, and no other, go into the sums.
                    in[0] = std::numeric_limits<double>::infinity();
                    in[in.size() - 1] = -std::numeric_limits<double>::infinity();
                }
                const std::vector<double> expected = PlainSums(w, sumColumns, in);
                const size_t ranges[][2] = {{0, outputs}, {outputs / 3, outputs - outputs / 4}, {1, 1}};
                for (const auto& [begin, end] : ranges) {
                    if (begin > end || end > outputs) continue;
                    for (GatherForm form : forms) {
                        SCOPED_TRACE(::testing::Message()
                                     << c.rows << " x " << c.cols << (sumColumns ? " columns" : " rows")
                                     << (finiteInputs ? "" : ", infinite inputs") << " [" << begin << ", " << end
                                     << ") form " << static_cast<int>(form));
                        std::vector<double> out(outputs, 7.0);
                        GatherSums(w, sumColumns, in.data(), out.data(), begin, end, form);
                        for (size_t o = 0; o < outputs; ++o) {
                            const double want = o >= begin && o < end ? expected[o] : 7.0;
                            EXPECT_TRUE(SameBits(out[o], want)) << "output " << o << ": " << out[o] << " for " << want;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace bam::memory_detail
