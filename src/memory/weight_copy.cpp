// Copies of a memory's weights, taken before a change so that it can be undone.
#include "memory/associative_memory.h"

namespace bam {

WeightCopy AssociativeMemoryClass::CopyWeights() const {
    WeightCopy copy;
    if (!MatrixLoaded) return copy;
    copy.sparse = MatrixSparse;
    if (MatrixSparse)
        copy.compressed = MatrixSparseWeights;
    else
        copy.dense = MatrixAssociativeMemory;
    return copy;
}

void AssociativeMemoryClass::RestoreWeights(WeightCopy&& copy) {
    if (!MatrixLoaded) return;
    if (copy.sparse)
        InstallSparse(std::move(copy.compressed));
    else
        InstallDense(std::move(copy.dense));
}

}  // namespace bam
