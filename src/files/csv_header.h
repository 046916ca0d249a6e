#pragma once
// The header of a CSV memory file: the corner field, then the column labels from the rest of
// its line, or from line 2 when the corner field has no comma after it.
#include <cstddef>
#include <string>
#include <vector>

#include "core/text.h"
#include "files/csv_line_scan.h"
#include "files/csv_verdict.h"
#include "files/input_file.h"

namespace bam::files_detail {

// Reads the header from the first line(s) that the first pass found, decodes the column labels
// as `encoding` into `colLabels` (empty on entry) and checks them: none blank, none twice, at
// least 1 and at most 32767 of them. `headerLines` becomes the number of lines the header takes.
// The header's bytes are released before this returns.
CsvVerdict ReadCsvHeader(const files::InputFile& file, const FileLines& lines, TextEncoding encoding,
                         std::vector<std::string>& colLabels, size_t& headerLines);

}  // namespace bam::files_detail
