#pragma once
// The weighted sums of the passes, read in memory order from a row-major weight matrix.
// Internal to the memory layer.
//
// Every output is the running sum, in a double, started at 0 and taken over ascending input
// index, of weight times input, each product rounded and then added: exactly the sum of the
// plain loop, bit for bit. The kernels only change which outputs advance together.
//
// Zero inputs. The listed kernels leave out the inputs that are exactly zero (+0.0 or -0.0)
// and read only the weights of the others. That is still the plain loop's sum, bit for bit,
// provided no weight is infinite or NaN: a left-out product is then +0 or -0, and a running
// sum that starts at +0 never becomes -0 (in round-to-nearest a sum is -0 only when both of
// its terms are), so adding +0 or -0 to it never changes it. A memory checks its weights with
// AllFinite when it takes them, and a pass over a matrix with a weight that is not finite
// reads every weight.
#include <cstddef>
#include <cstdint>

namespace bam {
class RandomGenerator;
}

namespace bam::memory_detail {

// True when the kernels run their AVX2 build: the processor has AVX2 and the environment does
// not set BAM_PORTABLE_KERNELS=1. Decided once.
bool KernelsUseAvx2();

// out[c] = sum over r = 0 .. rows-1 of w[r * cols + c] * in[r], for c in [begin, end).
// Loop interchange: the rows stream through in memory order and every column sum of the
// range advances row by row.
void SumColumns(const double* w, size_t rows, size_t cols, const double* in, double* out, size_t begin, size_t end);

// out[r] = sum over c = 0 .. cols-1 of w[r * cols + c] * in[c], for r in [begin, end), of a
// matrix of `rows` rows. Blocks of rows are read side by side and their sums advance together,
// one column at a time: twelve rows where the whole matrix fits in half the third-level
// cache, eight where it streams from main memory (more streams then slow the prefetchers more
// than more sums in flight gain).
void SumRows(const double* w, size_t rows, size_t cols, const double* in, double* out, size_t begin, size_t end);

// SumRows over two inputs at once, from one read of the weights: out[r] as SumRows gives it
// for `in`, and out2[r] as SumRows gives it for `in2`, each bit for bit. Costs little more
// than one SumRows where the weights stream from main memory.
void SumRowsTwice(const double* w, size_t rows, size_t cols, const double* in, double* out, const double* in2,
                  double* out2, size_t begin, size_t end);

// --- activations of many values ----------------------------------------------------------

// out[i] = AssociativeMemoryClass::Sigmoid(x[i]) for i < count, bit for bit: e = exp(-x) as the
// library gives it (ExpOfNegated, exp_block.h), then 1 / (1 + e) and 2 s - 1 in the same two
// rounded steps, four values at a time. `out` may be `x`.
void SigmoidOf(const double* x, double* out, size_t count);

// out[i] = AssociativeMemoryClass::CutOff(x[i]) for i < count (NaN stays NaN). `out` may be `x`.
void CutOffOf(const double* x, double* out, size_t count);

// The force stability filter: out[i] = CutOff(initial[i] + Sigmoid(activity[i])) for i < count,
// bit for bit. `out` may be `activity` or `initial`.
void FilterOf(const double* activity, const double* initial, double* out, size_t count);

// --- random terms -------------------------------------------------------------------------

// terms[i] = (amplitude * (r_i - 0.5)) * halving for i < count, r_i the generator's next
// `count` draws in order (RandomGenerator::NextFloats, in blocks); the generator moves on by as
// many. AssociativeMemoryClass::RandomTerm's arithmetic, with its power of two as `halving`.
void RandomTermsOf(RandomGenerator& random, double amplitude, double halving, double* terms, size_t count);

// --- inputs that are not zero -------------------------------------------------------------

// How many of a side's values are not exactly zero, and whether none is infinite or NaN.
struct ValueSummary {
    size_t nonZero;
    bool finite;
};

// The summary of x[0 .. count), four values at a time, without a chain of dependent steps.
ValueSummary SummaryOf(const double* x, size_t count);

// Writes the positions i of the values[i] that are not exactly zero, ascending, into
// `positions` (room for `count` entries) and returns how many there are. One scan.
size_t ListNonZero(const double* values, size_t count, uint32_t* positions);

// True when no weight is infinite or NaN.
bool AllFinite(const double* w, size_t count);

// SumColumns over the listed rows only: out[c] = sum over j = 0 .. listed-1 of
// w[rows[j] * cols + c] * in[rows[j]], for c in [begin, end); `rows` ascending. Reads only the
// listed rows; with nothing listed every output of the range is +0.
void SumColumnsOfRows(const double* w, size_t cols, const uint32_t* rows, size_t listed, const double* in, double* out,
                      size_t begin, size_t end);

// SumRows over the listed columns only: out[r] = sum over j = 0 .. listed-1 of
// w[r * cols + columns[j]] * in[columns[j]], for r in [begin, end); `columns` ascending. Reads
// only the listed columns of each row.
void SumRowsOfColumns(const double* w, size_t cols, const uint32_t* columns, size_t listed, const double* in,
                      double* out, size_t begin, size_t end);

// What SumRowsOfColumns costs per row, in weights read in order: every distinct cache line
// that the listed columns touch, a line read out of order weighing as several read in order.
// Reading only the listed columns pays when this is below the row's length.
size_t ListedColumnsCost(const uint32_t* columns, size_t listed);

}  // namespace bam::memory_detail
