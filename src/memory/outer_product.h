#pragma once
// The correlation rule of bidirectional memories: a pair of patterns (x on the rows, y on the
// columns) is stored by adding their outer product to the weights, w[i][j] += x[i] * y[j].
// Both the learning of the current inputs and the pair-file loader store pairs this way, so
// that a pair learnt either way gives the same weights bit for bit.
#include <cstddef>
#include <span>
#include <vector>

namespace bam {

// Adds x[i] * y[j] to weights[i * y.size() + j] for every i and j (one multiply, then one
// add, never fused). `weights` holds x.size() rows of y.size() values. Returns how many
// weights now hold a different value (a NaN that stays NaN does not count).
size_t AddOuterProduct(double* weights, std::span<const double> x, std::span<const double> y);

// The inputs as a pair is learnt from them: with `zeroAsMinusOne`, every input that is
// exactly 0 (either sign) counts as -1, so that binary patterns learn as bipolar ones;
// without it the inputs are taken as they are.
std::vector<double> LearningInputs(std::span<const double> inputs, bool zeroAsMinusOne);

}  // namespace bam
