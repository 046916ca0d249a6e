// Learning the current inputs as a pair: the row initial inputs and the column initial
// inputs are stored in the weights by the correlation rule (see outer_product.h).
//
// A compressed memory learns row by row: each row is read whole, gets its products as in the
// dense form and is compressed again, so that the weights come out exactly as the dense form's
// would, without ever holding the whole dense matrix. When the pair leaves more than 10 % of
// the weights stored and the dense form needs at most 1 GiB of the free memory, the memory
// goes dense.
#include <new>
#include <span>

#include "memory/associative_memory.h"
#include "memory/memory_use.h"
#include "memory/outer_product.h"
#include "memory/pass_kernels.h"

namespace bam {

size_t AssociativeMemoryClass::MatrixLearnCurrentPair(bool zeroAsMinusOne) {
    if (!MatrixLoaded) return 0;
    MatrixRowSumsKept = false;
    const std::vector<double> x = LearningInputs(MatrixInitialInputRow, zeroAsMinusOne);
    const std::vector<double> y = LearningInputs(MatrixInitialInputCol, zeroAsMinusOne);
    if (!MatrixSparse) {
        const size_t changed = AddOuterProduct(MatrixAssociativeMemory.data(), x, y);
        MatrixWeightsFinite = MatrixWeightsFinite && memory_detail::AllFinite(MatrixAssociativeMemory.data(),
                                                                              MatrixAssociativeMemory.size());
        return changed;
    }
    const size_t rows = RowCount(), cols = ColumnCount();
    std::vector<uint64_t> rowStart(rows + 1, 0);
    std::vector<SparseWeights::Index> columns;
    std::vector<double> values;
    columns.reserve(MatrixSparseWeights.StoredCount());
    values.reserve(MatrixSparseWeights.StoredCount());
    std::vector<double>& row = MatrixRowBuffer;
    size_t changed = 0;
    for (size_t r = 0; r < rows; ++r) {
        MatrixSparseWeights.ReadRow(r, row.data());
        changed += AddOuterProduct(row.data(), std::span<const double>(&x[r], 1), y);
        for (size_t c = 0; c < cols; ++c) {
            if (!SparseWeights::Stored(row[c])) continue;
            columns.push_back(static_cast<SparseWeights::Index>(c));
            values.push_back(row[c]);
        }
        rowStart[r + 1] = values.size();
    }
    const size_t stored = values.size();
    InstallSparse(SparseWeights::FromRows(rows, cols, std::move(rowStart), std::move(columns), std::move(values)));
    const size_t denseBytes = MatrixDenseBytes();
    if (!SparseWeights::ShareIsSparse(stored, rows, cols) && denseBytes <= kDenseQuestionBytes &&
        denseBytes <= AvailableMemoryBytes()) {
        try {
            std::vector<double> dense(rows * cols);
            MatrixSparseWeights.ToDense(dense.data());
            InstallDense(std::move(dense));
        } catch (const std::bad_alloc&) {
            // Stays compressed.
        }
    }
    return changed;
}

}  // namespace bam
