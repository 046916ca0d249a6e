#include "memory/pass_kernels.h"

#include "core/random.h"
#include "memory/exp_block.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace bam::memory_detail {
namespace {

// Four doubles; the compiler maps them onto whatever vector registers the clone targets.
// Every helper is forced inline so that it is compiled for the clone that calls it, and
// vectors cross the helpers by reference only (their by-value ABI differs between clones).
typedef double V4 __attribute__((vector_size(32)));

// SumColumns: the running sums of this many columns (64 KiB) stay in the second level cache
// while the rows stream past, and this many rows are added to them in one sweep.
constexpr size_t kColumnTile = 8192;
constexpr size_t kRowsPerSweep = 8;

// SumRowsOfColumns: a cache line read out of order costs about as much as this many lines
// read in order (measured on one thread at 4096 and 8192 columns: 1.3 to 1.7; the
// prefetchers fetch lines in pairs, which weighs more when every core reads).
constexpr size_t kLineOutOfOrderCost = 2;

// Every kernel is built twice: for AVX2, and for any x86-64 processor (the vectors in SSE2
// halves). The AVX2 build runs where the processor has AVX2, unless the environment sets
// BAM_PORTABLE_KERNELS=1: that forces the portable build, so that the bit-for-bit tests cover
// it on any machine (KernelsUseAvx2, below).

template <class Kernel>
[[gnu::target("avx2"), gnu::noinline]] auto OnAvx2(const Kernel& kernel) {
    return kernel();
}

template <class Kernel>
[[gnu::noinline]] auto OnAnyX86(const Kernel& kernel) {
    return kernel();
}

// Runs a kernel's body (a lambda forced inline) in the build KernelsUseAvx2 picks.
template <class Kernel>
[[gnu::always_inline]] inline auto Dispatch(const Kernel& kernel) {
    return KernelsUseAvx2() ? OnAvx2(kernel) : OnAnyX86(kernel);
}

[[gnu::always_inline]] inline void Load(V4& v, const double* p) { std::memcpy(&v, p, sizeof v); }

[[gnu::always_inline]] inline void Store(double* p, const V4& v) { std::memcpy(p, &v, sizeof v); }

// Four rows of products, row k holding columns c .. c+3, turned so that lane k of q_j is
// row k, column c + j.
[[gnu::always_inline]] inline void Transpose(const V4& p0, const V4& p1, const V4& p2, const V4& p3, V4& q0, V4& q1,
                                             V4& q2, V4& q3) {
    const V4 t0 = __builtin_shufflevector(p0, p1, 0, 4, 2, 6);
    const V4 t1 = __builtin_shufflevector(p0, p1, 1, 5, 3, 7);
    const V4 t2 = __builtin_shufflevector(p2, p3, 0, 4, 2, 6);
    const V4 t3 = __builtin_shufflevector(p2, p3, 1, 5, 3, 7);
    q0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    q1 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    q2 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    q3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Adds columns c .. c+3 of four rows to their four running sums (lane k: row k), one column
// after the other.
[[gnu::always_inline]] inline void AddFourColumns(V4& sum, const double* const* row, const V4& x, size_t c) {
    V4 w0, w1, w2, w3;
    Load(w0, row[0] + c);
    Load(w1, row[1] + c);
    Load(w2, row[2] + c);
    Load(w3, row[3] + c);
    V4 q0, q1, q2, q3;
    Transpose(w0 * x, w1 * x, w2 * x, w3 * x, q0, q1, q2, q3);
    sum = sum + q0;
    sum = sum + q1;
    sum = sum + q2;
    sum = sum + q3;
}

// The same for two inputs from the same four loads of the weights. The weights are turned
// once and each column multiplied by its input (the same products): half the shuffles of
// turning the products of each input, about 10 % fewer cycles measured.
[[gnu::always_inline]] inline void AddFourColumnsTwice(V4& sum, V4& sum2, const double* const* row, const V4& x,
                                                       const V4& x2, size_t c) {
    V4 w0, w1, w2, w3;
    Load(w0, row[0] + c);
    Load(w1, row[1] + c);
    Load(w2, row[2] + c);
    Load(w3, row[3] + c);
    V4 q0, q1, q2, q3;
    Transpose(w0, w1, w2, w3, q0, q1, q2, q3);
    sum = sum + q0 * x[0];
    sum = sum + q1 * x[1];
    sum = sum + q2 * x[2];
    sum = sum + q3 * x[3];
    sum2 = sum2 + q0 * x2[0];
    sum2 = sum2 + q1 * x2[1];
    sum2 = sum2 + q2 * x2[2];
    sum2 = sum2 + q3 * x2[3];
}

// The inputs a row kernel sums against, one or two (Twice), and where their sums go.
struct RowInputs {
    const double* in;
    double* out;
    const double* in2;  // with Twice
    double* out2;
};

// Adds columns c .. c+3 to the running sums of one group of four rows (and to its second set
// with Twice).
template <bool Twice>
[[gnu::always_inline]] inline void AddGroupColumns(V4& sum, V4& sum2, const double* const* row, const RowInputs& io,
                                                   size_t c) {
    V4 x;
    Load(x, io.in + c);
    if constexpr (Twice) {
        V4 x2;
        Load(x2, io.in2 + c);
        AddFourColumnsTwice(sum, sum2, row, x, x2, c);
    } else {
        AddFourColumns(sum, row, x, c);
    }
}

// Rows first .. first + 4 * Groups - 1 as Groups independent groups of four running sums (two
// such sets with Twice, one per input). Group g runs `lag * g` columns behind group 0 (`lag` a
// multiple of 4, and lag * (Groups - 1) at most the row's width), so that where the rows lie a
// multiple of 2 KiB apart the groups read lines of other first-level cache sets at any one time.
template <int Groups, bool Twice>
[[gnu::always_inline]] inline void SumRowBlock(const double* w, size_t cols, const RowInputs& io, size_t first,
                                               size_t lag) {
    constexpr int kRows = 4 * Groups;
    const size_t wide = cols & ~size_t{3};
    const double* row[kRows];
    for (int k = 0; k < kRows; ++k) row[k] = w + (first + static_cast<size_t>(k)) * cols;
    V4 sum[Groups];
    V4 sum2[Groups];
    for (int g = 0; g < Groups; ++g) sum[g] = sum2[g] = V4{0.0, 0.0, 0.0, 0.0};
    // No software prefetch: the hardware prefetchers follow the rows read side by side, and
    // asking for the lines ahead measured slower (one core, 1024 to 4096 columns).
    const size_t lead = lag * (Groups - 1);
    size_t c = 0;
    for (; c < lead; c += 4) {  // the later groups start one after another
        for (int g = 0; g < Groups; ++g) {
            if (c >= lag * g) AddGroupColumns<Twice>(sum[g], sum2[g], row + 4 * g, io, c - lag * g);
        }
    }
    for (; c < wide; c += 4) {
        for (int g = 0; g < Groups; ++g) AddGroupColumns<Twice>(sum[g], sum2[g], row + 4 * g, io, c - lag * g);
    }
    for (; c < wide + lead; c += 4) {  // and end one after another
        for (int g = 1; g < Groups; ++g) {
            if (c - lag * g < wide) AddGroupColumns<Twice>(sum[g], sum2[g], row + 4 * g, io, c - lag * g);
        }
    }
    double s[kRows];
    for (int g = 0; g < Groups; ++g) Store(s + 4 * g, sum[g]);
    for (int k = 0; k < kRows; ++k) {
        for (size_t c = wide; c < cols; ++c) s[k] = s[k] + row[k][c] * io.in[c];
        io.out[first + static_cast<size_t>(k)] = s[k];
    }
    if constexpr (Twice) {
        for (int g = 0; g < Groups; ++g) Store(s + 4 * g, sum2[g]);
        for (int k = 0; k < kRows; ++k) {
            for (size_t c = wide; c < cols; ++c) s[k] = s[k] + row[k][c] * io.in2[c];
            io.out2[first + static_cast<size_t>(k)] = s[k];
        }
    }
}

[[gnu::always_inline]] inline double SumOneRow(const double* row, size_t cols, const double* in) {
    double sum = 0.0;
    for (size_t c = 0; c < cols; ++c) sum = sum + row[c] * in[c];
    return sum;
}

// How far each group of twelve rows runs behind the one before: rows a multiple of 2 KiB apart
// share one or two first-level cache sets at each column (8 ways each), too few for twelve rows
// read side by side with the lines the prefetchers bring; 64 columns (512 bytes) apart, the
// groups' lines fall in other sets.
[[gnu::always_inline]] inline size_t TwelveRowLag(size_t cols) { return cols >= 256 && cols % 256 == 0 ? 64 : 0; }

// Half the third-level cache that the first core shares with its neighbours, as the system
// tells it (16 MiB where it does not): a matrix of at most this many bytes is read from the
// caches by a pass that follows another.
size_t CachedMatrixBytes() {
    static const size_t bytes = [] {
        size_t kib = 0;
        if (FILE* file = std::fopen("/sys/devices/system/cpu/cpu0/cache/index3/size", "r")) {
            if (std::fscanf(file, "%zuK", &kib) != 1) kib = 0;
            std::fclose(file);
        }
        return kib > 0 ? kib * 1024 / 2 : size_t{16} << 20;
    }();
    return bytes;
}

// Rows [begin, end), from the last to the first: a row-to-column pass before this one leaves
// the last rows in the caches. From the caches, twelve rows side by side keep enough sums
// advancing to hide the latency of each one's chain of additions (a column pass and a row pass
// of 1024 x 1024 on one core: 0.87 of the time with eight); from main memory eight streams
// are read faster than twelve (4096 x 4096: 1.04-1.05 of the time with twelve).
template <bool Twice>
[[gnu::always_inline]] inline void SumRowsOver(const double* w, size_t rows, size_t cols, const RowInputs& io,
                                               size_t begin, size_t end) {
    size_t r = end;
    if (rows * cols * sizeof(double) <= CachedMatrixBytes()) {
        const size_t lag = TwelveRowLag(cols);
        for (; r - begin >= 12; r -= 12) SumRowBlock<3, Twice>(w, cols, io, r - 12, lag);
    }
    for (; r - begin >= 8; r -= 8) SumRowBlock<2, Twice>(w, cols, io, r - 8, 0);
    for (; r - begin >= 4; r -= 4) SumRowBlock<1, Twice>(w, cols, io, r - 4, 0);
    for (; r > begin; --r) {
        const double* row = w + (r - 1) * cols;
        io.out[r - 1] = SumOneRow(row, cols, io.in);
        if constexpr (Twice) io.out2[r - 1] = SumOneRow(row, cols, io.in2);
    }
}

// The column sums of SumColumns over `count` rows, the j-th of which is row rowAt(j).
template <typename RowAt>
[[gnu::always_inline]] inline void SumColumnsOver(const double* w, size_t count, RowAt rowAt, size_t cols,
                                                  const double* in, double* out, size_t begin, size_t end) {
    for (size_t tile = begin; tile < end; tile += kColumnTile) {
        const size_t tileEnd = end - tile > kColumnTile ? tile + kColumnTile : end;
        const size_t wideEnd = tile + ((tileEnd - tile) & ~size_t{3});
        for (size_t c = tile; c < tileEnd; ++c) out[c] = 0.0;
        size_t j = 0;
        for (; j + kRowsPerSweep <= count; j += kRowsPerSweep) {
            const double* row[kRowsPerSweep];
            double x[kRowsPerSweep];
            for (size_t k = 0; k < kRowsPerSweep; ++k) {
                const size_t r = rowAt(j + k);
                row[k] = w + r * cols;
                x[k] = in[r];
            }
            for (size_t c = tile; c < wideEnd; c += 4) {
                V4 sum;
                Load(sum, out + c);
                for (size_t k = 0; k < kRowsPerSweep; ++k) {
                    V4 a;
                    Load(a, row[k] + c);
                    sum = sum + a * x[k];
                }
                Store(out + c, sum);
            }
            for (size_t c = wideEnd; c < tileEnd; ++c) {
                double sum = out[c];
                for (size_t k = 0; k < kRowsPerSweep; ++k) sum = sum + row[k][c] * x[k];
                out[c] = sum;
            }
        }
        for (; j < count; ++j) {
            const size_t r = rowAt(j);
            const double* row = w + r * cols;
            const double x = in[r];
            for (size_t c = tile; c < tileEnd; ++c) out[c] = out[c] + row[c] * x;
        }
    }
}

struct EveryRow {
    size_t operator()(size_t j) const { return j; }
};

struct ListedRow {
    const uint32_t* rows;
    size_t operator()(size_t j) const { return rows[j]; }
};

// Rows first .. first + 4 * Groups - 1, summed over the listed columns only: lane k of the
// sums of a group is row k of the group, and every lane advances one listed column at a time.
template <int Groups>
[[gnu::always_inline]] inline void SumRowBlockOfColumns(const double* w, size_t cols, const uint32_t* columns,
                                                        size_t listed, const double* in, double* out, size_t first) {
    constexpr int kRows = 4 * Groups;
    const double* row[kRows];
    for (int k = 0; k < kRows; ++k) row[k] = w + (first + static_cast<size_t>(k)) * cols;
    V4 sum[Groups];
    for (int g = 0; g < Groups; ++g) sum[g] = V4{0.0, 0.0, 0.0, 0.0};
    for (size_t j = 0; j < listed; ++j) {
        const size_t c = columns[j];
        const double x = in[c];
        for (int g = 0; g < Groups; ++g) {
            const double* const* r = row + 4 * g;
            const V4 a = {r[0][c], r[1][c], r[2][c], r[3][c]};
            sum[g] = sum[g] + a * x;
        }
    }
    for (int g = 0; g < Groups; ++g) Store(out + first + 4 * static_cast<size_t>(g), sum[g]);
}

// The activations go through their values in blocks of this many: the exponentials of a block
// first (ExpOfNegated: the library's exp, bit for bit, as AssociativeMemoryClass::Sigmoid takes
// it), then the rest of the block four values at a time.
constexpr size_t kActivationBlock = 128;

// s = 1 / (1 + e), then 2 s - 1: AssociativeMemoryClass::Sigmoid's two rounded steps from
// e = exp(-x).
[[gnu::always_inline]] inline void SigmoidFromExp(const double* e, double* out, size_t count) {
    const V4 one = {1.0, 1.0, 1.0, 1.0};
    const V4 two = {2.0, 2.0, 2.0, 2.0};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        V4 v;
        Load(v, e + i);
        const V4 s = one / (one + v);
        Store(out + i, two * s - one);
    }
    for (; i < count; ++i) {
        const double s = 1.0 / (1.0 + e[i]);
        out[i] = 2.0 * s - 1.0;
    }
}

// AssociativeMemoryClass::CutOff's two comparisons: above +1 is +1, below -1 is -1, anything
// else (NaN too) stays.
[[gnu::always_inline]] inline void CutOff4(const V4& x, V4& out) {
    const V4 one = {1.0, 1.0, 1.0, 1.0};
    const V4 upper = x > one ? one : x;
    out = x < -one ? -one : upper;
}

[[gnu::always_inline]] inline double CutOff1(double x) {
    if (x > 1.0) return 1.0;
    if (x < -1.0) return -1.0;
    return x;
}

}  // namespace

bool KernelsUseAvx2() {
    static const bool use = [] {
        const char* portable = std::getenv("BAM_PORTABLE_KERNELS");
        return !(portable != nullptr && std::strcmp(portable, "1") == 0) && __builtin_cpu_supports("avx2");
    }();
    return use;
}

void SigmoidOf(const double* x, double* out, size_t count) {
    double e[kActivationBlock];
    for (size_t b = 0; b < count; b += kActivationBlock) {
        const size_t n = std::min(kActivationBlock, count - b);
        ExpOfNegated(x + b, e, n);
        Dispatch([&]() __attribute__((always_inline)) { SigmoidFromExp(e, out + b, n); });
    }
}

void CutOffOf(const double* x, double* out, size_t count) {
    Dispatch([&]() __attribute__((always_inline)) {
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            V4 v;
            Load(v, x + i);
            CutOff4(v, v);
            Store(out + i, v);
        }
        for (; i < count; ++i) out[i] = CutOff1(x[i]);
    });
}

void FilterOf(const double* activity, const double* initial, double* out, size_t count) {
    double e[kActivationBlock];
    for (size_t b = 0; b < count; b += kActivationBlock) {
        const size_t n = std::min(kActivationBlock, count - b);
        ExpOfNegated(activity + b, e, n);
        Dispatch([&]() __attribute__((always_inline)) {
            SigmoidFromExp(e, e, n);
            size_t i = 0;
            for (; i + 4 <= n; i += 4) {
                V4 u, s;
                Load(u, initial + b + i);
                Load(s, e + i);
                const V4 sum = u + s;
                CutOff4(sum, s);
                Store(out + b + i, s);
            }
            for (; i < n; ++i) out[b + i] = CutOff1(initial[b + i] + e[i]);
        });
    }
}

void SumColumns(const double* w, size_t rows, size_t cols, const double* in, double* out, size_t begin, size_t end) {
    Dispatch([&]() __attribute__((always_inline)) { SumColumnsOver(w, rows, EveryRow{}, cols, in, out, begin, end); });
}

void SumRows(const double* w, size_t rows, size_t cols, const double* in, double* out, size_t begin, size_t end) {
    const RowInputs io{in, out, nullptr, nullptr};
    Dispatch([&]() __attribute__((always_inline)) { SumRowsOver<false>(w, rows, cols, io, begin, end); });
}

void SumRowsTwice(const double* w, size_t rows, size_t cols, const double* in, double* out, const double* in2,
                  double* out2, size_t begin, size_t end) {
    const RowInputs io{in, out, in2, out2};
    Dispatch([&]() __attribute__((always_inline)) { SumRowsOver<true>(w, rows, cols, io, begin, end); });
}

size_t ListNonZero(const double* values, size_t count, uint32_t* positions) {
    // Every position is written and kept only when its value is not zero: no branch to
    // mispredict on activities that alternate between zero and not.
    size_t listed = 0;
    for (size_t i = 0; i < count; ++i) {
        positions[listed] = static_cast<uint32_t>(i);
        listed += values[i] != 0.0 ? 1 : 0;
    }
    return listed;
}

void RandomTermsOf(RandomGenerator& random, double amplitude, double halving, double* terms, size_t count) {
    constexpr size_t kDrawBlock = 256;
    float r[kDrawBlock];
    for (size_t b = 0; b < count; b += kDrawBlock) {
        const size_t n = std::min(kDrawBlock, count - b);
        random.NextFloats(r, n);
        for (size_t i = 0; i < n; ++i) terms[b + i] = (amplitude * (static_cast<double>(r[i]) - 0.5)) * halving;
    }
}

ValueSummary SummaryOf(const double* x, size_t count) {
    return Dispatch([&]() __attribute__((always_inline)) {
        // A value is not finite when its exponent bits are all set. Each comparison gives -1 in
        // the lanes where it holds.
        typedef long long I4 __attribute__((vector_size(32)));
        constexpr long long kExponent = 0x7ffLL << 52;
        const V4 zero = {0.0, 0.0, 0.0, 0.0};
        const I4 exponent = {kExponent, kExponent, kExponent, kExponent};
        I4 zeros = {0, 0, 0, 0};
        I4 notFinite = {0, 0, 0, 0};
        size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            V4 v;
            Load(v, x + i);
            I4 bits;
            std::memcpy(&bits, &v, sizeof bits);
            zeros += v == zero;
            notFinite += (bits & exponent) == exponent;
        }
        size_t zeroCount = static_cast<size_t>(-(zeros[0] + zeros[1] + zeros[2] + zeros[3]));
        size_t notFiniteCount = static_cast<size_t>(-(notFinite[0] + notFinite[1] + notFinite[2] + notFinite[3]));
        for (; i < count; ++i) {
            uint64_t bits;
            std::memcpy(&bits, x + i, sizeof bits);
            zeroCount += x[i] == 0.0 ? 1 : 0;
            notFiniteCount += (bits & static_cast<uint64_t>(kExponent)) == static_cast<uint64_t>(kExponent) ? 1 : 0;
        }
        return ValueSummary{count - zeroCount, notFiniteCount == 0};
    });
}

bool AllFinite(const double* w, size_t count) {
    return Dispatch([&]() __attribute__((always_inline)) {
        // w * 0 is +0 or -0 for a finite weight and NaN for any other, and a NaN stays in a sum.
        const size_t wide = count & ~size_t{3};
        V4 sum = {0.0, 0.0, 0.0, 0.0};
        for (size_t i = 0; i < wide; i += 4) {
            V4 a;
            Load(a, w + i);
            sum = sum + a * 0.0;
        }
        double rest = sum[0] + sum[1] + sum[2] + sum[3];
        for (size_t i = wide; i < count; ++i) rest = rest + w[i] * 0.0;
        return rest == rest;
    });
}

void SumColumnsOfRows(const double* w, size_t cols, const uint32_t* rows, size_t listed, const double* in, double* out,
                      size_t begin, size_t end) {
    Dispatch([&]() __attribute__((always_inline)) {
        SumColumnsOver(w, listed, ListedRow{rows}, cols, in, out, begin, end);
    });
}

void SumRowsOfColumns(const double* w, size_t cols, const uint32_t* columns, size_t listed, const double* in,
                      double* out, size_t begin, size_t end) {
    Dispatch([&]() __attribute__((always_inline)) {
        size_t r = begin;
        for (; end - r >= 8; r += 8) SumRowBlockOfColumns<2>(w, cols, columns, listed, in, out, r);
        for (; end - r >= 4; r += 4) SumRowBlockOfColumns<1>(w, cols, columns, listed, in, out, r);
        for (; r < end; ++r) {
            const double* row = w + r * cols;
            double sum = 0.0;
            for (size_t j = 0; j < listed; ++j) sum = sum + row[columns[j]] * in[columns[j]];
            out[r] = sum;
        }
    });
}

size_t ListedColumnsCost(const uint32_t* columns, size_t listed) {
    constexpr size_t kDoublesPerLine = 8;
    size_t lines = 0;
    size_t lastLine = SIZE_MAX;
    for (size_t j = 0; j < listed; ++j) {
        const size_t line = columns[j] / kDoublesPerLine;
        lines += line != lastLine ? 1 : 0;
        lastLine = line;
    }
    return lines * kDoublesPerLine * kLineOutOfOrderCost;
}

}  // namespace bam::memory_detail
