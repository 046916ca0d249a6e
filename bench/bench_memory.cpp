// Speed of the association memory core: one bidirectional step against the plain loops and
// against a pair of OpenBLAS matrix-vector products on the same row-major matrix, and the
// two conditioning operations. Every figure is meant to be read as a ratio against another
// figure of the same run.
//
//   BM_Bidirectional*           one MatrixCalculationBidirection (sigmoid, filter, random term)
//                               on activities that are all non-zero
//   BM_BidirectionalReference   the same step with the plain loops (always one thread)
//   BM_QueryStep*/N/k           a query on an N x N memory: clear, k row labels given 1, one
//                               bidirectional step with the same options; the first half reads
//                               k rows, the random term makes the second half read them all
//   BM_BlasDgemvPair*           cblas_dgemv transposed, then not transposed (built when
//                               OpenBLAS is found)
//   BM_AddNoise*, BM_Normalization*
//   BM_SparseWordFolderLoad/32767   LoadDirectory on the folder that scripts/make-word-folder
//                               writes (32767 files of 5 words: square form, about 10 weights
//                               per row not zero, built compressed); the counter peak_MiB is
//                               the process's peak so far (run it alone, with
//                               --benchmark_filter, for the load's own peak)
//   BM_SparseBidirectional/N    the step of BM_Bidirectional on a compressed N x N memory: the
//                               memory of that folder for N = 32767, 1 % of the weights set at
//                               random places for the other sizes
//   BM_ExpOfNegated, BM_LibraryExp  the exponentials of the activations, blocks of 128 values
//                               in [-10, 10] (every 8th a zero, as inactive labels give):
//                               the kernels' four-at-a-time form against one library exp each
//
// Names ending in OneThread run ours with one thread and OpenBLAS with one thread; the others
// use every core on both sides. The machine may be shared: compare medians of repetitions run
// in random order, for example
//   bench_memory --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#ifdef BAM_WITH_OPENBLAS
#include <cblas.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../tests/memory/reference_passes.h"
#include "random_sparse.h"
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/dialogs.h"
#include "core/random.h"
#include "files/word_file_folder.h"
#include "memory/associative_memory.h"
#include "memory/exp_block.h"
#include "memory/memory_use.h"
#include "memory/pass_threads.h"

namespace {

using bam::AssociativeMemoryClass;
using bam::MatrixContents;

#ifdef BAM_WITH_OPENBLAS
int blasDefaultThreads = 1;
#endif

// Both libraries on one thread, or both on every core.
void UseThreads(bool one) {
    bam::SetPassThreadCount(one ? 1 : 0);
#ifdef BAM_WITH_OPENBLAS
    openblas_set_num_threads(one ? 1 : blasDefaultThreads);
#endif
}

// Weights in [-1, 1) scaled so that the sums stay of order one.
std::vector<double> RandomWeights(size_t rows, size_t cols) {
    bam::RandomGenerator random(12345);
    std::vector<double> weights(rows * cols);
    const double scale = 2.0 / static_cast<double>(rows < cols ? cols : rows);
    for (double& w : weights) w = (static_cast<double>(random.NextFloat()) - 0.5) * scale;
    return weights;
}

// Weights of ±0.5 in balanced pairs: their sum is exactly 0 and their spread exactly 1, so
// normalisation leaves them as they are and every iteration does the same work.
std::vector<double> NormalizationFixedPoint(size_t rows, size_t cols) {
    bam::RandomGenerator random(777);
    std::vector<double> weights(rows * cols);
    for (size_t i = 0; i + 1 < weights.size(); i += 2) {
        weights[i] = random.NextFloat() < 0.5f ? 0.5 : -0.5;
        weights[i + 1] = -weights[i];
    }
    return weights;
}

std::vector<std::string> Labels(char prefix, size_t count) {
    std::vector<std::string> labels(count);
    for (size_t i = 0; i < count; ++i) labels[i] = prefix + std::to_string(i);
    return labels;
}

// A loaded memory with no activities.
void LoadEmpty(AssociativeMemoryClass& memory, size_t rows, size_t cols, std::vector<double> weights) {
    memory.Init();
    MatrixContents contents{Labels('r', rows), Labels('c', cols), std::move(weights), "bench", ""};
    if (!memory.TakeMatrix(std::move(contents))) std::abort();
}

// A loaded memory with a few labels given an initial input.
void Load(AssociativeMemoryClass& memory, size_t rows, size_t cols, std::vector<double> weights) {
    LoadEmpty(memory, rows, cols, std::move(weights));
    for (size_t r = 0; r < rows; r += 97) memory.SetMatrixInitialInputRow(static_cast<int16_t>(r), 1.0);
}

void SetBytes(benchmark::State& state, size_t rows, size_t cols, int sweeps) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(rows * cols * sizeof(double)) * sweeps);
}

void Bidirectional(benchmark::State& state, bool oneThread) {
    const size_t rows = static_cast<size_t>(state.range(0)), cols = static_cast<size_t>(state.range(1));
    UseThreads(oneThread);
    AssociativeMemoryClass memory;
    Load(memory, rows, cols, RandomWeights(rows, cols));
    // One step before the timing: from then on every activity is non-zero, so that every
    // timed step reads the whole matrix (the first, with most rows at 0, reads a few rows).
    memory.MatrixCalculationBidirection(1, true, true, true);
    for (auto _ : state) {
        memory.MatrixCalculationBidirection(1, true, true, true);
        benchmark::DoNotOptimize(memory.GetMatrixOutputRow(0));
    }
    SetBytes(state, rows, cols, 2);
}
void BM_Bidirectional(benchmark::State& state) { Bidirectional(state, false); }
void BM_BidirectionalOneThread(benchmark::State& state) { Bidirectional(state, true); }

// What a network request does to one memory: clear, give k row labels spread over the memory
// the value 1, one bidirectional step.
void QueryStep(benchmark::State& state, bool oneThread) {
    const size_t n = static_cast<size_t>(state.range(0)), k = static_cast<size_t>(state.range(1));
    UseThreads(oneThread);
    AssociativeMemoryClass memory;
    LoadEmpty(memory, n, n, RandomWeights(n, n));
    for (auto _ : state) {
        memory.ClearIOMatrix();
        for (size_t i = 0; i < k; ++i)
            memory.SetMatrixInitialInputRow(static_cast<int16_t>(i * n / k + n / (2 * k)), 1.0);
        memory.MatrixCalculationBidirection(1, true, true, true);
        benchmark::DoNotOptimize(memory.GetMatrixOutputRow(0));
    }
}
void BM_QueryStep(benchmark::State& state) { QueryStep(state, false); }
void BM_QueryStepOneThread(benchmark::State& state) { QueryStep(state, true); }

void BM_BidirectionalReference(benchmark::State& state) {
    const size_t rows = static_cast<size_t>(state.range(0)), cols = static_cast<size_t>(state.range(1));
    bam::testing::ReferenceMemory memory(rows, cols, RandomWeights(rows, cols));
    for (size_t r = 0; r < rows; r += 97) memory.initialInputRow[r] = memory.outputRow[r] = 1.0;
    for (auto _ : state) {
        memory.Bidirection(1, true, true, true);
        benchmark::DoNotOptimize(memory.outputRow[0]);
    }
    SetBytes(state, rows, cols, 2);
}

#ifdef BAM_WITH_OPENBLAS
void BlasDgemvPair(benchmark::State& state, bool oneThread) {
    const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
    UseThreads(oneThread);
    const std::vector<double> weights = RandomWeights(static_cast<size_t>(rows), static_cast<size_t>(cols));
    std::vector<double> rowVector(static_cast<size_t>(rows), 0.0), colVector(static_cast<size_t>(cols), 0.0);
    for (size_t r = 0; r < rowVector.size(); r += 97) rowVector[r] = 1.0;
    for (auto _ : state) {
        cblas_dgemv(CblasRowMajor, CblasTrans, rows, cols, 1.0, weights.data(), cols, rowVector.data(), 1, 0.0,
                    colVector.data(), 1);
        cblas_dgemv(CblasRowMajor, CblasNoTrans, rows, cols, 1.0, weights.data(), cols, colVector.data(), 1, 0.0,
                    rowVector.data(), 1);
        benchmark::DoNotOptimize(rowVector.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, static_cast<size_t>(rows), static_cast<size_t>(cols), 2);
}
void BM_BlasDgemvPair(benchmark::State& state) { BlasDgemvPair(state, false); }
void BM_BlasDgemvPairOneThread(benchmark::State& state) { BlasDgemvPair(state, true); }
#endif

void AddNoise(benchmark::State& state, bool oneThread) {
    const size_t rows = static_cast<size_t>(state.range(0)), cols = static_cast<size_t>(state.range(1));
    UseThreads(oneThread);
    AssociativeMemoryClass memory;
    Load(memory, rows, cols, RandomWeights(rows, cols));
    bam::SilentDialogs dialogs;
    for (auto _ : state) {
        memory.MatrixAssociativeMemoryAddNoise(dialogs);
        benchmark::DoNotOptimize(memory.GetMatrixAssociativeMemory(0, 0));
    }
    SetBytes(state, rows, cols, 1);
}
void BM_AddNoise(benchmark::State& state) { AddNoise(state, false); }
void BM_AddNoiseOneThread(benchmark::State& state) { AddNoise(state, true); }

void Normalization(benchmark::State& state, bool oneThread) {
    const size_t rows = static_cast<size_t>(state.range(0)), cols = static_cast<size_t>(state.range(1));
    UseThreads(oneThread);
    AssociativeMemoryClass memory;
    Load(memory, rows, cols, NormalizationFixedPoint(rows, cols));
    bam::SilentDialogs dialogs;
    for (auto _ : state) {
        memory.MatrixAssociativeMemoryNormalization(dialogs);
        benchmark::DoNotOptimize(memory.GetMatrixAssociativeMemory(0, 0));
    }
    if (memory.GetMatrixAssociativeMemory(0, 0) != 0.5 && memory.GetMatrixAssociativeMemory(0, 0) != -0.5) {
        state.SkipWithError("normalisation changed its fixed point");
    }
    SetBytes(state, rows, cols, 1);
}
void BM_Normalization(benchmark::State& state) { Normalization(state, false); }
void BM_NormalizationOneThread(benchmark::State& state) { Normalization(state, true); }

// --- compressed memories ------------------------------------------------------------------

// Square, size question Yes, diagonal question No.
class FolderAnswers : public bam::SilentDialogs {
public:
    bool AskYesNo(const std::string& text, bam::MessageIcon) override { return ++asked_ <= 2 && !text.empty(); }

private:
    int asked_ = 0;
};

// The folder of make-word-folder with `labels` files, written once per run.
std::string WordFolder(int64_t labels) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bam_bench_words_" + std::to_string(labels));
    static std::string made;
    if (made != folder.string()) {
        const std::string command =
            std::string("'") + BAM_MAKE_WORD_FOLDER + "' '" + folder.string() + "' " + std::to_string(labels) + " 5 1";
        if (std::system(command.c_str()) != 0) std::abort();
        made = folder.string();
    }
    return folder.string() + "/";
}

bool LoadWordFolder(AssociativeMemoryClass& memory, int64_t labels) {
    FolderAnswers answers;
    memory.Init();
    return bam::LoadDirectory(memory, answers, WordFolder(labels), true).IsOk();
}

void BM_SparseWordFolderLoad(benchmark::State& state) {
    const std::string folder = WordFolder(state.range(0));
    AssociativeMemoryClass memory;
    for (auto _ : state) {
        if (!LoadWordFolder(memory, state.range(0)) || !memory.IsSparse()) {
            state.SkipWithError("the folder did not load compressed");
            return;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["per_row"] =
        static_cast<double>(memory.MatrixNonZeroCount()) / static_cast<double>(memory.RowCount());
    state.SetLabel(bam::MemoryUseText(memory));
}

// n x n with n / 100 weights of every row set, at random places.
void LoadOnePercent(AssociativeMemoryClass& memory, size_t n) {
    bench::SparseParts parts = bench::RandomSparse(n, n / 100);
    memory.Init();
    MatrixContents contents{Labels('r', n), Labels('c', n), {}, "bench", ""};
    if (!memory.TakeSparseMatrix(std::move(contents),
                                 bam::SparseWeights::FromRows(n, n, std::move(parts.rowStart), std::move(parts.columns),
                                                              std::move(parts.values)))) {
        std::abort();
    }
}

void BM_SparseBidirectional(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    UseThreads(false);
    AssociativeMemoryClass memory;
    if (n == 32767) {
        if (!LoadWordFolder(memory, 32767)) std::abort();
    } else {
        LoadOnePercent(memory, n);
    }
    for (size_t r = 0; r < n; r += 97) memory.SetMatrixInitialInputRow(static_cast<int16_t>(r), 1.0);
    // As in BM_Bidirectional: from the second step on every activity is non-zero.
    memory.MatrixCalculationBidirection(1, true, true, true);
    for (auto _ : state) {
        memory.MatrixCalculationBidirection(1, true, true, true);
        benchmark::DoNotOptimize(memory.GetMatrixOutputRow(0));
    }
    state.counters["per_row"] = static_cast<double>(memory.MatrixNonZeroCount()) / static_cast<double>(n);
    state.SetLabel(bam::MemoryUseText(memory));
}

// A block of activations as the passes hand it to the exponentials.
std::vector<double> ActivationBlock() {
    bam::RandomGenerator random(9);
    std::vector<double> x(128);
    for (size_t i = 0; i < x.size(); ++i) x[i] = i % 8 == 0 ? 0.0 : 20.0 * random.NextFloat() - 10.0;
    return x;
}

void BM_ExpOfNegated(benchmark::State& state) {
    const std::vector<double> x = ActivationBlock();
    std::vector<double> e(x.size());
    for (auto _ : state) {
        bam::memory_detail::ExpOfNegated(x.data(), e.data(), x.size());
        benchmark::DoNotOptimize(e.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * x.size()));
}

void BM_LibraryExp(benchmark::State& state) {
    const std::vector<double> x = ActivationBlock();
    std::vector<double> e(x.size());
    for (auto _ : state) {
        for (size_t i = 0; i < x.size(); ++i) e[i] = std::exp(-x[i]);
        benchmark::DoNotOptimize(e.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * x.size()));
}

// Shape by shape, so that the figures to compare are measured close together in time.
void RegisterAll() {
    const std::pair<int64_t, int64_t> shapes[] = {
        {1024, 1024}, {2048, 2048}, {4096, 4096}, {8192, 8192}, {2048, 16384}};
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"BM_Bidirectional", BM_Bidirectional},
        {"BM_BidirectionalReference", BM_BidirectionalReference},
#ifdef BAM_WITH_OPENBLAS
        {"BM_BlasDgemvPair", BM_BlasDgemvPair},
#endif
        {"BM_AddNoise", BM_AddNoise},
        {"BM_Normalization", BM_Normalization},
        {"BM_BidirectionalOneThread", BM_BidirectionalOneThread},
#ifdef BAM_WITH_OPENBLAS
        {"BM_BlasDgemvPairOneThread", BM_BlasDgemvPairOneThread},
#endif
        {"BM_AddNoiseOneThread", BM_AddNoiseOneThread},
        {"BM_NormalizationOneThread", BM_NormalizationOneThread},
    };
    // Square shapes of these sizes get the query steps beside their dense steps.
    const int64_t querySizes[] = {4096, 8192};
    const int64_t queryLabels[] = {1, 16};
    auto add = [](const char* name, void (*function)(benchmark::State&), int64_t a, int64_t b) {
        benchmark::RegisterBenchmark(name, function)->Args({a, b})->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    benchmark::RegisterBenchmark("BM_ExpOfNegated", BM_ExpOfNegated);
    benchmark::RegisterBenchmark("BM_LibraryExp", BM_LibraryExp);
    // First, so that its peak is that of the load and not of the dense memories after it.
    benchmark::RegisterBenchmark("BM_SparseWordFolderLoad", BM_SparseWordFolderLoad)
        ->Arg(32767)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    for (int64_t n : {int64_t{32767}, int64_t{4096}}) {
        benchmark::RegisterBenchmark("BM_SparseBidirectional", BM_SparseBidirectional)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const auto& [rows, cols] : shapes) {
        const bool queries =
            rows == cols && std::find(std::begin(querySizes), std::end(querySizes), rows) != std::end(querySizes);
        for (const auto& [name, function] : benchmarks) {
            add(name, function, rows, cols);
            if (!queries) continue;
            if (function == BM_Bidirectional) {
                for (int64_t k : queryLabels) add("BM_QueryStep", BM_QueryStep, rows, k);
            } else if (function == BM_BidirectionalOneThread) {
                for (int64_t k : queryLabels) add("BM_QueryStepOneThread", BM_QueryStepOneThread, rows, k);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef BAM_WITH_OPENBLAS
    // OpenBLAS starts with every core (or OPENBLAS_NUM_THREADS); the all-core runs go back to it.
    blasDefaultThreads = openblas_get_num_threads();
#endif
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
