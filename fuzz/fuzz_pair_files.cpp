// Fuzzes the pair-file loader. The input, less its last byte, is the file; the last byte
// answers the size question. The load must end; a failed load ends with the general message
// and leaves the memory free; a loaded memory has labels on both sides, distinct on each, and
// finite weights.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/messages.h"
#include "files/pair_file.h"

namespace {

namespace msg = bam::files_messages;

class AnsweringDialogs : public bam::SilentDialogs {
public:
    explicit AnsweringDialogs(bool yes) : yes_(yes) {}
    void ShowError(const std::string& text) override { errors.push_back(text); }
    bool AskYesNo(const std::string&, bam::MessageIcon) override { return yes_; }
    std::vector<std::string> errors;

private:
    bool yes_;
};

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_pairs_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    {
        std::ofstream out(Folder() + "/p.csv", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size - 1));
    }
    AnsweringDialogs dialogs(data[size - 1] & 1);
    bam::AssociativeMemoryClass memory;
    memory.Init();
    const bam::Outcome outcome = bam::LoadPairFile(memory, dialogs, Folder(), "p.csv");
    // What the session would show, among the messages the checks below read.
    for (const std::string& message : outcome.Messages()) dialogs.ShowError(message);
    const bool loaded = outcome.IsOk();
    Check(loaded == memory.IsMatrixLoaded(), "result and state agree");
    if (!loaded) {
        // A No to the size question stops silently; every other failure ends with the general message.
        Check(dialogs.errors.empty() || dialogs.errors.back().starts_with(msg::kReadFailedPrefix),
              "a failure ends with the general message");
        return 0;
    }
    const size_t rows = memory.RowCount();
    const size_t cols = memory.ColumnCount();
    Check(rows >= 1 && cols >= 1, "both sides have labels");
    std::set<std::string> rowLabels, colLabels;
    for (size_t r = 0; r < rows; ++r)
        Check(rowLabels.insert(memory.GetMatrixLabelRow(static_cast<int16_t>(r))).second, "distinct rows");
    for (size_t c = 0; c < cols; ++c)
        Check(colLabels.insert(memory.GetMatrixLabelCol(static_cast<int16_t>(c))).second, "distinct columns");
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < cols; ++c) {
            Check(std::isfinite(memory.GetMatrixAssociativeMemory(static_cast<int16_t>(r), static_cast<int16_t>(c))),
                  "finite weights");
        }
    }
    return 0;
}
