#include "files/memory_file_save.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "files/atomic_file_writer.h"
#include "files/folder_listing.h"
#include "files/memory_csv_labels.h"
#include "files/messages.h"
#include "files/save_encoding.h"
#include "files/shortest_number.h"

namespace bam::files {

namespace {

namespace msg = files_messages;

// The header and the row fields as written, or the message that refuses the save.
struct PreparedLabels {
    std::string header;                  // corner, column labels, CR LF
    std::vector<std::string> rowFields;  // each row's first field
    std::string refusal;                 // empty when every label can be written
};

std::string RefusalForEncoding(std::string_view label, TextEncoding encoding) {
    return encoding == TextEncoding::Cp932 ? msg::NotInShiftJis(Printable(label)) : msg::NotUtf8(Printable(label));
}

// Checks one side's labels in order; the first label that cannot be written refuses.
template <class Write>
bool PrepareSide(const AssociativeMemoryClass& memory, bool row, TextEncoding encoding,
                 PreparedLabels& out, Write&& write) {
    const size_t count = row ? memory.RowCount() : memory.ColumnCount();
    std::unordered_set<std::string_view> seen;
    seen.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<int16_t>(i);
        const std::string& label = row ? memory.GetMatrixLabelRow(index) : memory.GetMatrixLabelCol(index);
        if (label.empty()) {
            out.refusal = msg::BlankLabel(row);
            return false;
        }
        const std::optional<std::string> bytes = EncodeForSave(label, encoding);
        if (!bytes) {
            out.refusal = RefusalForEncoding(label, encoding);
            return false;
        }
        std::optional<std::string> field;
        if (row) {
            field = RowLabelField(*bytes);
        } else if (ColumnLabelReadsBack(*bytes)) {
            field = *bytes;
        }
        if (!field) {
            out.refusal = row ? msg::UnwritableRowLabel(label) : msg::UnwritableColumnLabel(label);
            return false;
        }
        if (!seen.insert(label).second) {
            out.refusal = msg::DuplicateLabel(row, label);
            return false;
        }
        write(std::move(*field));
    }
    return true;
}

PreparedLabels PrepareLabels(const AssociativeMemoryClass& memory, TextEncoding encoding) {
    PreparedLabels out;
    out.header = *EncodeForSave(msg::kSavedCorner, encoding);
    const bool columnsOk = PrepareSide(memory, false, encoding, out, [&](std::string field) {
        out.header.push_back(',');
        out.header += field;
    });
    if (!columnsOk) return out;
    out.header += "\r\n";
    out.rowFields.reserve(memory.RowCount());
    PrepareSide(memory, true, encoding, out, [&](std::string field) { out.rowFields.push_back(std::move(field)); });
    return out;
}

// The first weight that the loader could not read back (it reads finite numbers only).
std::string NonFiniteWeightRefusal(const AssociativeMemoryClass& memory) {
    const size_t cols = memory.ColumnCount();
    for (size_t r = 0; r < memory.RowCount(); ++r) {
        const double* row = memory.WeightRow(static_cast<int>(r));
        for (size_t c = 0; c < cols; ++c) {
            if (!std::isfinite(row[c])) {
                return msg::NotFiniteWeight(memory.GetMatrixLabelRow(static_cast<int16_t>(r)),
                                            memory.GetMatrixLabelCol(static_cast<int16_t>(c)));
            }
        }
    }
    return {};
}

bool EndsWithCsv(std::string_view name) {
    if (name.size() < 4) return false;
    std::string tail(name.substr(name.size() - 4));
    for (char& ch : tail) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return tail == ".csv";
}

}  // namespace

SaveResult SaveMemoryCsv(const AssociativeMemoryClass& memory, const std::string& path, TextEncoding encoding) {
    if (!memory.IsMatrixLoaded()) return {};
    PreparedLabels labels = PrepareLabels(memory, encoding);
    if (!labels.refusal.empty()) return {false, std::move(labels.refusal)};
    if (std::string refusal = NonFiniteWeightRefusal(memory); !refusal.empty()) return {false, std::move(refusal)};

    AtomicFileWriter writer;
    if (writer.Open(path)) {
        writer.Append(labels.header);
        const size_t cols = memory.ColumnCount();
        for (size_t r = 0; r < memory.RowCount(); ++r) {
            const std::string& field = labels.rowFields[r];
            // One row at a time: the label, then "," and a value per column, then CR LF.
            char* const start = writer.Room(field.size() + cols * (kMaxShortestNumber + 1) + 2);
            char* out = start;
            std::memcpy(out, field.data(), field.size());
            out += field.size();
            const double* weights = memory.WeightRow(static_cast<int>(r));
            for (size_t c = 0; c < cols; ++c) {
                *out++ = ',';
                out = WriteShortestNumber(out, weights[c]);
            }
            *out++ = '\r';
            *out++ = '\n';
            writer.Advance(static_cast<size_t>(out - start));
        }
        if (writer.Commit()) return {true, {}};
    }
    return {false, msg::SaveFailed(DecodePath(path), writer.Error())};
}

std::string ProposedMemoryFileName(const std::string& memoryName) {
    return EndsWithCsv(memoryName) ? memoryName : memoryName + ".csv";
}

bool SaveMemoryFileAs(AssociativeMemoryClass& memory, Dialogs& dialogs) {
    if (!memory.IsMatrixLoaded()) return false;
    const std::optional<SaveFileChoice> choice =
        dialogs.chooseSaveFile(files_messages::kCsvFilter, ProposedMemoryFileName(memory.GetMatrixName()));
    if (!choice) return false;
    const SaveResult result = SaveMemoryCsv(memory, choice->path, choice->encoding);
    if (!result.saved) {
        dialogs.showError(result.message);
        return false;
    }
    memory.SetMatrixNameAndPath(DecodePath(choice->name), DecodePath(choice->path));
    return true;
}

}  // namespace bam::files
