#include "files/csv_memory_file.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "files/csv_header.h"
#include "files/csv_line_scan.h"
#include "files/csv_load.h"
#include "files/csv_row_checks.h"
#include "files/csv_row_converter.h"
#include "files/folder_listing.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/progress_phase.h"
#include "files/weight_array.h"

// The load reads the file twice, streaming it in chunks (the file is never held whole): the
// first pass finds the lines (csv_line_scan.h), the header is read and checked
// (csv_header.h), and after the size question the weight array is allocated once at its final
// size; the second pass converts every data line straight into its row (csv_row_converter.h),
// and the checks are then taken in row order (csv_row_checks.h). Each pass hides its progress
// before anything is shown or asked.

namespace bam {

namespace {

using files::InputFile;
using files::ProgressPhase;
using files_detail::CsvVerdict;
using files_detail::FileLines;
using files_detail::kScanShare;
using files_detail::PassEnd;
using files_detail::RowResult;
namespace msg = files_messages;

class CsvLoad {
public:
    CsvLoad(Dialogs& dialogs, const files::CsvLoadOptions& options) : dialogs_(dialogs), options_(options) {}

    bool Run(AssociativeMemoryClass& memory, const std::string& directory, const std::string& fileName) {
        // Which file: the one named, or the one the user picks; then its path and its name.
        if (!directory.empty() && !fileName.empty()) {
            openPath_ = files::WithTrailingSlash(directory) + fileName;
            contents_.name = files::DecodePath(fileName);
        } else {
            const std::optional<FileChoice> choice = dialogs_.ChooseFile(msg::kCsvFilter);
            if (!choice) return false;
            openPath_ = choice->path;
            contents_.name = files::DecodePath(choice->name);
        }
        contents_.path = files::DecodePath(openPath_);
        shownPath_ = contents_.path;
        try {
            if (!Load()) return false;
        } catch (const std::exception&) {
            // No memory for the table, or any other error while reading: a read failure.
            return FailGeneral();
        }
        return memory.TakeMatrix(std::move(contents_)) || FailGeneral();
    }

private:
    // The load from opening the file to the last row; false after a failure (its messages
    // shown), a cancel or a No to the size question.
    bool Load() {
        // The lines of the file.
        InputFile file;
        FileLines lines;
        PassEnd scan = PassEnd::Cancelled;
        {
            ProgressPhase progress(dialogs_);
            if (!progress.Cancelled(0.0)) {
                scan = file.Open(openPath_)
                           ? files_detail::ScanLines(file, progress, kMaxLabelsPerSide + 2, lines)
                           : PassEnd::ReadError;
            }
        }
        if (scan == PassEnd::Cancelled) return false;
        if (scan == PassEnd::ReadError) return FailGeneral();

        // The header and its column labels.
        size_t headerLines = 1;
        if (!Shown(files_detail::ReadCsvHeader(file, lines, lines.encoding, contents_.colLabels, headerLines))) {
            return false;
        }
        file.Close();
        const size_t columns = contents_.colLabels.size();

        // The rows: every line after the header. A table taller than the row index allows
        // fails before the size question, as a read error would; then the question.
        const uint64_t rows = lines.lineCount - headerLines;
        if (rows > static_cast<uint64_t>(kMaxLabelsPerSide)) return FailGeneral();
        if (rows > 101 || columns > 101) {
            if (!dialogs_.AskYesNo(msg::kTooLarge, MessageIcon::Information)) return false;
        }

        // Every array at its final size before any value is read.
        if (rows == 0) return FailGeneral();
        contents_.weights = files::AllocateWeights(static_cast<size_t>(rows) * columns);
        const std::vector<files_detail::LineSpan> rowLines(
            lines.lines.begin() + static_cast<std::ptrdiff_t>(headerLines), lines.lines.end());

        // The values, row by row, then the checks of every row in order.
        if (!file.Open(openPath_)) return FailGeneral();
        std::vector<RowResult> results(static_cast<size_t>(rows));
        PassEnd convert = PassEnd::Cancelled;
        {
            ProgressPhase progress(dialogs_);
            if (!progress.Cancelled(kScanShare)) {
                convert = files_detail::ConvertCsvRows(file, rowLines, columns, contents_.weights.data(), results,
                                                       options_.threads, progress);
            }
        }
        if (convert == PassEnd::Cancelled) return false;
        if (convert == PassEnd::ReadError) return FailGeneral();
        const files_detail::CsvRows table{file,    lines.lines, rowLines, headerLines, columns,
                                          contents_.weights.data(), lines.encoding};
        return Shown(files_detail::CheckCsvRows(table, results, contents_.rowLabels));
    }

    // True when the load goes on; otherwise the failure's messages are shown.
    bool Shown(const CsvVerdict& verdict) {
        if (verdict.ok) return true;
        if (verdict.message != nullptr) dialogs_.ShowError(verdict.message);
        return FailGeneral();
    }

    bool FailGeneral() {
        dialogs_.ShowError(std::string(msg::kReadFailedPrefix) + shownPath_);
        return false;
    }

    Dialogs& dialogs_;
    const files::CsvLoadOptions options_;
    std::string openPath_;   // the bytes to open
    std::string shownPath_;  // the same path decoded, for MatrixPath and the messages
    MatrixContents contents_;
};

}  // namespace

namespace files {

bool LoadCsvMemory(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                   const std::string& fileName, const CsvLoadOptions& options) {
    CsvLoad load(dialogs, options);
    return load.Run(memory, directory, fileName);
}

}  // namespace files

bool LoadFile(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
              const std::string& fileName) {
    return files::LoadCsvMemory(memory, dialogs, directory, fileName, files::CsvLoadOptions{});
}

}  // namespace bam
