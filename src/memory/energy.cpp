// The energy of a memory's state: E = -sum_i a_i (sum_j M_ij b_j), a the row activities and
// b the column activities. Both sums run in ascending index, so the value is the same on
// every machine and for every thread count: threads take whole rows, and the row terms are
// added up in order afterwards. Rows whose activity is exactly 0 add nothing and are not read.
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
    size_t chunks;
    size_t rows;
};

void EnergyChunk(void* context, size_t chunk) {
    const auto& job = *static_cast<const EnergyJob*>(context);
    size_t begin = 0;
    size_t end = 0;
    memory_detail::SplitRange(job.rows, 8, chunk, job.chunks, begin, end);
    for (size_t i = begin; i < end; ++i) {
        const double a = job.rowActivity[i];
        if (a == 0.0) continue;
        const double* weights = job.memory->WeightRow(static_cast<int>(i));
        double sum = 0.0;
        for (size_t j = 0; j < job.cols; ++j) sum += weights[j] * job.colActivity[j];
        (*job.terms)[i] = a * sum;
    }
}

}  // namespace

double AssociativeMemoryClass::MatrixEnergy() const {
    if (!MatrixLoaded) return 0.0;
    const size_t rows = RowCount();
    const size_t cols = ColumnCount();
    std::vector<double> terms(rows, 0.0);
    const int threads = memory_detail::ThreadsFor(rows * cols, size_t{1} << 18);
    EnergyJob job{this, MatrixOutputRow.data(), MatrixOutputCol.data(), cols, &terms,
                  static_cast<size_t>(threads) * 4, rows};
    memory_detail::RunChunks(job.chunks, threads, EnergyChunk, &job);
    // A left-out row adds +0, which changes no sum that starts from +0.
    double total = 0.0;
    for (size_t i = 0; i < rows; ++i) total += terms[i];
    return 0.0 - total;  // +0 for a state with nothing active, not -0
}

}  // namespace bam
