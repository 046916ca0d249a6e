// The shortest number writer gives exactly the text of std::to_chars for every kind of
// double: every binary exponent (so every power of ten of its table), subnormals, powers of
// ten and their neighbours, integers and random bit patterns.
#include "core/shortest_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace bam {
namespace {

// The text written, checked to stay within its room and its longest length.
std::string Ours(double v) {
    // The writer may touch bytes after the text it returns, but only up to kShortestNumberRoom.
    // The eight extra '#' bytes show any write beyond that.
    char text[kShortestNumberRoom + 8];
    std::memset(text, '#', sizeof text);
    const char* const end = WriteShortestNumber(text, v);
    EXPECT_LE(static_cast<size_t>(end - text), kMaxShortestNumber);
    for (size_t i = kShortestNumberRoom; i < sizeof text; ++i) EXPECT_EQ(text[i], '#');
    return std::string(static_cast<const char*>(text), end);
}

// The reference text: to_chars without a format gives the shortest digits that read back as the
// same double. It writes no terminating null, so the string is built from the returned end.
std::string Library(double v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Counts the differences and reports the first few.
class Comparison {
public:
    void Check(double v) {
        ++checked_;
        const std::string ours = Ours(v), library = Library(v);
        // The order matters: the counter goes up only when the texts differ, and it counts each
        // difference even after the first ten have been printed.
        if (ours != library && ++differences_ <= 10) {
            ADD_FAILURE() << "bits " << std::hex << std::bit_cast<uint64_t>(v) << ": wrote " << ours
                          << ", to_chars writes " << library;
        }
    }
    int differences() const { return differences_; }
    int checked() const { return checked_; }

private:
    int differences_ = 0;
    int checked_ = 0;
};

// Builds a double from its raw fields; the fraction must stay below 2^52 or it spills into the
// exponent. FromParts(1023, 0) is 1.0 and FromParts(0, 1) is the smallest subnormal, 5e-324.
double FromParts(uint64_t biasedExponent, uint64_t fraction, bool negative = false) {
    return std::bit_cast<double>((uint64_t{negative} << 63) | (biasedExponent << 52) | fraction);
}

TEST(ShortestNumber, WritesTheKnownForms) {
    // The shorter of plain and exponent form wins, and a tie goes to plain: 0.001 and 1e-03 both
    // take five characters. 9007199254740993 is 2^53 + 1, which no double holds, so the literal
    // itself is already the even neighbour.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-7, "1e-07"},
        {0.001, "0.001"},
        {0.0001, "1e-04"},  // five characters against six
        {1e-5, "1e-05"},
        {123456.0, "123456"},
        {1e15, "1e+15"},
        {1e22, "1e+22"},
        {1.5e300, "1.5e+300"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Ours(value), text) << text;
    EXPECT_EQ(Ours(std::numeric_limits<double>::quiet_NaN()), Library(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ShortestNumber, MatchesToCharsAtEveryBinaryExponent) {
    std::mt19937_64 random(1);
    Comparison comparison;
    const uint64_t fractionMask = (uint64_t{1} << 52) - 1;
    // Stops before 0x7FF, the exponent of infinities and NaNs; 0 covers zero and the subnormals.
    for (uint64_t e = 0; e < 0x7FF; ++e) {
        // Fraction 0 is a power of two, where the gap to the next double below is usually half the
        // gap above, so the rounding interval is lopsided. The largest fractions sit just under
        // the next power.
        for (uint64_t fraction :
             {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{3}, fractionMask, fractionMask - 1, uint64_t{1} << 51}) {
            comparison.Check(FromParts(e, fraction));
        }
        for (int i = 0; i < 64; ++i) comparison.Check(FromParts(e, random() & fractionMask, i & 1));
    }
    EXPECT_EQ(comparison.differences(), 0) << "of " << comparison.checked();
}

TEST(ShortestNumber, MatchesToCharsOnSubnormalsPowersOfTenAndIntegers) {
    Comparison comparison;
    for (uint64_t fraction = 1; fraction <= 20000; ++fraction) comparison.Check(FromParts(0, fraction));
    // The ends go out of range on purpose: 1e-325 underflows to 0, whose upper neighbour is the
    // smallest subnormal, and 3 * 1e308 overflows to infinity, which must match as text too.
    for (int p = -325; p <= 308; ++p) {
        const double power = std::pow(10.0, p);
        comparison.Check(power);
        comparison.Check(std::nextafter(power, 0.0));
        comparison.Check(std::nextafter(power, std::numeric_limits<double>::infinity()));
        comparison.Check(3 * power);
        comparison.Check(0.5 * power);
    }
    for (int64_t i = -100000; i <= 100000; ++i) comparison.Check(static_cast<double>(i));
    // From 2^53 on, adding 1 rounds back to the power itself, so the neighbours differ from it
    // only for smaller bits.
    for (int bit = 0; bit < 64; ++bit) {
        const double big = std::ldexp(1.0, bit);
        comparison.Check(big);
        comparison.Check(big - 1);
        comparison.Check(big + 1);
    }
    EXPECT_EQ(comparison.differences(), 0) << "of " << comparison.checked();
}

TEST(ShortestNumber, MatchesToCharsOnRandomDoubles) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Comparison comparison;
    for (int i = 0; i < 1000000; ++i) {
        const double v = std::bit_cast<double>(random());
        // About one random pattern in 2048 has the all-ones exponent of an infinity or NaN and is
        // skipped.
        if (std::isfinite(v)) comparison.Check(v);
        comparison.Check(unit(random));
        comparison.Check(std::round(unit(random) * 1e6) / 1e3);  // a few decimals, as people write weights
    }
    EXPECT_EQ(comparison.differences(), 0) << "of " << comparison.checked();
}

}  // namespace
}  // namespace bam
