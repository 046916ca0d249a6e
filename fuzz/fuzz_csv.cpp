// Fuzzes the CSV memory loader: every input is written to a file and loaded. Whatever the
// bytes, the load must end (loaded or with its messages), and a loaded memory must be sound.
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

#include "files/csv_load.h"
#include "files/messages.h"

namespace {

namespace msg = bam::files_messages;

// Answers Yes to the size question and records every error shown.
class RecordingDialogs : public bam::SilentDialogs {
public:
    void ShowError(const std::string& text) override { errors.push_back(text); }
    bool AskYesNo(const std::string&, bam::MessageIcon) override { return true; }
    std::vector<std::string> errors;
};

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_csv_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(Folder() + "/m.csv", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RecordingDialogs dialogs;
    bam::AssociativeMemoryClass memory;
    memory.Init();
    // Odd lengths convert on several threads, and every third length reads the rows kept
    // compressed again when the weights turn dense instead of spreading them, so that those
    // paths are fuzzed too.
    const unsigned threads = size % 2 == 0 ? 1 : 3;
    const size_t spreadBytes = size % 3 == 0 ? 0 : size_t{32} << 20;
    const bam::Outcome outcome = bam::files::LoadCsvMemory(memory, dialogs, Folder(), "m.csv", {threads, spreadBytes});
    // What the session would show, among the messages the checks below read.
    for (const std::string& message : outcome.Messages()) dialogs.ShowError(message);
    const bool loaded = outcome.IsOk();
    Check(loaded == memory.IsMatrixLoaded(), "result and state agree");

    const std::set<std::string> own{msg::kBlankColumnLabel, msg::kDuplicateColumnLabel, msg::kBlankRowLabel,
                                    msg::kDuplicateRowLabel, msg::kWrongElementCount};
    const std::string general = std::string(msg::kReadFailedPrefix) + Folder() + "/m.csv";
    if (!loaded) {
        // A failure shows its own message (at most one) and then the general one.
        Check(!dialogs.errors.empty() && dialogs.errors.back() == general, "the general message ends a failure");
        Check(dialogs.errors.size() <= 2, "at most two messages");
        if (dialogs.errors.size() == 2) Check(own.count(dialogs.errors[0]) == 1, "a known check message");
        return 0;
    }
    Check(dialogs.errors.empty(), "no message on success");
    const int rows = memory.GetMatrixSizeRow() + 1;
    const int cols = memory.GetMatrixSizeCol() + 1;
    Check(rows >= 1 && cols >= 1, "both sides have labels");
    std::set<std::string> rowLabels, colLabels;
    for (int r = 0; r < rows; ++r) {
        const std::string& label = memory.GetMatrixLabelRow(static_cast<int16_t>(r));
        Check(!label.empty() && rowLabels.insert(label).second, "row labels non-empty and distinct");
    }
    for (int c = 0; c < cols; ++c) {
        const std::string& label = memory.GetMatrixLabelCol(static_cast<int16_t>(c));
        Check(!label.empty() && colLabels.insert(label).second, "column labels non-empty and distinct");
    }
    // Whatever form the weights were built in, it is the form their share calls for.
    size_t stored = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const double w = memory.GetMatrixAssociativeMemory(static_cast<int16_t>(r), static_cast<int16_t>(c));
            Check(std::isfinite(w), "finite weights");
            stored += bam::SparseWeights::Stored(w) ? 1 : 0;
        }
    }
    Check(memory.IsSparse() ==
              bam::SparseWeights::ShareIsSparse(stored, static_cast<size_t>(rows), static_cast<size_t>(cols)),
          "compressed exactly when at most 10 % of the weights are stored");
    Check(memory.MatrixNonZeroCount() == stored, "the stored count agrees");
    return 0;
}
