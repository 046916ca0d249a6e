/*
 * Prepares a pair's inputs and adds their outer product to dense row-major weights in place.
 */
#include "memory/outer_product.h"

#include <cmath>

namespace bam {

size_t AddOuterProduct(double* weights, std::span<const double> x, std::span<const double> y) {
    const size_t cols = y.size();
    size_t changed = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double xi = x[i];
        // When x holds a single value, as in the learning loop, weights points at that one row.
        double* row = weights + i * cols;
        for (size_t j = 0; j < cols; ++j) {
            const double before = row[j];
            const double product = xi * y[j];
            // A product too small to move the sum, such as 1e20 + 1, leaves the weight equal and
            // uncounted.
            const double after = before + product;
            row[j] = after;
            // Counted by value: -0 + 0 gives +0, which is the same value and does not count.
            changed += (after != before && !(std::isnan(after) && std::isnan(before))) ? 1 : 0;
        }
    }
    return changed;
}

std::vector<double> LearningInputs(std::span<const double> inputs, bool zeroAsMinusOne) {
    std::vector<double> out(inputs.begin(), inputs.end());
    if (zeroAsMinusOne) {
        for (double& v : out) {
            if (v == 0.0) v = -1.0;
        }
    }
    return out;
}

}  // namespace bam
