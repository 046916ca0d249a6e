#pragma once
// The weights of a CSV memory, built as its rows are converted, in the form the memory will
// keep: compressed (memory/sparse_weights.h) as long as at most 10 % of all rows x columns
// weights are stored, so that a mostly-zero table never exists as a dense matrix; dense once
// the stored weights pass that share, since the memory is then dense for certain.
//
// The rows are converted in runs of consecutive rows, on several threads; run k keeps its
// compressed rows in its own blocks, so the runs never share what they write. The switch to
// the dense form happens once, between two rounds of the conversion: the rows compressed so
// far are spread into the dense array when they take little room (32 MiB by default), and are
// otherwise dropped and converted again, so that the compressed rows and the dense array
// never take more than the dense array and that room together.
//
// What the store ends as is, bit for bit, what the memory makes of the dense table.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/sparse_weights.h"

namespace bam::files_detail {

class WeightsAsRead {
public:
    using Index = SparseWeights::Index;

    // At most `spreadBytes` of compressed rows are spread into the dense array; more are read
    // again. The dense array's pages are made ready on at most `threads` threads (0: as many
    // as help; files/weight_array.h).
    WeightsAsRead(size_t rows, size_t cols, size_t runs, size_t spreadBytes, int threads = 0);
    WeightsAsRead(const WeightsAsRead&) = delete;
    WeightsAsRead& operator=(const WeightsAsRead&) = delete;
    ~WeightsAsRead();

    size_t Rows() const { return rows_; }
    size_t Cols() const { return cols_; }
    bool IsDense() const { return !dense_.empty(); }
    // Row r of the dense array (IsDense() only).
    double* DenseRow(size_t r) { return dense_.data() + r * cols_; }

    // Keeps row r, the next row of run `run` (its rows come one after another), with its
    // `stored` weights: their columns, ascending, and their values. False when the stored
    // weights of the whole table have now passed 10 %: the memory is dense, and the conversion
    // stops for the switch.
    bool Keep(size_t run, size_t r, const Index* columns, const double* values, size_t stored);
    // Whether some run has found that the memory is dense, and the switch is due.
    bool SwitchDue() const { return switchDue_.load(std::memory_order_relaxed); }

    // Between the two rounds, on one thread: allocates the dense array and spreads the rows
    // compressed so far into it, or drops them; `dropped` receives the rows to convert again.
    // False, with nothing allocated, when the dense array does not fit in the memory the
    // system has free (DenseBytes() tells how much it needs).
    bool SwitchToDense(std::vector<size_t>& dropped);
    size_t DenseBytes() const { return rows_ * cols_ * sizeof(double); }

    // The end, every row kept: the dense array, or the compressed rows made into the
    // compressed form. The dense array is past the compressed share for certain (the switch
    // comes only then), and every value in it is finite, as the strict conversion gives only
    // finite values: what AssociativeMemoryClass::TakeDenseMatrix asks for.
    std::vector<double> TakeDense() { return std::move(dense_); }
    SparseWeights TakeSparse();

private:
    struct Block;
    struct RunRows {
        size_t firstRow = 0;
        std::vector<uint32_t> counts;  // stored weights of each row kept, from firstRow on
        std::vector<std::unique_ptr<Block>> blocks;
    };

    size_t CompressedBytes() const;

    const size_t rows_;
    const size_t cols_;
    const size_t spreadBytes_;
    const int threads_;
    std::vector<RunRows> runs_;
    std::atomic<uint64_t> stored_{0};
    std::atomic<bool> switchDue_{false};
    std::vector<double> dense_;
};

}  // namespace bam::files_detail
