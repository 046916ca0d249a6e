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
#include <cstddef>
#include <string_view>
#include <vector>

namespace bam::files {

struct CsvField {
    std::string_view text;
    bool endsLine = false;   // no comma after the field: the rest is the next line
    std::string_view rest;   // the line after the comma (when !endsLine)
};

CsvField ReadCsvField(std::string_view line);

// The pieces of a text split at every ","; an empty text gives no piece.
std::vector<std::string_view> SplitCsvPieces(std::string_view rest);

// The number of columns a header's pieces give: all of them, less one when the last is empty.
size_t CsvColumnCount(const std::vector<std::string_view>& pieces);

enum class CsvRowValues {
    Ok,
    NoValues,    // nothing after the label's comma
    WrongCount,  // not `columns` pieces (or `columns` + 1 with an empty last one)
    BadValue,    // a piece that is not a number, the empty piece included
};

// Reads the values of one data line: the count is checked first, then pieces 0 .. columns-1
// are converted with the strict number conversion into out[0 .. columns-1].
CsvRowValues ReadCsvRowValues(std::string_view rest, size_t columns, double* out);

}  // namespace bam::files
