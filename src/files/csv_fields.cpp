#include "files/csv_fields.h"

#include <cstring>
#include <optional>

#include "core/numbers.h"

namespace bam::files {

CsvField ReadCsvField(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    CsvField field;
    size_t after = std::string_view::npos;  // where to look for the comma that ends the field
    if (start < line.size() && line[start] == '"') {
        const size_t close = line.find('"', start + 1);
        if (close == std::string_view::npos) {
            field.text = line.substr(start + 1);
        } else {
            field.text = line.substr(start + 1, close - start - 1);
            after = close + 1;
        }
    } else {
        const size_t comma = line.find(',', start);
        field.text = line.substr(start, comma == std::string_view::npos ? line.size() - start
                                                                         : comma - start);
        after = comma == std::string_view::npos ? std::string_view::npos : comma;
    }
    const size_t comma = after == std::string_view::npos ? std::string_view::npos
                                                          : line.find(',', after);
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
    return pieces.back().empty() ? pieces.size() - 1 : pieces.size();
}

CsvRowValues ReadCsvRowValues(std::string_view rest, size_t columns, double* out) {
    if (rest.empty()) return CsvRowValues::NoValues;
    const char* p = rest.data();
    const char* const end = p + rest.size();
    size_t count = 0;
    bool bad = false;
    bool lastEmpty = false;
    for (;;) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
        const char* pieceEnd = comma ? comma : end;
        if (count < columns && !bad) {
            const std::optional<double> value =
                ParseStrictNumber(std::string_view(p, static_cast<size_t>(pieceEnd - p)));
            if (value) {
                out[count] = *value;
            } else {
                bad = true;  // still count the pieces: a wrong count is reported first
            }
        }
        ++count;
        if (!comma) {
            lastEmpty = pieceEnd == p;
            break;
        }
        // More pieces follow than any valid row can have.
        if (count > columns) return CsvRowValues::WrongCount;
        p = comma + 1;
    }
    const bool countOk = lastEmpty ? count == columns + 1 : count == columns;
    if (!countOk) return CsvRowValues::WrongCount;
    return bad ? CsvRowValues::BadValue : CsvRowValues::Ok;
}

}  // namespace bam::files
