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
//
// A pass does all of its work, the per-label work included, in chunks of labels that run on
// several threads: first the working inputs (the force stability filter or a plain copy) by
// chunks of inputs, then the sums, the random terms and the activation by chunks of outputs.
// The random terms are the draws of one sweep over the outputs in order: every chunk starts
// from a copy of the generator moved on by the draws of the outputs before it.
#include <cstddef>
#include <cstdint>

#include "core/random.h"
#include "memory/pass_kernels.h"
#include "memory/sparse_weights.h"

namespace bam::memory_detail {

// The working inputs of one side: the force stability filter of its activities, or a plain
// copy of them.
struct WorkingInputs {
    const double* activity;
    const double* initialInput;
    bool filter;
    double* input;  // written, one per label of the side
};

// What a pass needs to know of its working inputs: how many are not exactly zero, and whether
// none is infinite or NaN.
using InputSummary = ValueSummary;

struct SparsePass {
    const SparseWeights* weights;
    bool sumColumns;            // outputs are the columns (row-to-column, Hopfield) or the rows
    WorkingInputs from;         // the side the pass reads
    const InputSummary* ready;  // null: the pass builds from.input; otherwise from.input is
                                // already built (by the pass before) and this sums it up
    const WorkingInputs* next;  // null, or the working inputs of the pass that follows,
                                // built from this pass's outputs (next->activity == output)
                                // in the same chunks; RunSparsePass returns their summary
    uint32_t* listed;           // room for the positions of every input
    bool weightsFinite;         // no stored weight is infinite or NaN
    double* output;             // the activities the pass writes; may be from.activity itself
    RandomGenerator* random;    // the generator of the random terms, or null: no term.
                                // Left moved on by one draw per output.
    double termAmplitude;       // a term is (termAmplitude * (r - 0.5)) * termHalving
    double termHalving;
    bool useSigmoid;
    double* rowBuffer;  // room for one row of the matrix (cols values)
};

// The working inputs, the weighted sums and the activation of every output, then the working
// inputs of the next pass when asked for; returns the summary of those ({0, true} without).
InputSummary RunSparsePass(const SparsePass& pass);

// The forms of the gathers, which give the same sums (sparse_passes.cpp says which a pass
// takes): row after row, four consecutive rows side by side, four runs of rows side by side.
enum class GatherForm { kRows, kSideBySide, kStreams };

// out[o] for o in [begin, end): the sum over the stored weights of column o (sumColumns) or of
// row o, in ascending index, of weight times in[index], in the given form. For the tests, which
// run every form on the same weights.
void GatherSums(const SparseWeights& weights, bool sumColumns, const double* in, double* out, size_t begin, size_t end,
                GatherForm form);

}  // namespace bam::memory_detail
