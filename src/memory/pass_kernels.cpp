#include "memory/pass_kernels.h"

#include <cstring>

namespace bam::memory_detail {
namespace {

// Columns whose sums advance together in SumColumns: their running sums stay in the first
// level cache while the rows stream past.
constexpr size_t kColumnTile = 8192;

// Four doubles; the compiler maps it onto whatever vector registers the clone targets.
// Every helper below is forced inline so that it is compiled for the clone that calls it.
typedef double V4 __attribute__((vector_size(32)));
typedef long long V4Index __attribute__((vector_size(32)));

// Vectors cross the helpers by reference only: their by-value ABI differs between the
// clones, and every helper is inlined anyway.
[[gnu::always_inline]] inline void Load(V4& v, const double* p) { std::memcpy(&v, p, sizeof v); }

[[gnu::always_inline]] inline void Store(double* p, const V4& v) { std::memcpy(p, &v, sizeof v); }

// Four rows of products, row k holding columns c .. c+3, turned so that lane k of result j
// is row k, column c + j.
[[gnu::always_inline]] inline void Transpose(const V4& p0, const V4& p1, const V4& p2, const V4& p3, V4& q0, V4& q1,
                      V4& q2, V4& q3) {
    const V4 t0 = __builtin_shuffle(p0, p1, V4Index{0, 4, 2, 6});
    const V4 t1 = __builtin_shuffle(p0, p1, V4Index{1, 5, 3, 7});
    const V4 t2 = __builtin_shuffle(p2, p3, V4Index{0, 4, 2, 6});
    const V4 t3 = __builtin_shuffle(p2, p3, V4Index{1, 5, 3, 7});
    q0 = __builtin_shuffle(t0, t2, V4Index{0, 1, 4, 5});
    q1 = __builtin_shuffle(t1, t3, V4Index{0, 1, 4, 5});
    q2 = __builtin_shuffle(t0, t2, V4Index{2, 3, 6, 7});
    q3 = __builtin_shuffle(t1, t3, V4Index{2, 3, 6, 7});
}

// Adds the columns c .. c+3 of four rows to the four running sums in `sum` (lane k: row k),
// one column after the other.
[[gnu::always_inline]] inline void AddFourColumns(V4& sum, const double* r0, const double* r1, const double* r2,
                           const double* r3, const V4& x, size_t c) {
    V4 w0, w1, w2, w3;
    Load(w0, r0 + c);
    Load(w1, r1 + c);
    Load(w2, r2 + c);
    Load(w3, r3 + c);
    V4 q0, q1, q2, q3;
    Transpose(w0 * x, w1 * x, w2 * x, w3 * x, q0, q1, q2, q3);
    sum = sum + q0;
    sum = sum + q1;
    sum = sum + q2;
    sum = sum + q3;
}

// The plain sum of one row, for the rows left over after the blocks.
[[gnu::always_inline]] inline double SumOneRow(const double* row, size_t cols, const double* in) {
    double sum = 0.0;
    for (size_t c = 0; c < cols; ++c) sum = sum + row[c] * in[c];
    return sum;
}

}  // namespace

// Software prefetch distance of SumRows: the hardware prefetchers lose track of several rows
// read side by side.
constexpr size_t kColumnsAhead = 128;

__attribute__((target_clones("avx2", "default")))
void SumColumns(const double* w, size_t rows, size_t cols, const double* in, double* out,
                size_t begin, size_t end) {
    constexpr size_t kRows = 8;  // rows added to the running sums per sweep over the tile
    for (size_t tile = begin; tile < end; tile += kColumnTile) {
        const size_t tileEnd = end - tile > kColumnTile ? tile + kColumnTile : end;
        const size_t wideEnd = tile + ((tileEnd - tile) & ~static_cast<size_t>(3));
        for (size_t c = tile; c < tileEnd; ++c) out[c] = 0.0;
        size_t r = 0;
        for (; r + kRows <= rows; r += kRows) {
            const double* p[kRows];
            double x[kRows];
            for (size_t k = 0; k < kRows; ++k) {
                p[k] = w + (r + k) * cols;
                x[k] = in[r + k];
            }
            for (size_t c = tile; c < wideEnd; c += 4) {
                V4 sum;
                Load(sum, out + c);
                for (size_t k = 0; k < kRows; ++k) {
                    V4 a;
                    Load(a, p[k] + c);
                    sum = sum + a * x[k];
                }
                Store(out + c, sum);
            }
            for (size_t c = wideEnd; c < tileEnd; ++c) {
                double sum = out[c];
                for (size_t k = 0; k < kRows; ++k) sum = sum + p[k][c] * x[k];
                out[c] = sum;
            }
        }
        for (; r < rows; ++r) {
            const double* w0 = w + r * cols;
            const double x0 = in[r];
            for (size_t c = tile; c < tileEnd; ++c) out[c] = out[c] + w0[c] * x0;
        }
    }
}

namespace {

// Rows begin .. begin + 4 * Groups - 1: Groups independent groups of four running sums.
template <int Groups>
[[gnu::always_inline]] inline void SumRowBlock(const double* w, size_t cols, const double* in, double* out,
                        size_t begin) {
    constexpr int kRows = 4 * Groups;
    const size_t wide = cols & ~static_cast<size_t>(3);
    const double* p[kRows];
    for (int k = 0; k < kRows; ++k) p[k] = w + (begin + static_cast<size_t>(k)) * cols;
    V4 sum[Groups];
    for (int g = 0; g < Groups; ++g) sum[g] = V4{0.0, 0.0, 0.0, 0.0};
    for (size_t c = 0; c < wide; c += 4) {
        if (c % 8 == 0 && c + kColumnsAhead < cols) {
            for (int k = 0; k < kRows; ++k) __builtin_prefetch(p[k] + c + kColumnsAhead);
        }
        V4 x;
        Load(x, in + c);
        for (int g = 0; g < Groups; ++g) {
            AddFourColumns(sum[g], p[4 * g], p[4 * g + 1], p[4 * g + 2], p[4 * g + 3], x, c);
        }
    }
    double s[kRows];
    for (int g = 0; g < Groups; ++g) Store(s + 4 * g, sum[g]);
    for (int k = 0; k < kRows; ++k) {
        for (size_t c = wide; c < cols; ++c) s[k] = s[k] + p[k][c] * in[c];
        out[begin + static_cast<size_t>(k)] = s[k];
    }
}

}  // namespace

__attribute__((target_clones("avx2", "default")))
void SumRows(const double* w, size_t cols, const double* in, double* out, size_t begin,
             size_t end, bool cached) {
    size_t r = begin;
    if (cached) {
        for (; r + 8 <= end; r += 8) SumRowBlock<2>(w, cols, in, out, r);
    }
    for (; r + 4 <= end; r += 4) SumRowBlock<1>(w, cols, in, out, r);
    for (; r < end; ++r) out[r] = SumOneRow(w + r * cols, cols, in);
}

}  // namespace bam::memory_detail
