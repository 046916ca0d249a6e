#pragma once
// The slow reader of a CSV memory's rows, for a file whose rows no longer match its lines one
// to one: a row label with no comma after it takes the whole next line as its values, and
// every following row starts on the line after the last one used. Such a file runs out of
// lines before its last row and never loads, but its messages are those of a reader that goes
// line by line.
#include <cstddef>

#include "files/csv_row_checks.h"
#include "files/csv_verdict.h"

namespace bam::files_detail {

// Reads rows j .. last, where row j's label (already accepted by `labels`) had no comma after
// it: its values are the next line. The labels go through `labels`, the values into the weights.
CsvVerdict ReadRowsLineByLine(const CsvRows& rows, size_t j, RowLabelChecker& labels);

}  // namespace bam::files_detail
