#include "files/pair_file.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/numbers.h"
#include "core/text.h"
#include "files/csv_fields.h"
#include "files/folder_listing.h"
#include "files/input_file.h"
#include "files/line_breaks.h"
#include "files/messages.h"
#include "files/weight_array.h"
#include "memory/outer_product.h"

namespace bam {

namespace {

namespace msg = files_messages;

constexpr size_t kLargeSide = 101;  // more labels than this on a side bring the size question

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

enum class PairLine { Ok, WrongCount, NoSeparator, BadValue };

// Reads one pair line into x (the row values) and y (the column values).
PairLine ReadPairLine(std::string_view line, std::vector<double>& x, std::vector<double>& y) {
    const std::vector<std::string_view> pieces = files::SplitCsvPieces(line);
    const size_t expected = x.size() + 1 + y.size();
    const bool countOk = pieces.size() == expected || (pieces.size() == expected + 1 && pieces.back().empty());
    if (!countOk) return PairLine::WrongCount;
    if (!IsBlank(pieces[x.size()])) return PairLine::NoSeparator;
    for (size_t i = 0; i < x.size(); ++i) {
        const std::optional<double> value = ParseStrictNumber(pieces[i]);
        if (!value) return PairLine::BadValue;
        x[i] = *value;
    }
    for (size_t j = 0; j < y.size(); ++j) {
        const std::optional<double> value = ParseStrictNumber(pieces[x.size() + 1 + j]);
        if (!value) return PairLine::BadValue;
        y[j] = *value;
    }
    return PairLine::Ok;
}

class PairLoad {
public:
    explicit PairLoad(Dialogs& dialogs) : dialogs_(dialogs) {}

    bool Run(AssociativeMemoryClass& memory, const std::string& directory, const std::string& fileName) {
        if (!directory.empty() && !fileName.empty()) {
            openPath_ = files::WithTrailingSlash(directory) + fileName;
            contents_.name = files::DecodePath(fileName);
        } else {
            const std::optional<FileChoice> choice = dialogs_.ChooseFile(msg::kPairFilter);
            if (!choice) return false;
            openPath_ = choice->path;
            contents_.name = files::DecodePath(choice->name);
        }
        contents_.path = files::DecodePath(openPath_);
        try {
            if (!Load()) return false;
        } catch (const std::exception&) {
            return FailGeneral();  // no memory for the table
        }
        const size_t rows = contents_.rowLabels.size();
        const size_t cols = contents_.colLabels.size();
        if (!memory.TakeMatrix(std::move(contents_))) return FailGeneral();
        if (pairs_ > std::min(rows, cols)) dialogs_.ShowError(msg::PairCapacityWarning(pairs_, std::min(rows, cols)));
        return true;
    }

private:
    bool Load() {
        std::string bytes;
        if (!files::ReadWholeFile(openPath_, bytes)) return FailGeneral();
        const TextEncoding encoding = DetectEncoding(bytes);
        std::vector<std::string_view> lines;
        files::ForEachLine(bytes, [&](std::string_view line) { lines.push_back(line); });
        if (lines.empty()) return FailGeneral();

        // Line 1: the row labels up to the first empty field, then the column labels.
        const std::vector<std::string_view> pieces = files::SplitCsvPieces(lines[0]);
        const auto separator = std::find_if(pieces.begin(), pieces.end(), [](std::string_view p) { return p.empty(); });
        if (separator == pieces.end()) return FailWith(msg::kPairNoSeparator);
        const std::vector<std::string_view> rowPieces(pieces.begin(), separator);
        const std::vector<std::string_view> colPieces(separator + 1, pieces.end());
        const size_t rows = rowPieces.size();
        const size_t cols = files::CsvColumnCount(colPieces);
        if (rows == 0) return FailWith(msg::kPairNoRowLabels);
        if (cols == 0) return FailWith(msg::kPairNoColumnLabels);
        if (rows > static_cast<size_t>(kMaxLabelsPerSide) || cols > static_cast<size_t>(kMaxLabelsPerSide)) {
            return FailGeneral();
        }
        if (!TakeLabels(rowPieces, rows, encoding, nullptr, msg::kDuplicateRowLabel, contents_.rowLabels)) return false;
        if (!TakeLabels(colPieces, cols, encoding, msg::kBlankColumnLabel, msg::kDuplicateColumnLabel,
                        contents_.colLabels)) {
            return false;
        }

        std::vector<std::string_view> pairLines;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (!lines[i].empty()) pairLines.push_back(lines[i]);
        }
        if (rows > kLargeSide || cols > kLargeSide) {
            if (!dialogs_.AskYesNo(msg::kTooLarge, MessageIcon::Information)) return false;
        }

        // Every array at its final size before any value is read.
        contents_.weights = files::AllocateWeights(rows * cols);
        std::vector<double> x(rows);
        std::vector<double> y(cols);
        for (std::string_view line : pairLines) {
            switch (ReadPairLine(line, x, y)) {
                case PairLine::Ok: break;
                case PairLine::WrongCount: return FailWith(msg::kWrongElementCount);
                case PairLine::NoSeparator: return FailWith(msg::kPairNoSeparatorInLine);
                case PairLine::BadValue: return FailGeneral();
            }
            AddOuterProduct(contents_.weights.data(), x, y);
        }
        pairs_ = pairLines.size();
        const bool finite = std::all_of(contents_.weights.begin(), contents_.weights.end(),
                                        [](double w) { return std::isfinite(w); });
        if (!finite) return FailWith(msg::kPairWeightTooLarge);
        return true;
    }

    // One side's labels, checked left to right; `blank` is null where a label cannot be empty.
    bool TakeLabels(const std::vector<std::string_view>& pieces, size_t count, TextEncoding encoding,
                    const char* blank, const char* duplicate, std::vector<std::string>& out) {
        // `out` is reserved at its final size, so no kept label moves and the set holds views
        // of them (no second copy).
        std::unordered_set<std::string_view> seen;
        seen.reserve(count);
        out.reserve(out.size() + count);
        for (size_t i = 0; i < count; ++i) {
            std::string label = DecodeAs(pieces[i], encoding);
            if (label.empty() && blank != nullptr) return FailWith(blank);
            out.push_back(std::move(label));
            if (!seen.insert(out.back()).second) {
                out.pop_back();
                return FailWith(duplicate);
            }
        }
        return true;
    }

    bool FailWith(const char* message) {
        dialogs_.ShowError(message);
        return FailGeneral();
    }

    bool FailGeneral() {
        dialogs_.ShowError(std::string(msg::kReadFailedPrefix) + contents_.path);
        return false;
    }

    Dialogs& dialogs_;
    std::string openPath_;
    MatrixContents contents_;
    size_t pairs_ = 0;
};

}  // namespace

bool LoadPairFile(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                  const std::string& fileName) {
    PairLoad load(dialogs);
    return load.Run(memory, directory, fileName);
}

}  // namespace bam
