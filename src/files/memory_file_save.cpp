#include "files/memory_file_save.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "files/atomic_file_writer.h"
#include "files/folder_listing.h"
#include "files/memory_csv_labels.h"
#include "files/messages.h"
#include "files/ordered_blocks.h"
#include "files/save_progress.h"
#include "files/save_encoding.h"
#include "core/shortest_number.h"
#include "core/system_error_text.h"
#include "memory/pass_threads.h"

namespace bam::files {

namespace {

namespace msg = files_messages;

constexpr size_t kBlockBytes = size_t{2} << 20;      // the text of one block of rows, at most
constexpr size_t kBytesPerThread = size_t{8} << 20;  // less text than this: one thread
// The most threads that help: the calling thread writes the text, and beyond this many
// formatters the helpers only wait for it (each more helper adds two blocks of buffers).
constexpr int kMostHelpfulThreads = 8;

// The header and the row fields as written, or the message that refuses the save.
struct PreparedLabels {
    std::string header;                  // corner, column labels, CR LF
    std::vector<std::string> rowFields;  // each row's first field
    std::string refusal;                 // empty when every label can be written
};

std::string RefusalForEncoding(std::string_view label, TextEncoding encoding) {
    return encoding == TextEncoding::Cp932 ? msg::NotInCp932(Printable(label)) : msg::NotUtf8(Printable(label));
}

// Checks one side's labels in order; the first label that cannot be written refuses.
template <class Write>
bool PrepareSide(const AssociativeMemoryClass& memory, Side side, TextEncoding encoding, PreparedLabels& out,
                 Write&& write) {
    const bool row = side == Side::Row;
    const size_t count = row ? memory.RowCount() : memory.ColumnCount();
    std::unordered_set<std::string_view> seen;
    seen.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<int16_t>(i);
        const std::string& label = row ? memory.GetMatrixLabelRow(index) : memory.GetMatrixLabelCol(index);
        if (label.empty()) {
            out.refusal = msg::BlankLabel(side);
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
            out.refusal = msg::DuplicateLabel(side, label);
            return false;
        }
        write(std::move(*field));
    }
    return true;
}

PreparedLabels PrepareLabels(const AssociativeMemoryClass& memory, TextEncoding encoding) {
    PreparedLabels out;
    out.header = *EncodeForSave(msg::kSavedCorner, encoding);
    const bool columnsOk = PrepareSide(memory, Side::Column, encoding, out, [&](std::string field) {
        out.header.push_back(',');
        out.header += field;
    });
    if (!columnsOk) return out;
    out.header += "\r\n";
    out.rowFields.reserve(memory.RowCount());
    PrepareSide(memory, Side::Row, encoding, out,
                [&](std::string field) { out.rowFields.push_back(std::move(field)); });
    return out;
}

// The first weight that the loader could not read back (it reads finite numbers only).
std::string NonFiniteWeightRefusal(const AssociativeMemoryClass& memory) {
    const size_t cols = memory.ColumnCount();
    std::vector<double> buffer(cols);
    for (size_t r = 0; r < memory.RowCount(); ++r) {
        const double* row = memory.ReadWeightRow(static_cast<int>(r), buffer.data());
        for (size_t c = 0; c < cols; ++c) {
            if (!std::isfinite(row[c])) {
                return msg::NotFiniteWeight(memory.GetMatrixLabelRow(static_cast<int16_t>(r)),
                                            memory.GetMatrixLabelCol(static_cast<int16_t>(c)));
            }
        }
    }
    return {};
}

// The most bytes one row's line can take: its first field, "," and a number per weight,
// CR LF, and the room the last number is written in.
size_t RowRoom(size_t fieldSize, size_t cols) {
    return fieldSize + cols * (kMaxShortestNumber + 1) + kShortestNumberRoom + 2;
}

// Writes row r's line at `out` (RowRoom bytes) and returns its end.
char* FormatRow(const AssociativeMemoryClass& memory, const std::string& field, size_t r, char* out) {
    std::memcpy(out, field.data(), field.size());
    out += field.size();
    // Each thread that formats rows has a row of its own for a compressed memory.
    thread_local std::vector<double> buffer;
    const size_t cols = memory.ColumnCount();
    buffer.resize(cols);
    const double* weights = memory.ReadWeightRow(static_cast<int>(r), buffer.data());
    for (size_t c = 0; c < cols; ++c) {
        *out++ = ',';
        out = WriteShortestNumber(out, weights[c]);
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// The threads asked for, the calling thread included; the worker pool holds them to its
// one limit (memory/pass_threads.h).
unsigned ThreadsFor(const AssociativeMemoryClass& memory, const MemorySaveOptions& options) {
    if (options.threads != 0) return options.threads;
    // About 20 characters a weight; a small memory is written before helpers would start.
    if (memory.RowCount() * memory.ColumnCount() * 20 < kBytesPerThread) return 1;
    return static_cast<unsigned>(std::min(kMostHelpfulThreads, GetPassThreadCount()));
}

// The data lines, in row order: on the calling thread, or made in blocks of rows on helper
// threads while the calling thread writes them (the same bytes either way).
// False when the save was cancelled.
bool WriteRows(const AssociativeMemoryClass& memory, const std::vector<std::string>& fields,
               const MemorySaveOptions& options, AtomicFileWriter& writer) {
    const size_t rows = memory.RowCount();
    const size_t cols = memory.ColumnCount();
    const unsigned threads = ThreadsFor(memory, options);
    SaveProgress progress(options.progress);
    bool cancelled = false;
    if (threads > 1 && rows > 1) {
        size_t widest = 0;
        for (const std::string& field : fields) widest = std::max(widest, field.size());
        const size_t rowRoom = RowRoom(widest, cols);
        const size_t blockRows = std::clamp<size_t>(kBlockBytes / rowRoom, 1, rows);
        const size_t blocks = (rows + blockRows - 1) / blockRows;
        const BlocksEnd end = MakeBlocksInOrder(
            blocks, blockRows * rowRoom, threads - 1,
            [&](size_t block, char* out) {
                const size_t last = std::min(rows, (block + 1) * blockRows);
                for (size_t r = block * blockRows; r < last; ++r) out = FormatRow(memory, fields[r], r, out);
                return out;
            },
            [&, block = size_t{0}](std::string_view text) mutable {
                writer.Append(text);
                cancelled =
                    progress.Cancelled(writer.Given(), static_cast<double>(++block) / static_cast<double>(blocks));
                return !writer.Failed() && !cancelled;
            });
        if (end != BlocksEnd::NotStarted) return !cancelled;
    }
    for (size_t r = 0; r < rows; ++r) {
        char* const start = writer.Room(RowRoom(fields[r].size(), cols));
        writer.Advance(static_cast<size_t>(FormatRow(memory, fields[r], r, start) - start));
        if (progress.Cancelled(writer.Given(), static_cast<double>(r + 1) / static_cast<double>(rows))) return false;
    }
    return true;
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

Outcome SaveMemoryCsv(const AssociativeMemoryClass& memory, const std::string& path, TextEncoding encoding,
                      const MemorySaveOptions& options) {
    if (!memory.IsMatrixLoaded()) return Outcome::Failed();  // nothing to save
    try {
        PreparedLabels labels = PrepareLabels(memory, encoding);
        if (!labels.refusal.empty()) return Outcome::Failed(std::move(labels.refusal));
        if (std::string refusal = NonFiniteWeightRefusal(memory); !refusal.empty()) {
            return Outcome::Failed(std::move(refusal));
        }

        AtomicFileWriter writer;
        if (writer.Open(path)) {
            writer.Append(labels.header);
            if (!WriteRows(memory, labels.rowFields, options, writer)) {
                writer.Abandon();
                return Outcome::Cancelled();
            }
            if (writer.Commit()) return Outcome::Ok();
        }
        return Outcome::Failed(msg::SaveFailed(DecodePath(path), writer.Error()));
    } catch (const std::bad_alloc&) {
        // No memory for the labels or the buffers: nothing was written (the writer, gone,
        // has removed its temporary file).
        return Outcome::Failed(msg::SaveFailed(DecodePath(path), SystemErrorText(ENOMEM)));
    }
}

std::string ProposedMemoryFileName(const std::string& memoryName) {
    return EndsWithCsv(memoryName) ? memoryName : memoryName + ".csv";
}

Outcome SaveMemoryFileAs(AssociativeMemoryClass& memory, Dialogs& dialogs) {
    if (!memory.IsMatrixLoaded()) return Outcome::Failed();  // nothing to save
    const std::optional<SaveFileChoice> choice =
        dialogs.ChooseSaveFile(files_messages::kCsvFilter, ProposedMemoryFileName(memory.GetMatrixName()));
    if (!choice) return Outcome::Cancelled();
    Outcome outcome = SaveMemoryCsv(memory, choice->path, choice->encoding, {.progress = &dialogs});
    if (outcome.IsOk()) memory.SetMatrixNameAndPath(DecodePath(choice->name), DecodePath(choice->path));
    return outcome;
}

}  // namespace bam::files
