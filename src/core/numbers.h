#pragma once
// Number readers and writers shared by every layer. None of them depends on the locale.
#include <optional>
#include <string>
#include <string_view>

namespace bam {

// Display format of the grids: exactly seven digits after the point, "." as separator,
// a 0 before the point below 1, a leading "-" for negative values, no grouping.
// 1 -> "1.0000000", -0.25 -> "-0.2500000", 0.123456789 -> "0.1234568". Negative zero -> "0.0000000".
std::string FormatSeven(double value);

// General form with 15 significant digits, as used in network replies: trailing zeros and a
// trailing point dropped; exponent form ("1E-05", "1E+15", "-2.5E-07") when the decimal
// exponent is below -4 or at least 15. Negative zero -> "0".
std::string FormatGeneral15(double value);

// Strict conversion: the whole text, blanks (spaces, tabs) around it allowed, must be a decimal
// number: optional sign, digits with an optional "." (digits may be missing on one side),
// optional exponent (E or e, optional sign, digits). Anything else, the empty text included,
// and a value beyond the double range, gives nothing. The value is correctly rounded.
std::optional<double> ParseStrictNumber(std::string_view text);

// Lenient parse: spaces, tabs and line feeds are skipped wherever they stand; an optional
// sign, digits, an optional "." and fraction and an optional exponent (E or D in either case,
// optional sign, digits) are read up to the first character that cannot continue the number.
// "&H" and "&O" introduce a hexadecimal or octal integer. A text that does not begin with a
// number reads as 0. A value beyond the double range saturates at the largest finite double
// with its sign. "2x" -> 2, "1 2" -> 12, "1,5" -> 1, "&H10" -> 16, "x" -> 0.
double ParseLenientNumber(std::string_view text);

}  // namespace bam
