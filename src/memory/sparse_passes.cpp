#include "memory/sparse_passes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "memory/pass_kernels.h"
#include "memory/worker_pool.h"

namespace bam::memory_detail {
namespace {

constexpr size_t kOutputGrain = 8;
// The work of a pass, counted in stored weights read: a label's own work (a sigmoid, a
// draw) costs about as much as this many of them.
constexpr size_t kLabelCost = 8;
// Below this much work per thread, waking helpers costs more than it saves: on a busy machine
// a job handed to helpers can wait a millisecond or more for one of them, which a compressed
// pass makes up only from about a million units of work on (bench_pass_sizes --threshold-sweep:
// 16384² at 1 % gains from threads, 8192² at 1 % and 32767² at 5 per row lose). A compressed
// pass does not choose its threads by timing its jobs (core/thread_choice.h), as the dense
// passes do: on many threads its label work leaves the activities spread over every core's
// caches, which the work between its jobs then pays for, so that jobs timed faster made whole
// steps slower (32767² with 5 weights per row, 4096² at 1 %).
constexpr size_t kMinWorkPerThread = size_t{1} << 19;
constexpr size_t kChunksPerThread = 3;
// The random terms of a chunk are made this many at a time (RandomTermsOf).
constexpr size_t kTermBlock = 256;
constexpr size_t kMaxChunks = 256;

size_t ChunkCountFor(size_t count, int threads) {
    if (threads == 1) return 1;
    const size_t blocks = (count + kOutputGrain - 1) / kOutputGrain;
    return std::min({blocks, static_cast<size_t>(threads) * kChunksPerThread, kMaxChunks});
}

// --- the working inputs -----------------------------------------------------------------

InputSummary BuildInputs(const WorkingInputs& side, size_t begin, size_t end) {
    double* input = side.input;
    if (side.filter) {
        FilterOf(side.activity + begin, side.initialInput + begin, input + begin, end - begin);
    } else if (input != side.activity) {
        std::copy(side.activity + begin, side.activity + end, input + begin);
    }
    return SummaryOf(input + begin, end - begin);
}

InputSummary SumUp(const InputSummary* parts, size_t count) {
    InputSummary all{0, true};
    for (size_t i = 0; i < count; ++i) {
        all.nonZero += parts[i].nonZero;
        all.finite = all.finite && parts[i].finite;
    }
    return all;
}

struct InputJob {
    const WorkingInputs* side;
    size_t inputs;
    size_t chunkCount;
    std::array<InputSummary, kMaxChunks> parts;
};

void InputChunk(InputJob& job, size_t chunk) {
    size_t begin, end;
    SplitRange(job.inputs, kOutputGrain, chunk, job.chunkCount, begin, end);
    job.parts[chunk] = BuildInputs(*job.side, begin, end);
}

// --- the activation ---------------------------------------------------------------------

// Outputs [begin, end): the random term of each (the draws begin .. end-1 of the pass) is
// added to its sum, and the sum goes through the sigmoid or the cutoff.
void Activate(const SparsePass& pass, size_t begin, size_t end) {
    double* out = pass.output;
    if (pass.random != nullptr) {
        RandomGenerator random = *pass.random;
        random.Advance(begin);
        double terms[kTermBlock];
        for (size_t b = begin; b < end; b += kTermBlock) {
            const size_t n = std::min(kTermBlock, end - b);
            RandomTermsOf(random, pass.termAmplitude, pass.termHalving, terms, n);
            for (size_t i = 0; i < n; ++i) out[b + i] = out[b + i] + terms[i];
        }
    }
    if (pass.useSigmoid) {
        SigmoidOf(out + begin, out + begin, end - begin);
    } else {
        CutOffOf(out + begin, out + begin, end - begin);
    }
}

// Gathers: each output runs through its own column (or row) of stored weights, over its entries
// in ascending order, from a running sum that starts at +0. Three forms, all with exactly those
// sums; which one is fastest depends on the length of the rows and on whether the form being
// read fits in the caches (measured on one core, 2048² to 32767²):
//
// - row by row, for short rows (fewer than kSideBySideFrom stored weights on average): a row of
//   a few entries is over before several side by side would pay, and every row end of four rows
//   side by side is a branch the processor guesses wrong;
// - four consecutive outputs side by side (GatherSideBySide), each still over its own entries,
//   until the shortest of them is done; the rest of each goes on alone;
// - four streams (GatherStreams), for long rows in a form too large for the caches: the range
//   is cut into four runs of consecutive outputs holding about the same number of entries, and
//   each run is read row after row, the four side by side. Each run reads its part of the arrays
//   from the first entry to the last, which the hardware prefetchers follow; four consecutive
//   rows side by side jump ahead by the length of four rows every few cache lines.
constexpr size_t kGatherLanes = 4;
constexpr uint64_t kSideBySideFrom = 16;          // stored weights per output, on average
constexpr uint64_t kStreamsFrom = 64;             // stored weights per output, on average
constexpr uint64_t kStreamsFromBytes = 16 << 20;  // bytes of the form read (its indices and values)

struct GatherArrays {
    const uint64_t* start;
    const SparseWeights::Index* index;
    const double* values;
    const double* in;
    double* out;
};

// Outputs [begin, end), one after the other.
void GatherRows(const GatherArrays& g, size_t begin, size_t end) {
    for (size_t o = begin; o < end; ++o) {
        double sum = 0.0;
        for (uint64_t k = g.start[o]; k < g.start[o + 1]; ++k) sum = sum + g.values[k] * g.in[g.index[k]];
        g.out[o] = sum;
    }
}

void GatherSideBySide(const GatherArrays& g, size_t begin, size_t end) {
    const uint64_t* start = g.start;
    size_t o = begin;
    for (; o + kGatherLanes <= end; o += kGatherLanes) {
        uint64_t at[kGatherLanes];
        double sum[kGatherLanes];
        uint64_t common = UINT64_MAX;
        for (size_t j = 0; j < kGatherLanes; ++j) {
            at[j] = start[o + j];
            sum[j] = 0.0;
            common = std::min(common, start[o + j + 1] - at[j]);
        }
        for (uint64_t k = 0; k < common; ++k) {
            for (size_t j = 0; j < kGatherLanes; ++j) {
                sum[j] = sum[j] + g.values[at[j] + k] * g.in[g.index[at[j] + k]];
            }
        }
        for (size_t j = 0; j < kGatherLanes; ++j) {
            double s = sum[j];
            for (uint64_t k = at[j] + common; k < start[o + j + 1]; ++k) s = s + g.values[k] * g.in[g.index[k]];
            g.out[o + j] = s;
        }
    }
    GatherRows(g, o, end);
}

// One run of GatherStreams: its current row `row` (entries up to rowEnd, the next at `at`,
// their sum so far in `sum`) and the end of its rows.
struct Stream {
    size_t row;
    size_t lastRow;  // one past the run's last row
    uint64_t at;
    uint64_t rowEnd;
    double sum;
};

// Moves a stream on to its next row that has entries, writing +0 for the empty ones on the way;
// false when the run is done.
bool NextRow(const GatherArrays& g, Stream& s) {
    for (++s.row; s.row < s.lastRow; ++s.row) {
        if (g.start[s.row + 1] != g.start[s.row]) {
            s.at = g.start[s.row];
            s.rowEnd = g.start[s.row + 1];
            s.sum = 0.0;
            return true;
        }
        g.out[s.row] = 0.0;
    }
    return false;
}

void GatherStreams(const GatherArrays& g, size_t begin, size_t end) {
    const uint64_t first = g.start[begin];
    const uint64_t entries = g.start[end] - first;
    Stream s[kGatherLanes];
    size_t cut = begin;
    bool running = true;
    for (size_t j = 0; j < kGatherLanes; ++j) {
        // Run j ends at the first row that starts at or past j + 1 quarters of the entries (the
        // last run at the end of the range) and the next run starts there.
        const size_t next = j + 1 == kGatherLanes
                                ? end
                                : static_cast<size_t>(std::lower_bound(g.start + cut, g.start + end,
                                                                       first + entries * (j + 1) / kGatherLanes) -
                                                      g.start);
        s[j].row = cut - 1;  // NextRow moves on to the first row that has entries
        s[j].lastRow = next;
        running = NextRow(g, s[j]) && running;
        cut = next;
    }
    while (running) {
        uint64_t common = UINT64_MAX;
        for (const Stream& t : s) common = std::min(common, t.rowEnd - t.at);
        for (uint64_t k = 0; k < common; ++k) {
            for (Stream& t : s) t.sum = t.sum + g.values[t.at + k] * g.in[g.index[t.at + k]];
        }
        for (Stream& t : s) {
            t.at += common;
            if (t.at != t.rowEnd) continue;
            g.out[t.row] = t.sum;
            running = NextRow(g, t) && running;
        }
    }
    // Each run that is not done goes on alone: the rest of its current row, then its other rows.
    for (Stream& t : s) {
        if (t.row >= t.lastRow) continue;
        double sum = t.sum;
        for (uint64_t k = t.at; k < t.rowEnd; ++k) sum = sum + g.values[k] * g.in[g.index[k]];
        g.out[t.row] = sum;
        GatherRows(g, t.row + 1, t.lastRow);
    }
}

GatherArrays ArraysOf(const SparseWeights& w, bool sumColumns, const double* in, double* out) {
    return {sumColumns ? w.ColStart() : w.RowStart(), sumColumns ? w.ColRows() : w.RowColumns(),
            sumColumns ? w.ColValues() : w.RowValues(), in, out};
}

void GatherIn(const GatherArrays& g, size_t begin, size_t end, GatherForm form) {
    switch (form) {
        case GatherForm::kRows: return GatherRows(g, begin, end);
        case GatherForm::kSideBySide: return GatherSideBySide(g, begin, end);
        case GatherForm::kStreams: return GatherStreams(g, begin, end);
    }
}

void GatherRange(const SparsePass& pass, size_t begin, size_t end) {
    const SparseWeights& w = *pass.weights;
    const GatherArrays g = ArraysOf(w, pass.sumColumns, pass.from.input, pass.output);
    const uint64_t entries = g.start[end] - g.start[begin];
    const uint64_t outputs = end - begin;
    const uint64_t formBytes = w.StoredCount() * (sizeof(double) + sizeof(SparseWeights::Index));
    GatherForm form = GatherForm::kSideBySide;
    if (entries < kSideBySideFrom * outputs) {
        form = GatherForm::kRows;
    } else if (entries >= kStreamsFrom * outputs && formBytes >= kStreamsFromBytes) {
        form = GatherForm::kStreams;
    }
    GatherIn(g, begin, end, form);
}

struct OutputJob {
    const SparsePass* pass;
    size_t outputs;
    size_t chunkCount;
    bool gather;                                // the sums too, or only the activation of sums already written
    std::array<InputSummary, kMaxChunks> next;  // per chunk, with pass->next
};

void OutputChunk(OutputJob& job, size_t chunk) {
    size_t begin, end;
    SplitRange(job.outputs, kOutputGrain, chunk, job.chunkCount, begin, end);
    if (job.gather) GatherRange(*job.pass, begin, end);
    Activate(*job.pass, begin, end);
    if (job.pass->next != nullptr) job.next[chunk] = BuildInputs(*job.pass->next, begin, end);
}

InputSummary RunOutputs(const SparsePass& pass, size_t outputs, size_t work, bool gather) {
    const int threads = ThreadsFor(work, kMinWorkPerThread);
    OutputJob job;
    job.pass = &pass;
    job.outputs = outputs;
    job.chunkCount = ChunkCountFor(outputs, threads);
    job.gather = gather;
    ParallelFor(job.chunkCount, threads, [&job](size_t chunk) { OutputChunk(job, chunk); });
    if (pass.random != nullptr) pass.random->Advance(outputs);
    return pass.next != nullptr ? SumUp(job.next.data(), job.chunkCount) : InputSummary{0, true};
}

// Row-to-column sums from the listed rows alone, row after row: each column's sum still
// advances in ascending row order. Only for finite weights, as the rows of zero inputs are
// not read.
void ScatterListedRows(const SparsePass& pass, size_t listedCount) {
    const SparseWeights& w = *pass.weights;
    double* out = pass.output;
    std::fill(out, out + w.Cols(), 0.0);
    for (size_t j = 0; j < listedCount; ++j) {
        const size_t r = pass.listed[j];
        const double x = pass.from.input[r];
        for (uint64_t k = w.RowStart()[r]; k < w.RowStart()[r + 1]; ++k) {
            const size_t c = w.RowColumns()[k];
            out[c] = out[c] + w.RowValues()[k] * x;
        }
    }
}

// The sums when some input is not finite: the rows of such inputs are read whole.
void SumsWithInputsNotFinite(const SparsePass& pass) {
    const SparseWeights& w = *pass.weights;
    double* out = pass.output;
    const double* in = pass.from.input;
    if (pass.sumColumns) {
        std::fill(out, out + w.Cols(), 0.0);
        for (size_t r = 0; r < w.Rows(); ++r) {
            const double x = in[r];
            if (std::isfinite(x)) {
                for (uint64_t k = w.RowStart()[r]; k < w.RowStart()[r + 1]; ++k) {
                    const size_t c = w.RowColumns()[k];
                    out[c] = out[c] + w.RowValues()[k] * x;
                }
            } else {
                w.ReadRow(r, pass.rowBuffer);
                for (size_t c = 0; c < w.Cols(); ++c) out[c] = out[c] + pass.rowBuffer[c] * x;
            }
        }
        return;
    }
    for (size_t r = 0; r < w.Rows(); ++r) {
        w.ReadRow(r, pass.rowBuffer);
        double sum = 0.0;
        for (size_t c = 0; c < w.Cols(); ++c) sum = sum + pass.rowBuffer[c] * in[c];
        out[r] = sum;
    }
}

}  // namespace

void GatherSums(const SparseWeights& weights, bool sumColumns, const double* in, double* out, size_t begin, size_t end,
                GatherForm form) {
    GatherIn(ArraysOf(weights, sumColumns, in, out), begin, end, form);
}

InputSummary RunSparsePass(const SparsePass& pass) {
    const SparseWeights& w = *pass.weights;
    const size_t outputs = pass.sumColumns ? w.Cols() : w.Rows();
    const size_t inputs = pass.sumColumns ? w.Rows() : w.Cols();
    // Each output's own work: its activation and, with a next pass, that pass's working input.
    const size_t outputWork = outputs * kLabelCost * (pass.next != nullptr ? 2 : 1);

    InputSummary summary;
    if (pass.ready != nullptr) {
        summary = *pass.ready;
    } else {
        InputJob job;
        job.side = &pass.from;
        job.inputs = inputs;
        // The working inputs alone are label work, counted in the same units.
        const int threads = ThreadsFor(inputs * (pass.from.filter ? kLabelCost : 1), kMinWorkPerThread);
        job.chunkCount = ChunkCountFor(inputs, threads);
        ParallelFor(job.chunkCount, threads, [&job](size_t chunk) { InputChunk(job, chunk); });
        summary = SumUp(job.parts.data(), job.chunkCount);
    }

    if (!summary.finite) {
        SumsWithInputsNotFinite(pass);
        return RunOutputs(pass, outputs, outputWork, false);
    }
    if (pass.sumColumns && pass.weightsFinite && summary.nonZero < inputs) {
        // A few rows set (a query): reading just their entries beats every column's gather.
        const size_t listedCount = ListNonZero(pass.from.input, inputs, pass.listed);
        size_t entries = 0;
        for (size_t j = 0; j < listedCount; ++j) {
            entries += w.RowStart()[pass.listed[j] + 1] - w.RowStart()[pass.listed[j]];
        }
        if (entries * 4 <= w.StoredCount()) {
            ScatterListedRows(pass, listedCount);
            return RunOutputs(pass, outputs, outputWork, false);
        }
    }
    return RunOutputs(pass, outputs, w.StoredCount() + outputWork, true);
}

}  // namespace bam::memory_detail
