/*
 * Cuts the bytes of one CSV line into fields without copying them. ReadCsvField takes the leading
 * field and hands back what follows its comma; SplitCsvPieces cuts such a remainder, and
 * CsvColumnCount counts its columns. The results are views, so the line's bytes must outlive them.
 */
#include "files/csv_fields.h"

namespace bam::files {

CsvField ReadCsvField(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    CsvField field;
    size_t after = std::string_view::npos;  // where to look for the comma that ends the field
    if (start < line.size() && line[start] == '"') {
        const size_t close = line.find('"', start + 1);
        // Without a closing quote `after` stays npos, so the field ends the line even when its
        // text holds commas.
        if (close == std::string_view::npos) {
            field.text = line.substr(start + 1);
        } else {
            field.text = line.substr(start + 1, close - start - 1);
            after = close + 1;
        }
    } else {
        const size_t comma = line.find(',', start);
        field.text = line.substr(start, comma == std::string_view::npos ? line.size() - start : comma - start);
        after = comma == std::string_view::npos ? std::string_view::npos : comma;
    }
    // For "a,b"x,1 the search starts past the closing quote: text is a,b, the x is dropped and
    // rest is 1.
    const size_t comma = after == std::string_view::npos ? std::string_view::npos : line.find(',', after);
    if (comma == std::string_view::npos) {
        field.endsLine = true;
    } else {
        field.rest = line.substr(comma + 1);
    }
    return field;
}

std::vector<std::string_view> SplitCsvPieces(std::string_view rest) {
    std::vector<std::string_view> pieces;
    if (rest.empty()) return pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = rest.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(rest.substr(start));
            return pieces;
        }
        pieces.push_back(rest.substr(start, comma - start));
        start = comma + 1;
    }
}

size_t CsvColumnCount(const std::vector<std::string_view>& pieces) {
    if (pieces.empty()) return 0;
    // Only one empty piece is dropped: a,b, has three pieces and 2 columns, a,b,, has four and 3.
    return pieces.back().empty() ? pieces.size() - 1 : pieces.size();
}

}  // namespace bam::files
