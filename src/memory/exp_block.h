#pragma once
// The exponentials of the activations, many at a time. Internal to the memory layer.
//
// e[i] = std::exp(-x[i]) for i < count, bit for bit as the C library gives it. Where the
// processor has AVX2 and FMA, four values at a time take the C library's own steps (the GNU C
// library's exp on such processors: a reduction by ln 2 / 128, a table of 2^(k/128), a
// polynomial of degree five, every step rounded as there), checked once against the library
// call on a few thousand values; values the vector form leaves to the library (|x| from 512
// up, infinities, NaN: the whole group of four they fall in) and every value on other
// processors, with another C library, or with BAM_PORTABLE_KERNELS=1, go through the library
// call itself.
#include <cstddef>

namespace bam::memory_detail {

void ExpOfNegated(const double* x, double* e, size_t count);

// True when ExpOfNegated takes its four-at-a-time form (decided once, at the first call).
bool ExpOfNegatedIsVector();

}  // namespace bam::memory_detail
