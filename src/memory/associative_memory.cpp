/*
 * Takes built matrices into a memory, choosing between dense and compressed weights, and resets
 * its input and activity vectors. A dense candidate is surveyed for finiteness and stored weights,
 * split over threads, and the stored share decides the form. The take functions check sizes first,
 * then install the weights, and all finish in TakeSparseMatrix, which sets labels, sizes and fresh
 * vectors and marks the memory loaded last. Installing one form releases the other and drops the
 * row sums kept for the old weights.
 */
#include "memory/associative_memory.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "memory/pass_kernels.h"
#include "memory/worker_pool.h"

namespace bam {
namespace {

// The finiteness check and the count of stored weights of a large matrix, in one sweep split
// over disjoint stretches of weights.
constexpr size_t kSurveyGrain = 8;
constexpr size_t kMinWeightsPerSurveyThread = size_t{1} << 18;
// Each stretch is checked and counted in blocks that stay in the cache between the two.
constexpr size_t kSurveyBlock = 4096;

// The plain fields are set before the threads start and only read by them; the two atomics gather
// the results of the chunks.
struct SurveyJob {
    const double* weights;
    size_t count;
    size_t chunkCount;
    bool countStored;
    std::atomic<bool> finite{true};
    std::atomic<size_t> stored{0};
};

void SurveyChunk(SurveyJob& job, size_t chunk) {
    size_t begin, end;
    memory_detail::SplitRange(job.count, kSurveyGrain, chunk, job.chunkCount, begin, end);
    bool finite = true;
    size_t stored = 0;
    // The last block is shorter: a stretch of 10000 weights goes as 4096, 4096 and 1808.
    for (size_t b = begin; b < end; b += kSurveyBlock) {
        const size_t n = std::min(kSurveyBlock, end - b);
        // Once a block fails, the check is skipped for the rest of the stretch, but the counting
        // goes on because the share needs the full total.
        finite = finite && memory_detail::AllFinite(job.weights + b, n);
        if (job.countStored) stored += SparseWeights::CountStored(job.weights + b, n);
    }
    // Chunks only ever lower this flag, so the order in which they end does not matter. Local
    // totals keep the threads off the shared atomics until the end.
    if (!finite) job.finite.store(false);
    job.stored.fetch_add(stored);
}

struct WeightSurvey {
    bool finite;
    size_t stored;  // counted only when asked for
};

// The job lives on this stack frame and its totals are read right after ParallelFor, so every
// chunk must have ended by then.
WeightSurvey SurveyWeights(const std::vector<double>& weights, bool countStored) {
    SurveyJob job;
    job.weights = weights.data();
    job.count = weights.size();
    job.countStored = countStored;
    const int threads = memory_detail::ThreadsFor(job.count, kMinWeightsPerSurveyThread);
    job.chunkCount = static_cast<size_t>(threads);
    ParallelFor(job.chunkCount, threads, [&job](size_t chunk) { SurveyChunk(job, chunk); });
    return {job.finite.load(), job.stored.load()};
}

bool AllWeightsFinite(const std::vector<double>& weights) { return SurveyWeights(weights, false).finite; }

}  // namespace

void AssociativeMemoryClass::Init() {
    InitialInputValue = 1.0;
    MatrixLoaded = false;
}

namespace {

// Bounding both sides also bounds their product, at most 32767 * 32767 = 1073676289, so the
// callers' rows * cols cannot overflow. That is why they test this first.
bool SizesFit(size_t rows, size_t cols) {
    return rows != 0 && cols != 0 && rows <= static_cast<size_t>(kMaxLabelsPerSide) &&
           cols <= static_cast<size_t>(kMaxLabelsPerSide);
}

}  // namespace

bool AssociativeMemoryClass::TakeMatrix(MatrixContents&& contents) {
    const size_t rows = contents.rowLabels.size();
    const size_t cols = contents.colLabels.size();
    // Comes before anything is moved, so a refusal leaves both the contents and this memory as
    // they were.
    if (!SizesFit(rows, cols) || contents.weights.size() != rows * cols) return false;
    std::vector<double> weights = std::move(contents.weights);
    const WeightSurvey survey = SurveyWeights(weights, true);
    if (SparseWeights::ShareIsSparse(survey.stored, rows, cols)) {
        SparseWeights sparse = SparseWeights::FromDense(weights.data(), rows, cols);
        // Swapping with an empty vector gives the storage back, which clear() would not do.
        std::vector<double>().swap(weights);  // the dense form goes before the vectors come
        return TakeSparseMatrix(std::move(contents), std::move(sparse));
    }
    InstallDense(std::move(weights), survey.finite);
    // The weights are in place by now; the empty SparseWeights tells TakeSparseMatrix to leave
    // them alone and set up only the rest.
    return TakeSparseMatrix(std::move(contents), SparseWeights{});
}

// The caller vouches for finite weights, as the flag is set without a look at them.
// ListNonZeroInputs relies on it to leave out zero inputs.
bool AssociativeMemoryClass::TakeDenseMatrix(MatrixContents&& contents) {
    const size_t rows = contents.rowLabels.size();
    const size_t cols = contents.colLabels.size();
    if (!SizesFit(rows, cols) || contents.weights.size() != rows * cols) return false;
    InstallDense(std::move(contents.weights), true);
    return TakeSparseMatrix(std::move(contents), SparseWeights{});
}

// The common last step of all three ways in. Compressed weights must match the label counts, and
// are checked before the old weights are replaced.
bool AssociativeMemoryClass::TakeSparseMatrix(MatrixContents&& contents, SparseWeights&& weights) {
    const size_t rows = contents.rowLabels.size();
    const size_t cols = contents.colLabels.size();
    const bool takesSparse = weights.Rows() != 0;  // TakeMatrix has installed dense weights
    if (takesSparse) {
        if (!SizesFit(rows, cols) || weights.Rows() != rows || weights.Cols() != cols) return false;
        InstallSparse(std::move(weights));
        // The compressed form is installed first and stays the source of ToDense. InstallDense
        // releases it only once the dense array is filled, so a failed allocation leaves a
        // complete memory.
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
    // Highest index, not count: 3 row labels give 2, and RowCount() adds the 1 back.
    MatrixSizeRow = static_cast<int32_t>(rows) - 1;
    MatrixSizeCol = static_cast<int32_t>(cols) - 1;
    // Replaced, not resized: a fresh array of the final size, all 0.
    MatrixInitialInputRow = std::vector<double>(rows, 0.0);
    MatrixInputRow = std::vector<double>(rows, 0.0);
    MatrixOutputRow = std::vector<double>(rows, 0.0);
    MatrixInitialInputCol = std::vector<double>(cols, 0.0);
    MatrixInputCol = std::vector<double>(cols, 0.0);
    MatrixOutputCol = std::vector<double>(cols, 0.0);
    // Shared by passes in both directions, so the longer side sets the length: 200 rows and 50
    // columns give 200.
    MatrixRandomTerms = std::vector<double>(std::max(rows, cols), 0.0);
    MatrixNonZeroInputs = std::vector<uint32_t>(std::max(rows, cols), 0);
    MatrixLoaded = true;
    return true;
}

// The check has to come before the move, which hands the array over.
void AssociativeMemoryClass::InstallDense(std::vector<double>&& weights) {
    const bool finite = AllWeightsFinite(weights);
    InstallDense(std::move(weights), finite);
}

void AssociativeMemoryClass::InstallDense(std::vector<double>&& weights, bool finite) {
    // The kept sums belong to the old weights; left valid, they would give the energy of a matrix
    // that is gone.
    MatrixRowSumsKept = false;
    MatrixSparseWeights = SparseWeights{};
    std::vector<double>().swap(MatrixRowBuffer);
    MatrixAssociativeMemory = std::move(weights);
    MatrixSparse = false;
    MatrixWeightsFinite = finite;
}

// Releases the dense array before allocating the row buffer, which holds one value per column.
void AssociativeMemoryClass::InstallSparse(SparseWeights&& weights) {
    MatrixRowSumsKept = false;
    std::vector<double>().swap(MatrixAssociativeMemory);
    MatrixSparseWeights = std::move(weights);
    MatrixRowBuffer = std::vector<double>(MatrixSparseWeights.Cols(), 0.0);
    MatrixSparse = true;
    // Checking the stored values is enough, since a weight left out is zero and so finite.
    MatrixWeightsFinite = memory_detail::AllFinite(MatrixSparseWeights.RowValues(), MatrixSparseWeights.StoredCount());
}

size_t AssociativeMemoryClass::MatrixStorageBytes() const {
    if (!MatrixLoaded) return 0;
    return MatrixSparse ? MatrixSparseWeights.Bytes() : MatrixAssociativeMemory.size() * sizeof(double);
}

// The dense form keeps no count, so each call reads the whole matrix; the compressed form answers
// from its own.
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

// Zeros are copied too, so a label without an initial input falls back to 0, unlike in
// MatrixActivityHold. The working inputs stay as they are.
void AssociativeMemoryClass::ResetIOMatrix() {
    if (!MatrixLoaded) return;
    MatrixOutputRow = MatrixInitialInputRow;
    MatrixOutputCol = MatrixInitialInputCol;
}

}  // namespace bam
