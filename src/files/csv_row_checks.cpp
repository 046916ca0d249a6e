#include "files/csv_row_checks.h"

#include <string_view>
#include <unordered_set>
#include <utility>

#include "files/csv_fields.h"
#include "files/messages.h"

namespace bam::files_detail {

namespace {

namespace msg = files_messages;

// The label checks of the rows, one after another: each label decoded, neither blank nor seen
// before, then kept in `rowLabels`, which must not take more labels than the `rows` it is
// reserved for.
class RowLabelChecker {
public:
    RowLabelChecker(TextEncoding encoding, std::vector<std::string>& rowLabels, size_t rows)
        : encoding_(encoding), rowLabels_(rowLabels) {
        seen_.reserve(rows);
        rowLabels_.reserve(rows);
    }

    Outcome Accept(std::string_view rawLabel) {
        std::string label = DecodeAs(rawLabel, encoding_);
        if (label.empty()) return Outcome::Failed(msg::kBlankRowLabel);
        // The list is reserved at its final size: a kept label never moves, so the set holds
        // views of the kept labels (no second copy).
        rowLabels_.push_back(std::move(label));
        if (!seen_.insert(rowLabels_.back()).second) {
            rowLabels_.pop_back();
            return Outcome::Failed(msg::kDuplicateRowLabel);
        }
        return Outcome::Ok();
    }

private:
    TextEncoding encoding_;
    std::vector<std::string>& rowLabels_;
    std::unordered_set<std::string_view> seen_;  // views of rowLabels_
};

Outcome CheckValues(std::string_view values, size_t columns, std::vector<double>& scratch) {
    switch (files::ReadCsvRowValues(values, columns, scratch.data())) {
        case files::CsvRowValues::Ok: return Outcome::Ok();
        case files::CsvRowValues::WrongCount: return Outcome::Failed(msg::kWrongElementCount);
        default: return Outcome::Failed();
    }
}

// Reads rows j .. last line by line, where row j's label (already accepted) had no comma after
// it: its values are the next line.
Outcome ReadRowsLineByLine(const CsvRows& rows, size_t rowCount, size_t j, RowLabelChecker& labels) {
    size_t line = rows.headerLines + j + 1;
    std::string labelLine;
    std::string valuesLine;
    std::vector<double> scratch(rows.columns);
    auto nextLine = [&](std::string& out) {
        if (line >= rows.allLines.size() || !ReadSpan(rows.file, rows.allLines[line], out)) return false;
        ++line;
        return true;
    };
    for (size_t r = j; r < rowCount; ++r) {
        if (r > j) {
            if (!nextLine(labelLine)) return Outcome::Failed();
            const files::CsvField field = files::ReadCsvField(labelLine);
            if (Outcome label = labels.Accept(field.text); !label.IsOk()) return label;
            if (!field.endsLine) {
                if (Outcome values = CheckValues(field.rest, rows.columns, scratch); !values.IsOk()) return values;
                continue;
            }
        }
        if (!nextLine(valuesLine)) return Outcome::Failed();
        if (Outcome values = CheckValues(valuesLine, rows.columns, scratch); !values.IsOk()) return values;
    }
    return Outcome::Ok();
}

}  // namespace

Outcome CheckCsvRows(const CsvRows& rows, const std::vector<RowResult>& results, std::vector<std::string>& rowLabels) {
    RowLabelChecker labels(rows.encoding, rowLabels, results.size());
    for (size_t j = 0; j < results.size(); ++j) {
        const RowResult& result = results[j];
        if (result.status == RowStatus::NotReached || result.status == RowStatus::ReadError) {
            return Outcome::Failed();
        }
        if (Outcome label = labels.Accept(result.label); !label.IsOk()) return label;
        switch (result.status) {
            case RowStatus::Ok: break;
            case RowStatus::LabelEndsLine: return ReadRowsLineByLine(rows, results.size(), j, labels);
            case RowStatus::WrongCount: return Outcome::Failed(msg::kWrongElementCount);
            default: return Outcome::Failed();
        }
    }
    return Outcome::Ok();
}

}  // namespace bam::files_detail
