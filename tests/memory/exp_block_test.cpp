// The exponentials of many values against the library's exp of each, bit for bit: the values
// where the four-at-a-time form hands over to the library, the rounding of the reduction at
// every table entry, and millions of values over the range the sigmoid sees.
#include "memory/exp_block.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "memory/memory_contents.h"

namespace bam::memory_detail {
namespace {

uint64_t Bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Counts the values whose ExpOfNegated differs from std::exp(-x) in any bit, and names the first.
size_t Differences(const std::vector<double>& x) {
    std::vector<double> e(x.size(), 7.0);
    ExpOfNegated(x.data(), e.data(), x.size());
    size_t differ = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (Bits(e[i]) == Bits(std::exp(-x[i]))) continue;
        if (differ++ == 0) ADD_FAILURE() << "exp(" << -x[i] << ") gave " << e[i] << ", the library " << std::exp(-x[i]);
    }
    return differ;
}

TEST(ExpBlock, EveryValueIsTheLibrarysExpBitForBit) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Where the vector form stops (2^-54 and 512 either side, both signs), where exp overflows
    // and underflows, zeros, subnormals, infinities and NaN, in groups of four so that each
    // lands in a vector with ordinary values and alone.
    const double edges[] = {0.0,
                            -0.0,
                            0x1p-54,
                            -0x1p-54,
                            0x1.fffffffffffffp-55,
                            -0x1.fffffffffffffp-55,
                            512.0,
                            -512.0,
                            0x1.fffffffffffffp8,
                            -0x1.fffffffffffffp8,
                            709.78,
                            -709.78,
                            709.79,
                            745.13,
                            745.14,
                            -745.2,
                            1023.9,
                            -1100.0,
                            1e-320,
                            -1e-320,
                            inf,
                            -inf,
                            nan,
                            -nan,
                            1.0,
                            -1.0,
                            36.7,
                            -36.7};
    std::vector<double> x;
    for (double edge : edges) x.insert(x.end(), {edge, 0.5, -0.25, 3.0, 0.5, edge, -2.0, 1.5});
    EXPECT_EQ(Differences(x), 0u);

    // Around every multiple of ln 2 / 128 (where the table entry changes) and halfway between
    // them (where the reduction rounds the other way), over the whole range the form covers.
    x.clear();
    const double step = 0x1.62e42fefa39efp-8;
    for (int k = -65536; k < 65536; k += 7)
        for (double offset : {0.0, 0x1p-60, -0x1p-60, 0.5, 0.5 + 0x1p-40, 0.5 - 0x1p-40})
            x.push_back((k + offset) * step);
    EXPECT_EQ(Differences(x), 0u);

    RandomGenerator random(27);
    struct Range {
        double low, high;
    };
    for (const Range range : {Range{-1.0, 1.0}, Range{-40.0, 40.0}, Range{-520.0, 520.0}, Range{-750.0, 720.0}}) {
        SCOPED_TRACE(::testing::Message() << "[" << range.low << ", " << range.high << "]");
        EXPECT_EQ(Differences(testing::RandomValues(random, 1 << 20, range.low, range.high)), 0u);
    }
    // Small magnitudes, 2^-60 to 2^4, evenly over their exponents.
    x.clear();
    for (const double u : testing::RandomValues(random, 1 << 18, -60.0, 4.0))
        x.push_back(std::exp2(u) * (u < -28 ? -1 : 1));
    EXPECT_EQ(Differences(x), 0u);
}

// With the GNU C library on a processor with AVX2 and FMA the four-at-a-time form is taken: its
// check against the library passes there, so this fails if a change breaks that agreement and
// every exponential quietly goes back to the library call.
TEST(ExpBlock, TheVectorFormIsTakenWhereItAgreesWithTheLibrary) {
#ifndef __GLIBC__
    GTEST_SKIP() << "another C library";
#else
    const char* portable = std::getenv("BAM_PORTABLE_KERNELS");
    if ((portable != nullptr && std::strcmp(portable, "1") == 0) || !__builtin_cpu_supports("avx2") ||
        !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "the portable kernels";
    EXPECT_TRUE(ExpOfNegatedIsVector());
#endif
}

}  // namespace
}  // namespace bam::memory_detail
