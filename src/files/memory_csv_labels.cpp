#include "files/memory_csv_labels.h"

#include "files/csv_fields.h"

namespace bam::files {

namespace {

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Whether the loader's own field reader, given `field` and the comma that follows it on a
// data line, reads `label` and stops at that comma.
bool FieldReadsBack(const std::string& field, std::string_view label) {
    const std::string line = field + ",0";
    const CsvField read = ReadCsvField(line);
    return !read.endsLine && read.text == label && read.rest == "0";
}

}  // namespace

std::optional<std::string> RowLabelField(std::string_view label) {
    if (label.empty() || HasLineEnd(label)) return std::nullopt;
    std::string plain(label);
    if (FieldReadsBack(plain, label)) return plain;
    std::string quoted = "\"" + plain + "\"";
    if (FieldReadsBack(quoted, label)) return quoted;
    return std::nullopt;
}

bool ColumnLabelReadsBack(std::string_view label) {
    return !label.empty() && !HasLineEnd(label) && label.find(',') == std::string_view::npos;
}

}  // namespace bam::files
