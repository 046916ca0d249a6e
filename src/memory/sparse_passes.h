#pragma once
// The passes over a memory held in the compressed form (sparse_weights.h). Internal to the
// memory layer.
//
// Every output is the plain loop's sum, bit for bit: the stored weights of its row or column
// in ascending index, each product rounded and then added to a running sum that starts at +0.
// A weight that is not stored is +0.0, and its product with a finite input is +0 or -0, which
// leaves such a sum as it is (see pass_kernels.h), so only the stored weights are read. When
// an input is not finite, its product with a weight that is not stored is NaN and has to be
// added too: such a pass goes through every weight of the rows concerned, in the plain order.
#include <cstddef>
#include <cstdint>

#include "memory/sparse_weights.h"

namespace bam::memory_detail {

struct SparsePass {
    const SparseWeights* weights;
    bool sumColumns;           // outputs are the columns (row-to-column, Hopfield) or the rows
    const double* input;       // the working input of the side the pass reads
    const uint32_t* listed;    // the inputs that are not zero, ascending, or null: every input
    size_t listedCount;
    bool weightsFinite;        // no stored weight is infinite or NaN
    double* output;            // the activities the pass writes
    const double* terms;       // one random term per output, or null
    bool useSigmoid;
    double* rowBuffer;         // room for one row of the matrix (cols values)
};

// The weighted sums and the activation of every output.
void RunSparsePass(const SparsePass& pass);

}  // namespace bam::memory_detail
