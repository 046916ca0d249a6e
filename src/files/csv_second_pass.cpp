#include "files/csv_second_pass.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>

#include "core/worker_pool.h"
#include "files/csv_fields.h"

namespace bam::files_detail {

namespace {

constexpr uint64_t kBytesPerThread = uint64_t{8} << 20;  // less than this: one thread
constexpr unsigned kRunsPerThread = 4;                   // shorter runs: a thread that starts late delays less

RowStatus StatusOf(files::CsvRowValues values) {
    switch (values) {
        case files::CsvRowValues::Ok: return RowStatus::Ok;
        case files::CsvRowValues::NoValues: return RowStatus::NoValues;
        case files::CsvRowValues::WrongCount: return RowStatus::WrongCount;
        case files::CsvRowValues::BadValue: return RowStatus::BadValue;
    }
    return RowStatus::ReadError;
}

// One pass: a chunk of the pool per run, in one round, or two when the weights turn dense.
class RowConverter {
public:
    RowConverter(const files::InputFile& file, const std::vector<LineSpan>& rowLines, const CsvRuns& runs,
                 WeightsAsRead& weights, std::vector<RowResult>& results, ProgressScope& progress)
        : file_(file),
          rowLines_(rowLines),
          runs_(runs),
          columns_(weights.Cols()),
          weights_(weights),
          results_(results),
          progress_(progress),
          caller_(std::this_thread::get_id()),
          totalBytes_(static_cast<double>(std::max<uint64_t>(1, rowLines.back().end - rowLines.front().begin))) {}

    PassEnd Run() {
        Round();
        if (cancelled_) return PassEnd::Cancelled;
        if (!weights_.SwitchDue()) return PassEnd::Done;
        std::vector<size_t> dropped;
        if (!weights_.SwitchToDense(dropped)) return PassEnd::NoMemory;
        for (size_t r : dropped) results_[r].status = RowStatus::NotReached;
        stop_.store(false, std::memory_order_relaxed);
        Round();
        return cancelled_ ? PassEnd::Cancelled : PassEnd::Done;
    }

private:
    void Round() {
        ParallelFor(runs_.Count(), static_cast<int>(runs_.threads),
                    [this](size_t run) { RunRows(run, runs_.bounds[run], runs_.bounds[run + 1]); });
    }

    void RunRows(size_t run, size_t rowBegin, size_t rowEnd) {
        // A run after a row that stopped the checks is never needed.
        if (rowBegin >= rowEnd || rowBegin > firstStop_.load(std::memory_order_relaxed)) return;
        try {
            ConvertRun(run, rowBegin, rowEnd);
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

    // The rows still to convert, each taken as it comes (a second round skips the rows kept).
    void ConvertRun(size_t run, size_t rowBegin, size_t rowEnd) {
        const bool onCaller = std::this_thread::get_id() == caller_;
        const uint64_t runEnd = rowLines_[rowEnd - 1].end;
        std::vector<char> buffer;
        uint64_t bufferStart = 0;
        size_t bufferLength = 0;
        uint64_t unreported = 0;
        RowValues values{weights_.IsDense(), {}, {}};
        for (size_t r = rowBegin; r < rowEnd; ++r) {
            if (stop_.load(std::memory_order_relaxed) || r > firstStop_.load(std::memory_order_relaxed)) break;
            if (results_[r].status != RowStatus::NotReached) continue;
            const LineSpan span = rowLines_[r];
            const size_t length = static_cast<size_t>(span.Length());
            RowStatus status;
            if (length > kChunkBytes) {
                status = ConvertLongRow(run, r, values);
            } else {
                if (span.begin < bufferStart || span.end > bufferStart + bufferLength) {
                    // Refill from this line's start: one read (the whole line at least), or what
                    // is left of the run.
                    const size_t want =
                        std::max(length, static_cast<size_t>(std::min<uint64_t>(kReadBytes, runEnd - span.begin)));
                    if (buffer.size() < want) buffer.resize(want);
                    const int64_t n = file_.ReadAt(span.begin, buffer.data(), want);
                    if (n < static_cast<int64_t>(length)) {
                        Stopped(r, RowStatus::ReadError);
                        break;
                    }
                    bufferStart = span.begin;
                    bufferLength = static_cast<size_t>(n);
                }
                status =
                    ConvertRow(run, r, std::string_view(buffer.data() + (span.begin - bufferStart), length), values);
            }
            if (status != RowStatus::Ok) {
                Stopped(r, status);
                break;
            }
            unreported += length + 1;
            if (unreported >= kChunkBytes) {
                bytesDone_.fetch_add(unreported, std::memory_order_relaxed);
                unreported = 0;
                if (onCaller) Tick();
            }
        }
        bytesDone_.fetch_add(unreported, std::memory_order_relaxed);
    }

    // Where a run puts one row's values while the weights are compressed: the stored ones only.
    struct RowValues {
        bool dense;
        std::vector<WeightsAsRead::Index> columns;
        std::vector<double> values;
    };

    // A line longer than a chunk, read whole into the one buffer for long lines.
    RowStatus ConvertLongRow(size_t run, size_t r, RowValues& values) {
        const LineSpan span = rowLines_[r];
        std::lock_guard<std::mutex> guard(longLineLock_);
        longLine_.resize(static_cast<size_t>(span.Length()));
        if (file_.ReadAt(span.begin, longLine_.data(), longLine_.size()) != static_cast<int64_t>(longLine_.size())) {
            return RowStatus::ReadError;
        }
        const RowStatus status = ConvertRow(run, r, longLine_, values);
        std::string().swap(longLine_);
        return status;
    }

    RowStatus ConvertRow(size_t run, size_t r, std::string_view line, RowValues& values) {
        const files::CsvField field = files::ReadCsvField(line);
        results_[r].label.assign(field.text);
        if (field.text.empty()) return RowStatus::BlankLabel;
        if (field.endsLine) return RowStatus::LabelEndsLine;
        if (values.dense) {
            const RowStatus status = StatusOf(files::ReadCsvRowValues(field.rest, columns_, weights_.DenseRow(r)));
            if (status == RowStatus::Ok) results_[r].status = RowStatus::Ok;
            return status;
        }
        if (values.columns.empty()) {
            values.columns.resize(columns_);
            values.values.resize(columns_);
        }
        WeightsAsRead::Index* const columns = values.columns.data();
        double* const stored = values.values.data();
        size_t count = 0;
        const RowStatus status = StatusOf(files::ReadCsvRowValues(field.rest, columns_, [&](size_t k, double value) {
            if (!SparseWeights::Stored(value)) return;
            columns[count] = static_cast<WeightsAsRead::Index>(k);
            stored[count] = value;
            ++count;
        }));
        if (status != RowStatus::Ok) return status;
        results_[r].status = RowStatus::Ok;
        // Past 10 %: every run stops here, and the pass goes on once the weights are dense.
        if (!weights_.Keep(run, r, columns, stored, count)) stop_.store(true, std::memory_order_relaxed);
        return RowStatus::Ok;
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
        if (progress_.Cancelled(kScanShare +
                                (1.0 - kScanShare) * std::min(1.0, static_cast<double>(done) / totalBytes_))) {
            cancelled_ = true;
            stop_.store(true, std::memory_order_relaxed);
        }
    }

    const files::InputFile& file_;
    const std::vector<LineSpan>& rowLines_;
    const CsvRuns& runs_;
    const size_t columns_;
    WeightsAsRead& weights_;
    std::vector<RowResult>& results_;
    ProgressScope& progress_;
    const std::thread::id caller_;
    const double totalBytes_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> firstStop_{std::numeric_limits<size_t>::max()};
    std::atomic<uint64_t> bytesDone_{0};
    std::mutex longLineLock_;
    std::string longLine_;                  // under longLineLock_
    uint64_t nextReport_ = kProgressBytes;  // the calling thread's alone
    bool cancelled_ = false;                // the calling thread's alone
};

}  // namespace

CsvRuns CutCsvRuns(const std::vector<LineSpan>& rowLines, unsigned threads) {
    CsvRuns runs;
    runs.bounds.assign(1, 0);
    if (rowLines.empty()) return runs;
    const uint64_t first = rowLines.front().begin;
    const uint64_t span = rowLines.back().end - first;
    if (threads == 0) threads = span < kBytesPerThread ? 1 : static_cast<unsigned>(GetPassThreadCount());
    const size_t rows = rowLines.size();
    runs.threads = static_cast<unsigned>(std::clamp<size_t>(threads, 1, rows));
    // Runs of rows of about equal bytes.
    const size_t count = std::min<size_t>(rows, runs.threads == 1 ? 1 : size_t{runs.threads} * kRunsPerThread);
    for (size_t t = 1; t < count; ++t) {
        const uint64_t target = first + span * t / count;
        size_t r = runs.bounds.back();
        while (r < rows && rowLines[r].begin < target) ++r;
        runs.bounds.push_back(r);
    }
    runs.bounds.push_back(rows);
    return runs;
}

PassEnd ConvertCsvRows(const files::InputFile& file, const std::vector<LineSpan>& rowLines, const CsvRuns& runs,
                       WeightsAsRead& weights, std::vector<RowResult>& results, ProgressScope& progress) {
    if (rowLines.empty()) return PassEnd::Done;
    RowConverter converter(file, rowLines, runs, weights, results, progress);
    return converter.Run();
}

}  // namespace bam::files_detail
