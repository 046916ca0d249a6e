#pragma once
// The second pass of the CSV memory load: every data line converted straight into its row of
// the weight array, row j from line j after the header. Lines are independent, so runs of rows
// are converted as chunks on the worker pool (memory/worker_pool.h, held to its one thread
// limit); the calling thread takes chunks too and is the one that reports progress.
//
// A run stops at its first row that does not read cleanly (the rows after it are never needed:
// the checks in row order stop there). The results are the same for every thread count.
#include <cstddef>
#include <string>
#include <vector>

#include "files/csv_line_scan.h"
#include "files/input_file.h"
#include "files/progress_phase.h"

namespace bam::files_detail {

// How far the pass got with one data line, read as row j from line j.
enum class RowStatus : uint8_t {
    NotReached,
    Ok,
    BlankLabel,
    LabelEndsLine,  // no comma after the label: the values are on the next line
    NoValues,
    WrongCount,
    BadValue,
    ReadError,      // the file gave too few bytes, or no memory for a label or a buffer
};

struct RowResult {
    std::string label;  // raw bytes
    RowStatus status = RowStatus::NotReached;
};

// Converts every row of `rowLines` (one line each, `columns` values after the label) into
// weights[r * columns ...] and results[r] (as many as rowLines), on up to `threads` threads
// (0: as many as help, one for a small table). Progress goes from kScanShare to 1 by the bytes
// converted; a cancel stops every thread and ends the pass as cancelled.
PassEnd ConvertCsvRows(const files::InputFile& file, const std::vector<LineSpan>& rowLines, size_t columns,
                       double* weights, std::vector<RowResult>& results, unsigned threads,
                       files::ProgressPhase& progress);

}  // namespace bam::files_detail
