#include "files/csv_memory_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/text.h"
#include "files/csv_fields.h"
#include "files/csv_load.h"
#include "files/folder_listing.h"
#include "files/input_file.h"
#include "files/line_breaks.h"
#include "files/messages.h"
#include "files/progress_phase.h"
#include "files/utf8_stream_check.h"
#include "files/weight_array.h"

// The load reads the file twice, streaming it in chunks (the file is never held whole):
//
// 1. The first pass finds where every line starts and ends and whether the whole file is
//    valid UTF-8 (which decides how every label of the file is decoded). The header is then
//    read from its line(s), its labels checked, and the rows counted.
// 2. After the size question, the weight array is allocated once at its final size; the
//    second pass converts every data line straight into its row of that array. Lines are
//    independent, so several threads may convert disjoint runs of rows. The checks are then
//    taken in row order, so the messages are those of a reader that goes line by line.
//
// A row label with no comma after it takes the whole next line as its values; the rows then
// no longer match the lines one to one, and the rest of the file is read line by line from
// there (such a file runs out of lines before its last row and never loads).
//
// The header is the one line the load holds whole. It may hold at most 32767 labels, and no
// header of real labels comes near 64 MiB, so a longer one fails like a read error; when
// line 1 itself is that long (a file with no line end, say) the first pass stops as soon as
// it has gone past that size, instead of reading the file to its end and the line whole.

namespace bam {

namespace {

using files::CsvField;
using files::CsvRowValues;
using files::InputFile;
using files::ProgressPhase;
namespace msg = files_messages;

constexpr size_t kChunkBytes = size_t{1} << 20;
constexpr uint64_t kProgressBytes = uint64_t{16} << 20;  // progress report interval, inline
constexpr auto kProgressInterval = std::chrono::milliseconds(50);  // with worker threads
constexpr uint64_t kBytesPerThread = uint64_t{8} << 20;  // less than this: one thread
constexpr unsigned kMaxThreads = 8;
constexpr double kScanShare = 0.1;  // the first pass's share of the progress bar
constexpr uint64_t kMaxHeaderBytes = uint64_t{64} << 20;  // line 1, with line 2 when it holds the labels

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

// Ends as a read error once line 1 is known to be longer than kMaxHeaderBytes.
PassEnd ScanLines(const InputFile& file, ProgressPhase& progress, size_t maxIndexed, FileLines& out) {
    // A small file needs no full chunk (the loop still reads to the real end).
    std::vector<char> buffer(static_cast<size_t>(std::clamp<uint64_t>(file.Size(), 4096, kChunkBytes)));
    files::LineScanner scanner;
    files::Utf8StreamCheck utf8;
    auto onLine = [&](uint64_t begin, uint64_t end) {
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

bool ReadSpan(const InputFile& file, LineSpan span, std::string& out) {
    out.resize(static_cast<size_t>(span.end - span.begin));
    const int64_t n = file.ReadAt(span.begin, out.data(), out.size());
    return n == static_cast<int64_t>(out.size());
}

// How far the second pass got with one data line, read as row j from line j.
enum class RowStatus : uint8_t {
    NotReached,
    Ok,
    BlankLabel,
    LabelEndsLine,  // no comma after the label: the values are on the next line
    NoValues,
    WrongCount,
    BadValue,
    ReadError,
};

struct RowResult {
    std::string label;  // raw bytes
    RowStatus status = RowStatus::NotReached;
};

RowStatus StatusOf(CsvRowValues values) {
    switch (values) {
        case CsvRowValues::Ok: return RowStatus::Ok;
        case CsvRowValues::NoValues: return RowStatus::NoValues;
        case CsvRowValues::WrongCount: return RowStatus::WrongCount;
        case CsvRowValues::BadValue: return RowStatus::BadValue;
    }
    return RowStatus::ReadError;
}

// The second pass over a run of rows, each from its own line; stops at the first row that
// does not read cleanly (rows after it are never needed).
class RowConverter {
public:
    RowConverter(const InputFile& file, const std::vector<LineSpan>& rowLines, size_t columns,
                 double* weights, std::vector<RowResult>& results, std::atomic<bool>& stop,
                 std::atomic<uint64_t>& bytesDone)
        : file_(file), rowLines_(rowLines), columns_(columns), weights_(weights),
          results_(results), stop_(stop), bytesDone_(bytesDone) {}

    // `tick` is called every few megabytes with nothing; returning true stops the run.
    template <class Tick>
    void Run(size_t rowBegin, size_t rowEnd, Tick&& tick) {
        try {
            RunRows(rowBegin, rowEnd, tick);
        } catch (...) {
            // No memory for a label or a buffer: the load fails like a read error.
            for (size_t r = rowBegin; r < rowEnd; ++r) {
                if (results_[r].status == RowStatus::NotReached) {
                    results_[r].status = RowStatus::ReadError;
                    break;
                }
            }
        }
    }

private:
    template <class Tick>
    void RunRows(size_t rowBegin, size_t rowEnd, Tick& tick) {
        if (rowBegin >= rowEnd) return;
        const uint64_t runEnd = rowLines_[rowEnd - 1].end;
        std::vector<char> buffer;
        uint64_t bufferStart = 0;
        size_t bufferLength = 0;
        uint64_t unreported = 0;
        uint64_t sinceTick = 0;
        for (size_t r = rowBegin; r < rowEnd; ++r) {
            if (stop_.load(std::memory_order_relaxed)) break;
            const LineSpan span = rowLines_[r];
            const size_t length = static_cast<size_t>(span.end - span.begin);
            if (span.end > bufferStart + bufferLength) {
                // Refill from this line's start: at least the whole line, else a chunk.
                const size_t want = static_cast<size_t>(
                    std::max<uint64_t>(std::min<uint64_t>(kChunkBytes, runEnd - span.begin), length));
                if (buffer.size() < want) buffer.resize(want);
                const int64_t n = file_.ReadAt(span.begin, buffer.data(), want);
                if (n < static_cast<int64_t>(length)) {
                    results_[r].status = RowStatus::ReadError;
                    break;
                }
                bufferStart = span.begin;
                bufferLength = static_cast<size_t>(n);
            }
            const std::string_view line(buffer.data() + (span.begin - bufferStart), length);
            const RowStatus status = ConvertRow(r, line);
            results_[r].status = status;
            if (status != RowStatus::Ok) break;
            unreported += length + 1;
            sinceTick += length + 1;
            if (unreported >= kChunkBytes) {
                bytesDone_.fetch_add(unreported, std::memory_order_relaxed);
                unreported = 0;
            }
            if (sinceTick >= kProgressBytes) {
                sinceTick = 0;
                bytesDone_.fetch_add(unreported, std::memory_order_relaxed);
                unreported = 0;
                if (tick()) stop_.store(true, std::memory_order_relaxed);
            }
        }
        bytesDone_.fetch_add(unreported, std::memory_order_relaxed);
    }

    RowStatus ConvertRow(size_t r, std::string_view line) {
        const CsvField field = files::ReadCsvField(line);
        results_[r].label.assign(field.text);
        if (field.text.empty()) return RowStatus::BlankLabel;
        if (field.endsLine) return RowStatus::LabelEndsLine;
        return StatusOf(files::ReadCsvRowValues(field.rest, columns_, weights_ + r * columns_));
    }

    const InputFile& file_;
    const std::vector<LineSpan>& rowLines_;
    const size_t columns_;
    double* const weights_;
    std::vector<RowResult>& results_;
    std::atomic<bool>& stop_;
    std::atomic<uint64_t>& bytesDone_;
};

class CsvLoad {
public:
    CsvLoad(Dialogs& dialogs, const files::CsvLoadOptions& options) : dialogs_(dialogs), options_(options) {}

    bool Run(AssociativeMemoryClass& memory, const std::string& directory, const std::string& fileName) {
        // Which file: the one named, or the one the user picks; then its path and its name.
        if (!directory.empty() && !fileName.empty()) {
            openPath_ = files::WithTrailingSlash(directory) + fileName;
            contents_.name = files::DecodePath(fileName);
        } else {
            const std::optional<FileChoice> choice = dialogs_.chooseFile(msg::kCsvFilter);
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
        // Each pass hides its progress before anything is shown or asked.
        InputFile file;
        FileLines lines;
        PassEnd scan = PassEnd::Cancelled;
        {
            ProgressPhase progress(dialogs_);
            if (!progress.Cancelled(0.0)) {
                scan = file.Open(openPath_) ? ScanLines(file, progress, kMaxLabelsPerSide + 2, lines)
                                            : PassEnd::ReadError;
            }
        }
        if (scan == PassEnd::Cancelled) return false;
        if (scan == PassEnd::ReadError) return FailGeneral();
        encoding_ = lines.encoding;

        size_t headerLines = 1;
        if (!ReadHeader(file, lines, headerLines)) return false;
        file.Close();
        const size_t columns = contents_.colLabels.size();

        // The rows: every line after the header. A table taller than the row index allows
        // fails before the size question, as a read error would; then the question.
        const uint64_t rows = lines.lineCount - headerLines;
        if (rows > static_cast<uint64_t>(kMaxLabelsPerSide)) return FailGeneral();
        if (rows > 101 || columns > 101) {
            if (!dialogs_.askYesNo(msg::kTooLarge, MessageIcon::Information)) return false;
        }

        // Every array at its final size before any value is read.
        if (rows == 0) return FailGeneral();
        contents_.weights = files::AllocateWeights(static_cast<size_t>(rows) * columns);
        rowLines_.assign(lines.lines.begin() + static_cast<std::ptrdiff_t>(headerLines), lines.lines.end());
        allLines_ = std::move(lines.lines);
        headerLines_ = headerLines;
        columns_ = columns;

        // The values, row by row, then the checks of every row in order.
        if (!file.Open(openPath_)) return FailGeneral();
        std::vector<RowResult> results(static_cast<size_t>(rows));
        PassEnd convert = PassEnd::Cancelled;
        {
            ProgressPhase progress(dialogs_);
            if (!progress.Cancelled(kScanShare)) convert = ConvertRows(file, progress, results);
        }
        if (convert == PassEnd::Cancelled) return false;
        if (convert == PassEnd::ReadError) return FailGeneral();
        return CheckRows(file, results);
    }

    // The corner field, then the column labels from the rest of its line (or from line 2
    // when the corner field has no comma after it), checked and stored in colLabels.
    // `headerLines` becomes the number of lines the header takes. The header's bytes are
    // released before the table is allocated. False after a failure (its messages shown).
    bool ReadHeader(const InputFile& file, const FileLines& lines, size_t& headerLines) {
        if (lines.lineCount == 0) return FailGeneral();
        const auto length = [&](size_t k) { return lines.lines[k].end - lines.lines[k].begin; };
        if (length(0) > kMaxHeaderBytes) return FailGeneral();
        std::string headerLine;
        if (!ReadSpan(file, lines.lines[0], headerLine)) return FailGeneral();
        const CsvField corner = files::ReadCsvField(headerLine);
        headerLines = 1;
        std::string nextLine;
        std::string_view rest = corner.rest;
        if (corner.endsLine) {
            if (lines.lineCount < 2 || length(0) + length(1) > kMaxHeaderBytes) return FailGeneral();
            if (!ReadSpan(file, lines.lines[1], nextLine)) return FailGeneral();
            rest = nextLine;
            headerLines = 2;
        }

        // More pieces than a header of 32767 labels and one trailing comma can have: fail
        // before the pieces themselves are listed.
        const size_t commas = static_cast<size_t>(std::count(rest.begin(), rest.end(), ','));
        if (commas > static_cast<size_t>(kMaxLabelsPerSide)) return FailGeneral();
        const std::vector<std::string_view> pieces = files::SplitCsvPieces(rest);
        const size_t columns = files::CsvColumnCount(pieces);
        if (columns == 0 || columns > static_cast<size_t>(kMaxLabelsPerSide)) return FailGeneral();

        // The labels seen so far are views of the stored labels (no second copy): the list
        // is reserved at its final size, so no label moves while the views are in use.
        std::unordered_set<std::string_view> seen;
        seen.reserve(columns);
        contents_.colLabels.reserve(columns);
        for (size_t i = 0; i < columns; ++i) {
            contents_.colLabels.push_back(DecodeAs(pieces[i], encoding_));
            const std::string& label = contents_.colLabels.back();
            if (label.empty()) return FailWith(msg::kBlankColumnLabel);
            if (!seen.insert(label).second) return FailWith(msg::kDuplicateColumnLabel);
        }
        return true;
    }

    unsigned ThreadCount(size_t rows) const {
        const uint64_t bytes = rowLines_.back().end - rowLines_.front().begin;
        unsigned threads = options_.threads;
        if (threads == 0) {
            if (bytes < kBytesPerThread) return 1;
            threads = std::min(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
        }
        return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(threads, rows)));
    }

    PassEnd ConvertRows(const InputFile& file, ProgressPhase& progress, std::vector<RowResult>& results) {
        const size_t rows = results.size();
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> bytesDone{0};
        RowConverter converter(file, rowLines_, columns_, contents_.weights.data(), results, stop, bytesDone);
        const double totalBytes =
            static_cast<double>(std::max<uint64_t>(1, rowLines_.back().end - rowLines_.front().begin));
        auto fraction = [&] {
            const double done = std::min(1.0, static_cast<double>(bytesDone.load()) / totalBytes);
            return kScanShare + (1.0 - kScanShare) * done;
        };
        bool cancelled = false;
        const unsigned threads = ThreadCount(rows);
        if (threads == 1) {
            converter.Run(0, rows, [&] { return cancelled = progress.Cancelled(fraction()); });
            return cancelled ? PassEnd::Cancelled : PassEnd::Done;
        }

        // Runs of rows of about equal bytes, one per thread.
        std::vector<size_t> bounds{0};
        const uint64_t first = rowLines_.front().begin;
        const uint64_t span = rowLines_.back().end - first;
        for (unsigned t = 1; t < threads; ++t) {
            const uint64_t target = first + span * t / threads;
            size_t r = bounds.back();
            while (r < rows && rowLines_[r].begin < target) ++r;
            bounds.push_back(r);
        }
        bounds.push_back(rows);

        std::mutex lock;
        std::condition_variable finishedSignal;
        unsigned finished = 0;
        std::vector<std::thread> workers;
        bool started = true;
        for (unsigned t = 0; t < threads; ++t) {
            try {
                workers.emplace_back([&, t] {
                    converter.Run(bounds[t], bounds[t + 1], [] { return false; });
                    std::lock_guard<std::mutex> guard(lock);
                    ++finished;
                    finishedSignal.notify_one();
                });
            } catch (const std::exception&) {
                started = false;
                stop.store(true);
                break;
            }
        }
        {
            std::unique_lock<std::mutex> guard(lock);
            while (finished < workers.size()) {
                if (finishedSignal.wait_for(guard, kProgressInterval,
                                            [&] { return finished == workers.size(); })) {
                    break;
                }
                guard.unlock();
                if (!cancelled && progress.Cancelled(fraction())) {
                    cancelled = true;
                    stop.store(true);
                }
                guard.lock();
            }
        }
        for (std::thread& worker : workers) worker.join();
        if (cancelled) return PassEnd::Cancelled;
        return started ? PassEnd::Done : PassEnd::ReadError;
    }

    // The checks of every row in order, on what the second pass found.
    bool CheckRows(const InputFile& file, std::vector<RowResult>& results) {
        std::unordered_set<std::string> seen;
        seen.reserve(results.size());
        contents_.rowLabels.reserve(results.size());
        for (size_t j = 0; j < results.size(); ++j) {
            const RowResult& result = results[j];
            if (result.status == RowStatus::NotReached || result.status == RowStatus::ReadError) {
                return FailGeneral();
            }
            if (!AcceptRowLabel(result.label, seen)) return false;
            switch (result.status) {
                case RowStatus::Ok: break;
                case RowStatus::LabelEndsLine: return ReadRowsLineByLine(file, j, seen);
                case RowStatus::WrongCount: return FailWith(msg::kWrongElementCount);
                default: return FailGeneral();
            }
        }
        return true;
    }

    // The label checks of one row; false after the failure messages.
    bool AcceptRowLabel(std::string_view rawLabel, std::unordered_set<std::string>& seen) {
        std::string label = DecodeAs(rawLabel, encoding_);
        if (label.empty()) return FailWith(msg::kBlankRowLabel);
        if (!seen.insert(label).second) return FailWith(msg::kDuplicateRowLabel);
        contents_.rowLabels.push_back(std::move(label));
        return true;
    }

    // From row j on, whose label (already accepted) had no comma after it: its values are the
    // next line, and every following row starts on the line after the last one used.
    bool ReadRowsLineByLine(const InputFile& file, size_t j, std::unordered_set<std::string>& seen) {
        size_t line = headerLines_ + j + 1;
        std::string labelLine;
        std::string valuesLine;
        auto nextLine = [&](std::string& out) {
            if (line >= allLines_.size() || !ReadSpan(file, allLines_[line], out)) return false;
            ++line;
            return true;
        };
        for (size_t r = j; r < rowLines_.size(); ++r) {
            if (r > j) {
                if (!nextLine(labelLine)) return FailGeneral();
                const CsvField field = files::ReadCsvField(labelLine);
                if (!AcceptRowLabel(field.text, seen)) return false;
                if (!field.endsLine) {
                    if (!ConvertSlowRow(r, field.rest)) return false;
                    continue;
                }
            }
            if (!nextLine(valuesLine)) return FailGeneral();
            if (!ConvertSlowRow(r, valuesLine)) return false;
        }
        return true;
    }

    bool ConvertSlowRow(size_t r, std::string_view values) {
        switch (files::ReadCsvRowValues(values, columns_, contents_.weights.data() + r * columns_)) {
            case CsvRowValues::Ok: return true;
            case CsvRowValues::WrongCount: return FailWith(msg::kWrongElementCount);
            default: return FailGeneral();
        }
    }

    bool FailWith(const char* message) {
        dialogs_.showError(message);
        return FailGeneral();
    }

    bool FailGeneral() {
        dialogs_.showError(std::string(msg::kReadFailedPrefix) + shownPath_);
        return false;
    }

    Dialogs& dialogs_;
    const files::CsvLoadOptions options_;
    std::string openPath_;   // the bytes to open
    std::string shownPath_;  // the same path decoded, for MatrixPath and the messages
    MatrixContents contents_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::vector<LineSpan> allLines_;  // the indexed lines of the file
    std::vector<LineSpan> rowLines_;  // line j after the header, for row j
    size_t headerLines_ = 1;
    size_t columns_ = 0;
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
