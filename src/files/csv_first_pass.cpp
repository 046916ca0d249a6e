#include "files/csv_first_pass.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "files/csv_fields.h"
#include "files/line_breaks.h"
#include "files/messages.h"
#include "files/utf8_stream_check.h"
#include "memory/associative_memory.h"

namespace bam::files_detail {

namespace {

namespace msg = files_messages;

// The most lines a file that loads can have: a header of two lines and 32767 rows. Lines past
// these are counted, not kept.
constexpr size_t kMaxLines = static_cast<size_t>(kMaxLabelsPerSide) + 2;

// Whether the header's corner field stands alone on line 1, so that line 2 holds the column
// labels; false when line 1 cannot be read (the header read then fails).
bool CornerStandsAlone(const files::InputFile& file, LineSpan line1) {
    std::string text;
    return ReadSpan(file, line1, text) && files::ReadCsvField(text).endsLine;
}

}  // namespace

PassEnd ScanLines(const files::InputFile& file, ProgressScope& progress, FileLines& out) {
    // A small file needs no full chunk (the loop still reads to the real end).
    std::vector<char> buffer(static_cast<size_t>(std::clamp<uint64_t>(file.Size(), 4096, kReadBytes)));
    files::LineScanner scanner;
    files::Utf8StreamCheck utf8;
    bool tooLong = false;
    uint64_t lastEnd = 0;  // where the last line found ends (its line end not included)
    // The longest the next line can be: line 1 is the header; line 2 is the rest of it when
    // the corner field stands alone on line 1, and a data line otherwise, like every later one.
    uint64_t nextBound = kMaxHeaderBytes;
    auto onLine = [&](uint64_t begin, uint64_t end) {
        if (end - begin > nextBound) tooLong = true;
        if (out.lines.size() < kMaxLines) out.lines.push_back({begin, end});
        ++out.lineCount;
        lastEnd = end;
        nextBound = files::kMaxDataLineBytes;
        if (out.lines.size() == 1 && CornerStandsAlone(file, out.lines[0])) {
            nextBound = kMaxHeaderBytes - out.lines[0].Length();
        }
    };
    const double total = static_cast<double>(std::max<uint64_t>(file.Size(), 1));
    uint64_t offset = 0;
    uint64_t nextReport = kProgressBytes;
    for (;;) {
        const int64_t n = file.ReadAt(offset, buffer.data(), buffer.size());
        if (n < 0) return PassEnd::ReadError;
        if (n == 0) break;
        const size_t size = static_cast<size_t>(n);
        utf8.Feed(buffer.data(), size);
        scanner.Feed(offset, buffer.data(), size, onLine);
        offset += size;
        // The line still open began after the last line end (CR LF at most): once it is past
        // its bound, nothing more is needed.
        if (tooLong || offset - lastEnd > nextBound + 2) {
            return PassEnd::ReadError;
        }
        if (offset >= nextReport) {
            nextReport = offset + kProgressBytes;
            if (progress.Cancelled(kScanShare * std::min(1.0, static_cast<double>(offset) / total))) {
                return PassEnd::Cancelled;
            }
        }
    }
    scanner.Finish(offset, onLine);
    if (tooLong) return PassEnd::ReadError;
    out.size = offset;
    out.encoding = utf8.Finish();
    return PassEnd::Done;
}

bool ReadSpan(const files::InputFile& file, LineSpan span, std::string& out) {
    out.resize(static_cast<size_t>(span.Length()));
    const int64_t n = file.ReadAt(span.begin, out.data(), out.size());
    return n == static_cast<int64_t>(out.size());
}

Outcome ReadCsvHeader(const files::InputFile& file, const FileLines& lines, std::vector<std::string>& colLabels,
                      size_t& headerLines) {
    if (lines.lines.empty()) return Outcome::Failed();
    std::string headerLine;
    if (!ReadSpan(file, lines.lines[0], headerLine)) return Outcome::Failed();
    const files::CsvField corner = files::ReadCsvField(headerLine);
    headerLines = 1;
    std::string nextLine;
    std::string_view rest = corner.rest;
    if (corner.endsLine) {
        if (lines.lines.size() < 2) return Outcome::Failed();
        if (!ReadSpan(file, lines.lines[1], nextLine)) return Outcome::Failed();
        rest = nextLine;
        headerLines = 2;
    }

    // More pieces than a header of 32767 labels and one trailing comma can have: fail before
    // the pieces themselves are listed.
    const size_t commas = static_cast<size_t>(std::count(rest.begin(), rest.end(), ','));
    if (commas > static_cast<size_t>(kMaxLabelsPerSide)) return Outcome::Failed();
    const std::vector<std::string_view> pieces = files::SplitCsvPieces(rest);
    const size_t columns = files::CsvColumnCount(pieces);
    if (columns == 0 || columns > static_cast<size_t>(kMaxLabelsPerSide)) return Outcome::Failed();

    // The labels seen so far are views of the stored labels (no second copy): the list is
    // reserved at its final size, so no label moves while the views are in use.
    std::unordered_set<std::string_view> seen;
    seen.reserve(columns);
    colLabels.reserve(columns);
    for (size_t i = 0; i < columns; ++i) {
        colLabels.push_back(DecodeAs(pieces[i], lines.encoding));
        const std::string& label = colLabels.back();
        if (label.empty()) return Outcome::Failed(msg::kBlankColumnLabel);
        if (!seen.insert(label).second) return Outcome::Failed(msg::kDuplicateColumnLabel);
    }
    return Outcome::Ok();
}

}  // namespace bam::files_detail
