// The energy of a memory's state: E = -sum_i a_i (sum_j M_ij b_j), a the row activities and
// b the column activities. Both sums run in ascending index, so the value is the same on
// every machine and for every thread count: threads take whole rows, and the row terms are
// added up in order afterwards. Rows whose activity is exactly 0 add nothing and are not read.
// A compressed memory reads only its stored weights, which gives the same row sums while every
// column activity is finite; otherwise its rows are read whole.
#include <cmath>
#include <vector>

#include "memory/associative_memory.h"
#include "memory/worker_pool.h"

namespace bam {

namespace {

struct EnergyJob {
    const AssociativeMemoryClass* memory;
    const double* rowActivity;
    const double* colActivity;
    size_t cols;
    std::vector<double>* terms;  // a_i * sum_j M_ij b_j per row, 0 for rows left out
    double* rowBuffer;           // one row of a compressed memory read whole (one thread)
    size_t chunks;
    size_t rows;
    const SparseWeights* sparse;  // the compressed weights, or null: read whole rows
};

// Eight dense rows at once: each keeps its own running sum in ascending column order, so the
// eight chains of additions overlap instead of each waiting for the one before.
void DenseEightRows(const EnergyJob& job, size_t first) {
    const double* w[8];
    double sum[8] = {};
    for (int r = 0; r < 8; ++r) w[r] = job.memory->ReadWeightRow(static_cast<int>(first) + r, nullptr);
    const double* b = job.colActivity;
    for (size_t j = 0; j < job.cols; ++j) {
        const double bj = b[j];
        for (int r = 0; r < 8; ++r) sum[r] += w[r][j] * bj;
    }
    for (int r = 0; r < 8; ++r) {
        const double a = job.rowActivity[first + static_cast<size_t>(r)];
        if (a != 0.0) (*job.terms)[first + static_cast<size_t>(r)] = a * sum[r];
    }
}

void EnergyChunk(void* context, size_t chunk) {
    const auto& job = *static_cast<const EnergyJob*>(context);
    size_t begin = 0;
    size_t end = 0;
    memory_detail::SplitRange(job.rows, 8, chunk, job.chunks, begin, end);
    // Dense rows in groups of eight, all of whose activities are not 0 (the usual state after a
    // step); the other rows one by one.
    if (job.sparse == nullptr && job.rowBuffer == nullptr) {
        while (begin + 8 <= end) {
            bool allActive = true;
            for (size_t r = begin; r < begin + 8; ++r) allActive = allActive && job.rowActivity[r] != 0.0;
            if (!allActive) break;
            DenseEightRows(job, begin);
            begin += 8;
        }
    }
    for (size_t i = begin; i < end; ++i) {
        const double a = job.rowActivity[i];
        if (a == 0.0) continue;
        double sum = 0.0;
        if (job.sparse != nullptr) {
            const SparseWeights& w = *job.sparse;
            for (uint64_t k = w.RowStart()[i]; k < w.RowStart()[i + 1]; ++k) {
                sum += w.RowValues()[k] * job.colActivity[w.RowColumns()[k]];
            }
        } else {
            const double* weights = job.memory->ReadWeightRow(static_cast<int>(i), job.rowBuffer);
            for (size_t j = 0; j < job.cols; ++j) sum += weights[j] * job.colActivity[j];
        }
        (*job.terms)[i] = a * sum;
    }
}

}  // namespace

double AssociativeMemoryClass::MatrixEnergy() const {
    if (!MatrixLoaded) return 0.0;
    const size_t rows = RowCount();
    const size_t cols = ColumnCount();
    std::vector<double> terms(rows, 0.0);
    bool colsFinite = true;
    for (double b : MatrixOutputCol) colsFinite = colsFinite && std::isfinite(b);
    const SparseWeights* sparse = MatrixSparse && colsFinite ? &MatrixSparseWeights : nullptr;
    std::vector<double> rowBuffer(MatrixSparse && !colsFinite ? cols : 0);
    double* const buffer = rowBuffer.empty() ? nullptr : rowBuffer.data();
    const size_t work = sparse != nullptr ? MatrixSparseWeights.StoredCount() : rows * cols;
    const int threads = MatrixSparse && !colsFinite ? 1 : memory_detail::ThreadsFor(work, size_t{1} << 18);
    EnergyJob job{this, MatrixOutputRow.data(), MatrixOutputCol.data(), cols, &terms, buffer,
                  static_cast<size_t>(threads) * 4, rows, sparse};
    memory_detail::RunChunks(job.chunks, threads, EnergyChunk, &job);
    // A left-out row adds +0, which changes no sum that starts from +0.
    double total = 0.0;
    for (size_t i = 0; i < rows; ++i) total += terms[i];
    return 0.0 - total;  // +0 for a state with nothing active, not -0
}

}  // namespace bam
