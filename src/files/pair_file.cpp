#include "files/pair_file.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/numbers.h"
#include "core/text.h"
#include "core/utf8.h"
#include "files/folder_listing.h"
#include "files/text_file_lines.h"
#include "files/messages.h"
#include "files/weight_array.h"
#include "memory/outer_product.h"
#include "memory/sparse_weights.h"

namespace bam {

namespace {

namespace msg = files_messages;

constexpr size_t kLargeSide = 101;  // more labels than this on a side bring the size question

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The pieces of a line between its commas, one at a time (no list of them is made).
class Pieces {
public:
    explicit Pieces(std::string_view line) : rest_(line) {}
    std::string_view Next() {
        const size_t comma = rest_.find(',');
        const std::string_view piece = rest_.substr(0, comma);
        rest_ = comma == std::string_view::npos ? std::string_view() : rest_.substr(comma + 1);
        return piece;
    }

private:
    std::string_view rest_;
};

enum class PairLine { Ok, WrongCount, NoSeparator, BadValue };

// Reads one (non-empty) pair line into x (the row values) and y (the column values). The
// count is checked first, then the separator, then the values, so that each line gives the
// same verdict whatever its size.
PairLine ReadPairLine(std::string_view line, std::vector<double>& x, std::vector<double>& y) {
    const size_t pieces = static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    const size_t expected = x.size() + 1 + y.size();
    const bool countOk = pieces == expected || (pieces == expected + 1 && line.back() == ',');
    if (!countOk) return PairLine::WrongCount;
    // The separator: the piece after the row values.
    size_t at = 0;
    for (size_t i = 0; i < x.size(); ++i) at = line.find(',', at) + 1;
    if (!IsBlank(line.substr(at, line.find(',', at) - at))) return PairLine::NoSeparator;
    Pieces values(line);
    for (double& value : x) {
        const std::optional<double> number = ParseStrictNumber(values.Next());
        if (!number) return PairLine::BadValue;
        value = *number;
    }
    values.Next();  // the separator
    for (double& value : y) {
        const std::optional<double> number = ParseStrictNumber(values.Next());
        if (!number) return PairLine::BadValue;
        value = *number;
    }
    return PairLine::Ok;
}

// Line 1 cut at its first empty field: the row labels before it, the column labels after it
// (less an empty last piece, as a CSV header's). Counted before any list of labels is made, so
// that a line of millions of fields is refused without holding them.
struct HeaderSides {
    bool separated = false;
    size_t rows = 0;
    size_t cols = 0;
    std::string_view rowText;  // the row labels with their commas
    std::string_view colText;  // the column labels with their commas (the empty last piece too)
};

HeaderSides CutHeader(std::string_view line) {
    HeaderSides sides;
    if (line.empty()) return sides;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        if (end == start) {
            sides.separated = true;
            sides.rowText = line.substr(0, start == 0 ? 0 : start - 1);
            if (comma != std::string_view::npos) sides.colText = line.substr(comma + 1);
            break;
        }
        ++sides.rows;
        if (comma == std::string_view::npos) return sides;
        start = comma + 1;
    }
    if (sides.colText.empty()) {
        // Nothing after the separator: no piece, or one empty piece (a trailing comma).
        return sides;
    }
    const size_t pieces = static_cast<size_t>(std::count(sides.colText.begin(), sides.colText.end(), ',')) + 1;
    sides.cols = sides.colText.back() == ',' ? pieces - 1 : pieces;
    return sides;
}

std::vector<std::string_view> FirstPieces(std::string_view text, size_t count) {
    std::vector<std::string_view> pieces;
    pieces.reserve(count);
    Pieces all(text);
    for (size_t i = 0; i < count; ++i) pieces.push_back(all.Next());
    return pieces;
}

class PairLoad {
public:
    explicit PairLoad(Dialogs& dialogs) : dialogs_(dialogs) {}

    Outcome Run(AssociativeMemoryClass& memory, const std::string& directory, const std::string& fileName) {
        if (!directory.empty() && !fileName.empty()) {
            openPath_ = files::WithTrailingSlash(directory) + fileName;
            contents_.name = files::DecodePath(fileName);
        } else {
            const std::optional<FileChoice> choice = dialogs_.ChooseFile(msg::kPairFilter);
            if (!choice) return Outcome::Cancelled();
            openPath_ = choice->path;
            contents_.name = files::DecodePath(choice->name);
        }
        contents_.path = files::DecodePath(openPath_);
        try {
            if (Outcome read = Load(); !read.IsOk()) return read;
        } catch (const std::exception&) {
            return FailGeneral();  // no memory for the table
        }
        const size_t rows = contents_.rowLabels.size();
        const size_t cols = contents_.colLabels.size();
        // A file of line 1 only has all weights 0: kept compressed from the start, so that
        // even the largest table takes no more than its labels.
        const bool taken = pairs_ == 0 ? memory.TakeSparseMatrix(std::move(contents_), ZeroWeights(rows, cols))
                                       : memory.TakeMatrix(std::move(contents_));
        if (!taken) return FailGeneral();
        Outcome loaded = Outcome::Ok();
        if (pairs_ > std::min(rows, cols)) loaded.FollowedBy(msg::PairCapacityWarning(pairs_, std::min(rows, cols)));
        return loaded;
    }

private:
    static SparseWeights ZeroWeights(size_t rows, size_t cols) {
        return SparseWeights::FromRows(rows, cols, std::vector<uint64_t>(rows + 1, 0), {}, {});
    }

    // The file is read line by line: line 1 is held while its labels are taken, then each
    // pair line only while it is added to the weights.
    Outcome Load() {
        files::TextFileLines lines;
        if (!lines.Open(openPath_)) return FailGeneral(lines.ErrorNumber());
        std::string_view line;
        if (!lines.Next(line)) return FailGeneral(lines.ErrorNumber());

        // Line 1: the row labels up to the first empty field, then the column labels.
        const HeaderSides sides = CutHeader(line);
        if (!sides.separated) return FailWith(msg::kPairNoSeparator);
        const size_t rows = sides.rows;
        const size_t cols = sides.cols;
        if (rows == 0) return FailWith(msg::kPairNoRowLabels);
        if (cols == 0) return FailWith(msg::kPairNoColumnLabels);
        if (rows > static_cast<size_t>(kMaxLabelsPerSide)) {
            return FailWith(msg::TooManyLabels(msg::kRowLabels, rows, contents_.path));
        }
        if (cols > static_cast<size_t>(kMaxLabelsPerSide)) {
            return FailWith(msg::TooManyLabels(msg::kColumnLabels, cols, contents_.path));
        }
        TextEncoding encoding = TextEncoding::Utf8;
        int encodingError = 0;
        if (!LabelsEncoding(line, encoding, encodingError)) return FailGeneral(encodingError);
        if (Outcome taken = TakeLabels(FirstPieces(sides.rowText, rows), encoding, nullptr, msg::kDuplicateRowLabel,
                                       contents_.rowLabels);
            !taken.IsOk()) {
            return taken;
        }
        if (Outcome taken = TakeLabels(FirstPieces(sides.colText, cols), encoding, msg::kBlankColumnLabel,
                                       msg::kDuplicateColumnLabel, contents_.colLabels);
            !taken.IsOk()) {
            return taken;
        }
        if (rows > kLargeSide || cols > kLargeSide) {
            if (!dialogs_.AskYesNo(msg::kTooLarge, MessageIcon::Information)) return Outcome::Cancelled();
        }

        // The weights at their final size once the first pair comes (none for line 1 only).
        std::vector<double> x(rows);
        std::vector<double> y(cols);
        while (lines.Next(line)) {
            if (line.empty()) continue;
            switch (ReadPairLine(line, x, y)) {
                case PairLine::Ok: break;
                case PairLine::WrongCount: return FailWith(msg::PairLineWrongCount(lines.LineNumber()));
                case PairLine::NoSeparator: return FailWith(msg::PairLineNoSeparator(lines.LineNumber()));
                case PairLine::BadValue: return FailWith(msg::PairLineBadValue(lines.LineNumber()));
            }
            if (contents_.weights.empty()) contents_.weights = files::AllocateWeights(rows * cols);
            AddOuterProduct(contents_.weights.data(), x, y);
            ++pairs_;
        }
        if (lines.ReadFailed()) return FailGeneral(lines.ErrorNumber());
        const bool finite =
            std::all_of(contents_.weights.begin(), contents_.weights.end(), [](double w) { return std::isfinite(w); });
        if (!finite) return FailWith(msg::kPairWeightTooLarge);
        return Outcome::Ok();
    }

    // The labels are read in the encoding of the whole file: UTF-8 when every byte of it is
    // valid UTF-8. Line 1 decides alone when it is ASCII (both read alike) or not valid UTF-8;
    // only a valid UTF-8 line 1 with other characters needs the rest of the file looked at
    // (false when it cannot be read, with the system's error number in `errorNumber`).
    bool LabelsEncoding(std::string_view header, TextEncoding& encoding, int& errorNumber) {
        if (!IsValidUtf8(header)) {
            encoding = TextEncoding::Cp932;
            return true;
        }
        if (IsAscii(header)) {
            encoding = TextEncoding::Utf8;
            return true;
        }
        return files::DetectFileEncoding(openPath_, encoding, &errorNumber);
    }

    // One side's labels, checked left to right; `blank` is null where a label cannot be empty.
    Outcome TakeLabels(const std::vector<std::string_view>& pieces, TextEncoding encoding, const char* blank,
                       const char* duplicate, std::vector<std::string>& out) {
        const size_t count = pieces.size();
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
        return Outcome::Ok();
    }

    // `message`, then the general read failure.
    Outcome FailWith(std::string message) const {
        return Outcome::Failed(std::move(message)).FollowedBy(msg::ReadFailed(contents_.path, 0));
    }

    // The general read failure, with the system's reason when it gave one (`errorNumber`).
    Outcome FailGeneral(int errorNumber = 0) const {
        return Outcome::Failed(msg::ReadFailed(contents_.path, errorNumber));
    }

    Dialogs& dialogs_;
    std::string openPath_;
    MatrixContents contents_;
    size_t pairs_ = 0;
};

}  // namespace

Outcome LoadPairFile(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                     const std::string& fileName) {
    PairLoad load(dialogs);
    return load.Run(memory, directory, fileName);
}

}  // namespace bam
