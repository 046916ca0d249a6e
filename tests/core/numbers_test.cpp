#include "core/numbers.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(FormatSeven, Table) {
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0000000"},         {-0.25, "-0.2500000"},
        {0.123456789, "0.1234568"}, {150.5, "150.5000000"},
        {0.0, "0.0000000"},         {-0.0, "0.0000000"},
        {-0.5, "-0.5000000"},       {1e-8, "0.0000000"},
        {0.00000006, "0.0000001"},  {123456789.0, "123456789.0000000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatSeven(value), text) << value;
}

TEST(FormatGeneral15, Table) {
    const std::pair<double, const char*> cases[] = {
        {1.0, "1"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e15, "1E+15"},
        {-2.5e-7, "-2.5E-07"},
        {-0.0, "0"},
        {0.0, "0"},
        {16.0, "16"},
        {0.46, "0.46"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E+15"},  // rounding to 15 digits carries into the exponent
        {2.0 / 3.0, "0.666666666666667"},
        {1.5e300, "1.5E+300"},
        {-1e-100, "-1E-100"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatGeneral15(value), text) << value;
}

// The 15-digit form written out with the C library: "%.15G" gives the digits, the exponent
// letter and the exponent's sign and two digits; zero, NaN and the infinities are spelled
// here. Slow, and written from the rule only (the test program runs in the C locale).
std::string General15ByRule(double value) {
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

// The k-th of a run of doubles of every kind, drawn from `bits`.
double NthDouble(std::mt19937_64& bits, uint64_t k) {
    switch (k % 6) {
        case 0:  // any bit pattern: every exponent, subnormals, infinities and NaNs
            return std::bit_cast<double>(bits());
        case 1: {  // a decimal of 1 to 17 digits times a power of ten
            const int digits = 1 + static_cast<int>(bits() % 17);
            uint64_t mantissa = bits() % 100000000000000000ULL;
            for (int d = digits; d < 17; ++d) mantissa /= 10;
            const int exponent = static_cast<int>(bits() % 61) - 30;
            const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
            double value = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            return bits() % 2 ? -value : value;
        }
        case 2: {  // an integer and a half over a small power of two: exact ties past the 15th digit
            const uint64_t n = bits() % (uint64_t{1} << 53);
            return std::ldexp(static_cast<double>(n) + 0.5, -static_cast<int>(bits() % 8));
        }
        case 3: {  // a few steps from a power of ten, either side
            double value = std::pow(10.0, static_cast<int>(bits() % 30) - 10);
            const double toward = bits() % 2 ? 0.0 : HUGE_VAL;
            for (uint64_t s = bits() % 8; s > 0; --s) value = std::nextafter(value, toward);
            return value;
        }
        case 4:  // an activity
            return std::uniform_real_distribution<double>(-1.0, 1.0)(bits);
        default: {  // below a power of ten by less than the 15th digit: rounding carries into the exponent
            const double power = std::pow(10.0, static_cast<int>(bits() % 36) - 18);
            return power * (1.0 - std::uniform_real_distribution<double>(0.0, 2e-15)(bits));
        }
    }
}

TEST(FormatGeneral15, AgreesWithTheRuleOnMillionsOfDoubles) {
    std::mt19937_64 bits(2024);
    int differences = 0;
    for (uint64_t k = 0; k < 3'000'000 && differences < 10; ++k) {
        const double value = NthDouble(bits, k);
        const std::string expected = General15ByRule(value);
        const std::string written = FormatGeneral15(value);
        if (written != expected) {
            ADD_FAILURE() << std::hexfloat << value << " gave " << written << ", the rule " << expected;
            ++differences;
        }
    }
}

TEST(ParseStrictNumber, AcceptsDecimalNumbers) {
    const std::pair<const char*, double> cases[] = {
        {"1", 1.0},           {"-1", -1.0}, {"+2", 2.0},        {" 0.5 ", 0.5},
        {".5", 0.5},          {"5.", 5.0},  {"1.5e-3", 0.0015}, {"2E+2", 200.0},
        {"\t-3.25\t", -3.25}, {"0", 0.0},   {"1e-400", 0.0},    {"0.1000000000000000055511151231257827", 0.1},
    };
    for (const auto& [text, value] : cases) {
        const auto parsed = ParseStrictNumber(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
}

TEST(ParseStrictNumber, RejectsEverythingElse) {
    for (const char* text : {"",   " ",   "abc",  "1x",  "1 2",   "1,5",  ".",   "-",   "+.",    "e5",
                             "1e", "1e+", "&H10", "--1", "1.2.3", "0x10", "inf", "nan", "1e400", "1d3"}) {
        EXPECT_FALSE(ParseStrictNumber(text).has_value()) << text;
    }
}

TEST(ParseLenientNumber, Table) {
    const std::pair<const char*, double> cases[] = {
        {"0.5", 0.5},   {"2x", 2.0},    {"1 2", 12.0},   {"1,5", 1.0}, {"&H10", 16.0},   {"&O17", 15.0},
        {"&h1f", 31.0}, {"x", 0.0},     {"", 0.0},       {"abc", 0.0}, {"2.5e-1", 0.25}, {".5", 0.5},
        {"0.50", 0.5},  {"1D2", 100.0}, {"1d-2", 0.01},  {"1E", 1.0},  {"-3", -3.0},     {" - 4 ", -4.0},
        {"5.", 5.0},    {"\t7\n", 7.0}, {"0.5abc", 0.5}, {"-", 0.0},   {".", 0.0},       {"+.e3", 0.0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseLenientNumber(text), value) << text;
}

TEST(ParseLenientNumber, SaturatesBeyondTheDoubleRange) {
    EXPECT_EQ(ParseLenientNumber("1e999"), DBL_MAX);
    EXPECT_EQ(ParseLenientNumber("-1e999"), -DBL_MAX);
    EXPECT_EQ(ParseLenientNumber("1e-999"), 0.0);
}

// Hexadecimal and octal integers longer than a double's 53 bits are rounded once, to nearest
// with ties to even. Up to 64 bits the conversion of the same integer from uint64_t is the
// reference; longer texts are checked against values worked out by hand.
TEST(ParseLenientNumber, HexadecimalAndOctalRoundOnce) {
    const std::pair<std::string, double> cases[] = {
        {"&H20000000000001F", 144115188075855904.0},  // 2^57 + 31 -> 2^57 + 32
        {"&H20000000000001", 9007199254740992.0},     // 2^53 + 1, a tie, to even: 2^53
        {"&H20000000000003", 9007199254740996.0},     // 2^53 + 3, a tie, to even: 2^53 + 4
        // 2^53 + 1 followed by 80 zero bits and a 1 far beyond the first 64 bits: above the
        // tie, so up, to (2^53 + 2) * 2^84.
        {"&H20000000000001" + std::string(20, '0') + "1", std::ldexp(9007199254740994.0, 84)},
        {"&H20000000000001" + std::string(20, '0') + "0", std::ldexp(9007199254740992.0, 84)},
        {"&O" + std::string(30, '0') + "17", 15.0},  // leading zeros carry nothing
        // (2^53 + 1) * 2^90 + 1 in octal: the lowest bit breaks the tie upwards.
        {"&O400000000000000001000000000000000000000000000001", std::ldexp(9007199254740994.0, 90)},
        {"&H" + std::string(300, 'F'), DBL_MAX},  // beyond the double range
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseLenientNumber(text), value) << text;
    }
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 2000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const uint64_t number = state >> (i % 12);  // lengths from 52 to 64 bits
        char hex[32];
        char octal[32];
        std::snprintf(hex, sizeof hex, "&H%llX", static_cast<unsigned long long>(number));
        std::snprintf(octal, sizeof octal, "&o%llo", static_cast<unsigned long long>(number));
        ASSERT_EQ(ParseLenientNumber(hex), static_cast<double>(number)) << hex;
        ASSERT_EQ(ParseLenientNumber(octal), static_cast<double>(number)) << octal;
    }
}

// `head`, then `zeros` zeros, then `tail`: numbers whose mantissa moves the point far.
std::string WithZeros(const char* head, size_t zeros, const char* tail) {
    std::string text(head);
    text.append(zeros, '0');
    text.append(tail);
    return text;
}

bool SameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

// Out of range is decided by the value: a huge one gives nothing strictly and saturates
// leniently, a tiny one reads as 0 (keeping its sign) in both, whatever the exponent's sign.
TEST(Numbers, RangeFollowsTheValueNotTheWrittenExponent) {
    constexpr double kMin = std::numeric_limits<double>::denorm_min();
    const std::optional<double> kFails;
    struct Case {
        std::string text;
        std::optional<double> strict;  // nothing: the strict conversion refuses it
        double lenient;
    };
    const Case cases[] = {
        // About 1e395 written with a negative exponent, and about 1e-396 with a positive one.
        {WithZeros("1", 400, "e-5"), kFails, DBL_MAX},
        {WithZeros("-1", 400, "e-5"), kFails, -DBL_MAX},
        {WithZeros("0.", 400, "1e5"), 0.0, 0.0},
        {WithZeros("-0.", 400, "1e5"), -0.0, -0.0},
        {WithZeros("0.", 400, "1e+75"), 0.0, 0.0},         // about 1e-326
        {WithZeros("-1", 400, "E-85"), kFails, -DBL_MAX},  // about -1e315
        // Long mantissas that stay in range are read exactly.
        {WithZeros("1", 400, "e-400"), 1.0, 1.0},
        {WithZeros("-0.", 400, "25e401"), -2.5, -2.5},
        {WithZeros("1", 400, "e-92"), 1e308, 1e308},
        {WithZeros("", 400, "4.9e-324"), kMin, kMin},
        // Exponents far beyond any double.
        {WithZeros("0.", 400, "1e99999999999999999999"), kFails, DBL_MAX},
        {"-1e-99999999999999999999", -0.0, -0.0},
        {"1e99999999999999999999", kFails, DBL_MAX},
        // Around the largest double (1.7976931348623157e308; ...158e308 still rounds to it).
        {"1.7976931348623157e308", DBL_MAX, DBL_MAX},
        {"-1.7976931348623158e308", -DBL_MAX, -DBL_MAX},
        {"1.7976931348623159e308", kFails, DBL_MAX},
        {"-1.8e308", kFails, -DBL_MAX},
        // Around the smallest (4.9406564584124654e-324; below half of it the value is 0).
        {"4.9e-324", kMin, kMin},
        {"-2.5e-324", -kMin, -kMin},
        {"2.4e-324", 0.0, 0.0},
        {"-2.4e-324", -0.0, -0.0},
    };
    for (const Case& c : cases) {
        const std::string shown =
            c.text.size() > 40 ? c.text.substr(0, 12) + "..." + c.text.substr(c.text.size() - 24) : c.text;
        const std::optional<double> strict = ParseStrictNumber(c.text);
        EXPECT_EQ(strict.has_value(), c.strict.has_value()) << shown;
        if (strict && c.strict) {
            EXPECT_TRUE(SameDouble(*strict, *c.strict)) << shown << " gave " << *strict;
        }
        const double lenient = ParseLenientNumber(c.text);
        EXPECT_TRUE(SameDouble(lenient, c.lenient)) << shown << " gave " << lenient;
    }
    // The lenient reader's other exponent letter and blanks inside the number change nothing.
    EXPECT_EQ(ParseLenientNumber(WithZeros("1", 400, "d-5")), DBL_MAX);
    EXPECT_EQ(ParseLenientNumber(WithZeros(" - 0 . ", 400, "1 D 5")), 0.0);
    EXPECT_TRUE(std::signbit(ParseLenientNumber(WithZeros(" - 0 . ", 400, "1 D 5"))));
}

TEST(ParseSettingNumber, TakesEveryDecimalAtLeastZeroAndInf) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1e-6", 1e-6},
        {" 0.5 ", 0.5},
        {"0", 0.0},
        {"-0", 0.0},
        {"+2", 2.0},
        {"1e999", inf},
        {"1e-400", 0.0},
        {"-1e-400", 0.0},
        {"inf", inf},
        {"-1", std::nullopt},
        {"-1e999", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"Infinity", std::nullopt},
        {"", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = ParseSettingNumber(c.text);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(*value, *c.value) << c.text;
            EXPECT_FALSE(std::signbit(*value)) << c.text;
        }
    }
}

TEST(Numbers, LocaleChangesNothing) {
    // A locale with a decimal comma, when the machine has one; C.UTF-8 otherwise.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(FormatSeven(-0.25), "-0.2500000");
    EXPECT_EQ(FormatGeneral15(0.5), "0.5");
    EXPECT_EQ(ParseStrictNumber("0.5"), 0.5);
    EXPECT_EQ(ParseLenientNumber("1,5"), 1.0);
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace bam
