#include "files/csv_row_checks.h"

#include <utility>

#include "files/csv_line_by_line_rows.h"
#include "files/messages.h"

namespace bam::files_detail {

namespace msg = files_messages;

RowLabelChecker::RowLabelChecker(TextEncoding encoding, std::vector<std::string>& rowLabels, size_t rows)
    : encoding_(encoding), rowLabels_(rowLabels) {
    seen_.reserve(rows);
    rowLabels_.reserve(rows);
}

CsvVerdict RowLabelChecker::Accept(std::string_view rawLabel) {
    std::string label = DecodeAs(rawLabel, encoding_);
    if (label.empty()) return CsvVerdict::Fail(msg::kBlankRowLabel);
    // The list is reserved at its final size: a kept label never moves, so the set holds
    // views of the kept labels (no second copy).
    rowLabels_.push_back(std::move(label));
    if (!seen_.insert(rowLabels_.back()).second) {
        rowLabels_.pop_back();
        return CsvVerdict::Fail(msg::kDuplicateRowLabel);
    }
    return CsvVerdict::Ok();
}

CsvVerdict CheckCsvRows(const CsvRows& rows, const std::vector<RowResult>& results,
                        std::vector<std::string>& rowLabels) {
    RowLabelChecker labels(rows.encoding, rowLabels, results.size());
    for (size_t j = 0; j < results.size(); ++j) {
        const RowResult& result = results[j];
        if (result.status == RowStatus::NotReached || result.status == RowStatus::ReadError) {
            return CsvVerdict::Fail();
        }
        if (const CsvVerdict label = labels.Accept(result.label); !label.ok) return label;
        switch (result.status) {
            case RowStatus::Ok: break;
            case RowStatus::LabelEndsLine: return ReadRowsLineByLine(rows, j, labels);
            case RowStatus::WrongCount: return CsvVerdict::Fail(msg::kWrongElementCount);
            default: return CsvVerdict::Fail();
        }
    }
    return CsvVerdict::Ok();
}

}  // namespace bam::files_detail
