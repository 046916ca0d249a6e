#pragma once
// The weighted sums of the passes, read in memory order from a row-major weight matrix.
// Internal to the memory layer.
//
// Every output is the running sum, in a double, started at 0 and taken over ascending input
// index, of weight times input, each product rounded and then added: exactly the sum of the
// plain loop, bit for bit. The kernels only change which outputs advance together.
#include <cstddef>

namespace bam::memory_detail {

// out[c] = sum over r = 0 .. rows-1 of w[r * cols + c] * in[r], for c in [begin, end).
// Loop interchange: the rows stream through in memory order and every column sum of the
// range advances row by row.
void SumColumns(const double* w, size_t rows, size_t cols, const double* in, double* out,
                size_t begin, size_t end);

// out[r] = sum over c = 0 .. cols-1 of w[r * cols + c] * in[c], for r in [begin, end).
// Blocks of rows are read side by side; their sums advance together, one column at a time.
// `cached`: the matrix fits in the caches, where more sums advancing together pay; from main
// memory fewer rows read side by side stream faster.
void SumRows(const double* w, size_t cols, const double* in, double* out, size_t begin,
             size_t end, bool cached);

// Matrices up to this size are read from the caches once they have been read once.
inline constexpr size_t kCachedMatrixBytes = size_t{16} << 20;

}  // namespace bam::memory_detail
