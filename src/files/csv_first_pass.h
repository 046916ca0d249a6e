#pragma once
// The first pass of the CSV memory load and the header it leads to: one streaming read of the
// whole file that finds where every line starts and ends and whether the file is valid UTF-8
// (which decides how every label is decoded), then the column labels from the first line(s).
// The file is read in chunks and never held whole.
//
// The header is the one line the load may hold whole beyond a data line's bound: it may hold at
// most 32767 labels, and no header of real labels comes near 64 MiB (line 1, with line 2 when
// the corner field stands alone on line 1), so a longer one fails like a read error. Every
// other line is a data line of at most kMaxDataLineBytes (csv_fields.h). The pass stops, as a
// read error, as soon as a line has gone past the bound it can have (a file with no line end,
// say). Lines past the most a table can use are counted and not kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/outcome.h"
#include "core/text.h"
#include "files/input_file.h"
#include "core/progress_scope.h"

namespace bam::files_detail {

constexpr size_t kReadBytes = size_t{256} << 10;          // one read of the file: it stays in the core's cache
constexpr size_t kChunkBytes = size_t{1} << 20;           // the longest line a run reads through its buffer
constexpr uint64_t kProgressBytes = uint64_t{16} << 20;   // progress report interval
constexpr double kScanShare = 0.1;                        // this pass's share of the progress bar
constexpr uint64_t kMaxHeaderBytes = uint64_t{64} << 20;  // line 1, with line 2 when it holds the labels

// A line's text in the file, line end excluded.
struct LineSpan {
    uint64_t begin;
    uint64_t end;
    uint64_t Length() const { return end - begin; }
};

// What the first pass learns.
struct FileLines {
    std::vector<LineSpan> lines;  // the first lines of the file (as many as a table can use)
    uint64_t lineCount = 0;       // every line of the file
    uint64_t size = 0;
    TextEncoding encoding = TextEncoding::Utf8;
};

enum class PassEnd {
    Done,
    ReadError,
    Cancelled,
    NoMemory,  // the second pass only: the dense weights do not fit in the free memory
};

// Reads the whole file into `out` and reports up to kScanShare of the progress bar. Ends as a
// read error as soon as the file is known not to load (see above), and as cancelled when the
// user cancels the progress.
PassEnd ScanLines(const files::InputFile& file, ProgressScope& progress, FileLines& out);

// Reads one line's bytes into `out`; false when the file gives fewer.
bool ReadSpan(const files::InputFile& file, LineSpan span, std::string& out);

// Reads the header from the first line(s), decodes the column labels as the file's encoding
// into `colLabels` (empty on entry) and checks them: none blank, none twice, at least 1 and at
// most 32767 of them. `headerLines` becomes the number of lines the header takes. The header's
// bytes are released before this returns.
// Ok when the load goes on; a failure carries the message shown before the general
// read-failure message, or none (the general one alone), which the load adds.
Outcome ReadCsvHeader(const files::InputFile& file, const FileLines& lines, std::vector<std::string>& colLabels,
                      size_t& headerLines);

}  // namespace bam::files_detail
