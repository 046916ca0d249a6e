/*
 * Reads the remaining rows strictly line after line, since a row may take one line or two.
 * ReadRowsLineByLine moves through the line index, checks the labels and has ConvertValues write
 * the numbers into the row's slice of the weights. The first failure ends the reading, with
 * earlier rows' values already written.
 */
#include "files/csv_line_by_line_rows.h"

#include <string>
#include <string_view>

#include "files/csv_fields.h"
#include "files/messages.h"

namespace bam::files_detail {

namespace {

namespace msg = files_messages;

CsvVerdict ConvertValues(const CsvRows& rows, size_t r, std::string_view values) {
    switch (files::ReadCsvRowValues(values, rows.columns, rows.weights + r * rows.columns)) {
        case files::CsvRowValues::Ok: return CsvVerdict::Ok();
        case files::CsvRowValues::WrongCount: return CsvVerdict::Fail(msg::kWrongElementCount);
        // A line with no values or a bad one fails without a message of its own.
        default: return CsvVerdict::Fail();
    }
}

}  // namespace

CsvVerdict ReadRowsLineByLine(const CsvRows& rows, size_t j, RowLabelChecker& labels) {
    // Counts on one line per row before j: with 1 header line and j = 2, the label is at index 3
    // and its values at 4.
    size_t line = rows.headerLines + j + 1;
    std::string labelLine;
    std::string valuesLine;
    auto nextLine = [&](std::string& out) {
        if (line >= rows.allLines.size() || !ReadSpan(rows.file, rows.allLines[line], out)) return false;
        ++line;
        return true;
    };
    for (size_t r = j; r < rows.rowLines.size(); ++r) {
        // Row j comes in with its label accepted, so only its values are left to read.
        if (r > j) {
            if (!nextLine(labelLine)) return CsvVerdict::Fail();
            const files::CsvField field = files::ReadCsvField(labelLine);
            if (const CsvVerdict label = labels.Accept(field.text); !label.ok) return label;
            if (!field.endsLine) {
                if (const CsvVerdict values = ConvertValues(rows, r, field.rest); !values.ok) return values;
                continue;
            }
        }
        if (!nextLine(valuesLine)) return CsvVerdict::Fail();
        if (const CsvVerdict values = ConvertValues(rows, r, valuesLine); !values.ok) return values;
    }
    return CsvVerdict::Ok();
}

}  // namespace bam::files_detail
