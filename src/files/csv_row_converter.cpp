#include "files/csv_row_converter.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <string_view>
#include <thread>

#include "files/csv_fields.h"
#include "memory/pass_threads.h"
#include "memory/worker_pool.h"

namespace bam::files_detail {

namespace {

constexpr uint64_t kBytesPerThread = uint64_t{8} << 20;  // less than this: one thread
constexpr unsigned kRunsPerThread = 4;  // shorter runs: a thread that starts late delays less

RowStatus StatusOf(files::CsvRowValues values) {
    switch (values) {
        case files::CsvRowValues::Ok: return RowStatus::Ok;
        case files::CsvRowValues::NoValues: return RowStatus::NoValues;
        case files::CsvRowValues::WrongCount: return RowStatus::WrongCount;
        case files::CsvRowValues::BadValue: return RowStatus::BadValue;
    }
    return RowStatus::ReadError;
}

// One pass: the rows cut into runs of about equal bytes, a chunk of the pool per run.
class RowConverter {
public:
    RowConverter(const files::InputFile& file, const std::vector<LineSpan>& rowLines, size_t columns,
                 double* weights, std::vector<RowResult>& results, files::ProgressPhase& progress)
        : file_(file), rowLines_(rowLines), columns_(columns), weights_(weights), results_(results),
          progress_(progress), caller_(std::this_thread::get_id()),
          totalBytes_(static_cast<double>(std::max<uint64_t>(1, rowLines.back().end - rowLines.front().begin))) {}

    PassEnd Run(unsigned threads) {
        CutRuns(threads == 1 ? 1 : threads * kRunsPerThread);
        memory_detail::RunChunks(bounds_.size() - 1, static_cast<int>(threads), RunChunk, this);
        return cancelled_ ? PassEnd::Cancelled : PassEnd::Done;
    }

private:
    static void RunChunk(void* context, size_t run) {
        auto& self = *static_cast<RowConverter*>(context);
        self.RunRows(self.bounds_[run], self.bounds_[run + 1]);
    }

    // Runs of rows of about equal bytes.
    void CutRuns(size_t runs) {
        const size_t rows = rowLines_.size();
        runs = std::max<size_t>(1, std::min(runs, rows));
        const uint64_t first = rowLines_.front().begin;
        const uint64_t span = rowLines_.back().end - first;
        bounds_.assign(1, 0);
        for (size_t t = 1; t < runs; ++t) {
            const uint64_t target = first + span * t / runs;
            size_t r = bounds_.back();
            while (r < rows && rowLines_[r].begin < target) ++r;
            bounds_.push_back(r);
        }
        bounds_.push_back(rows);
    }

    void RunRows(size_t rowBegin, size_t rowEnd) {
        // A run after a row that stopped the checks is never needed.
        if (rowBegin >= rowEnd || rowBegin > firstStop_.load(std::memory_order_relaxed)) return;
        try {
            ConvertRun(rowBegin, rowEnd);
        } catch (...) {
            // No memory for a label or a buffer: the load fails like a read error.
            for (size_t r = rowBegin; r < rowEnd; ++r) {
                if (results_[r].status == RowStatus::NotReached) {
                    Stopped(r, RowStatus::ReadError);
                    break;
                }
            }
        }
    }

    void ConvertRun(size_t rowBegin, size_t rowEnd) {
        const bool onCaller = std::this_thread::get_id() == caller_;
        const uint64_t runEnd = rowLines_[rowEnd - 1].end;
        std::vector<char> buffer;
        uint64_t bufferStart = 0;
        size_t bufferLength = 0;
        uint64_t unreported = 0;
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
                    Stopped(r, RowStatus::ReadError);
                    break;
                }
                bufferStart = span.begin;
                bufferLength = static_cast<size_t>(n);
            }
            const std::string_view line(buffer.data() + (span.begin - bufferStart), length);
            const RowStatus status = ConvertRow(r, line);
            if (status != RowStatus::Ok) {
                Stopped(r, status);
                break;
            }
            results_[r].status = status;
            unreported += length + 1;
            if (unreported >= kChunkBytes) {
                bytesDone_.fetch_add(unreported, std::memory_order_relaxed);
                unreported = 0;
                if (onCaller) Tick();
            }
        }
        bytesDone_.fetch_add(unreported, std::memory_order_relaxed);
    }

    RowStatus ConvertRow(size_t r, std::string_view line) {
        const files::CsvField field = files::ReadCsvField(line);
        results_[r].label.assign(field.text);
        if (field.text.empty()) return RowStatus::BlankLabel;
        if (field.endsLine) return RowStatus::LabelEndsLine;
        return StatusOf(files::ReadCsvRowValues(field.rest, columns_, weights_ + r * columns_));
    }

    // Row r ends its run with `status`; the runs after the first such row are skipped.
    void Stopped(size_t r, RowStatus status) {
        results_[r].status = status;
        size_t seen = firstStop_.load(std::memory_order_relaxed);
        while (r < seen && !firstStop_.compare_exchange_weak(seen, r, std::memory_order_relaxed)) {
        }
    }

    // On the calling thread only (the dialog port is the caller's), as it converts: the share
    // of all bytes converted so far on every thread, once per kProgressBytes of them, however
    // few of them the calling thread converted itself; a cancel stops every run.
    void Tick() {
        const uint64_t done = bytesDone_.load(std::memory_order_relaxed);
        if (done < nextReport_) return;
        nextReport_ = done + kProgressBytes;
        ReportProgress(std::min(1.0, static_cast<double>(done) / totalBytes_));
    }

    void ReportProgress(double done) {
        if (progress_.Cancelled(kScanShare + (1.0 - kScanShare) * done)) {
            cancelled_ = true;
            stop_.store(true, std::memory_order_relaxed);
        }
    }

    const files::InputFile& file_;
    const std::vector<LineSpan>& rowLines_;
    const size_t columns_;
    double* const weights_;
    std::vector<RowResult>& results_;
    files::ProgressPhase& progress_;
    const std::thread::id caller_;
    const double totalBytes_;
    std::vector<size_t> bounds_;  // run k is rows [bounds_[k], bounds_[k + 1])
    std::atomic<bool> stop_{false};
    std::atomic<size_t> firstStop_{std::numeric_limits<size_t>::max()};
    std::atomic<uint64_t> bytesDone_{0};
    uint64_t nextReport_ = kProgressBytes;  // the calling thread's alone
    bool cancelled_ = false;        // the calling thread's alone
};

}  // namespace

PassEnd ConvertCsvRows(const files::InputFile& file, const std::vector<LineSpan>& rowLines, size_t columns,
                       double* weights, std::vector<RowResult>& results, unsigned threads,
                       files::ProgressPhase& progress) {
    if (rowLines.empty()) return PassEnd::Done;
    if (threads == 0) {
        const uint64_t bytes = rowLines.back().end - rowLines.front().begin;
        threads = bytes < kBytesPerThread ? 1 : static_cast<unsigned>(GetPassThreadCount());
    }
    threads = static_cast<unsigned>(std::clamp<size_t>(threads, 1, rowLines.size()));
    RowConverter converter(file, rowLines, columns, weights, results, progress);
    return converter.Run(threads);
}

}  // namespace bam::files_detail
