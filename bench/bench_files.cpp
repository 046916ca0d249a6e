// Speed of the memory files: the CSV load against a bare from_chars loop and a memchr line
// count over the same bytes (measured in the same run), the load of a 32767 x 32767 table of
// zeros against it, the save of the same table as a memory file, and the load of a folder of
// word files. The generated inputs stay in the system's temporary folder between runs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/csv_load.h"
#include "files/csv_memory_file.h"
#include "files/memory_file_save.h"
#include "files/word_file_folder.h"

namespace {

namespace fs = std::filesystem;

// Answers Yes to the size question (and No to the square one); any error stops the run.
class YesDialogs : public bam::SilentDialogs {
public:
    bool AskYesNo(const std::string& text, bam::MessageIcon) override {
        return text.find("正方行列") == std::string::npos;
    }
    void ShowError(const std::string& text) override { throw std::runtime_error(text); }
};

fs::path BenchFolder() {
    const fs::path folder = fs::temp_directory_path() / "bam_bench_files";
    fs::create_directories(folder);
    return folder;
}

// A size x size table of random doubles with 17 significant digits, labels r0.., c0..; one
// file per size.
const std::string& CsvPath(int size) {
    static std::map<int, std::string> paths;
    if (const auto known = paths.find(size); known != paths.end()) return known->second;
    std::string& path = paths[size];
    path = (BenchFolder() / ("matrix_" + std::to_string(size) + ".csv")).string();
    if (fs::exists(path)) return path;
    std::mt19937_64 generator(12345);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::ofstream out(path + ".part", std::ios::binary);
    std::string line = "x";
    for (int c = 0; c < size; ++c) line += ",c" + std::to_string(c);
    out << line << "\r\n";
    char number[32];
    for (int r = 0; r < size; ++r) {
        line.assign(1, 'r');
        line += std::to_string(r);
        for (int c = 0; c < size; ++c) {
            auto end =
                std::to_chars(number, number + sizeof number, value(generator), std::chars_format::general, 17).ptr;
            line.push_back(',');
            line.append(number, end);
        }
        out << line << "\r\n";
    }
    out.close();
    fs::rename(path + ".part", path);
    return path;
}

// A size x size table of zeros ("0" for every weight), labels r0.., c0..: its memory is
// compressed, and holds nothing but its labels. One file per size.
const std::string& ZeroCsvPath(int size) {
    static std::map<int, std::string> paths;
    if (const auto known = paths.find(size); known != paths.end()) return known->second;
    std::string& path = paths[size];
    path = (BenchFolder() / ("zeros_" + std::to_string(size) + ".csv")).string();
    if (fs::exists(path)) return path;
    std::ofstream out(path + ".part", std::ios::binary);
    std::string line = "x";
    for (int c = 0; c < size; ++c) line += ",c" + std::to_string(c);
    out << line << "\r\n";
    std::string zeros;
    for (int c = 0; c < size; ++c) zeros += ",0";
    zeros += "\r\n";
    for (int r = 0; r < size; ++r) out << 'r' << r << zeros;
    out.close();
    fs::rename(path + ".part", path);
    return path;
}

// The file's bytes, read once per size for the reference loops.
const std::string& CsvBytes(int size) {
    static std::map<int, std::string> files;
    std::string& bytes = files[size];
    if (bytes.empty()) {
        std::ifstream in(CsvPath(size), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
}

void LoadCsv(benchmark::State& state, unsigned threads) {
    const int size = static_cast<int>(state.range(0));
    const fs::path path = CsvPath(size);
    CsvBytes(size);  // the file is now in the page cache
    YesDialogs dialogs;
    for (auto _ : state) {
        bam::AssociativeMemoryClass memory;
        memory.Init();
        const bool loaded =
            bam::files::LoadCsvMemory(memory, dialogs, path.parent_path().string(), path.filename().string(), {threads})
                .IsOk();
        if (!loaded || memory.GetMatrixSizeRow() != size - 1) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(memory.GetMatrixAssociativeMemory(0, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}

// The table of zeros, loaded as LoadFile loads it (on as many threads as help), in real time:
// against BM_LoadFileCsv/4096, a table 64 times its size that never exists as a dense matrix.
void BM_LoadFileCsvZeros(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const fs::path path = ZeroCsvPath(size);
    YesDialogs dialogs;
    for (auto _ : state) {
        bam::AssociativeMemoryClass memory;
        memory.Init();
        const bool loaded =
            bam::files::LoadCsvMemory(memory, dialogs, path.parent_path().string(), path.filename().string(), {})
                .IsOk();
        if (!loaded || !memory.IsSparse() || memory.GetMatrixSizeRow() != size - 1) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(memory.GetMatrixAssociativeMemory(0, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}

// LoadFile on one thread, as the reference ratios ask.
void BM_LoadFileCsv(benchmark::State& state) { LoadCsv(state, 1); }
// The same load with the values converted on as many threads as help.
void BM_LoadFileCsvThreads(benchmark::State& state) { LoadCsv(state, 0); }

// The floor: from_chars over every value of the same bytes, already in memory.
void BM_FromCharsFloor(benchmark::State& state) {
    const std::string& bytes = CsvBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        p = static_cast<const char*>(std::memchr(p, '\n', bytes.size())) + 1;  // the header
        double sum = 0;
        while (p < end) {
            p = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));  // the label
            for (;;) {
                double v;
                const auto result = std::from_chars(p + 1, end, v);
                sum += v;
                p = result.ptr;
                if (*p != ',') break;
            }
            p += 2;  // CR LF
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The floor of one pass: counting the lines of the same bytes.
void BM_CountLines(benchmark::State& state) {
    const std::string& bytes = CsvBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t lines = 0;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) {
            ++lines;
            ++p;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The table of CsvPath(size), loaded once per size for the save benchmark.
const bam::AssociativeMemoryClass& LoadedTable(int size) {
    static std::map<int, bam::AssociativeMemoryClass> tables;
    bam::AssociativeMemoryClass& memory = tables[size];
    if (!memory.IsMatrixLoaded()) {
        const fs::path path = CsvPath(size);
        YesDialogs dialogs;
        memory.Init();
        bam::files::LoadCsvMemory(memory, dialogs, path.parent_path().string(), path.filename().string(), {});
    }
    return memory;
}

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), or -1.
long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Saving the loaded table as a memory file (UTF-8, through the temporary file, synced to the
// disk and renamed). Each save makes a new file (the previous one is removed while the clock
// is stopped), unless `replace`: then it replaces the file of the save before, which also
// frees that file's blocks. The counter peak_extra_MiB is the most memory the saves took
// beyond what the process held before them: the peak is reset once the table is loaded
// (Linux: "5" written to /proc/self/clear_refs).
void SaveCsv(benchmark::State& state, unsigned threads, bool replace) {
    const int size = static_cast<int>(state.range(0));
    const bam::AssociativeMemoryClass& memory = LoadedTable(size);
    if (!memory.IsMatrixLoaded()) {
        state.SkipWithError("load failed");
        return;
    }
    const std::string target = (BenchFolder() / ("saved_" + std::to_string(size) + ".csv")).string();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            std::remove(target.c_str());
            state.ResumeTiming();
        }
        const bam::Outcome result = bam::files::SaveMemoryCsv(memory, target, bam::TextEncoding::Utf8, {threads});
        if (!result.IsOk()) state.SkipWithError(result.Messages().empty() ? "not saved" : result.Messages()[0].c_str());
    }
    const long peak = StatusKiB("VmHWM:");
    if (before > 0 && peak > 0) state.counters["peak_extra_MiB"] = static_cast<double>(peak - before) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(target)));
}

// On the caller's thread alone, against BM_LoadFileCsv.
void BM_SaveCsv(benchmark::State& state) { SaveCsv(state, 1, false); }
// The same, replacing the file of the save before.
void BM_SaveCsvReplacing(benchmark::State& state) { SaveCsv(state, 1, true); }
// The weights formatted on as many threads as help while the caller writes them.
void BM_SaveCsvThreads(benchmark::State& state) { SaveCsv(state, 0, false); }

// A folder of `files` word files of 20 lines each, words from a vocabulary of 2000.
std::string WordFolder(int files) {
    const fs::path folder = BenchFolder() / ("words_" + std::to_string(files));
    if (fs::exists(folder / "done")) return folder.string() + "/";
    fs::create_directories(folder);
    std::mt19937 generator(777);
    std::uniform_int_distribution<int> word(0, 1999);
    for (int f = 0; f < files; ++f) {
        std::ofstream out(folder / ("head" + std::to_string(f) + ".txt"), std::ios::binary);
        for (int line = 0; line < 20; ++line) {
            out << "word" << word(generator);
            if (line % 2 == 0) out << ",0." << line + 1;
            out << "\r\n";
        }
    }
    std::ofstream(folder / "done") << "";
    return folder.string() + "/";
}

void BM_LoadDirectory(benchmark::State& state) {
    const std::string folder = WordFolder(static_cast<int>(state.range(0)));
    YesDialogs dialogs;  // rectangular form, Yes to the size question
    for (auto _ : state) {
        bam::AssociativeMemoryClass memory;
        memory.Init();
        if (!bam::LoadDirectory(memory, dialogs, folder, false).IsOk()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(memory.GetMatrixAssociativeMemory(0, 0));
    }
}

BENCHMARK(BM_CountLines)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsFloor)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFileCsv)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFileCsvThreads)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadFileCsvZeros)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time: the sync waits for the disk, which the process's CPU time does not show.
BENCHMARK(BM_SaveCsv)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCsvReplacing)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCsvThreads)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadDirectory)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
