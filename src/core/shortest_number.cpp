#include "core/shortest_number.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

// The shortest decimal of a double by the Schubfach method (R. Giulietti, "The Schubfach way
// to render doubles"). A finite double is c * 2^q. The decimals that read back as it are
// those inside its rounding interval; scaled by 10^-k (k chosen so that the scaled value has
// 16 or 17 digits), the interval's bounds and the value itself are each computed with one
// 128-bit product against a precomputed power of ten, rounded to odd so that comparisons on
// the results are exact. The decimal is then the one with one digit fewer if that lies in the
// interval, else the closer of the two 17-digit neighbours (ties to even).

namespace bam {

namespace shortest_detail {
extern const uint64_t kPowersOfTen[617][2];
}  // namespace shortest_detail

namespace {

using shortest_detail::kPowersOfTen;

constexpr int kMinK = -324;                    // the first power in the table
constexpr int kMinQ = -1074;                   // the binary exponent of the subnormals
constexpr uint64_t kMinC = uint64_t{1} << 52;  // the hidden bit
constexpr uint64_t kMask63 = (uint64_t{1} << 63) - 1;

// floor(e * log10(2)), floor(log10(3/4 * 2^e)) and floor(e * log2(10)), exact for the
// exponents of doubles.
int FloorLog10Pow2(int e) { return static_cast<int>((int64_t{e} * 661971961083LL) >> 41); }
int FloorLog10ThreeQuartersPow2(int e) {
    return static_cast<int>((int64_t{e} * 661971961083LL - 274743187321LL) >> 41);
}
int FloorLog2Pow10(int e) { return static_cast<int>((int64_t{e} * 913124641741LL) >> 38); }

uint64_t MultiplyHigh(uint64_t a, uint64_t b) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
}

// cp * g / 2^127 rounded to odd, g = g1 * 2^63 + g0: the floor, with its lowest bit set when
// anything was cut off.
[[gnu::always_inline]] inline uint64_t RoundToOdd(uint64_t g1, uint64_t g0, uint64_t cp) {
    const uint64_t x1 = MultiplyHigh(g0, cp);
    const uint64_t y0 = g1 * cp;
    const uint64_t y1 = MultiplyHigh(g1, cp);
    const uint64_t z = (y0 >> 1) + x1;
    const uint64_t vbp = y1 + (z >> 63);
    return vbp | (((z & kMask63) + kMask63) >> 63);
}

// digits * 10^exponent, digits possibly with trailing zeros.
struct Decimal {
    uint64_t digits;
    int exponent;
};

[[gnu::always_inline]] inline Decimal ToDecimal(int q, uint64_t c) {
    const uint64_t out = c & 1;  // an even significand's interval includes its bounds
    const uint64_t cb = c << 2;
    const uint64_t cbr = cb + 2;
    uint64_t cbl;
    int k;
    if (c != kMinC || q == kMinQ) {
        cbl = cb - 2;
        k = FloorLog10Pow2(q);
    } else {
        // At a power of two the interval below is half as wide.
        cbl = cb - 1;
        k = FloorLog10ThreeQuartersPow2(q);
    }
    const int h = q + FloorLog2Pow10(-k) + 2;
    const uint64_t g1 = kPowersOfTen[k - kMinK][0];
    const uint64_t g0 = kPowersOfTen[k - kMinK][1];
    const uint64_t vb = RoundToOdd(g1, g0, cb << h);
    const uint64_t vbl = RoundToOdd(g1, g0, cbl << h);
    const uint64_t vbr = RoundToOdd(g1, g0, cbr << h);

    const uint64_t s = vb >> 2;
    if (s >= 10) {
        // One digit fewer: s rounded down and up to a multiple of 10 (s / 10 by a multiply).
        // The interval is less than 10 units wide, so at most one of them lies in it, and
        // any shorter decimal in it is that one.
        const uint64_t sp10 = 10 * MultiplyHigh(s, uint64_t{115292150460684698} << 4);
        const uint64_t tp10 = sp10 + 10;
        const bool upin = vbl + out <= sp10 << 2;
        const bool wpin = (tp10 << 2) + out <= vbr;
        if (upin != wpin) return {upin ? sp10 : tp10, k};
    }
    const uint64_t t = s + 1;
    const bool uin = vbl + out <= s << 2;
    const bool win = (t << 2) + out <= vbr;
    if (uin != win) return {uin ? s : t, k};
    // Both neighbours read back: the closer one, ties to even.
    const auto cmp = static_cast<int64_t>(vb - ((s + t) << 1));
    return {(cmp < 0 || (cmp == 0 && (s & 1) == 0)) ? s : t, k};
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` (> 0) just before `end`; returns where they start.
// For the rare integers of the fixed form, which may need more than 64 bits.
char* DigitsBefore(char* end, unsigned __int128 value) {
    char* first = end;
    while (value >= 100) {
        const unsigned __int128 rest = value / 100;
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * static_cast<unsigned>(value - rest * 100), 2);
        value = rest;
    }
    if (value >= 10) {
        first -= 2;
        std::memcpy(first, kDigitPairs + 2 * static_cast<unsigned>(value), 2);
    } else {
        *--first = static_cast<char>('0' + static_cast<unsigned>(value));
    }
    return first;
}

// Writes exactly eight digits of `value` (< 10^8), leading zeros included, in one store: the
// value is split into 4, 2 and 1 digit lanes of one 64-bit word by multiplications (each
// exact for its range), one digit per byte, first digit in the lowest byte.
[[gnu::always_inline]] inline void WriteEightDigits(char* out, uint32_t value) {
    const uint64_t x = value;
    const uint64_t high = (x * 109951163) >> 40;  // x / 10000
    uint64_t y = high | ((x - high * 10000) << 32);
    uint64_t z = ((y * 10486) >> 20) & 0x0000007F0000007FULL;  // each 32-bit lane / 100
    y = z | ((y - z * 100) << 16);
    z = ((y * 103) >> 10) & 0x000F000F000F000FULL;  // each 16-bit lane / 10
    y = z | ((y - z * 10) << 8);
    y += 0x3030303030303030ULL;  // digits to '0' .. '9'
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out, &y, 8);
}

constexpr uint64_t kPowersOfTenUpTo17[18] = {1,
                                             10,
                                             100,
                                             1000,
                                             10000,
                                             100000,
                                             1000000,
                                             10000000,
                                             100000000,
                                             1000000000,
                                             10000000000,
                                             100000000000,
                                             1000000000000,
                                             10000000000000,
                                             100000000000000,
                                             1000000000000000,
                                             10000000000000000,
                                             100000000000000000};

// The number of decimal digits of `value` (0 < value < 10^17).
[[gnu::always_inline]] inline int DecimalLength(uint64_t value) {
    const int guess = ((64 - std::countl_zero(value)) * 1233) >> 12;  // bits * log10(2)
    return guess + (value >= kPowersOfTenUpTo17[guess] ? 1 : 0);
}

// Writes `value` (0 < value < 10^17) as exactly 17 digits, leading zeros included.
[[gnu::always_inline]] inline void WriteSeventeenDigits(char* out, uint64_t value) {
    const uint64_t high = value / 100000000;
    const auto low = static_cast<uint32_t>(value - high * 100000000);
    const auto top = static_cast<uint32_t>(high / 100000000);
    out[0] = static_cast<char>('0' + top);
    WriteEightDigits(out + 1, static_cast<uint32_t>(high - uint64_t{top} * 100000000));
    WriteEightDigits(out + 9, low);
}

// Writes digits * 10^exponent (digits > 0) in the layout of std::to_chars: the shorter of the
// fixed and the scientific form, the fixed one on a tie. A fixed form without a point has as
// many characters as the integer has digits, whatever its digits are; of those texts
// to_chars writes the closest, the double's exact integer value: c * 2^q, or `digits` itself
// for the integers that are their own shortest decimal (q = 0 is passed for those).
//
// Digits are moved in blocks of fixed size (cheaper than copies of the exact length), which
// may write past the end of the text but never past kShortestNumberRoom.
[[gnu::always_inline]] inline char* WriteDecimal(char* out, uint64_t digits, int exponent, uint64_t c, int q) {
    char text[40];  // the 17 digits, then room for the fixed-size blocks read from them
    const uint64_t zeros = 0;
    std::memcpy(text + 17, &zeros, 8);
    std::memcpy(text + 25, &zeros, 8);
    std::memcpy(text + 32, &zeros, 8);
    WriteSeventeenDigits(text, digits);
    const char* const first = text + 17 - DecimalLength(digits);
    const char* last = text + 17;
    while (last[-1] == '0') {
        --last;
        ++exponent;
    }
    const int n = static_cast<int>(last - first);
    const int x = exponent + n - 1;  // the exponent of the scientific form
    const int absX = x < 0 ? -x : x;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (absX >= 100 ? 3 : 2);
    const int fixedLength = exponent >= 0 ? n + exponent : (x >= 0 ? n + 1 : n + 1 - x);

    if (fixedLength <= scientificLength) {
        if (exponent >= 0) {
            char integer[40];
            char* const integerEnd = integer + sizeof integer;
            const char* const integerFirst =
                DigitsBefore(integerEnd, static_cast<unsigned __int128>(c) << (q > 0 ? q : 0));
            const auto length = static_cast<size_t>(integerEnd - integerFirst);
            std::memcpy(out, integerFirst, length);
            return out + length;
        }
        if (x >= 0) {
            // The point inside the digits: x + 1 of them before it, at most 16 after it.
            std::memcpy(out, first, 16);
            out += x + 1;
            *out++ = '.';
            std::memcpy(out, first + x + 1, 16);
            return out + (n - x - 1);
        }
        // "0." and the zeros before the digits (at most three: more make the fixed form longer).
        std::memcpy(out, "0.000", 5);
        out += 2 + (-x - 1);
        std::memcpy(out, first, 17);
        return out + n;
    }
    *out++ = *first;
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, first + 1, 16);
        out += n - 1;
    }
    *out++ = 'e';
    *out++ = x < 0 ? '-' : '+';
    if (absX >= 100) {
        *out++ = static_cast<char>('0' + absX / 100);
        std::memcpy(out, kDigitPairs + 2 * (absX % 100), 2);
    } else {
        std::memcpy(out, kDigitPairs + 2 * absX, 2);
    }
    return out + 2;
}

}  // namespace

char* WriteShortestNumber(char* out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const uint64_t fraction = bits & (kMinC - 1);
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (biasedExponent == 0x7FF) return std::to_chars(out, out + kShortestNumberRoom, value).ptr;
    if (bits >> 63) *out++ = '-';
    if (biasedExponent == 0) {
        if (fraction == 0) {
            *out++ = '0';
            return out;
        }
        const Decimal d = ToDecimal(kMinQ, fraction);  // a subnormal: never an integer
        return WriteDecimal(out, d.digits, d.exponent, 0, 0);
    }
    const int q = biasedExponent - 1075;
    const uint64_t c = kMinC | fraction;
    // An integer below 2^53 is its own shortest decimal.
    if (q < 0 && q > -53) {
        const uint64_t integer = c >> -q;
        if ((integer << -q) == c) return WriteDecimal(out, integer, 0, integer, 0);
    }
    // From 2^53 on every double is an integer (q >= 0); a fixed form is only ever written for
    // those below 10^25 or so, so c * 2^q then fits in 128 bits.
    const Decimal d = ToDecimal(q, c);
    return WriteDecimal(out, d.digits, d.exponent, c, q);
}

}  // namespace bam
