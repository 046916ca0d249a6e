#include "memory/sparse_passes.h"

#include <algorithm>
#include <cmath>

#include "memory/associative_memory.h"
#include "memory/pass_kernels.h"
#include "memory/worker_pool.h"

namespace bam::memory_detail {
namespace {

constexpr size_t kOutputGrain = 8;
// Below this many stored weights per thread, waking helpers costs more than it saves.
constexpr size_t kMinEntriesPerThread = size_t{1} << 16;
constexpr size_t kChunksPerThread = 3;

void Activate(double* out, const double* terms, size_t begin, size_t end, bool useSigmoid) {
    for (size_t i = begin; i < end; ++i) {
        double sum = out[i];
        if (terms != nullptr) sum = sum + terms[i];
        out[i] = useSigmoid ? AssociativeMemoryClass::Sigmoid(sum) : AssociativeMemoryClass::CutOff(sum);
    }
}

// Gathers: each output runs through its own column (or row) of stored weights.
void GatherRange(const SparsePass& pass, size_t begin, size_t end) {
    const SparseWeights& w = *pass.weights;
    const uint64_t* start = pass.sumColumns ? w.ColStart() : w.RowStart();
    const SparseWeights::Index* index = pass.sumColumns ? w.ColRows() : w.RowColumns();
    const double* values = pass.sumColumns ? w.ColValues() : w.RowValues();
    const double* in = pass.input;
    for (size_t o = begin; o < end; ++o) {
        double sum = 0.0;
        for (uint64_t k = start[o]; k < start[o + 1]; ++k) sum = sum + values[k] * in[index[k]];
        pass.output[o] = sum;
    }
}

struct GatherJob {
    const SparsePass* pass;
    size_t outputs;
    size_t chunkCount;
};

void GatherChunk(void* context, size_t chunk) {
    const GatherJob& job = *static_cast<const GatherJob*>(context);
    size_t begin, end;
    SplitRange(job.outputs, kOutputGrain, chunk, job.chunkCount, begin, end);
    if (begin == end) return;
    GatherRange(*job.pass, begin, end);
    Activate(job.pass->output, job.pass->terms, begin, end, job.pass->useSigmoid);
}

// Row-to-column sums from the listed rows alone, row after row: each column's sum still
// advances in ascending row order. Only for finite weights, as the rows of zero inputs are
// not read.
void ScatterListedRows(const SparsePass& pass) {
    const SparseWeights& w = *pass.weights;
    double* out = pass.output;
    std::fill(out, out + w.Cols(), 0.0);
    for (size_t j = 0; j < pass.listedCount; ++j) {
        const size_t r = pass.listed[j];
        const double x = pass.input[r];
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
    const double* in = pass.input;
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

void RunSparsePass(const SparsePass& pass) {
    const SparseWeights& w = *pass.weights;
    const size_t outputs = pass.sumColumns ? w.Cols() : w.Rows();
    const size_t inputs = pass.sumColumns ? w.Rows() : w.Cols();
    if (!AllFinite(pass.input, inputs)) {
        SumsWithInputsNotFinite(pass);
        Activate(pass.output, pass.terms, 0, outputs, pass.useSigmoid);
        return;
    }
    if (pass.sumColumns && pass.listed != nullptr && pass.weightsFinite) {
        // A few rows set (a query): reading just their entries beats every column's gather.
        size_t entries = 0;
        for (size_t j = 0; j < pass.listedCount; ++j) {
            entries += w.RowStart()[pass.listed[j] + 1] - w.RowStart()[pass.listed[j]];
        }
        if (entries * 4 <= w.StoredCount()) {
            ScatterListedRows(pass);
            Activate(pass.output, pass.terms, 0, outputs, pass.useSigmoid);
            return;
        }
    }
    const int threads = ThreadsFor(w.StoredCount(), kMinEntriesPerThread);
    const size_t blocks = (outputs + kOutputGrain - 1) / kOutputGrain;
    GatherJob job{&pass, outputs,
                  threads == 1 ? 1 : std::min(blocks, static_cast<size_t>(threads) * kChunksPerThread)};
    RunChunks(job.chunkCount, threads, GatherChunk, &job);
}

}  // namespace bam::memory_detail
