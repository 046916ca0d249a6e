// Loads one CSV memory and exits, so that the peak memory of a load can be measured:
//   /usr/bin/time -v build/bench/bench_files_peak [file.csv] [threads]
// The default file is the 4096 x 4096 table that bench_files generates. The load's peak
// should stay within the matrix itself plus 64 MiB: the file is streamed, never held whole.
// Google Benchmark's flags (--benchmark_...) are ignored, so that scripts/run-bench can hand
// every program the same arguments. Without a file named and without the default one the
// program has nothing to measure: it says so and exits with 77, which run-bench reports as
// skipped.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/csv_load.h"

namespace {

class YesDialogs : public bam::SilentDialogs {
public:
    bool AskYesNo(const std::string&, bam::MessageIcon) override { return true; }
    void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<std::string_view> args;
    for (int k = 1; k < argc; ++k) {
        if (!std::string_view(argv[k]).starts_with("--benchmark_")) args.emplace_back(argv[k]);
    }
    const bool named = !args.empty() && !args[0].empty();
    const fs::path path = named ? fs::path(args[0]) : fs::temp_directory_path() / "bam_bench_files" / "matrix_4096.csv";
    const unsigned threads = args.size() > 1 ? static_cast<unsigned>(std::atoi(std::string(args[1]).c_str())) : 0;
    if (!fs::exists(path)) {
        std::fprintf(stderr, "%s is missing: run bench_files first, or name a CSV file\n", path.c_str());
        return named ? 2 : 77;
    }
    YesDialogs dialogs;
    bam::AssociativeMemoryClass memory;
    memory.Init();
    if (!bam::files::LoadCsvMemory(memory, dialogs, path.parent_path().string(), path.filename().string(), {threads})) {
        return 1;
    }
    const double matrixMiB = static_cast<double>(memory.RowCount() * memory.ColumnCount() * sizeof(double)) / (1 << 20);
    std::printf("loaded %zu x %zu, file %.1f MiB, matrix %.1f MiB\n", memory.RowCount(), memory.ColumnCount(),
                static_cast<double>(fs::file_size(path)) / (1 << 20), matrixMiB);
    return 0;
}
