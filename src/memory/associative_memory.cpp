#include "memory/associative_memory.h"

#include <algorithm>
#include <atomic>

#include "memory/pass_kernels.h"
#include "memory/worker_pool.h"

namespace bam {
namespace {

// The finiteness check of a large matrix, split over disjoint stretches of weights.
constexpr size_t kFiniteGrain = 8;
constexpr size_t kMinWeightsPerFiniteThread = size_t{1} << 18;

struct FiniteJob {
    const double* weights;
    size_t count;
    size_t chunkCount;
    std::atomic<bool> finite{true};
};

void FiniteChunk(void* context, size_t chunk) {
    FiniteJob& job = *static_cast<FiniteJob*>(context);
    size_t begin, end;
    memory_detail::SplitRange(job.count, kFiniteGrain, chunk, job.chunkCount, begin, end);
    if (!memory_detail::AllFinite(job.weights + begin, end - begin)) job.finite.store(false);
}

bool AllWeightsFinite(const std::vector<double>& weights) {
    FiniteJob job;
    job.weights = weights.data();
    job.count = weights.size();
    const int threads = memory_detail::ThreadsFor(job.count, kMinWeightsPerFiniteThread);
    job.chunkCount = static_cast<size_t>(threads);
    memory_detail::RunChunks(job.chunkCount, threads, FiniteChunk, &job);
    return job.finite.load();
}

}  // namespace

void AssociativeMemoryClass::Init() {
    InitialInputValue = 1.0;
    MatrixLoaded = false;
}

bool AssociativeMemoryClass::TakeMatrix(MatrixContents&& contents) {
    const size_t rows = contents.rowLabels.size();
    const size_t cols = contents.colLabels.size();
    if (rows == 0 || cols == 0 || rows > static_cast<size_t>(kMaxLabelsPerSide) ||
        cols > static_cast<size_t>(kMaxLabelsPerSide) || contents.weights.size() != rows * cols) {
        return false;
    }
    MatrixLabelRow = std::move(contents.rowLabels);
    MatrixLabelCol = std::move(contents.colLabels);
    MatrixAssociativeMemory = std::move(contents.weights);
    MatrixName = std::move(contents.name);
    MatrixPath = std::move(contents.path);
    MatrixSizeRow = static_cast<int32_t>(rows) - 1;
    MatrixSizeCol = static_cast<int32_t>(cols) - 1;
    // Replaced, not resized: a fresh array of the final size, all 0.
    MatrixInitialInputRow = std::vector<double>(rows, 0.0);
    MatrixInputRow = std::vector<double>(rows, 0.0);
    MatrixOutputRow = std::vector<double>(rows, 0.0);
    MatrixInitialInputCol = std::vector<double>(cols, 0.0);
    MatrixInputCol = std::vector<double>(cols, 0.0);
    MatrixOutputCol = std::vector<double>(cols, 0.0);
    MatrixRandomTerms = std::vector<double>(std::max(rows, cols), 0.0);
    MatrixNonZeroInputs = std::vector<uint32_t>(std::max(rows, cols), 0);
    MatrixWeightsFinite = AllWeightsFinite(MatrixAssociativeMemory);
    MatrixLoaded = true;
    return true;
}

void AssociativeMemoryClass::ClearIOMatrix() {
    if (!MatrixLoaded) return;
    std::fill(MatrixInitialInputRow.begin(), MatrixInitialInputRow.end(), 0.0);
    std::fill(MatrixInputRow.begin(), MatrixInputRow.end(), 0.0);
    std::fill(MatrixOutputRow.begin(), MatrixOutputRow.end(), 0.0);
    std::fill(MatrixInitialInputCol.begin(), MatrixInitialInputCol.end(), 0.0);
    std::fill(MatrixInputCol.begin(), MatrixInputCol.end(), 0.0);
    std::fill(MatrixOutputCol.begin(), MatrixOutputCol.end(), 0.0);
}

void AssociativeMemoryClass::ResetIOMatrix() {
    if (!MatrixLoaded) return;
    MatrixOutputRow = MatrixInitialInputRow;
    MatrixOutputCol = MatrixInitialInputCol;
}

}  // namespace bam
