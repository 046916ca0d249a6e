#pragma once
// Numbers as the files this program writes hold them: the shortest decimal text that reads
// back to exactly the same double (std::to_chars without a precision), such as "0.1",
// "-0", "5e-324" or "1.7976931348623157e+308". Every finite value written this way is read
// back bit for bit by the strict number conversion of the CSV loader.
#include <charconv>
#include <cstddef>

namespace bam::files {

// The longest text WriteShortestNumber can write ("-2.2250738585072014e-308" has 24).
inline constexpr size_t kMaxShortestNumber = 32;

// Writes `value` at `out` (room for kMaxShortestNumber characters) and returns the end.
// Infinities and NaN come out as "inf", "-inf" and "nan".
inline char* WriteShortestNumber(char* out, double value) {
    return std::to_chars(out, out + kMaxShortestNumber, value).ptr;
}

}  // namespace bam::files
