#pragma once
// Numbers as the files this program writes hold them: the shortest decimal text that reads
// back to exactly the same double, written exactly as std::to_chars(first, last, value)
// writes it ("0.1", "-0", "1e-07", "5e-324", "1.7976931348623157e+308": the shorter of the
// fixed and the scientific form, the fixed one on a tie). Every finite value written this
// way is read back bit for bit by the strict number conversion of the CSV loader.
//
// It takes about half the instructions of the library's to_chars (the Schubfach method: the
// value and the two bounds of its rounding interval each from one 128-bit product, then the
// digits eight at a time), which matters when a memory of millions of weights is saved.
#include <cstddef>

namespace bam {

// The longest text WriteShortestNumber writes ("-2.2250738585072014e-308" has 24), and the
// room it needs at `out`: it moves digits in blocks of fixed size, which may write past the
// end of the text (but never past this room).
inline constexpr size_t kMaxShortestNumber = 24;
inline constexpr size_t kShortestNumberRoom = 48;

// Writes `value` at `out` (room for kShortestNumberRoom characters) and returns the end.
// Infinities and NaN come out as std::to_chars writes them ("inf", "-inf", "nan").
char* WriteShortestNumber(char* out, double value);

}  // namespace bam
