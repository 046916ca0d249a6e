#pragma once
// The first pass of the CSV memory load: one streaming read of the whole file that finds where
// every line starts and ends and whether the file is valid UTF-8 (which decides how every label
// is decoded). The file is read in chunks and never held whole.
//
// The header is the one line the load holds whole. It may hold at most 32767 labels, and no
// header of real labels comes near 64 MiB, so a longer one fails like a read error; when line 1
// itself is that long (a file with no line end, say) the pass stops as soon as it has gone past
// that size, instead of reading the file to its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "files/input_file.h"
#include "files/progress_phase.h"

namespace bam::files_detail {

constexpr size_t kChunkBytes = size_t{1} << 20;            // one read of the file
constexpr uint64_t kProgressBytes = uint64_t{16} << 20;    // progress report interval
constexpr double kScanShare = 0.1;                         // this pass's share of the progress bar
constexpr uint64_t kMaxHeaderBytes = uint64_t{64} << 20;   // line 1, with line 2 when it holds the labels

// A line's text in the file, line end excluded.
struct LineSpan {
    uint64_t begin;
    uint64_t end;
};

// What the first pass learns.
struct FileLines {
    std::vector<LineSpan> lines;  // the first lines of the file (as many as a load can use)
    uint64_t lineCount = 0;       // every line of the file
    uint64_t size = 0;
    TextEncoding encoding = TextEncoding::Utf8;
};

enum class PassEnd { Done, ReadError, Cancelled };

// Reads the whole file, keeping the spans of its first `maxIndexed` lines, and reports up to
// kScanShare of the progress bar. Ends as a read error once line 1 is known to be longer than
// kMaxHeaderBytes, and as cancelled when the user cancels the progress.
PassEnd ScanLines(const files::InputFile& file, files::ProgressPhase& progress, size_t maxIndexed,
                  FileLines& out);

// Reads one line's bytes into `out`; false when the file gives fewer.
bool ReadSpan(const files::InputFile& file, LineSpan span, std::string& out);

}  // namespace bam::files_detail
