#pragma once
// Number readers and writers shared by every layer. None of them depends on the locale.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace bam {

// Display format of the grids: exactly seven digits after the point, "." as separator,
// a 0 before the point below 1, a leading "-" for negative values, no grouping.
// 1 -> "1.0000000", -0.25 -> "-0.2500000", 0.123456789 -> "0.1234568". Negative zero -> "0.0000000".
std::string FormatSeven(double value);

// General form with 15 significant digits, as used in network replies: trailing zeros and a
// trailing point dropped; exponent form ("1E-05", "1E+15", "-2.5E-07") when the decimal
// exponent is below -4 or at least 15. Negative zero -> "0".
std::string FormatGeneral15(double value);

// The shortest text that reads back to the same double ("1e-06", "0.1", "-3"), the text
// std::to_chars writes, for texts that must keep a value exactly (shortest_number.h writes it
// into a buffer). Infinity and NaN: "inf", "-inf", "nan".
std::string FormatShortest(double value);

// Strict conversion: the whole text, blanks (spaces, tabs) around it allowed, must be a decimal
// number: optional sign, digits with an optional "." (digits may be missing on one side),
// optional exponent (E or e, optional sign, digits). Anything else, the empty text included,
// and a value beyond the double range, gives nothing; a value too small for a double reads as
// 0 with its sign. Which of the two a number is follows from its value, so "1" followed by
// 400 zeros and "e-5" gives nothing and "0." followed by 400 zeros and "1e5" reads as 0.
// The value is correctly rounded.
inline std::optional<double> ParseStrictNumber(std::string_view text);

namespace numbers_detail {
// The whole conversion, for every text; ParseStrictNumber only takes a shortcut before it.
// True with the value in `value`, false for no number.
bool ParseStrictNumberFull(std::string_view text, double& value);
}  // namespace numbers_detail

// The common form (an optional "-", then digits or a point, no blanks, in range) is read by
// one inline from_chars call: CSV memories hold millions of such values.
inline std::optional<double> ParseStrictNumber(std::string_view text) {
    const char* const first = text.data();
    const char* const last = first + text.size();
    const char* const digits = first != last && *first == '-' ? first + 1 : first;
    double value = 0.0;
    bool ok = false;
    if (digits != last && ((*digits >= '0' && *digits <= '9') || *digits == '.')) {
        const auto [stop, ec] = std::from_chars(first, last, value);
        ok = stop == last && ec == std::errc();
    }
    if (!ok) ok = numbers_detail::ParseStrictNumberFull(text, value);
    if (!ok) return std::nullopt;
    return value;
}

// The reader of a setting that is a real number at least 0 (the largest change that counts as
// none): the strict decimal form above, blanks around it allowed, or "inf". A value beyond the
// double range reads as infinity, one too small for a double as 0, and -0 as 0; a negative
// number and every other text give nothing. "1e999" -> inf, "1e-400" -> 0, "-1" -> nothing.
std::optional<double> ParseSettingNumber(std::string_view text);

// Lenient parse: spaces, tabs and line feeds are skipped wherever they stand; an optional
// sign, digits, an optional "." and fraction and an optional exponent (E or D in either case,
// optional sign, digits) are read up to the first character that cannot continue the number.
// "&H" and "&O" introduce a hexadecimal or octal integer, rounded once to the nearest double
// (ties to even) however many digits it has. A text that does not begin with a
// number reads as 0. A value beyond the double range saturates at the largest finite double
// with its sign, and one too small for a double reads as 0 with its sign; both are told by
// the value, however long its mantissa. "2x" -> 2, "1 2" -> 12, "1,5" -> 1, "&H10" -> 16,
// "x" -> 0.
double ParseLenientNumber(std::string_view text);

}  // namespace bam
