// Fuzzes the word-file folder loader. An input describes a folder: it is cut at every zero
// byte into a file name, its contents, the next name, and so on; the last byte of the input
// picks the answers to the questions. The load must end, and a loaded memory must be sound.
#include <unistd.h>

#include <algorithm>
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
#include "files/word_file_folder.h"

namespace {

namespace msg = bam::files_messages;

class AnsweringDialogs : public bam::SilentDialogs {
public:
    explicit AnsweringDialogs(uint8_t answers) : answers_(answers) {}
    void ShowError(const std::string& text) override { errors.push_back(text); }
    bool AskYesNo(const std::string& text, bam::MessageIcon) override {
        questions.push_back(text);
        if (text == msg::kSquareQuestion) return answers_ & 1;
        if (text == msg::kDiagonalQuestion) return answers_ & 2;
        return true;  // the size question
    }
    std::vector<std::string> errors;
    std::vector<std::string> questions;

private:
    uint8_t answers_;
};

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

const std::string& Root() {
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_words_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string folder = Root() + "/words/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    std::vector<std::string> parts(1);
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    for (size_t i = 0; i + 1 < parts.size() && i < 64; i += 2) {
        std::string name = parts[i];
        std::replace(name.begin(), name.end(), '/', '_');
        if (name.size() > 200) name.resize(200);
        if (name.empty() || name == "." || name == "..") name = "_";
        // Most names are word files; one with a case-changed or no pattern now and then.
        if (name.size() % 5 != 0) name += i % 3 == 0 ? ".TXT" : ".txt";
        std::ofstream out(folder + name, std::ios::binary | std::ios::app);
        out << parts[i + 1];
    }

    AnsweringDialogs dialogs(data[size - 1]);
    bam::AssociativeMemoryClass memory;
    memory.Init();
    const bam::Outcome outcome = bam::LoadDirectory(memory, dialogs, folder, false);
    // What the session would show, among the messages the checks below read.
    for (const std::string& message : outcome.Messages()) dialogs.ShowError(message);
    const bool loaded = outcome.IsOk();
    Check(loaded == memory.IsMatrixLoaded(), "result and state agree");
    if (!loaded) {
        // A failed build shows no message of its own, but for too many labels on a side.
        const bool tooMany = dialogs.errors.size() <= 2 &&
                             std::all_of(dialogs.errors.begin(), dialogs.errors.end(), [&](const std::string& e) {
                                 return e.find("個あります。連想メモリの一方の側に置けるラベルは 32767 個までです。") !=
                                        std::string::npos;
                             });
        Check(
            dialogs.errors.empty() || (dialogs.errors.size() == 1 && dialogs.errors[0] == msg::kNoWordFiles) || tooMany,
            "a failed build shows no message of its own");
        return 0;
    }
    Check(dialogs.errors.empty(), "no message on success");
    Check(!dialogs.questions.empty() && dialogs.questions[0] == msg::kSquareQuestion, "the square question first");
    const bool square = data[size - 1] & 1;
    const int rows = memory.GetMatrixSizeRow() + 1;
    const int cols = memory.GetMatrixSizeCol() + 1;
    Check(rows >= 1 && cols >= 1, "both sides have labels");
    std::set<std::string> rowLabels, colLabels;
    for (int r = 0; r < rows; ++r)
        Check(rowLabels.insert(memory.GetMatrixLabelRow(static_cast<int16_t>(r))).second, "distinct rows");
    for (int c = 0; c < cols; ++c)
        Check(colLabels.insert(memory.GetMatrixLabelCol(static_cast<int16_t>(c))).second, "distinct columns");
    if (square) Check(rows == cols && rowLabels == colLabels, "square memories share their labels");
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const double w = memory.GetMatrixAssociativeMemory(static_cast<int16_t>(r), static_cast<int16_t>(c));
            Check(std::isfinite(w), "finite weights");
            if (square) {
                Check(w == memory.GetMatrixAssociativeMemory(static_cast<int16_t>(c), static_cast<int16_t>(r)),
                      "square weights are symmetric");
            }
        }
    }
    return 0;
}
