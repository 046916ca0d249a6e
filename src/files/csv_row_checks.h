#pragma once
// The checks of a CSV memory's rows, taken in row order on what the second pass found, so that
// the messages are those of a reader that goes line by line: the first row that fails decides
// the message.
//
// A row label with no comma after it takes the whole next line as its values, and every
// following row then starts on the line after the last one used: from such a row on, the rest
// of the file is read line by line here. Such a file runs out of lines before its last row and
// never loads, so the values read that way only decide the messages and are not kept.
#include <cstddef>
#include <string>
#include <vector>

#include "core/text.h"
#include "files/csv_first_pass.h"
#include "files/csv_second_pass.h"
#include "files/input_file.h"

namespace bam::files_detail {

// The rows of the table being loaded, as the checks need them.
struct CsvRows {
    const files::InputFile& file;
    const std::vector<LineSpan>& allLines;  // every line of the file
    size_t headerLines;
    size_t columns;
    TextEncoding encoding;
};

// Checks every row in order and fills `rowLabels` (empty on entry) with the decoded labels.
// As ReadCsvHeader: a failure carries the message shown before the general one, or none.
Outcome CheckCsvRows(const CsvRows& rows, const std::vector<RowResult>& results, std::vector<std::string>& rowLabels);

}  // namespace bam::files_detail
