#pragma once
// The second pass of the CSV memory load: every data line converted straight into its row of
// the weights (csv_weights_as_read.h), row j from line j after the header. Lines are
// independent, so runs of rows are converted as chunks on the worker pool
// (core/worker_pool.h, held to its one thread limit); the calling thread takes chunks too and
// is the one that reports progress.
//
// A run stops at its first row that does not read cleanly (the rows after it are never needed:
// the checks in row order stop there). When the weights turn dense the pass stops, switches the
// weights to the dense form once and goes on with the rows not yet kept. The results are the
// same for every thread count.
//
// Memory: each run reads its rows through its own buffer, kReadBytes at a time and a whole line
// at least, so at most kChunkBytes; a line longer than that (at most kMaxDataLineBytes, which
// the first pass made sure of) is read whole into the one buffer for long lines, which one run
// at a time may use. So the pass holds, beside the weights, at most a chunk and a row of values
// per thread and one long line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/csv_first_pass.h"
#include "files/csv_weights_as_read.h"
#include "files/input_file.h"
#include "core/progress_scope.h"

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
    ReadError,  // the file gave too few bytes, or no memory for a label or a buffer
};

struct RowResult {
    std::string label;  // raw bytes
    RowStatus status = RowStatus::NotReached;
};

// How the rows of a table are cut into runs, and how many runs there are for `threads`
// threads (0: as many as help, one for a small table).
struct CsvRuns {
    unsigned threads = 1;
    std::vector<size_t> bounds;  // run k is rows [bounds[k], bounds[k + 1])
    size_t Count() const { return bounds.size() - 1; }
};
CsvRuns CutCsvRuns(const std::vector<LineSpan>& rowLines, unsigned threads);

// Converts every row of `rowLines` (one line each, `weights.Cols()` values after the label)
// into `weights` and results[r] (as many as rowLines), on the runs of `runs` (the count
// `weights` was made for). Progress goes from kScanShare to 1 by the bytes converted; a cancel
// stops every thread and ends the pass as cancelled. Ends as NoMemory when the weights turn
// dense and the dense form does not fit in the free memory.
PassEnd ConvertCsvRows(const files::InputFile& file, const std::vector<LineSpan>& rowLines, const CsvRuns& runs,
                       WeightsAsRead& weights, std::vector<RowResult>& results, ProgressScope& progress);

}  // namespace bam::files_detail
