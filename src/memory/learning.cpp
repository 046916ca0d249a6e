// Learning the current inputs as a pair: the row initial inputs and the column initial
// inputs are stored in the weights by the correlation rule (see outer_product.h).
#include "memory/associative_memory.h"
#include "memory/outer_product.h"

namespace bam {

size_t AssociativeMemoryClass::MatrixLearnCurrentPair(bool zeroAsMinusOne) {
    if (!MatrixLoaded) return 0;
    const std::vector<double> x = LearningInputs(MatrixInitialInputRow, zeroAsMinusOne);
    const std::vector<double> y = LearningInputs(MatrixInitialInputCol, zeroAsMinusOne);
    return AddOuterProduct(MatrixAssociativeMemory.data(), x, y);
}

}  // namespace bam
