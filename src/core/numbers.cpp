#include "core/numbers.h"

#include "core/shortest_number.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace bam {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// For a decimal number without sign ("digits[.digits][e[sign]digits]") that has a non-zero
// digit: the power of ten of that first significant digit, the written exponent included.
// "1" + 400 zeros + "e-5" gives 395, "0." + 400 zeros + "1e5" gives -396. The written
// exponent is capped far beyond any double, so that no sum can overflow.
int64_t LeadingDigitPower(std::string_view number) {
    constexpr int64_t kCap = int64_t{1} << 50;
    size_t i = 0;
    int64_t integerDigits = 0;
    int64_t leadingIntegerZeros = 0;
    bool significant = false;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        ++integerDigits;
        if (number[i] != '0') significant = true;
        if (!significant) ++leadingIntegerZeros;
    }
    int64_t power = integerDigits - leadingIntegerZeros - 1;
    if (!significant) {
        // The first significant digit is in the fraction: 0.001 has power -3.
        power = 0;
        if (i < number.size() && number[i] == '.') {
            for (size_t k = i + 1; k < number.size() && IsDigit(number[k]); ++k) {
                --power;
                if (number[k] != '0') break;
            }
        }
    }
    const size_t e = number.find_first_of("eE", i);
    if (e == std::string_view::npos) return power;
    size_t k = e + 1;
    const bool negative = k < number.size() && number[k] == '-';
    if (k < number.size() && (number[k] == '+' || number[k] == '-')) ++k;
    int64_t exponent = 0;
    for (; k < number.size() && IsDigit(number[k]); ++k) {
        exponent = std::min(kCap, exponent * 10 + (number[k] - '0'));
    }
    return power + (negative ? -exponent : exponent);
}

// Converts "[sign]number" with from_chars (decimal forms only; "d" exponents already turned
// into "e"). True when the whole text was read. A value beyond the double range comes back as
// an infinity and one below it as zero, each with its sign, so that callers can decide.
bool ConvertWhole(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    value = 0.0;
    const char* const last = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Out of range means beyond about 1.8e308 or below about 2.5e-324; which of the two
        // follows from the size of the value, not from the written exponent's sign alone
        // (a long mantissa moves the point as far as any exponent).
        value = LeadingDigitPower(text.substr(0, static_cast<size_t>(stop - text.data()))) >= 0 ? HUGE_VAL : 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    if (negative) value = -value;
    return stop == last;
}

// The digits of base 2^bitsPerDigit (16 or 8) at the start of `digits`, up to the first other
// character, as a double rounded once to nearest (ties to even), however many digits there are.
// The first 64 significant bits are kept exactly and every later bit only counts as "something
// non-zero below", which is all that rounding to 53 bits needs. Beyond the double range the
// value saturates at the largest finite double.
double ReadPowerOfTwoInteger(std::string_view digits, int bitsPerDigit) {
    uint64_t top = 0;         // the leading significant bits read so far
    int topBits = 0;          // how many of them (at most 64)
    int64_t droppedBits = 0;  // bits read after the first 64 significant ones
    bool droppedNonZero = false;
    for (const char c : digits) {
        int digit = -1;
        if (IsDigit(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= (1 << bitsPerDigit)) break;
        for (int b = bitsPerDigit - 1; b >= 0; --b) {
            const unsigned bit = (static_cast<unsigned>(digit) >> b) & 1u;
            if (topBits == 0 && bit == 0) continue;  // leading zeros carry nothing
            if (topBits < 64) {
                top = (top << 1) | bit;
                ++topBits;
            } else {
                ++droppedBits;
                droppedNonZero = droppedNonZero || bit != 0;
            }
        }
    }
    if (topBits <= 53) return static_cast<double>(top);  // exact
    const int shift = topBits - 53;
    uint64_t kept = top >> shift;
    const uint64_t rest = top & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (droppedNonZero || (kept & 1u) != 0))) ++kept;  // 2^53 is exact
    const int64_t exponent = std::min<int64_t>(shift + droppedBits, 4096);
    const double value = std::ldexp(static_cast<double>(kept), static_cast<int>(exponent));
    return std::isinf(value) ? DBL_MAX : value;
}
}  // namespace

std::string FormatSeven(double value) {
    if (value == 0.0) value = 0.0;  // negative zero shows as zero
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 7);
    if (ec != std::errc()) return "0.0000000";
    return std::string(buffer, end);
}

std::string FormatShortest(double value) {
    char buffer[kShortestNumberRoom];
    return std::string(buffer, WriteShortestNumber(buffer, value));
}

std::string FormatGeneral15(double value) {
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // The %.15g form: at most 15 significant digits without trailing zeros, exponent form
    // below 1E-04 and from 1E+15 on, the exponent with a sign and at least two digits.
    char buffer[32];  // the longest is "-1.23456789012345e-308"
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    if (const size_t e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text;
}

bool numbers_detail::ParseStrictNumberFull(std::string_view text, double& result) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    const std::string_view number = text.substr(begin, end - begin);

    // After the sign, from_chars reads exactly the decimal form above once the text starts
    // with a digit or a point (its only other forms, "inf" and "nan", start otherwise), so a
    // single call both checks the whole text and converts it.
    const size_t digits = !number.empty() && (number.front() == '+' || number.front() == '-') ? 1 : 0;
    if (digits == number.size() || !(IsDigit(number[digits]) || number[digits] == '.')) return false;
    double value = 0.0;
    if (!ConvertWhole(number, value) || std::isinf(value)) return false;
    result = value;
    return true;
}

std::optional<double> ParseSettingNumber(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    const std::string_view number = text.substr(begin, end - begin);
    if (number == "inf") return HUGE_VAL;
    const size_t digits = !number.empty() && (number.front() == '+' || number.front() == '-') ? 1 : 0;
    if (digits == number.size() || !(IsDigit(number[digits]) || number[digits] == '.')) return std::nullopt;
    double value = 0.0;
    if (!ConvertWhole(number, value) || !(value >= 0.0)) return std::nullopt;
    return value + 0.0;  // -0 becomes +0
}

double ParseLenientNumber(std::string_view text) {
    // Blanks, tabs and line feeds count for nothing wherever they stand.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') compact.push_back(c);
    }

    if (compact.size() >= 2 && compact[0] == '&') {
        const char kind = compact[1];
        if (kind == 'h' || kind == 'H') return ReadPowerOfTwoInteger(std::string_view(compact).substr(2), 4);
        if (kind == 'o' || kind == 'O') return ReadPowerOfTwoInteger(std::string_view(compact).substr(2), 3);
    }

    // Collect the longest prefix that forms "[sign]digits[.digits][(e|d)[sign]digits]".
    std::string number;
    size_t i = 0;
    const size_t n = compact.size();
    if (i < n && (compact[i] == '+' || compact[i] == '-')) number.push_back(compact[i++]);
    size_t mantissaDigits = 0;
    while (i < n && IsDigit(compact[i])) {
        number.push_back(compact[i++]);
        ++mantissaDigits;
    }
    if (i < n && compact[i] == '.') {
        number.push_back(compact[i++]);
        while (i < n && IsDigit(compact[i])) {
            number.push_back(compact[i++]);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return 0.0;
    if (i < n && (compact[i] == 'e' || compact[i] == 'E' || compact[i] == 'd' || compact[i] == 'D')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (compact[j] == '+' || compact[j] == '-')) exponent.push_back(compact[j++]);
        size_t exponentDigits = 0;
        while (j < n && IsDigit(compact[j])) {
            exponent.push_back(compact[j++]);
            ++exponentDigits;
        }
        if (exponentDigits > 0) number += exponent;
    }
    // from_chars does not take "5." with nothing after the point in every library; drop it.
    if (number.back() == '.') number.pop_back();
    if (number == "+" || number == "-" || number.empty()) return 0.0;

    double value = 0.0;
    ConvertWhole(number, value);  // the text was collected to be one whole number
    if (std::isinf(value)) return value < 0 ? -DBL_MAX : DBL_MAX;
    return value;
}

}  // namespace bam
