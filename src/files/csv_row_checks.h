#pragma once
// The checks of a CSV memory's rows, taken in row order on what the conversion found, so that
// the messages are those of a reader that goes line by line: the first row that fails decides
// the message. From a row whose label has no comma after it on, the rest of the file is read
// line by line (csv_line_by_line_rows.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/text.h"
#include "files/csv_line_scan.h"
#include "files/csv_row_converter.h"
#include "files/csv_verdict.h"
#include "files/input_file.h"

namespace bam::files_detail {

// The rows of the table being loaded, as the checks need them.
struct CsvRows {
    const files::InputFile& file;
    const std::vector<LineSpan>& allLines;  // the indexed lines of the file
    const std::vector<LineSpan>& rowLines;  // line j after the header, for row j
    size_t headerLines;
    size_t columns;
    double* weights;                        // rows x columns
    TextEncoding encoding;
};

// The label checks of the rows, one after another: each label decoded, neither blank nor
// seen before, then kept in `rowLabels`, which must not take more labels than the `rows`
// it is reserved for.
class RowLabelChecker {
public:
    RowLabelChecker(TextEncoding encoding, std::vector<std::string>& rowLabels, size_t rows);
    CsvVerdict Accept(std::string_view rawLabel);

private:
    TextEncoding encoding_;
    std::vector<std::string>& rowLabels_;
    std::unordered_set<std::string_view> seen_;  // views of rowLabels_
};

// Checks every row in order and fills `rowLabels` (empty on entry); the weights of rows read
// line by line are converted on the way.
CsvVerdict CheckCsvRows(const CsvRows& rows, const std::vector<RowResult>& results,
                        std::vector<std::string>& rowLabels);

}  // namespace bam::files_detail
