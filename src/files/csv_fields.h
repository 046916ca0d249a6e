#pragma once
// The two ways a CSV memory line is read (on the raw bytes of one line; ",", '"', blanks,
// CR and LF never occur inside a CP932 or UTF-8 character, so cutting before decoding is safe).
//
// - The field reader, for the corner field and the row labels: blanks (spaces, tabs) before
//   the field are skipped; a field that begins with '"' runs to the next '"' (the quotes are
//   not part of the text, which may then hold commas) and anything between the closing quote
//   and the next comma is dropped; any other field runs to the first comma. The comma is
//   consumed and the rest of the line follows it. A field with no comma after it runs to the
//   line end, and the rest of its line is then the whole next line.
// - Pieces, for the column labels and the values: the rest of the line split at every ",",
//   each piece exactly as read (no trimming, no quotes).
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/numbers.h"

namespace bam::files {

struct CsvField {
    std::string_view text;
    bool endsLine = false;  // no comma after the field: the rest is the next line
    std::string_view rest;  // the line after the comma (when !endsLine)
};

CsvField ReadCsvField(std::string_view line);

// The pieces of a text split at every ","; an empty text gives no piece.
std::vector<std::string_view> SplitCsvPieces(std::string_view rest);

// The number of columns a header's pieces give: all of them, less one when the last is empty.
size_t CsvColumnCount(const std::vector<std::string_view>& pieces);

// The longest value piece a data line may hold, blanks included; a longer piece is not a
// number. No value that means anything needs more than a few dozen bytes (17 significant
// digits and an exponent); the bound leaves room for long written forms such as a
// mantissa of 400 zeros.
inline constexpr size_t kMaxValueBytes = 512;
// The longest data line: 32768 fields (the row label and 32767 values, or 32767 values and
// one empty trailing piece) of kMaxValueBytes each, with their commas. No valid data line is
// longer, so a longer one fails the load as soon as it is seen, before it is read whole.
inline constexpr size_t kMaxDataLineBytes = size_t{32768} * (kMaxValueBytes + 1);

enum class CsvRowValues {
    Ok,
    NoValues,    // nothing after the label's comma
    WrongCount,  // not `columns` pieces (or `columns` + 1 with an empty last one)
    BadValue,    // a piece that is not a number (the empty piece included) or that is
                 // longer than kMaxValueBytes
};

// Reads the values of one data line: the count is checked first, then pieces 0 .. columns-1
// are converted with the strict number conversion and handed over as put(k, value), k
// ascending. On anything but Ok the values handed over are to be dropped.
template <class Put>
CsvRowValues ReadCsvRowValues(std::string_view rest, size_t columns, Put&& put);

// The same into out[0 .. columns-1].
inline CsvRowValues ReadCsvRowValues(std::string_view rest, size_t columns, double* out) {
    return ReadCsvRowValues(rest, columns, [out](size_t k, double value) { out[k] = value; });
}

namespace csv_fields_detail {
// The general reader of the pieces from `p` on, `count` pieces already read and converted.
template <class Put>
CsvRowValues ReadRemainingValues(const char* p, const char* end, size_t count, size_t columns, Put& put) {
    bool bad = false;
    bool lastEmpty = false;
    for (;;) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
        const char* pieceEnd = comma ? comma : end;
        if (count < columns && !bad) {
            const size_t length = static_cast<size_t>(pieceEnd - p);
            const std::optional<double> value =
                length <= kMaxValueBytes ? ParseStrictNumber(std::string_view(p, length)) : std::nullopt;
            if (value) {
                put(count, *value);
            } else {
                bad = true;  // still count the pieces: a wrong count is reported first
            }
        }
        ++count;
        if (!comma) {
            lastEmpty = pieceEnd == p;
            break;
        }
        // More pieces follow than any valid row can have.
        if (count > columns) return CsvRowValues::WrongCount;
        p = comma + 1;
    }
    const bool countOk = lastEmpty ? count == columns + 1 : count == columns;
    if (!countOk) return CsvRowValues::WrongCount;
    return bad ? CsvRowValues::BadValue : CsvRowValues::Ok;
}
}  // namespace csv_fields_detail

template <class Put>
CsvRowValues ReadCsvRowValues(std::string_view rest, size_t columns, Put&& put) {
    if (rest.empty()) return CsvRowValues::NoValues;
    const char* p = rest.data();
    const char* const end = p + rest.size();
    // The common form first: a plain number (an optional "-", then a digit or a point) that
    // one from_chars call reads up to its comma. A piece is taken here only when from_chars
    // stops exactly at the comma or at the line end without an error, so that it read the
    // whole piece, as the strict conversion would; anything else (blanks, "+", a value out of
    // range, a piece too long, a wrong count) goes to the general reader from that piece on.
    size_t count = 0;
    while (count < columns) {
        // A lone "0", the most common weight of a large table, is +0 without a conversion.
        if (p != end && *p == '0' && (p + 1 == end || p[1] == ',')) {
            put(count, 0.0);
            ++count;
            if (p + 1 == end) return count == columns ? CsvRowValues::Ok : CsvRowValues::WrongCount;
            p += 2;
            continue;
        }
        const char* const digits = p != end && *p == '-' ? p + 1 : p;
        if (digits == end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) break;
        double value = 0.0;
        const auto [stop, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || (stop != end && *stop != ',') || static_cast<size_t>(stop - p) > kMaxValueBytes) {
            break;
        }
        put(count, value);
        ++count;
        if (stop == end) return count == columns ? CsvRowValues::Ok : CsvRowValues::WrongCount;
        p = stop + 1;
    }
    // Every value read: only one empty trailing piece may follow.
    if (count == columns) return p == end ? CsvRowValues::Ok : CsvRowValues::WrongCount;
    return csv_fields_detail::ReadRemainingValues(p, end, count, columns, put);
}

}  // namespace bam::files
