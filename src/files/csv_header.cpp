#include "files/csv_header.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "files/csv_fields.h"
#include "files/messages.h"
#include "memory/associative_memory.h"

namespace bam::files_detail {

namespace msg = files_messages;

CsvVerdict ReadCsvHeader(const files::InputFile& file, const FileLines& lines, TextEncoding encoding,
                         std::vector<std::string>& colLabels, size_t& headerLines) {
    if (lines.lineCount == 0) return CsvVerdict::Fail();
    const auto length = [&](size_t k) { return lines.lines[k].end - lines.lines[k].begin; };
    if (length(0) > kMaxHeaderBytes) return CsvVerdict::Fail();
    std::string headerLine;
    if (!ReadSpan(file, lines.lines[0], headerLine)) return CsvVerdict::Fail();
    const files::CsvField corner = files::ReadCsvField(headerLine);
    headerLines = 1;
    std::string nextLine;
    std::string_view rest = corner.rest;
    if (corner.endsLine) {
        if (lines.lineCount < 2 || length(0) + length(1) > kMaxHeaderBytes) return CsvVerdict::Fail();
        if (!ReadSpan(file, lines.lines[1], nextLine)) return CsvVerdict::Fail();
        rest = nextLine;
        headerLines = 2;
    }

    // More pieces than a header of 32767 labels and one trailing comma can have: fail before
    // the pieces themselves are listed.
    const size_t commas = static_cast<size_t>(std::count(rest.begin(), rest.end(), ','));
    if (commas > static_cast<size_t>(kMaxLabelsPerSide)) return CsvVerdict::Fail();
    const std::vector<std::string_view> pieces = files::SplitCsvPieces(rest);
    const size_t columns = files::CsvColumnCount(pieces);
    if (columns == 0 || columns > static_cast<size_t>(kMaxLabelsPerSide)) return CsvVerdict::Fail();

    // The labels seen so far are views of the stored labels (no second copy): the list is
    // reserved at its final size, so no label moves while the views are in use.
    std::unordered_set<std::string_view> seen;
    seen.reserve(columns);
    colLabels.reserve(columns);
    for (size_t i = 0; i < columns; ++i) {
        colLabels.push_back(DecodeAs(pieces[i], encoding));
        const std::string& label = colLabels.back();
        if (label.empty()) return CsvVerdict::Fail(msg::kBlankColumnLabel);
        if (!seen.insert(label).second) return CsvVerdict::Fail(msg::kDuplicateColumnLabel);
    }
    return CsvVerdict::Ok();
}

}  // namespace bam::files_detail
