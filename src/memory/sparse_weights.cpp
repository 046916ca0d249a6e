/*
 * Builds and reads a weight matrix held as two mirrored lists of stored entries, one ordered by
 * rows and one by columns. A dense matrix is scanned into the row lists, which FromRows takes over
 * and from which BuildColumns derives the column lists. The reading methods here use only the row
 * lists, so the two must describe the same entries.
 */
#include "memory/sparse_weights.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace bam {

size_t SparseWeights::CountStored(const double* w, size_t count) {
    // Stored(w) is true exactly when some bit of w is set (+0.0 is the one double with none),
    // which the compiler counts many weights at a time.
    size_t stored = 0;
    // Comparing bits rather than values keeps -0.0 in the count: it equals 0.0 but has its sign
    // bit set.
    for (size_t i = 0; i < count; ++i) {
        uint64_t bits;
        std::memcpy(&bits, w + i, sizeof bits);
        stored += bits != 0 ? 1 : 0;
    }
    return stored;
}

SparseWeights SparseWeights::FromDense(const double* w, size_t rows, size_t cols) {
    // The extra counting pass lets both vectors reserve their exact size, so the pushes below
    // never reallocate.
    const size_t stored = CountStored(w, rows * cols);
    std::vector<uint64_t> rowStart(rows + 1, 0);
    std::vector<Index> columns;
    std::vector<double> values;
    columns.reserve(stored);
    values.reserve(stored);
    for (size_t r = 0; r < rows; ++r) {
        const double* row = w + r * cols;
        for (size_t c = 0; c < cols; ++c) {
            if (!Stored(row[c])) continue;
            columns.push_back(static_cast<Index>(c));
            values.push_back(row[c]);
        }
        // An empty row repeats the previous offset. Rows {0, 5}, {0, 0}, {7, 0} give offsets 0, 1,
        // 1, 2.
        rowStart[r + 1] = values.size();
    }
    return FromRows(rows, cols, std::move(rowStart), std::move(columns), std::move(values));
}

SparseWeights SparseWeights::FromRows(size_t rows, size_t cols, std::vector<uint64_t> rowStart,
                                      std::vector<Index> columns, std::vector<double> values) {
    SparseWeights s;
    s.rows_ = rows;
    s.cols_ = cols;
    s.rowStart_ = std::move(rowStart);
    s.rowColumns_ = std::move(columns);
    s.rowValues_ = std::move(values);
    // Needs the dimensions and the row lists in place, since it reads them from the members.
    s.BuildColumns();
    return s;
}

void SparseWeights::BuildColumns() {
    // Counting sort by column; rows are visited in ascending order, so every column's rows
    // come out ascending.
    colStart_.assign(cols_ + 1, 0);
    // Counts go one slot late so that the running sum turns them into starts. Rows with columns
    // {0, 2} and {2} of three give 0, 1, 0, 2, then 0, 1, 1, 3: column 1 is empty and column 2
    // owns entries 1 and 2.
    for (Index c : rowColumns_) ++colStart_[static_cast<size_t>(c) + 1];
    for (size_t c = 0; c < cols_; ++c) colStart_[c + 1] += colStart_[c];
    colRows_.resize(rowValues_.size());
    colValues_.resize(rowValues_.size());
    // A separate write cursor per column, because colStart_ itself has to keep the starts.
    std::vector<uint64_t> next(colStart_.begin(), colStart_.end() - 1);
    for (size_t r = 0; r < rows_; ++r) {
        for (uint64_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) {
            const uint64_t at = next[rowColumns_[k]]++;
            colRows_[at] = static_cast<Index>(r);
            colValues_[at] = rowValues_[k];
        }
    }
}

size_t SparseWeights::Bytes() const {
    return (rowStart_.size() + colStart_.size()) * sizeof(uint64_t) +
           (rowColumns_.size() + colRows_.size()) * sizeof(Index) +
           (rowValues_.size() + colValues_.size()) * sizeof(double);
}

double SparseWeights::At(size_t r, size_t c) const {
    const Index* first = rowColumns_.data() + rowStart_[r];
    const Index* last = rowColumns_.data() + rowStart_[r + 1];
    // The binary search relies on ascending columns within the row. The end test must come before
    // the dereference, as `last` already belongs to the next row or lies past the array.
    const Index* found = std::lower_bound(first, last, static_cast<Index>(c));
    if (found == last || *found != c) return 0.0;
    return rowValues_[static_cast<size_t>(found - rowColumns_.data())];
}

void SparseWeights::ReadRow(size_t r, double* out) const {
    // Clearing first is what gives the positions without an entry their +0.0.
    std::fill(out, out + cols_, 0.0);
    for (uint64_t k = rowStart_[r]; k < rowStart_[r + 1]; ++k) out[rowColumns_[k]] = rowValues_[k];
}

void SparseWeights::ToDense(double* out) const {
    for (size_t r = 0; r < rows_; ++r) ReadRow(r, out + r * cols_);
}

}  // namespace bam
