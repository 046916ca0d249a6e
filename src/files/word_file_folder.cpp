#include "files/word_file_folder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/name_table.h"
#include "core/text.h"
#include "files/folder_listing.h"
#include "files/messages.h"
#include "core/progress_scope.h"
#include "files/weight_array.h"
#include "files/word_file.h"

// A folder memory is built in two passes over its word files, in listing order: the first
// collects the labels (each distinct label gets the next index on its side), the second,
// after the size question, adds up every line's weight. Each cell adds its weights in the
// order of the files and lines, as the plain sum into a dense array does, so every form of
// the build gives the same weights bit for bit.
//
// Neither pass holds a file whole (word_file.h), and the sums never take more room than the
// finished memory: the first pass counts how many cells can hold a weight, and
// - when more than a tenth of the cells can (the memory will be dense), the weights are
//   summed straight into the dense array;
// - otherwise they are summed file run by file run (consecutive files of one head): a run's
//   cells are summed in one row of sums, carried on from the cell's value of an earlier run
//   that touched it, and kept compressed; the compressed memory is made from them at the end.
// Every failure of the build fails; only a word file that cannot be read and a side with more
// than 32767 labels have a message of their own. A cancelled progress or a No to the size
// question is a cancel.

namespace bam {

namespace {

namespace msg = files_messages;

constexpr size_t kFilesPerProgress = 256;
constexpr double kCollectShare = 0.5;
// Labels past a full side are still counted for the message, up to this many (a hash each).
constexpr size_t kCountedBeyond = size_t{1} << 20;

// Collects the labels of one side, each with its index in order of first appearance. The name table
// keeps only hashes and indexes; the labels themselves are the list's, so a lookup takes the
// label as read, with no string made for it.
class LabelCollector {
public:
    // The label's index, added when new; nothing when the side is full (the label is then
    // only counted).
    std::optional<int32_t> Add(std::string_view label) {
        const uint32_t hash = NameTable::Hash(label);
        const uint32_t found = Lookup(label, hash);
        if (found != NameTable::kNone) return static_cast<int32_t>(found);
        if (labels_.size() >= static_cast<size_t>(kMaxLabelsPerSide)) {
            if (beyond_.size() < kCountedBeyond) beyond_.insert(std::hash<std::string_view>{}(label));
            return std::nullopt;
        }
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
    bool Overflowed() const { return !beyond_.empty(); }
    // Every distinct label met, those past the limit included (a lower bound once
    // kCountedBeyond of them have been counted).
    size_t CountMet() const { return labels_.size() + beyond_.size(); }
    std::vector<std::string> TakeLabels() { return std::move(labels_); }
    const std::vector<std::string>& Labels() const { return labels_; }

private:
    uint32_t Lookup(std::string_view label, uint32_t hash) const {
        return index_.Find(label, hash, [&](uint32_t id) -> std::string_view { return labels_[id]; });
    }

    std::vector<std::string> labels_;
    NameTable index_;
    std::unordered_set<size_t> beyond_;
};

using Index = SparseWeights::Index;

// The compressed sums of every run so far: run k's cells are [start[k], start[k + 1]),
// columns ascending. A cell (in the square form a pair of labels, either way round) keeps its
// sum in the last run that touched it; `superseded` marks the older entries.
struct RunSums {
    std::vector<uint64_t> start{0};
    std::vector<Index> columns;
    std::vector<double> values;
    std::vector<bool> superseded;
    std::vector<int32_t> head;     // the run's head (its row)
    std::vector<int32_t> earlier;  // the run before it with the same head, or -1

    // The entry of `column` in run k, or nothing.
    std::optional<size_t> Find(int32_t k, int32_t column) const {
        const auto first = columns.begin() + static_cast<std::ptrdiff_t>(start[static_cast<size_t>(k)]);
        const auto last = columns.begin() + static_cast<std::ptrdiff_t>(start[static_cast<size_t>(k) + 1]);
        const auto at = std::lower_bound(first, last, static_cast<Index>(column));
        if (at == last || *at != static_cast<Index>(column)) return std::nullopt;
        return static_cast<size_t>(at - columns.begin());
    }
};

struct WordFile {
    std::string rawName;                   // as the file system holds it, to open the file
    std::string head;                      // its head label
    int32_t headIndex = -1;                // its row (the first pass sets it)
    std::optional<TextEncoding> encoding;  // decided by the first pass, kept for the second
};

class WordFolderBuild {
public:
    WordFolderBuild(Dialogs& dialogs, std::string folder, std::string shownFolder, std::vector<WordFile> files)
        : dialogs_(dialogs),
          folder_(std::move(folder)),
          shownFolder_(std::move(shownFolder)),
          files_(std::move(files)) {}

    // The whole build: questions, labels, fill. Fills `contents` and either its weights (the
    // dense form) or `sparse`; Ok on success.
    Outcome Run(MatrixContents& contents, std::optional<SparseWeights>& sparse) {
        square_ = dialogs_.AskYesNo(msg::kSquareQuestion, MessageIcon::Information);
        if (!CollectLabels()) return std::move(stopped_);
        if (!SidesFit()) return std::move(stopped_);
        const size_t rows = rows_.Size();
        const size_t cols = square_ ? rows : cols_.Size();
        if (!SizeAccepted(rows, cols)) return std::move(stopped_);
        if (rows == 0 || cols == 0) return Outcome::Failed();  // a side with no label: nothing to allocate
        const LabelCollector& wordSide = square_ ? rows_ : cols_;
        // At most this many cells hold a weight (each pair of the square form counts twice).
        const uint64_t reachable = square_ ? 2 * touchedCells_ : touchedCells_;
        if (SparseWeights::ShareIsSparse(reachable, rows, cols)) {
            if (!SumByRuns(rows, cols, wordSide, sparse)) return std::move(stopped_);
        } else {
            if (!SumDense(rows, cols, wordSide, contents.weights)) return std::move(stopped_);
        }
        contents.colLabels = square_ ? rows_.Labels() : cols_.TakeLabels();
        contents.rowLabels = rows_.TakeLabels();
        return Outcome::Ok();
    }

private:
    // Each file in turn: its head, then its words line by line. Also counts, run by run, the
    // distinct cells that lines touch: no more cells than that can hold a weight.
    bool CollectLabels() {
        ProgressScope progress(dialogs_);
        if (progress.Cancelled(0.0)) return Cancel();
        LabelCollector& wordSide = square_ ? rows_ : cols_;
        std::vector<uint32_t> lastRunOfWord;  // per word: the last run (+ 1) that met it
        uint32_t run = 0;
        int32_t runHead = -2;
        for (size_t f = 0; f < files_.size(); ++f) {
            if (f > 0 && f % kFilesPerProgress == 0 &&
                progress.Cancelled(kCollectShare * static_cast<double>(f) / files_.size())) {
                return Cancel();
            }
            WordFile& file = files_[f];
            file.headIndex = rows_.Add(file.head).value_or(-1);
            if (file.headIndex != runHead || file.headIndex < 0) ++run;
            runHead = file.headIndex;
            int error = 0;
            const bool read =
                files::ReadWordFile(folder_ + file.rawName, file.encoding, error, [&](std::string_view word, double) {
                    const std::optional<int32_t> w = wordSide.Add(word);
                    if (!w) return;
                    const size_t at = static_cast<size_t>(*w);
                    if (at >= lastRunOfWord.size()) lastRunOfWord.resize(at + 1, 0);
                    if (lastRunOfWord[at] != run) {
                        lastRunOfWord[at] = run;
                        ++touchedCells_;
                    }
                });
            if (!read) return FailToRead(file, error);
        }
        return true;
    }

    // A word file that cannot be read: the general read failure with its path and the
    // system's reason.
    bool FailToRead(const WordFile& file, int errorNumber) {
        stopped_ = Outcome::Failed(msg::ReadFailed(files::DecodePath(folder_ + file.rawName), errorNumber));
        return false;
    }

    // The user stopped the build.
    bool Cancel() {
        stopped_ = Outcome::Cancelled();
        return false;
    }

    // More labels than a side holds: said with their count and the folder.
    bool SidesFit() {
        bool fit = true;
        const std::pair<const LabelCollector*, const char*> sides[] = {
            {&rows_, square_ ? msg::kLabels : msg::kRowLabels}, {&cols_, msg::kColumnLabels}};
        for (const auto& [side, what] : sides) {
            if (!side->Overflowed()) continue;
            stopped_.FollowedBy(msg::TooManyLabels(what, side->CountMet(), shownFolder_));
            fit = false;
        }
        return fit;
    }

    // The size question, over 10000 for the product of the highest indices.
    bool SizeAccepted(size_t rows, size_t cols) {
        const int64_t product = (static_cast<int64_t>(rows) - 1) * (static_cast<int64_t>(cols) - 1);
        if (product <= 10000) return true;
        return dialogs_.AskYesNo(msg::kTooLarge, MessageIcon::Information) || Cancel();
    }

    // Reads every file again, in order, and calls addLine(fileIndex, head, word, weight) for
    // every line; false after a cancel, a read error, an unknown word or a weight beyond the
    // range (the lenient parse saturates at the largest double).
    template <class AddLine>
    bool ForEachLine(const LabelCollector& wordSide, AddLine&& addLine) {
        ProgressScope progress(dialogs_);
        if (progress.Cancelled(kCollectShare)) return Cancel();
        for (size_t f = 0; f < files_.size(); ++f) {
            if (f > 0 && f % kFilesPerProgress == 0 &&
                progress.Cancelled(kCollectShare + (1.0 - kCollectShare) * static_cast<double>(f) / files_.size())) {
                return Cancel();
            }
            WordFile& file = files_[f];
            if (file.headIndex < 0) return false;
            bool ok = true;
            int error = 0;
            const bool read = files::ReadWordFile(folder_ + file.rawName, file.encoding, error,
                                                  [&](std::string_view word, double weight) {
                                                      if (!ok) return;
                                                      const std::optional<int32_t> w = wordSide.Find(word);
                                                      if (!w || std::fabs(weight) == DBL_MAX) {
                                                          ok = false;
                                                          return;
                                                      }
                                                      addLine(f, file.headIndex, *w, weight);
                                                  });
            if (!read) return FailToRead(file, error);
            if (!ok) return false;
        }
        return true;
    }

    // The dense form: every line's weight added at (head, word), and in the square form also
    // at (word, head).
    bool SumDense(size_t rows, size_t cols, const LabelCollector& wordSide, std::vector<double>& weights) {
        weights = files::AllocateWeights(rows * cols);
        const bool read = ForEachLine(wordSide, [&](size_t, int32_t head, int32_t word, double weight) {
            const size_t h = static_cast<size_t>(head);
            const size_t w = static_cast<size_t>(word);
            weights[h * cols + w] += weight;
            if (square_) weights[w * cols + h] += weight;
        });
        if (!read) return false;
        // A sum that is not finite stays so: one look at the end finds it, before the
        // diagonal question.
        if (!std::all_of(weights.begin(), weights.end(), [](double x) { return std::isfinite(x); })) return false;
        if (square_ && dialogs_.AskYesNo(msg::kDiagonalQuestion, MessageIcon::Information)) {
            for (size_t i = 0; i < rows; ++i) weights[i * cols + i] = 1.0;
        }
        return true;
    }

    // The compressed form, summed run by run (see the top of the file).
    bool SumByRuns(size_t rows, size_t cols, const LabelCollector& wordSide, std::optional<SparseWeights>& sparse) {
        RunSums runs;
        std::vector<int32_t> lastRunOfHead(rows, -1);
        std::vector<double> sums(cols, 0.0);
        std::vector<uint8_t> touched(cols, 0);
        std::vector<Index> touchedColumns;
        size_t runFile = files_.size();  // the file that began the open run
        bool finite = true;

        auto closeRun = [&] {
            if (runFile == files_.size()) return;
            const int32_t head = files_[runFile].headIndex;
            std::sort(touchedColumns.begin(), touchedColumns.end());
            for (Index c : touchedColumns) {
                runs.columns.push_back(c);
                runs.values.push_back(sums[c]);
                runs.superseded.push_back(false);
                if (!std::isfinite(sums[c])) finite = false;
                touched[c] = 0;
            }
            touchedColumns.clear();
            runs.start.push_back(runs.columns.size());
            runs.head.push_back(head);
            runs.earlier.push_back(lastRunOfHead[static_cast<size_t>(head)]);
            lastRunOfHead[static_cast<size_t>(head)] = static_cast<int32_t>(runs.head.size()) - 1;
            runFile = files_.size();
        };
        // The sum a cell carries on from: its entry in the latest earlier run that touched it,
        // a run of the same head, or in the square form a run headed by the word (whose entry
        // is at the head's column). That entry is superseded by the open run's.
        auto carried = [&](int32_t head, int32_t word) {
            int32_t own = lastRunOfHead[static_cast<size_t>(head)];
            int32_t other = square_ && word != head ? lastRunOfHead[static_cast<size_t>(word)] : -1;
            while (own >= 0 || other >= 0) {
                const bool takeOwn = own > other;
                const int32_t k = takeOwn ? own : other;
                if (const std::optional<size_t> at = runs.Find(k, takeOwn ? word : head)) {
                    runs.superseded[*at] = true;
                    return runs.values[*at];
                }
                (takeOwn ? own : other) = runs.earlier[static_cast<size_t>(k)];
            }
            return 0.0;
        };

        const bool read = ForEachLine(wordSide, [&](size_t f, int32_t head, int32_t word, double weight) {
            if (runFile == files_.size() || files_[runFile].headIndex != head) {
                closeRun();
                runFile = f;
            }
            const size_t w = static_cast<size_t>(word);
            if (!touched[w]) {
                touched[w] = 1;
                touchedColumns.push_back(static_cast<Index>(word));
                sums[w] = carried(head, word);
            }
            sums[w] += weight;
            if (square_ && word == head) sums[w] += weight;  // the diagonal takes both of the line's adds
        });
        if (!read) return false;
        closeRun();
        if (!finite) return false;
        std::vector<double>().swap(sums);
        const bool diagonalOne = square_ && dialogs_.AskYesNo(msg::kDiagonalQuestion, MessageIcon::Information);
        sparse = Compress(runs, rows, cols, diagonalOne);
        return true;
    }

    // The memory's rows from the entries that hold each cell's sum; in the square form each
    // pair's sum goes to both of its cells, and with `diagonalOne` every diagonal cell is 1.
    SparseWeights Compress(RunSums& runs, size_t rows, size_t cols, bool diagonalOne) const {
        auto forEachCell = [&](auto&& put) {
            for (size_t k = 0; k + 1 < runs.start.size(); ++k) {
                const size_t head = static_cast<size_t>(runs.head[k]);
                for (uint64_t e = runs.start[k]; e < runs.start[k + 1]; ++e) {
                    if (runs.superseded[e] || !SparseWeights::Stored(runs.values[e])) continue;
                    const size_t c = runs.columns[e];
                    if (!square_) {
                        put(head, c, runs.values[e]);
                    } else if (c != head) {
                        put(head, c, runs.values[e]);
                        put(c, head, runs.values[e]);
                    } else if (!diagonalOne) {
                        put(head, head, runs.values[e]);
                    }
                }
            }
            if (diagonalOne) {
                for (size_t r = 0; r < rows; ++r) put(r, r, 1.0);
            }
        };
        std::vector<uint64_t> rowStart(rows + 1, 0);
        forEachCell([&](size_t r, size_t, double) { ++rowStart[r + 1]; });
        for (size_t r = 0; r < rows; ++r) rowStart[r + 1] += rowStart[r];
        std::vector<uint64_t> next(rowStart.begin(), rowStart.end() - 1);
        std::vector<Index> columns(rowStart[rows]);
        std::vector<double> values(rowStart[rows]);
        forEachCell([&](size_t r, size_t c, double value) {
            columns[next[r]] = static_cast<Index>(c);
            values[next[r]] = value;
            ++next[r];
        });
        runs = RunSums{};
        std::vector<uint64_t>().swap(next);
        // Each row's columns ascending.
        std::vector<std::pair<Index, double>> row;
        for (size_t r = 0; r < rows; ++r) {
            const size_t first = rowStart[r];
            const size_t last = rowStart[r + 1];
            if (std::is_sorted(columns.begin() + first, columns.begin() + last)) continue;
            row.clear();
            for (size_t e = first; e < last; ++e) row.emplace_back(columns[e], values[e]);
            std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t e = first; e < last; ++e) {
                columns[e] = row[e - first].first;
                values[e] = row[e - first].second;
            }
        }
        return SparseWeights::FromRows(rows, cols, std::move(rowStart), std::move(columns), std::move(values));
    }

    Dialogs& dialogs_;
    const std::string folder_;
    const std::string shownFolder_;
    std::vector<WordFile> files_;
    bool square_ = false;
    uint64_t touchedCells_ = 0;            // distinct (run, word) cells the lines touch
    Outcome stopped_ = Outcome::Failed();  // why a step returned false: silent unless it says
    LabelCollector rows_;                  // heads; in the square form every label
    LabelCollector cols_;                  // words, in the rectangular form
};

// Lists the folder's word files and builds the memory from them.
Outcome ListWordFiles(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& folder,
                      bool noWarningMessage, MatrixContents& contents, std::optional<SparseWeights>& sparse) {
    const std::vector<std::string> names = files::ListFolderFiles(folder, ".txt");
    if (names.empty()) return noWarningMessage ? Outcome::Failed() : Outcome::Failed(msg::kNoWordFiles);
    std::vector<std::string> shownNames;
    std::vector<WordFile> wordFiles;
    for (const std::string& name : names) {
        shownNames.push_back(files::DecodePath(name));
        wordFiles.push_back({name, files::WordFileHead(name), -1, std::nullopt});
    }
    memory.SetMatrixFileList(std::move(shownNames));
    WordFolderBuild build(dialogs, folder, contents.path, std::move(wordFiles));
    try {
        return build.Run(contents, sparse);
    } catch (const std::exception&) {
        return Outcome::Failed();  // no memory for the labels or the weights
    }
}

}  // namespace

Outcome LoadDirectory(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& defaultDirectoryName,
                      bool noWarningMessage) {
    MatrixContents contents;
    std::string folder;
    if (!defaultDirectoryName.empty()) {
        folder = files::WithTrailingSlash(defaultDirectoryName);
        // The piece before the last one when the path is cut at every "/": the folder's name.
        const std::string_view withoutSlash = std::string_view(folder).substr(0, folder.size() - 1);
        const size_t last = withoutSlash.rfind('/');
        contents.name =
            files::DecodePath(last == std::string_view::npos ? withoutSlash : withoutSlash.substr(last + 1));
    } else {
        const std::optional<FolderChoice> choice = dialogs.ChooseFolder(msg::kChooseFolderPrompt);
        if (!choice) return Outcome::Cancelled();
        folder = files::WithTrailingSlash(choice->path);
        if (folder.empty()) folder.push_back('/');
        contents.name = choice->displayName;
    }
    contents.path = files::DecodePath(folder);
    std::optional<SparseWeights> sparse;
    if (Outcome built = ListWordFiles(memory, dialogs, folder, noWarningMessage, contents, sparse); !built.IsOk()) {
        return built;
    }
    const bool taken = sparse ? memory.TakeSparseMatrix(std::move(contents), std::move(*sparse))
                              : memory.TakeMatrix(std::move(contents));
    return taken ? Outcome::Ok() : Outcome::Failed();
}

}  // namespace bam
