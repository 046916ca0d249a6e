// How the speed of one bidirectional step, and of the load of a memory file, grows with the
// memory, on one core and on every core, dense and compressed: the figures behind the thread
// thresholds of the passes (a pass spreads over threads only when every thread gets enough
// weights to pay for waking it) and behind the growth table of docs/performance.md.
//
//   BM_DenseStep/N/T        one step (sigmoid, filter, random term) on a dense N x N memory of
//                           random weights, every activity non-zero; T = 1: one thread,
//                           T = 0: every core
//   BM_SparseStep/N/P/T     the same on a compressed N x N memory with P weights per row at
//                           random places (P = N / 100 is 1 %)
//   BM_DenseLoad/N/T        the load of those dense weights from a CSV memory file, each in its
//   BM_SparseLoad/N/P/T     shortest form (0 for a weight not stored); the files are written
//                           once into the system's temporary folder and kept there
//
// Read each all-core figure against the one-core figure of the same size in the same run,
// for example
//   bench_pass_sizes --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                    --benchmark_report_aggregates_only=true
//
// With --threshold-sweep the program times instead, beside the one-core steps of the sizes
// where a threshold can matter, the all-core step with every per-thread minimum from 2^K:
//   BM_DenseSplit/N/K       the dense step on every core, a pass taking one thread per 2^K
//                           weights read
//   BM_SparseSplit/N/P/K    the compressed step on every core, one thread per 2^K units of
//                           work (weights, a label counted as several)
// so that the thresholds of the passes can be chosen from one run.
//
// With --export-sparse=N,P,PATH the program writes the compressed memory of BM_SparseStep/N/P
// instead (row starts as N + 1 little-endian uint64, then the column of every weight as
// uint16, then the weights as float64), so that another library can be timed on the very
// same matrix (bench/scipy_step.py), and exits. With --csv=N,P it writes the CSV file of
// BM_SparseLoad/N/P (P = 0: of BM_DenseLoad/N) if it is not there yet, prints its path and
// exits (bench/growth_table.py reads the same files).
//
// With --words=FOLDER the program times instead the step on the memory of a folder of word
// files in the square form (scripts/make-word-folder FOLDER writes one: 32767 labels, about 10
// weights per row), BM_WordsStep/T with T as above. With --export-words=FOLDER,PATH it writes
// that memory's weights as --export-sparse does and exits (bench/scipy_step.py times SciPy on
// them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "core/random.h"
#include "files/csv_load.h"
#include "files/word_file_folder.h"
#include "memory/associative_memory.h"
#include "memory/pass_threads.h"
#include "memory/sparse_weights.h"
#include "memory/worker_pool.h"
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

std::vector<double> DenseWeights(size_t n) {
    bam::RandomGenerator random(12345);
    std::vector<double> weights(n * n);
    for (double& w : weights) w = (static_cast<double>(random.NextFloat()) - 0.5) * (2.0 / static_cast<double>(n));
    return weights;
}

// The memory of each shape (perRow 0: dense), made the first time a benchmark needs it and
// kept, so that the one-core and the all-core runs of a size step the very same weights in the
// same places: a memory made afresh for every run lands on other pages each time, and its
// steps then differed by up to a third from run to run whatever the threads.
AssociativeMemoryClass& KeptMemory(size_t n, size_t perRow) {
    static std::map<std::pair<size_t, size_t>, std::unique_ptr<AssociativeMemoryClass>> memories;
    std::unique_ptr<AssociativeMemoryClass>& memory = memories[{n, perRow}];
    if (memory != nullptr) {
        memory->ResetIOMatrix();
        return *memory;
    }
    memory = std::make_unique<AssociativeMemoryClass>();
    memory->Init();
    bool taken = false;
    if (perRow == 0) {
        taken = memory->TakeMatrix({Labels('r', n), Labels('c', n), DenseWeights(n), "bench", ""});
    } else {
        bench::SparseParts parts = bench::RandomSparse(n, perRow);
        taken =
            memory->TakeSparseMatrix({Labels('r', n), Labels('c', n), {}, "bench", ""},
                                     bam::SparseWeights::FromRows(n, n, std::move(parts.rowStart),
                                                                  std::move(parts.columns), std::move(parts.values)));
    }
    if (!taken) std::abort();
    return *memory;
}

void DenseSteps(benchmark::State& state, size_t n) {
    AssociativeMemoryClass& memory = KeptMemory(n, 0);
    Prepare(memory, n);
    TimeSteps(state, memory);
}

void SparseSteps(benchmark::State& state, size_t n, size_t perRow) {
    AssociativeMemoryClass& memory = KeptMemory(n, perRow);
    Prepare(memory, n);
    TimeSteps(state, memory);
}

void BM_DenseStep(benchmark::State& state) {
    bam::SetPassThreadCount(static_cast<int>(state.range(1)));
    DenseSteps(state, static_cast<size_t>(state.range(0)));
    bam::SetPassThreadCount(0);
}

void BM_SparseStep(benchmark::State& state) {
    bam::SetPassThreadCount(static_cast<int>(state.range(2)));
    SparseSteps(state, static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
    bam::SetPassThreadCount(0);
}

void BM_DenseSplit(benchmark::State& state) {
    const bam::memory_detail::MinWorkPerThreadForTesting minimum(size_t{1} << state.range(1));
    DenseSteps(state, static_cast<size_t>(state.range(0)));
}

void BM_SparseSplit(benchmark::State& state) {
    const bam::memory_detail::MinWorkPerThreadForTesting minimum(size_t{1} << state.range(2));
    SparseSteps(state, static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)));
}

// The CSV file of the dense memory of BM_DenseStep/N (perRow 0) or of the compressed one of
// BM_SparseStep/N/perRow, written on first use: labels r0.., c0.., every weight in its
// shortest form, which reads back as the same bits.
std::string CsvPath(size_t n, size_t perRow) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "bam_bench_pass_sizes";
    const fs::path path = folder / ("memory_" + std::to_string(n) + "_" + std::to_string(perRow) + ".csv");
    if (fs::exists(path)) return path.string();
    fs::create_directories(folder);
    std::vector<double> row(n);
    std::vector<double> dense = perRow == 0 ? DenseWeights(n) : std::vector<double>{};
    const bench::SparseParts parts = perRow == 0 ? bench::SparseParts{} : bench::RandomSparse(n, perRow);
    std::ofstream out(path.string() + ".part", std::ios::binary);
    std::string line = "x";
    for (size_t c = 0; c < n; ++c) line += ",c" + std::to_string(c);
    out << line << "\r\n";
    char number[32];
    for (size_t r = 0; r < n; ++r) {
        if (perRow == 0) {
            std::copy(dense.begin() + static_cast<ptrdiff_t>(r * n),
                      dense.begin() + static_cast<ptrdiff_t>((r + 1) * n), row.begin());
        } else {
            std::fill(row.begin(), row.end(), 0.0);
            for (uint64_t k = parts.rowStart[r]; k < parts.rowStart[r + 1]; ++k)
                row[parts.columns[k]] = parts.values[k];
        }
        line.assign(1, 'r');
        line += std::to_string(r);
        for (double w : row) {
            line.push_back(',');
            line.append(number, std::to_chars(number, number + sizeof number, w).ptr);
        }
        line += "\r\n";
        out << line;
    }
    out.close();
    if (!out) std::abort();
    fs::rename(path.string() + ".part", path);
    return path.string();
}

// Answers Yes to every question (a large memory's size question); an error stops the run.
class YesDialogs : public bam::SilentDialogs {
public:
    bool AskYesNo(const std::string&, bam::MessageIcon) override { return true; }
    void ShowError(const std::string& text) override {
        std::fprintf(stderr, "bench_pass_sizes: %s\n", text.c_str());
        std::abort();
    }
};

void Loads(benchmark::State& state, size_t n, size_t perRow, unsigned threads) {
    const std::filesystem::path path = CsvPath(n, perRow);
    YesDialogs dialogs;
    for (auto _ : state) {
        AssociativeMemoryClass memory;
        memory.Init();
        const bool loaded =
            bam::files::LoadCsvMemory(memory, dialogs, path.parent_path().string(), path.filename().string(), {threads})
                .IsOk();
        if (!loaded || memory.IsSparse() != (perRow != 0) || memory.RowCount() != n) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(memory.GetMatrixOutputRow(0));
    }
}

void BM_DenseLoad(benchmark::State& state) {
    Loads(state, static_cast<size_t>(state.range(0)), 0, static_cast<unsigned>(state.range(1)));
}

void BM_SparseLoad(benchmark::State& state) {
    Loads(state, static_cast<size_t>(state.range(0)), static_cast<size_t>(state.range(1)),
          static_cast<unsigned>(state.range(2)));
}

// The folder of word files of --words and --export-words.
std::string wordFolder;

// Square form Yes, size question Yes, diagonal question No.
class FolderAnswers : public bam::SilentDialogs {
public:
    bool AskYesNo(const std::string& text, bam::MessageIcon) override { return ++asked_ <= 2 && !text.empty(); }

private:
    int asked_ = 0;
};

void LoadWords(AssociativeMemoryClass& memory, const std::string& folder) {
    FolderAnswers answers;
    memory.Init();
    if (!bam::LoadDirectory(memory, answers, folder + "/", true).IsOk() || !memory.IsSparse()) {
        std::fprintf(stderr, "bench_pass_sizes: %s did not load as a compressed memory\n", folder.c_str());
        std::abort();
    }
}

void BM_WordsStep(benchmark::State& state) {
    bam::SetPassThreadCount(static_cast<int>(state.range(0)));
    AssociativeMemoryClass memory;
    LoadWords(memory, wordFolder);
    const size_t n = memory.RowCount();
    Prepare(memory, n);
    TimeSteps(state, memory);
    state.counters["per_row"] = static_cast<double>(memory.MatrixNonZeroCount()) / static_cast<double>(n);
    bam::SetPassThreadCount(0);
}

// Writes the weights of a compressed memory in the layout of --export-sparse.
bool WriteSparse(const char* path, const std::vector<uint64_t>& rowStart, const void* columns, size_t columnSize,
                 const std::vector<double>& values) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(rowStart.data(), sizeof(uint64_t), rowStart.size(), file) == rowStart.size() &&
                         std::fwrite(columns, columnSize, values.size(), file) == values.size() &&
                         std::fwrite(values.data(), sizeof(double), values.size(), file) == values.size();
    return std::fclose(file) == 0 && written;
}

int PrintCsvPath(const char* argument) {
    size_t n = 0, perRow = 0;
    if (std::sscanf(argument, "%zu,%zu", &n, &perRow) != 2 || n == 0 || perRow > n) {
        std::fprintf(stderr, "bench_pass_sizes: --csv=N,P\n");
        return 2;
    }
    std::printf("%s\n", CsvPath(n, perRow).c_str());
    return 0;
}

int ExportSparse(const char* argument) {
    size_t n = 0, perRow = 0;
    char path[4096] = {};
    if (std::sscanf(argument, "%zu,%zu,%4095s", &n, &perRow, path) != 3 || n == 0 || perRow > n) {
        std::fprintf(stderr, "bench_pass_sizes: --export-sparse=N,P,PATH\n");
        return 2;
    }
    const bench::SparseParts parts = bench::RandomSparse(n, perRow);
    return WriteSparse(path, parts.rowStart, parts.columns.data(), sizeof(parts.columns[0]), parts.values) ? 0 : 1;
}

int ExportWords(const char* argument) {
    const char* comma = std::strchr(argument, ',');
    if (comma == nullptr || comma == argument || comma[1] == '\0') {
        std::fprintf(stderr, "bench_pass_sizes: --export-words=FOLDER,PATH\n");
        return 2;
    }
    AssociativeMemoryClass memory;
    LoadWords(memory, std::string(argument, comma));
    const size_t rows = memory.RowCount();
    const size_t cols = memory.ColumnCount();
    std::vector<uint64_t> rowStart(1, 0);
    std::vector<uint16_t> columns;
    std::vector<double> values;
    std::vector<double> buffer(cols);
    for (size_t r = 0; r < rows; ++r) {
        const double* row = memory.ReadWeightRow(static_cast<int>(r), buffer.data());
        for (size_t c = 0; c < cols; ++c) {
            if (!bam::SparseWeights::Stored(row[c])) continue;
            columns.push_back(static_cast<uint16_t>(c));
            values.push_back(row[c]);
        }
        rowStart.push_back(values.size());
    }
    std::printf("%zu\n", rows);
    return WriteSparse(comma + 1, rowStart, columns.data(), sizeof(uint16_t), values) ? 0 : 1;
}

const int64_t kSparseShapes[][2] = {{64, 1},    {256, 3},     {1024, 10}, {2048, 20},  {4096, 41},
                                    {8192, 82}, {16384, 164}, {32767, 5}, {32767, 328}};

void Register(const char* name, void (*function)(benchmark::State&), std::vector<int64_t> args) {
    benchmark::RegisterBenchmark(name, function)->Args(args)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
    for (int64_t n = 64; n <= 8192; n *= 2) {
        for (int64_t threads : {int64_t{1}, int64_t{0}}) Register("BM_DenseStep", BM_DenseStep, {n, threads});
    }
    for (const auto& [n, perRow] : kSparseShapes) {
        for (int64_t threads : {int64_t{1}, int64_t{0}}) Register("BM_SparseStep", BM_SparseStep, {n, perRow, threads});
    }
    for (int64_t n = 512; n <= 8192; n *= 2) {
        for (int64_t threads : {int64_t{1}, int64_t{0}}) Register("BM_DenseLoad", BM_DenseLoad, {n, threads});
    }
    for (const auto& [n, perRow] : kSparseShapes) {
        if (n < 4096) continue;
        for (int64_t threads : {int64_t{1}, int64_t{0}}) Register("BM_SparseLoad", BM_SparseLoad, {n, perRow, threads});
    }
}

// Only the sizes that hold enough work for two threads at one of the minimums tried.
void RegisterThresholdSweep() {
    for (int64_t n = 512; n <= 8192; n *= 2) {
        Register("BM_DenseStep", BM_DenseStep, {n, 1});
        for (int64_t k = 16; k <= 22; ++k) Register("BM_DenseSplit", BM_DenseSplit, {n, k});
    }
    for (const auto& [n, perRow] : kSparseShapes) {
        if (n < 1024) continue;
        Register("BM_SparseStep", BM_SparseStep, {n, perRow, 1});
        for (int64_t k = 14; k <= 21; ++k) Register("BM_SparseSplit", BM_SparseSplit, {n, perRow, k});
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool sweep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--export-sparse=", 16) == 0) return ExportSparse(argv[i] + 16);
        if (std::strncmp(argv[i], "--export-words=", 15) == 0) return ExportWords(argv[i] + 15);
        if (std::strncmp(argv[i], "--csv=", 6) == 0) return PrintCsvPath(argv[i] + 6);
        const bool isSweep = std::strcmp(argv[i], "--threshold-sweep") == 0;
        const bool isWords = std::strncmp(argv[i], "--words=", 8) == 0;
        if (isSweep || isWords) {
            if (isSweep) sweep = true;
            if (isWords) wordFolder = argv[i] + 8;
            std::copy(argv + i + 1, argv + argc + 1, argv + i);  // not a Google Benchmark flag
            --argc;
            --i;
        }
    }
    if (!wordFolder.empty()) {
        for (int64_t threads : {int64_t{1}, int64_t{0}}) Register("BM_WordsStep", BM_WordsStep, {threads});
    } else if (sweep) {
        RegisterThresholdSweep();
    } else {
        RegisterAll();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
