#pragma once
// The weights a front end hands over in a buffer of its own (a NumPy array, say), copied into
// storage for a memory: one copy, spread over the worker pool's threads, with the check that
// every weight is finite made on each stretch right after it is copied, while it is still in
// the cache. Large storage has its pages made ready on all those threads before the copy.
#include <cstddef>
#include <vector>

namespace bam {

struct WeightBufferCopy {
    std::vector<double> weights;  // `count` values, the buffer's own
    size_t firstNotFinite = 0;    // index of the first weight that is not finite; `count` when none
};

// Copies `count` doubles from `buffer`; the buffer must not change meanwhile.
WeightBufferCopy CopyWeightBuffer(const double* buffer, size_t count);

}  // namespace bam
