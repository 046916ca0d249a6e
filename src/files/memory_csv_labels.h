#pragma once
// Which labels a memory file can hold, and how they are written so that the CSV loader reads
// them back byte for byte (see csv_fields.h for the two ways it reads a line). Works on the
// labels' bytes as they are written (UTF-8 or CP932: ",", '"', blanks, CR and LF never occur
// inside a character of either).
//
// - A row label is read by the field reader. It is written as it is when that reads back
//   (it has no comma and does not start with a blank or a double quote), else in double
//   quotes when that reads back (it has a comma or starts with blanks, and holds no double
//   quote). A label with CR or LF, one whose first non-blank character is a double quote,
//   and one that needs the quotes but holds a double quote cannot be written.
// - A column label is a piece of the header split at every comma, taken as it is: any label
//   without a comma, CR or LF reads back, quotes and blanks included.
// - The empty label can be written on neither side: the loader refuses blank labels.
#include <optional>
#include <string>
#include <string_view>

namespace bam::files {

// The field that gives back `label` (the label itself, or the label in double quotes);
// nothing when no field does.
std::optional<std::string> RowLabelField(std::string_view label);

// Whether `label` reads back as itself when written as a column label.
bool ColumnLabelReadsBack(std::string_view label);

}  // namespace bam::files
