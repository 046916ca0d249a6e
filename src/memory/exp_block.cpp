#include "memory/exp_block.h"

#include <immintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "memory/pass_kernels.h"

namespace bam::memory_detail {
namespace {

// The method, the coefficients and the table's layout are those of Arm's optimized-routines exp
// (2018 Arm Limited, MIT licence), which the GNU C library ships.
//
// exp(x) = 2^(k/128) exp(r) with k = round(x 128 / ln 2) and |r| <= ln 2 / 256. The table
// (scripts/exp-table writes it) holds, for k mod 128, the bits of T and of H minus k << 45,
// where 2^(k/128) = H (1 + T).
struct TableEntry {
    uint64_t tail;
    uint64_t scaleBits;
};
constexpr TableEntry kTable[128] = {
#include "memory/exp_table.inc"
};

alignas(64) constexpr std::array<double, 128> kTails = [] {
    std::array<double, 128> tails{};
    for (size_t k = 0; k < 128; ++k) tails[k] = std::bit_cast<double>(kTable[k].tail);
    return tails;
}();
alignas(64) constexpr std::array<long long, 128> kScaleBits = [] {
    std::array<long long, 128> bits{};
    for (size_t k = 0; k < 128; ++k) bits[k] = static_cast<long long>(kTable[k].scaleBits);
    return bits;
}();

constexpr double kInvLn2N = 0x1.71547652b82fep7;       // 128 / ln 2
constexpr double kShift = 0x1.8p52;                    // adding it rounds to an integer in the low bits
constexpr double kNegLn2HiN = -0x1.62e42fefa0000p-8;   // -(ln 2 / 128), high part
constexpr double kNegLn2LoN = -0x1.cf79abc9e3b3ap-47;  // and the rest
constexpr double kC2 = 0x1.ffffffffffdbdp-2;
constexpr double kC3 = 0x1.555555555543cp-3;
constexpr double kC4 = 0x1.55555cf172b91p-5;
constexpr double kC5 = 0x1.1111167a4d017p-7;

// exp of four values with 2^-54 <= |v| < 512, in the library's order of rounded steps. The
// table entries are read one by one: on the processors measured four loads each were faster
// than the gather instructions.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d Exp4(__m256d v) {
    const __m256d shift = _mm256_set1_pd(kShift);
    __m256d kd = _mm256_fmadd_pd(v, _mm256_set1_pd(kInvLn2N), shift);
    const __m256i ki = _mm256_castpd_si256(kd);
    kd = _mm256_sub_pd(kd, shift);
    __m256d r = _mm256_fmadd_pd(kd, _mm256_set1_pd(kNegLn2HiN), v);
    r = _mm256_fmadd_pd(kd, _mm256_set1_pd(kNegLn2LoN), r);
    alignas(32) uint64_t index[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), _mm256_and_si256(ki, _mm256_set1_epi64x(127)));
    const __m256d tail = _mm256_set_pd(kTails[index[3]], kTails[index[2]], kTails[index[1]], kTails[index[0]]);
    const __m256i tableBits =
        _mm256_set_epi64x(kScaleBits[index[3]], kScaleBits[index[2]], kScaleBits[index[1]], kScaleBits[index[0]]);
    const __m256d scale = _mm256_castsi256_pd(_mm256_add_epi64(tableBits, _mm256_slli_epi64(ki, 45)));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d p23 = _mm256_fmadd_pd(r, _mm256_set1_pd(kC3), _mm256_set1_pd(kC2));
    const __m256d p45 = _mm256_fmadd_pd(r, _mm256_set1_pd(kC5), _mm256_set1_pd(kC4));
    __m256d sum = _mm256_fmadd_pd(p23, r2, _mm256_add_pd(r, tail));
    sum = _mm256_fmadd_pd(_mm256_mul_pd(r2, r2), p45, sum);
    return _mm256_fmadd_pd(scale, sum, scale);
}

// Four values at a time where all four are below 512 in magnitude; the library takes |x| below
// 2^-54 (zeros included) to 1 + x, which the vector does too.
[[gnu::target("avx2,fma")]] void ExpOfNegatedAvx2(const double* x, double* e, size_t count) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d tinyBelow = _mm256_set1_pd(0x1p-54);
    const __m256d high = _mm256_set1_pd(512.0);
    const __m256d one = _mm256_set1_pd(1.0);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d v = _mm256_xor_pd(_mm256_loadu_pd(x + i), sign);
        const __m256d magnitude = _mm256_andnot_pd(sign, v);
        if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, high, _CMP_LT_OQ)) == 0xF) {
            const __m256d tiny = _mm256_cmp_pd(magnitude, tinyBelow, _CMP_LT_OQ);
            _mm256_storeu_pd(e + i, _mm256_blendv_pd(Exp4(v), _mm256_add_pd(one, v), tiny));
        } else {
            for (size_t k = i; k < i + 4; ++k) e[k] = std::exp(-x[k]);
        }
    }
    for (; i < count; ++i) e[i] = std::exp(-x[i]);
}

// The values of the check: every table entry at several offsets, magnitudes from 2^-64 to
// 512 and beyond, both signs, from a fixed generator (splitmix64).
bool AgreesWithLibrary() {
    constexpr size_t kCount = 4096;
    std::array<double, kCount> x{};
    uint64_t state = 0x9e3779b97f4a7c15ULL;
    const auto next = [&state] {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    const auto unit = [&next] { return static_cast<double>(next() >> 11) * 0x1p-53; };
    for (size_t i = 0; i < kCount; ++i) {
        switch (i % 4) {
            case 0: x[i] = (unit() * 2.0 - 1.0) * 700.0; break;
            case 1: x[i] = (unit() * 2.0 - 1.0) * 2.0; break;
            case 2:
                x[i] = std::ldexp(unit() < 0.5 ? -1.0 : 1.0, static_cast<int>(next() % 74) - 64) * (1.0 + unit());
                break;
            default:
                x[i] = (static_cast<double>(i / 4) - 512.0) * 0x1.62e42fefa39efp-8 + (unit() - 0.5) * 0x1p-9;
                break;
        }
    }
    std::array<double, kCount> e{};
    ExpOfNegatedAvx2(x.data(), e.data(), kCount);
    for (size_t i = 0; i < kCount; ++i)
        if (std::bit_cast<uint64_t>(e[i]) != std::bit_cast<uint64_t>(std::exp(-x[i]))) return false;
    return true;
}

}  // namespace

bool ExpOfNegatedIsVector() {
    static const bool vector = KernelsUseAvx2() && __builtin_cpu_supports("fma") && AgreesWithLibrary();
    return vector;
}

void ExpOfNegated(const double* x, double* e, size_t count) {
    if (ExpOfNegatedIsVector()) {
        ExpOfNegatedAvx2(x, e, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) e[i] = std::exp(-x[i]);
}

}  // namespace bam::memory_detail
