// How the speed of one bidirectional step grows with the memory, on one core and on every
// core, dense and compressed: the figures behind the thread thresholds of the passes (a pass
// spreads over threads only when every thread gets enough weights to pay for waking it).
//
//   BM_DenseStep/N/T        one step (sigmoid, filter, random term) on a dense N x N memory of
//                           random weights, every activity non-zero; T = 1: one thread,
//                           T = 0: every core
//   BM_SparseStep/N/P/T     the same on a compressed N x N memory with P weights per row at
//                           random places (P = N / 100 is 1 %)
//
// Read each all-core figure against the one-core figure of the same size in the same run,
// for example
//   bench_pass_sizes --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                    --benchmark_report_aggregates_only=true
//
// With --export-sparse=N,P,PATH the program writes the compressed memory of BM_SparseStep/N/P
// instead (row starts as N + 1 little-endian uint64, then the column of every weight as
// uint16, then the weights as float64), so that another library can be timed on the very
// same matrix (bench/scipy_step.py), and exits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "memory/associative_memory.h"
#include "memory/pass_threads.h"
#include "memory/sparse_weights.h"
#include "random_sparse.h"

namespace {

using bam::AssociativeMemoryClass;

std::vector<std::string> Labels(char prefix, size_t count) {
    std::vector<std::string> labels(count);
    for (size_t i = 0; i < count; ++i) labels[i] = prefix + std::to_string(i);
    return labels;
}

// A few row labels given an initial input, and one step before the timing: from then on every
// activity is non-zero, so that every timed step reads every weight.
void Prepare(AssociativeMemoryClass& memory, size_t n) {
    for (size_t r = 0; r < n; r += 97) memory.SetMatrixInitialInputRow(static_cast<int16_t>(r), 1.0);
    memory.MatrixCalculationBidirection(1, true, true, true);
}

void TimeSteps(benchmark::State& state, AssociativeMemoryClass& memory) {
    for (auto _ : state) {
        memory.MatrixCalculationBidirection(1, true, true, true);
        benchmark::DoNotOptimize(memory.GetMatrixOutputRow(0));
    }
}

void BM_DenseStep(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    bam::SetPassThreadCount(static_cast<int>(state.range(1)));
    bam::RandomGenerator random(12345);
    std::vector<double> weights(n * n);
    for (double& w : weights) w = (static_cast<double>(random.NextFloat()) - 0.5) * (2.0 / static_cast<double>(n));
    AssociativeMemoryClass memory;
    memory.Init();
    if (!memory.TakeMatrix({Labels('r', n), Labels('c', n), std::move(weights), "bench", ""})) std::abort();
    Prepare(memory, n);
    TimeSteps(state, memory);
    bam::SetPassThreadCount(0);
}

void BM_SparseStep(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const size_t perRow = static_cast<size_t>(state.range(1));
    bam::SetPassThreadCount(static_cast<int>(state.range(2)));
    bench::SparseParts parts = bench::RandomSparse(n, perRow);
    AssociativeMemoryClass memory;
    memory.Init();
    if (!memory.TakeSparseMatrix({Labels('r', n), Labels('c', n), {}, "bench", ""},
                                 bam::SparseWeights::FromRows(n, n, std::move(parts.rowStart), std::move(parts.columns),
                                                              std::move(parts.values)))) {
        std::abort();
    }
    Prepare(memory, n);
    TimeSteps(state, memory);
    bam::SetPassThreadCount(0);
}

int ExportSparse(const char* argument) {
    size_t n = 0, perRow = 0;
    char path[4096] = {};
    if (std::sscanf(argument, "%zu,%zu,%4095s", &n, &perRow, path) != 3 || n == 0 || perRow > n) {
        std::fprintf(stderr, "bench_pass_sizes: --export-sparse=N,P,PATH\n");
        return 2;
    }
    const bench::SparseParts parts = bench::RandomSparse(n, perRow);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return 1;
    const bool written =
        std::fwrite(parts.rowStart.data(), sizeof(uint64_t), parts.rowStart.size(), file) == parts.rowStart.size() &&
        std::fwrite(parts.columns.data(), sizeof(parts.columns[0]), parts.columns.size(), file) == parts.columns.size() &&
        std::fwrite(parts.values.data(), sizeof(double), parts.values.size(), file) == parts.values.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}

void RegisterAll() {
    for (int64_t n = 64; n <= 8192; n *= 2) {
        for (int64_t threads : {int64_t{1}, int64_t{0}}) {
            benchmark::RegisterBenchmark("BM_DenseStep", BM_DenseStep)->Args({n, threads})->UseRealTime()->Unit(benchmark::kMicrosecond);
        }
    }
    const int64_t sparse[][2] = {{64, 1}, {256, 3}, {1024, 10}, {4096, 41}, {8192, 82}, {16384, 164}, {32767, 5}, {32767, 328}};
    for (const auto& [n, perRow] : sparse) {
        for (int64_t threads : {int64_t{1}, int64_t{0}}) {
            benchmark::RegisterBenchmark("BM_SparseStep", BM_SparseStep)
                ->Args({n, perRow, threads})->UseRealTime()->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--export-sparse=", 16) == 0) return ExportSparse(argv[i] + 16);
    }
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
