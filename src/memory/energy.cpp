// The energy of a memory's state: E = -sum_i a_i (sum_j M_ij b_j), a the row activities and
// b the column activities. Both sums run in ascending index, so the value is the same on
// every machine and for every thread count: threads take whole rows, and the row terms are
// added up in order afterwards. Rows whose activity is exactly 0 add nothing. The row sums
// of a dense memory are those of the column-to-row pass's kernel (pass_kernels.h): the same
// sums, read many rows side by side.
//
// After a column-to-row pass of a dense memory the row sums are usually at hand already (see
// MatrixRowSums): that pass reads b and writes a, so the energy of the state it leaves costs
// one product of a with the kept sums. Where they are not at hand the energy reads the
// matrix: for the first state of a recall, after the activities or the weights were changed
// outside a pass (linking, holding or a typed value changes b), and after a pass with the
// filter when the energy was not asked for before it. No other pass's sums will do: the
// row-to-column pass sums columns, sum_i M_ij x_i, and sum_j b_j (sum_i M_ij a_i) adds the
// same products in another order, which rounds differently from the energy's row-by-row sums.
// A compressed memory reads only its stored weights, which gives the same row sums while every
// column activity is finite; otherwise its rows are read whole.
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "memory/associative_memory.h"
#include "memory/pass_kernels.h"
#include "memory/worker_pool.h"

namespace bam {

namespace {

struct EnergyJob {
    const AssociativeMemoryClass* memory;
    const double* rowActivity;
    const double* colActivity;
    size_t cols;
    double* terms;      // a_i * sum_j M_ij b_j per row, 0 for rows left out
    double* rowBuffer;  // one row of a compressed memory read whole (one thread)
    size_t chunks;
    size_t rows;
    const SparseWeights* sparse;  // the compressed weights, or null: read whole rows
    const double* dense;          // the dense weights when every row is summed, or null
};

void EnergyChunk(const EnergyJob& job, size_t chunk) {
    size_t begin = 0;
    size_t end = 0;
    memory_detail::SplitRange(job.rows, 8, chunk, job.chunks, begin, end);
    if (job.dense != nullptr) {
        // Every row's sum by the column-to-row pass's own kernel (the same sums in the same
        // order, many rows side by side), made into the row's term in place: the terms of the
        // rows that are not active are +0 (their sums may not be finite).
        double* terms = job.terms;
        memory_detail::SumRows(job.dense, job.rows, job.cols, job.colActivity, terms, begin, end);
        for (size_t i = begin; i < end; ++i) {
            const double a = job.rowActivity[i];
            terms[i] = a != 0.0 ? a * terms[i] : 0.0;
        }
        return;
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
        job.terms[i] = a * sum;
    }
}

}  // namespace

double AssociativeMemoryClass::MatrixEnergy() const {
    if (!MatrixLoaded) return 0.0;
    // The energy is being followed: the next column-to-row pass keeps its row sums for it.
    std::atomic_ref<bool>(MatrixEnergyAsked).store(true, std::memory_order_relaxed);
    const size_t rows = RowCount();
    const size_t cols = ColumnCount();
    // The row sums of the last column-to-row pass, when they are still those of this state.
    if (MatrixRowSumsKept && !MatrixSparse && MatrixRowSumsInput.size() == cols &&
        std::memcmp(MatrixRowSumsInput.data(), MatrixOutputCol.data(), cols * sizeof(double)) == 0) {
        double total = 0.0;
        for (size_t i = 0; i < rows; ++i) {
            const double a = MatrixOutputRow[i];
            if (a != 0.0) total += a * MatrixRowSums[i];
        }
        return 0.0 - total;
    }
    std::vector<double> terms(rows, 0.0);
    const bool colsFinite = memory_detail::SummaryOf(MatrixOutputCol.data(), cols).finite;
    const SparseWeights* sparse = MatrixSparse && colsFinite ? &MatrixSparseWeights : nullptr;
    std::vector<double> rowBuffer(MatrixSparse && !colsFinite ? cols : 0);
    double* const buffer = rowBuffer.empty() ? nullptr : rowBuffer.data();
    // A dense memory with most rows active sums every row with the pass kernel; with few
    // active rows only those are read, one by one.
    const size_t active = memory_detail::SummaryOf(MatrixOutputRow.data(), rows).nonZero;
    const bool everyRow = !MatrixSparse && 2 * active >= rows;
    const size_t work = sparse != nullptr ? MatrixSparseWeights.StoredCount() : (everyRow ? rows : active) * cols;
    static memory_detail::DenseThreadChoice energies;
    // Rows read whole into the one row buffer stay on the calling thread (no work to share).
    const memory_detail::ThreadChoice::Job timed(energies, MatrixSparse && !colsFinite ? 0 : work);
    const int threads = timed.Threads();
    EnergyJob job{this,
                  MatrixOutputRow.data(),
                  MatrixOutputCol.data(),
                  cols,
                  terms.data(),
                  buffer,
                  threads == 1 ? size_t{1} : static_cast<size_t>(threads) * 4,
                  rows,
                  sparse,
                  everyRow ? MatrixAssociativeMemory.data() : nullptr};
    ParallelFor(job.chunks, threads, [&job](size_t chunk) { EnergyChunk(job, chunk); });
    // A left-out row adds +0, which changes no sum that starts from +0.
    double total = 0.0;
    for (size_t i = 0; i < rows; ++i) total += terms[i];
    return 0.0 - total;  // +0 for a state with nothing active, not -0
}

}  // namespace bam

namespace bam {

// The Hopfield energy of the row activities alone, E = -1/2 sum_i a_i (sum_j M_ij a_j), for a
// square memory. One thread: a Hopfield step reads the same weights once, so the energy costs
// no more than the step. Rows whose activity is 0 add nothing and are not read; a compressed
// memory reads only its stored weights while every activity is finite.
double AssociativeMemoryClass::MatrixHopfieldEnergy() const {
    if (!MatrixLoaded || MatrixSizeRow != MatrixSizeCol) return 0.0;
    const size_t n = RowCount();
    const double* a = MatrixOutputRow.data();
    bool finite = true;
    for (size_t j = 0; j < n; ++j) finite = finite && std::isfinite(a[j]);
    std::vector<double> buffer(MatrixSparse && !finite ? n : 0);
    double total = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == 0.0) continue;
        double sum = 0.0;
        if (MatrixSparse && finite) {
            const SparseWeights& w = MatrixSparseWeights;
            for (uint64_t k = w.RowStart()[i]; k < w.RowStart()[i + 1]; ++k)
                sum += w.RowValues()[k] * a[w.RowColumns()[k]];
        } else {
            const double* weights = ReadWeightRow(static_cast<int>(i), buffer.data());
            for (size_t j = 0; j < n; ++j) sum += weights[j] * a[j];
        }
        total += a[i] * sum;
    }
    return 0.0 - 0.5 * total;  // +0 for a state with nothing active, not -0
}

}  // namespace bam
