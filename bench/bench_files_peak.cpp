// Loads CSV memories one after another and reports the peak memory of each load, so that the
// bound on a load's memory can be checked:
//   build/bench/bench_files_peak [file.csv ...] [--threads=N]
// The default files are the tables that bench_files generates: the 4096 x 4096 table of random
// values (a dense memory) and the 32767 x 32767 table of zeros (a compressed one). For each,
// the peak is what the process held at most during the load beyond what it held before it
// (Linux: the peak is reset by writing "5" to /proc/self/clear_refs), beside the memory that
// was built and the bound: the finished memory + 64 MiB + one data line of kMaxDataLineBytes.
// The files are streamed, never held whole. Google Benchmark's flags (--benchmark_...) are
// ignored, so that scripts/run-bench can hand every program the same arguments. Without a file
// named and without the default ones the program has nothing to measure: it says so and exits
// with 77, which run-bench reports as skipped. It exits with 1 when a load fails or a peak
// passes its bound.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/csv_fields.h"
#include "files/csv_load.h"

namespace {

class YesDialogs : public bam::SilentDialogs {
public:
    bool AskYesNo(const std::string&, bam::MessageIcon) override { return true; }
    void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), or -1.
long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

double MiB(double bytes) { return bytes / (1 << 20); }

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    unsigned threads = 0;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg(argv[k]);
        if (arg.starts_with("--benchmark_")) continue;
        if (arg.starts_with("--threads=")) {
            threads = static_cast<unsigned>(std::atoi(argv[k] + 10));
        } else if (!arg.empty()) {
            files.emplace_back(arg);
        }
    }
    const bool named = !files.empty();
    if (!named) {
        const fs::path folder = fs::temp_directory_path() / "bam_bench_files";
        for (const char* name : {"matrix_4096.csv", "zeros_32767.csv"}) {
            if (fs::exists(folder / name)) files.push_back(folder / name);
        }
        if (files.empty()) {
            std::fprintf(stderr, "%s holds no table: run bench_files first, or name a CSV file\n", folder.c_str());
            return 77;
        }
    }
    int status = 0;
    for (const fs::path& path : files) {
        if (!fs::exists(path)) {
            std::fprintf(stderr, "%s is missing\n", path.c_str());
            return 2;
        }
        YesDialogs dialogs;
        bam::AssociativeMemoryClass memory;
        memory.Init();
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKiB("VmRSS:");
        const bool loaded =
            bam::files::LoadCsvMemory(memory, dialogs, path.parent_path().string(), path.filename().string(), {threads})
                .IsOk();
        const long peak = StatusKiB("VmHWM:");
        if (!loaded) {
            std::fprintf(stderr, "%s did not load\n", path.c_str());
            status = 1;
            continue;
        }
        const double built = static_cast<double>(memory.MatrixStorageBytes());
        const double bound =
            built + static_cast<double>(size_t{64} << 20) + static_cast<double>(bam::files::kMaxDataLineBytes);
        const double extra = static_cast<double>(peak - before) * 1024.0;
        std::printf("%s: %zu x %zu %s, file %.1f MiB, memory %.1f MiB, load peak %.1f MiB, bound %.1f MiB%s\n",
                    path.filename().c_str(), memory.RowCount(), memory.ColumnCount(),
                    memory.IsSparse() ? "compressed" : "dense", MiB(static_cast<double>(fs::file_size(path))),
                    MiB(built), MiB(extra), MiB(bound),
                    before > 0 && peak > 0 && extra > bound ? " PAST THE BOUND" : "");
        if (before > 0 && peak > 0 && extra > bound) status = 1;
    }
    return status;
}
