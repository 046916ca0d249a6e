/*
 * Streams a file once through one buffer, feeding each chunk to both the UTF-8 check and the line
 * scanner, so a single read yields line spans, line count, size and encoding. Size and encoding
 * are set only when ScanLines ends as Done. ReadSpan then fetches one line's bytes by its span.
 */
#include "files/csv_line_scan.h"

#include <algorithm>

#include "files/line_breaks.h"
#include "files/utf8_stream_check.h"

namespace bam::files_detail {

PassEnd ScanLines(const files::InputFile& file, files::ProgressPhase& progress, size_t maxIndexed,
                  FileLines& out) {
    // A small file needs no full chunk (the loop still reads to the real end).
    std::vector<char> buffer(static_cast<size_t>(std::clamp<uint64_t>(file.Size(), 4096, kChunkBytes)));
    files::LineScanner scanner;
    files::Utf8StreamCheck utf8;
    auto onLine = [&](uint64_t begin, uint64_t end) {
        // Counting goes on past the kept spans: with maxIndexed 3, a five-line file gives 3 spans
        // and a lineCount of 5.
        if (out.lines.size() < maxIndexed) out.lines.push_back({begin, end});
        ++out.lineCount;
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
        if (out.lineCount == 0 && offset > kMaxHeaderBytes) return PassEnd::ReadError;
        if (offset >= nextReport) {
            nextReport = offset + kProgressBytes;
            // The cap holds if more bytes arrive than Size() gave; half the file reports 0.05.
            if (progress.Cancelled(kScanShare * std::min(1.0, static_cast<double>(offset) / total))) {
                return PassEnd::Cancelled;
            }
        }
    }
    scanner.Finish(offset, onLine);
    out.size = offset;
    out.encoding = utf8.Finish();
    return PassEnd::Done;
}

bool ReadSpan(const files::InputFile& file, LineSpan span, std::string& out) {
    out.resize(static_cast<size_t>(span.end - span.begin));
    const int64_t n = file.ReadAt(span.begin, out.data(), out.size());
    return n == static_cast<int64_t>(out.size());
}

}  // namespace bam::files_detail
