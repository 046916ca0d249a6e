#include "files/word_file_folder.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text.h"
#include "files/folder_listing.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/progress_phase.h"
#include "files/weight_array.h"
#include "files/word_file.h"

// A folder memory is built in two passes over its word files, in listing order: the first
// collects the labels (each distinct label gets the next index on its side), the second,
// after the size question, allocates the weights once and adds up every line's weight.
// Every failure of the build returns false with no message of its own.

namespace bam {

namespace {

namespace msg = files_messages;

constexpr size_t kFilesPerProgress = 256;
constexpr double kCollectShare = 0.5;

// The labels of one side, each with its index in order of first appearance.
class LabelSide {
public:
    // The label's index, added when new; nothing when the side is full.
    std::optional<int32_t> Add(std::string_view label) {
        auto found = index_.find(std::string(label));
        if (found != index_.end()) return found->second;
        if (labels_.size() >= static_cast<size_t>(kMaxLabelsPerSide)) return std::nullopt;
        const int32_t next = static_cast<int32_t>(labels_.size());
        labels_.emplace_back(label);
        index_.emplace(labels_.back(), next);
        return next;
    }
    std::optional<int32_t> Find(std::string_view label) const {
        auto found = index_.find(std::string(label));
        if (found == index_.end()) return std::nullopt;
        return found->second;
    }
    size_t Size() const { return labels_.size(); }
    std::vector<std::string> TakeLabels() { return std::move(labels_); }
    const std::vector<std::string>& Labels() const { return labels_; }

private:
    std::vector<std::string> labels_;
    std::unordered_map<std::string, int32_t> index_;
};

struct WordFile {
    std::string rawName;  // as the file system holds it, to open the file
    std::string head;     // its head label
};

class WordFolderBuild {
public:
    WordFolderBuild(Dialogs& dialogs, std::string folder, std::vector<WordFile> files)
        : dialogs_(dialogs), folder_(std::move(folder)), files_(std::move(files)) {}

    // The whole build: questions, labels, fill; fills `contents` and returns true on success.
    bool Run(MatrixContents& contents) {
        square_ = dialogs_.askYesNo(msg::kSquareQuestion, MessageIcon::Information);
        if (!CollectLabels()) return false;
        return square_ ? FillSquare(contents) : FillRectangular(contents);
    }

private:
    bool ReadDecoded(const WordFile& file, std::string& text) {
        std::string bytes;
        if (!files::ReadWholeFile(folder_ + file.rawName, bytes)) return false;
        text = DecodeText(bytes);
        return true;
    }

    // Each file in turn: its head, then its words line by line.
    bool CollectLabels() {
        files::ProgressPhase progress(dialogs_);
        if (progress.Cancelled(0.0)) return false;
        LabelSide& wordSide = square_ ? rows_ : cols_;
        std::string text;
        for (size_t f = 0; f < files_.size(); ++f) {
            if (f > 0 && f % kFilesPerProgress == 0 &&
                progress.Cancelled(kCollectShare * static_cast<double>(f) / files_.size())) {
                return false;
            }
            if (!rows_.Add(files_[f].head)) return false;
            if (!ReadDecoded(files_[f], text)) return false;
            bool full = false;
            files::ForEachWordLine(text, [&](std::string_view word, double) {
                if (!full && !wordSide.Add(word)) full = true;
            });
            if (full) return false;
        }
        return true;
    }

    // The size question, over 10000 for the product of the highest indices.
    bool SizeAccepted(size_t rows, size_t cols) {
        const int64_t product = (static_cast<int64_t>(rows) - 1) * (static_cast<int64_t>(cols) - 1);
        if (product <= 10000) return true;
        return dialogs_.askYesNo(msg::kTooLarge, MessageIcon::Information);
    }

    // Adds every line's weight: at (head, word), and in the square form also at (word, head).
    bool AddWeights(std::vector<double>& weights, size_t cols, const LabelSide& wordSide) {
        files::ProgressPhase progress(dialogs_);
        if (progress.Cancelled(kCollectShare)) return false;
        std::string text;
        for (size_t f = 0; f < files_.size(); ++f) {
            if (f > 0 && f % kFilesPerProgress == 0 &&
                progress.Cancelled(kCollectShare + (1.0 - kCollectShare) * static_cast<double>(f) / files_.size())) {
                return false;
            }
            const std::optional<int32_t> head = rows_.Find(files_[f].head);
            if (!head || !ReadDecoded(files_[f], text)) return false;
            bool ok = true;
            files::ForEachWordLine(text, [&](std::string_view word, double weight) {
                if (!ok) return;
                const std::optional<int32_t> w = wordSide.Find(word);
                // The lenient parse saturates at the largest double: a weight beyond the range.
                if (!w || std::fabs(weight) == DBL_MAX) {
                    ok = false;
                    return;
                }
                ok = Add(weights[static_cast<size_t>(*head) * cols + static_cast<size_t>(*w)], weight);
                if (ok && square_) {
                    ok = Add(weights[static_cast<size_t>(*w) * cols + static_cast<size_t>(*head)], weight);
                }
            });
            if (!ok) return false;
        }
        return true;
    }

    static bool Add(double& cell, double weight) {
        cell += weight;
        return std::isfinite(cell);
    }

    bool FillRectangular(MatrixContents& contents) {
        const size_t rows = rows_.Size();
        const size_t cols = cols_.Size();
        if (!SizeAccepted(rows, cols)) return false;
        if (rows == 0 || cols == 0) return false;  // a side with no label: nothing to allocate
        std::vector<double> weights = files::AllocateWeights(rows * cols);
        if (!AddWeights(weights, cols, cols_)) return false;
        contents.rowLabels = rows_.TakeLabels();
        contents.colLabels = cols_.TakeLabels();
        contents.weights = std::move(weights);
        return true;
    }

    bool FillSquare(MatrixContents& contents) {
        const size_t size = rows_.Size();
        if (!SizeAccepted(size, size)) return false;
        if (size == 0) return false;
        std::vector<double> weights = files::AllocateWeights(size * size);
        if (!AddWeights(weights, size, rows_)) return false;
        if (dialogs_.askYesNo(msg::kDiagonalQuestion, MessageIcon::Information)) {
            for (size_t i = 0; i < size; ++i) weights[i * size + i] = 1.0;
        }
        contents.colLabels = rows_.Labels();
        contents.rowLabels = rows_.TakeLabels();
        contents.weights = std::move(weights);
        return true;
    }

    Dialogs& dialogs_;
    const std::string folder_;
    const std::vector<WordFile> files_;
    bool square_ = false;
    LabelSide rows_;  // heads; in the square form every label
    LabelSide cols_;  // words, in the rectangular form
};

// Lists the folder's word files and builds the memory from them.
bool ListWordFiles(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& folder,
                   bool noWarningMessage, MatrixContents& contents) {
    const std::vector<std::string> names = files::ListFolderFiles(folder, ".txt");
    if (names.empty()) {
        if (!noWarningMessage) dialogs.showError(msg::kNoWordFiles);
        return false;
    }
    std::vector<std::string> shownNames;
    std::vector<WordFile> wordFiles;
    for (const std::string& name : names) {
        shownNames.push_back(files::DecodePath(name));
        wordFiles.push_back({name, files::WordFileHead(name)});
    }
    memory.SetMatrixFileList(std::move(shownNames));
    WordFolderBuild build(dialogs, folder, std::move(wordFiles));
    try {
        return build.Run(contents);
    } catch (const std::exception&) {
        return false;  // no memory for the labels or the weights
    }
}

}  // namespace

bool LoadDirectory(AssociativeMemoryClass& memory, Dialogs& dialogs,
                   const std::string& defaultDirectoryName, bool noWarningMessage) {
    MatrixContents contents;
    std::string folder;
    if (!defaultDirectoryName.empty()) {
        folder = files::WithTrailingSlash(defaultDirectoryName);
        // The piece before the last one when the path is cut at every "/": the folder's name.
        const std::string_view withoutSlash = std::string_view(folder).substr(0, folder.size() - 1);
        const size_t last = withoutSlash.rfind('/');
        contents.name = files::DecodePath(last == std::string_view::npos ? withoutSlash : withoutSlash.substr(last + 1));
    } else {
        const std::optional<FolderChoice> choice = dialogs.chooseFolder(msg::kChooseFolderPrompt);
        if (!choice) return false;
        folder = files::WithTrailingSlash(choice->path);
        if (folder.empty()) folder.push_back('/');
        contents.name = choice->displayName;
    }
    contents.path = files::DecodePath(folder);
    if (!ListWordFiles(memory, dialogs, folder, noWarningMessage, contents)) return false;
    return memory.TakeMatrix(std::move(contents));
}

}  // namespace bam
