#include "files/csv_memory_file.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "files/csv_first_pass.h"
#include "files/csv_load.h"
#include "files/csv_row_checks.h"
#include "files/csv_second_pass.h"
#include "files/csv_weights_as_read.h"
#include "files/folder_listing.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "core/progress_scope.h"
#include "memory/memory_use.h"

// The load reads the file twice, streaming it in chunks (the file is never held whole): the
// first pass finds the lines and reads the header (csv_first_pass.h); after the size question
// the second pass converts every data line straight into the weights, compressed or dense as
// the memory will keep them (csv_second_pass.h, csv_weights_as_read.h), and the checks are
// then taken in row order (csv_row_checks.h). Each pass hides its progress before anything is
// shown or asked.
//
// Memory: beside the finished memory, the load holds the spans of the lines, one label per
// row, a chunk and a row of values per converting thread, and at most one data line of
// kMaxDataLineBytes (csv_fields.h) whole.

namespace bam {

namespace {

using files::InputFile;
using files_detail::FileLines;
using files_detail::kScanShare;
using files_detail::PassEnd;
using files_detail::RowResult;
namespace msg = files_messages;

class CsvLoad {
public:
    CsvLoad(Dialogs& dialogs, const files::CsvLoadOptions& options) : dialogs_(dialogs), options_(options) {}

    Outcome Run(AssociativeMemoryClass& memory, const std::string& directory, const std::string& fileName) {
        // Which file: the one named, or the one the user picks; then its path and its name.
        if (!directory.empty() && !fileName.empty()) {
            openPath_ = files::WithTrailingSlash(directory) + fileName;
            contents_.name = files::DecodePath(fileName);
        } else {
            const std::optional<FileChoice> choice = dialogs_.ChooseFile(msg::kCsvFilter);
            if (!choice) return Outcome::Cancelled();
            openPath_ = choice->path;
            contents_.name = files::DecodePath(choice->name);
        }
        contents_.path = files::DecodePath(openPath_);
        shownPath_ = contents_.path;
        try {
            if (Outcome read = Load(); !read.IsOk()) return read;
        } catch (const std::exception&) {
            // No memory for the table, or any other error while reading: a read failure.
            return FailGeneral();
        }
        // Dense weights are known to be past the compressed share and finite (csv_weights_as_read.h).
        const bool taken = sparse_ ? memory.TakeSparseMatrix(std::move(contents_), std::move(*sparse_))
                                   : memory.TakeDenseMatrix(std::move(contents_));
        return taken ? Outcome::Ok() : FailGeneral();
    }

private:
    // The load from opening the file to the last row; a cancel after a cancelled progress or
    // a No to the size question.
    Outcome Load() {
        // The lines of the file.
        InputFile file;
        FileLines lines;
        PassEnd scan = PassEnd::Cancelled;
        {
            ProgressScope progress(dialogs_);
            if (!progress.Cancelled(0.0)) {
                scan = file.Open(openPath_) ? files_detail::ScanLines(file, progress, lines) : PassEnd::ReadError;
            }
        }
        if (scan == PassEnd::Cancelled) return Outcome::Cancelled();
        if (scan != PassEnd::Done) return FailGeneral(file.ErrorNumber());

        // The header and its column labels.
        size_t headerLines = 1;
        if (Outcome header = files_detail::ReadCsvHeader(file, lines, contents_.colLabels, headerLines);
            !header.IsOk()) {
            return ThenGeneral(std::move(header));
        }
        file.Close();
        const size_t columns = contents_.colLabels.size();

        // The rows: every line after the header. A table taller than the row index allows
        // fails before the size question, as a read error would; then the question.
        if (lines.lineCount - headerLines > static_cast<uint64_t>(kMaxLabelsPerSide)) return FailGeneral();
        const size_t rows = lines.lines.size() - headerLines;
        if (rows > 101 || columns > 101) {
            if (!dialogs_.AskYesNo(msg::kTooLarge, MessageIcon::Information)) return Outcome::Cancelled();
        }
        if (rows == 0) return FailGeneral();
        const std::vector<files_detail::LineSpan> rowLines(
            lines.lines.begin() + static_cast<std::ptrdiff_t>(headerLines), lines.lines.end());

        // The values, row by row, then the checks of every row in order.
        if (!file.Open(openPath_)) return FailGeneral(file.ErrorNumber());
        const files_detail::CsvRuns runs = files_detail::CutCsvRuns(rowLines, options_.threads);
        files_detail::WeightsAsRead weights(rows, columns, runs.Count(), options_.spreadBytes,
                                            static_cast<int>(runs.threads));
        std::vector<RowResult> results(rows);
        PassEnd convert = PassEnd::Cancelled;
        {
            ProgressScope progress(dialogs_);
            if (!progress.Cancelled(kScanShare)) {
                convert = files_detail::ConvertCsvRows(file, rowLines, runs, weights, results, progress);
            }
        }
        if (convert == PassEnd::Cancelled) return Outcome::Cancelled();
        if (convert == PassEnd::NoMemory) {
            return ThenGeneral(Outcome::Failed(msg::NoMemoryToLoad(FormatBytes(weights.DenseBytes()))));
        }
        if (convert != PassEnd::Done) return FailGeneral(file.ErrorNumber());
        const files_detail::CsvRows table{file, lines.lines, headerLines, columns, lines.encoding};
        if (Outcome rows = files_detail::CheckCsvRows(table, results, contents_.rowLabels); !rows.IsOk()) {
            return ThenGeneral(std::move(rows));
        }
        std::vector<RowResult>().swap(results);
        if (weights.IsDense()) {
            contents_.weights = weights.TakeDense();
        } else {
            sparse_ = weights.TakeSparse();
        }
        return Outcome::Ok();
    }

    // A failed check with its own message, or none, then the general failure.
    Outcome ThenGeneral(Outcome failed) const { return std::move(failed).FollowedBy(msg::ReadFailed(shownPath_, 0)); }

    // The general failure; `errorNumber` the system's reason when it gave one.
    Outcome FailGeneral(int errorNumber = 0) const { return Outcome::Failed(msg::ReadFailed(shownPath_, errorNumber)); }

    Dialogs& dialogs_;
    const files::CsvLoadOptions options_;
    std::string openPath_;   // the bytes to open
    std::string shownPath_;  // the same path decoded, for MatrixPath and the messages
    MatrixContents contents_;
    std::optional<SparseWeights> sparse_;  // the weights, when they are kept compressed
};

}  // namespace

namespace files {

Outcome LoadCsvMemory(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                      const std::string& fileName, const CsvLoadOptions& options) {
    CsvLoad load(dialogs, options);
    return load.Run(memory, directory, fileName);
}

}  // namespace files

Outcome LoadFile(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                 const std::string& fileName) {
    return files::LoadCsvMemory(memory, dialogs, directory, fileName, files::CsvLoadOptions{});
}

}  // namespace bam
