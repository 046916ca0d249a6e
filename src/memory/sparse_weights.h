#pragma once
// The compressed form of a weight matrix that is mostly zero: every stored weight once by rows
// (its column index and value, rows one after the other, columns ascending) and once by
// columns (its row index and value, columns one after the other, rows ascending). The row
// form serves the column-to-row sums and the reading of rows; the column form lets the
// row-to-column sums run as independent gathers over disjoint columns, so that they can be
// split over threads and keep their ascending order.
//
// A weight is stored when it is anything but +0.0: -0.0 and NaN are stored, so every read
// gives back exactly the bits of the dense matrix it was built from.
//
// Each entry costs 2 x (2 + 8) bytes; at the largest share of stored weights that a memory
// keeps in this form (10 %), that is at most 2.5 bytes per weight of the matrix, against 8.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bam {

class SparseWeights {
public:
    using Index = uint16_t;  // a side holds at most 32767 labels

    SparseWeights() = default;

    // Whether a weight of the dense matrix is stored.
    static bool Stored(double w) { return w != 0.0 || __builtin_signbit(w) != 0; }

    // How many weights of a dense array would be stored.
    static size_t CountStored(const double* w, size_t count);

    // Whether a matrix with `stored` of its rows x cols weights stored is kept in this form:
    // when at most 10 % of its weights are stored.
    static bool ShareIsSparse(size_t stored, size_t rows, size_t cols) { return stored * 10 <= rows * cols; }

    // Compresses a row-major dense matrix.
    static SparseWeights FromDense(const double* w, size_t rows, size_t cols);

    // Takes rows already compressed: rowStart has rows + 1 offsets into columns and values,
    // the columns of each row ascending and distinct; builds the column form beside them.
    static SparseWeights FromRows(size_t rows, size_t cols, std::vector<uint64_t> rowStart, std::vector<Index> columns,
                                  std::vector<double> values);

    size_t Rows() const { return rows_; }
    size_t Cols() const { return cols_; }
    size_t StoredCount() const { return rowValues_.size(); }
    // The bytes the two forms hold (their offsets, indices and values).
    size_t Bytes() const;

    // Weight [r, c]; +0.0 where nothing is stored.
    double At(size_t r, size_t c) const;
    // Row r as cols dense values into `out`.
    void ReadRow(size_t r, double* out) const;
    // The whole matrix, row-major, into `out` (rows x cols values).
    void ToDense(double* out) const;

    // The row form: the entries of row r are [RowStart()[r], RowStart()[r + 1]).
    const uint64_t* RowStart() const { return rowStart_.data(); }
    const Index* RowColumns() const { return rowColumns_.data(); }
    const double* RowValues() const { return rowValues_.data(); }
    // The column form: the entries of column c are [ColStart()[c], ColStart()[c + 1]).
    const uint64_t* ColStart() const { return colStart_.data(); }
    const Index* ColRows() const { return colRows_.data(); }
    const double* ColValues() const { return colValues_.data(); }

private:
    void BuildColumns();

    size_t rows_ = 0;
    size_t cols_ = 0;
    std::vector<uint64_t> rowStart_;
    std::vector<Index> rowColumns_;
    std::vector<double> rowValues_;
    std::vector<uint64_t> colStart_;
    std::vector<Index> colRows_;
    std::vector<double> colValues_;
};

}  // namespace bam
