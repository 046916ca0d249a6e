#include "files/word_file_folder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/name_table.h"
#include "core/text.h"
#include "files/folder_listing.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/progress_phase.h"
#include "files/word_file.h"

// A folder memory is built in two passes over its word files, in listing order: the first
// collects the labels (each distinct label gets the next index on its side), the second,
// after the size question, adds up every line's weight. Word memories are almost all zeros,
// so the weights are never held dense: every line's weight is noted with its cell, the notes
// are sorted by cell (keeping their order within a cell, so that each cell adds its weights
// in the order of the files and lines, as a dense array would) and summed straight into the
// compressed form. The memory then takes the form its share of non-zero weights calls for.
// Every failure of the build returns false with no message of its own.

namespace bam {

namespace {

namespace msg = files_messages;

constexpr size_t kFilesPerProgress = 256;
constexpr double kCollectShare = 0.5;

// The labels of one side, each with its index in order of first appearance. The name table
// keeps only hashes and indexes; the labels themselves are the list's, so a lookup takes the
// label as read, with no string made for it.
class LabelSide {
public:
    // The label's index, added when new; nothing when the side is full.
    std::optional<int32_t> Add(std::string_view label) {
        const uint32_t hash = NameTable::Hash(label);
        const uint32_t found = Lookup(label, hash);
        if (found != NameTable::kNone) return static_cast<int32_t>(found);
        if (labels_.size() >= static_cast<size_t>(kMaxLabelsPerSide)) return std::nullopt;
        const int32_t next = static_cast<int32_t>(labels_.size());
        labels_.emplace_back(label);
        index_.Insert(hash, static_cast<uint32_t>(next));
        return next;
    }
    std::optional<int32_t> Find(std::string_view label) const {
        const uint32_t found = Lookup(label, NameTable::Hash(label));
        if (found == NameTable::kNone) return std::nullopt;
        return static_cast<int32_t>(found);
    }
    size_t Size() const { return labels_.size(); }
    std::vector<std::string> TakeLabels() { return std::move(labels_); }
    const std::vector<std::string>& Labels() const { return labels_; }

private:
    uint32_t Lookup(std::string_view label, uint32_t hash) const {
        return index_.Find(label, hash, [&](uint32_t id) -> std::string_view { return labels_[id]; });
    }

    std::vector<std::string> labels_;
    NameTable index_;
};

// One line's weight for one cell, the cell as row * columns + column.
struct CellWeight {
    uint64_t cell;
    double weight;
};

// Sums the notes cell by cell, in the order they were noted, into the compressed form; with
// `diagonalOne` every diagonal cell is 1 instead. Nothing when a sum is not finite.
std::optional<SparseWeights> SumCells(std::vector<CellWeight>& notes, size_t rows, size_t cols,
                                      bool diagonalOne) {
    std::stable_sort(notes.begin(), notes.end(),
                     [](const CellWeight& a, const CellWeight& b) { return a.cell < b.cell; });
    std::vector<uint64_t> rowStart(rows + 1, 0);
    std::vector<SparseWeights::Index> columns;
    std::vector<double> values;
    size_t i = 0;
    for (size_t r = 0; r < rows; ++r) {
        const uint64_t rowEnd = (r + 1) * cols;
        bool diagonalDone = !diagonalOne;
        auto put = [&](size_t c, double value) {
            if (!diagonalDone && c >= r) {
                columns.push_back(static_cast<SparseWeights::Index>(r));
                values.push_back(1.0);
                diagonalDone = true;
                if (c == r) return;  // the sum there is replaced by 1
            }
            if (!SparseWeights::Stored(value)) return;
            columns.push_back(static_cast<SparseWeights::Index>(c));
            values.push_back(value);
        };
        while (i < notes.size() && notes[i].cell < rowEnd) {
            const uint64_t cell = notes[i].cell;
            double sum = 0.0;
            for (; i < notes.size() && notes[i].cell == cell; ++i) {
                sum += notes[i].weight;
                if (!std::isfinite(sum)) return std::nullopt;
            }
            put(static_cast<size_t>(cell - r * cols), sum);
        }
        if (!diagonalDone) put(r, 0.0);
        rowStart[r + 1] = values.size();
    }
    std::vector<CellWeight>().swap(notes);
    return SparseWeights::FromRows(rows, cols, std::move(rowStart), std::move(columns), std::move(values));
}

struct WordFile {
    std::string rawName;  // as the file system holds it, to open the file
    std::string head;     // its head label
};

class WordFolderBuild {
public:
    WordFolderBuild(Dialogs& dialogs, std::string folder, std::vector<WordFile> files)
        : dialogs_(dialogs), folder_(std::move(folder)), files_(std::move(files)) {}

    // The whole build: questions, labels, fill; fills `contents` and returns true on success.
    bool Run(MatrixContents& contents, SparseWeights& weights) {
        square_ = dialogs_.AskYesNo(msg::kSquareQuestion, MessageIcon::Information);
        if (!CollectLabels()) return false;
        return square_ ? FillSquare(contents, weights) : FillRectangular(contents, weights);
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
        return dialogs_.AskYesNo(msg::kTooLarge, MessageIcon::Information);
    }

    // Adds every line's weight: at (head, word), and in the square form also at (word, head).
    bool AddWeights(std::vector<CellWeight>& notes, size_t cols, const LabelSide& wordSide) {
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
                notes.push_back({static_cast<uint64_t>(*head) * cols + static_cast<uint64_t>(*w), weight});
                if (square_) notes.push_back({static_cast<uint64_t>(*w) * cols + static_cast<uint64_t>(*head), weight});
            });
            if (!ok) return false;
        }
        return true;
    }

    bool FillRectangular(MatrixContents& contents, SparseWeights& weights) {
        const size_t rows = rows_.Size();
        const size_t cols = cols_.Size();
        if (!SizeAccepted(rows, cols)) return false;
        if (rows == 0 || cols == 0) return false;  // a side with no label: nothing to allocate
        std::vector<CellWeight> notes;
        if (!AddWeights(notes, cols, cols_)) return false;
        std::optional<SparseWeights> summed = SumCells(notes, rows, cols, false);
        if (!summed) return false;
        weights = std::move(*summed);
        contents.rowLabels = rows_.TakeLabels();
        contents.colLabels = cols_.TakeLabels();
        return true;
    }

    bool FillSquare(MatrixContents& contents, SparseWeights& weights) {
        const size_t size = rows_.Size();
        if (!SizeAccepted(size, size)) return false;
        if (size == 0) return false;
        std::vector<CellWeight> notes;
        if (!AddWeights(notes, size, rows_)) return false;
        // A sum that is not finite fails the load before the diagonal question.
        std::optional<SparseWeights> plain = SumCells(notes, size, size, false);
        if (!plain) return false;
        if (dialogs_.AskYesNo(msg::kDiagonalQuestion, MessageIcon::Information)) {
            plain = WithDiagonalOne(*plain);
        }
        weights = std::move(*plain);
        contents.colLabels = rows_.Labels();
        contents.rowLabels = rows_.TakeLabels();
        return true;
    }

    // The same weights with every diagonal cell 1.
    static SparseWeights WithDiagonalOne(const SparseWeights& w) {
        std::vector<CellWeight> notes;
        notes.reserve(w.StoredCount());
        for (size_t r = 0; r < w.Rows(); ++r) {
            for (uint64_t k = w.RowStart()[r]; k < w.RowStart()[r + 1]; ++k) {
                notes.push_back({r * w.Cols() + w.RowColumns()[k], w.RowValues()[k]});
            }
        }
        return *SumCells(notes, w.Rows(), w.Cols(), true);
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
                   bool noWarningMessage, MatrixContents& contents, SparseWeights& weights) {
    const std::vector<std::string> names = files::ListFolderFiles(folder, ".txt");
    if (names.empty()) {
        if (!noWarningMessage) dialogs.ShowError(msg::kNoWordFiles);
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
        return build.Run(contents, weights);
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
        const std::optional<FolderChoice> choice = dialogs.ChooseFolder(msg::kChooseFolderPrompt);
        if (!choice) return false;
        folder = files::WithTrailingSlash(choice->path);
        if (folder.empty()) folder.push_back('/');
        contents.name = choice->displayName;
    }
    contents.path = files::DecodePath(folder);
    SparseWeights weights;
    if (!ListWordFiles(memory, dialogs, folder, noWarningMessage, contents, weights)) return false;
    return memory.TakeSparseMatrix(std::move(contents), std::move(weights));
}

}  // namespace bam
