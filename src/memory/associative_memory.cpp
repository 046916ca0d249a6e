#include "memory/associative_memory.h"

#include <algorithm>
#include <atomic>
#include <new>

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

namespace {

bool SizesFit(size_t rows, size_t cols) {
    return rows != 0 && cols != 0 && rows <= static_cast<size_t>(kMaxLabelsPerSide) &&
           cols <= static_cast<size_t>(kMaxLabelsPerSide);
}

}  // namespace

bool AssociativeMemoryClass::TakeMatrix(MatrixContents&& contents) {
    const size_t rows = contents.rowLabels.size();
    const size_t cols = contents.colLabels.size();
    if (!SizesFit(rows, cols) || contents.weights.size() != rows * cols) return false;
    std::vector<double> weights = std::move(contents.weights);
    const size_t stored = SparseWeights::CountStored(weights.data(), weights.size());
    if (SparseWeights::ShareIsSparse(stored, rows, cols)) {
        SparseWeights sparse = SparseWeights::FromDense(weights.data(), rows, cols);
        std::vector<double>().swap(weights);  // the dense form goes before the vectors come
        return TakeSparseMatrix(std::move(contents), std::move(sparse));
    }
    InstallDense(std::move(weights));
    return TakeSparseMatrix(std::move(contents), SparseWeights{});
}

bool AssociativeMemoryClass::TakeSparseMatrix(MatrixContents&& contents, SparseWeights&& weights) {
    const size_t rows = contents.rowLabels.size();
    const size_t cols = contents.colLabels.size();
    const bool takesSparse = weights.Rows() != 0;  // TakeMatrix has installed dense weights
    if (takesSparse) {
        if (!SizesFit(rows, cols) || weights.Rows() != rows || weights.Cols() != cols) return false;
        InstallSparse(std::move(weights));
        if (!SparseWeights::ShareIsSparse(MatrixSparseWeights.StoredCount(), rows, cols)) {
            try {
                std::vector<double> dense(rows * cols);
                MatrixSparseWeights.ToDense(dense.data());
                InstallDense(std::move(dense));
            } catch (const std::bad_alloc&) {
                // Kept compressed: every operation works on that form as well.
            }
        }
    }
    MatrixLabelRow = std::move(contents.rowLabels);
    MatrixLabelCol = std::move(contents.colLabels);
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
    MatrixLoaded = true;
    return true;
}

void AssociativeMemoryClass::InstallDense(std::vector<double>&& weights) {
    MatrixRowSumsKept = false;
    MatrixSparseWeights = SparseWeights{};
    std::vector<double>().swap(MatrixRowBuffer);
    MatrixAssociativeMemory = std::move(weights);
    MatrixSparse = false;
    MatrixWeightsFinite = AllWeightsFinite(MatrixAssociativeMemory);
}

void AssociativeMemoryClass::InstallSparse(SparseWeights&& weights) {
    MatrixRowSumsKept = false;
    std::vector<double>().swap(MatrixAssociativeMemory);
    MatrixSparseWeights = std::move(weights);
    MatrixRowBuffer = std::vector<double>(MatrixSparseWeights.Cols(), 0.0);
    MatrixSparse = true;
    MatrixWeightsFinite =
        memory_detail::AllFinite(MatrixSparseWeights.RowValues(), MatrixSparseWeights.StoredCount());
}

size_t AssociativeMemoryClass::MatrixStorageBytes() const {
    if (!MatrixLoaded) return 0;
    return MatrixSparse ? MatrixSparseWeights.Bytes() : MatrixAssociativeMemory.size() * sizeof(double);
}

size_t AssociativeMemoryClass::MatrixNonZeroCount() const {
    if (MatrixSparse) return MatrixSparseWeights.StoredCount();
    return SparseWeights::CountStored(MatrixAssociativeMemory.data(), MatrixAssociativeMemory.size());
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
